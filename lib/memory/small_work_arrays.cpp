#include "memory/small_work_arrays.hpp"

#include <algorithm>
#include <string>

#include "core/fatal.hpp"
#include "core/state.hpp"
#include "memory/array_groups.hpp"

namespace {

using vz::mem::one;
using vz::mem::when_allocated;

const bool registered = vz::state::register_reset(&small_work_arrays::reset);

// action "p" or "d" (free first, each member required); false after a stop.
template <class... T>
bool by_action(std::string_view routine, std::string_view action, vz::errmes_t& errmes, vz::mem::member<T>... m) {
  const std::string_view a = vz::trim_right(action);
  if (a == "p") return vz::mem::allocate_group(routine, when_allocated::refuse, errmes, m...);
  if (a != "d") {
    vz::core_fatal::raise(errmes, routine, "E-Unexpected ACTION", termination::prog_err_id);
    return false;
  }
  bool ok = true;
  const auto require = [&](auto& x) {
    if (!ok || x.a.allocated()) return;
    ok = false;
    termination::error_stop(routine, errmes.view(), termination::dealloc_err_id, vz::tables::status_not_allocated);
  };
  (require(m), ...);
  if (!ok) return false;
  (m.a.deallocate(), ...);
  return vz::mem::allocate_group(routine, when_allocated::refuse, errmes, m...);
}

}  // namespace

namespace vzcwk {
void vzacw(std::int32_t n, vz::errmes_t& errmes) {
  dcwork = n;
  vz::mem::allocate_group("VZACW", when_allocated::refuse, errmes, one(cwork, n));
}
void vzdcw(vz::errmes_t& errmes) {
  if (!cwork.allocated())
    return termination::error_stop("VZDCW", errmes.view(), termination::dealloc_err_id,
                                   vz::tables::status_not_allocated);
  cwork.deallocate();
}
}  // namespace vzcwk

namespace vziwk {
void vzaiw(std::int32_t n, vz::errmes_t& errmes) {
  diwork = n;
  vz::mem::allocate_group("VZAIW", when_allocated::refuse, errmes, one(iwork, n));
}
void vzdiw(vz::errmes_t& errmes) {
  if (!iwork.allocated())
    return termination::error_stop("VZDIW", errmes.view(), termination::dealloc_err_id,
                                   vz::tables::status_not_allocated);
  iwork.deallocate();
}
}  // namespace vziwk

namespace vzrwk {
void vzarw(std::int32_t n, vz::errmes_t& errmes) {
  drwork = n;
  vz::mem::allocate_group("VZARW", when_allocated::refuse, errmes, one(rwork, n));
}
void vzarwi8(std::int64_t n, vz::errmes_t& errmes) {
  drwork = n;
  vz::mem::allocate_group("VZARWI8", when_allocated::refuse, errmes, one(rwork, n));
}
void vzdrw(vz::errmes_t& errmes) {
  if (!rwork.allocated())
    return termination::error_stop("VZDRW", errmes.view(), termination::dealloc_err_id,
                                   vz::tables::status_not_allocated);
  rwork.deallocate();
}
}  // namespace vzrwk

namespace dxinc8 {
void allcow(std::string_view action, std::int32_t n, vz::errmes_t& errmes) {
  if (by_action("ALLCOW", action, errmes, one(rcow, n))) drcow = n;
}
}  // namespace dxinc8

namespace dxcomp {
void kvalcp(std::string_view action, std::int32_t n, vz::errmes_t& errmes) {
  if (by_action("KVALCP", action, errmes, one(cpint, std::int64_t{d1cpin}, 0, n), one(cpreal, 2, 0.0F, n),
                one(cpchar, n), one(cpeactol, n), one(cpbactol, n)))
    mmncp = n;
}
}  // namespace dxcomp

namespace dxinc5b {
void allmco1(std::int32_t n, vz::errmes_t& errmes) {
  if (lrw.allocated() && !vz::mem::free_group("ALLMCO1", errmes, lrw, adr, icn, ent)) return;
  mco = n;
  vz::mem::allocate_group("ALLMCO1", when_allocated::refuse, errmes, one(lrw, n), one(adr, n), one(icn, n),
                          one(ent, n));
}
}  // namespace dxinc5b

namespace simres0 {
void allsmr(std::int32_t n, vz::errmes_t& errmes) {
  dsmres = n;
  vz::mem::allocate_group("ALLSMR", when_allocated::refuse, errmes, one(simres, n));
}
}  // namespace simres0

namespace vzaccsum {
void kvacsall(std::string_view sumtype, std::int32_t numstrings, vz::errmes_t& errmes) {
  const std::string_view t = vz::trim_right(sumtype);
  if (t != "v" && t != "d")
    return vz::core_fatal::raise(errmes, "KVACSALL", "E-Unexpected SumType", termination::prog_err_id);
  auto& lines = t == "v" ? varaccsumstrings : dataaccsumstrings;
  lines.deallocate();
  if (!vz::mem::allocate_group("KVACSALL", when_allocated::refuse, errmes, one(lines, numstrings))) return;
  if (t == "v") {
    varaccsumtype = ' ';
    numvarsumstrings = 0;
  } else {
    dataaccsumtype = ' ';
    numdatasumstrings = 0;
  }
}
}  // namespace vzaccsum

namespace small_work_arrays {
void reset() {
  vzcwk::cwork.deallocate();
  vzcwk::dcwork = 0;
  vziwk::iwork.deallocate();
  vziwk::diwork = 0;
  vzrwk::rwork.deallocate();
  vzrwk::drwork = 0;
  dxinc8::rcow.deallocate();
  dxinc8::drcow = 0;
  dxcomp::cpint.deallocate(), dxcomp::cpreal.deallocate(), dxcomp::cpchar.deallocate();
  dxcomp::cpeactol.deallocate(), dxcomp::cpbactol.deallocate();
  dxcomp::mmncp = dxcomp::numcp = 0;
  dxcomp::cpcst.clear();
  dxcomp::cpcst_allocated = false;
  dxinc5b::lrw.deallocate(), dxinc5b::adr.deallocate(), dxinc5b::icn.deallocate(), dxinc5b::ent.deallocate();
  dxinc5b::mco = 0;
  simres0::simres.deallocate();
  simres0::dsmres = 0;
  vzaccsum::varaccsumstrings.deallocate(), vzaccsum::dataaccsumstrings.deallocate();
  vzaccsum::numvarsumstrings = vzaccsum::numdatasumstrings = 0;
  vzaccsum::varaccsumtype = vzaccsum::dataaccsumtype = ' ';
}
}  // namespace small_work_arrays
