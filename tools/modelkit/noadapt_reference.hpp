// The formulas of agrolat_noAdapt_ghg evaluated in double precision from their statement in the
// model, element by element with loops of their own: the kit's check of an instance's data (every
// divisor and logarithm, the values of the mappings), and the independent reference against which
// the tests check the program's formula routines. Divisions follow the model's rules (a divisor of
// zero gives 1, a zero over zero under a ZERODIVIDE default gives the default).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formula_reference.hpp"
#include "instance_values.hpp"

namespace modelkit::noadapt_reference {

// The values of the coefficient that formula routine k computes (see formula_reference.hpp).
std::vector<double> evaluate(std::int32_t routine, const instance_values& v, std::vector<std::string>* problems = nullptr);

// The rules for the data of an instance: the crop value of every grid cell and regime is spread over
// a range that covers its land and water values (its non-land value stays positive); then every
// formula is evaluated in order and every divisor, logarithm and mapping value checked, and every
// non-land value found positive.
const data_rules& rules();

// The reference as the tests use it.
const formula_reference& reference();

}  // namespace modelkit::noadapt_reference
