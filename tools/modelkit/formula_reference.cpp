#include "formula_reference.hpp"

#include <algorithm>
#include <cmath>

namespace modelkit {

namespace md = vz::model_desc;

std::vector<std::int32_t> routines_in_order(const md::model& m) {
  std::vector<std::int32_t> order;
  for (const auto& f : m.formulas) order.push_back(f.number);
  return order;
}

std::int32_t coefficient_of(const md::model& m, std::int32_t routine) {
  return m.formulas[static_cast<std::size_t>(routine - 1)].coefficient;
}

bool is_set_formula(const md::model& m, std::int32_t routine) { return coefficient_of(m, routine) == 0; }

std::vector<std::int64_t> members(const md::model& m, std::int32_t routine, const instance_values& v) {
  const auto& fm = m.formulas[static_cast<std::size_t>(routine - 1)];
  const auto& set = m.sets[static_cast<std::size_t>(fm.set - 1)];
  // The compared element: the one element of the subset mapping after the one written.
  const auto element = v.maps[static_cast<std::size_t>(set.flags_subset)][0];
  const auto& mapping = v.integer[static_cast<std::size_t>(fm.uses[0] - 1)];
  std::vector<std::int64_t> in;
  for (std::size_t x = 0; x < mapping.size(); ++x)
    if (mapping[x] == element) in.push_back(static_cast<std::int64_t>(x) + 1);
  return in;
}

std::vector<std::string> check_formulas(const md::model& m, evaluate_fn evaluate, instance_values& v) {
  std::vector<std::string> problems;
  for (const auto& c : m.coefficients) {
    if (c.domain == 0 || c.codomain == 0) continue;
    const std::int32_t size = v.sizes[static_cast<std::size_t>(c.codomain - 1)];
    const auto& values = v.integer[static_cast<std::size_t>(c.number - 1)];
    for (std::size_t x = 0; x < values.size(); ++x)
      if (values[x] < 1 || values[x] > size) {
        problems.push_back("mapping " + std::string(c.name) + ": the value " + std::to_string(values[x]) +
                           " of element " + std::to_string(x + 1) + " is not an element of " +
                           std::string(m.sets[static_cast<std::size_t>(c.codomain - 1)].name));
        break;
      }
  }
  // Every coefficient held once computed: later formulas and the equations read them.
  for (const std::int32_t routine : routines_in_order(m)) {
    if (is_set_formula(m, routine)) continue;
    const auto values = evaluate(routine, v, &problems);
    const std::int32_t c = coefficient_of(m, routine);
    auto& held = v.real[static_cast<std::size_t>(c - 1)];
    held.resize(values.size());
    for (std::size_t k = 0; k < values.size(); ++k) held[k] = static_cast<float>(values[k]);
  }
  return problems;
}

std::vector<double> formula_evaluation::run() {
  out_coefficient_ = coefficient_of(*v_.model, routine_);
  out_.resize(static_cast<std::size_t>(v_.count(out_coefficient_)));
  const auto& held = v_.real[static_cast<std::size_t>(out_coefficient_ - 1)];
  for (std::size_t k = 0; k < out_.size() && k < held.size(); ++k) out_[k] = held[k];
  compute();
  for (const double x : out_)
    if (!std::isfinite(x)) {
      problem("a value that is not finite");
      break;
    }
  return out_;
}

void formula_evaluation::problem(const std::string& what) {
  if (problems_ != nullptr)
    problems_->push_back("formula " + std::to_string(routine_) + " (" +
                         std::string(v_.model->coefficients[static_cast<std::size_t>(out_coefficient_ - 1)].name) +
                         "): " + what);
}

formula_evaluation::I formula_evaluation::n(std::int32_t set) const {
  return std::max(v_.sizes[static_cast<std::size_t>(set - 1)], 0);
}

double formula_evaluation::div(double num, double den) {
  if (den == 0.0) {
    problem("a divisor of zero");
    return 1.0;
  }
  if (std::fabs(den) < tiny) problem("a divisor of nearly zero");
  return num / den;
}

double formula_evaluation::zdiv(double num, double den, double zero_by_zero) {
  if (den == 0.0 && num == 0.0) return zero_by_zero;
  return div(num, den);
}

double formula_evaluation::ln(double x) {
  if (x <= 0.0) problem("the logarithm of a value not above zero");
  return std::log(x);
}

std::vector<std::vector<formula_evaluation::I>> formula_evaluation::groups(std::int32_t c, std::int32_t domain,
                                                                         std::int32_t codomain) const {
  std::vector<std::vector<I>> g(static_cast<std::size_t>(n(codomain)));
  for (I x = 1; x <= n(domain); ++x) {
    const I to = mapping(c, x);
    if (to >= 1 && to <= n(codomain)) g[static_cast<std::size_t>(to - 1)].push_back(x);
  }
  return g;
}

void formula_evaluation::fill(double x) { std::fill(out_.begin(), out_.end(), x); }

std::int32_t formula_evaluation::arg(std::int32_t d) const {
  return v_.model->coefficients[static_cast<std::size_t>(out_coefficient_ - 1)].args[d];
}

}  // namespace modelkit
