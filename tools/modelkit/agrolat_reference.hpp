// agrolat's formulas evaluated in double precision from their statement in the model, element by
// element with loops of their own: the kit's check of an instance's data (every divisor, every
// logarithm, the limits of the normal distribution), and the independent reference against which
// the tests check the program's formula routines. Divisions follow the model's rules (a divisor of
// zero gives 1, a zero over zero under a ZERODIVIDE default gives the default) so that the values
// also agree where the data make a divisor zero.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formula_reference.hpp"
#include "instance_values.hpp"

namespace modelkit::agrolat_reference {

// The formula routines of agrolat, in the order its sequencers run them (set formulas included).
const std::vector<std::int32_t>& routines_in_order();
// The coefficient routine k computes (0 for a set formula).
std::int32_t coefficient_of(std::int32_t routine);
// Whether routine k is a set formula.
bool is_set_formula(std::int32_t routine);

// The values of the coefficient that formula routine k computes, from the values v holds (the
// coefficient's own values where the routine writes only some of its elements). problems, when
// given, receives a line for every divisor of zero or nearly zero, logarithm of a value not above
// zero, and value that is not finite.
std::vector<double> evaluate(std::int32_t routine, const instance_values& v,
                             std::vector<std::string>* problems = nullptr);

// The members of the region subset that set-formula routine k builds: the positions in GRID, in
// increasing order, of the grid cells whose region (MAP_GR) is the subset's region.
std::vector<std::int64_t> members(std::int32_t routine, const instance_values& v);

// agrolat's rules for the data of an instance: the calorie limits (minimum and maximum calories of
// each region and sex) are set relative to the region's calories, so that the normal distributions
// of the malnutrition and overweight indicators stay within their limits at every size; then every
// formula is evaluated in order and every divisor, logarithm and value checked.
const data_rules& rules();

// The reference as the tests use it.
const formula_reference& reference();

}  // namespace modelkit::agrolat_reference
