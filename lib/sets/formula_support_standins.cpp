#include "sets/formula_support_standins.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "command/run_areas.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "model/dxinc6.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "model/storage_hooks.hpp"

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
  // The values through the view the model's storage gives of the coefficient.
  kvbas1::tpcsvcrpointers rp;
  kvbas1::tpcsvcdpointers dp;
  kvbas1::tpcsvcipointers ip;
  kvbas1::tpcscpointers cp;
  kvctp(csvcno, rp, dp, ip, cp, errmes);
  if (vz::is_error(errmes)) return;
  const std::array<const float*, 8> rdummies{nullptr,         kvbas1::tempra1.data(), kvbas1::tempra2.data(),
                                             kvbas1::tempra3.data(), kvbas1::tempra4.data(), kvbas1::tempra5.data(),
                                             kvbas1::tempra6.data(), kvbas1::tempra7.data()};
  const std::array<const std::int32_t*, 8> idummies{nullptr,         kvbas1::tempia1.data(), kvbas1::tempia2.data(),
                                                    kvbas1::tempia3.data(), kvbas1::tempia4.data(), kvbas1::tempia5.data(),
                                                    kvbas1::tempia6.data(), kvbas1::tempia7.data()};
  for (int d = 1; d <= 7; ++d) {
    const auto& r = rp.member(d);
    if (r.data() != nullptr && r.data() != rdummies[static_cast<std::size_t>(d)]) {
      for (std::int64_t k = 1; k <= r.size(); ++k) put(k, r.data()[k - 1]);
      return;
    }
    const auto& i = ip.member(d);
    if (i.data() != nullptr && i.data() != idummies[static_cast<std::size_t>(d)]) {
      for (std::int64_t k = 1; k <= i.size(); ++k) put(k, static_cast<float>(i.data()[k - 1]));
      return;
    }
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
