// The passes of the post-simulation part of the run.
#pragma once

#include "core/state.hpp"

namespace psimmod1 {
inline bool postsimpass1 = false;    // the first post-simulation pass is running
inline bool postsimpass2 = false;    // the second post-simulation pass is running
inline bool postsimpass3 = false;    // the third post-simulation pass is running
inline bool postsimjob = false;      // a post-simulation job runs
inline bool dopostsimpass1 = false;  // the post-simulation job does its pass 1
inline bool dopostsimpass2 = false;  // ... its pass 2
inline bool dopostsimpass3 = false;  // ... its pass 3
inline bool pgdopostsim = false;     // the model has post-simulation statements this run carries out
inline bool dopostsim = false;       // the run does its post-simulation part
void reset();
inline const bool reset_registered = vz::state::register_reset(&reset);
}  // namespace psimmod1
