// Memory sharing of the work arrays, chosen by the share-memory statements.
#pragma once

#include "core/state.hpp"

namespace kvmemwf {

// Coefficients share memory; left-hand-side nonzeros share memory.
inline bool csshm = false;
inline bool nzshm = false;

void reset();
inline const bool reset_registered = vz::state::register_reset(&reset);

}  // namespace kvmemwf
