// STAND-IN for subsystems 22, 23, 24, 25 and 30 (LU support, step solve drivers, multi-step
// solution, record files, complementarity): the shared areas that the main program sets at
// start-up and whose owners are not built yet, with their final names and start values. Each goes
// to the layer of the subsystem that owns it when that subsystem is built.
#pragma once

#include <array>
#include <cstdint>

#include "core/state.hpp"

// Levels results are produced (record files, 25).
namespace dolevl {
inline bool dolev = true;
}
// Warnings about equations not satisfied accurately (multi-step solution, 24).
namespace pzwens {
inline std::int32_t nwens = 0;
}
// The smallest nonzero capacities that would have done in this run (step solve drivers, 23).
namespace pznz2 {
inline std::int32_t minnz = 1, minnz1 = 1, minnz2 = 1;
}
// The largest nonzero capacities reached (LU support, 22).
namespace kvnzbg {
inline std::int32_t mmnzbig = 0, mmnz1big = 0, mmnz2big = 0, lhsnzbig = 0;
}
// Start sizes of the nonzero arrays asked for by the Command file (LU support, 22).
namespace kvstmnz {
inline std::int32_t stmnz = 0, stmnz1 = 0, stmnz2 = 0;
}

// Complementarity runs (complementarity, 30; the other complementarity areas are the run areas'):
// the subtotal that carries the approximate solution, the saved step counts of the simulation.
namespace cpch2 {
inline char cpapproxassubtot = ' ';
}
namespace cpin1 {
inline std::int32_t nmsts0 = 0;
inline std::array<std::int32_t, 4> mstsl0{};  // 1..3
}  // namespace cpin1
// Subtotals accumulated in this run (multi-step solution, 24).
namespace kvsubt1 {
inline std::int32_t nsubtoac = 0;
}

// Structurally singular left-hand sides: one was solved with modified equations; solve such (LU
// support, 22).
namespace orsng {
inline bool orsing = false;
inline bool stsgse = false;
}  // namespace orsng
// The Newton variable "$del_Newton": available, its Newton errors to be calculated, its number
// (multi-step solution, 24).
namespace delnewtl {
inline bool delnewtavailable = false;
inline bool calcnewterr = false;
}  // namespace delnewtl
namespace delnewti {
inline std::int32_t delnewtnumber = -1;
}
// The accuracy of the program was found too low (multi-step solution, 24).
namespace kvlowacc {
inline bool programaccuracytoolow = false;
}
// The pivots kept from the last left-hand side are valid for the next (LU support, 22).
namespace kvpiv2lh2 {
inline bool piv2lh2valid = false;
}

namespace shared_area_standins {
void reset();
inline const bool reset_registered = vz::state::register_reset(&reset);
}  // namespace shared_area_standins
