#include "lu/singular_lhs.hpp"

#include <vector>

#include "core/kvdebg.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "headerarray/ha_calls.hpp"
#include "run/list_writers.hpp"

namespace {

using i32 = std::int32_t;

void print_lhs(std::string_view title, i32 lhsnz, vz::fview<float> eqcoef, vz::fview<i32> eqrow, vz::fview<i32> eqcol,
               vz::errmes_t& errmes) {
  vz_output::vz_to_out_1('t', 0, m_str::str(title));
  vztoar('t', 0, static_cast<i32>(eqcoef.size()), eqcoef.data(), 1, lhsnz, 1, errmes);
  vztoai('t', 0, static_cast<i32>(eqrow.size()), eqrow.data(), 1, lhsnz, 1, errmes);
  vztoai('t', 0, static_cast<i32>(eqcol.size()), eqcol.data(), 1, lhsnz, 1, errmes);
}

}  // namespace

void kvsing(i32 mmnz, vz::fview<float> eqcoef, vz::fview<i32> eqrow, vz::fview<i32> eqcol, i32 slnun, i32 totrow,
            vz::fview<float> rhs, float newval, i32& lhsnz, const vz::text_array& stsnge, const vz::text_array& stsngv,
            vz::fview<const i32> colptr, i32 nprob, vz::fview<const i32> rowno, vz::fview<const i32> colno,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("KVSING");
  const i32 chl = static_cast<i32>(stsnge.entry_length());
  putcv(slnun, "STSE", stsnge, nprob, 1, nprob, chl, "Altered equations", errmes);
  putcv(slnun, "STSV", stsngv, nprob, 1, nprob, static_cast<i32>(stsngv.entry_length()), "Altered variables", errmes);
  for (i32 c = 1; c <= totrow; ++c) {
    const i32 last = c < totrow ? colptr(c + 1) - 1 : lhsnz;
    for (i32 k = colptr(c); k <= last; ++k) eqcol(k) = c;
  }
  const bool show = kvdebg::debg(166) > 0;
  if (show) print_lhs("Original LHS:", lhsnz, eqcoef, eqrow, eqcol, errmes);
  // The entries of the listed rows go; the others keep their order.
  std::vector<char> listed(static_cast<std::size_t>(totrow) + 1, 0);
  for (i32 j = 1; j <= nprob; ++j) listed[static_cast<std::size_t>(rowno(j))] = 1;
  i32 kept = 0;
  for (i32 k = 1; k <= lhsnz; ++k) {
    const i32 r = eqrow(k);
    if (r >= 1 && r <= totrow && listed[static_cast<std::size_t>(r)]) continue;
    ++kept;
    eqcoef(kept) = eqcoef(k);
    eqrow(kept) = r;
    eqcol(kept) = eqcol(k);
  }
  lhsnz = kept;
  if (lhsnz + nprob > mmnz) {
    errmes = "E-MMNZ not large enough to modify equations";
    termination::error_stop("KVSING", errmes.view(), termination::user_err_id);
    return;
  }
  for (i32 j = 1; j <= nprob; ++j) {
    const i32 r = rowno(j);
    eqcoef(lhsnz + j) = 1.0f;
    eqrow(lhsnz + j) = r;
    eqcol(lhsnz + j) = colno(r);
  }
  lhsnz += nprob;
  for (i32 j = 1; j <= nprob; ++j) rhs(rowno(j)) = newval;
  if (show) print_lhs("Modified LHS:", lhsnz, eqcoef, eqrow, eqcol, errmes);
}
