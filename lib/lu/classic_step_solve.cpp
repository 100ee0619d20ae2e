#include "lu/classic_step_solve.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <set>
#include <utility>
#include <vector>

#include "command/option_settings.hpp"
#include "command/run_areas.hpp"
#include "core/arith_checks.hpp"
#include "core/clocks.hpp"
#include "core/int_helpers.hpp"
#include "core/io_errors.hpp"
#include "core/kvdebg.hpp"
#include "core/seq_files.hpp"
#include "core/end_before_results.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/vzrun.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/ha_general.hpp"
#include "lu/block_triangular.hpp"
#include "lu/classic_analysis.hpp"
#include "lu/classic_debug_aids.hpp"
#include "lu/default_step_solve.hpp"
#include "lu/lhs_assembly.hpp"
#include "lu/lhs_scaling.hpp"
#include "lu/lu_file.hpp"
#include "lu/lu_return_codes.hpp"
#include "lu/ma28.hpp"
#include "lu/ma28_reuse.hpp"
#include "lu/ma48_controls.hpp"
#include "lu/ma48_factorise.hpp"
#include "lu/ma50_dense.hpp"
#include "lu/pivot_reuse.hpp"
#include "lu/pivot_work_file.hpp"
#include "lu/singular_lhs.hpp"
#include "lu/singularity_report.hpp"
#include "lu/sparse_utils.hpp"
#include "lu/step_solve_common.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmemwf.hpp"
#include "memory/kvmnz.hpp"
#include "memory/memory_work_files.hpp"
#include "model/dxinc1.hpp"
#include "model/kvrun1.hpp"
#include "model/storage_hooks.hpp"
#include "run/answers.hpp"
#include "run/list_writers.hpp"
#include "run/mslave.hpp"

namespace kvsim_state {
void reset() {
  pivath = "????";
  lhsath = "????";
  lhsnzpivot = 0;
  usedlu = false;
}
}  // namespace kvsim_state

