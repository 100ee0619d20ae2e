// The argument sets, their sizes and the fixed elements of a coefficient or variable, and the
// rank through which library code reaches its values.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"

namespace dxinc5 {
// kind "cs" or "vc": the number of arguments and their sets in argument order (0 beyond).
void getfullargsetno(std::string_view csvctp, std::int32_t csvcno, std::int32_t& nind,
                     std::array<std::int32_t, 15>& fullargsetno, vz::errmes_t& errmes);
// kind "cs" or "vc": the size of each argument set (1 beyond the arguments).
void getsizesarray(std::string_view csvctp, std::int32_t csvcno, std::array<std::int32_t, 15>& sizesarray,
                   vz::errmes_t& errmes);
// actp "rd", "wr" or "ds": for each argument of the object of statement thistableno, its set and
// the element (0 for the whole set) of a fixed element or of the current value of a loop index,
// expressed in the object's own argument set.
void getrwdseteltargno(std::string_view actp, std::string_view csvctp, std::int32_t thistableno,
                       std::array<std::int32_t, 7>& argsetno, std::array<std::int32_t, 7>& argeltno,
                       vz::errmes_t& errmes);
}  // namespace dxinc5

// kind "cs", "vc" or "uc" (taken as "cs"): the rank 1..7 of the view through which the values are
// reached: 1 for a coefficient of strings and below 2 arguments, else the number of arguments, 7
// in place of a larger number when kxkvcom1::maxdimptrkvprog is 7.
void kvptrdim(std::string_view csvctp, std::int32_t csvcno, std::int32_t& pointerdim, vz::errmes_t& errmes);
