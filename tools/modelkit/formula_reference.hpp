// What the double-precision references of the models' formulas share: the evaluation of one formula
// element by element with loops of its own (the helpers a reference formula is written with: values
// by coefficient number, set sizes, subset maps and set mappings, the model's division rules with
// the check of every divisor and logarithm), the facts a reference takes from the model description
// (the formula routines in order, the coefficient each computes, the members of the set a set
// formula builds), and the check of an instance's data that runs every formula in order.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "instance_values.hpp"
#include "models/description_types.hpp"

namespace modelkit {

// The formula routines of a model in the order its sequencers run them (the formula numbers in
// order, set formulas included).
std::vector<std::int32_t> routines_in_order(const vz::model_desc::model& m);
// The coefficient routine k computes (0 for a set formula), and whether k is a set formula.
std::int32_t coefficient_of(const vz::model_desc::model& m, std::int32_t routine);
bool is_set_formula(const vz::model_desc::model& m, std::int32_t routine);
// The members of the set that set-formula routine k builds: the positions in its big set, in
// increasing order, of the elements whose value of the formula's set mapping is the one element of
// the compared subset (the small set of the subset mapping after the one the formula writes).
std::vector<std::int64_t> members(const vz::model_desc::model& m, std::int32_t routine, const instance_values& v);

// The values of the coefficient a formula routine computes, from the values v holds; problems, when
// given, receives a line for every divisor of zero or nearly zero, logarithm of a value not above
// zero, and value that is not finite.
using evaluate_fn = std::vector<double> (*)(std::int32_t routine, const instance_values& v,
                                            std::vector<std::string>* problems);

// Every formula (set formulas aside) evaluated in order, every problem listed; the values of the
// formulas are left in v. Also the values of every set mapping checked
// against the size of its codomain.
std::vector<std::string> check_formulas(const vz::model_desc::model& m, evaluate_fn evaluate, instance_values& v);

// A model's reference: its formulas in double precision and its rules for the data of an instance.
struct formula_reference {
  const vz::model_desc::model* model = nullptr;
  evaluate_fn evaluate = nullptr;
  const data_rules* rules = nullptr;
};

// One evaluation of one formula routine: the result over the sets of its coefficient, started from
// the coefficient's own values (a routine may write only some of its elements); compute() gives the
// formula.
class formula_evaluation {
 public:
  formula_evaluation(std::int32_t routine, const instance_values& v, std::vector<std::string>* problems)
      : routine_(routine), v_(v), problems_(problems) {}
  virtual ~formula_evaluation() = default;
  formula_evaluation(const formula_evaluation&) = delete;
  formula_evaluation& operator=(const formula_evaluation&) = delete;

  std::vector<double> run();

 protected:
  using I = std::int64_t;
  // The divisors below this size count as nearly zero in the kit's check.
  static constexpr double tiny = 1.0e-6;

  virtual void compute() = 0;

  std::int32_t routine() const { return routine_; }
  const instance_values& values() const { return v_; }
  void problem(const std::string& what);
  // Sizes, values and maps.
  I n(std::int32_t set) const;
  double a(std::int32_t c, I i = 1, I j = 1, I k = 1) const { return v_.at(c, i, j, k); }
  I mapping(std::int32_t c, I i) const {
    return v_.integer[static_cast<std::size_t>(c - 1)][static_cast<std::size_t>(i - 1)];
  }
  I map_at(std::int32_t k, I x) const {
    return v_.maps[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(x - 1)];
  }
  I map1(std::int32_t k) const { return map_at(k, 1); }
  // The model's division rules, with the divisors checked: a divisor of zero gives 1; zero over zero
  // under a ZERODIVIDE default gives the default.
  double div(double num, double den);
  double zdiv(double num, double den, double zero_by_zero);
  double ln(double x);
  // SUM over a set.
  template <class T>
  double sum(std::int32_t set, T term) const {
    double s = 0.0;
    for (I k = 1; k <= n(set); ++k) s += term(k);
    return s;
  }
  // The elements of the domain of a set mapping, grouped by their value, each group in increasing
  // order (the values outside the codomain in no group).
  std::vector<std::vector<I>> groups(std::int32_t c, std::int32_t domain, std::int32_t codomain) const;
  // The element of the result, and the result over the sets of the coefficient element by element
  // (first argument fastest).
  double& out(I i, I j = 1) { return out_[static_cast<std::size_t>(v_.offset(out_coefficient_, i, j))]; }
  template <class F>
  void each1(F f) {
    for (I i = 1; i <= n(arg(0)); ++i) out(i) = f(i);
  }
  template <class F>
  void each2(F f) {
    for (I j = 1; j <= n(arg(1)); ++j)
      for (I i = 1; i <= n(arg(0)); ++i) out(i, j) = f(i, j);
  }
  void fill(double x);
  void one(double x) { out_[0] = x; }

  // Runs the part of a reference that holds the routine: the parts in routine order, each with the
  // last routine it holds.
  template <class E>
  struct part {
    std::int32_t last;
    void (E::*formulas)();
  };
  template <class E>
  void run_part(E& self, std::initializer_list<part<E>> parts) {
    for (const part<E>& p : parts)
      if (routine_ <= p.last) {
        (self.*p.formulas)();
        return;
      }
  }

 private:
  std::int32_t arg(std::int32_t d) const;

  std::int32_t routine_;
  const instance_values& v_;
  std::vector<std::string>* problems_;
  std::vector<double> out_;
  std::int32_t out_coefficient_ = 0;
};

}  // namespace modelkit