namespace {

using i32 = std::int32_t;
using namespace vz::step_solve;
constexpr std::string_view me = "KVSIM";
namespace st = kvsim_state;

// The decisions of one pass.
struct pass_state {
  bool use48 = true;
  bool firstcalc = false;  // the first pass of the first calculation of the subinterval
  bool canupv = false, uselu = false, reuslu = false, fmlhs = false;
  bool nd48a = true, nd28a = true, us48a = false, us28a = false, pvfail = false;
  bool modifypivotinfo = false, modifypivotinfoallabove = false, use48ajob2 = false, realnz = false;
  bool keepadding = false;
  i32 lhsnz = 0, lhnzor = 0, lhscst = 1, lhsrst = 1;
  i32 job = 1, iflag = 0, strank = 0;
  std::vector<i32> pattern_row, pattern_col;  // the LHS pattern a fresh analysis is given
  // MA28 without a copy of the LHS: its entries kept aside for a refactorisation.
  std::vector<float> kept_val;
  std::vector<i32> kept_row, kept_col;
  void keep_entries() {
    kept_val.assign(kvmnz::eqcoef.data(), kvmnz::eqcoef.data() + lhsnz);
    kept_row.assign(kvmnz::eqrow.data(), kvmnz::eqrow.data() + lhsnz);
    kept_col.assign(kvmnz::eqcol.data(), kvmnz::eqcol.data() + lhsnz);
  }
  float t_lu = 0.0F;  // CPU at the start of the LU
  i32 y_lu = 0, d_lu = 0, s_lu = 0;
  vz::farray<float> cntl;
  vz::farray<i32> icntl, info;
  float rinfo = 0.0F;
};

bool is(const vz::ftext<3>& t, std::string_view w) { return vz::trim_right(t.view()) == w; }

void cpu_report(const char* what, float since, i32 y, i32 d, i32 s, const char* elapsed, vz::errmes_t& errmes) {
  if (!kvpf1::rcpu) return;
  float t = 0.0F;
  vzcpu(t, errmes);
  say(std::string(what) + fixed2(t - since) + " seconds.]");
  vzrelaps(elapsed, " ", " ", " ", y, d, s, errmes);
}

// The old LU file's family and scaling records at the very first pass.
void check_old_lu_file(bool use48, bool& scaleq, vz::errmes_t& errmes) {
  // In either write type of the file (Header Array headers or named records).
  const lu_file_kind kind = lu_file_contents(kvun1::envun, errmes);
  if (kind.ma48 && !use48) {
    say(" %% Old LU file comes from MA48. So please remove\\\\n \"M28 = yes ;\" from your Command file and rerun "
        "this.");
    stop(me, "E-LU from MA48 but asked to use MA28", termination::user_err_id, errmes);
  }
  if (!kind.ma48) {
    // A file with the factors of neither family is not an LU file of this program's.
    if (!kind.ma28) stop(me, "E-LU file holds no factors", termination::user_err_id, errmes);
    if (use48) {
      say(" %% Old LU file comes from MA28. So please add\\\\n \"M28 = yes ;\" to your Command file and rerun this.");
      stop(me, "E-LU from MA28 but asked to use MA48", termination::user_err_id, errmes);
    }
  }
  const bool scal = kind.scaled;
  if (scal && !scaleq) say("\\\\n (Will scale the equations since this was done when producing the LU file.)\\\\n");
  if (!scal && scaleq) say("\\\\n (Will not scale the equations since this happened when producing the LU file.)\\\\n");
  scaleq = scal;
}

// The names of the pivot and LHS groups whose pivots later passes reuse.
void pivot_names(const step_solve_args& a, const pass_state& p) {
  if (!(kvpf1::rupiv || a.autacc)) return;
  if (a.kstepa == 1 && kvrun1::kmstsl == 1 && a.ksinta == 1) {
    st::pivath = st::lhsath = "????";
    kvpiv2lh2::piv2lh2valid = false;
    return;
  }
  if (!(a.kstepa == 2 && (kvrun1::kmstsl > 1 || a.rustp1))) return;
  auto set = [&] {
    st::pivath = "PIV1";
    st::lhsath = "LH1 ";
    if (p.use48) st::lhsnzpivot = a.lhsnz1;
  };
  if (!p.use48) return set();
  if (p.keepadding && !mslave::isslave && kvdebg::debg(160) == 0) {
    if (a.likeserv1) {
      if (kvrun1::kmstsl == dxinc5::nmstsl) {
        say(" LikeServ1 set so starting this KMSTSL at PIV1, LH1");
        set();
      }
    } else if (a.likeserv2) {
      say(" LikeServ2 set so starting this KMSTSL at PIV1, LH1");
      set();
    } else if (a.rustp1 && !kvpiv2lh2::piv2lh2valid) {
      set();
    }
    return;
  }
  set();
}

// The MA28 copy of the LHS at the far ends of the arrays (refinement and residual checks need it).
void ma28_copy(pass_state& p, vz::errmes_t& errmes) {
  if (!(kvpf1::itref || kvpf1::wrnens)) {
    p.lhscst = kvmnz::mmnz1 + 1;
    p.lhsrst = kvmnz::mmnz + 1;
    return;
  }
  if (kvmnz::mmnz > kvmnz::mmnz1) stop(me, "E-MMNZ,MMNZ1 problem", termination::prog_err_id, errmes);
  incpar(2 * p.lhnzor, kvmnz::mmnz, "MMNZ", errmes);
  if (kvmnz::mmnz1 > kvmnz::mmnz2) {
    say("MMNZ1=" + num(kvmnz::mmnz1) + ", MMNZ2=" + num(kvmnz::mmnz2) + ". Expect MMNZ2 >= MMNZ1.");
    stop(me, "E-MMNZ1,MMNZ2 problem (MA28) case", termination::prog_err_id, errmes);
  }
  p.lhscst = kvmnz::mmnz1 - p.lhnzor + 1;
  p.lhsrst = kvmnz::mmnz - p.lhnzor + 1;
  for (i32 k = 1; k <= p.lhnzor; ++k) {
    kvmnz::eqcoef(p.lhscst + k - 1) = kvmnz::eqcoef(k);
    kvmnz::eqcol(p.lhscst + k - 1) = kvmnz::eqcol(k);
    kvmnz::eqrow(p.lhsrst + k - 1) = kvmnz::eqrow(k);
  }
}

// The pass's collected nonzeros and column starts as they were at its start, put back after the
// arrays were reallocated so that the pass can be done again.
struct pass_input {
  std::vector<float> val;
  std::vector<i32> row, col, colptr;
  i32 eqnz = 0;
  void take() {
    eqnz = std::min(kvmnz::eqnz, kvmnz::minmmnz);
    val.assign(kvmnz::eqcoef.data(), kvmnz::eqcoef.data() + eqnz);
    row.assign(kvmnz::eqrow.data(), kvmnz::eqrow.data() + eqnz);
    col.assign(kvmnz::eqcol.data(), kvmnz::eqcol.data() + eqnz);
    const i32 nc = std::min<i32>(std::max(dxinc1::totcol, dxinc1::totrow) + 1, static_cast<i32>(dxinc5::colptr.size()));
    colptr.assign(dxinc5::colptr.data(), dxinc5::colptr.data() + std::max(nc, 0));
  }
  void put_back() const {
    std::copy(val.begin(), val.end(), kvmnz::eqcoef.data());
    std::copy(row.begin(), row.end(), kvmnz::eqrow.data());
    std::copy(col.begin(), col.end(), kvmnz::eqcol.data());
    std::copy(colptr.begin(), colptr.end(), dxinc5::colptr.data());
    kvmnz::eqnz = eqnz;
  }
};

// The regrowth of the nonzero arrays to nwmnz, nwmnz1 before the pass is redone.
void regrow(const step_solve_args& a, const pass_state& p, const pass_input& in, vz::errmes_t& errmes) {
  if (kvdebg::debg(107) != 0) say(" [KVSIM. Reallocating MMNZ etc.]");
  kvmnz::allmnz("e", std::max(nwnz::nwmnz, in.eqnz), std::max(nwnz::nwmnz1, in.eqnz), errmes);
  ++nwnz::nmnzal;
  ++kvmnz::numnwalnz;
  if (kvmemwf::nzshm) {
    kvnzbg::mmnzbig = std::max(kvnzbg::mmnzbig, kvmnz::mmnz);
    kvnzbg::mmnz1big = std::max(kvnzbg::mmnz1big, kvmnz::mmnz1);
    kvnzbg::mmnz2big = std::max(kvnzbg::mmnz2big, kvmnz::mmnz2);
  }
  memory_report(a.autacc, p.use48, errmes);
  in.put_back();
  say("\\\\n (Redoing simulation with MMNZ allocation number " + num(kvmnz::numnwalnz) + ".)\\\\n");
  nwnz::nwalnz = true;
}

// The MA48 pivot group of this pass on the pivot work file (new or modified pivots).
void write_ma48_pivots(const step_solve_args& a, const pass_state& p, vz::errmes_t& errmes) {
  namespace pw = vz::pivot_work_file;
  if (p.modifypivotinfo) say(" [ModifyPivotInfo is true. Writing pivot info in KVSIM.]");
  vzrew(kvun1::pwkun, errmes);
  vz::ftext<4> temp;
  const bool first = a.kstepa == 1;
  if (kvpf1::rupiv)
    posfil(kvun1::pwkun, first ? "PIV1" : "PIV2", temp, errmes);
  else
    pw::write_name(kvun1::pwkun, me, "PIV1", errmes);
  pw::ma48_group g;
  g.totrow = dxinc1::totrow;
  g.luno = p.info(4);
  g.lhsnz = p.lhsnz;
  g.slot = first ? 1 : 2;
  g.factors = first && a.autacc && kvrun1::kmstsl == 1 && !a.rustp1;
  g.scaled = a.scaleq;
  pw::write_ma48_group(kvun1::pwkun, me, g, errmes);
  st::pivath = first ? "PIV1" : "PIV2";
  kvpiv2lh2::piv2lh2valid = !first;
}

// The MA28 pivot group of this pass (new pivots, or those of the old LU file).
void write_ma28_pivots(const step_solve_args& a, const pass_state& p, vz::errmes_t& errmes) {
  namespace pw = vz::pivot_work_file;
  vzrew(kvun1::pwkun, errmes);
  vz::ftext<4> temp;
  const bool first = a.kstepa == 1;
  if (first) {
    pw::write_name(kvun1::pwkun, me, "PIV1", errmes);
  } else {
    posfil(kvun1::pwkun, "PIV2", temp, errmes);
  }
  st::pivath = first ? "PIV1" : "PIV2";
  kvpiv2lh2::piv2lh2valid = !first;
  pw::ma28_group g;
  g.totrow = dxinc1::totrow;
  g.idisp[0] = ma28g::idisp[0];
  g.idisp[1] = ma28g::idisp[1];
  g.slot = first ? 1 : 2;
  g.factors = a.autacc && first && kvrun1::kmstsl == 1 && !a.rustp1;
  g.scaled = a.scaleq;
  g.lhscopy = g.factors && (kvpf1::itref || kvpf1::wrnens);
  g.lhscst = p.lhscst;
  g.lhsrst = p.lhsrst;
  pw::write_ma28_group(kvun1::pwkun, me, g, errmes);
}

// The singular pairs of a structurally singular LHS whose entries stand in positions 1..nz: the
// rows and columns that a maximum matching of rows to columns leaves unmatched, the k-th row with
// the k-th column.
void unmatched_pairs(const std::vector<i32>& erow, const std::vector<i32>& ecol, std::vector<i32>& rows,
                     std::vector<i32>& cols) {
  const i32 nz = static_cast<i32>(erow.size());
  const i32 n = dxinc1::totrow;
  const std::size_t un = static_cast<std::size_t>(n);
  std::vector<i32> len(un + 1, 0);
  for (i32 r : erow) ++len[static_cast<std::size_t>(r)];
  vz::farray<i32> ip({std::max(n, 1)}), lenr({std::max(n, 1)}), icn({std::max(nz, 1)}), iperm({std::max(n, 1)}),
      iw({4 * std::max(n, 1)});
  i32 at = 1;
  for (i32 i = 1; i <= n; ++i) {
    ip(i) = at;
    lenr(i) = 0;
    at += len[static_cast<std::size_t>(i)];
  }
  for (std::size_t k = 0; k < erow.size(); ++k) {
    const i32 i = erow[k];
    icn(ip(i) + lenr(i)++) = ecol[k];
  }
  i32 numnz = 0;
  mc21a(n, icn.view(), std::max(nz, 1), ip.view(), lenr.view(), iperm.view(), numnz, iw.view());
  std::vector<char> matched_row(un + 1, 0);
  std::vector<i32> free_cols, free_rows;
  // mc21a pairs the unmatched columns with the unmatched rows to complete its permutation: a
  // column is matched only where its row holds an entry in it.
  std::set<std::pair<i32, i32>> entries;
  for (std::size_t k = 0; k < erow.size(); ++k) entries.emplace(erow[k], ecol[k]);
  for (i32 j = 1; j <= n; ++j) {
    if (iperm(j) > 0 && entries.count({iperm(j), j}) != 0)
      matched_row[static_cast<std::size_t>(iperm(j))] = 1;
    else
      free_cols.push_back(j);
  }
  for (i32 i = 1; i <= n; ++i)
    if (matched_row[static_cast<std::size_t>(i)] == 0) free_rows.push_back(i);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    rows[k] = k < free_rows.size() ? free_rows[k] : 1;
    cols[k] = k < free_cols.size() ? free_cols[k] : 1;
  }
}

