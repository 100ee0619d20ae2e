// The two complementarity runs of each subinterval (see complementarity_loop.hpp).
#include "driver/complementarity_loop.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "closure/component_lists.hpp"
#include "model/kvbas1.hpp"
#include "core/termination.hpp"
#include "driver/main_stop.hpp"
#include "run/list_writers.hpp"
#include "core/seq_files.hpp"
#include "simulation/automatic_accuracy.hpp"
#include "simulation/extrapolation.hpp"
#include "closure/closure_tables.hpp"
#include "closure/subtotal_setup.hpp"
#include "closure/shock_check.hpp"
#include "closure/shock_partition.hpp"
#include "command/run_areas.hpp"
#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/vz_output.hpp"
#include "driver/main_settings.hpp"
#include "memory/coefficient_memory.hpp"
#include "memory/dxinc5.hpp"
#include "memory/small_work_arrays.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc6.hpp"
#include "model/kvrun1.hpp"
#include "model/kxkvcom1.hpp"
#include "simulation/complementarity_checks.hpp"
#include "simulation/complementarity_runs.hpp"
#include "simulation/levels_results.hpp"
#include "simulation/levels_values.hpp"

namespace kvprog {

namespace {

using vz_output::say;

template <class T>
std::span<T> all(vz::farray<T>& a) {
  return std::span<T>(a.data(), static_cast<std::size_t>(a.size()));
}

std::string fraction(double x) { return std::string(m_str::str_from_re(static_cast<float>(x)).view()); }

// The run point `action` examined, the subset maps in their 4-byte form around it.
void examine(std::string_view action, std::span<const float> prelev, bool& cpsiok, vz::errmes_t& errmes) {
  main_settings& s = run;
  vz::cp::run_point p;
  p.action = action;
  p.kstep = kvrun1::kstep;
  p.nsint = kvrun1::nsint;
  p.pgdocp = s.pgdocp;
  p.autacc = kvrcw1::autacc;
  p.pgdocpsim = s.pgdocpsim;
  p.wrslc = kvrun1::wrslc && kvslc1::slcop;
  p.cpalsc = s.o.cpalsc;
  p.swkun = kvun1::swkun;
  p.prelev = prelev;
  dxinc6::setupssi4(errmes);
  kvcpsc(p, cpsiok, errmes);
  vz::errmes_t own;
  dxinc6::deallssi4(own);
}

std::span<const float> levels(vz::farray<float>& a) {
  return std::span<const float>(a.data(), static_cast<std::size_t>(a.size()));
}

// The solution settings of the loops, as kvcppr changes them.
vz::cp::solution_settings settings_now() {
  main_settings& s = run;
  vz::cp::solution_settings x;
  x.method = std::string(dxinc1::method.trimmed());
  x.nmstsl = dxinc5::nmstsl;
  x.mstsl = dxinc5::mstsl;
  x.nmstps = loops.nmstps;
  x.extrap = s.extrap;
  x.autacc = kvrcw1::autacc;
  x.svef = s.solution.svef;
  x.dowr = s.sizes.pgdowr;
  x.dods = s.sizes.pgdods;
  return x;
}

void apply(const vz::cp::solution_settings& x) {
  main_settings& s = run;
  dxinc1::method = x.method;
  dxinc5::nmstsl = x.nmstsl;
  dxinc5::mstsl = x.mstsl;
  loops.nmstps = x.nmstps;
  s.extrap = x.extrap;
  kvrcw1::autacc = x.autacc;
  s.solution.svef = x.svef;
  s.sizes.pgdowr = x.dowr;
  s.sizes.pgdods = x.dods;
}

void switch_runs(std::string_view which, vz::errmes_t& errmes) {
  main_settings& s = run;
  vz::cp::run_switches in;
  in.cpstar = s.o.cpstar;
  in.cpskac = cplog7::cpskac;
  in.dsalls = s.o.dsalls;
  in.wtalls = s.o.wtalls;
  in.dolev = dolevl::dolev;
  in.usoebc = kvrun1::usoebc;
  in.ksinta = kvrun1::ksinta;
  vz::cp::solution_settings x = settings_now();
  kvcppr(which, in, x, errmes);
  apply(x);
}


// The approximate run carries the subtotal columns (and there are some).
bool subtotals_on_approximate_run() {
  return run.pgdocp && cplog8::cpsubtotonapprox && kvsubt1::nsubtoac > 0;
}

// The run's subtotal columns: n (0 or all of them), with the subtotal work files open only with
// some.
void subtotal_columns(std::int32_t n) {
  dxinc5::nsubto = n;
  if (n > 0) {
    kvlg1::pnsop = run.pnsop;
    kvlg1::ensop = run.ensop;
  } else {
    kvlg1::pnsop = kvlg1::ensop = false;
  }
}

}  // namespace

void set_up_subtotals(bool reexamine, vz::errmes_t& errmes) {
  main_settings& s = run;
  std::int32_t n = 0;
  vz::ftext<vz::subtotal_description_length> sbtdes;
  dxinc6::setupssi4(errmes);
  pzuist("kv", s.o.iscmdf, kvlg1::sbtop, kvun1::sbtun, kvbas1::slnfil.trimmed(), "sln", n, dxinc1::numcvc,
         dxinc1::cvcnam, std::span<const std::int32_t>(dxinc1::cvcncp.data(), static_cast<std::size_t>(dxinc1::cvcncp.size())),
         dxinc5::mmlist,
         {std::span<const std::int32_t>(dxinc1::shcomp.data(), static_cast<std::size_t>(dxinc1::shcomp.size())),
          dxinc5::tshlst, std::span<const std::int32_t>(dxinc5::shlst.data(), static_cast<std::size_t>(dxinc5::shlst.size()))},
         {all(dxinc1::sbcomp), dxinc5::tsubli, all(dxinc5::sblist)},
         {std::span<const std::int32_t>(dxinc1::excmp.data(), static_cast<std::size_t>(dxinc1::excmp.size())),
          dxinc5::texlst, std::span<const std::int32_t>(dxinc5::exlst.data(), static_cast<std::size_t>(dxinc5::exlst.size()))},
         80, static_cast<std::int32_t>(dxinc5::bgset1.size()), all(dxinc5::bgset1), all(dxinc5::sbset1), dxinc5::mmcomp,
         vz::condensed_tables(), sbtdes, cpch2::cpapproxassubtot, reexamine, errmes);
  vz::errmes_t own;
  dxinc6::deallssi4(own);
  if (n != dxinc5::nsubto) stop_program("E - Inconsistent NSUBTO", termination::prog_err_id, errmes);
  say(" (Number of subtotal columns is ", std::to_string(n), ".)");
}

namespace cp_loop {

bool active() { return run.pgdocp && dxcomp::numcp > 0; }

void attempt_head(vz::errmes_t& errmes) {
  if (cplog1::cpdoap) {
    cplog1::cpdoap = false;
    cplog1::cpdoac = true;
    subtotal_columns(cplog8::cpsubtotonapprox ? 0 : kvsubt1::nsubtoac);
    return;
  }
  if (kvrun1::ksinta > 1)
    kvcpep(dxinc5::mmncol, all(dxinc5::cpxnap), all(dxinc5::cpshap), dxinc1::numcvc, dxinc1::numcvc,
           all(dxinc1::cvcncp), dxinc5::mmlist, all(dxinc1::excmp), all(dxinc1::endcmp), dxinc5::texlst,
           all(dxinc5::exlst), dxinc5::tndlst, all(dxinc5::endlst), all(dxinc1::shcomp), dxinc5::tshlst,
           all(dxinc5::shlst), errmes);
  if (kvrun1::ksinta > 1) {
    // The shocks of the approximate run are the Command file's again: one per shocked component.
    dxinc5::tshock = 0;
    for (std::int32_t v = 1; v <= dxinc1::numcvc; ++v) dxinc5::tshock += dxinc1::shcomp(v);
  }
  switch_runs("approx", errmes);
  cplog1::cpdoap = true;
  cplog1::cpdoac = false;
  if (kvdebg::debg(182) == 0) {
    cplog2::cpvrsl = true;
    cpdbl2::cpsdon = cpdbl2::cpstot = 0.0;
  }
  subtotal_columns(cplog8::cpsubtotonapprox ? kvsubt1::nsubtoac : 0);
}

void stage_start(std::int32_t c, vz::errmes_t&) {
  if (!cplog2::cpvrsl) return;
  cpdbl2::cpslen = 1.0 / std::max(loops.nstep, 1);
  cpdbl3::cpslenpreviousstep = cpdbl2::cpslen;
  if (cplog1::cpdoap && kvrun1::kmstsl == 1 && kvrun1::ksinta == 1 && c == 0 && cpdbl2::cpstot == 0.0)
    cpdbl2::cpstot = cpdbl2::cpslen;
}

void pass_start(std::int32_t& npassa) {
  if (!cplog2::cpvrsl || !cplog1::cpdoap || kvrun1::kstepa <= 1) return;
  say("\\\\n Have completed ", fraction(cpdbl2::cpsdon),
      " of the approximate run so far. If do not redo this next step, will have done\\\\n  ",
      fraction(cpdbl2::cpstot), " by the end of this next step.");
  if (cpdbl2::cpstot >= 1.0 && kvrun1::kstepa < npassa) {
    say("\\\\n  [Reducing number of steps from ", std::to_string(npassa), " to ", std::to_string(kvrun1::kstepa),
        ".]\\\\n");
    npassa = kvrun1::kstepa;
  }
}

void first_step_levels(vz::errmes_t& errmes) {
  if (!active() || !dolevl::dolev || dxinc5::prelvi.size() < 1) return;
  kvorlv(true, vz::fview<float>(dxinc5::prelvi.data(), {vz::fdim(dxinc5::prelvi.size())}), errmes);
}

bool more_passes(std::int32_t kstep, std::int32_t npass, std::int32_t& npassa) {
  if (!cplog2::cpvrsl) return kstep < npass;
  npassa = std::max(npassa, kstep + 1);
  return cpdbl2::cpsdon < 1.0;
}

void previous_results(bool closing, vz::errmes_t& errmes) {
  if (dxinc1::prelim || !run.pnsop) return;
  if (subtotals_on_approximate_run()) {
    if (!cplog1::cpdoap) return;
    if (dxinc5::nsubto != kvsubt1::nsubtoac) stop_program("E-Expect NSUBTO=NSUBTOAC here", termination::prog_err_id, errmes);
  } else if (!closing) {
    return;
  }
  kvceps(cplog4::autac0, false, kvrun1::ksint, errmes);
}

bool closing_subtotals(vz::errmes_t& errmes) {
  if (dxinc1::isextp && kvlg1::pnsop) vzrew(kvun1::pnsun, errmes);
  if (cplog1::cpdoac && subtotals_on_approximate_run()) {
    subtotal_columns(kvsubt1::nsubtoac);
    if (!kvlg1::ensop) stop_program("E-Expect ENSOP true here", termination::prog_err_id, errmes);
    return false;
  }
  if (kvlg1::ensop) vzrew(kvun1::ensun, errmes);
  return true;
}

void step_subtotals() {
  if (!run.cstsop || !cplog1::cpdoap || !subtotals_on_approximate_run()) return;
  vz::errmes_t e;
  vzrew(run.cstsun, e);
}

complementarity_step step_flags() {
  complementarity_step cp;
  cp.cpdoap = cplog1::cpdoap;
  cp.cprdos = cplog2::cprdos;
  cp.cpslfr = cpdbl1::cpslfr;
  cp.cprsar = cplog5::cprsar;
  return cp;
}

bool after_step(const std::function<bool()>& redo, vz::errmes_t& errmes) {
  if (!active() || !cplog1::cpdoap) return true;
  bool cpsiok = true;
  while (true) {
    examine("end-step", levels(dxinc5::prelev), cpsiok, errmes);
    if (!cplog2::cpvrsl) return true;
    kvcprs(cplog2::cprdos, cplog3::cprds2, cplog7::cpskac, kvrun1::lfnowr, cpdbl2::cpslen, cpdbl2::cpsdon,
           cpdbl2::cpstot, 1.0 / std::max(loops.nstep, 1), cpdbl1::cpslfr, run.o.cpslmf, loops.strhs, loops.strhnz,
           kvun1::ewkun, errmes);
    if (!cplog2::cprdos) return true;
    if (!redo()) return false;
  }
}

bool approximate_run_ends(std::int32_t kstep, std::int32_t npass) {
  if (!active() || !cplog1::cpdoap || cplog7::cpskac) return false;
  return cplog2::cpvrsl ? cpdbl2::cpsdon >= 1.0 : kstep == npass;
}

void switch_to_accurate(vz::errmes_t& errmes) {
  main_settings& s = run;
  kvcshs("endmstsl", kvun1::swkun, kvrun1::kmstsl, kvrun1::ksint, s.sidone, s.silen, errmes);
  // The approximate run's subtotals are this subinterval's: added to the results at its start and
  // kept on the ENS work file, ahead of the whole solution that the accurate run adds.
  if (subtotals_on_approximate_run()) {
    if (dxinc1::isextp) stop_program("E-Do not expect ISEXPT to be true", termination::prog_err_id, errmes);
    if (kvlg1::pnsop) vzrew(kvun1::pnsun, errmes);
    bool kpslx = kvlg1::kpslx;
    for (std::int32_t ksubto = 2; ksubto <= kvsubt1::nsubtoac + 1; ++ksubto) {
      std::array<std::int32_t, 21> vsum{}, vnpfig{};
      kvpext(false, kvrun1::kmstsl, ksubto, true, s.o.scpvoc, kpslx, vsum, vnpfig, errmes);
    }
    kvlg1::kpslx = kpslx;
  }
  kvcpsi(kvun1::swkun, dxinc1::numcvc, all(dxinc1::shcomp), dxinc1::cvctp, dxinc5::mmshk, dxinc5::tshock,
         all(dxinc5::shock), s.sidone, s.silen, errmes);
  switch_runs("accurate", errmes);
  cplog2::cpvrsl = false;
  bool cpsiok = true;
  examine("acc", levels(dxinc5::prelvi), cpsiok, errmes);
  for (std::int32_t v = 1; v <= kxkvcom1::numvc && v <= kxkvcom1::smnd.size(); ++v) kxkvcom1::smnd(v) = "y";
  if (subtotals_on_approximate_run()) {
    if (kvdebg::debg(132) != 0) {
      say("Cumulative solution, after approx run.");
      vz::errmes_t e;
      vztoar('t', 0, dxinc5::mbncol, dxinc5::mstsol.data(), 1, dxinc5::mbncol, 1, e);
      if (dxinc5::nsubto > 0) {
        say("Subtotal number 1, after approx run.");
        vztoar('t', 0, dxinc5::mbncol, dxinc5::mstsol.data() + dxinc5::mbncol, 1, dxinc5::mbncol, 1, e);
      }
    }
  } else {
    // The subtotals are the accurate run's: their columns set up again for its closure.
    dxinc5::nsubto = kvsubt1::nsubtoac;
    if (dxinc5::nsubto > 0) set_up_subtotals(kvrun1::ksinta > 1, errmes);
  }
  say("KSINT=", std::to_string(kvrun1::ksint));
  if (kvrun1::ksint == 1) {
    say("Calling KVALANPCV2 to re-initialise coeffs");
    kvalanpcv2(false, true, errmes);
    say("Called KVALANPCV2 to re-initialise coeffs");
  }
}

void end_of_subinterval(bool& cpsiok, vz::errmes_t& errmes) {
  if (!active() || !cplog1::cpdoac) return;
  if (dolevl::dolev)
    kvfnlv(true, "post", vz::fview<const float>(dxinc5::prelev.data(), {vz::fdim(dxinc5::prelev.size())}),
           vz::fview<float>(dxinc5::pstlev.data(), {vz::fdim(dxinc5::pstlev.size())}), errmes);
  examine("end-subint", levels(dxinc5::prelvi), cpsiok, errmes);
}

void report_states() {
  if (!active() || !cplog1::cpdoap) return;
  bool cpsiok = true;
  vz::errmes_t own;
  examine("rep-states", levels(dxinc5::prelev), cpsiok, own);
}

void end_of_simulation(vz::errmes_t& errmes) {
  if (dxcomp::numcp < 1 || !run.pgdocp) return;
  bool cpsiok = true;
  examine("end", levels(dxinc5::prelev), cpsiok, errmes);
}

}  // namespace cp_loop
}  // namespace kvprog
