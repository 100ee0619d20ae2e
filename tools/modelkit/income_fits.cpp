#include "income_fits.hpp"

#include <cmath>
#include <cstdio>

namespace modelkit {

void shape_log_income_fit(instance_values& v, const log_income_fit& f) {
  const auto& income = v.real[static_cast<std::size_t>(f.income - 1)];
  double lowest = 0.0;
  for (std::size_t r = 0; r < income.size(); ++r)
    if (income[r] > 0.0F && (r == 0 || std::log(static_cast<double>(income[r])) < lowest))
      lowest = std::log(static_cast<double>(income[r]));
  auto& par = v.real[static_cast<std::size_t>(f.parameters - 1)];
  const std::int64_t at_const = v.maps[static_cast<std::size_t>(f.at_const - 1)][0];
  const std::int64_t at_slope = v.maps[static_cast<std::size_t>(f.at_slope - 1)][0];
  for (std::int64_t i = 1; i <= v.sizes[static_cast<std::size_t>(f.set - 1)]; ++i) {
    float& c = par[static_cast<std::size_t>(v.offset(f.parameters, i, at_const))];
    float& s = par[static_cast<std::size_t>(v.offset(f.parameters, i, at_slope))];
    const double slope = f.slope_width * (static_cast<double>(s) - 0.5);
    const double at_lowest = f.lowest_from + f.lowest_width * (static_cast<double>(c) - 0.5);
    s = static_cast<float>(slope);
    c = static_cast<float>(at_lowest - slope * lowest);
  }
}

std::string values_below(const std::vector<float>& x, std::int64_t first_size, double floor, const char* one,
                         const char* many, const char* first) {
  std::size_t below = 0, least = 0;
  for (std::size_t k = 0; k < x.size(); ++k)
    if (std::isfinite(x[k]) && !(static_cast<double>(x[k]) >= floor)) {
      if (below == 0 || x[k] < x[least]) least = k;
      ++below;
    }
  if (below == 0 || first_size <= 0) return {};
  const auto n = static_cast<std::size_t>(first_size);
  char figures[64];
  std::snprintf(figures, sizeof figures, " below %g (the least %.4g, of ", floor, static_cast<double>(x[least]));
  return std::to_string(below) + " " + (below == 1 ? one : many) + figures + first + " " +
         std::to_string(least % n + 1) + " in region " + std::to_string(least / n + 1) + ")";
}

}  // namespace modelkit
