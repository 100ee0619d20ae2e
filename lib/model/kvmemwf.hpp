// Memory sharing of the work arrays, chosen by the share-memory statements, and the memory work
// files that a run sharing memory keeps its arrays in: for each a use flag, an open flag, a unit
// and a name; the memory that the coefficient values hold.
#pragma once

#include <cstdint>

#include "core/ftext.hpp"
#include "core/state.hpp"

namespace kvmemwf {

// Coefficients share memory; left-hand-side nonzeros share memory.
inline bool csshm = false;
inline bool nzshm = false;
// Variables and update changes share memory.
inline bool vcshm = false;
inline bool udcshm = false;
// The memory work files.
inline bool usefgawk = false, usemvwk = false, usesol1wk = false, usemstsolwk = false, usesimwk = false;
inline bool fgawkop = false, mvwkop = false, sol1wkop = false, mstsolwkop = false, simwkop = false;
inline std::int32_t fgawkun = 0, mvwkun = 0, sol1wkun = 0, mstsolwkun = 0, simwkun = 0;
inline vz::ftext<512> fgawkfil, mvwkfil, sol1wkfil, mstsolwkfil, simwkfil;
// The condensation work file (named here, written by the condensation).
inline bool iscndwkfil = false;
inline vz::ftext<512> cndwkfil;
// Bytes held by the values of the allocated coefficients, and by the updated values.
inline float coeffmemalloc = 0.0F;
inline float updatedcoeffmemalloc = 0.0F;

void reset();
inline const bool reset_registered = vz::state::register_reset(&reset);

}  // namespace kvmemwf
