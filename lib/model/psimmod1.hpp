// The passes of the post-simulation part of the run.
#pragma once

#include "core/state.hpp"

namespace psimmod1 {
inline bool postsimpass1 = false;    // the first post-simulation pass is running
inline bool postsimpass2 = false;    // the second post-simulation pass is running
inline bool postsimpass3 = false;    // the third post-simulation pass is running
inline bool postsimjob = false;      // a post-simulation job runs
inline bool dopostsimpass1 = false;  // the run is in its first post-simulation pass
void reset();
inline const bool reset_registered = vz::state::register_reset(&reset);
}  // namespace psimmod1
