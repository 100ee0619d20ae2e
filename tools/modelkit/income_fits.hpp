// Relations of the models' data in the logarithm of the income per head, x(i, r) = PAR(i, const) +
// PAR(i, slope) ln INC_PC(r): the income elasticities of both programs' demands per head and
// agrolat's fitted calories. With the kit's generic parameters (each in [0.5, 1.5)) a negative
// constant term at the lowest incomes is as likely as not, so that x turns negative among the
// regions' incomes once an instance has enough of them; the shaping puts the value at the
// instance's lowest income in a band of its own and the slope at zero or above, so that every value
// lies in that band or above it, at every size. The check counts the values a model's data rules
// refuse, with the lowest of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "instance_values.hpp"

namespace modelkit {

struct log_income_fit {
  std::int32_t parameters;  // PAR(i, PARK): the coefficient of the constants and slopes
  std::int32_t income;      // INC_PC(r): the income per head, over the regions
  std::int32_t set;         // the set of i
  std::int32_t at_const;    // the subset maps that give the elements const and slope of PARK
  std::int32_t at_slope;
  double lowest_from;       // x at the instance's lowest income: in [from, from + width) ...
  double lowest_width;
  double slope_width;       // ... and the slope in [0, slope_width) per unit of ln INC_PC
};

// The parameters of the fit set from their generic values: the constant's hash value c and the
// slope's s (each in [0.5, 1.5)) give x(lowest) = from + width (c - 0.5) and the slope
// slope_width (s - 0.5), so that x(i, r) = x(lowest) + slope (ln INC_PC(r) - ln lowest).
void shape_log_income_fit(instance_values& v, const log_income_fit& f);

// The values x(i, r) below `floor` of a coefficient over (i, r), i fastest, with i in a set of
// `first_size` elements: "" when none, else "<count> <one|many> below <floor> (the least <x>, of
// <first> <i> in region <r>)" with i and r counted from 1.
std::string values_below(const std::vector<float>& x, std::int64_t first_size, double floor, const char* one,
                         const char* many, const char* first);

}  // namespace modelkit
