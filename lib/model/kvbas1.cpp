#include "model/kvbas1.hpp"

#include "core/state.hpp"

namespace kvbas1 {
namespace {
const bool registered = vz::state::register_reset(&reset);
}

void reset() {
  for (auto& p : cmfparam) p.clear();
  cmfparamset.fill(false);
  lencmfparam.fill(0);
  newcmfsetcommandline = false;
  newcmfnamecommandline.clear();
  newcmffilewritten = false;
  origcmfname.clear();
  doasch = 'y';
  homotypetocheck = ' ';
  autohomosimtodo = ' ';
}

}  // namespace kvbas1
