// Choice of the step solve driver.
#pragma once

#include "core/state.hpp"

namespace kvsim_vz {

// true: the default LU and its solve driver; false: the classic driver.
inline bool usevzlu = true;

void reset();
inline const bool reset_registered = vz::state::register_reset(&reset);

}  // namespace kvsim_vz
