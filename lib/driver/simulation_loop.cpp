// The loops of the simulation and the end of the run (see simulation_loop.hpp).
#include "driver/simulation_loop.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "closure/closure_step.hpp"
#include "closure/closure_tables.hpp"
#include "closure/shock_check.hpp"
#include "closure/shock_columns.hpp"
#include "closure/shock_setup.hpp"
#include "closure/subtotal_setup.hpp"
#include "command/close_files.hpp"
#include "command/data_files.hpp"
#include "command/kvsim_vz.hpp"
#include "command/option_settings.hpp"
#include "command/run_areas.hpp"
#include "command/servant_files.hpp"
#include "core/clocks.hpp"
#include "core/platform_constants.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/io_errors.hpp"
#include "core/io_runtime.hpp"
#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/runtime_random.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/termination_types.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "driver/equations_reuse.hpp"
#include "driver/first_pass_setup.hpp"
#include "driver/complementarity_loop.hpp"
#include "driver/main_settings.hpp"
#include "driver/main_stop.hpp"
#include "driver/newton_passes.hpp"
#include "driver/post_simulation.hpp"
#include "driver/run_reports.hpp"
#include "driver/servant_runs.hpp"
#include "equations/variable_headers.hpp"
#include "equations/variable_lists.hpp"
#include "formulas/data_actions.hpp"
#include "formulas/pass_selection.hpp"
#include "formulas/range_checks.hpp"
#include "headerarray/ha_general.hpp"
#include "lu/lu_return_codes.hpp"
#include "lu/memory_report.hpp"
#include "lu/residual_check.hpp"
#include "memory/coefficient_memory.hpp"
#include "memory/condensed_layout.hpp"
#include "memory/dxinc5.hpp"
#include "memory/equations_work_file.hpp"
#include "memory/kvmemwf.hpp"
#include "memory/kvmnz.hpp"
#include "memory/memory_estimates.hpp"
#include "memory/model_report.hpp"
#include "memory/small_work_arrays.hpp"
#include "memory/storage_accounting.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc4.hpp"
#include "model/dxinc6.hpp"
#include "model/kvbas1.hpp"
#include "model/kvrun1.hpp"
#include "model/kxkvcom1.hpp"
#include "model/model_storage.hpp"
#include "model/psimmod1.hpp"
#include "model/psimmod2.hpp"
#include "model/storage_hooks.hpp"
#include "output/updated_data.hpp"
#include "output/updated_values.hpp"
#include "run/mslave.hpp"
#include "simulation/accuracy_faces.hpp"
#include "simulation/automatic_accuracy.hpp"
#include "simulation/coefficient_files.hpp"
#include "simulation/coefficient_work_files.hpp"
#include "simulation/convergence_checks.hpp"
#include "simulation/domain_checks.hpp"
#include "simulation/cumulative_results.hpp"
#include "simulation/equation_system.hpp"
#include "simulation/extrapolated_data.hpp"
#include "simulation/extrapolation.hpp"
#include "simulation/homogeneity_check.hpp"
#include "simulation/levels_results.hpp"
#include "simulation/levels_values.hpp"
#include "simulation/newton_report.hpp"
#include "simulation/solution_top.hpp"
#include "simulation/step_accumulation.hpp"
#include "simulation/step_listing.hpp"
#include "simulation/update_step.hpp"

