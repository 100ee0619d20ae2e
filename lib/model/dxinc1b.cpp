#include "model/dxinc1b.hpp"

#include "core/state.hpp"
#include "core/termination.hpp"
#include "model/table_family.hpp"

namespace dxinc1b {
namespace {

using vz::tables::col;
using vz::tables::family;

family ops{"dxinc1b", mmdxop, col(dxop)};
family ints{"dxinc1b", mmdxin, col(dxint)};
family reals{"dxinc1b", mmdxrc, col(dxrc)};
family ics{"dxinc1b", mmdxic, col(dxic)};

const bool registered = vz::state::register_reset(&reset);
const bool entered = vz::tables::enter({"ALLOIR", vz::tables::kind::program, {&ops, &ints, &reals, &ics},
                                        [](std::string_view, std::int64_t d, std::int64_t, vz::errmes_t& e) {
                                          const auto n = static_cast<std::int32_t>(d);
                                          alloir(n, n, n, n, e);
                                        }});

}  // namespace

void reset() {
  vz::tables::clear_families("dxinc1b");
  dxnop = dxnint = 0;
  rs.deallocate();
  is.deallocate();
  lg.deallocate();
  dmmtog = 50;
  mmdxrs = mmdxis = mmdxlg = 0;
  actp.clear();
  updmod = false;
  vcno = neqall = 0;
  allmax.fill(0);
  vcssz.fill(0);
}

void alloir(std::int32_t nop, std::int32_t nin, std::int32_t nrc, std::int32_t nic, vz::errmes_t& errmes) {
  mmdxop = nop;
  mmdxin = nin;
  mmdxrc = nrc;
  mmdxic = nic;
  for (family* f : {&ops, &ints, &reals, &ics})
    if (!vz::tables::allocate_program_part("ALLOIR", *f, f->capacity(), errmes)) return;
}

void allril(std::int32_t nrs, std::int32_t nis, std::int32_t nlg, vz::errmes_t& errmes) {
  mmdxrs = nrs;
  mmdxis = nis;
  mmdxlg = nlg;
  auto fail = [&](std::int32_t st) {
    termination::error_stop("ALLRIL", errmes.view(), termination::alloc_err_id, st);
    return false;
  };
  auto make = [&](auto& a, std::int32_t cols, const auto& fill) {
    if (a.allocated()) return fail(vz::tables::status_already_allocated);
    if (const std::int32_t st = vz::tables::obtain_matrix(a, dmmtog, cols, fill); st != 0) return fail(st);
    return true;
  };
  if (make(rs, mmdxrs, 0.0) && make(is, mmdxis, 0)) make(lg, mmdxlg, vz::logical{});
}

void deallril(vz::errmes_t& errmes) {
  for (bool ok : {rs.allocated(), is.allocated(), lg.allocated()}) {
    if (!ok) {
      termination::error_stop("DEALLRIL", errmes.view(), termination::dealloc_err_id,
                              vz::tables::status_not_allocated);
      return;
    }
  }
  rs.deallocate();
  is.deallocate();
  lg.deallocate();
}

}  // namespace dxinc1b
