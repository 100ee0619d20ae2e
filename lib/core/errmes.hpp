// The 70-character error buffer passed through nearly every routine. A message beginning
// with "E" is an error, one beginning with "W" a warning; blank means success.
#pragma once

#include "core/ftext.hpp"

namespace vz {
using errmes_t = ftext<70>;
inline bool is_error(const errmes_t& e) { return e.at(1) == 'E'; }
}  // namespace vz
