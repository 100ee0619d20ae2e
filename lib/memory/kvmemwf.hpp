// The memory plan (module kvmemwf): the memory figures of the run's estimates and of the memory
// now held by coefficient values (bytes, single precision), the memory sharing chosen by the
// share-memory statements, and the memory work files that a run sharing memory keeps its arrays
// in: for each a use flag, an open flag, a unit and a name.
#pragma once

#include <cstdint>

#include "core/ftext.hpp"
#include "core/state.hpp"

namespace kvmemwf {

// Figures of the memory estimates (bytes).
inline float tmem1 = 0.0F, tmem2 = 0.0F;
inline float coeffmem = 0.0F, updatedcoeffmem = 0.0F, formulasmem = 0.0F, variablesmem = 0.0F, updatemem = 0.0F;
inline float mstsolmem = 0.0F, vnfgamem = 0.0F, dimmvmem = 0.0F, sol1mem = 0.0F;
inline float lusolvememexcmmnz = 0.0F, backsolvemem = 0.0F, extrapmem = 0.0F, submatricesmem = 0.0F;
inline float unshareablekvmem1 = 0.0F;
// Bytes held now by the values of the allocated coefficients, and by the updated values.
inline float coeffmemalloc = 0.0F, updatedcoeffmemalloc = 0.0F;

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
inline bool slxoncndwk = false;  // the condensation work file also holds the XAC-retained list

void reset();
inline const bool reset_registered = vz::state::register_reset(&reset);

}  // namespace kvmemwf
