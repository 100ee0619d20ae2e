// The preparation of one comparison of this step's left-hand side with the pivot step's.
#include <algorithm>
#include <string>

#include "command/input_guard.hpp"
#include "core/io_runtime.hpp"
#include "core/kvdebg.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/ha_general.hpp"
#include "lu/classic_analysis.hpp"
#include "lu/pivot_reuse.hpp"
#include "lu/solution_stem.hpp"
#include "lu/support_errors.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmnz.hpp"
#include "model/dxinc1.hpp"
#include "run/list_writers.hpp"
#include "run/open_files.hpp"

namespace {

using i32 = std::int32_t;

// The current LHS as the comparison finds it, on a debug file beside the Solution file (a file of
// this run, noted with its other files before the first pass and put in place only at a good end),
// and under debug switch 32 on the terminal.
void dump_current_lhs(i32 n, i32 totrow, vz::errmes_t& errmes) {
  i32 mmrlr = 8000, mmrli = 8000;
  vzbnf1("mmrlr", mmrlr, errmes);
  vzbnf1("mmrli", mmrli, errmes);
  const std::string name = beside_solution_file(".olh", "kvxxx", errmes);
  kvchnew(name, "debug file of the left-hand side to reuse pivots on", errmes, "-deb=54");
  i32 unit = 0;
  vzunit("new", unit, errmes);
  bool ok = false;
  opflpn(unit, name, "new", "unformatted", ok, errmes);
  if (!ok) {
    errmes = "E-OLH not open";
  } else {
    wr1r1b(unit, kvmnz::mmnz1, kvmnz::eqcoef.data(), 1, n, mmrlr, "    ", errmes);
    wr1i1b(unit, kvmnz::mmnz, kvmnz::eqrow.data(), 1, n, mmrli, "    ", errmes);
    wr1i1b(unit, static_cast<i32>(dxinc5::colptr.size()), dxinc5::colptr.data(), 1, totrow, mmrli, "    ", errmes);
    clseq(unit, "keep", errmes);
  }
  vzunit("end", unit, errmes);
  if (kvdebg::debg(32) != 0) {
    const i32 shown = std::min(n, 6000);
    vz_output::vz_to_out_1('t', 0, "DEBG(32) output from KVSIM3");
    vz_output::vz_to_out_1('t', 0, "EQCOEF:");
    vztoar('t', 0, kvmnz::mmnz1, kvmnz::eqcoef.data(), 1, shown, 1, errmes);
    vz_output::vz_to_out_1('t', 0, "EQROW:");
    vztoai('t', 0, kvmnz::mmnz, kvmnz::eqrow.data(), 1, shown, 1, errmes);
    vz_output::vz_to_out_1('t', 0, "COLPTR:");
    vztoai('t', 0, static_cast<i32>(dxinc5::colptr.size()), dxinc5::colptr.data(), 1, totrow, 1, errmes);
    vz_output::vz_to_out_1('t', 0, "End of DEBG(32) output from KVSIM3");
  }
}

}  // namespace

void kvsim3pr(pivot_reuse& p, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVSIM3PR");
  using namespace pivot_reuse_arrays;
  const i32 t = dxinc1::totrow;
  p.gotostring.clear();
  p.localcanreusepivots = true;
  p.lhsnzorig = p.lhsnz;
  p.lhsnzorigset = true;
  if (kvdebg::debg(54) != 0) dump_current_lhs(p.lhsnzorig, t, errmes);
  if (kvmnz::mmnz48 < p.lhsnzorig + p.copyskippos) {
    vz_output::vz_to_out_1('t', 0, "(Unable to reuse pivots - MMNZ too small)");
    p.gotostring = "6499";
    return;
  }
  for (i32 i = p.lhsnzorig; i >= 1; --i) {
    eqcoef(i + p.copyskippos) = eqcoef(i);
    eqrow(i + p.copyskippos) = eqrow(i);
    eqcol(i + p.copyskippos) = eqcol(i);
  }
  for (i32 c = 1; c <= t; ++c) iww(c) = colptr(c);
  iww(t + 1) = p.lhsnzorig + 1;
  vz::ftext<4> temp;
  vzrew(p.pwkun, errmes);
  posfil(p.pwkun, p.lhsath.view(), temp, errmes);
  i32 n1 = 0;
  rd1i1b(p.pwkun, p.lhsnzpivot, eqrow.data(), 1, n1, "    ", temp, errmes);
  if (n1 != p.lhsnzpivot) return lu_support::error_exit("KVSIM3PR", "E-lhsnzPivot /= n1", termination::user_err_id, errmes);
  rd1i1b(p.pwkun, t, colptr.data(), 1, n1, "    ", temp, errmes);
  if (n1 != t) return lu_support::error_exit("KVSIM3PR", "E-totrow /= n1", termination::user_err_id, errmes);
  colptr(t + 1) = p.lhsnzpivot + 1;
  // The comparison indexes with what was read: column starts in order within the entries, rows
  // within the order.
  bool sound = colptr(1) == 1;
  for (i32 c = 1; c <= t && sound; ++c) sound = colptr(c) <= colptr(c + 1);
  for (i32 i = 1; i <= p.lhsnzpivot && sound; ++i) sound = eqrow(i) >= 1 && eqrow(i) <= t;
  if (!sound) return lu_support::error_exit("KVSIM3PR", "E-The pivot LHS on the pivot work file is damaged", termination::user_err_id, errmes);
  for (i32 i = 1; i <= p.copyskippos; ++i) eqcoef(i) = 0.0F;
  if (!(p.checknewpermutedpos || p.checkallnewpos)) return;
  if (p.ikeep1read) return lu_support::error_exit("KVSIM3PR", "E-IKEEP1Read should never be true here", termination::prog_err_id, errmes);
  i32 unused = 0;
  kvsim5a(p.pwkun, t, p.lhsnzpivot, p.rcpu, p.pivath.view(), true, p.nkeep1, p.numdiagblocks, unused, errmes);
  p.ikeep1read = true;
  for (i32 j = 1; j <= t; ++j) iww(t + 1 + ikeep1(t + j)) = j;
  p.iptrl = 2 * t;
  p.iptru = 3 * t;
  p.iptrd = 4 * t;
  p.iptro = 5 * t + 1;
  p.nblock = 6 * t;
  p.mblock = 6 * t + 1;
  p.blockskipiww = 2 * t + 1;
  const i32 bs = p.blockskipiww;
  i32 before = 0;
  for (i32 b = 1; b <= p.numdiagblocks; ++b) {
    const i32 s = ikeep1(p.nblock + 3 * b);
    const bool triangular = ikeep1(p.mblock + 3 * b) < 0;
    for (i32 r = before + 1; r <= before + s; ++r) {
      iww(bs + r) = triangular ? -(before + 1) : before + 1;
      iww(bs + t + r) = before + s;
      iww(bs + 2 * t + r) = b;
      iww(bs + 3 * t + r) = s;
    }
    before += s;
  }
  if (before != t) lu_support::error_exit("KVSIM3PR", "E-ColsBefore problem", termination::prog_err_id, errmes);
}
