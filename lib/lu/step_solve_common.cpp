#include "lu/step_solve_common.hpp"

#include "core/termination.hpp"
#include "model/dxinc1.hpp"
#include "model/kxkvcom1.hpp"

namespace vz::step_solve {

namespace {
using i32 = std::int32_t;
}

void condensed_argument_tables(vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  i32 k = 0, at = 0, from = 0;
  for (i32 v = 1; v <= numvc; ++v) {
    const i32 nind = vcnind(v);
    if (vcstat(v) == "c") {
      dxinc1::cvcnin(++k) = nind;
      for (i32 a = 1; a <= nind; ++a) {
        if (++at > dxinc1::dcvcsn) {
          errmes = "E-DCVCSN error";
          termination::error_stop("KVSIM_VZ", errmes.view(), termination::prog_err_id);
          return;
        }
        dxinc1::cvcstn(at) = vcstn(from + a);
      }
    }
    from += nind;
  }
  dxinc1::ncvcsn = at;
}

}  // namespace vz::step_solve
