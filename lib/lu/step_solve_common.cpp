#include "lu/step_solve_common.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "closure/shock_partition.hpp"
#include "closure/newton_shock.hpp"
#include "closure/shock_work_file.hpp"
#include "command/ma50flo_settings.hpp"
#include "command/option_settings.hpp"
#include "command/run_areas.hpp"
#include "core/arith_checks.hpp"
#include "core/clocks.hpp"
#include "core/int_helpers.hpp"
#include "core/io_errors.hpp"
#include "core/io_runtime.hpp"
#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/seq_files.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "equations/equations_file_readers.hpp"
#include "equations/zero_rows_columns.hpp"
#include "headerarray/ha_general.hpp"
#include "lu/classic_analysis.hpp"
#include "lu/cplog9.hpp"
#include "lu/lhs_assembly.hpp"
#include "lu/lhs_scaling.hpp"
#include "lu/lu_file.hpp"
#include "lu/lu_return_codes.hpp"
#include "lu/ma48_controls.hpp"
#include "lu/ma48_factorise.hpp"
#include "lu/ma48mod.hpp"
#include "lu/ma50_dense.hpp"
#include "lu/ma50flo.hpp"
#include "lu/memory_report.hpp"
#include "lu/pivot_work_file.hpp"
#include "lu/residual_check.hpp"
#include "lu/rhs_solve.hpp"
#include "lu/singularity_report.hpp"
#include "lu/sparse_utils.hpp"
#include "lu/step_rhs.hpp"
#include "lu/step_solve_common.hpp"
#include "manref/vzmanref.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmnz.hpp"
#include "model/dxinc1.hpp"
#include "model/kvrun1.hpp"
#include "model/kxkvcom1.hpp"

