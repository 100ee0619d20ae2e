#include "lu/classic_debug_aids.hpp"

#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "closure/compact_print.hpp"
#include "core/io_runtime.hpp"
#include "core/kvdebg.hpp"
#include "core/names.hpp"
#include "core/seq_files.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/unit_pool.hpp"
#include "equations/zero_rows_columns.hpp"
#include "headerarray/ha_4b.hpp"
#include "lu/block_triangular.hpp"
#include "lu/lhs_assembly.hpp"
#include "lu/ma28.hpp"
#include "lu/ma30.hpp"
#include "lu/ma48_controls.hpp"
#include "lu/matrix_compare.hpp"
#include "lu/solution_stem.hpp"
#include "lu/step_solve_common.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmnz.hpp"
#include "model/dxinc1.hpp"
#include "model/kxkvcom1.hpp"
#include "model/storage_hooks.hpp"
#include "run/list_writers.hpp"
#include "run/typed_answers.hpp"
#include "run/cmf_root.hpp"
#include "run/open_files.hpp"

namespace vz::classic_debug {
namespace {

using i32 = std::int32_t;
using namespace vz::step_solve;
constexpr std::string_view me = "KVSIM";

// The dump file of the pass (0 when none is open) and its name.
i32 dumpunit = 0;
std::string dumpname;
const bool registered = vz::state::register_reset(&reset);

// Writes one record; on failure prints what failed, deletes the file and ends the dump.
bool dump_record(const void* data, std::size_t n, const char* what) {
  const i32 ios = vz::io::write_record(dumpunit, data, n);
  if (ios == 0) return true;
  say(std::string("Error writing ") + what + "LH file. (IOSTAT value is " + num(ios) + ".)");
  vz::errmes_t e;
  clseq(dumpunit, "delete", e);
  vzunit("end", dumpunit, e);
  dumpunit = 0;
  kvdebg::debg(101) = 0;
  return false;
}

void dump_column(bool negated, const char* what, const char* written) {
  if (dumpunit == 0) return;
  const i32 n = dxinc1::totrow;
  std::vector<float> v(static_cast<std::size_t>(std::max(n, 0)));
  for (i32 i = 1; i <= n; ++i)
    v[static_cast<std::size_t>(i - 1)] = negated ? -dxinc5::cumcol(i, 1) : dxinc5::cumcol(i, 1);
  if (dump_record(v.data(), v.size() * sizeof(float), what) && written != nullptr) say(std::string(written) + dumpname);
}

}  // namespace

void reset() {
  dumpunit = 0;
  dumpname.clear();
}

void lhs_dumps(i32 lhsnz, i32 lhscst, i32 lhsrst, vz::errmes_t& errmes) {
  const i32 n = dxinc1::totrow;
  if (kvdebg::debg(101) != 0 && dumpunit == 0) {
    // The dump goes beside the Solution file, so that runs sharing a folder keep theirs apart.
    dumpname = beside_solution_file(".lh", "MODEL", errmes);
    vzunit("new", dumpunit, errmes);
    bool ok = false;
    opflpn(dumpunit, dumpname, "new", "unformatted", ok, errmes);
    if (!ok) {
      vz::errmes_t e;
      vzunit("end", dumpunit, e);
      dumpunit = 0;
      kvdebg::debg(101) = 0;
    } else {
      const i32 head[2] = {n, lhsnz};
      const auto count = static_cast<std::size_t>(std::max(lhsnz, 0));
      if (dump_record(head, sizeof head, "to ") &&
          dump_record(kvmnz::eqcoef.data() + lhscst - 1, count * sizeof(float), "to ") &&
          dump_record(kvmnz::eqrow.data() + lhsrst - 1, count * sizeof(i32), "to ") &&
          dump_record(kvmnz::eqcol.data() + lhscst - 1, count * sizeof(i32), "to "))
        say("Written first part of LH values etc to file " + dumpname);
    }
  }
  if (kvdebg::debg(170) != 0) {
    say("DEBG(170). " + num(n) + " (TOTROW+1) COLPTR values follow:");
    vztoai('t', 0, static_cast<i32>(dxinc5::colptr.size()), dxinc5::colptr.data(), 1, n + 1, 1, errmes);
    say("LHSNZ=" + num(lhsnz) + ", TOTROW=" + num(n) + ". Nonzeros in LHS follow in order EQCOEF,EQROW.");
    vztoar('t', 0, kvmnz::mmnz1, kvmnz::eqcoef.data(), lhscst, lhsnz, 1, errmes);
    vztoai('t', 0, kvmnz::mmnz, kvmnz::eqrow.data(), lhsrst, lhsnz, 1, errmes);
  }
}

void dump_rhs(vz::errmes_t&) { dump_column(true, "RHS to ", "Written RHS to file "); }

void dump_solution(vz::errmes_t& errmes) {
  if (dumpunit == 0) return;
  dump_column(false, "solution to ", nullptr);
  if (dumpunit == 0) return;
  clseq(dumpunit, "keep", errmes);
  vzunit("end", dumpunit, errmes);
  dumpunit = 0;
  kvdebg::debg(101) = 0;
}

void omit_entries(i32& lhsnz, i32 lhscst, i32 lhsrst, vz::errmes_t& errmes) {
  if (kvdebg::debg(39) == 0 || lhsnz != omit_lhs_size) return;
  constexpr i32 dimomitposarray = 50;
  say("About to open Omit data");
  bool cmrtok = false;
  vz::ftext<512> root;
  i32 lroot = 0;
  kvcmrt(cmrtok, root, lroot, errmes);
  if (!cmrtok) return stop(me, "E-CMRTOK is false", termination::prog_err_id, errmes);
  i32 unit = 0;
  vzunit("new", unit, errmes);
  bool ok = false;
  opflpn(unit, std::string(root.trimmed()) + ".omt", "old", "formatted", ok, errmes);
  if (!ok) {
    vz::errmes_t e;
    vzunit("end", unit, e);
    return stop(me, "E-OmitUnit not opened", termination::user_err_id, errmes);
  }
  std::array<i32, dimomitposarray> omitposarray{};
  i32 numomitpos = 0;
  bool read = false;
  vzini2(unit, "ft", 1, &numomitpos, 1, 1, 1, read, errmes);
  // A count the positions' store cannot hold, or positions that cannot be read, are the file's
  // fault.
  if (read && (numomitpos < 0 || numomitpos > dimomitposarray)) {
    say(" The omit data give " + num(numomitpos) + " positions; at most " + num(dimomitposarray) + " can be omitted.");
    read = false;
  }
  if (read && numomitpos > 0) vzini2(unit, "ft", dimomitposarray, omitposarray.data(), 1, numomitpos, 1, read, errmes);
  {
    vz::errmes_t e;
    clseq(unit, "keep", e);
    vzunit("end", unit, e);
  }
  if (!read) return stop(me, "E-Omit data not read", termination::user_err_id, errmes);
  // The columns walked in order: each entry kept moves down to the next free place.
  const i32 n = dxinc1::totrow;
  auto& iww = dxinc5::iww;
  i32 next = 0, kept = 0;
  for (i32 j = 1; j <= n; ++j) {
    iww(j) = kept + 1;
    for (i32 k = dxinc5::colptr(j); k < dxinc5::colptr(j + 1); ++k) {
      if (next < numomitpos && k == omitposarray[static_cast<std::size_t>(next)]) {
        say("Omitting entry number " + num(k));
        ++next;
        continue;
      }
      ++kept;
      kvmnz::eqcoef(lhscst + kept - 1) = kvmnz::eqcoef(lhscst + k - 1);
      kvmnz::eqrow(lhsrst + kept - 1) = kvmnz::eqrow(lhsrst + k - 1);
      kvmnz::eqcol(lhscst + kept - 1) = kvmnz::eqcol(lhscst + k - 1);
    }
  }
  lhsnz = kept;
  say("After omitting " + num(numomitpos) + ", LHSNZ=" + num(lhsnz) + "\\\\n OmitPosArray values are:");
  vztoai('t', 0, dimomitposarray, omitposarray.data(), 1, numomitpos, 1, errmes);
  // The new column starts, and the end of the last column after the entries kept.
  for (i32 j = 1; j <= n; ++j) dxinc5::colptr(j) = iww(j);
  dxinc5::colptr(n + 1) = lhsnz + 1;
  kvdebg::debg(20) = 1;
}

void block_reports(bool ludecomposetranspose, vz::errmes_t& errmes) {
  const i32 n = dxinc1::totrow;
  auto& keep = dxinc5::ikeep1;
  auto& iww = dxinc5::iww;
  const i32 nd = keep(6 * n + 5);
  auto size_of = [&](i32 k) { return keep(6 * n + 3 * k); };
  auto packed_rows = [&](i32 k) { return keep(6 * n + 1 + 3 * k); };
  // The lines that open block k (rows first..last); the triangular one ends with a full stop in
  // the statistics but not in the diagonal check.
  auto block_head = [&](i32 k, i32 first, i32 last, bool statistics) {
    say("Block number " + num(k) + ", size " + num(size_of(k)) + ".");
    say("Block begin/end at rows " + num(first) + " and " + num(last) + ".");
    if (packed_rows(k) < 0)
      say("Block number " + num(k) + (statistics ? ". Block is triangular." : ". Block is triangular"));
    else if (statistics)
      say("Block number " + num(k) + ". Non-triangular and has " + num(packed_rows(k)) + " rows in packed storage.");
    else
      say("Block number " + num(k) + ". Has " + num(packed_rows(k)) + " rows in packed storage");
  };
  if (kvdebg::debg(102) != 0) {
    say(" \\\\n There are " + num(nd) + " diagonal blocks.");
    i32 end = 0;
    for (i32 k = 1; k <= nd; ++k) iww(k) = end += size_of(k);
    if (end != n) stop(me, "E-CUREND,TOTROW problem", termination::prog_err_id, errmes);
    say(" Diagonal blocks end at rows: ");
    prcmp(0, static_cast<i32>(iww.size()), std::span<const i32>(iww.data(), static_cast<std::size_t>(nd)), nd, 0, 80,
          errmes);
  }
  if (kvdebg::debg(150) != 0) {
    say("Beginning check on diag entries");
    i32 first = 1;
    for (i32 k = 1; k <= nd; ++k) {
      const i32 last = first + size_of(k) - 1;
      block_head(k, first, last, false);
      for (i32 p = first; p <= last; ++p) {
        bool found = false;
        for (i32 q = keep(4 * n + p); q < keep(4 * n + p + 1) && !found; ++q) found = kvmnz::eqrow(q) == p;
        if (!found) say("Diagonal entry not found in row/col " + num(p));
      }
      first = last + 1;
    }
    say("Ended check on diag entries");
  }
  if (kvdebg::debg(110) != 0) {
    for (i32 i = 1; i <= n; ++i) iww(keep(i)) = i;
    i32 nontriang = 0, ntsize = 0, largest = 0, tsize = 0;
    for (i32 k = 1; k <= nd; ++k) {
      if (packed_rows(k) < 0) {
        tsize += size_of(k);
      } else {
        ++nontriang;
        ntsize += size_of(k);
        largest = std::max(largest, size_of(k));
      }
    }
    say(" Are " + num(nd) + " diagonal blocks of which " + num(nontriang) + " are non-triangular.");
    say(" Total size of non-triangular is " + num(ntsize) + ". Largest is of size " + num(largest) + ".");
    say(" Total size of triangular blocks is " + num(tsize) + ".");
    i32 first = 1;
    for (i32 k = 1; k <= nd; ++k) {
      const i32 last = first + size_of(k) - 1;
      block_head(k, first, last, true);
      for (i32 p = first; p <= last; ++p) {
        i32 row = iww(p), col = keep(n + p);
        if (ludecomposetranspose) std::swap(row, col);
        vz::ftext<160> vtext, etext;
        i32 lv = 0, le = 0;
        eqdvlh(col, vz::equation_matrix::lhs_columns(), vz::equation_matrix::model_sets(), vtext, lv, errmes);
        vzeqn1(row, etext, le, errmes);
        const auto base = [](std::string_view t) { return t.substr(0, t.find('(')); };
        bool found = false;
        i32 pos = 0;
        gicfd(base(vtext.view()), dxinc1::numcvc, dxinc1::cvcnam, 1, dxinc1::numcvc, found, pos, errmes);
        if (!found) stop(me, "E-Unknown CVC variable", termination::prog_err_id, errmes);
        gicfd(base(vtext.view()), kxkvcom1::numvc, kxkvcom1::vcnam, 1, kxkvcom1::numvc, found, pos, errmes);
        if (!found) stop(me, "E-Unknown variable", termination::prog_err_id, errmes);
        gicfd(base(etext.view()), kxkvcom1::numeq, kxkvcom1::eqnam, 1, kxkvcom1::numeq, found, pos, errmes);
        if (!found) stop(me, "E-Unknown equation block", termination::prog_err_id, errmes);
        say("Block " + num(k) + ", pivot number " + num(p - first + 1) + ". Eq: " +
            std::string(vz::trim_right(etext.view())) + ", Var: " + std::string(vz::trim_right(vtext.view())));
      }
      first = last + 1;
    }
  }
}

void block_statistics(bool us28a, bool nd48a, vz::fview<const i32> info, vz::errmes_t& errmes) {
  if (kvdebg::debg(2) <= 0) return;
  const i32 n = dxinc1::totrow;
  auto& keep = dxinc5::ikeep1;
  if (us28a) {
    auto& iww = dxinc5::iww;
    i32 nd = 0;
    for (i32 i = 1; i <= n - 1; ++i)
      if (keep(n + i) <= 0) iww(++nd) = i;
    iww(++nd) = n;
    if (nd != mc23b::num) stop(me, "numd is not equal nd", termination::prog_err_id, errmes);
    if (kvdebg::debg(102) != 0) {
      say(" Diagonal blocks end at rows: ");
      prcmp(0, static_cast<i32>(iww.size()), std::span<const i32>(iww.data(), static_cast<std::size_t>(nd)), nd, 0, 80,
            errmes);
    }
    say("[Information about diagonal and off-diagonal blocks.] ----");
    say(" (Largest diagonal block is of order " + num(kvma28a::maxdiagnumrows) + ". It has " +
        num(kvma28a::maxdiagnumnz) + " nonzeros before LU decomp.)");
    say("   [This is diagonal block number " + num(kvma28a::maxdiagblocknumber) + ".]");
    say(" (Total number of entries before LU in all diagonal blocks is " + num(kvma28a::totdiagnumnz) + ".)");
    say(" (Total number of entries in all off-diagonal blocks is " + num(ma28g::idisp[0] - 1) + ".)");
    i32 totnzdiag28 = 0;
    for (i32 i = 1; i <= n; ++i) totnzdiag28 += keep(i);
    if (ma28g::idisp[1] - ma28g::idisp[0] + 1 != totnzdiag28)
      stop(me, "E-TOTNZDIAG,IDISP problem", termination::prog_err_id, errmes);
    say(" (Total number of nonzeros in diag blocks after LU decomp is " + num(totnzdiag28) + ".)");
    kvma48b1::maxnzludiag = 0;
    kvma48b1::maxnzludiagblocknumber = -1;
    i32 row = 1;
    for (i32 b = 1; b <= mc23b::num && row <= n; ++b) {
      i32 size = 0;
      for (; row <= n; ++row) {
        size += keep(row);
        if (keep(n + row) < 0 || row == n) {
          ++row;
          break;
        }
      }
      if (size > kvma48b1::maxnzludiag) {
        kvma48b1::maxnzludiag = size;
        kvma48b1::maxnzludiagblocknumber = b;
      }
    }
    say(" (Largest number of nonzeros in diagonal block after LU is " + num(kvma48b1::maxnzludiag) +
        ".)\\\\n   [This is diagonal block number " + num(kvma48b1::maxnzludiagblocknumber) + ".]");
  } else {
    say("[Information about diagonal and off-diagonal blocks.] ----");
    if (nd48a)
      say(" (Largest non-triangular diag block is of order " + num(info(7)) +
          ".)\\\\n (Sum of orders of all non-triangular diag blocks is " + num(info(8)) + ".)");
    say(" (Largest number of nonzeros in non-triang block before LU is " + num(kvma48a1::maxnzbeforediag) + ".)");
    say("   [This is diagonal block number " + num(kvma48a1::maxnzbeforediagblocknumber) + ". It has " +
        num(kvma48a1::maxnzbeforediagblocksize) + " rows.]");
    if (nd48a) say(" (Total number of entries before LU in all non-triang diag blocks is " + num(info(9)) + ".)");
    say(" (Largest number of nonzeros in non-triang block after LU is " + num(kvma48b1::maxnzludiag) +
        ".)\\\\n   [This is diagonal block number " + num(kvma48b1::maxnzludiagblocknumber) + ".]");
    say("    [This block had " + num(kvma48b1::nzbeforelargestnzlu) +
        " nonzeros before LU decomp.]\\\\n (Total number of nonzeros in LU decomp of all non-triang diag blocks is " +
        num(kvma48b1::totnzludiag) + ".)");
    say(" (Are " + num(kvma48a2::totnztriangblocks) + " nonzeros in triangular digaonal blocks and\\\\n   " +
        num(kvma48a2::totnzoffdiagonal) + " nonzeros in the off-diagonal blocks.)");
  }
  say("[End of info about diagonal and off-diagonal blocks.] ----");
}

void drop_saved_lhs(vz::errmes_t& errmes) {
  if (kvdebg::debg(54) == 0) return;
  const std::string olh = beside_solution_file(".olh", "kvxxx", errmes);
  if (!vz::io::exists(olh) || vz::io::remove_file(olh) != vz::io::ios_ok) errmes = "E-OLH not reopened";
}

void check_rebuilt_lhs(i32 lhsnzpivot, vz::errmes_t& errmes) {
  if (kvdebg::debg(54) == 0) return;
  const i32 n = dxinc1::totrow;
  const std::string name = beside_solution_file(".olh", "kvxxx", errmes);
  i32 unit = 0;
  vzunit("new", unit, errmes);
  bool ok = false;
  opflpn(unit, name, "old", "unformatted", ok, errmes);
  if (!ok) {
    vz::errmes_t e;
    vzunit("end", unit, e);
    errmes = "E-OLH not reopened";
    return;
  }
  vz::ftext<4> temp;
  i32 n1 = 0, n2 = 0, n3 = 0;
  r1r1bd(unit, kvmnz::mmnz1, "MMNZ1", kvmnz::eqcoef.data(), lhsnzpivot + 1, n1, "    ", temp, errmes);
  r1i1bd(unit, kvmnz::mmnz, "MMNZ", kvmnz::eqrow.data(), lhsnzpivot + 1, n2, "    ", temp, errmes);
  if (n1 != n2) stop(me, "n2 is not equal n1", termination::prog_err_id, errmes);
  const i32 lhsnz = n1;
  auto& iww = dxinc5::iww;
  r1i1bd(unit, 9 * dxinc5::mmnrow, "DIWW", iww.data(), 1, n3, "    ", temp, errmes);
  if (n3 != n) stop(me, "totrow is not equal n2", termination::prog_err_id, errmes);
  iww(n + 1) = lhsnz + 1;
  if (kvdebg::debg(32) != 0) {
    const i32 shown = std::min(6000, lhsnzpivot);
    say("DEBG(32) output from KVSIM");
    say("EQCOEF:");
    vztoar('t', 0, kvmnz::mmnz1, kvmnz::eqcoef.data(), 1, shown, 1, errmes);
    say("EQROW:");
    vztoai('t', 0, kvmnz::mmnz, kvmnz::eqrow.data(), 1, shown, 1, errmes);
    say("COLPTR:");
    vztoai('t', 0, static_cast<i32>(dxinc5::colptr.size()), dxinc5::colptr.data(), 1, n + 1, 1, errmes);
    say("End of DEBG(32) output from KVSIM");
  }
  clseq(unit, "delete", errmes);
  vzunit("end", unit, errmes);
  kvcsp(n, kvmnz::mmnz1, lhsnzpivot, kvmnz::eqcoef.data(), kvmnz::eqrow.data(), dxinc5::colptr.data(), kvmnz::mmnz1,
        lhsnz, kvmnz::eqcoef.data() + lhsnzpivot, kvmnz::eqrow.data() + lhsnzpivot, iww.data(), errmes);
  say(" [DEBG(54). Checked restored LHS is ok]");
}

}  // namespace vz::classic_debug
