// STAND-INS for run state that the value writers read and set, with their final names: the read
// and write units and the logical files open on them, the first-pass flag, the write switch, and
// the post-simulation passes. The run's own modules take them over.
#pragma once

#include <cstdint>

#include "model/kvrun1.hpp"

namespace kvrun1 {
inline std::int32_t rdun = 0;    // the read unit
inline std::int32_t lfnord = 0;  // the logical file open on it (0 none)
inline std::int32_t wrun = 0;    // the write unit
inline std::int32_t lfnowr = 0;  // the logical file open on it (0 none)
inline char lffowr = ' ';        // its form
inline std::int32_t rdfsno = 1;  // the name slots of the files read and written
inline std::int32_t wrfsno = 1;
inline bool fstpas = true;       // the first pass
inline bool pgdowr = true;       // the run carries out WRITE statements
}  // namespace kvrun1

namespace psimmod1 {
inline bool postsimpass2 = false;  // the second and third post-simulation passes
inline bool postsimpass3 = false;
}  // namespace psimmod1

namespace run_state_standins {
void reset();
}  // namespace run_state_standins
