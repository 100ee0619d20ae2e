#include "closure/run_areas_standins.hpp"

#include "core/state.hpp"

namespace run_areas_standins {
namespace {
const bool registered = vz::state::register_reset(&reset);
}
void reset() {
  dxinc5::nmstsl = 1;
  dxinc5::mstsl = {};
  dxinc5::nsubto = 0;
}
}  // namespace run_areas_standins
