#include "lu/default_step_solve.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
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
#include "model/kxkvcom1.hpp"

namespace kvsim_vz {
namespace {

using namespace vz::step_solve;

using i32 = std::int32_t;
constexpr std::string_view me = "KVSIM_VZ";

// The old LU file's records "MA48" and "SCAL" at the first pass of the run
// (scaleq follows the file's choice).
void check_old_lu_file(bool& scaleq, vz::errmes_t& errmes) {
  // In either write type of the file (Header Array headers or named records).
  const lu_file_kind kind = lu_file_contents(kvun1::envun, errmes);
  if (!kind.ma48) {
    say(" %% Old LU file is not from MA48. So please adjust");
    say("    \"M28\" flag in from your Command file and rerun this.");
    stop(me, "E-LU not from MA48", termination::user_err_id, errmes);
  }
  const bool found = kind.scaled;
  if (found && !scaleq)
    say("\\\\n Scaling the equations since this was done when producing the LU "
        "file.)\\\\n");
  if (!found && scaleq)
    say("\\\\n Not scaling the equations since this happened when producing "
        "the LU file.\\\\n");
  scaleq = found;
}

// The old LU file's factorisation (first pass of the run). False when the
// arrays were enlarged and the pass must start again.
bool factors_from_lu_file(const step_solve_args& a, i32 lhsnz, vz::errmes_t& errmes) {
  bool luse48 = false;
  i32 lunzf = 0;
  lu_file_head(me, luse48, lunzf, errmes);
  if (!luse48) stop(me, "E-LU must be done with ma48 to use new orvante routines", termination::user_err_id, errmes);
  pznz2::minnz = std::max(pznz2::minnz, lunzf);
  pznz2::minnz1 = std::max(pznz2::minnz1, lunzf);
  if (kvmnz::mmnz < lunzf || kvmnz::mmnz1 < lunzf) {
    nwnz::nwmnz = nwnz::nwmnz1 = lunzf;
    kvmnz::allmnz("e", nwnz::nwmnz, nwnz::nwmnz1, errmes);
    ++nwnz::nmnzal;
    ++kvmnz::numnwalnz;
    memory_report(a.autacc, true, errmes);
    say("\\\\n (Redoing simulation with MMNZ allocation number " + num(nwnz::nmnzal) + ".)\\\\n");
    nwnz::nwalnz = true;
    return false;
  }
  i32 idisp[2] = {0, 0};
  bool use48 = true, lscleq = false;
  pzrlu(kvun1::envun, "all", dxinc1::totrow, idisp, kvmnz::mmnz1, "MMNZ1", kvmnz::eqcoef.data(), kvmnz::eqcol.data(),
        dxinc5::dkeep1, "DKEEP1", dxinc5::ikeep1.data(), use48, kvmnz::mmnz48, "MMNZ48", kvmnz::eqrow.data(), lscleq,
        dxinc5::dscal, "DSCAL", dxinc5::rscal.data(), dxinc5::cscal.data(), 1, lhsnz, errmes);
  if (lscleq != a.scaleq) stop(me, "E-Expect LSCLEQ=SCALEQ", termination::prog_err_id, errmes);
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
  // The store the factorisation needs, as the analysis found it, is made once here: otherwise
  // the factorisation stops short of room, the store goes through its work file into larger
  // arrays, and the block resumes, again and again on a system whose blocks fill.
  bool grown = false;
  if (ma48mod::factor_space > std::min(kvmnz::len_eqcoef(), kvmnz::len_eqrow()) &&
      ma48mod::factor_space <= std::numeric_limits<i32>::max()) {
    bool notdone = false;
    kvmnz::kvsvramnz("ma48bg", "fr", false, static_cast<i32>(ma48mod::factor_space), notdone, errmes);
    grown = true;
  }
  // The factorisation's and the solve's work arrays, which the analysis did not need.
  dxinc5::solve_srw_for_pass(errmes);
  dxinc5::solve_work_for_pass(errmes);
  vzaprw("before call to MA48B", " ", errmes);
  say(" [Calling MA48BG.]");
  vzcpu(t1, errmes);
  vzielaps(y1, d1, s1, errmes);
  ma48bg_after_analysis(n, n, lhsnz, job, kvmnz::eqcol.view(), dxinc5::ikeep1.view(), cntl, icntl,
                        dxinc5::simrw.view(), dxinc5::iww.view(), info, rinfo, kvdebg::mmdebg, kvdebg::debg.view(),
                        errmes, grown);
  vzaprw("during call to MA48B", " ", errmes);
  pznz2::minnz = std::max(pznz2::minnz, info(4));
  pznz2::minnz1 = std::max(pznz2::minnz1, info(4));
  pznz2::minnz2 = pznz2::minnz1;
  if (kvmnz::mmnz != mmnz0 || kvmnz::mmnz1 != mmnz10) memory_report(false, true, errmes);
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
    dxinc5::solve_keep_for_pass(errmes);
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
      read_equations_file(me, errmes);
    output_sim_info(a.kstepa, kvmnz::eqnz, kvrun1::nsint, a.npassa, ksint);
    if (a.rhonew && firstcalcinsint && a.rustp1) reread_equations_work_file(me, a.strhnz, errmes);
    make_rhs(a, errmes);

    const bool from_pwk = !uselu && a.rustp1 && firstcalcinsint;
    if (from_pwk) {
      i32 nkeep1 = 0;
      vz::pivot_work_file::read_ma48_slot1(kvun1::pwkun, me, dxinc1::totrow, a.scaleq, lhsnz, luno, nkeep1, errmes);
      break;
    }
    const bool need_lhs = !uselu || kvpf1::itref || kvpf1::wrnens;
    if (need_lhs) {
      const bool ok = a.lhsorganised ? organised_lhs(me, false, ksint == 1 && firstcalcinsint, true, lhsnz, errmes)
                                     : assembled_lhs(me, a, lhsnz, errmes);
      if (!ok) return;
      if (a.ludecomposetranspose) {
        for (i32 k = 1; k <= lhsnz; ++k) std::swap(kvmnz::eqrow(k), kvmnz::eqcol(k));
        sort_by_column(lhsnz, dxinc1::totrow, &transposed_lhs_sort());
        say(" [Have formed transpose of LHS matrix.]");
      }
      if (a.scaleq) dxinc5::solve_srw_for_pass(errmes);
      if (a.scaleq)
        kvsim2(kvdebg::mmdebg, kvdebg::debg.view(), dxinc5::mmnrow, dxinc1::totrow, lhsnz, dxinc5::dsimrw, kvmnz::mmnz,
               kvmnz::mmnz1, kvmnz::mmnz2, a.kstepa, kmstsl, a.ksinta, dxinc5::dscal, dxinc5::rscal.view(),
               dxinc5::cscal.view(), kvmnz::eqcoef.view(), kvmnz::eqrow.view(), kvmnz::eqcol.view(),
               dxinc5::simrw.view(), errmes);
      if (2 * lhsnz > kvmnz::mmnz || 2 * lhsnz > kvmnz::mmnz1 || 2 * lhsnz > kvmnz::mmnz2)
        stop(me, "E-MMNZ,1,2/LHSNZ problem", termination::prog_err_id, errmes);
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
      dxinc5::solve_srw_for_pass(errmes);
      dxinc5::solve_work_for_pass(errmes);
      // It ends the run; it returns only after an error that its stop handed back.
      optimize_factorization(lhsnz, kvpf1::u, info.view(), icntl.view(), cntl.view(), errmes);
      termination::vzstop(errmes);
    }
    bool ok = false;
    ma48mod::keep_for_next_call = !last_factorisation_of_run(a);
    factorize_matrix(lhsnz, a.caller.view(), a.autacc, kvpf1::u, info.view(), icntl.view(), cntl.view(),
                     kvpf1::rcpu, ok, a.ludecomposetranspose, errmes);
    if (!ok) return;
    // No analysis of the run comes after its last factorisation: what the analysis kept for one
    // to reuse is given back before the solve.
    if (last_factorisation_of_run(a)) ma48mod::release_kept_orders();
    luno = info(4);
    if (a.autacc && firstcalcinsint && kvdebg::debg(53) == 0) write_pivot_work_file(a, lhsnz, luno, errmes);
    if (ksint == 1 && firstcalcinsint && kvlg1::savelu) {
      const i32 idisp[2] = {0, luno};
      pzwlu(kvun1::saveun, true, kvpf1::u, dxinc1::totrow, idisp, kvmnz::mmnz1, kvmnz::eqcoef.data(), kvmnz::mmnz2,
            kvmnz::eqcol.data(), kvmnz::mmnz, kvmnz::eqrow.data(), dxinc5::mmnrow, dxinc5::ikeep1.data(), a.scaleq,
            dxinc5::dscal, dxinc5::rscal.data(), dxinc5::cscal.data(), errmes);
      vziefn(0, kvun1::saveun, " New LU file is", errmes);
      clseq(kvun1::saveun, "keep", errmes);
      kvlg1::savelu = false;
    }
    break;
  }

  dxinc5::solve_srw_for_pass(errmes);
  dxinc5::solve_work_for_pass(errmes);
  solve_all(a, {true, 1, 1, lhsnz}, cntl.view(), icntl.view(), info.view(), errmes);
  const vz::errmes_t solved = errmes;
  // After the run's last solve the LU arrays are given back (a pass that comes after all makes
  // them again).
  if (!vz::is_error(solved) && last_factorisation_of_run(a)) dxinc5::solve_arrays_release(errmes);
  pass_summary(a, errmes);
  if (a.kstepa == 1) first_pass_shocks(a, errmes);
  if (vz::is_error(solved)) errmes = solved;
}

}  // namespace kvsim_vz