// The report of a structurally singular LHS; true when the modified equations are to be solved.
bool structurally_singular(step_solve_args& a, pass_state& p, vz::errmes_t& errmes) {
  const i32 n = dxinc1::totrow;
  const i32 nprob = n - p.strank;
  std::vector<i32> rowno(static_cast<std::size_t>(std::max(nprob, 0))), colno(rowno.size());
  unmatched_pairs(p.pattern_row, p.pattern_col, rowno, colno);
  std::vector<vz::ftext<128>> stsngv, stsnge;
  vz::report_structural_singularity(n, p.strank, rowno, colno, stsngv, stsnge);
  kvsin1::lhsing = true;
  if (!(a.kstepa == 1 && kvrun1::kmstsl == 1 && a.ksinta == 1)) {
    peret(me);
    return false;
  }
  if (orsng::orsing) stop(me, "E-Structurally singular again", termination::prog_err_id, errmes);
  if (!orsng::stsgse) {
    say("\\\\n %% LHS Matrix is structurally singular. If you would\\\\n  like this program to attempt to solve "
        "modified\\\\n  equations, put the statement\\\\n   \"structurally singular solve modified equations = yes "
        ";\"\\\\n  into your Command file and run again.");
    reference("vzd3.15.2", "[See section 15.2 of VZD-3.]");
    peret(me);
    return false;
  }
  errmes.clear();
  // kvsing takes the column of a replaced row by the row's number.
  vz::farray<i32> rows({std::max(nprob, 1)}), cols({std::max(n, 1)});
  for (i32 k = 1; k <= nprob; ++k) {
    rows(k) = rowno[static_cast<std::size_t>(k - 1)];
    cols(rows(k)) = colno[static_cast<std::size_t>(k - 1)];
  }
  kvsing(kvmnz::mmnz, kvmnz::eqcoef.view(), kvmnz::eqrow.view(), kvmnz::eqcol.view(), kvun1::slnun, n,
         dxinc5::rhs.view(), 1.0F, p.lhsnz, stsnge, stsngv,
         vz::fview<const i32>(dxinc5::colptr.data(), dxinc5::colptr.shape()), nprob,
         vz::fview<const i32>(rows.data(), rows.shape()), vz::fview<const i32>(cols.data(), cols.shape()), errmes);
  orsng::orsing = true;
  dxinc1::method = "euler ";
  a.npassa = 1;
  dxinc5::nmstsl = 1;
  kvrun1::nsint = 1;
  a.autacc = false;
  kvrcw2::udrtst = 'w';
  if (cplog1::cpdoap) {
    cplog7::cpskac = true;
    cplog2::cprdos = cplog2::cpvrsl = false;
  }
  kvmnz::eqnz = p.lhsnz;
  p.lhnzor = p.lhsnz;
  say("\\\\n Have modified the " + num(nprob) +
      " equations above and will now\\\\n  attempt to solve the modified system.\\\\n Hopefully the solution to "
      "this modified system will\\\\n  assist you to find the cause of the singularity. ");
  reference("vzd3.15.2", "[See section 15.2 of VZD-3.]");
  say("\\\\n Note that program will only do one step and then stop.");
  kvsin1::lhsing = false;
  return true;
}

// The end of the pass (also of the first pass of calculations 2 and 3).
void end_of_pass(step_solve_args& a, vz::errmes_t& errmes) {
  pass_summary(a, errmes);
  if (a.kstepa == 1) first_pass_shocks(a, errmes);
  if (kvrun1::kmstsl == dxinc5::nmstsl && a.kstepa == a.npassa && kvrun1::ksint == kvrun1::nsint && kvpf1::rupiv &&
      kvlg1::pwkop) {
    vz::errmes_t e;
    if (cplog1::cpdoap) {
      vzrew(kvun1::pwkun, e);
    } else if (!a.autacc) {
      clseq(kvun1::pwkun, kvdebg::debg(124) != 0 ? "keep" : "delete", e);
      kvlg1::pwkop = false;
    }
  }
  if (dxinc1::pgdsim && kvmemwf::nzshm) {
    dxinc5::all_sim1(1, errmes);
    dxinc5::allsrw(1, errmes);
    if (a.scaleq) dxinc5::all_scal(1, errmes);
    dxinc5::kvarsimwk(dxinc1::totcol, errmes);
  }
}

