#include "model/dxinc1.hpp"

#include "core/state.hpp"

namespace dxinc1 {
namespace {
const bool registered = vz::state::register_reset(&reset);
}

void reset() {
  dcsstn = tpstel = numcvc = 0;
  mxdxrs = mxdxis = mxdxlg = mxdxop = mxdxin = mxdxrc = mxdxic = mxdxns = 0;
}

}  // namespace dxinc1
