// STAND-INS, see run_state_standins.hpp.
#include "output/run_state_standins.hpp"

#include "core/state.hpp"
#include "output/complementarity_standins.hpp"
#include "output/display_settings_standins.hpp"

namespace run_state_standins {
void reset() {
  kvrun1::rdun = 0;
  kvrun1::lfnord = 0;
  kvrun1::wrun = 0;
  kvrun1::lfnowr = 0;
  kvrun1::lffowr = ' ';
  kvrun1::rdfsno = 1;
  kvrun1::wrfsno = 1;
  kvrun1::fstpas = true;
  kvrun1::pgdowr = true;
  psimmod1::postsimpass2 = false;
  psimmod1::postsimpass3 = false;
  cplog1::cpdoap = false;
  cplog1::cpdoac = false;
  cplog7::cpskac = false;
  kvdspi::dsppw = 132;
  kvdspi::dsppl = 58;
  kvdspi::dspdec = 6;
  kvdspi::dspcpn = 0;
  kvdspi::dspcln = 0;
  kvdspl::dspanp = false;
  kvdspl::dspoim = false;
  kvdspl::d1drow = true;
}
namespace {
const bool reset_registered = vz::state::register_reset(&reset);
}
}  // namespace run_state_standins