// The MA48 factorisation after the classic analysis. Returns 0 on success, 1 to redo the pivot
// reuse decision (a failed reuse), 2 for a regrowth, 3 to return (a fatal report came back).
int ma48_factorise(const step_solve_args& a, pass_state& p, vz::errmes_t& errmes) {
  const i32 n = dxinc1::totrow;
  float t0 = 0.0F;
  i32 y0 = 0, d0 = 0, s0 = 0;
  vzcpu(t0, errmes);
  vzielaps(y0, d0, s0, errmes);
  p.job = 1;
  if (!p.nd48a && kvdebg::debg(53) == 0) {
    p.job = 2;
    if (p.modifypivotinfo && !p.modifypivotinfoallabove) {
      p.job = kv48or::use48orig ? 1 : 81;
      say(" [Calling MA48B with JOB=1 - partial reuse of pivots]");
    } else {
      say(" (Calculating the LU decomposition reusing pivots.)");
    }
  }
  const i32 mmnz0 = kvmnz::mmnz, mmnz10 = kvmnz::mmnz1;
  kvnzbg::lhsnzbig = std::max(kvnzbg::lhsnzbig, p.lhsnz);
  vzaprw("before call to MA48B", " ", errmes);
  if (kv48or::use48orig) {
    say(" [Calling MA48B.]");
    ma48b(n, n, p.lhsnz, p.job, kvmnz::mmnz48, kvmnz::eqcoef.view(), kvmnz::eqrow.view(), kvmnz::eqcol.view(),
          dxinc5::ikeep1.view(), p.cntl.view(), p.icntl.view(), dxinc5::simrw.view(), dxinc5::iww.view(), p.info.view(),
          p.rinfo);
  } else {
    say(" [Calling MA48BG.]");
    ma48bg(n, n, p.lhsnz, p.job, kvmnz::eqcol.view(), dxinc5::ikeep1.view(), p.cntl.view(), p.icntl.view(),
           dxinc5::simrw.view(), dxinc5::iww.view(), p.info.view(), p.rinfo, kvdebg::mmdebg, kvdebg::debg.view(),
           errmes);
  }
  vzaprw("during call to MA48B", " ", errmes);
  pznz2::minnz = std::max(pznz2::minnz, p.info(4));
  pznz2::minnz1 = std::max(pznz2::minnz1, p.info(4));
  if (kvmemwf::nzshm) {
    kvnzbg::mmnzbig = std::max(kvnzbg::mmnzbig, kvmnz::mmnz);
    kvnzbg::mmnz1big = std::max(kvnzbg::mmnz1big, kvmnz::mmnz1);
  }
  if (kvmnz::mmnz > mmnz0 || kvmnz::mmnz1 > mmnz10) memory_report(a.autacc, true, errmes);
  if (kvdebg::debg(38) != 0 && p.info(1) == 0 && !p.nd48a) {
    p.info(1) = -7;
    say("\\\\n DEBG(38). Pretending reuse in MA48B failed. Setting INFO(1)=-7.\\\\n");
  }
  if (p.info(1) == 0) {
    if (!p.nd48a && kvdebg::debg(3) != 0) say("(Reusing pivots successful in MA48B.)");
    if (!p.nd48a) vz::classic_debug::drop_saved_lhs(errmes);
    const bool record = (kvpf1::rupiv || (a.autacc && a.kstepa == 1 && kvrun1::kmstsl == 1)) && kvdebg::debg(53) == 0 &&
                        (p.nd48a || p.modifypivotinfo);
    if (record) write_ma48_pivots(a, p, errmes);
  } else if (kvpf1::rupiv && !p.nd48a) {
    say(" (For information only - reusing pivots unsuccessful. INFO(1) = " + num(p.info(1)) + ".)");
    say(" (Although reusing pivots was unsuccessful, we can continue the\\\\n  simulation by recomputing the LU "
        "decomposition from scratch.)");
    if (kvmemwf::nzshm && kvmnz::mmnz2 < kvnzbg::mmnz2big) {
      say("  [Restoring MMNZ2 to value needed for MA48A.]");
      bool notdone = false;
      kvmnz::kvsvramnz("KVSIM", "3", false, kvnzbg::mmnz2big, notdone, errmes);
    }
    cpu_report("  [CPU time for (unsuccessful) MA48B is ", t0, y0, d0, s0,
               "  Elapsed time for (unsuccessful) MA48B is:", errmes);
    kvolhs(st::lhsnzpivot, n, kvmnz::eqrow.view(), kvmnz::eqcol.view(), dxinc5::ikeep1.view(), errmes);
    sort_by_column(st::lhsnzpivot, n);
    p.pvfail = true;
    vz::classic_debug::check_rebuilt_lhs(st::lhsnzpivot, errmes);
    p.lhsnz = st::lhsnzpivot;
    return 1;
  } else if (p.info(1) == -3) {
    nwnz::nwmnz = nwnz::nwmnz1 = p.info(4);
    if (p.info(4) <= kvmnz::mmnz1 && p.info(4) <= kvmnz::mmnz && p.info(4) <= kvmnz::mmnz2)
      stop(me, "E-NWMNZ,NWMNZ1,MMNZ2 problem MA48", termination::prog_err_id, errmes);
    pznz2::minnz = std::max(pznz2::minnz, nwnz::nwmnz);
    pznz2::minnz1 = std::max(pznz2::minnz1, nwnz::nwmnz1);
    if (kvdebg::debg(107) != 0) say(" [KVSIM. Need to increase MMNZ etc found in MA48B.]");
    return 2;
  } else {
    i32 minicn = 0, minirn = 0;
    pziflg(a.caller.view(), "ma48b", 0, vz::fview<const i32>(p.info.data(), p.info.shape()), "m", kvmnz::mmnz1,
           "MMNZ1 declared in the main program", kvmnz::mmnz, "MMNZ", minicn, minirn, errmes);
    if (vz::is_error(errmes)) return 3;
  }
  cpu_report("  [CPU time for MA48B is ", t0, y0, d0, s0, "  Elapsed time for MA48B is:", errmes);
  if (p.nd48a || p.modifypivotinfo) {
    say(" (Minimum size of MMNZ and MMNZ1 to allow LU decomposition by MA48 is " + num(p.info(4)) + ".)");
    pznz2::minnz = std::max(pznz2::minnz, p.info(4));
    pznz2::minnz1 = std::max(pznz2::minnz1, p.info(4));
  }
  return 0;
}

// The MA28 factorisation: the stored pivots refactorised, or a fresh analysis. Returns 0 on
// success, 2 for a regrowth, 3 to return, 4 for a structurally singular LHS.
int ma28_factorise(const step_solve_args& a, pass_state& p, vz::errmes_t& errmes) {
  const i32 n = dxinc1::totrow;
  const i32 licn = p.lhscst - 1, lirn = p.lhsrst - 1;
  const i32 n1 = kvmnz::mmnz1 - p.lhscst + 1;
  auto check_copy = [&](const char* which) {
    if (n1 != kvmnz::mmnz - p.lhsrst + 1) stop(me, which, termination::prog_err_id, errmes);
  };
  if (!p.nd28a) {
    say(" (Calculating the LU decomposition reusing pivots.)");
    vzaprw("before call to MA28B", " ", errmes);
    const bool copy = p.lhscst <= kvmnz::mmnz1;
    const auto ivect =
        vz::fview<i32>(copy ? kvmnz::eqrow.data() + p.lhsrst - 1 : p.kept_row.data(), {vz::fdim(std::max(p.lhsnz, 1))});
    const auto jvect =
        vz::fview<i32>(copy ? kvmnz::eqcol.data() + p.lhscst - 1 : p.kept_col.data(), {vz::fdim(std::max(p.lhsnz, 1))});
    if (!copy) std::copy(p.kept_val.begin(), p.kept_val.end(), kvmnz::eqcoef.data());
    ma28bx(n, p.lhsnz, kvmnz::eqcoef.view(), licn, ivect, jvect, kvmnz::eqcol.view(), dxinc5::ikeep1.view(),
           dxinc5::iww.view(), dxinc5::simrw.view(), p.iflag, errmes);
    vzaprw("during call to MA28B", " ", errmes);
    if (p.iflag == 0) {
      check_copy("E-MINIRN,MINICN problem 0");
      pznz2::minnz = std::max(pznz2::minnz, ma28f::minirn + n1);
      pznz2::minnz1 = std::max(pznz2::minnz1, ma28f::minicn + n1);
      pznz2::minnz2 = pznz2::minnz1;
      cpu_report(" [CPU time for MA28B is ", p.t_lu, p.y_lu, p.d_lu, p.s_lu, "Elapsed time for MA28B is:", errmes);
      return 0;
    }
    say(" (For information only - reusing pivots unsuccessful. IFLAG = " + num(p.iflag) + ".)");
    say(" (Although reusing pivots was unsuccessful, we can continue the\\\\n  simulation by recomputing the LU "
        "decomposition from scratch.)");
    p.nd28a = true;
    for (i32 k = 1; k <= p.lhsnz; ++k) {
      const auto q = static_cast<std::size_t>(k - 1);
      kvmnz::eqcoef(k) = copy ? kvmnz::eqcoef(p.lhscst + k - 1) : p.kept_val[q];
      kvmnz::eqcol(k) = copy ? kvmnz::eqcol(p.lhscst + k - 1) : p.kept_col[q];
      kvmnz::eqrow(k) = copy ? kvmnz::eqrow(p.lhsrst + k - 1) : p.kept_row[q];
    }
  }
  p.pattern_row.assign(kvmnz::eqrow.data(), kvmnz::eqrow.data() + p.lhsnz);
  p.pattern_col.assign(kvmnz::eqcol.data(), kvmnz::eqcol.data() + p.lhsnz);
  vzaprw("before call to MA28A", " ", errmes);
  ma28ax(n, p.lhsnz, kvmnz::eqcoef.view(), licn, kvmnz::eqrow.view(), lirn, kvmnz::eqcol.view(), kvpf1::u,
         dxinc5::ikeep1.view(), dxinc5::iww.view(), dxinc5::simrw.view(), p.iflag, errmes);
  vzaprw("during call to MA28A", " ", errmes);
  p.us28a = true;
  if (p.iflag == -1) p.strank = mc23b::numnz;
  check_copy("E-MINIRN,MINICN problem 1");
  pznz2::minnz = std::max(pznz2::minnz, ma28f::minirn + n1);
  pznz2::minnz1 = std::max(pznz2::minnz1, ma28f::minicn + n1);
  pznz2::minnz2 = pznz2::minnz1;
  cpu_report(" [CPU time for MA28A is ", p.t_lu, p.y_lu, p.d_lu, p.s_lu, "Elapsed time for MA28A is:", errmes);
  if (kvdebg::debg(113) != 0)
    say(" Compressions in MA28: IRNCP = " + num(ma28f::irncp) + ", ICNCP = " + num(ma28f::icncp) + ".");
  if (p.iflag == 0) {
    say("\\\\n (After LU decomposition by MA28A, the total number of\\\\n   nonzero entries in the left hand side "
        "matrix is " +
        num(ma28g::idisp[1]) + ".)");
    return 0;
  }
  ma28f::minirn += n1;
  ma28f::minicn += n1;
  if (p.iflag <= -3 && p.iflag >= -7) {
    if (p.iflag == -7) {
      nwnz::nwmnz = kvmnz::mmnz + n;
      nwnz::nwmnz1 = kvmnz::mmnz1 + n;
    } else if (p.iflag == -5) {
      nwnz::nwmnz = nwnz::nwmnz1 = ma28f::minicn;
    } else {
      nwnz::nwmnz = ma28f::minirn;
      nwnz::nwmnz1 = ma28f::minicn;
    }
    if (nwnz::nwmnz1 <= kvmnz::mmnz1 && nwnz::nwmnz <= kvmnz::mmnz)
      stop(me, "E-NWMNZ,NWMNZ1 problem MA28", termination::prog_err_id, errmes);
    pznz2::minnz = std::max(pznz2::minnz, nwnz::nwmnz);
    pznz2::minnz1 = std::max(pznz2::minnz1, nwnz::nwmnz1);
    pznz2::minnz2 = pznz2::minnz1;
    if (kvdebg::debg(107) != 0) say(" [KVSIM. About to reallocate MMNZ etc after MA28A.]");
    return 2;
  }
  i32 minicn = ma28f::minicn, minirn = ma28f::minirn;
  pziflg(a.caller.view(), "ma28a", p.iflag, vz::fview<const i32>(p.info.data(), p.info.shape()), "m", kvmnz::mmnz1,
         "MMNZ1 declared in main program", kvmnz::mmnz, "MMNZ declared in the main program", minicn, minirn, errmes);
  if (p.iflag == -1) return 4;
  if (vz::is_error(errmes)) return 3;
  return 0;
}

