// STAND-IN for subsystem 16 (memory planning), see memory_planning_standins.hpp.
#include "sets/memory_planning_standins.hpp"

#include <algorithm>

#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "model/dxinc3.hpp"

void kvincp(std::int32_t minsiz, std::int32_t curval, std::string_view dname, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVINCP");
  if (dname != "MMEL" && dname != "Dim_IINS_Values_Stack") {
    errmes = "E-Unexpected DNAME";
    termination::error_stop("KVINCP", errmes.view(), termination::prog_err_id);
    return;
  }
  if (dname != "MMEL") return;
  if (curval != dxinc3::mmel) {
    errmes = "E-curval/MMEL problem";
    termination::error_stop("KVINCP", errmes.view(), termination::prog_err_id);
    return;
  }
  if (curval >= minsiz) return;
  const std::int64_t grown = std::max<std::int64_t>(minsiz, static_cast<std::int64_t>(curval) * 3 / 2);
  const auto n = static_cast<std::int32_t>(std::min<std::int64_t>(grown, 2147483647));
  vz::farray<vz::ftext<12>> s;
  vz::farray<vz::ftext<40>> l;
  s.allocate({vz::fdim(n)});
  l.allocate({vz::fdim(n)});
  const std::int32_t keep = dxinc3::stel.allocated() ? std::min<std::int32_t>(dxinc3::mmel, n) : 0;
  for (std::int32_t k = 1; k <= keep; ++k) {
    s(k) = dxinc3::stel(k);
    l(k) = dxinc3::longstel(k);
  }
  dxinc3::stel = std::move(s);
  dxinc3::longstel = std::move(l);
  dxinc3::mmel = n;
}
