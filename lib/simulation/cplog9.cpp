#include "simulation/cplog9.hpp"

#include "core/state.hpp"

namespace cplog9 {
void reset() {
  cpstatechthisstep = false;
  cpstatechprevstep = false;
}
namespace {
const bool registered = vz::state::register_reset(&reset);
}
}  // namespace cplog9
