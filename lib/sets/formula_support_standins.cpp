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
