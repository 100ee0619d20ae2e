#include "lu/ma48_controls.hpp"

#include "core/kvdebg.hpp"
#include "core/state.hpp"

namespace kvma48a1 {
void reset() {
  maxnzbeforediag = 0;
  maxnzbeforediagblocknumber = -1;
  maxnzbeforediagblocksize = -1;
}
}  // namespace kvma48a1

namespace kvma48a2 {
void reset() {
  totnztriangblocks = 0;
  totnzoffdiagonal = 0;
}
}  // namespace kvma48a2

namespace kvma48b1 {
void reset() {
  totnzludiag = 0;
  maxnzludiag = 0;
  maxnzludiagblocknumber = -1;
  nzbeforelargestnzlu = 0;
}
}  // namespace kvma48b1

namespace {
const bool registered = vz::state::register_reset(&kvma48a1::reset) &&
                        vz::state::register_reset(&kvma48a2::reset) &&
                        vz::state::register_reset(&kvma48b1::reset);
}  // namespace

void ma48i(vz::fview<float> cntl, vz::fview<std::int32_t> icntl) {
  cntl(1) = kvdebg::debg(207) != 0 ? 0.5f : 0.4f;
  cntl(2) = 0.1f;
  cntl(3) = 0.0f;
  cntl(4) = 0.0f;
  cntl(5) = 0.5f;
  static constexpr std::int32_t defaults[9] = {0, 0, 0, 3, 128, 1, 1, 0, 10};
  for (int i = 1; i <= 9; ++i) icntl(i) = defaults[i - 1];
}