// The MA28 pivots of the group named by pivath, for a refactorisation.
void read_ma28_pivots(vz::errmes_t& errmes) {
  vz::pivot_work_file::read_ma28_pivots(kvun1::pwkun, me, st::pivath.view(), dxinc1::totrow, ma28g::idisp, errmes);
  if (kvdebg::debg(3) != 0)
    say("\\\\n (Pivot info read from '" + std::string(vz::trim_right(st::pivath.view())) + "', ready for MA28B.)");
}

// The factorisation of the old LU file; false when the arrays must grow first.
bool factors_from_lu_file(const step_solve_args& a, pass_state& p, vz::errmes_t& errmes) {
  bool luse48 = false;
  i32 lunzf = 0;
  lu_file_head(me, luse48, lunzf, errmes);
  bool ok = true;
  if (luse48) {
    if (kvmnz::mmnz < lunzf || kvmnz::mmnz1 < lunzf) {
      nwnz::nwmnz = nwnz::nwmnz1 = lunzf;
      ok = false;
    }
    pznz2::minnz = std::max(pznz2::minnz, lunzf);
    pznz2::minnz1 = std::max(pznz2::minnz1, lunzf);
  } else if (p.lhscst > kvmnz::mmnz1 && p.lhsrst > kvmnz::mmnz) {
    if (kvmnz::mmnz1 <= lunzf) {
      nwnz::nwmnz1 = lunzf;
      nwnz::nwmnz = kvmnz::mmnz;
      ok = false;
    }
    pznz2::minnz = std::max(pznz2::minnz, lunzf);
    pznz2::minnz1 = std::max(pznz2::minnz1, lunzf);
    pznz2::minnz2 = pznz2::minnz1;
  } else {
    if (kvmnz::mmnz - p.lhsrst != kvmnz::mmnz1 - p.lhscst)
      stop(me, "E-LHSRST,LHSCST,MMNZ/1 problem", termination::prog_err_id, errmes);
    const i32 c = kvmnz::mmnz1 - p.lhscst + 1;
    if (c + lunzf > kvmnz::mmnz1) {
      nwnz::nwmnz1 = c + lunzf;
      nwnz::nwmnz = kvmnz::mmnz;
      ok = false;
    }
    pznz2::minnz1 = std::max(pznz2::minnz1, c + lunzf);
    pznz2::minnz2 = pznz2::minnz1;
  }
  if (kvdebg::debg(129) != 0 && kvmnz::numnwalnz <= 1) {
    say("KVSIM. Reading LU. Forcing new allocation. NUMNWALNZ=" + num(kvmnz::numnwalnz) + ".");
    nwnz::nwmnz1 = kvmnz::mmnz1;
    nwnz::nwmnz = kvmnz::mmnz;
    ok = false;
  }
  if (!ok) return false;
  bool fuse48 = luse48, lscleq = false;
  i32 idisp[2] = {ma28g::idisp[0], ma28g::idisp[1]};
  pzrlu(kvun1::envun, "all", dxinc1::totrow, idisp, kvmnz::mmnz1, "MMNZ1", kvmnz::eqcoef.data(), kvmnz::eqcol.data(),
        dxinc5::dkeep1, "DKEEP1", dxinc5::ikeep1.data(), fuse48, kvmnz::mmnz48, "MMNZ48", kvmnz::eqrow.data(), lscleq,
        dxinc5::dscal, "DSCAL", dxinc5::rscal.data(), dxinc5::cscal.data(), p.lhscst, p.lhsnz, errmes);
  ma28g::idisp[0] = idisp[0];
  ma28g::idisp[1] = idisp[1];
  if (fuse48 != p.use48) stop(me, "E-Expect LUSE48=USE48", termination::prog_err_id, errmes);
  if (lscleq != a.scaleq) stop(me, "E-Expect LSCLEQ=SCALEQ", termination::prog_err_id, errmes);
  p.uselu = true;
  if (!a.autacc) {
    clseq(kvun1::envun, "keep", errmes);
    kvlg1::luop = false;
  }
  if (p.use48 && a.autacc) {
    namespace pw = vz::pivot_work_file;
    vzrew(kvun1::pwkun, errmes);
    for (const char* name : {"LH1 ", "PIV1", "LH2 "}) pw::write_name(kvun1::pwkun, me, name, errmes);
    kvpiv2lh2::piv2lh2valid = false;
  }
  return true;
}

// The classic analysis step of the pass (kvsim5's inputs from the pass and the run).
classic_analysis_step analysis_step(const step_solve_args& a, pass_state& p) {
  classic_analysis_step c;
  c.nd48a = p.nd48a;
  c.rcpu = kvpf1::rcpu;
  c.rupiv = kvpf1::rupiv;
  c.totrow = dxinc1::totrow;
  c.mmnrow = dxinc5::mmnrow;
  c.lhsnz = p.lhsnz;
  c.job = p.job;
  c.caller = a.caller.view();
  c.nzshm = kvmemwf::nzshm;
  c.nsint = kvrun1::nsint;
  c.autacc = a.autacc;
  c.pwkun = kvun1::pwkun;
  c.kstepa = a.kstepa;
  c.mmi = kvpf1::mmi;
  c.xxx1 = p.t_lu;
  c.startyearno1 = p.y_lu;
  c.startdayno1 = p.d_lu;
  c.startsecondsno1 = p.s_lu;
  c.dkeep1 = dxinc5::dkeep1;
  c.pivath = st::pivath;
  c.ikeep1 = dxinc5::ikeep1.view();
  c.cntl = p.cntl.view();
  c.icntl = p.icntl.view();
  c.info = p.info.view();
  c.iww = dxinc5::iww.view();
  c.minnz = pznz2::minnz;
  c.minnz1 = pznz2::minnz1;
  c.minnz2 = pznz2::minnz2;
  c.modifypivotinfo = p.modifypivotinfo;
  c.use48ajob2 = p.use48ajob2;
  return c;
}

