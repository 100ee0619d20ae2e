// STAND-IN for subsystems 22, 23, 25 and 30 (LU support, step solve drivers, record files,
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
// The smallest nonzero capacities that would have done in this run (step solve drivers, 23).
namespace pznz2 {
inline std::int32_t minnz = 1, minnz1 = 1, minnz2 = 1;
}

// Complementarity runs (complementarity, 30; the other complementarity areas are the run areas'):
// the subtotal that carries the approximate solution.
namespace cpch2 {
inline char cpapproxassubtot = ' ';
}

// Structurally singular left-hand sides: one was solved with modified equations; solve such (LU
// support, 22).
namespace orsng {
inline bool orsing = false;
inline bool stsgse = false;
}  // namespace orsng

namespace shared_area_standins {
void reset();
inline const bool reset_registered = vz::state::register_reset(&reset);
}  // namespace shared_area_standins
