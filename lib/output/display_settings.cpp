#include "output/display_settings.hpp"

#include "core/state.hpp"

namespace display_settings {
namespace {
const bool reset_registered = vz::state::register_reset(&reset);
}  // namespace

void reset() {
  kvdspi::dsppw = 132;
  kvdspi::dsppl = 58;
  kvdspi::dspdec = 6;
  kvdspi::dspcpn = 0;
  kvdspi::dspcln = 0;
  kvdspl::dspanp = false;
  kvdspl::dspoim = false;
  kvdspl::d1drow = true;
}
}  // namespace display_settings