// The LU alternatives test: the pass's assembled LHS factorised six ways (MA48, MA28 and MA48 with
// Markowitz pivots, each on the LHS and on its transpose), timed, with the smallest array sizes
// each needed; the table is printed and the run ends.
[[noreturn]] void lu_alternatives_test(const step_solve_args& a, pass_state& p, vz::errmes_t& errmes) {
  say("\\\\n Comparing CPU times for LU decomposing LHS matrix\\\\n  and its transpose using MA48 and MA28.\\\\n Test "
      "MA48 with and without Markowitz so 6 solves in all.");
  say(" [Note that are not allowing reallocations of MMNZ.\\\\n  Nor are we allowing compressions inside MA50AG, "
      "\\\\n    but (and this is not ideal) there may be compressions\\\\n     inside the MA28 routines.]");
  const std::vector<float> val(kvmnz::eqcoef.data(), kvmnz::eqcoef.data() + p.lhnzor);
  const std::vector<i32> row(kvmnz::eqrow.data(), kvmnz::eqrow.data() + p.lhnzor),
      col(kvmnz::eqcol.data(), kvmnz::eqcol.data() + p.lhnzor);
  static constexpr std::array<const char*, 6> header{
      "\\\\n ---> LU decomposing LHS using MA48\\\\n",
      "\\\\n ---> LU decomposing transpose of LHS using MA48\\\\n",
      "\\\\n ---> LU decomposing LHS using MA28\\\\n",
      "\\\\n ---> LU decomposing transpose of LHS using MA28\\\\n",
      "\\\\n ---> LU decomposing LHS using MA48 and Markowitz pivots\\\\n",
      "\\\\n ---> LU decomposing transpose of LHS using MA48 and Markowitz pivots\\\\n"};
  std::array<float, 6> cpu{};
  std::array<i32, 6> minmmnz{}, minmmnz1{}, minmmnz2{};
  const i32 n = dxinc1::totrow;
  for (i32 pass = 1; pass <= 6; ++pass) {
    const auto q = static_cast<std::size_t>(pass - 1);
    say(header[q]);
    std::copy(val.begin(), val.end(), kvmnz::eqcoef.data());
    std::copy(row.begin(), row.end(), kvmnz::eqrow.data());
    std::copy(col.begin(), col.end(), kvmnz::eqcol.data());
    p.lhsnz = p.lhnzor;
    if (pass % 2 == 0) {
      for (i32 k = 1; k <= p.lhsnz; ++k) std::swap(kvmnz::eqrow(k), kvmnz::eqcol(k));
      sort_by_column(p.lhsnz, n);
      say(" [Have formed transpose of LHS matrix.]");
    }
    p.use48 = pass != 3 && pass != 4;
    if (p.use48) {
      ma48i(p.cntl.view(), p.icntl.view());
      kvmkow::markowitzpivots = pass >= 5;
      if (kvmkow::markowitzpivots) p.icntl(4) = 0;
    } else {
      p.nd28a = true;
      p.lhscst = std::min(kvmnz::mmnz1, kvmnz::mmnz2) + 1;
      p.lhsrst = kvmnz::mmnz + 1;
      bdma28();
      bdma30();
      bdmc19();
      bdmc23();
    }
    float start = 0.0F, end = 0.0F;
    vzcpu(start, errmes);
    p.t_lu = start;
    vzielaps(p.y_lu, p.d_lu, p.s_lu, errmes);
    int outcome = 0;
    if (p.use48) {
      p.nd48a = true;
      p.job = 1;
      p.modifypivotinfo = p.use48ajob2 = false;
      p.cntl(2) = kvpf1::u;
      classic_analysis_step c = analysis_step(a, p);
      c.rcpu = true;
      c.rupiv = false;
      kvsim5(c, errmes);
      minmmnz2[q] = c.info3;
      if (c.realnz)
        outcome = 2;
      else if (p.info(1) == -4)
        outcome = 4;
      else
        outcome = ma48_factorise(a, p, errmes);
    } else {
      outcome = ma28_factorise(a, p, errmes);
      const i32 copy = kvmnz::mmnz1 - p.lhscst + 1;
      minmmnz[q] = copy + ma28f::minirn;
      minmmnz1[q] = minmmnz2[q] = copy + ma28f::minicn;
    }
    if (outcome == 2) stop(me, "E-Need to redo testing since MMNZ not large enough", termination::user_err_id, errmes);
    if (outcome != 0)
      stop(me, "E-LU decomposition failed in the LU alternatives test", termination::user_err_id, errmes);
    vzcpu(end, errmes);
    cpu[q] = end - start;
    if (p.use48) minmmnz[q] = minmmnz1[q] = p.info(4);
  }
  static constexpr std::array<const char*, 6> line{"\\\\n CPU for LU decomp of LHS using MA48 was ",
                                                   "\\\\n CPU for LU decomp of transpose of LHS using MA48 was ",
                                                   "\\\\n CPU for LU decomp of LHS using MA28 was ",
                                                   "\\\\n CPU for LU decomp of transpose of LHS using MA28 was ",
                                                   "\\\\n CPU for LU decomp via MA48 and Markowitz pivots was ",
                                                   "\\\\n CPU for LU decomp of transpose via MA48 and Markowitz was "};
  for (std::size_t q = 0; q < 6; ++q) {
    if (q == 2 || q == 3)
      say(line[q] + fixed2(cpu[q]) + " seconds,\\\\n  Min value of MMNZ1=MMNZ2 is " + num(minmmnz1[q]) +
          " and min value of MMNZ is " + num(minmmnz[q]) + ".");
    else
      say(line[q] + fixed2(cpu[q]) + " seconds,\\\\n  Min value of MMNZ=MMNZ1 is " + num(minmmnz[q]) +
          " and min value of MMNZ2 is " + num(minmmnz2[q]) + ".");
  }
  errmes.clear();
  // No simulation was done: the run has no results to put in place.
  termination::end_before_results("The LU alternatives test (debug switch 177) has ended the run after its first LU.",
                                  errmes);
}

}  // namespace

