#include "closure/complementarity_standins.hpp"

#include "core/state.hpp"

namespace complementarity_standins {
namespace {
const bool registered = vz::state::register_reset(&reset);
}
void reset() {
  cplog1::cpdoac = false;
  cplog1a::cpfstpasdoneaccrun = false;
  cplog2::cpvrsl = false;
  cpdbl2::cpslen = cpdbl2::cpsdon = 0.0;
  cpch1::meth0 = "";
  cplog4::autac0 = false;
}
}  // namespace complementarity_standins
