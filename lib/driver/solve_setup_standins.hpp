// STAND-IN for subsystems 22 and 17 (LU support, equation system): the start sizes of the nonzero
// arrays (kvsnz, LU support) and the accuracy summaries (vzwiacs, the accuracy-summary headers of
// the equation system) that the set-up calls before the loops.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"

namespace kvprog {

// The start sizes of the nonzero arrays: in this build the defaults (zero: sized by the run).
void kvsnz(std::string_view caller, bool use48, std::int32_t& stmnz, std::int32_t& stmnz1, std::int32_t& stmnz2,
           vz::errmes_t& errmes);
// The accuracy summaries with action "in": nothing to set up in this build, which ends before
// the loops.
void vzwiacs(std::string_view action, std::int32_t writeun, std::int32_t readun, vz::errmes_t& errmes);

}  // namespace kvprog
