// The set-mapping tables of the model and the store of the mapping values.
#include <algorithm>

#include "core/termination.hpp"
#include "model/kxkvcom1.hpp"
#include "model/table_family.hpp"

namespace kxkvcom1 {
namespace {

using vz::tables::col;
using vz::tables::family;
using vz::tables::kind;

family mappings_shared{"kxkvcom1",          mmnmf,             col(mfdomain), col(mfcodomain),
                       col(mfneededforkvordx), col(mfneededhere), col(mfpostsim)};
family mappings_program{"kxkvcom1", mmnmf, col(mfskippos, -1)};
family mapping_values{"kxkvcom1", dimmfvaluesarray, col(mfvaluesarray, -1)};

const bool entered = [] {
  using vz::tables::enter;
  enter({"KXALMF", kind::shared_part, {&mappings_shared},
         [](std::string_view a, std::int64_t d, std::int64_t m, vz::errmes_t& e) {
           kxalmf(a, static_cast<std::int32_t>(d), static_cast<std::int32_t>(m), e);
         }});
  enter({"KVALLMF", kind::program_action, {&mappings_shared, &mappings_program},
         [](std::string_view a, std::int64_t d, std::int64_t, vz::errmes_t& e) {
           kvallmf(a, static_cast<std::int32_t>(d), e);
         }});
  enter({"KVALLMFVAL", kind::program_action, {&mapping_values},
         [](std::string_view a, std::int64_t d, std::int64_t, vz::errmes_t& e) {
           kvallmfval(a, static_cast<std::int32_t>(d), e);
         }});
  return true;
}();

}  // namespace

void kxalmf(std::string_view action, std::int32_t desval, std::int32_t minval, vz::errmes_t& errmes) {
  const std::int32_t old = mmnmf;
  if (!vz::tables::allocate_shared_part("KXALMF", mappings_shared, action, desval, minval, false, errmes)) return;
  // Every array indexed by a mapping number follows the family when it grows: the value
  // positions of the mappings already there are kept (under "d"), the new ones are -1.
  if (mmnmf != old && mappings_program.all_allocated()) {
    const std::int64_t keep = vz::text_equal(action, "d") ? old : 0;
    if (const std::int32_t st = mappings_program.rebuild(mmnmf, keep); st != 0)
      termination::error_stop("KXALMF", errmes.view(), termination::alloc_err_id, st);
  }
}

void kvallmf(std::string_view action, std::int32_t n, vz::errmes_t& errmes) {
  const std::int32_t m = std::max(n, 1);
  kxalmf(action, m, m, errmes);
  vz::tables::renew_store("KVALLMF", mappings_program, action, mmnmf, false, errmes);
}

void kvallmfval(std::string_view action, std::int32_t n, vz::errmes_t& errmes) {
  bool d = vz::text_equal(action, "d");
  if (!d && !vz::text_equal(action, "p")) {
    errmes = "E-Unexpected ACTION";
    termination::error_stop("KVALLMFVAL", errmes.view(), termination::prog_err_id);
  }
  dimmfvaluesarray = std::max(n, 1);
  if (!d) {
    if (vz::tables::allocate_program_part("KVALLMFVAL", mapping_values, dimmfvaluesarray, errmes))
      topmfvaluesarray = 0;
    return;
  }
  if (!mapping_values.all_allocated()) {
    termination::error_stop("KVALLMFVAL", errmes.view(), termination::dealloc_err_id,
                            vz::tables::status_not_allocated);
    return;
  }
  if (const std::int32_t st = mapping_values.rebuild(dimmfvaluesarray, topmfvaluesarray); st != 0)
    termination::error_stop("KVALLMFVAL", errmes.view(), termination::alloc_err_id, st);
}

void findmfnumber(std::int32_t domainsetno, std::int32_t codomainsetno, std::string_view neededfor, bool& found,
                  std::int32_t& mfno, vz::errmes_t&) {
  for (std::int32_t i = 1; i <= nummf; ++i) {
    if (mfdomain(i) == domainsetno && mfcodomain(i) == codomainsetno &&
        vz::text_equal(mfneededforkvordx(i).view(), neededfor)) {
      found = true;
      mfno = i;
      return;
    }
  }
  found = false;
  mfno = 0;
}

}  // namespace kxkvcom1
