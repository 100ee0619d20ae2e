// The summary a formula prints after its loops, with the statement echo on and no arithmetic error:
// how many zero-by-zero and nonzero-by-zero divisions took the ZERODIVIDE defaults, and the values
// used.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"

// nzdz zero-by-zero divisions took zdzval, nndz nonzero-by-zero divisions took ndzval; igtype is the
// statement's type ("fm" for a formula). Nothing is printed for counts of 0 or less. errmes is not
// written.
void kxedz(std::int32_t nzdz, float zdzval, std::int32_t nndz, float ndzval, std::string_view igtype,
           vz::errmes_t& errmes);
