// STAND-IN until memory planning is built (see the header).
#include "models/shared/memory_hooks_standin.hpp"

#include <algorithm>
#include <string>

#include "core/farray.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "model/dxinc6.hpp"
#include "model/kxkvcom1.hpp"
#include "model/storage_hooks.hpp"

void kvchmembefig(std::int32_t igno, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCHMEMBEFIG");
  using namespace kxkvcom1;
  if (igno < 1 || igno > numig || igtp(igno) != "fm") return;
  const std::int32_t fm = igtbn(igno);
  if (fm < 1 || fm > numfm) return;
  const std::int32_t csno = fmlscn(fm);
  if (csno >= 1 && csno <= numcs && !csisallocated(csno)) kval1c(csno, errmes);
}

void kvincpi8(std::int64_t need, std::int64_t capacity, std::string_view name, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVINCPI8");
  if (capacity >= need) return;
  if (name != "DSSMP") {
    errmes = "E-Unexpected DNAME '" + std::string(name) + "'";
    termination::error_stop("KVINCPI8", errmes.view(), termination::prog_err_id);
    return;
  }
  if (capacity != dxinc6::dssmp) {
    errmes = "E-curval/DSSMP problem";
    termination::error_stop("KVINCPI8", errmes.view(), termination::prog_err_id);
    return;
  }
  const std::int64_t old = dxinc6::dssmp;
  vz::farray<std::int64_t> kept;
  if (dxinc6::ssmp.allocated()) kept = dxinc6::ssmp;
  dxinc6::allssm(dxinc6::ssmp.allocated() ? "d" : "p", std::max(need, 3 * capacity / 2), errmes);
  for (std::int64_t k = 1; k <= std::min<std::int64_t>(old, kept.size()); ++k) dxinc6::ssmp(k) = kept(k);
}
