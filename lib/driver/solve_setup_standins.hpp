// STAND-INS for routines of the solution subsystems that the set-up calls before the loops, until
// those subsystems are part of the library: the count of the subtotal statements (subtotals), the
// start sizes of the nonzero arrays (the LU support) and the range-check warning counters (formula
// support).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"

namespace kvprog {

// The number of "subtotal" statements of the Command file not yet used (0 without a Command file
// or when the run does not simulate). The statements are not marked as used.
void kvcsbt(bool iscmdf, bool pgdsim, std::int32_t& nsubto, vz::errmes_t& errmes);
// The start sizes of the nonzero arrays: in this build the defaults (zero: sized by the run).
void kvsnz(std::string_view caller, bool use48, std::int32_t& stmnz, std::int32_t& stmnz1, std::int32_t& stmnz2,
           vz::errmes_t& errmes);
// The range-check warning counters: nothing to set
// up in this build, which ends before the loops.
void kvirwa(vz::errmes_t& errmes);

}  // namespace kvprog
