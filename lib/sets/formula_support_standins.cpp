#include "sets/formula_support_standins.hpp"

#include <algorithm>
#include <string>

#include "command/run_areas.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "model/dxinc6.hpp"
#include "model/kxkvcom1.hpp"

void kvcuvtv(std::string_view caller, std::string_view csvctp, std::int32_t csvcno, bool copyupdatedvalues,
             std::int64_t dimoutrealarray, float* outrealarray, std::int64_t outrealarraystartpos,
             std::int64_t dimoutintarray, std::int32_t* outintarray, std::int64_t outintarraystartpos,
             vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCUVTV");
  (void)caller;
  (void)copyupdatedvalues;
  (void)dimoutintarray;
  (void)outintarray;
  (void)outintarraystartpos;
  using namespace kxkvcom1;
  if (csvctp == "vc") {
    if (csvcno < 1 || csvcno > numvc) {
      errmes = "E - vcno out of range";
      termination::error_stop("KVCUVTV", errmes.view(), termination::prog_err_id);
      return;
    }
    vz_output::vz_to_out('t', 0, " The values of variable \"", vcnam(csvcno).trimmed(), "\" are not available here.");
    errmes = "E-Variable values not available";
    termination::error_stop("KVCUVTV", errmes.view(), termination::prog_err_id);
    return;
  }
  if (csvcno < 1 || csvcno > numcs) {
    errmes = "E - csno out of range";
    termination::error_stop("KVCUVTV", errmes.view(), termination::prog_err_id);
    return;
  }
  auto put = [&](std::int64_t k, float v) {
    const std::int64_t p = outrealarraystartpos + k - 1;
    if (p >= 1 && p <= dimoutrealarray) outrealarray[p - 1] = v;
  };
  if (dxsinglevectargetarr.size() >= csvcno && dxsinglevectargetarr(csvcno).vector.allocated()) {
    const auto& v = dxsinglevectargetarr(csvcno).vector;
    for (std::int64_t k = 1; k <= v.size(); ++k) put(k, v(k));
  } else if (dxintvectargetarr.size() >= csvcno && dxintvectargetarr(csvcno).vector.allocated()) {
    const auto& v = dxintvectargetarr(csvcno).vector;
    for (std::int64_t k = 1; k <= v.size(); ++k) put(k, static_cast<float>(v(k)));
  } else if (dxdoublevectargetarr.size() >= csvcno && dxdoublevectargetarr(csvcno).vector.allocated()) {
    const auto& v = dxdoublevectargetarr(csvcno).vector;
    for (std::int64_t k = 1; k <= v.size(); ++k) put(k, static_cast<float>(v(k)));
  }
}

void kvniss2(std::int32_t ssno, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVNISS2");
  using namespace kxkvcom1;
  const bool pass = (sspostsim(ssno) == "n" && dxinc1::prelim) || (sspostsim(ssno) == "y" && psimmod1::postsimpass2);
  if (!pass || ssmpst(ssno) >= 1) return;
  ssmpst(ssno) = dxinc6::nssmp + 1;
  const std::int64_t size = std::max(ssz(ssltsn(ssno)), 0);
  const std::int64_t old = dxinc6::nssmp;
  dxinc6::nssmp += size;
  const std::int64_t need = std::max<std::int64_t>(dxinc6::nssmp, old + 1);
  if (need > dxinc6::dssmp) {
    // The store grows to hold the old entries and the new map, at least one more, keeping its
    // entries.
    vz::farray<std::int64_t> kept;
    if (dxinc6::ssmp.allocated()) kept = dxinc6::ssmp;
    dxinc6::allssm(dxinc6::ssmp.allocated() ? "d" : "p", need, errmes);
    for (std::int64_t k = 1; k <= std::min<std::int64_t>(kept.size(), dxinc6::dssmp); ++k) dxinc6::ssmp(k) = kept(k);
  }
}

void kvnssbf(std::int32_t igno, std::int32_t& numssbefore, vz::errmes_t& errmes) {
  (void)errmes;
  numssbefore = 0;
  for (std::int32_t g = 1; g < igno && g <= kxkvcom1::numig; ++g)
    if (kxkvcom1::igtp(g) == "ss") ++numssbefore;
}
