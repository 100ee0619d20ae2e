// Complementarity state changes between steps.
#pragma once

namespace cplog9 {
// A complementarity variable changed state during the current step.
inline bool cpstatechthisstep = false;
// ... during the previous step (copied from cpstatechthisstep before each later step).
inline bool cpstatechprevstep = false;
void reset();
}  // namespace cplog9
