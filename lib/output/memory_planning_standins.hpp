// STAND-IN for subsystem 16 (memory planning).
// STAND-INS for what the value writers and the value access need of memory planning, with their
// final names and signatures: the rank with which a coefficient or variable is stored, the sets and
// fixed elements that a READ, WRITE or DISPLAY statement names, the declared argument sets and
// their sizes, and the run's echo switch.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "model/dxinc1.hpp"

// The memory of the coefficients after instruction group igno once it is done: without memory
// planning every coefficient stays where it is, so there is nothing to do.
void kvchmemaftig(std::int32_t igno, vz::errmes_t& errmes);

// kind "cs", "vc" or "uc" (taken as "cs"): the rank of the view through which the array is
// addressed: 1 for a coefficient of strings, in the interpreter's flat storage and for fewer than
// 2 arguments; else the number of arguments, 7 in place of a larger number when the program's
// largest rank (kxkvcom1::maxdimptrkvprog) is 7.
void kvptrdim(std::string_view kind, std::int32_t number, std::int32_t& ptrdim, vz::errmes_t& errmes);

namespace dxinc5 {
// stmt "rd", "wr" or "ds"; per argument the set of a set argument, or the set in which a fixed
// element lies with that element's position (0 for a set argument).
void getrwdseteltargno(std::string_view stmt, std::string_view kind, std::int32_t number,
                       std::array<std::int32_t, 7>& argsets, std::array<std::int32_t, 7>& argelts,
                       vz::errmes_t& errmes);
// kind "cs" or "vc": the number of arguments and their declared sets in argument order (0 beyond).
void getfullargsetno(std::string_view kind, std::int32_t number, std::int32_t& nargs,
                     std::array<std::int32_t, 15>& setnos, vz::errmes_t& errmes);
// kind "cs" or "vc": the size of each declared argument set (1 beyond the arguments).
void getsizesarray(std::string_view kind, std::int32_t number, std::array<std::int32_t, 15>& sizes,
                   vz::errmes_t& errmes);
}  // namespace dxinc5