void kvsim(step_solve_args& a, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVSIM");
  using kvrun1::kmstsl;
  using kvrun1::ksint;
  tsgemmcpu::totalsgemmcpu = 0.0;
  pass_state p;
  p.cntl.allocate({5});
  p.icntl.allocate({9});
  p.info.allocate({12}, 0);
  p.use48 = a.use48;
  p.firstcalc = a.kstepa == 1 && kmstsl == 1;
  p.keepadding =
      kvpf1::rupiv && !is(a.keepaddingrupivcmffile, "no") && (is(a.keepaddingrupivcmffile, "yes") || !kvmemwf::nzshm);
  if (kvdebg::debg(47) != 0) {
    if (p.keepadding)
      say(" [Release 10 reuse of pivots idea - always increase\\\\n    set of entries sent to MA48A - now in force.]");
    else if (vz::trim_right(a.modifypivotinfocmffile.view()) == "no")
      say(" ** KeepAddingToRUPivLHSMA48 and MayModifyPivotInfo are false\\\\n  so get Rel 9 reuse of pivots "
          "strategy. **");
    else
      say(" ** KeepAddingToRUPivLHSMA48 is false. **");
  }
  bool testlualternatives = false;
  if (kvdebg::debg(177) != 0) {
    say("Setting TestLUAlternatives true");
    kvpf1::rcpu = true;
    kvdebg::debg(109) = 1;
    vzbas1_variables::compressma48a = "no ";
    kvpf1::rupiv = false;
    if (a.ludecomposetranspose)
      stop(me, "E-LUDecomposeTranspose must not be true when DEBG(177) is set", termination::prog_err_id, errmes);
    testlualternatives = true;
  }

  pass_input input;
  input.take();
  for (;;) {  // the redo point: the pass starts again after the arrays were enlarged
    orsng::orsing = false;
    p.canupv = !nwnz::nwalnz;
    nwnz::nwalnz = false;
    p.pvfail = p.uselu = p.reuslu = p.fmlhs = false;
    if (dxinc1::pgdsim && kvmemwf::nzshm) {
      dxinc5::all_sim1(dxinc5::mmnrow, errmes);
      dxinc5::allsrw(5 * dxinc5::mmnrow, errmes);
      if (a.scaleq) dxinc5::all_scal(dxinc5::mmnrow, errmes);
      dxinc5::kvwdsimwk(dxinc1::totcol, true, errmes);
    }
    if (p.firstcalc && ksint == 1 && kvlg1::luop) check_old_lu_file(p.use48, a.scaleq, errmes);
    if (p.use48) p.lhscst = p.lhsrst = 1;
    if (a.autacc && ksint > 1 && kvlg1::luop) {
      clseq(kvun1::envun, "keep", errmes);
      kvlg1::luop = false;
    }
    if (p.use48) {
      ma48i(p.cntl.view(), p.icntl.view());
      if (kvmkow::markowitzpivots) p.icntl(4) = 0;
      if (kvdebg::debg(140) != 0) p.cntl(1) = 1.0F;
    } else {
      bdma28();
      bdma30();
      bdmc19();
      bdmc23();
    }
    a.newtcn = a.newtan == "n" ? a.newtcn + 1 : 0;
    pivot_names(a, p);

    if (a.kstepa == 1 && kmstsl > 1) {
      for (i32 j = 1; j <= dxinc5::nsubto + 1; ++j)
        for (i32 i = 1; i <= dxinc1::totrow; ++i) dxinc5::cumcol(i, j) = dxinc5::mstsol(i, j, kmstsl);
      end_of_pass(a, errmes);
      return;
    }
    if (p.firstcalc && ksint == 1) incpar(dxinc1::totrow, dxinc5::mbncol, "MBNCOL", errmes);
    vz::step_solve::condensed_argument_tables(errmes);
    if (ksint == 1 && a.kstepa == 1 && (kvrun1::usoebc || (kmstsl == 1 && a.rustp1 && !a.rhonew)))
      read_equations_file(me, errmes);
    kvsim_vz::output_sim_info(a.kstepa, kvmnz::eqnz, kvrun1::nsint, a.npassa, ksint);
    if (kvdebg::debg(240) != 0) {
      vz::ftext<40> when;
      vztdc(when, errmes);
      say(std::string(vz::trim_right(when.view())) + " -- starting SIMULATION [kvsim]");
    }
    if (a.rhonew && a.rustp1 && p.firstcalc) reread_equations_work_file(me, a.strhnz, errmes);
    if (kvdebg::debg(135) != 0) {
      say("About to call KVSIM1. C/R to continue");
      vz::ftext<80> line;
      vzincs(line, errmes);
    }
    make_rhs(a, errmes);

    // Where the factorisation comes from.
    bool need_lhs = true;
    if (p.firstcalc && ksint == 1 && kvlg1::luop) {
      st::usedlu = p.uselu = true;
      need_lhs = kvpf1::itref || kvpf1::wrnens;
    } else if (p.firstcalc && a.rustp1) {
      if (ksint == 1) st::usedlu = false;
      p.reuslu = true;
      need_lhs = false;
    } else {
      p.fmlhs = true;
    }
    if (need_lhs) {
      const bool ok = a.lhsorganised ? organised_lhs(me, true, ksint == 1 && p.firstcalc,
                                                     p.use48 && (kvpf1::rupiv || a.autacc), p.lhsnz, errmes)
                                     : assembled_lhs(me, a, p.lhsnz, errmes);
      if (!ok) return;
      p.lhnzor = p.lhsnz;
      if (a.ludecomposetranspose) {
        for (i32 k = 1; k <= p.lhsnz; ++k) std::swap(kvmnz::eqrow(k), kvmnz::eqcol(k));
        sort_by_column(p.lhsnz, dxinc1::totrow);
        say(" [Have formed transpose of LHS matrix.]");
      }
      if (a.scaleq)
        kvsim2(kvdebg::mmdebg, kvdebg::debg.view(), dxinc5::mmnrow, dxinc1::totrow, p.lhsnz, dxinc5::dsimrw,
               kvmnz::mmnz, kvmnz::mmnz1, kvmnz::mmnz2, a.kstepa, kmstsl, a.ksinta, dxinc5::dscal, dxinc5::rscal.view(),
               dxinc5::cscal.view(), kvmnz::eqcoef.view(), kvmnz::eqrow.view(), kvmnz::eqcol.view(),
               dxinc5::simrw.view(), errmes);
      if (!p.use48) ma28_copy(p, errmes);
    } else if (p.uselu) {
      p.lhsnz = p.lhnzor = a.lhsorganised ? kvmnz::eqnz : lhs_entries();
      if (!p.use48) {
        p.lhscst = kvmnz::mmnz1 + 1;
        p.lhsrst = kvmnz::mmnz + 1;
      }
    }
    vz::classic_debug::lhs_dumps(p.lhsnz, p.lhscst, p.lhsrst, errmes);
    if (testlualternatives && p.fmlhs) lu_alternatives_test(a, p, errmes);
    if (p.fmlhs && (2 * p.lhsnz > kvmnz::mmnz || 2 * p.lhsnz > kvmnz::mmnz1 || 2 * p.lhsnz > kvmnz::mmnz2))
      stop(me, "E-MMNZ,1,2/LHSNZ problem", termination::prog_err_id, errmes);

    bool redo = false;
    if (p.reuslu) {
      namespace pw = vz::pivot_work_file;
      if (p.use48) {
        i32 luno = 0, nkeep1 = 0;
        pw::read_ma48_slot1(kvun1::pwkun, me, dxinc1::totrow, a.scaleq, p.lhsnz, luno, nkeep1, errmes);
        p.lhnzor = p.lhsnz;
      } else {
        const bool copy = kvpf1::itref || kvpf1::wrnens;
        pw::read_ma28_slot1(kvun1::pwkun, me, dxinc1::totrow, a.scaleq, copy, ma28g::idisp, p.lhsnz, p.lhscst, p.lhsrst,
                            errmes);
        if (!copy) {
          p.lhscst = kvmnz::mmnz1 + 1;
          p.lhsrst = kvmnz::mmnz + 1;
        }
        p.lhnzor = p.lhsnz;
      }
    } else if (p.uselu) {
      if (!factors_from_lu_file(a, p, errmes)) {
        regrow(a, p, input, errmes);
        continue;
      }
    } else {
      if (p.use48) vz::classic_debug::omit_entries(p.lhsnz, p.lhscst, p.lhsrst, errmes);
      // The pivot reuse decision, the analysis and the factorisation; again after a failed reuse.
      for (;;) {
        if (p.use48) {
          pivot_reuse r;
          r.rupiv = kvpf1::rupiv;
          r.canupv = p.canupv;
          r.pvfail = p.pvfail;
          r.usedlu = st::usedlu;
          r.rcpu = kvpf1::rcpu;
          r.kstepa = a.kstepa;
          r.ksint = ksint;
          r.ksinta = a.ksinta;
          r.kmstsl = kmstsl;
          r.lhsnz = p.lhsnz;
          r.lhsnzpivot = st::lhsnzpivot;
          r.lhsnz1 = a.lhsnz1;
          r.mmr = kvpf1::mmr;
          r.mmi = kvpf1::mmi;
          r.pwkun = kvun1::pwkun;
          r.lhsath = st::lhsath;
          r.pivath = st::pivath;
          r.keepadding = p.keepadding;
          r.ludecomposetranspose = a.ludecomposetranspose;
          r.modifypivotinfocmffile = vz::trim_right(a.modifypivotinfocmffile.view());
          kvsim3(r, errmes);
          p.nd48a = r.nd48a;
          p.lhsnz = r.lhsnz;
          st::lhsnzpivot = r.lhsnzpivot;
          a.lhsnz1 = r.lhsnz1;
          st::lhsath = r.lhsath;
          st::pivath = r.pivath;
          p.modifypivotinfo = r.modifypivotinfo;
          p.modifypivotinfoallabove = r.modifypivotinfoallabove;
          p.use48ajob2 = r.use48ajob2;
        } else {
          std::array<i32, 2> idisp{ma28g::idisp[0], ma28g::idisp[1]};
          i32 n2 = 0;
          kvsim4(a.kstepa, kmstsl, kvpf1::rupiv, p.canupv, kvun1::pwkun, p.lhscst, p.nd28a, idisp, n2,
                 st::pivath.view(), errmes);
          ma28g::idisp[0] = idisp[0];
          ma28g::idisp[1] = idisp[1];
          if (!p.nd28a) {
            // Without a copy of the LHS at the far ends, the entries are kept aside: the pivots
            // come into the column array and the refactorisation overwrites the values.
            if (p.lhscst > kvmnz::mmnz1) p.keep_entries();
            read_ma28_pivots(errmes);
          }
        }
        p.us48a = false;
        vzcpu(p.t_lu, errmes);
        vzielaps(p.y_lu, p.d_lu, p.s_lu, errmes);
        say("\\\\n (Calculating the LU decomposition.)");
        say(" [KSTEPA=" + num(a.kstepa) + ", NPASSA=" + num(a.npassa) + "]");
        int outcome = 0;
        if (p.use48) {
          p.job = 1;
          p.cntl(2) = kvpf1::u;
          if (kvdebg::debg(49) != 0 || kvdebg::debg(50) != 0) {
            char logch = ' ';
            i32 logun = 0;
            vzlog(logch, logun, errmes);
            if (logch == 'b' || logch == 'l') p.icntl(1) = p.icntl(2) = logun;
            p.icntl(3) = kvdebg::debg(50) != 0 ? 4 : 3;
          }
          if (p.nd48a) {
            // Kept to name the rows and columns of a structurally singular LHS, which the analyses
            // do not list.
            p.pattern_row.assign(kvmnz::eqrow.data(), kvmnz::eqrow.data() + p.lhsnz);
            p.pattern_col.assign(kvmnz::eqcol.data(), kvmnz::eqcol.data() + p.lhsnz);
          }
          classic_analysis_step c = analysis_step(a, p);
          kvsim5(c, errmes);
          p.nd48a = c.nd48a;
          p.us48a = c.us48a;
          p.realnz = c.realnz;
          pznz2::minnz = c.minnz;
          pznz2::minnz1 = c.minnz1;
          pznz2::minnz2 = c.minnz2;
          if (p.realnz) {
            nwnz::nwmnz = c.nwmnz;
            nwnz::nwmnz1 = c.nwmnz1;
            outcome = 2;
          } else if (p.nd48a && p.info(1) == -4) {
            p.strank = p.info(10);
            outcome = 4;
          } else if (p.nd48a && kvdebg::debg(46) != 0 &&
                     (mslave::isslave ? (mslave::thisslaveksinta == 1 && kvrun1::kstep == 3)
                                      : (a.ksinta == 1 && kvrun1::kstep == 2))) {
            kvsin1::lhsing = true;
            stop(me, "E-LHS numerically singular - DEBG(46)", termination::user_err_id, errmes);
            return;
          } else if (vz::is_error(errmes)) {
            return;
          } else {
            if (p.us48a) vz::classic_debug::block_reports(a.ludecomposetranspose, errmes);
            outcome = ma48_factorise(a, p, errmes);
          }
        } else {
          outcome = ma28_factorise(a, p, errmes);
        }
        if (outcome == 1) continue;  // a failed reuse: decide again, then analyse afresh
        if (outcome == 3) return;
        if (outcome == 2) {
          if (p.use48 && p.realnz && kvmnz::mmnz < 2 * p.lhnzor)
            stop(me, "E-MMNZ,LHNZOR problem", termination::prog_err_id, errmes);
          regrow(a, p, input, errmes);
          redo = true;
          break;
        }
        if (outcome == 4) {
          if (!structurally_singular(a, p, errmes)) {
            if (!vz::is_error(errmes)) errmes = "E-LHS structurally singular";
            return;
          }
          p.pvfail = true;  // the modified equations are analysed afresh
          continue;
        }
        break;
      }
    }
    if (redo) continue;
    if (!p.uselu && !p.reuslu && (p.us28a || p.use48))
      vz::classic_debug::block_statistics(p.us28a, p.nd48a, vz::fview<const i32>(p.info.data(), p.info.shape()),
                                          errmes);

    if (ksint == 1 && p.firstcalc && kvlg1::savelu && !p.uselu && !p.reuslu) {
      i32 idisp[2] = {ma28g::idisp[0], ma28g::idisp[1]};
      if (p.use48) idisp[1] = p.info(4);
      pzwlu(kvun1::saveun, p.use48, kvpf1::u, dxinc1::totrow, idisp, kvmnz::mmnz1, kvmnz::eqcoef.data(),
            kvmnz::mmnz2, kvmnz::eqcol.data(), kvmnz::mmnz, kvmnz::eqrow.data(), dxinc5::mmnrow, dxinc5::ikeep1.data(),
            a.scaleq, dxinc5::dscal, dxinc5::rscal.data(), dxinc5::cscal.data(), errmes);
      vziefn(0, kvun1::saveun, " New LU file is", errmes);
      clseq(kvun1::saveun, "keep", errmes);
      kvlg1::savelu = false;
    }
    if ((kvpf1::rupiv || (a.autacc && p.firstcalc)) && !p.use48 && (p.us28a || p.uselu))
      write_ma28_pivots(a, p, errmes);
    break;
  }

  vz::classic_debug::dump_rhs(errmes);
  if (kvdebg::debg(206) != 0) {
    say("DEBG(206). CUMCOL (RHS entries) going to KVS3C follow");
    vztoar('t', 0, static_cast<i32>(dxinc5::cumcol.size()), dxinc5::cumcol.data(), 1, dxinc1::totrow, 1, errmes);
  }
  solve_all(a, {p.use48, p.lhscst, p.lhsrst, p.lhnzor}, p.cntl.view(), p.icntl.view(), p.info.view(), errmes);
  vz::classic_debug::dump_solution(errmes);
  const vz::errmes_t solved = errmes;
  end_of_pass(a, errmes);
  if (vz::is_error(solved)) errmes = solved;
}
