// Complementarity state changes between steps.
#pragma once

namespace cplog9 {
// A complementarity variable changed state during the current step.
extern bool cpstatechthisstep;
// ... during the previous step (copied from cpstatechthisstep before each later step).
extern bool cpstatechprevstep;
void reset();
}  // namespace cplog9
