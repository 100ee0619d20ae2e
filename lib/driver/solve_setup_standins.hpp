// STAND-INS for routines of the solution subsystems that the set-up calls before the loops, until
// those subsystems are part of the library: the count of the subtotal statements (subtotals), the
// start sizes of the nonzero arrays (the LU support), the range-check warning counters (formula
// support) and the accuracy summaries (the multi-step solution).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"

namespace kvprog {

// The number of "subtotal" statements of the Command file not yet used (0 without a Command file
// or when the run does not simulate). The statements are not marked as used.
void kvcsbt(bool iscmdf, bool pgdsim, std::int32_t& nsubto, vz::errmes_t& errmes);
// The range-check warning counters, and the accuracy summaries with action "in": nothing to set
// up in this build, which ends before the loops.
void kvirwa(vz::errmes_t& errmes);
void vzwiacs(std::string_view action, std::int32_t writeun, std::int32_t readun, vz::errmes_t& errmes);

}  // namespace kvprog
