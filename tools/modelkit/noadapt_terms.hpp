// The generated terms of agrolat_noAdapt_ghg's equation blocks evaluated in double precision from
// their statement in the model, with loops of their own: the entries of each term's submatrix (row
// within the block, column within the variable, value), for the kit's check that the example
// closure leaves every row a pivot, and as the independent reference against which the tests check
// the program's submatrix routines. A divisor of zero gives the quotient 1, as in the program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "instance_values.hpp"
#include "term_reference.hpp"

namespace modelkit::noadapt_terms {

// The entries of generated term `number` (80 to 195), summed where several fall on one place and
// those of value zero left out; none for a number that is not a generated term of the model.
std::vector<term_entry> entries(std::int32_t number, const instance_values& v, std::vector<std::string>* problems = nullptr);

}  // namespace modelkit::noadapt_terms
