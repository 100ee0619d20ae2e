// STAND-IN for the units module of the extra statements, with its final name: the unit of the
// file that the extra statements are read from (0 when none), to which an internal error is also reported.
// vz::run_end_standin::reset() returns it to 0.
#pragma once

#include <cstdint>

namespace kxunits {
inline std::int32_t infun = 0;
}  // namespace kxunits