namespace kvprog {

void reset_loops() { loops = loop_counters{}; }

namespace {

using termination::prog_err_id;
using termination::user_err_id;

using vz_output::say;
std::string num(std::int32_t n) { return std::to_string(n); }

template <class T>
std::span<T> all(vz::farray<T>& a) {
  return std::span<T>(a.data(), a.size());
}
template <class T>
std::span<const T> call(const vz::farray<T>& a) {
  return std::span<const T>(a.data(), a.size());
}

// The first n entries of an array.
template <class T>
std::span<T> first_n(vz::farray<T>& a, std::int32_t n) {
  return std::span<T>(a.data(), static_cast<std::size_t>(std::max(n, 0)));
}

// An array as one vector of all its values.
template <class A>
auto vector_view(A& a) {
  using T = std::remove_reference_t<decltype(*a.data())>;
  return vz::fview<T>(a.data(), {vz::fdim(a.size())});
}

// The CPU time so far.
float cpu_now() {
  float t = 0.0F;
  vz::errmes_t e;
  vzcpu(t, e);
  return t;
}

// The CPU time of a phase since `since`, added to the phase's total and reported when the run
// asks for CPU times.
void cpu_report(std::string_view label, float since, double& total) {
  const float t = cpu_now() - since;
  total += t;
  if (!kvpf1::rcpu) return;
  say("[CPU for ", label, " is " + std::string(m_str::str_from_re(t, "F12.2").view()) + " seconds.]");
}

// What one pass of the loops knows besides the run modules.
struct pass_state {
  const vz::model_program* p = nullptr;
  vz::pass_arguments args;
  bool contsi = true, rtsiok = true, accok = true, accstp = false;
  bool cpsiok = true;  // the complementarity checks accept the subinterval
  bool szendn = false, shdone = false;  // the closure and the shocks are set up
  std::int32_t ksubto = 1;
  std::array<std::int32_t, 21> dnpfig{}, vnpfig{};
  std::array<std::int32_t, 18> dsum{};
  std::array<std::int32_t, 21> vsum{};
  bool later_switches_set = false;  // the do-switches of the later passes are worked out
  bool csiflud_done = false;        // the test word "csiflud" has made its attempt fail
  bool stage_skipped = false;       // the stage's calculation is a servant's (or another's, in a servant)
  bool autacc_at_start = false;     // the run's automatic-accuracy setting, as the start-up left it
  bool csifludexsi_done = false;    // the test word "csifludexsi" has made its subinterval fail
  setup_points points;              // where the first pass sets the closure and the shocks up
  // The updated values at the start of the subinterval (one vector per update-change array), from
  // which a redone attempt of a later subinterval starts again.
  std::vector<std::vector<float>> start_updates;
};

// A stop of the main program that closes the run's files first as at the end of a failed run, so
// that no output of the run is left looking complete.
[[noreturn]] void stop_closing_files(std::string_view message, std::int32_t code, vz::errmes_t& errmes) {
  errmes = message;
  kvcdfe(run.sizes.extif, dxinc1::isextp, errmes);
  errmes = message;
  kvslc1::kpslc = false;  // nor an SLC file of a run that did not finish
  kvcmf(dxinc1::pgdsim, run.sizes.pgdoud, dolevl::dolev, errmes);
  stop_program(message, code, errmes);
}

// A phase of the pass whose generated code the program does not carry: the run stops here with a
// message that names the phase, every input left as it was.
void run_phase(std::span<const vz::sequencer> phase, std::string_view name, pass_state& ps, vz::errmes_t& errmes) {
  if (phase.empty()) {
    say("\\\\n %% This program carries no generated code for its ", name, ".");
    say("   The simulation cannot go on beyond this point.");
    stop_closing_files("E-Generated code missing", user_err_id, errmes);
  }
  for (const vz::sequencer s : phase) {
    s(ps.args, errmes);
    if (vz::is_error(errmes)) stop_program(errmes.view(), user_err_id, errmes);
  }
}

// The arguments that the sequencers read, from the run modules as the pass has set them.
void fill_arguments(pass_state& ps) {
  main_settings& s = run;
  vz::pass_arguments& a = ps.args;
  a.axtun = kvun1::axtun;
  a.sertab = s.o.sertab;
  a.fstpas = kvrun1::fstpas;
  a.kstepa = kvrun1::kstepa;
  a.kmstsl = kvrun1::kmstsl;
  a.ksinta = kvrun1::ksinta;
  a.autacc = kvrcw1::autacc;
  a.silen = s.silen;
  a.minsil = s.solution.minsil;
  a.minsfl = s.solution.minsfl;
  a.udrtst = kvrcw2::udrtst;
  a.inrtst = kvrcw2::inrtst;
  a.kstep = kvrun1::kstep;
  a.nstep = loops.nstep;
  a.dwkun = kvun1::dwkun;
}

// The accurate complementarity run repeats the first attempt's numbers; what the first attempt does
// once is not done again there.
bool first_attempt_first_pass() {
  return kvrun1::ksinta == 1 && kvrun1::kstepa == 1 && kvrun1::kmstsl == 1 && !cplog1::cpdoac;
}

// The updated values of the program's update-change arrays kept (keep) or put back.
void keep_or_restore_updates(pass_state& ps, bool keep) {
  vz::storage::table_storage* st = vz::storage::registered_model_storage();
  if (st == nullptr) return;
  vz::storage::array_family& u = st->updates();
  if (keep) ps.start_updates.assign(static_cast<std::size_t>(u.size()), {});
  for (std::int32_t k = 1; k <= u.size() && k <= static_cast<std::int32_t>(ps.start_updates.size()); ++k) {
    const vz::storage::value_array& a = u.array(k);
    std::vector<float>& copy = ps.start_updates[static_cast<std::size_t>(k - 1)];
    if (!a.allocated()) continue;
    float* values = a.view<float>().data();
    if (keep)
      copy.assign(values, values + a.size());
    else if (static_cast<std::int64_t>(copy.size()) == a.size())
      std::copy(copy.begin(), copy.end(), values);
  }
}

// ---- After the preliminary pass: sizes and allocations ----

void size_after_preliminary_pass(vz::errmes_t& errmes) {
  main_settings& s = run;
  // A servant's sets and subsets are its master's.
  if (mslave::isslave && dxinc1::prelim) kvrssl(errmes);
  if (kvmemwf::csshm) kvdaac(errmes);
  kvapr1(dxinc1::prelim, dxinc1::didpre, errmes);
  if (s.sizes.pgdoeq) {
    // The sizes of the variables and the equation blocks, now that the sets are known.
    using namespace kxkvcom1;
    kvobsz(numvc, first_n(vcnind, numvc), first_n(vcstn, nvcstn), first_n(vcpgch, numvc), first_n(ssz, numst),
           first_n(ncp, numvc), errmes);
    kvobsz(numeq, first_n(eqnind, numeq), first_n(eqstn, neqstn), first_n(eqpgch, numeq), first_n(ssz, numst),
           first_n(neq, numeq), errmes);
  }
  std::int32_t xmnrow = 0, xmncol = 0, xmcomp = 0;
  double xmnrowd = 0, xmncold = 0, xmcompd = 0;
  // The equation system is sized whenever it is set up: for the equations, for a closure (which
  // is checked against it also when no equations are done) and for the SVI file.
  const bool sizes_system = s.sizes.pgdoeq || s.doclos || kvrun1::wrsvi;
  kvapr2("kv", sizes_system, dxinc1::pgdsim, xmnrow, xmncol, xmcomp, xmnrowd, xmncold, xmcompd, errmes);
  // The row buffer of the submatrices: a row of the largest variable.
  if (s.sizes.pgdoeq) dxinc5b::allmco1(std::max(xmcomp, 1), errmes);
  kvapr3_inputs in;
  in.didpre = dxinc1::didpre;
  in.runtcs = dxinc1::runtcs;
  in.doeq = s.sizes.pgdoeq;
  in.ucshm = s.sizes.ucshm;
  in.xmnrow = xmnrow;
  const kvapr3_results r = kvapr3(in, errmes);
  kxkvcom1::totucmem = r.tpucm;
  dxinc5::kxcol = r.condensed_backsolved;
  if (dxinc1::pgdsim)
    kvcvc("b", kxkvcom1::numvc, kxkvcom1::vcnam, call(kxkvcom1::ncp), kxkvcom1::vcstat, dxinc1::numbvc, dxinc1::bvcnam,
          all(dxinc1::bvcncp), errmes);
  dxinc5::tlval = 0;
  if (dolevl::dolev) kvlevc(dxinc5::tlval, errmes);
  // The Newton error terms are worked out whenever the model has the Newton variable (their report
  // at the start is on by default), not only in runs by Newton's method: one per row.
  const bool newton_terms = s.o.usenwt || delnewtl::delnewtavailable;
  dxinc5::newterr_dim = newton_terms ? xmnrow + 2 : 1;

  kvmem1_inputs m1;
  m1.doshck = s.doshck;
  m1.doeq = s.sizes.pgdoeq;
  m1.doeqmd = s.sizes.pgdoeq || s.doclos;
  m1.scaleq = s.solution.scaleq;
  m1.tlval = dxinc5::tlval;
  m1.xmncol = xmncol;
  m1.xmnrow = xmnrow;
  m1.xmcomp = xmcomp;
  m1.newterr_dim = dxinc5::newterr_dim;
  m1.xmnrowdouble = xmnrowd;
  m1.xmncoldouble = xmncold;
  m1.xmcompdouble = xmcompd;
  m1.tpucm = static_cast<std::int32_t>(r.tpucm);
  m1.xsmres = static_cast<std::int32_t>(r.simulation_values);
  m1.xbncol = r.condensed_backsolved;
  m1.xrcow = static_cast<std::int32_t>(r.largest_updated);
  m1.mmsbt = dxinc5::mmsbt;
  m1.nsint = kvrun1::nsint;
  // The approximate complementarity run sizes the arrays for the accurate run that follows it.
  const bool two_runs = cp_loop::active();
  m1.nmstsl = two_runs ? std::max(dxinc5::nmstsl, cpin1::nmsts0) : dxinc5::nmstsl;
  m1.autacc = kvrcw1::autacc || (two_runs && cplog4::autac0);
  kvmem1(m1, errmes);
  kvmem2_inputs m2;
  m2.doeq = s.sizes.pgdoeq;
  m2.pgdsim = dxinc1::pgdsim;
  m2.xnumig = kxkvcom1::numig;
  m2.xnumst = kxkvcom1::numst;
  m2.xnumss = kxkvcom1::numss;
  m2.numcs = kxkvcom1::numcs;
  m2.xnumwr = kxkvcom1::numwr;
  m2.numrd = kxkvcom1::numrd;
  m2.xnumfl = kxkvcom1::numfl;
  m2.numvc = kxkvcom1::numvc;
  m2.numeq = kxkvcom1::numeq;
  m2.numcvc = dxinc1::numcvc;
  m2.numbvc = dxinc1::numbvc;
  kvmem2(m2, errmes);

  dxinc5::simulation_sizes z;
  z.xmnrow = xmnrow;
  z.xmncol = xmncol;
  z.xmcomp = xmcomp;
  z.xbncol = r.condensed_backsolved;
  z.xsmres = static_cast<std::int32_t>(r.simulation_values);
  z.xrcow = static_cast<std::int32_t>(r.largest_updated);
  z.updated_values = static_cast<std::int32_t>(r.tpucm);
  z.uses_equations = sizes_system;
  z.simulation = dxinc1::pgdsim;
  z.shocks = s.doshck;
  z.closure = s.doclos;
  z.newton_terms = newton_terms;
  z.gragg_or_midpoint = dxinc1::method == "gragg" || dxinc1::method == "midpt" ||
                        (two_runs && (cpch1::meth0 == "gragg" || cpch1::meth0 == "midpt"));
  z.several_subintervals_or_automatic = kvrun1::nsint > 1 || m1.autacc;
  z.shared_nonzero_memory = kvmemwf::nzshm;
  z.complementarities = s.pgdocp;
  z.scaled = s.solution.scaleq;
  z.solve_arrays_in_pass = kvsim_vz::usevzlu;
  dxinc5::allocate_simulation_arrays(z, errmes);
  if (dxinc1::pgdsim && (z.gragg_or_midpoint || s.pgdocp)) dxinc8::allcow("d", std::max(z.xrcow, 1), errmes);
  kvalanpc(errmes);
  dxinc4::allchcsmem("d", std::max<std::int64_t>(dxinc4::tpchcsmem, 1), errmes);
  formula_stacks_after_sizing(errmes);
  if (kvrun1::usoebc)
    size_from_equations_file(xmnrow, xmncol, errmes);
  else
    memory_in_use(errmes);
  if (dxinc1::pgdsim) {
    vz::storage::table_storage* st = vz::storage::registered_model_storage();
    if (st == nullptr) stop_program("E-No model storage registered", prog_err_id, errmes);
    if (!kvmemwf::vcshm) st->ssalvc(kxkvcom1::mmnst, kxkvcom1::ssz, errmes);
    if (!kvmemwf::udcshm) st->ssaluc(kxkvcom1::mmnst, kxkvcom1::ssz, errmes);
  }
}

// ---- The phases of a pass ----

void closure(pass_state& ps, vz::errmes_t& errmes) {
  if (ps.szendn) return;
  ps.szendn = true;
  sizes_and_closure(errmes);
}

void shocks(pass_state& ps, vz::errmes_t& errmes) {
  main_settings& s = run;
  if (!ps.szendn || ps.shdone) return;
  if (dxinc1::pgdsim || s.doshck) {
    // The shocks go to the SWK work file, which only a simulation opens.
    kvshk("kv", kvun1::swkun, true, s.numucs, loops.npassa, kvun1::shun, s.pgdocp, kvrun1::nsint, cplog4::autac0, true,
          kvrun1::lfnowr, kvrun1::lffowr, kvrun1::wrun, kvrun1::wrfsno, dxinc1::pgdsim, s.o.autshk, s.o.usenwt,
          errmes);
    // The approximate complementarity run carries subtotals only when they are done on it.
    if (dxinc5::nsubto > 0 && cplog1::cpdoap && !cplog7::cpskac && !cplog8::cpsubtotonapprox)
      stop_program("E-Expect NSUBTO=0 here", prog_err_id, errmes);
    if (dxinc5::nsubto > 0) set_up_subtotals(false, errmes);
  }
  ps.shdone = true;
}

// The actions of the Command file's extra statements, one record each on the EXS work file (four
// characters, the action type, the instruction group), until the record "dn".
// Before each action, and after the last, the set-up points of the first pass are met.
void extra_actions(pass_state& ps, vz::errmes_t& errmes) {
  main_settings& s = run;
  vz::ftext<2> lsactp{"1"};
  std::int32_t lsacno = 0;
  const auto at_points = [&] {
    if (ps.points.meets_closure(lsactp.view(), lsacno)) closure(ps, errmes);
    if (ps.points.meets_shocks(lsactp.view(), lsacno)) shocks(ps, errmes);
  };
  at_points();
  if (!s.exsuse) return;
  const std::int32_t exsun = kvun1::exsun;
  vzrew(exsun, errmes);
  data_action_call call;
  call.lowmem = s.sizes.lowmem;
  call.sertab = s.o.sertab;
  call.doud = s.doud;
  while (true) {
    lsactp = "??";
    lsacno = -4;
    char head[6] = {};
    std::int32_t igno = 0;
    std::int32_t ios = vz::io::begin_read_record(exsun);
    if (ios == 0) ios = vz::io::read_item(exsun, head, sizeof head);
    if (ios == 0) ios = vz::io::read_item(exsun, &igno, sizeof igno);
    if (ios == 0) ios = vz::io::end_read_record(exsun);
    if (ios == vz::io::ios_end_of_file) {
      vzeofe(exsun, errmes);
      stop_program(errmes.view(), user_err_id, errmes);
    }
    if (ios != 0) {
      vzrerr(exsun, ios, errmes);
      stop_program(errmes.view(), user_err_id, errmes);
    }
    vzbas1_variables::tfilpb = std::string_view(head, 4);
    const std::string actp(head + 4, 2);
    if (actp == "dn") return;
    if (actp != "ss" && actp != "tr" && actp != "st" && actp != "rd" && actp != "wr" && actp != "ds")
      stop_program("E-Unexpected ThisACTP on extra (EXS) file: " + actp, prog_err_id, errmes);
    kvdeac(call, actp, igno, lsactp, lsacno, errmes);
    if (vz::is_error(errmes)) stop_program(errmes.view(), user_err_id, errmes);
    at_points();
  }
}

void reads_and_formulas(pass_state& ps, vz::errmes_t& errmes) {
  main_settings& s = run;
  const vz::model_program& p = *ps.p;
  const bool first_of_simulation = kvrun1::fstpas && !dxinc1::prelim;
  if (!dxinc1::isextp && (dxinc1::prelim || first_of_simulation || !ps.later_switches_set || psimmod1::postsimjob)) {
    pass_selection sel;
    // Debug switch 14 (every read and formula in every pass) leaves the preliminary pass its own
    // choice: that pass reads only what the sets need.
    sel.doalli = kvdebg::debg(14) != 0 && !dxinc1::prelim;
    sel.axtun = kvun1::axtun;
    sel.inrtst = kvrcw2::inrtst;
    sel.kstep = kvrun1::kstep;
    sel.kmstsl = kvrun1::kmstsl;
    sel.ksint = kvrun1::ksint;
    sel.dowr = kvrun1::dowr;
    sel.wtalls = s.o.wtalls;
    sel.dsalls = s.o.dsalls;
    sel.pgdsim = dxinc1::pgdsim;
    sel.doeq = s.sizes.pgdoeq && !dxinc1::prelim;
    sel.numigo = s.sizes.numigo;
    sel.numucs = s.numucs;
    sel.slcasc = kvrun1::slcasc;
    sel.dolev = dolevl::dolev;
    kvrftd(sel, errmes);
    if (!dxinc1::prelim && !first_of_simulation) ps.later_switches_set = !s.o.usenwt;
  }
  vz::ftext<4> tempch;
  posfil(kvun1::axsun, "BCBC", tempch, errmes);
  // The closure and the shocks of the first pass: at once, or after the action of their position.
  setup_points& at = ps.points;
  at = setup_points{};
  // The accurate run of a complementarity simulation goes through the first attempt again: the
  // closure and shocks it keeps are those that run set up.
  if (first_of_simulation && kvrun1::ksinta == 1 && !cplog1::cpdoac && (s.sizes.pgdoeq || s.doclos))
    at.find(s.isfnlv, s.sizes.numigo, errmes);
  else if (first_of_simulation && kvrun1::ksinta == 1 && !cplog1::cpdoac && kvrun1::wrsvi)
    at.active = true;  // the SVI file alone: at the first step of the extra-statement loop
  if (at.active && at.closure_at_once) closure(ps, errmes);
  if (at.active && at.shocks_at_once && !at.isfnlv) shocks(ps, errmes);
  run_phase(p.reads_and_formulas, "reads and formulas", ps, errmes);
  if (at.active && at.shocks_at_once && at.isfnlv) shocks(ps, errmes);
  if (!dxinc1::prelim && !p.condensation_formulas.empty()) run_phase(p.condensation_formulas, "formulas", ps, errmes);
  extra_actions(ps, errmes);
  if (first_of_simulation && kvrun1::ksinta == 1 && !cplog1::cpdoac && (s.sizes.pgdoeq || s.doclos)) {
    if (!ps.szendn) stop_program("E-Expect SZENDN true", prog_err_id, errmes);
    if (!ps.shdone) stop_program("E-Expect SHDONE true", prog_err_id, errmes);
  }
  if (first_attempt_first_pass() && !dxinc1::prelim && dolevl::dolev) {
    dxinc5::alllva(std::max(dxinc5::tlval, 1), true, errmes);
    kvorlv(false, vector_view(dxinc5::prelev), errmes);
  }
  kvcdf('c', s.sizes.extif, s.sizes.ucshm, kvrcw1::autacc, true, errmes);
}

void equations(pass_state& ps, vz::errmes_t& errmes) {
  main_settings& s = run;
  kvprs(dxinc1::totrow, dxinc1::totcol, kvun1::swkun, kvrun1::kstep, kvrun1::kstepa, loops.nstep, kvrun1::ksint,
        kvrun1::nsint, dxinc5::nmstsl, std::span<const std::int32_t>(dxinc5::mstsl), kvrun1::kmstsl,
        newton_passes::newton.newtan, kvrcw1::autacc, s.sidone, s.silen, dxinc5::nsubto, kvun1::sbtun, dxinc1::fmrhsc, loops.strhs, errmes);
  vz::mem::begin_collection(errmes);
  newton_passes::error_terms_of_pass();
  vz::ftext<4> tempch;
  posfil(kvun1::axsun, "BEQS", tempch, errmes);
  say("\\\\n [Starting KVCSM2W submatrices]");
  run_phase(ps.p->equations, "equations", ps, errmes);
  // A term whose failed division was reported, the report returning, holds the replaced quotient 1:
  // this pass's left-hand side is not solved.
  if (ps.args.division_replaced) stop_program("E-Division by zero", user_err_id, errmes);
}

// The updated data files, opened when the run began, of a run that ends before it writes them: none
// is left behind (a file of the name from before stays as it was).
void discard_unwritten_updates() {
  using namespace kxkvcom1;
  for (std::int32_t l = 1; l <= std::min(numfl + 1, mmnfl); ++l) {
    const std::string_view name = afn(l, 2).trimmed();
    if (!name.empty() && vz::io::exists(name)) vz::io::remove_file(name);
  }
}

// The solve of the pass. A singular left-hand side after the first pass of a run with automatic
// accuracy has the subinterval redone; otherwise it ends the run.
void solve(pass_state& ps, vz::errmes_t& errmes) {
  main_settings& s = run;
  // The sets wait only for the post-simulation job's third pass, which writes them with the sets
  // of the post-simulation part; a job of one pass (a UDC file, the Newton errors at the end)
  // writes none, so without a third pass they are written with the rest of the top.
  if (dxinc1::pgdsim && first_attempt_first_pass() && nwnz::nmnzal == 1)
    kvssim(psimmod1::dopostsimpass3 ? "notstss" : "all", dxinc1::fmrhsc, s.o.tssl, loops.npassa, kvrcw1::autacc, errmes);
  // (an analysis of the closure ends the run with its Solution and SLC files: the updated data are
  // never written, the work files and an Equations file it never filled go as at the end of any
  // run, and so does the AAL file of automatic accuracy, which no subinterval filled)
  if (kvpf1::abtsim || dxinc1::method == "path" || kvanalpolclosure::analysis_written) {
    discard_unwritten_updates();
    if (kvanalpolclosure::analysis_written && kvaal2::doaal && !kvaal1::aalfil.blank())
      vz::io::remove_file(kvaal1::aalfil.trimmed());
    kvcdfe(s.sizes.extif, dxinc1::isextp, errmes);
    kvcmf(dxinc1::pgdsim, s.sizes.pgdoud, dolevl::dolev, errmes);
    termination::vzstop(errmes);
  }
  kveqb_args a;
  a.caller = "kv";
  a.newtan = std::string(1, newton_passes::newton.newtan);  // the Newton case, as the shock columns take it
  a.newtcn = s.newtcn;
  a.use48 = s.o.use48;
  a.ssl = s.o.tssl != 'n';
  a.kstepa = kvrun1::kstepa;
  a.npassa = loops.npassa;
  a.ksinta = kvrun1::ksinta;
  a.autacc = kvrcw1::autacc;
  a.sidone = s.sidone;
  a.silen = s.silen;
  a.scaleq = s.solution.scaleq;
  a.rustp1 = loops.rustp1;
  a.rhonew = loops.rhonew;
  a.strhnz = loops.strhnz;
  a.lhsnz1 = loops.lhsnz1;
  a.prevas = loops.prevas;
  a.svef = s.solution.svef;
  a.usenwt = s.o.usenwt;
  a.pgdocp = s.pgdocp;
  a.ludecomposetranspose = s.o.ludecomposetranspose;
  a.keepaddingrupivcmffile = s.o.keepaddingrupivcmffile;  // "pivots keep adding MA48"
  a.modifypivotinfocmffile = s.o.modifypivotinfocmffile;  // "pivots modify MA48"
  a.likeserv1 = s.words.likeserv1;
  a.likeserv2 = s.words.likeserv2;
  a.prognv = s.prognv;
  termination_types::activate_error_handling("kvdxeqb1_sing");
  kveqb(a, errmes);
  termination_types::deactivate_error_handling("kvdxeqb1_sing");
  loops.strhnz = a.strhnz;
  loops.lhsnz1 = a.lhsnz1;
  loops.prevas = a.prevas;
  s.newtcn = a.newtcn;
  if (vz::is_error(errmes)) {
    if (kvsin1::lhsing && kvrcw1::autacc && kvrun1::kstep > 1) {
      errmes.clear();
      say("\\\\n (Will redo this subinterval to try to avoid this singularity.)\\\\n");
      ps.contsi = false;
      return;
    }
    cp_loop::report_states();
    stop_program(errmes.view(), user_err_id, errmes);
  }
  if (orsng::orsing && first_attempt_first_pass()) cut_to_one_calculation();
  if (nwnz::nwalnz) stop_program("E-NWALNZ should never be set now", prog_err_id, errmes);
}

// The columns of the results, subtotals first and the full shock last: expanded, backsolved and
// added into the calculation's results.
void backsolve_and_accumulate(pass_state& ps, vz::errmes_t& errmes) {
  const bool echo = dxinc1::echo1;
  cp_loop::step_subtotals();
  const complementarity_step cp = cp_loop::step_flags();
  for (std::int32_t k = 2; k <= dxinc5::nsubto + 2; ++k) {
    const std::int32_t ksubto = k == dxinc5::nsubto + 2 ? 1 : k;
    ps.ksubto = ksubto;
    dxinc1::echo1 = ksubto == 1 ? echo : false;
    kvpbu(ksubto, kvrun1::kmstsl, kvrun1::kstepa, cp, run.cstsun, run.cstsop, errmes);
    if (k == 2 && !dxinc1::docbc) {
      // The coefficient values at the start of the subinterval: from the SLC file in the first
      // subinterval, from the Interval Work file later.
      const bool first = kvrun1::ksint == 1;
      kvrwcv('r', 'b', first ? kvslc1::slcun : kvun1::iwkun,
             first ? kvrun1::slcfil.trimmed() : kvbas1::iwkfil.trimmed(), kvrun1::ksint, kvrun1::kmstsl, kvlg1::uwkop,
             errmes);
    }
    vz::ftext<4> tempch;
    posfil(kvun1::axsun, "BBSL", tempch, errmes);
    for (const vz::sequencer b : ps.p->backsolves) {
      b(ps.args, errmes);
      if (vz::is_error(errmes)) stop_program(errmes.view(), user_err_id, errmes);
    }
    // The step values of the condensed and backsolved variables, in variable order, back into
    // fulsol: the accumulation and the shock check read the results in that order.
    kvcmpv(static_cast<std::int32_t>(dxinc5::fulsol.size()),
           std::span<float>(dxinc5::fulsol.data(), static_cast<std::size_t>(dxinc5::fulsol.size())), dxinc1::echo1,
           errmes);
    if (vz::is_error(errmes)) stop_program(errmes.view(), user_err_id, errmes);
    if (kvrun1::nsint > 1 || kvrcw1::autacc)
      kvsmv(run.silen, loops.nstep, kvrun1::kstep, kvrun1::kmstsl, kvrun1::ksinta, kvrun1::ksint, errmes);
    kvcbsl(kvrun1::kmstsl, ksubto, kvrun1::kstep, kvrun1::kstepa, loops.nstep, cplog2::cprdos, errmes);
    if (kvdebg::debg(1) != 0 && kvlg1::slxop)
      kvesl(kvun1::slxun, kvrun1::kstep, loops.nstep, ksubto, kvrun1::kmstsl, errmes);
  }
  dxinc1::echo1 = echo;
  if (kvrun1::fstpas) kvrlut(errmes);
}

// Whether the updated data of this subinterval are worked out at its end (extrapolated from the
// updated values of its calculations, or taken from its one calculation): not without final
// updates ("NUD = yes"), except for a subinterval that the next one starts from.
bool subinterval_updates_data(const main_settings& s) {
  return s.extrap ? (s.doud || kvrun1::ksint < kvrun1::nsint) : (s.doud && dxinc5::nmstsl == 1);
}

void updates(pass_state& ps, vz::errmes_t& errmes) {
  main_settings& s = run;
  if (servant_runs::before_updates(errmes) == servant_runs::role::redo) {
    ps.contsi = ps.rtsiok = false;
    return;
  }
  vzsefo(dxinc1::echo1, errmes);
  vzseha(dxinc1::echo1 ? "on" : "off", errmes);
  const bool last = kvrun1::kstepa == loops.npassa;
  // The last step writes the final updated versions (slot 2), or those of its calculation when
  // the run extrapolates. Without final updates ("NUD = yes") the updated versions have no names:
  // the last step of a calculation that is not extrapolated then updates as any other step does.
  const bool final_versions = last && !s.extrap && s.doud;
  kvrun1::wrfsno = last && s.extrap ? kvrun1::kmstsl + 4 : final_versions ? 2 : (kvrun1::kstepa % 2 == 1 ? 3 : 4);
  kvocuf(kvrun1::wrfsno, s.sizes.extuf, s.sizes.extif, s.sizes.ucshm, s.o.suvfi, errmes);
  vz::ftext<4> tempch;
  posfil(kvun1::axsun, "BUPD", tempch, errmes);
  ps.contsi = true;
  fill_arguments(ps);
  ps.args.contsi = true;
  for (const vz::sequencer u : ps.p->updates) {
    u(ps.args, errmes);
    if (vz::is_error(errmes)) stop_program(errmes.view(), user_err_id, errmes);
    if (!ps.args.contsi) {
      ps.contsi = false;
      break;
    }
  }
  if (!ps.contsi) return;
  if (last) {
    // The file of the calculation's updated values is read (and deleted) only by the end of the
    // subinterval that works out its updated data.
    if (subinterval_updates_data(s)) kvrwcv('w', 'U', 0, "", kvrun1::ksint, kvrun1::kmstsl, kvlg1::uwkop, errmes);
    kvwuval(s.o.wtalls, kvrun1::wrun, errmes);
  }
  const bool two_point = dxinc1::method == "midpt" || dxinc1::method == "gragg";
  if (dxinc1::pgdsim && two_point && kvrun1::kstepa < loops.npassa) kvwdwk(kvun1::dwkun, true, 0, errmes);
  kvcdf('u', s.sizes.extif, s.sizes.ucshm, kvrcw1::autacc, true, errmes);
}

// ---- One stage: its passes ----

// The data-file rows a pass reads (Data model of the pass loop).
std::int32_t read_row() {
  if (psimmod1::postsimpass1) return 3;
  if (psimmod1::postsimpass2 || psimmod1::postsimpass3) return 1;
  if (dxinc1::prelim || kvrun1::kstepa == 1) return kvrun1::ksint == 1 ? 1 : 8 + kvrun1::ksint % 2;
  return kvrun1::kstepa % 2 + 3;
}

void headline() {
  if (dxinc1::prelim) {
    say("\\\\n --->  Beginning the preliminary pass (aimed at sets and subsets).");
  } else if (kvrun1::kmstsl <= dxinc5::nmstsl) {
    if (!dxinc1::pgdsim)
      say("\\\\n --->  Beginning the reads, formulas (etc).");
    else if (kvrun1::nsint == 1)
      say("\\\\n --->  Beginning pass number ", num(kvrun1::kstepa), " of " + num(loops.npassa) + "-pass calculation.");
    else
      say("\\\\n --->  Beginning pass number ", num(kvrun1::kstepa),
          " of " + num(loops.npassa) + "-pass calculation, subinterval " + num(kvrun1::ksint) + ".");
  }
}

void completion_of_solution_file(std::string_view label, vz::errmes_t& errmes) {
  main_settings& s = run;
  most_memory_of_the_run(errmes);
  kvmnz::allmnz2("d", 1, 1, 1, errmes);
  say("[Deallocated MMNZ memory before KVCMST call ", label, ".]");
  std::int32_t tcndr = dxinc1::tcndr;
  kvcmst(kvun1::slnun, s.o.tssl, tcndr, errmes);
  dxinc1::tcndr = tcndr;
  kvlg1::kpsln = true;
}

// The extrapolation stage (or the closing stage of a single calculation): the single pass
// combines the calculations' results of every slot instead of solving.
void extrapolation_stage(pass_state& ps, vz::errmes_t& errmes) {
  say("\\\\n ---> Beginning the extrapolation.");
  // The results of every slot at the end of the last completed subinterval are on the PNS work
  // file (kept at the start of the pass, zeros in the first subinterval), which the slots are
  // combined with; the ENS work file receives this attempt's. The subtotals of an accurate
  // complementarity run may be the approximate run's, complete.
  const bool subtotal_columns = cp_loop::closing_subtotals(errmes);
  bool kpslx = kvlg1::kpslx;
  for (std::int32_t k = subtotal_columns ? 2 : dxinc5::nsubto + 2; k <= dxinc5::nsubto + 2; ++k) {
    const std::int32_t ksubto = k == dxinc5::nsubto + 2 ? 1 : k;
    std::array<std::int32_t, 21> vsum{}, vnpfig{};
    kvpext(dxinc1::isextp, kvrun1::kmstsl, ksubto, false, run.o.scpvoc, kpslx, vsum, vnpfig, errmes);
  }
  kvlg1::kpslx = kpslx;
  if (!kvrcw1::autacc && kvrun1::ksint == kvrun1::nsint)
    completion_of_solution_file(ps.p->label_last_subinterval, errmes);
}

// The start of a pass of the post-simulation job: which of its passes this is; its pass 2 gives
// the variable results the solution of the whole simulation, its pass 3 completes the top of the
// Solution file with the sets of the post-simulation part.
void post_simulation_pass_start(vz::errmes_t& errmes) {
  main_settings& s = run;
  psimmod1::postsimpass1 = kvrun1::kstep == 1;
  psimmod1::postsimpass2 = kvrun1::kstep == 2;
  psimmod1::postsimpass3 = kvrun1::kstep == 3;
  // The passes of the job write no updated data: what they write goes to the files that the
  // statements name, whose names are in the first row (the last update phase left its own row).
  kvrun1::wrfsno = 1;
  if (kvrun1::kstep > 1) newtrptlog::rnwtpasend = false;
  if (psimmod1::postsimpass2) {
    if (kvmemwf::vcshm) {
      vz::storage::table_storage* st = vz::storage::registered_model_storage();
      if (st == nullptr) stop_program("E-No model storage registered", prog_err_id, errmes);
      st->ssalvc(kxkvcom1::mmnst, kxkvcom1::ssz, errmes);
    }
    kvetsp(errmes);
  } else if (psimmod1::postsimpass3) {
    kvssim("juststss", false, s.o.tssl, loops.npassa, kvrcw1::autacc, errmes);
    if (kvbas1::autohomosimtodo != ' ') kvthsim(kvun1::slnun, kvlg1::slnop, errmes);
  }
}

// Runs the passes of the current stage. Returns false when the attempt is abandoned.
bool run_passes(pass_state& ps, vz::errmes_t& errmes) {
  main_settings& s = run;
  bool extra_pass = false;
  while (true) {
    if (!extra_pass) loops.udcpas = false;
    extra_pass = false;
    const bool newton_repeat = newton_passes::take_repeat();  // the step again, as a Newton correction
    if (!newton_repeat) ++kvrun1::kstep;
    ++loops.passes_run;
    psimmod1::postsimpass1 = psimmod1::postsimpass2 = psimmod1::postsimpass3 = false;
    if (psimmod1::postsimjob) post_simulation_pass_start(errmes);
    nwnz::nwalnz = false;
    kvsin1::lhsing = false;
    dxinc1::prelim = kvrun1::kstep == 0;
    ++kvrun1::kstepa;
    for (std::int32_t c = 1; c <= kxkvcom1::numcs; ++c) kxkvcom1::csrangecheckedthisstep(c) = "n";
    ps.args.range_check_done = false;
    ps.args.division_replaced = false;

    if (dxinc1::prelim) {
      if (!kvrun1::usoebc) kvbpre(errmes);
      dxinc4::allchcsmem("p", 1, errmes);
      psimmod2::allchcsmemps("p", 1, errmes);
      dxinc8::allcow("p", 1, errmes);
      dxinc6::allssm("p", 1, errmes);
    }
    const servant_runs::role r = servant_runs::at_pass_start(errmes);
    if (r == servant_runs::role::redo) {
      ps.contsi = ps.rtsiok = false;
      return false;
    }
    if (r == servant_runs::role::skip_stage) {
      ps.stage_skipped = true;
      return true;
    }
    // A servant's first pass of its own calculation takes its master's first step.
    const bool taken_over = r == servant_runs::role::take_over;
    loops.strhs = loops.strhs && kvrun1::kstepa == 1 && kvrun1::kmstsl == 1;
    if (!newton_repeat) {
      headline();
      newton_passes::headline_note();
    }
    if (kvdebg::debg(240) != 0 && (dxinc1::prelim || kvrun1::kmstsl <= dxinc5::nmstsl)) trace_pass_start();
    cp_loop::pass_start(loops.npassa);
    kvrun1::fstpas = kvrun1::ksint == 1 && kvrun1::kstepa == 1 && kvrun1::kmstsl == 1;
    if (kvdebg::debg(141) != 0 && (kvrun1::fstpas || psimmod1::postsimpass3)) list_set_tables();
    if (!dxinc1::prelim && (kvrun1::kstepa > 1 || kvrun1::ksint > 1) && !psimmod1::postsimpass2 &&
        !psimmod1::postsimpass3)
      kvutcall(errmes);
    if (s.sizes.pgdoeq && !newton_repeat) newton_passes::newton_point(loops.npassa, errmes);
    if (psimmod1::postsimpass1)
      say("\\\\n [On this pass, do all reads and formulas, starting from the updated data. This finds the "
          "post-simulation values of all Coefficients.]\\\\n");
    else if (psimmod1::postsimpass2)
      say("\\\\n [On this pass, do all sets, subsets and mappings defined in the PostSim part of the KAV file.]\\\\n");
    else if (psimmod1::postsimpass3)
      say("\\\\n [On this pass, carry out all actions (reads, formulas, writes etc) in the PostSim part of the KAV "
          "file.]\\\\n");
    dxinc1::echo1 = dxinc1::prelim || psimmod1::postsimjob || !dxinc1::pgdsim
                        ? true
                        : s.echall || (kvrun1::ksinta == 1 && kvrun1::kstepa == 1 && kvrun1::kmstsl == 1);
    if (!dxinc1::pgdsim && !dxinc1::prelim) dxinc1::echo1 = s.echall || dxinc1::prelim;
    // The random numbers of the preliminary pass, of the first pass of the simulation and of the
    // post-simulation part start from the run's seed (pass 2 of the job draws that seed afresh).
    if (psimmod1::postsimpass2) vzsrnd(kvun1::axtun, s.o.randst, errmes);
    if ((dxinc1::prelim || kvrun1::fstpas || psimmod1::postsimpass2 || psimmod1::postsimpass3) &&
        !kxkvcom1::origseedvalues.empty())
      vz::runtime_random::put_seed(kxkvcom1::origseedvalues);
    vzsefo(dxinc1::echo1, errmes);
    // The pass that writes the Equations file collects the whole matrix, every column by its
    // variable's component: the file is read back with any closure.
    dxinc1::fmrhsc = !(kvrun1::usoebc && kvrun1::ksint == 1) && kvdebg::debg(12) == 0 && dxinc1::pgdsim &&
                     !(kvrun1::fstpas && (kvbas1::autohomosimtodo != ' ' || kvbas1::homotypetocheck != ' ' ||
                                          s.solution.svef));
    // (the user's choices in the Command file: user errors)
    if (dxinc5::nsubto > 0 && kvrun1::usoebc)
      stop_program("E-Subtotals and reusing old Eq file not compatible", user_err_id, errmes);
    if (dxinc5::nsubto > 0 && s.o.usenwt) stop_program("E-Subtotals and Newton's method not compatible", user_err_id, errmes);

    bool skip_reads = false;
    const bool closing = dxinc1::isextp || (dxinc5::nmstsl == 1 && kvrun1::kmstsl == 2);
    cp_loop::previous_results(closing, errmes);
    if (closing) {
      extrapolation_stage(ps, errmes);
      ps.contsi = true;
    } else {
      if ((kvrun1::kstepa == 1 && kvrun1::kmstsl > 1) || taken_over) skip_reads = true;
      kvrun1::calc1 = kvrun1::kstepa == 1 && kvrun1::kmstsl == 1;
      kvrun1::rdfsno = read_row();
      vzseha(dxinc1::echo1 ? "on" : "off", errmes);
      dxinc1::docbc = !skip_reads;
      fill_arguments(ps);
      // From old Equations and BCV files: the preliminary pass only sizes, and the first pass of
      // the run sets up the closure and the shocks and solves the stored left-hand side; so does
      // the first pass of a redone first subinterval, from the values this run's SLC file keeps.
      if (kvrun1::usoebc && (dxinc1::prelim || (kvrun1::fstpas && !psimmod1::postsimjob))) {
        dxinc1::docbc = false;
        if (!dxinc1::didpre) sets_from_bcv_file(errmes);
        if (dxinc1::prelim) {
          size_after_preliminary_pass(errmes);
          if (kvrun1::kstep < loops.npass) continue;
          return true;
        }
        if (kvrun1::ksinta > 1) {
          coefficients_from_current_slc_file(errmes);
        } else {
          coefficients_from_bcv_file(errmes);
          closure(ps, errmes);
          shocks(ps, errmes);
          if (kvrun1::wrslc || kvrun1::wrcvl || kvrun1::wrudc)
            kvwacv("all", "slc", kvrun1::udcun, kvrun1::udcfil.trimmed(), kvrun1::avcun, kvrun1::kmstsl, s.numucs,
                   dxinc1::echo1, kvrun1::fstpas, dxcomp::numcp, kvrun1::wrcvl, kvrun1::slcasc, errmes);
        }
      }
      if (dxinc1::docbc) {
        const float t0 = cpu_now();
        reads_and_formulas(ps, errmes);
        if (!dxinc1::prelim && kvrun1::kstepa == 1 && kvrun1::kmstsl == 1) cp_loop::first_step_levels(errmes);
        cpu_report("reads, formulas etc", t0, loops.cpu_reads);
        if (!ps.args.ovok) s.all_values_in_range = false;
        if (first_attempt_first_pass() && !mslave::isslave && (kvrun1::wrslc || kvrun1::wrcvl || kvrun1::wrudc))
          kvwacv(psimmod1::dopostsimpass1 ? "notstss" : "all", "slc", kvrun1::udcun, kvrun1::udcfil.trimmed(),
                 kvrun1::avcun, kvrun1::kmstsl, s.numucs, dxinc1::echo1, kvrun1::fstpas, dxcomp::numcp, kvrun1::wrcvl,
                 kvrun1::slcasc, errmes);
        if (psimmod1::postsimpass1 || psimmod1::postsimpass3) write_post_simulation_coefficient_files(errmes);
        // A pass of the post-simulation job ends after its reads (its pass 2 sizes the store of
        // the post-simulation part's coefficients of strings), except a pass 1 that reports the
        // Newton errors at the end of the simulation: it goes on through the equations and the solve.
        if (psimmod1::postsimjob && !(psimmod1::postsimpass1 && newtrptlog::rnwtpasend)) {
          if (psimmod1::postsimpass2) {
            kvapr1(dxinc1::prelim, dxinc1::didpre, errmes);
            psimmod2::allchcsmemps("?", std::max<std::int64_t>(psimmod2::tpchcsmemps, 1), errmes);
          }
          if (kvrun1::kstep < loops.npass) continue;
          return true;
        }
        if (!s.all_values_in_range) {
          say("\\\\n Values of at least one coefficient are not in the required range.\\\\n (See the earlier "
              "message.)");
          stop_program("E-Coeff out of range", user_err_id, errmes);
        }
        if (dxinc1::prelim) {
          size_after_preliminary_pass(errmes);
          if (kvrun1::kstep < loops.npass) continue;
          return true;
        }
        // A run that does not simulate ends its pass here, unless it builds the equations (for
        // its Equations file): then it goes on through them to their organisation, not the solve.
        if (!dxinc1::pgdsim && !s.sizes.pgdoeq) {
          if (kvrun1::kstep < loops.npass) continue;
          return true;
        }
        // The extra pass only takes the coefficient values of the solution.
        if (loops.udcpas) {
          if (kvrun1::wrudc)
            kvwacv("all", "udctmp", kvrun1::udcun, kvrun1::udcfil.trimmed(), kvrun1::avcun, kvrun1::kmstsl, s.numucs,
                   dxinc1::echo1, kvrun1::fstpas, dxcomp::numcp, kvrun1::wrcvl, kvrun1::slcasc, errmes);
          return true;
        }
        // The coefficient values at the start of a later subinterval, for the first passes of the
        // other calculations, which skip their reads.
        if (dxinc5::nmstsl > 1 && kvrun1::kstepa == 1 && kvrun1::kmstsl == 1 && kvrun1::ksint > 1)
          kvrwcv('w', 'b', kvun1::iwkun, kvbas1::iwkfil.trimmed(), kvrun1::ksint, kvrun1::kmstsl, kvlg1::uwkop, errmes);
        if (first_attempt_first_pass()) first_nonzero_allocation({}, errmes);
        const float t1 = cpu_now();
        equations(ps, errmes);
        cpu_report("equations", t1, loops.cpu_equations);
      } else {
        if (taken_over) servant_runs::closure_from_master(errmes);
        kvprs(dxinc1::totrow, dxinc1::totcol, kvun1::swkun, kvrun1::kstep, kvrun1::kstepa, loops.nstep, kvrun1::ksint,
              kvrun1::nsint, dxinc5::nmstsl, std::span<const std::int32_t>(dxinc5::mstsl), kvrun1::kmstsl,
              newton_passes::newton.newtan, kvrcw1::autacc, s.sidone, s.silen, dxinc5::nsubto, kvun1::sbtun,
              dxinc1::fmrhsc, false, errmes);
      }
      const float t2 = cpu_now();
      if (taken_over)
        servant_runs::first_step_from_master(loops.prevas, errmes);
      else
        solve(ps, errmes);
      cpu_report("simulation", t2, loops.cpu_solve);
      if (!ps.contsi) return false;
      if (!dxinc1::pgdsim) {
        if (kvrun1::kstep < loops.npass) continue;
        return true;
      }
      if (psimmod1::postsimjob) {
        if (kvrun1::kstep < loops.npass) continue;
        return true;
      }
      if (servant_runs::after_first_solve(errmes) == servant_runs::role::skip_stage) {
        ps.stage_skipped = true;
        return true;
      }
      const float t3 = cpu_now();
      backsolve_and_accumulate(ps, errmes);
      cpu_report("backsolve", t3, loops.cpu_backsolve);
      const float t4 = cpu_now();
      updates(ps, errmes);
      cpu_report("updates", t4, loops.cpu_updates);
      // A step of the approximate complementarity run may be redone shorter, from its backsolve.
      const auto redo = [&] {
        backsolve_and_accumulate(ps, errmes);
        updates(ps, errmes);
        return ps.contsi;
      };
      if (ps.contsi && !cp_loop::after_step(redo, errmes)) return false;
      // The test word "csiflud": the attempt fails after the last pass of the calculation it names.
      const program_words& w = s.words;
      if (w.csiflud && !ps.csiflud_done && kvrun1::ksint == w.csifludksint && kvrun1::kmstsl == w.csifludkmstsl &&
          cplog4::autac0 && kvrun1::kstepa == loops.npassa) {
        say("[CONTSI,RTSIOK set false after this KMSTSL (command line).]");
        ps.csiflud_done = true;
        ps.contsi = ps.rtsiok = false;
      }
      if (!ps.contsi) return false;
      if (!mslave::isslave && newton_passes::after_updates(errmes)) continue;
      if (!ps.rtsiok) {
        say("\\\\n Updated values of at least one coefficient are \\\\n  not in the required range.",
            "\\\\n (See the earlier message(s) referring to \"test that updated value\".)");
        stop_program("E-Updated value out of range", user_err_id, errmes);
      }
    }
    if (cp_loop::more_passes(kvrun1::kstep, loops.npass, loops.npassa)) continue;
    // With debug switch 161, one more pass after the last gives the coefficients the values of the
    // solution.
    if (kvdebg::debg(161) != 0 && !dxinc1::isextp && !loops.udcpas && !(dxinc5::nmstsl == 1 && kvrun1::kmstsl == 2) &&
        !cp_loop::approximate_run_ends(kvrun1::kstep, loops.npass)) {
      say("\\\\n [Doing extra pass to get updated coefficient values\\\\n   from this solution.]");
      loops.udcpas = extra_pass = true;
      continue;
    }
    return true;
  }
}

// ---- The end of a subinterval, and of the run ----

void end_of_subinterval(pass_state& ps, vz::errmes_t& errmes) {
  main_settings& s = run;
  const bool write_updates = subinterval_updates_data(s);
  if (write_updates && ps.contsi) {
    kvextdat(kvrun1::ksint, ps.dsum, ps.dnpfig, kvrcw1::autacc, kvrcw2::udrtst, s.silen, s.solution.minsil,
             s.solution.minsfl, ps.rtsiok, ps.contsi, errmes);
    kvwuval(s.o.wtalls, kvrun1::wrun, errmes);
  }
  // The updated copies of the data files close the last subinterval; under automatic accuracy
  // only once the subinterval is accepted, so that a redone last subinterval writes them once.
  const bool final_files = write_updates && ps.contsi && kvrun1::ksint == kvrun1::nsint;
  const auto final_updated_files = [&] {
    simulation_steps steps;
    steps.method = dxinc1::method;
    steps.nmstsl = dxinc5::nmstsl;
    steps.mstsl = dxinc5::mstsl;
    kvwfudf(s.prognv.trimmed(), s.sizes.extuf, s.o.suvfi, s.data.suvfiaskedbyuser, s.data.suifil.trimmed(),
            kvun1::axtun, steps, errmes);
  };
  if (final_files && !kvrcw1::autacc) final_updated_files();
  // The test word "csifludexsi": the subinterval it names fails once after its updated data.
  program_words& w = s.words;
  if (w.csifludexsi && !ps.csifludexsi_done && kvrun1::ksint == w.csifludexsiksint && cplog4::autac0) {
    say("[CONTSI,RTSIOK set false after KVUDEX (command line).]");
    ps.csifludexsi_done = true;
    ps.contsi = ps.rtsiok = false;
  }
  if (ps.contsi) cp_loop::end_of_subinterval(ps.cpsiok, errmes);
  if (ps.contsi && dxinc1::pgdsim)
    kvface("endint", "b", dxinc5::nmstsl, kvrcw1::autacc, kvrun1::ksint, kvrun1::nsint, 20, ps.dnpfig, ps.vnpfig,
           errmes);
  const double done_before = s.sidone, this_length = s.silen;
  if (kvrcw1::autacc) {
    const accuracy_settings acc{s.solution.acctst, s.solution.accfig, s.solution.accpc, s.solution.minsil,
                                s.solution.minsfl};
    // The test words that make a passing attempt count as failed; what they have done is kept
    // with the words, so that each acts at most once in the run.
    accuracy_test_settings tests{w.autaccfailsisetcommandline,     w.autaccfailsiintegercommandline,
                                 w.autaccfailsidone,               w.autaccfailsiasetcommandline,
                                 w.autaccfailsiaintegercommandline, w.autaccfaillastsisetcommandline,
                                 w.autaccfaillastsidone};
    kvacok(kvrun1::ksint, kvrun1::ksinta, acc, s.sidone, s.silen, s.sitot, ps.dnpfig, ps.vnpfig,
           ps.rtsiok && ps.cpsiok && ps.contsi && !kvsin1::lhsing, dxinc1::method.trimmed(), ps.accok, ps.accstp, tests,
           errmes);
    w.autaccfailsidone = tests.fail_si_done;
    w.autaccfaillastsidone = tests.fail_last_done;
    if (final_files && ps.accok) final_updated_files();
  } else if (!orsng::orsing) {
    s.sidone = s.sitot;
  }
  if (cplog4::autac0 || kvrun1::nsint > 1)
    kvcrmv(kvrcw1::autacc, ps.accok, ps.accstp, kvrun1::ksint, done_before, this_length, errmes);
  if (dxinc1::isextp && (kvrcw1::autacc || kvrun1::ksint > 1))
    kvcdf('e', s.sizes.extif, s.sizes.ucshm, kvrcw1::autacc, ps.accok, errmes);
}

// The post-simulation job: after the simulation, the loops once more as one attempt of one
// calculation of post-simulation passes, the subinterval counter going on; then the run's settings
// of the simulation proper back for its end.
void post_simulation_job(pass_state& ps, vz::errmes_t& errmes) {
  main_settings& s = run;
  psimmod1::postsimjob = true;
  say("\\\\n ---> Starting the Post-sim Job");
  kvmnz::allmnz2("d", 1, 1, 1, errmes);
  say("[Deallocated MMNZ memory.]");
  if (newtrptlog::rnwterrend) newtrptlog::rnwtpasend = true;
  cplog1::cpdoap = cplog1::cpdoac = false;
  s.pgdocp = false;
  cplog2::cpvrsl = false;
  kvrcw1::autacc = cplog4::autac0 = false;
  const std::int32_t nmstsl = dxinc5::nmstsl;
  dxinc5::nmstsl = 1;
  ++kvrun1::ksint;
  ++kvrun1::ksinta;
  kvrun1::kmstsl = 1;
  dxinc1::isextp = false;
  if (psimmod1::dopostsimpass3)
    loops.npass = 3;
  else if (psimmod1::dopostsimpass1)
    loops.npass = 1;
  else
    stop_program("E-Unexpected DoPostsim values", prog_err_id, errmes);
  loops.npassa = loops.nstep = loops.npass;
  kvrun1::kstep = kvrun1::kstepa = 0;
  run_passes(ps, errmes);
  say("\\\\n [Finished the Post-sim Job.]\\\\n");
  --kvrun1::ksint;
  kvrcw1::autacc = cplog4::autac0 = ps.autacc_at_start;
  dxinc5::nmstsl = nmstsl;
  delete_temporary_updated_initial_data(s.o.suvfi, s.data.suvfiaskedbyuser, s.data.suifil.trimmed(), errmes);
}

[[noreturn]] void end_of_run(pass_state& ps, vz::errmes_t& errmes) {
  main_settings& s = run;
  if (dxinc1::pgdsim) {
    if (cplog4::autac0 || dxinc1::method == "path") completion_of_solution_file(ps.p->label_end, errmes);
    wrvctp(kvun1::slnun, vzbas1_variables::programslfilewritetype.trimmed(), "b", dxinc1::numbvc, dxinc1::bvctp,
           errmes);
    if (kvbas1::autohomosimtodo != ' ' && !psimmod1::dopostsim) kvthsim(kvun1::slnun, kvlg1::slnop, errmes);
    if (psimmod1::dopostsimpass1 && !psimmod1::postsimjob) post_simulation_job(ps, errmes);
    if (kvrun1::nsint > 1 && !mslave::isslave)
      kvwoas(kvun1::slxun, kvlg1::slxop, dxinc5::nmstsl, kvrcw1::autacc, kvrun1::nsint, errmes);
    extrapolated_summaries(s.o.dolev, errmes);
    vz_callinfo::print_time_summary();
    if (dxinc5::nmstsl == 3) kvcshs("end", kvun1::swkun, kvrun1::kmstsl, kvrun1::ksint, s.sidone, s.silen, errmes);
    if (dolevl::dolev) {
      // The levels values per component of the solution (levres) are not read after they are set:
      // they are released before the post-simulation levels take their own pages, so that the two
      // never add up to the largest memory of the run.
      dxinc5::dall_levres(errmes);
      kvfnlv(true, "post", vector_view(std::as_const(dxinc5::prelev)), vector_view(dxinc5::pstlev), errmes);
      if (!mslave::isslave)
        domain_checks::check_levels(vector_view(std::as_const(dxinc5::prelev)),
                                    vector_view(std::as_const(dxinc5::pstlev)), errmes);
      if (s.o.dolev && kvlg1::slnop)
        wrlsl4(kvun1::slnun, vzbas1_variables::programslfilewritetype.trimmed(), "A", dxinc1::numbvc, dxinc1::vclvc1,
               dxinc5::mbncol, dxinc5::kxcol, call(dxinc5::endsol), dxinc5::mmlval, dxinc5::tlval, call(dxinc5::prelev),
               call(dxinc5::pstlev), call(dxinc1::bvcncp), dxinc5::tcnlst, dxinc5::mmcomp, errmes);
    }
    cp_loop::end_of_simulation(errmes);
  }
  vz::errmes_t status = loops.final_status;
  cpu_summary(cpu_now() - s.cpu_at_start);
  if (!mslave::isslave) {
    kvcdfe(s.sizes.extif, dxinc1::isextp, errmes);
    nonzero_summary(dxinc1::pgdsim, s.solution.svef, errmes);
    if (kvrcw1::autacc || kvrun1::nsint > 1) kvwmve(errmes);
    kverwa(errmes);
    if (dxinc1::pgdsim) domain_checks::finish(errmes);
    if (kvlowacc::programaccuracytoolow)
      kvface("veryend", "b", dxinc5::nmstsl, kvrcw1::autacc, kvrun1::ksint, kvrun1::nsint, 20, ps.dnpfig, ps.vnpfig,
             errmes);
  }
  if (orsng::orsing) structurally_singular_end(errmes);
  if (dxinc1::pgdsim) largest_residual_ratio(false);
  if (kvdebg::debg(95) != 0) memory_note("at the end");
  kvcmf(dxinc1::pgdsim, s.sizes.pgdoud, dolevl::dolev, errmes);
  if (dxinc1::pgdsim && kvpf1::wrnens) {
    vz::errmes_t w;
    pzrens(pzwens::nwens, kvrcw1::autacc, loops.nwensalloksubint, w);
    if (vz::is_error(w)) status = w;
  }
  shock_check_end(errmes);
  if (vz::is_error(status)) {
    loops.final_status = status;
    errmes = status;
    termination::error_stop("KVPROG", errmes.view(), user_err_id);
  }
  termination::vzstop(errmes);
  std::abort();
}

}  // namespace

void run_simulation(const vz::model_program& p, vz::errmes_t& errmes) {
  main_settings& s = run;
  pass_state ps;
  ps.p = &p;
  loops.nmstps = s.nmstps;
  // The condensed and the reported variables that the Auxiliary Statement file announced; their
  // lists are made on the first pass.
  dxinc1::numcvc = s.sizes.numcvc;
  dxinc1::numbvc = s.sizes.numbvc;
  // The step-solve switches of the options, as the passes read them.
  kvpf1::rcpu = s.o.rcpu;
  kvpf1::rupiv = s.o.rupiv;
  kvpf1::itref = s.o.itref;
  kvpf1::wrnens = s.o.wrnens;
  kvpf1::svslx = s.o.svslx;
  if (cplog4::autac0 || kvrcw1::autacc) {
    s.sidone = 0.0;
    s.silen = s.sitot = 1.0 / kvrun1::nsint;
  }
  kvrun1::ksint = 0;
  kvrun1::ksinta = 0;
  ps.autacc_at_start = cplog4::autac0;
  servant_runs::settle_master(errmes);
  bool new_subinterval = true;
  while (true) {
    if (new_subinterval) {
      ++kvrun1::ksint;
      if ((kvrcw1::autacc || kvrun1::nsint >= 2) && !cplog1::cpdoap)
        say("\\\\n +++>  Beginning subinterval number ", num(kvrun1::ksint), ".");
      if (!kvrcw1::autacc) {
        s.sidone = static_cast<double>(kvrun1::ksint - 1) / kvrun1::nsint;
        s.silen = 1.0 / kvrun1::nsint;
        if (kvrun1::ksint < kvrun1::nsint)
          s.sitot = static_cast<double>(kvrun1::ksint) / kvrun1::nsint;
        else if (kvrun1::ksint == kvrun1::nsint)
          s.sitot = 1.0;
        loops.rustp1 = loops.rhonew = false;
        loops.strhs = false;
      } else {
        // The equation sequencers do not store the first step's structure (the pass arguments
        // carry no such switch), so a redone attempt builds its matrix afresh.
        loops.rustp1 = loops.rhonew = false;
        loops.strhs = false;
      }
      loops.strhnz = 0;
      // The accurate complementarity run starts again from where the approximate run started.
      if (kvrun1::ksint > 1) keep_or_restore_updates(ps, !cplog1::cpdoap);
    }
    // The attempt.
    const float attempt_cpu = cpu_now();
    ++kvrun1::ksinta;
    loops.nwens_at_attempt = pzwens::nwens;
    if (kvrcw1::autacc) {
      if (s.sitot >= 0.9999995) {
        s.sitot = 1.0;
        kvrun1::nsint = kvrun1::ksint;
      } else {
        kvrun1::nsint = kvrun1::ksint + 1;
      }
    }
    ps.rtsiok = ps.cpsiok = true;
    ps.contsi = true;
    if (cp_loop::active()) cp_loop::attempt_head(errmes);
    bool abandoned = false, approximate_done = false;
    const std::int32_t nmstps = loops.nmstps;
    for (kvrun1::kmstsl = 1; kvrun1::kmstsl <= nmstps; ++kvrun1::kmstsl) {
      if (orsng::orsing && kvrun1::kmstsl > loops.nmstps) continue;
      dxinc1::isextp = false;
      if (s.sizes.pgdoeq && dxinc1::pgdsim) {
        if (s.extrap && kvrun1::kmstsl == nmstps) {
          loops.npass = 1;
          dxinc1::isextp = true;
        } else if (dxinc5::nmstsl == 1 && kvrun1::kmstsl == 2) {
          loops.npass = 1;
        } else {
          loops.nstep = dxinc5::mstsl[static_cast<std::size_t>(kvrun1::kmstsl)];
          loops.npass = loops.nstep + (dxinc1::method == "gragg" ? 1 : 0);
        }
      } else {
        loops.npass = 1;
      }
      loops.npassa = loops.npass;
      const std::int32_t c = (kvrun1::kmstsl == 1 && kvrun1::ksinta == 1 && dxinc1::dopre && !cplog1::cpdoac) ? 0 : 1;
      kvrun1::kstep = kvrun1::kstepa = c - 1;
      ps.stage_skipped = false;
      cp_loop::stage_start(c, errmes);
      if (!run_passes(ps, errmes)) {
        abandoned = true;
        break;
      }
      if (cp_loop::approximate_run_ends(kvrun1::kstep, loops.npass)) {
        approximate_done = true;
        break;
      }
      const bool closing = dxinc5::nmstsl == 1 && kvrun1::kmstsl == 2;
      if (dxinc1::pgdsim && !dxinc1::isextp && !closing && !psimmod1::postsimjob && !ps.stage_skipped)
        kvcshs("endmstsl", kvun1::swkun, kvrun1::kmstsl, kvrun1::ksint, s.sidone, s.silen, errmes);
      if (!ps.stage_skipped) servant_runs::at_stage_end(errmes);
    }
    if (approximate_done) {
      // The accurate run of the same subinterval, under the same numbers.
      cp_loop::switch_to_accurate(errmes);
      --kvrun1::ksint;
      --kvrun1::ksinta;
      new_subinterval = true;
      continue;
    }
    if (abandoned) {
      servant_runs::attempt_abandoned(errmes);
      cplog1::cpdoap = false;
      ++loops.attempts_redone;
      kvrcw1::autacc = cplog4::autac0;
    }
    end_of_subinterval(ps, errmes);
    if (kvpf1::rcpu && (kvrun1::nsint > 1 || cplog4::autac0)) {
      double total = 0.0;
      cpu_report("subinterval number " + num(kvrun1::ksint), attempt_cpu, total);
    }
    if (kvrcw1::autacc && !ps.accok) {
      say("\\\\n +++>  Redoing subinterval number ", num(kvrun1::ksint), ".");
      // A later subinterval takes its data from the updated values (kvutcall): those of its start.
      if (kvrun1::ksint > 1) keep_or_restore_updates(ps, false);
      new_subinterval = false;
      continue;
    }
    if (abandoned && !kvrcw1::autacc) stop_program("E-Updated value out of range", user_err_id, errmes);
    if (kvrcw1::autacc) loops.nwensalloksubint += pzwens::nwens - loops.nwens_at_attempt;
    if (cp_loop::active() && cplog1::cpdoap && cplog7::cpskac) break;
    if (s.sidone < 1.0 - 1.0e-12 && !(kvrun1::ksint >= kvrun1::nsint && !kvrcw1::autacc)) {
      new_subinterval = true;
      continue;
    }
    break;
  }
  end_of_run(ps, errmes);
}

}  // namespace kvprog
