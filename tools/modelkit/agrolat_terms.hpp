// The generated terms of agrolat's equation blocks evaluated in double precision from their
// expressions in the model, with loops of their own: the entries of each term's submatrix (row
// within the block, column within the variable, value), for the kit's check that the example
// closure leaves every row a pivot, and as the independent reference against which the tests check
// the program's submatrix routines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "instance_values.hpp"
#include "term_reference.hpp"

namespace modelkit::agrolat_terms {

// The entries of generated term `number` (231 to 621), summed where several fall on one place and
// those of value zero left out; none for a number that is not a generated term of the model. A
// value that is not finite (a divisor of zero) is a problem, when problems is given.
std::vector<term_entry> entries(std::int32_t number, const instance_values& v, std::vector<std::string>* problems = nullptr);

}  // namespace modelkit::agrolat_terms
