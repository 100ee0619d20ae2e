// STAND-IN for subsystems 25 and 30 (record files,
// complementarity): the shared areas that the main program sets at
// start-up and whose owners do not declare them yet, with their final names and start values.
// Each goes to the layer of the subsystem that owns it when that subsystem declares it.
#pragma once

#include <cstdint>

#include "core/state.hpp"

// Levels results are produced (record files, 25).
namespace dolevl {
inline bool dolev = true;
}

// Complementarity runs (complementarity, 30; the other complementarity areas are the run areas'):
// the subtotal that carries the approximate solution.
namespace cpch2 {
inline char cpapproxassubtot = ' ';
}

namespace shared_area_standins {
void reset();
inline const bool reset_registered = vz::state::register_reset(&reset);
}  // namespace shared_area_standins
