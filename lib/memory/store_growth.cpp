#include "memory/store_growth.hpp"

#include <algorithm>
#include <string>

#include "core/fatal.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "memory/allocation_budget.hpp"
#include "model/dxinc3.hpp"
#include "model/dxinc6.hpp"
#include "model/table_family.hpp"

namespace {

using vz::core_fatal::raise;

// Copies the first n entries of a into a tracked temporary; false after the allocation stop.
template <class T>
bool save(const vz::farray<T>& a, std::int64_t n, vz::mem::temporary<T>& keep, std::string_view routine,
          vz::errmes_t& errmes) {
  if (!vz::mem::obtain(keep.a, std::max<std::int64_t>(n, 1))) {
    termination::error_stop(routine, errmes.view(), termination::alloc_err_id, vz::tables::status_no_storage);
    return false;
  }
  std::copy_n(a.data(), std::min<std::int64_t>(n, a.size()), keep.a.data());
  return true;
}

}  // namespace

void kvincp(std::int32_t minsiz, std::int32_t curval, std::string_view dname, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVINCP");
  if (curval >= minsiz) return;
  if (dname == "MMEL") {
    if (curval != dxinc3::mmel) return raise(errmes, "KVINCP", "E-curval/MMEL problem", termination::prog_err_id);
    const auto grown = static_cast<std::int32_t>(
        std::min<std::int64_t>(std::max<std::int64_t>(std::int64_t{3} * curval / 2, minsiz), 2147483647));
    const std::int64_t n = curval > 0 ? curval : 0;
    vz::mem::temporary<vz::ftext<12>> names;
    vz::mem::temporary<vz::ftext<40>> longnames;
    if (n > 0 && (!save(dxinc3::stel, n, names, "KVINCP", errmes) || !save(dxinc3::longstel, n, longnames, "KVINCP", errmes)))
      return;
    dxinc3::allel("d", grown, errmes);
    std::copy_n(names.a.data(), n, dxinc3::stel.data());
    std::copy_n(longnames.a.data(), n, dxinc3::longstel.data());
    dxinc3::mmel = grown;
    return;
  }
  if (dname == "Dim_IINS_Values_Stack") {
    if (curval != dxinc3::dim_iins_values_stack)
      return raise(errmes, "KVINCP", "E-curval/Dim_IINS_Values_Stack problem", termination::prog_err_id);
    dxinc3::kvaiinsvsk("d", static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{2} * minsiz, 2147483647)),
                       minsiz, errmes);
    return;
  }
  raise(errmes, "KVINCP", "E-Unexpected DNAME '" + std::string(dname) + "'", termination::prog_err_id);
}

void kvincpi8(std::int64_t minsiz, std::int64_t curval, std::string_view dname, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVINCPI8");
  if (curval >= minsiz) return;
  if (dname != "DSSMP")
    return raise(errmes, "KVINCPI8", "E-Unexpected DNAME '" + std::string(dname) + "'", termination::prog_err_id);
  if (curval != dxinc6::dssmp) return raise(errmes, "KVINCPI8", "E-curval/DSSMP problem", termination::prog_err_id);
  const std::int64_t grown = std::max(3 * curval / 2, minsiz);
  const std::int64_t n = std::max<std::int64_t>(curval, 0);
  vz::mem::temporary<std::int64_t> positions;
  if (n > 0 && !save(dxinc6::ssmp, n, positions, "KVINCPI8", errmes)) return;
  dxinc6::allssm("d", grown, errmes);
  std::copy_n(positions.a.data(), n, dxinc6::ssmp.data());
  dxinc6::dssmp = grown;
}
