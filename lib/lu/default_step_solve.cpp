#include "lu/default_step_solve.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "closure/shock_partition.hpp"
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

namespace kvsim_vz {
namespace {

using i32 = std::int32_t;
constexpr std::string_view me = "KVSIM_VZ";

void say(const std::string& s) { vz_output::vz_to_out_1('t', 0, s); }
std::string num(i32 v) { return std::string(m_str::str_from_int(v).view()); }
std::string real(float v) { return std::string(m_str::str_from_re(v).view()); }
std::string fixed2(float t) { return std::string(m_str::str_from_re(t, "F12.2").view()); }

// Sets the message and stops under the driver's name; true when the stop came
// back (only a message about the LHS does, under the main program's singularity
// context).
bool stop(std::string_view text, i32 code, vz::errmes_t& errmes) {
  errmes = text;
  termination::error_stop(me, errmes.view(), code);
  return true;
}

void reference(const char* id, const char* old) {
  vz::errmes_t e;
  vzmanref::manreftt(id, old, e);
}

// The whole extent of an array as a span.
template <class T>
std::span<T> all(vz::farray<T>& a) {
  return std::span<T>(a.data(), static_cast<std::size_t>(a.size()));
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
  return std::span<const i32>(dxinc5::mstsl.data() + 1, static_cast<std::size_t>(dxinc5::dmstsl));
}

// Sorts the first nz entries of the nonzero arrays into column order over ncol
// columns, with the column starts in colptr and every entry's column number
// written back into eqcol.
void sort_by_column(i32 nz, i32 ncol) {
  mc20a(ncol, nz, kvmnz::eqcoef.view(), kvmnz::eqrow.view(), dxinc5::colptr.view(), kvmnz::eqcol.view(), 0);
  dxinc5::colptr(ncol + 1) = nz + 1;
  i32 n = 0;
  pzcolp(n, nz, ncol, all(dxinc5::colptr), all(kvmnz::eqcol));
}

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

// The solve of every right-hand side of the pass with the MA48 factors.
void solve_all(const step_solve_args& a, i32 lhsnz, vz::fview<float> cntl, vz::fview<i32> icntl, vz::fview<i32> info,
               vz::errmes_t& errmes) {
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
  s.lhscst = s.lhsrst = 1;
  s.lhsnz = lhsnz;
  s.itrefr = dxinc5::itrefr.view();
  s.itrefy = dxinc5::itrefy.view();
  s.itrfrd = dxinc5::itrfdr.view();
  s.itrfar = dxinc5::itrfar.view();
  s.swkun = kvun1::swkun;
  s.rcpu = kvpf1::rcpu;
  s.mmdebg = kvdebg::mmdebg;
  s.debg = kvdebg::debg.view();
  s.use48 = true;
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
  kvs3c(s, cumcol_view(), kvrun1::kmstsl, dxinc5::nmstsl, dxinc5::mbncol, mstsol_view(), dxinc5::mmsbt, dxinc5::nsubto,
        errmes);
}

void memory_report(bool autacc, vz::errmes_t& errmes) {
  kvtmem(autacc, kvrun1::nsint, dxinc1::pgdsim, false, kvmnz::mmnz, kvmnz::mmnz1, kvmnz::mmnz2, kvnzbg::mmnzbig,
         kvnzbg::mmnz1big, kvnzbg::mmnz2big, true, kvnzbg::lhsnzbig, kvdebg::mmdebg, kvdebg::debg.view(), errmes);
}

// The old LU file's records "MA48" and "SCAL" at the first pass of the run
// (scaleq follows the file's choice).
void check_old_lu_file(bool& scaleq, vz::errmes_t& errmes) {
  vz::ftext<4> temp;
  bool found = false;
  psfils(kvun1::envun, "MA48", temp, found, errmes);
  if (!found) {
    say(" %% Old LU file is not from MA48. So please adjust");
    say("    \"M28\" flag in from your Command file and rerun this.");
    stop("E-LU not from MA48", termination::user_err_id, errmes);
  }
  psfils(kvun1::envun, "SCAL", temp, found, errmes);
  if (found && !scaleq)
    say("\\\\n Scaling the equations since this was done when producing the LU "
        "file.)\\\\n");
  if (!found && scaleq)
    say("\\\\n Not scaling the equations since this happened when producing "
        "the LU file.\\\\n");
  scaleq = found;
}

// The stored LHS of the Equations file (usoebc, or the first pass of a redone
// subinterval).
void read_equations_file(vz::errmes_t& errmes) {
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
    if (dxinc1::totrow != trow1) stop("TOTROW is not equal TROW1", termination::prog_err_id, errmes);
    if (dxinc1::totcol != tcol1) stop("TOTCOL is not equal TCOL1", termination::prog_err_id, errmes);
  }
  if (dxinc1::numcvc != ncvc1) stop("NUMCVC is not equal NCVC1", termination::prog_err_id, errmes);
}

// The stored equation matrix re-read from the Equations work file: strhnz
// records of a value, a row and a column.
void reread_equations_work_file(i32 strhnz, vz::errmes_t& errmes) {
  vzrew(kvun1::ewkun, errmes);
  if (strhnz > kvmnz::mmnz || strhnz > kvmnz::mmnz1 || strhnz > kvmnz::mmnz2)
    stop("E-STRHNZ exceeds MMNZ", termination::prog_err_id, errmes);
  for (i32 k = 1; k <= strhnz; ++k) {
    char rec[12];
    std::size_t got = 0;
    const i32 ios = vz::io::read_record(kvun1::ewkun, rec, sizeof rec, &got);
    if (ios != 0 || got < sizeof rec) {
      errmes = ios < 0 ? "E-Premature end of the Equations work file" : "E-Error reading the Equations work file";
      termination::error_stop(me, errmes.view(), ios < 0 ? termination::end_in_read_err_id : termination::read_err_id,
                              ios, kvun1::ewkun);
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

// The LHS when the nonzero arrays already hold it alone. False when the pass
// ends (an empty or all-zero row or column).
bool organised_lhs(bool first_of_run, i32& lhsnz, vz::errmes_t& errmes) {
  const i32 n = dxinc1::totrow;
  lhsnz = kvmnz::eqnz;
  if (first_of_run) say("\\\\n  (Total number of endogenous variables is " + num(n) + ".)");
  say("  (Total number of nonzero entries \\\\n   in the left hand side matrix "
      "is " +
      num(lhsnz) + ".)");
  sort_by_column(lhsnz, n);
  bool rowne = false, rowaez = false, colne = false, colaez = false;
  vz::equation_matrix::block_tables blocks = vz::equation_matrix::model_blocks(true);
  std::vector<i32> rowptr(static_cast<std::size_t>(n + 2), 0);
  eqrcz2(n, n, "lhs", lhsnz, all(kvmnz::eqcoef), all(kvmnz::eqrow), all(kvmnz::eqcol), lhs_column_tables(),
         vz::equation_matrix::model_sets(), blocks, n + 2, n + 2, rowne, rowaez, colne, colaez, errmes);
  if (!(rowne || rowaez || colne || colaez)) return true;
  say("\\\\n  The LHS Matrix must be singular because\\\\n   at least one row "
      "or column contains no entries.");
  reference("vzd1.2.13.2", "[See section 2.13.2 of VZD-1.]");
  reference("vzd3.15.1", "[See section 15.1 of VZD-3.]");
  reference("vzd3.15.2", "[See section 15.2 of VZD-3.]");
  say("  See above for detailed information about the row(s)");
  say("  and/or column(s) which show these problems.");
  kvsin1::lhsing = true;
  stop("E-One row or column of LHS Matrix has no entries", termination::user_err_id, errmes);
  errmes = "E-One row or column of LHS Matrix has no entries";
  return false;
}

// The LHS assembled from the whole equation matrix. False when the pass ends.
bool assembled_lhs(const step_solve_args& a, i32& lhsnz, vz::errmes_t& errmes) {
  std::vector<i32> nendco;
  try {
    nendco.assign(static_cast<std::size_t>(std::max(dxinc5::mmcomp, 1)), 0);
  } catch (const std::bad_alloc&) {
    stop("E-Allocation of NENDCO failed", termination::alloc_err_id, errmes);
    return false;
  }
  pzflhm(a.caller.view(), lhs_column_tables(), vz::equation_matrix::model_sets(),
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

// The old LU file's factorisation (first pass of the run). False when the
// arrays were enlarged and the pass must start again.
bool factors_from_lu_file(const step_solve_args& a, i32 lhsnz, vz::errmes_t& errmes) {
  if (kvrun1::ksint != 1 || kvrun1::kmstsl != 1) stop("E-USELU should not be true", termination::prog_err_id, errmes);
  if (!kvrun1::usoebc) stop("E-Expect USOEBC true for PZRNLU", termination::prog_err_id, errmes);
  bool luse48 = false;
  i32 lunzf = 0;
  pzrnlu(kvun1::envun, luse48, lunzf, errmes);
  if (!luse48) stop("E-LU must be done with ma48 to use new orvante routines", termination::user_err_id, errmes);
  pznz2::minnz = std::max(pznz2::minnz, lunzf);
  pznz2::minnz1 = std::max(pznz2::minnz1, lunzf);
  if (kvmnz::mmnz < lunzf || kvmnz::mmnz1 < lunzf) {
    nwnz::nwmnz = nwnz::nwmnz1 = lunzf;
    kvmnz::allmnz("e", nwnz::nwmnz, nwnz::nwmnz1, errmes);
    ++nwnz::nmnzal;
    ++kvmnz::numnwalnz;
    memory_report(a.autacc, errmes);
    say("\\\\n (Redoing simulation with MMNZ allocation number " + num(nwnz::nmnzal) + ".)\\\\n");
    nwnz::nwalnz = true;
    return false;
  }
  i32 idisp[2] = {0, 0};
  bool use48 = true, lscleq = false;
  pzrlu(kvun1::envun, "all", dxinc1::totrow, idisp, kvmnz::mmnz1, "MMNZ1", kvmnz::eqcoef.data(), kvmnz::eqcol.data(),
        dxinc5::dkeep1, "DKEEP1", dxinc5::ikeep1.data(), use48, kvmnz::mmnz48, "MMNZ48", kvmnz::eqrow.data(), lscleq,
        dxinc5::dscal, "DSCAL", dxinc5::rscal.data(), dxinc5::cscal.data(), 1, lhsnz, errmes);
  if (lscleq != a.scaleq) stop("E-Expect LSCLEQ=SCALEQ", termination::prog_err_id, errmes);
  if (!a.autacc) {
    clseq(kvun1::envun, "keep", errmes);
    kvlg1::luop = false;
  }
  return true;
}

// The progress lines before a new factorisation.
void before_factorisation(const step_solve_args& a) {
  say(" [KSTEPA=" + num(a.kstepa) + ", NPASSA=" + num(a.npassa) + "]");
  if (kvmnz::numnwalnz > 0) {
    vz_output::vz_to_out('t', 0, " [Have been ", m_str::str_from_int(kvmnz::numnwalnz),
                         " extra reallocations of MMNZ,MMNZ1. This may be\\\\n",
                         "   slowing down this sim considerably. A suitable\\\\n ", "  \"start with MMNZ = <value> ;\"",
                         " statement\\\\n    may speed things up.]");
    reference("vzd3.13.3", "[See section 13.3 of VZD-3.]");
  }
  if (cplog4::autac0)
    say(" [Completed " + real(static_cast<float>(100.0 * a.sidone)) + " percent of the whole sim. Subint " +
        num(kvrun1::ksint) + " will do " + real(static_cast<float>(100.0 * a.silen)) + ".]");
}

// The factorisation of the first pass of the subinterval saved for a redo.
void write_pivot_work_file(const step_solve_args& a, i32 lhsnz, i32 luno, vz::errmes_t& errmes) {
  namespace pw = vz::pivot_work_file;
  vzrew(kvun1::pwkun, errmes);
  pw::write_name(kvun1::pwkun, me, "PIV1", errmes);
  pw::ma48_group g;
  g.totrow = dxinc1::totrow;
  g.luno = luno;
  g.lhsnz = lhsnz;
  g.slot = 1;
  g.factors = a.autacc && !a.rustp1;
  g.scaled = a.scaleq;
  pw::write_ma48_group(kvun1::pwkun, me, g, errmes);
  kvpiv2lh2::piv2lh2valid = a.kstepa != 1;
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
           dxinc5::shock.view(), errmes);
}

}  // namespace

void output_sim_info(i32 kstepa, i32 eqnz, i32 nsint, i32 npassa, i32 ksint) {
  if (kstepa > 1) {
    say(" (There are now " + num(eqnz) + " nonzeros in those parts of");
    say("     the equations calculated for this step.)\\\\n");
  }
  if (nsint == 1) {
    if (kstepa == 1 && npassa == 1)
      say("\\\\n (Beginning a simulation.)");
    else
      say("\\\\n (Beginning simulation for pass number " + num(kstepa) + " of a " + num(npassa) + "-pass simulation.)");
  } else {
    say("\\\\n (Beginning simulation for pass number " + num(kstepa) + " of a " + num(npassa) +
        "-pass simulation,\\\\n   subinterval " + num(ksint) + ".)");
  }
}

void factorize_matrix(i32 lhsnz, std::string_view caller, bool /*autacc*/, float uma28, vz::fview<i32> info,
                      vz::fview<i32> icntl, vz::fview<float> cntl, bool rcpu, bool& ok, bool decomposetr,
                      vz::errmes_t& errmes) {
  VZ_ROUTINE("FACTORIZE_MATRIX");
  ok = false;
  const i32 n = dxinc1::totrow;
  cntl(2) = uma28;
  i32 job = 1;
  vz::farray<i32> lindepj;
  float t0 = 0.0F, t1 = 0.0F, rinfo = 0.0F;
  i32 y0 = 0, d0 = 0, s0 = 0, y1 = 0, d1 = 0, s1 = 0;
  vzcpu(t0, errmes);
  vzielaps(y0, d0, s0, errmes);
  say("\\\\n (Calculating the LU decomposition.)");
  vzaprw("before call to VZLU analysis", " ", errmes);
  vzcpu(t1, errmes);
  vzielaps(y1, d1, s1, errmes);
  ma48mod::ma48a_clean(n, n, lhsnz, job, kvmnz::mmnz48, kvmnz::eqcoef.view(), kvmnz::eqrow.view(), kvmnz::eqcol.view(),
                       dxinc5::ikeep1.view(), cntl, icntl, info, rinfo, lindepj);
  vzaprw("during call to VZLU analysis", " ", errmes);
  if (rcpu) {
    float t = 0.0F;
    vzcpu(t, errmes);
    say("  [CPU time for VZLU analysis is " + fixed2(t - t1) + " seconds.]");
    vzrelaps("  Elapsed time for  VZLU analysis is:", " ", " ", " ", y1, d1, s1, errmes);
  }
  if (info(1) != 0) {
    if (lindepj.allocated()) print_identified_lindep(lindepj, decomposetr);
    i32 minicn = 0, minirn = 0;
    pziflg(caller, "ma48a", 0, vz::fview<const i32>(info.data(), info.shape()), "m", kvmnz::mmnz1,
           "MMNZ1 declared in the main program", kvmnz::mmnz, "MMNZ", minicn, minirn, errmes);
    if (info(1) == -4) {
      print_singularity_report(info(10));
      return;
    }
    if (info(1) == 2) return;
  }
  kvnzbg::lhsnzbig = std::max(kvnzbg::lhsnzbig, lhsnz);
  const i32 mmnz0 = kvmnz::mmnz, mmnz10 = kvmnz::mmnz1;
  vzaprw("before call to MA48B", " ", errmes);
  say(" [Calling MA48BG.]");
  vzcpu(t1, errmes);
  vzielaps(y1, d1, s1, errmes);
  ma48bg(n, n, lhsnz, job, kvmnz::eqcol.view(), dxinc5::ikeep1.view(), cntl, icntl, dxinc5::simrw.view(),
         dxinc5::iww.view(), info, rinfo, kvdebg::mmdebg, kvdebg::debg.view(), errmes);
  vzaprw("during call to MA48B", " ", errmes);
  pznz2::minnz = std::max(pznz2::minnz, info(4));
  pznz2::minnz1 = std::max(pznz2::minnz1, info(4));
  pznz2::minnz2 = pznz2::minnz1;
  if (kvmnz::mmnz != mmnz0 || kvmnz::mmnz1 != mmnz10) memory_report(false, errmes);
  if (info(1) != 0) {
    i32 minicn = 0, minirn = 0;
    pziflg(caller, "ma48b", 0, vz::fview<const i32>(info.data(), info.shape()), "m", kvmnz::mmnz1,
           "MMNZ1 declared in the main program", kvmnz::mmnz, "MMNZ", minicn, minirn, errmes);
    if (vz::is_error(errmes)) return;
  }
  if (rcpu) {
    float t = 0.0F;
    vzcpu(t, errmes);
    say("  [CPU time for MA48B is " + fixed2(t - t1) + " seconds.]");
    vzrelaps("  Elapsed time for MA48B is:", " ", " ", " ", y1, d1, s1, errmes);
  }
  say(" (Minimum size of MMNZ and MMNZ1 to allow LU decomposition by MA48 is " + num(info(4)) + ".)");
  if (rcpu) {
    float t = 0.0F;
    vzcpu(t, errmes);
    say(" [CPU time for LU decomposition is " + fixed2(t - t0) + " seconds.]");
    vzrelaps(" Elapsed time for LU decomposition is:", " ", " ", " ", y0, d0, s0, errmes);
  }
  ok = true;
}

void kvsim_opt(step_solve_args& a, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVSIM_VZ");
  using kvrun1::kmstsl;
  using kvrun1::ksint;
  tsgemmcpu::totalsgemmcpu = 0.0;
  const bool firstcalcinsint = a.kstepa == 1 && kmstsl == 1;
  const bool veryfirststep = firstcalcinsint && a.ksinta == 1;
  const bool uselu = ksint == 1 && firstcalcinsint && kvlg1::luop;
  if (!kvpf1::rupiv) m_ma50flo::attempt_reuse = false;
  a.use48 = true;

  vz::farray<float> cntl({5});
  vz::farray<i32> icntl({9}), info({12}, 0);
  i32 lhsnz = 0, luno = 0;
  for (;;) {  // the redo point: the pass starts again after the arrays were
              // enlarged
    nwnz::nwalnz = false;
    if (firstcalcinsint && ksint == 1 && kvlg1::luop) check_old_lu_file(a.scaleq, errmes);
    if (a.autacc && ksint > 1 && kvlg1::luop) {
      clseq(kvun1::envun, "keep", errmes);
      kvlg1::luop = false;
    }
    ma48i(cntl.view(), icntl.view());
    a.newtcn = a.newtan == "n" ? a.newtcn + 1 : 0;
    if (a.autacc && veryfirststep) kvpiv2lh2::piv2lh2valid = false;

    if (a.kstepa == 1 && kmstsl > 1) {
      // The first pass of the second or third calculation was solved with the
      // very first pass.
      for (i32 j = 1; j <= dxinc5::nsubto + 1; ++j)
        for (i32 i = 1; i <= dxinc1::totrow; ++i) dxinc5::cumcol(i, j) = dxinc5::mstsol(i, j, kmstsl);
      pass_summary(a, errmes);
      first_pass_shocks(a, errmes);
      return;
    }
    if (firstcalcinsint && ksint == 1) incpar(dxinc1::totrow, dxinc5::mbncol, "MBNCOL", errmes);
    vz::step_solve::condensed_argument_tables(errmes);
    if (ksint == 1 && a.kstepa == 1 && (kvrun1::usoebc || (kmstsl == 1 && a.rustp1 && !a.rhonew)))
      read_equations_file(errmes);
    output_sim_info(a.kstepa, kvmnz::eqnz, kvrun1::nsint, a.npassa, ksint);
    if (a.rhonew && firstcalcinsint && a.rustp1) reread_equations_work_file(a.strhnz, errmes);
    make_rhs(a, errmes);

    const bool from_pwk = !uselu && a.rustp1 && firstcalcinsint;
    if (from_pwk) {
      i32 nkeep1 = 0;
      vz::pivot_work_file::read_ma48_slot1(kvun1::pwkun, me, dxinc1::totrow, a.scaleq, lhsnz, luno, nkeep1, errmes);
      break;
    }
    const bool need_lhs = !uselu || kvpf1::itref || kvpf1::wrnens;
    if (need_lhs) {
      const bool ok = a.lhsorganised ? organised_lhs(ksint == 1 && firstcalcinsint, lhsnz, errmes)
                                     : assembled_lhs(a, lhsnz, errmes);
      if (!ok) return;
      if (a.ludecomposetranspose) {
        for (i32 k = 1; k <= lhsnz; ++k) std::swap(kvmnz::eqrow(k), kvmnz::eqcol(k));
        sort_by_column(lhsnz, dxinc1::totrow);
        say(" [Have formed transpose of LHS matrix.]");
      }
      if (a.scaleq)
        kvsim2(kvdebg::mmdebg, kvdebg::debg.view(), dxinc5::mmnrow, dxinc1::totrow, lhsnz, dxinc5::dsimrw, kvmnz::mmnz,
               kvmnz::mmnz1, kvmnz::mmnz2, a.kstepa, kmstsl, a.ksinta, dxinc5::dscal, dxinc5::rscal.view(),
               dxinc5::cscal.view(), kvmnz::eqcoef.view(), kvmnz::eqrow.view(), kvmnz::eqcol.view(),
               dxinc5::simrw.view(), errmes);
      if (2 * lhsnz > kvmnz::mmnz || 2 * lhsnz > kvmnz::mmnz1 || 2 * lhsnz > kvmnz::mmnz2)
        stop("E-MMNZ,1,2/LHSNZ problem", termination::prog_err_id, errmes);
    } else {
      // The LHS is not assembled, yet the LU file's count of LHS entries is
      // checked against the pass's own: the entries of the LHS columns of the
      // equation matrix.
      lhsnz = a.lhsorganised ? kvmnz::eqnz : lhs_entries();
    }
    if (uselu) {
      if (!factors_from_lu_file(a, lhsnz, errmes)) continue;
      break;
    }

    before_factorisation(a);
    if (m_ma50flo::vzluoptimize) {
      optimize_factorization(lhsnz, kvpf1::uma28, info.view(), icntl.view(), cntl.view(), errmes);
      termination::vzstop(errmes);
    }
    bool ok = false;
    factorize_matrix(lhsnz, a.caller.view(), a.autacc, kvpf1::uma28, info.view(), icntl.view(), cntl.view(),
                     kvpf1::rcpu, ok, a.ludecomposetranspose, errmes);
    if (!ok) return;
    luno = info(4);
    if (a.autacc && firstcalcinsint && kvdebg::debg(53) == 0) write_pivot_work_file(a, lhsnz, luno, errmes);
    if (ksint == 1 && firstcalcinsint && kvlg1::savelu) {
      const i32 idisp[2] = {0, luno};
      pzwlu(kvun1::saveun, true, kvpf1::uma28, dxinc1::totrow, idisp, kvmnz::mmnz1, kvmnz::eqcoef.data(), kvmnz::mmnz2,
            kvmnz::eqcol.data(), kvmnz::mmnz, kvmnz::eqrow.data(), dxinc5::mmnrow, dxinc5::ikeep1.data(), a.scaleq,
            dxinc5::dscal, dxinc5::rscal.data(), dxinc5::cscal.data(), errmes);
      vziefn(0, kvun1::saveun, " New LU file is", errmes);
      clseq(kvun1::saveun, "keep", errmes);
      kvlg1::savelu = false;
    }
    break;
  }

  solve_all(a, lhsnz, cntl.view(), icntl.view(), info.view(), errmes);
  const vz::errmes_t solved = errmes;
  pass_summary(a, errmes);
  if (a.kstepa == 1) first_pass_shocks(a, errmes);
  if (vz::is_error(solved)) errmes = solved;
}

}  // namespace kvsim_vz
