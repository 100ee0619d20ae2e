#include "lu/cplog9.hpp"

#include "core/state.hpp"

namespace cplog9 {
// Defined here (not inline in the header) so that every user links this file and its reset.
bool cpstatechthisstep = false;
bool cpstatechprevstep = false;
void reset() {
  cpstatechthisstep = false;
  cpstatechprevstep = false;
}
namespace {
const bool registered = vz::state::register_reset(&reset);
}
}  // namespace cplog9