namespace vz::step_solve {

using i32 = std::int32_t;

std::string num(i32 v) { return std::string(m_str::str_from_int(v).view()); }
std::string real(float v) { return std::string(m_str::str_from_re(v).view()); }
std::string fixed2(float t) { return std::string(m_str::str_from_re(t, "F12.2").view()); }


void reference(const char* id, const char* old) {
  vz::errmes_t e;
  vzmanref::manreftt(id, old, e);
}

// The cumulative and subtotal columns (mmnrow x (mmsbt + 1)), the multi-step solutions and the
// steps of calculations 1 to 3.
vz::fview<float> cumcol_view() {
  return vz::fview<float>(dxinc5::cumcol.data(), {vz::fdim(dxinc5::mmnrow), vz::fdim(dxinc5::mmsbt + 1)});
}
vz::fview<float> mstsol_view() {
  return vz::fview<float>(dxinc5::mstsol.data(), {vz::fdim(std::max(dxinc5::dim1_mstsol, 1)),
                                                  vz::fdim(dxinc5::mmsbt + 1), vz::fdim(dxinc5::dmstsl)});
}
std::span<const i32> calculation_steps() {
  return std::span<const i32>(dxinc5::mstsl);
}

// Sorts the first nz entries of the nonzero arrays into column order over ncol
// columns, with the column starts in colptr and every entry's column number
// written back into eqcol.
void sort_by_column(i32 nz, i32 ncol, vz::kept_column_sort* kept) {
  if (kept != nullptr) {
    kept->sort(ncol, nz, all(kvmnz::eqcoef), all(kvmnz::eqrow), all(kvmnz::eqcol), all(dxinc5::colptr));
    return;
  }
  mc20a(ncol, nz, kvmnz::eqcoef.view(), kvmnz::eqrow.view(), dxinc5::colptr.view(), kvmnz::eqcol.view(), 0);
  dxinc5::colptr(ncol + 1) = nz + 1;
  i32 n = 0;
  pzcolp(n, nz, ncol, all(dxinc5::colptr), all(kvmnz::eqcol));
}

namespace {
vz::kept_column_sort lhs_order, transposed_lhs_order;
void release_orders() {
  for (vz::kept_column_sort* s : {&lhs_order, &transposed_lhs_order}) {
    s->release();
    s->keep_first_order(false);
  }
}
const bool orders_registered = vz::state::register_reset(&release_orders);
}  // namespace

// The residual checks' record kept from one pass to the next.
namespace kept_residual_copy {
namespace {
pzrsid_work sums;
void release() { sums = pzrsid_work{}; }
const bool registered = vz::state::register_reset(&release);
}  // namespace
}  // namespace kept_residual_copy

vz::kept_column_sort& lhs_sort() { return lhs_order; }
vz::kept_column_sort& transposed_lhs_sort() { return transposed_lhs_order; }

// The right-hand sides of the pass (cumulative and subtotal columns) from the
// shocks.
void make_rhs(const step_solve_args& a, vz::errmes_t& errmes) {
  step_rhs_inputs r;
  r.lhrhdn = a.lhsorganised;
  r.rustp1 = a.rustp1;
  r.kstep = kvrun1::kstep;
  r.kstepa = a.kstepa;
  r.kmstsl = kvrun1::kmstsl;
  r.nmstsl = dxinc5::nmstsl;
  r.dmstsl = dxinc5::dmstsl;
  r.mstsl = calculation_steps();
  r.nstep = dxinc5::mstsl[static_cast<std::size_t>(std::clamp(kvrun1::kmstsl, 1, dxinc5::dmstsl))];
  r.ksint = kvrun1::ksint;
  r.nsint = kvrun1::nsint;
  r.numcvc = dxinc1::numcvc;
  r.cvctp = dxinc1::cvctp;
  r.cvcnam = dxinc1::cvcnam;
  r.method = dxinc1::method.view();
  r.cvcncp = all(dxinc1::cvcncp);
  r.swkun = kvun1::swkun;
  r.axtun = kvun1::axtun;
  r.mmshk = dxinc5::mmshk;
  r.tshock = dxinc5::tshock;  // kept when the pass reads no shocks
  r.mmcomp = dxinc5::mmcomp;
  r.newtan = a.newtan.view();
  r.autacc = a.autacc;
  r.sidone = a.sidone;
  r.silen = a.silen;
  r.mmnz = kvmnz::mmnz;
  r.mmnz1 = kvmnz::mmnz1;
  r.mmncol = dxinc5::mmncol;
  r.mbncol = dxinc5::mbncol;
  r.totcol = dxinc1::totcol;
  r.mmnrow = dxinc5::mmnrow;
  r.totrow = dxinc1::totrow;
  r.eqcoef = kvmnz::eqcoef.view();
  r.eqrow = kvmnz::eqrow.view();
  r.colptr = dxinc5::colptr.view();
  r.mmlist = dxinc5::mmlist;
  r.shock = dxinc5::shock.view();
  r.shcomp = all(dxinc1::shcomp);
  r.tshlst = dxinc5::tshlst;
  r.shlst = vz::fview<const i32>(dxinc5::shlst.data(), dxinc5::shlst.shape());
  r.cumcol = cumcol_view();
  r.mstsol = mstsol_view();
  r.mmsbt = dxinc5::mmsbt;
  r.nsubto = dxinc5::nsubto;
  r.shenv = vz::fview<const char>(dxinc5::shenv.data(), {vz::fdim(dxinc5::mmncol), vz::fdim(dxinc5::mmsbt + 1)});
  kvsim1(r, errmes);
  dxinc5::tshock = r.tshock;
}

void solve_all(const step_solve_args& a, const lhs_layout& lhs, vz::fview<float> cntl, vz::fview<i32> icntl,
               vz::fview<i32> info, vz::errmes_t& errmes) {
  std::vector<float> error(3, 0.0F);
  rhs_solve_arrays s;
  s.mmnrow = dxinc5::mmnrow;
  s.totrow = dxinc1::totrow;
  s.rhs = dxinc5::rhs.view();
  s.mmnz1 = kvmnz::mmnz1;
  s.mmnz = kvmnz::mmnz;
  s.mmnz2 = kvmnz::mmnz2;
  s.mmnz48 = kvmnz::mmnz48;
  s.eqcoef = kvmnz::eqcoef.view();
  s.eqcol = kvmnz::eqcol.view();
  s.eqrow = kvmnz::eqrow.view();
  s.dkeep1 = dxinc5::dkeep1;
  s.ikeep1 = dxinc5::ikeep1.view();
  s.dsimrw = dxinc5::dsimrw;
  s.simrw = dxinc5::simrw.view();
  s.itref = kvpf1::itref;
  s.wrnens = kvpf1::wrnens;
  s.ksint = kvrun1::ksint;
  s.kstepa = a.kstepa;
  s.lhscst = lhs.lhscst;
  s.lhsrst = lhs.lhsrst;
  s.lhsnz = lhs.lhsnz;
  s.itrefr = dxinc5::itrefr.view();
  s.itrefy = dxinc5::itrefy.view();
  s.itrfrd = dxinc5::itrfdr.view();
  s.itrfar = dxinc5::itrfar.view();
  s.swkun = kvun1::swkun;
  s.rcpu = kvpf1::rcpu;
  s.mmdebg = kvdebg::mmdebg;
  s.debg = kvdebg::debg.view();
  s.use48 = lhs.use48;
  s.cntl = cntl;
  s.icntl = icntl;
  s.error = vz::fview<float>(error.data(), {vz::fdim(3)});
  s.info = info;
  s.diww = static_cast<i32>(dxinc5::iww.size());
  s.iww = dxinc5::iww.view();
  s.ludecomposetranspose = a.ludecomposetranspose;
  s.scaleq = a.scaleq;
  s.dscal = dxinc5::dscal;
  s.rscal = dxinc5::rscal.view();
  s.cscal = dxinc5::cscal.view();
  // A run of several passes keeps the residual checks' copy of the left-hand side by equations
  // from one pass to the next, where the pattern mostly stays; a single pass frees it at once.
  const bool passes_follow = dxinc5::nmstsl > 1 || a.npassa > 1 || kvrun1::nsint > 1;
  if (!passes_follow) kept_residual_copy::sums = pzrsid_work{};
  kvs3c(s, cumcol_view(), kvrun1::kmstsl, dxinc5::nmstsl, dxinc5::mbncol, mstsol_view(), dxinc5::mmsbt, dxinc5::nsubto,
        errmes, passes_follow ? &kept_residual_copy::sums : nullptr);
}

void memory_report(bool autacc, bool use48, vz::errmes_t& errmes) {
  kvtmem(autacc, kvrun1::nsint, dxinc1::pgdsim, false, kvmnz::mmnz, kvmnz::mmnz1, kvmnz::mmnz2, kvnzbg::mmnzbig,
         kvnzbg::mmnz1big, kvnzbg::mmnz2big, use48, kvnzbg::lhsnzbig, kvdebg::mmdebg, kvdebg::debg.view(), errmes);
}

// The stored LHS of the Equations file (usoebc, or the first pass of a redone
// subinterval).
void read_equations_file(std::string_view routine, vz::errmes_t& errmes) {
  vzrew(kvun1::eqsun, errmes);
  const i32 nv = std::max(dxinc1::mmncvc, 1);
  std::vector<vz::ftext<15>> names(static_cast<std::size_t>(nv));
  std::vector<i32> ncomp(static_cast<std::size_t>(nv), 0);
  vz::ftext<8> model;
  vz::ftext<60> modeli;
  i32 versio = 0, ncvc1 = 0, trow1 = 0, eqnz1 = 0, tcol1 = 0;
  rdeq4(kvun1::eqsun, nv, "MMNCVC", dxinc5::mmnrow, "MMNROW", kvmnz::mmnz1, "MMNZ1", kvmnz::mmnz, "MMNZ",
        dxinc5::mmncol, "MMNCOL", model, versio, modeli, ncvc1, names, ncomp, trow1, eqnz1, all(kvmnz::eqcoef),
        all(kvmnz::eqrow), tcol1, all(dxinc5::colptr), errmes);
  if (kvrun1::kmstsl == 1) {
    dxinc1::totrow = trow1;
    kvmnz::eqnz = eqnz1;
    dxinc1::totcol = tcol1;
  } else {
    if (dxinc1::totrow != trow1) stop(routine, "TOTROW is not equal TROW1", termination::prog_err_id, errmes);
    if (dxinc1::totcol != tcol1) stop(routine, "TOTCOL is not equal TCOL1", termination::prog_err_id, errmes);
  }
  if (dxinc1::numcvc != ncvc1) stop(routine, "NUMCVC is not equal NCVC1", termination::prog_err_id, errmes);
}

// The stored equation matrix re-read from the Equations work file: strhnz
// records of a value, a row and a column.
void reread_equations_work_file(std::string_view routine, i32 strhnz, vz::errmes_t& errmes) {
  vzrew(kvun1::ewkun, errmes);
  if (strhnz > kvmnz::mmnz || strhnz > kvmnz::mmnz1 || strhnz > kvmnz::mmnz2)
    stop(routine, "E-STRHNZ exceeds MMNZ", termination::prog_err_id, errmes);
  for (i32 k = 1; k <= strhnz; ++k) {
    char rec[12];
    std::size_t got = 0;
    const i32 ios = vz::io::read_record(kvun1::ewkun, rec, sizeof rec, &got);
    if (ios != 0 || got < sizeof rec) {
      errmes = ios < 0 ? "E-Premature end of the Equations work file" : "E-Error reading the Equations work file";
      termination::error_stop(routine, errmes.view(),
                              ios < 0 ? termination::end_in_read_err_id : termination::read_err_id, ios, kvun1::ewkun);
      return;
    }
    std::memcpy(&kvmnz::eqcoef(k), rec, 4);
    std::memcpy(&kvmnz::eqrow(k), rec + 4, 4);
    std::memcpy(&kvmnz::eqcol(k), rec + 8, 4);
  }
  mc20a(dxinc1::totcol, strhnz, kvmnz::eqcoef.view(), kvmnz::eqrow.view(), dxinc5::colptr.view(), kvmnz::eqcol.view(),
        0);
  dxinc5::colptr(dxinc1::totcol + 1) = strhnz + 1;
}

bool organised_lhs(std::string_view routine, bool classic, bool first_of_run, bool sort, i32& lhsnz,
                   vz::errmes_t& errmes) {
  const i32 n = dxinc1::totrow;
  lhsnz = kvmnz::eqnz;
  if (first_of_run) say("\\\\n  (Total number of endogenous variables is " + num(n) + ".)");
  say("  (Total number of nonzero entries \\\\n   in the left hand side matrix is " + num(lhsnz) + ".)");
  if (sort) sort_by_column(lhsnz, n, &lhs_sort());
  bool rowne = false, rowaez = false, colne = false, colaez = false;
  vz::equation_matrix::block_tables blocks = vz::equation_matrix::model_blocks(true);
  std::vector<i32> rowptr(static_cast<std::size_t>(n + 2), 0);
  eqrcz2(n, n, "lhs", lhsnz, all(kvmnz::eqcoef), all(kvmnz::eqrow), all(kvmnz::eqcol), vz::equation_matrix::lhs_columns(),
         vz::equation_matrix::model_sets(), blocks, n + 2, n + 2, rowne, rowaez, colne, colaez, errmes);
  if (!(rowne || rowaez || colne || colaez)) return true;
  say(std::string("\\\\n  The LHS Matrix must be ") + (classic ? "structurally " : "") +
      "singular because\\\\n   at least one row or column contains no entries.");
  reference("vzd1.2.13.2", "[See section 2.13.2 of VZD-1.]");
  reference("vzd3.15.1", "[See section 15.1 of VZD-3.]");
  reference("vzd3.15.2", "[See section 15.2 of VZD-3.]");
  if (classic) {
    say("  See above for detailed information about the row(s)   and/or column(s) which show these problems.");
  } else {
    say("  See above for detailed information about the row(s)");
    say("  and/or column(s) which show these problems.");
  }
  kvsin1::lhsing = true;
  stop(routine, "E-One row or column of LHS Matrix has no entries", termination::user_err_id, errmes);
  errmes = "E-One row or column of LHS Matrix has no entries";
  return false;
}

// The LHS assembled from the whole equation matrix. False when the pass ends.
bool assembled_lhs(std::string_view routine, const step_solve_args& a, i32& lhsnz, vz::errmes_t& errmes) {
  std::vector<i32> nendco;
  try {
    nendco.assign(static_cast<std::size_t>(std::max(dxinc5::mmcomp, 1)), 0);
  } catch (const std::bad_alloc&) {
    stop(routine, "E-Allocation of NENDCO failed", termination::alloc_err_id, errmes);
    return false;
  }
  pzflhm(a.caller.view(), vz::equation_matrix::lhs_columns(), vz::equation_matrix::model_sets(),
         vz::equation_matrix::model_blocks(true), dxinc1::totrow, dxinc5::tndlst, all(kvmnz::eqcoef), all(kvmnz::eqcol),
         all(kvmnz::eqrow), all(dxinc5::colptr), 0, 0, 0, lhsnz, nendco, dxinc1::totrow + 2, errmes);
  return !vz::is_error(errmes);
}

// The number of entries of the endogenous columns of the whole equation matrix
// (column order).
i32 lhs_entries() {
  i32 nz = 0;
  for (i32 j = 1; j <= dxinc1::totcol; ++j)
    if (dxinc5::shenv(j, 1) == 'n') nz += dxinc5::colptr(j + 1) - dxinc5::colptr(j);
  return nz;
}

bool last_factorisation_of_run(const step_solve_args& a) {
  return a.kstepa == a.npassa && kvrun1::kmstsl == dxinc5::nmstsl && kvrun1::ksint == kvrun1::nsint && !a.autacc &&
         !cplog4::autac0 && !cplog1::cpdoap && !cplog1::cpdoac;
}

// The pass's sums, the comparison with the previous pass and the Newton report.
void pass_summary(step_solve_args& a, vz::errmes_t& errmes) {
  double sumabs = 0.0, sumsq = 0.0;
  for (i32 i = 1; i <= dxinc1::totrow; ++i) {
    const double v = dxinc5::cumcol(i, 1);
    sumabs += std::fabs(v);
    sumsq += v * v;
  }
  const auto curas = static_cast<float>(sumabs);
  const auto curnm = static_cast<float>(std::sqrt(sumsq));
  const bool newton = a.newtan == "n";
  if (a.kstepa > 1 && !newton) {
    bool warn = curas < 0.5F * a.prevas || curas > 2.0F * a.prevas;
    const double len = cpdbl2::cpslen, prev = cpdbl3::cpslenpreviousstep;
    if (cplog1::cpdoap && (prev > 1.0001 * len || prev < 0.9999 * len || cplog9::cpstatechprevstep)) warn = false;
    if (warn) {
      say("\\\\n %%WARNING. Variation in endogenous values between this\\\\n   "
          "and the previous pass may indicate "
          "nonconvergence of the solutions.");
      say(" Sum of absolute values of the endogenous variables on pass " + num(a.kstepa) + " is " + real(curas) +
          "\\\\n  while this sum was " + real(a.prevas) + " on the previous pass.");
      reference("vzd3.12.6.2", "[See section 12.6.2 of VZD-3 for more information.]");
      errmes = "W-Variation in solutions between passes";
      termination::vzwrn("in", 1, "convergence");
    }
  } else if (a.kstepa > 1) {
    say("\\\\n [After Newton correction number " + num(a.newtcn) + " after " + num(kvrun1::kstep) + " Euler steps.]");
    say(" Sum of absolute values of endogenous variables for Newton correction "
        "is " +
        real(curas) + ".\\\\n The norm of this Newton correction vector is " + real(curnm) + ".\\\\n");
  }
  a.prevas = curas;
}

// The shocks of the first pass read again for the next pass.
void first_pass_shocks(const step_solve_args& a, vz::errmes_t& errmes) {
  vzrew(kvun1::swkun, errmes);
  if (!(a.newtan == "u" || a.newtan == "c")) return;
  const std::string_view head = cplog1::cpdoac ? "SHCI" : "SHOC";
  dxinc5::tshock = vz::read_shock_values(kvun1::swkun, head, dxinc5::mmshk, all(dxinc5::shock), errmes);
  const i32 nstep = dxinc5::mstsl[static_cast<std::size_t>(std::clamp(kvrun1::kmstsl, 1, dxinc5::dmstsl))];
  kvpshk(kvrun1::kstep, a.kstepa, nstep, kvrun1::ksint, kvrun1::nsint, dxinc1::numcvc, all(dxinc1::shcomp),
         dxinc1::cvctp, dxinc5::mmshk, dxinc5::tshock, all(dxinc5::shock), dxinc5::nmstsl, calculation_steps(),
         kvrun1::kmstsl, dxinc1::cvcnam, a.autacc, a.sidone, a.silen, errmes);
  if (a.newtan == "c")
    kvnwsh("add", dxinc1::numcvc, dxinc1::cvcnam, all(dxinc1::shcomp), dxinc5::mmshk, dxinc5::tshock,
           all(dxinc5::shock), errmes);
}

void condensed_argument_tables(vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  i32 k = 0, at = 0, from = 0;
  for (i32 v = 1; v <= numvc; ++v) {
    const i32 nind = vcnind(v);
    if (vcstat(v) == "c") {
      dxinc1::cvcnin(++k) = nind;
      for (i32 a = 1; a <= nind; ++a) {
        if (++at > dxinc1::dcvcsn) {
          errmes = "E-DCVCSN error";
          termination::error_stop("KVSIM_VZ", errmes.view(), termination::prog_err_id);
          return;
        }
        dxinc1::cvcstn(at) = vcstn(from + a);
      }
    }
    from += nind;
  }
  dxinc1::ncvcsn = at;
}

void lu_file_head(std::string_view routine, bool& luse48, i32& lunzf, vz::errmes_t& errmes) {
  if (kvrun1::ksint != 1 || kvrun1::kmstsl != 1)
    stop(routine, "E-USELU should not be true", termination::prog_err_id, errmes);
  if (!kvrun1::usoebc) stop(routine, "E-Expect USOEBC true for PZRNLU", termination::prog_err_id, errmes);
  pzrnlu(kvun1::envun, luse48, lunzf, errmes);
}

}  // namespace vz::step_solve
