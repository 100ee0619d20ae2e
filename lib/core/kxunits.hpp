// The units of the extra statements of the Command file: the file that receives the one-line
// reasons of their error reports (also told of an internal error), the element file of the sets,
// and the destination of the statements' token records (0: the parser's records in memory).
#pragma once

#include <cstdint>

#include "core/state.hpp"

namespace kxunits {
inline std::int32_t infun = 0;
inline std::int32_t eltun = 0;
inline std::int32_t recun = 0;

inline void reset() { infun = eltun = recun = 0; }
inline const bool reset_registered = vz::state::register_reset(&reset);
}  // namespace kxunits
