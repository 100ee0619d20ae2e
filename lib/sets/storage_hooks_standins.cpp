#include "sets/storage_hooks_standins.hpp"

#include <string>

#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "model/kxkvcom1.hpp"

void kvctp(std::int32_t csno, kvbas1::tpcsvcrpointers& rp, kvbas1::tpcsvcdpointers& dp, kvbas1::tpcsvcipointers& ip,
           kvbas1::tpcscpointers& cp, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  kvbas1::kvinitspv3(rp, errmes);
  kvbas1::kvinitdpv3(dp, errmes);
  kvbas1::kvinitipv3(ip, errmes);
  kvbas1::kvinitcp(cp, errmes);
  if (csno < 1 || csno > numcs || !csisallocated(csno)) {
    vz_output::vz_to_out('t', 0, " Coefficient number ", std::to_string(csno),
                         csno >= 1 && csno <= numcs ? " \"" + std::string(csnam(csno).trimmed()) + "\"" : std::string(),
                         " is not allocated yet.");
    errmes = "E-Coeff not allocated";
    termination::error_stop("KVCTP", errmes.view(), termination::prog_err_id);
    return;
  }
  if (dxintvectargetarr.size() >= csno && dxintvectargetarr(csno).vector.allocated()) {
    auto& v = dxintvectargetarr(csno).vector;
    ip.pivalues1 = vz::fview<std::int32_t>(&v(1), {vz::fdim(v.size())});
  } else if (dxsinglevectargetarr.size() >= csno && dxsinglevectargetarr(csno).vector.allocated()) {
    auto& v = dxsinglevectargetarr(csno).vector;
    rp.prvalues1 = vz::fview<float>(&v(1), {vz::fdim(v.size())});
  } else if (dxdoublevectargetarr.size() >= csno && dxdoublevectargetarr(csno).vector.allocated()) {
    auto& v = dxdoublevectargetarr(csno).vector;
    dp.pdvalues1 = vz::fview<double>(&v(1), {vz::fdim(v.size())});
  }
}
