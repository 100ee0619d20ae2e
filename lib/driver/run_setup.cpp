// The set-up of a run after the model tables: the extra statements, the sets and the kinds of
// work, closure and subtotal counts, the run report, the solution statements and the run's new
// files, post-simulation, master and servant decisions, levels results and the Newton variable,
// and the data files; then the last checks before the loops, and the end of a run that stops
// there.
#include <algorithm>
#include <string>
#include <vector>

#include "closure/statement_scan.hpp"
#include "closure/subtotal_statements.hpp"
#include "command/aux_files.hpp"
#include "command/close_files.hpp"
#include "command/data_files.hpp"
#include "command/extra_counts.hpp"
#include "command/file_checks.hpp"
#include "command/kinds_of_work.hpp"
#include "command/servant_files.hpp"
#include "command/option_settings.hpp"
#include "command/run_areas.hpp"
#include "command/run_file_names.hpp"
#include "core/file_gate.hpp"
#include "core/vz_callinfo.hpp"
#include "run/command_line.hpp"
#include "lu/solution_stem.hpp"
#include "simulation/equation_homogeneity.hpp"
#include "simulation/homogeneity_check.hpp"
#include "core/io_runtime.hpp"
#include "core/vzbas1_variables.hpp"
#include "command/scratch_dir.hpp"
#include "command/solution_statements.hpp"
#include "command/start_checks.hpp"
#include "command/stmt_access.hpp"
#include "core/kvdebg.hpp"
#include "core/names.hpp"
#include "core/termination.hpp"
#include "core/text_array.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "driver/main_settings.hpp"
#include "driver/main_stop.hpp"
#include "driver/servant_assignment.hpp"
#include "driver/setup_steps.hpp"
#include "equations/accuracy_summary.hpp"
#include "files/file_ops.hpp"
#include "formulas/range_checks.hpp"
#include "lu/nonzero_start_sizes.hpp"
#include "manref/vzmanref.hpp"
#include "memory/dxinc5.hpp"
#include "memory/kvmemwf.hpp"
#include "memory/kvmnz.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc3.hpp"
#include "model/dxinc6.hpp"
#include "model/kvbas1.hpp"
#include "model/kvrun1.hpp"
#include "model/kxkvcom1.hpp"
#include "output/display_settings.hpp"
#include "run/mslave.hpp"
#include "run/temp_log.hpp"
#include "statements/extra_driver.hpp"

namespace kvprog {
namespace {

using termination::alloc_err_id;
using termination::user_err_id;

using vz_output::say;

std::string num(std::int32_t n) { return std::to_string(n); }

void extra_statements(main_settings& s, vz::errmes_t& errmes) {
  kvlg1::exsop = false;
  s.exsuse = false;
  if (!s.o.iscmdf) return;
  kvfindscrdir(errmes);
  if (kvbas1::datamanipminmem) vzmkdir(kvbas1::progscratchdir.trimmed(), errmes);
  kvpeac(kvun1::exsun, kvlg1::exsop, s.exsuse, s.sizes.allexs, s.el2un, errmes);
  dxinc6::nssmp = kxkvcom1::ssmpst(kxkvcom1::numss + 1) - 1;
  for (std::int32_t f = s.sizes.numflo + 1; f <= kxkvcom1::numfl; ++f) kxkvcom1::fludst(f) = "n";
}

void sets_and_kinds_of_work(main_settings& s, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  axs_sizes& z = s.sizes;
  if (kvdebg::debg(81) != 0) {
    say(" [NUMST=", num(numst), ", MMNST=" + num(mmnst) + "]");
    say(" [NUMSS=", num(numss), ", MMNSS=" + num(mmnss) + "]");
    say(" [NUMIG=", num(numig), ", MMNIG=" + num(mmnig) + "]");
    say(" [NUMFL=", num(numfl), ", MMNFL=" + num(mmnfl) + "]");
    say(" [NUMWR=", num(numwr), ", MMNWR=" + num(mmnwr) + "]");
    say(" [NUMTR=", num(numtr), ", MMNTR=" + num(mmntr) + "]");
  }
  kvtem(mmnst, numst, stelst, stadd, stszub, s.el2un, errmes);
  kvpop(z.pgdoeq, z.pgdods, z.pgdowr, dxinc1::pgdsim, z.pgdoud, z.pgdoas, s.pgdocp, s.o.tneq, s.o.tnds, s.o.tnwr,
        s.o.tnsm, s.o.tnud, s.o.ceaa, s.doud, s.echall, s.o.svef, s.o.tnas, numds, z.numdso, z.ndspg, numwr, z.numwro,
        z.nwrpg, z.numas, z.numaso, z.naspg, numtr, errmes);
  z.pgdsim = dxinc1::pgdsim;
  for (std::int32_t i = 1; i <= numst; ++i) stelstorig(i) = stelst(i);
  std::vector<char> letters(static_cast<std::size_t>(std::max(numst, 1)), ' ');
  for (std::int32_t i = 1; i <= numst; ++i) letters[static_cast<std::size_t>(i - 1)] = stelst(i).at(1);
  kvmels(mmnst, numst, letters.data(), errmes);
  for (std::int32_t i = 1; i <= numst; ++i) stelst(i) = std::string(1, letters[static_cast<std::size_t>(i - 1)]);
}

void closure_and_subtotals(main_settings& s, vz::errmes_t& errmes) {
  s.doclos = s.doshck = false;
  if (s.o.iscmdf && s.pgdms) kvclos(s.doclos, s.doshck, s.isfnlv, errmes);
  kvcsbt(s.o.iscmdf, dxinc1::pgdsim, dxinc5::nsubto, errmes);
  cpch2::cpapproxassubtot = ' ';
  if (s.pgdocp && s.o.cpsubtotonapprox) {
    const char set = s.o.cpapproxassubtotset;
    if (set != 'n' && set != ' ') {
      cpch2::cpapproxassubtot = set;
    } else if (set == ' ' && dxinc5::nsubto > 0 && s.o.cpalsc) {
      cpch2::cpapproxassubtot = 'f';
      say("\\\\n (Approximate solution will be first subtotal.)");
    }
    if (cpch2::cpapproxassubtot != ' ') ++dxinc5::nsubto;
  }
  kvsubt1::nsubtoac = dxinc5::nsubto;
  if (mslave::isslave && dxcomp::numcp > 0) kvsubt1::nsubtoac = dxinc5::nsubto = 0;
  dxinc5::mmsbt = kvsubt1::nsubtoac;
}

// A real array of n entries (none when n is not positive), allocated once.
void cpu_table(vz::farray<float>& a, std::int32_t n, vz::errmes_t& errmes) {
  if (a.allocated()) stop_program("", alloc_err_id, errmes, 5014);
  a.allocate({vz::fdim(std::max(n, 0))}, 0.0F);
}

void run_report(main_settings& s, vz::errmes_t& errmes) {
  axs_sizes& z = s.sizes;
  if (kvrun1::rcpueachact) {
    cpu_table(kxkvcom1::fmcputime, kxkvcom1::mmnfm, errmes);
    cpu_table(kxkvcom1::vcbscputime, kxkvcom1::mmnvc, errmes);
    cpu_table(kxkvcom1::csudcputime, kxkvcom1::mmncs, errmes);
  }
  if (!z.pgdoeq) z.neqpg = 0;
  if (!z.pgdods) z.ndspg = 0;
  if (!z.pgdowr) z.nwrpg = 0;
  if (!z.pgdoas) z.naspg = 0;
  say("\\\\n++++++++++++++++++++++++++++++++++++++++++++++++++\\\\n This program was written by the ORVANTE program "
      "KAVRO "
      "\\\\n as described in the Information file\\\\n '",
      z.inffil.trimmed(), "'");
  say("\\\\n This run of the KAVRO-generated program");
  const bool fatal = !s.doclos && !kvrun1::wrsvi;
  kxcdpd(0, z.neqpg, z.tnumce, kxkvcom1::numeq, z.ndspg, z.nwrpg, z.naspg, kxkvcom1::numtr, z.skpsmd, dxinc1::pgdsim,
         fatal, errmes);
  say("\\\\n++++++++++++++++++++++++++++++++++++++++++++++++++");
}

void solution_statements(main_settings& s, vz::errmes_t& errmes) {
  kvdspi::dspcpn = 1;
  kvdspi::dspcln = 15;
  kvondf_settings& k = s.solution;
  const program_words& w = s.words;
  k.pgdoeq = s.sizes.pgdoeq;
  k.pgdods = s.sizes.pgdods;
  k.pgdms = s.pgdms;
  k.pgdocp = s.pgdocp;
  k.ndewk = s.sizes.ndewk;
  k.dsppw = s.o.dsppw;
  k.prognv = std::string(s.prognv.view());
  k.words = w;
  k.svef = s.o.svef;
  k.usenwt = s.o.usenwt;
  kvondf(k, errmes);
  s.sizes.pgdoeq = k.pgdoeq;
  s.o.usenwt = k.usenwt;
  s.extrap = k.extrap;
  s.cstsun = k.cstsun;
  s.cstsop = k.cstsop;
}

void post_simulation(main_settings& s, vz::errmes_t& errmes) {
  using namespace psimmod1;
  pgdopostsim = false;
  for (std::int32_t i = 1; i <= kxkvcom1::numig; ++i)
    if (kxkvcom1::igpostsim(i) == "y") pgdopostsim = true;
  if (pgdopostsim && !s.model_can_simulate) {
    say("\\\\n %%WARNING. \\\\n    There are no EQUATIONs or UPDATEs so the postsim\\\\n     statements will be "
        "ignored.");
    termination::vzwrn("in", 1);
    errmes = "W-Postsim actions will be ignored (no Eq etc)";
    pgdopostsim = false;
  } else if (pgdopostsim && !dxinc1::pgdsim) {
    say("\\\\n %%WARNING. \\\\n    Are not doing a simulation so the postsim\\\\n     statements will be ignored.");
    termination::vzwrn("in", 1);
    errmes = "W-Postsim actions will be ignored (not doing sim)";
    pgdopostsim = false;
  }
  dopostsim = pgdopostsim && !kvclospluszeros::solnisclosurepluszeros && !kvanalpolclosure::analysepolclosure;
  if (dxinc1::pgdsim && dopostsim && !s.doud) {
    say("\\\\n %% Cannot do postsim statements since you are not writing updated data.  [Remove \"nud = yes ;\" from "
        "your Command file if it is there.]");
    stop_program("E-Must do updated data for postsim statements", user_err_id, errmes);
  }
  if (pgdopostsim && kvrun1::usoebc) {
    for (std::int32_t i = 1; i <= kxkvcom1::numst; ++i) {
      if (kxkvcom1::stpostsim(i) != "y") continue;
      say("\\\\n %% Sorry, you cannot start from Equations and BCV files\\\\n   since there are postsim sets in the "
          "model.\\\\n");
      stop_program("E-Using Eq,SLC not allowed with postsim sets", user_err_id, errmes);
    }
  }
  if (s.words.nps) {
    s.o.nopostsimprocessing = true;
    say("[Postsim processing suppressed (from command line)]");
  }
  if (s.o.nopostsimprocessing) {
    dopostsim = false;
  } else if (dopostsim) {
    dopostsimpass1 = dopostsimpass2 = dopostsimpass3 = true;
  }
}

void master_and_servants(main_settings& s, vz::errmes_t& errmes) {
  namespace m = mslave;
  const std::int32_t n = dxinc5::nmstsl;
  if (m::ismaster) {
    s.mastermuststop = false;
    s.stopreason.clear();
    s.masterjumpsto.clear();
    if (!dxinc1::pgdsim) {
      say("\\\\n %% INFORMATION. Ignoring servants statement in Command file since are not doing a simulation.  [Will "
          "not be a master.]");
      m::ismaster = false;
    } else if (n == 1) {
      say("\\\\n %% INFORMATION. Ignoring servants statement in Command file since only doing 1 multi-step "
          "calculation.\\\\n   [Will not be a master.]");
      m::ismaster = false;
    } else if (kvmemwf::nzshm || kvmemwf::csshm) {
      say("\\\\n %% INFORMATION. Ignoring servants statement in Command file since are sharing memory. [Will not be a "
          "master.]");
      m::ismaster = false;
    } else {
      if (kvrun1::usoebc)
        stop_program("E-Cannot be a master since are using existing EQ/BCV files", user_err_id, errmes);
      if (dxcomp::numcp > 0) {
        if (!s.o.cpalsc)
          stop_program("E-Not be master. Are complementarities but not doing approx run", user_err_id, errmes);
        if (s.o.cpskac)
          stop_program("E-Not a master. Complementarities but not doing accurate run", user_err_id, errmes);
        if (dxinc5::nsubto > 0 && !s.o.cpsubtotonapprox) {
          say("\\\\n %% Cannot be a master. There are complementarities and subtotals\\\\n   but you are not doing "
              "subtotals on the approximate run.\\\\n");
          stop_program("E-When a master, complement subtots must be done on approx run", user_err_id, errmes);
        }
      }
      if (n == 2 && m::numberslaves >= 2) {
        m::numberslaves = 1;
        say(" [Will only use one servant since only doing 2 multi-step calculations.]");
      }
      m::dokmstslbyslave = servant_calculations(n, m::numberslaves, kvdebg::debg(145) != 0);
      for (std::size_t k = 1; k <= 3; ++k) m::slavekmstsl[k] = m::dokmstslbyslave[k] ? static_cast<std::int32_t>(k) : 0;
      mslave_methods::masterslavefilenames("kv", kvbas1::slnfil.trimmed(), errmes);
      for (std::size_t k = 1; k <= 3; ++k) {
        if (!m::dokmstslbyslave[k]) continue;
        // A new folder, recorded as made by this run, so that the end of the run removes it; a
        // folder that cannot be made stops the run.
        mslave_methods::makeslaveworkdir(static_cast<std::int32_t>(k), errmes);
      }
    }
  }
  if (kvrun1::wrudc) psimmod1::dopostsimpass1 = true;
  s.dmstsl = n;
  cpin1::nmsts0 = n;
  cpch1::meth0 = dxinc1::method;
  if (dxinc1::pgdsim)
    for (std::size_t k = 1; k <= static_cast<std::size_t>(std::clamp(n, 0, 3)); ++k)
      cpin1::mstsl0[k] = dxinc5::mstsl[k];
  cplog4::autac0 = kvrcw1::autacc;
  s.ensop = kvlg1::ensop;
  s.pnsop = kvlg1::pnsop;
  if (dxinc1::pgdsim) vzwiacs("in", 0, 0, errmes);
}

void levels_and_newton(main_settings& s, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  if (numig > s.sizes.numigo && kvrun1::usoebc) {
    // The SLC file stands in this build for the BCV file of a start from existing files.
    say("\\\\n %% Using existing Equations and SLC files is not compatible with\\\\n  extra KAVRO-like statements on "
        "Command file.");
    say("  The run takes its equations and coefficients' values from '" + std::string(kvbas1::eqsfil.trimmed()) +
        "'\\\\n  and '" + std::string(kvbas1::bcvfil.trimmed()) +
        "' as the earlier run left them: extra statements (xset,\\\\n  xwrite ...) cannot add to them. Leave them out, or "
        "start from the\\\\n  original data files.");
    stop_program("E-BCV and extra statements not compatible", user_err_id, errmes);
  }
  if (kvrcw1::autacc)
    kvcaa(s.o.usenwt, s.sizes.lowmem, s.o.scshm, s.sizes.ndewk, s.sizes.ucshm, kvrun1::usoebc, s.sizes.extuf, s.doud,
          s.o.tsup, s.o.tssl, errmes);
  bool any_levels = false;
  for (std::int32_t i = 1; i <= numvc; ++i)
    if (vclev(i) != 0) any_levels = true;
  const bool asked = dolevl::dolev && s.o.dolev;
  // Only the start from existing Equations and BCV files keeps the levels results away from a run
  // that would have them: the message says so in that case alone.
  if (kvrun1::usoebc && asked && dxinc1::pgdsim && any_levels)
    say("\\\\n Levels results will not be available since are\\\\n starting from existing Equations and SLC files.");
  dolevl::dolev = asked && dxinc1::pgdsim && any_levels && !kvrun1::usoebc;
  if (!dxinc1::pgdsim) s.pgdocp = false;

  delnewtl::delnewtavailable = false;
  delnewti::delnewtnumber = -1;
  if (s.sizes.pgdoeq && numvc > 0) {
    bool found = false;
    std::int32_t pos = -1;
    gicfd("$del_Newton", numvc, vz::text_array(vz::text_array_ref(vcnam)), 1, numvc, found, pos, errmes);
    if (found) {
      delnewtl::delnewtavailable = true;
      delnewti::delnewtnumber = pos;
      if (newtrptlog::rnwterrend) psimmod1::dopostsimpass1 = true;
    }
  }
  if (!delnewtl::delnewtavailable) {
    if (s.o.usenwt) {
      // Newton's method was asked for by "NWT = yes", by the start-up word "-meth=" or by "method
      // = newton" (the word overrides the statement: the statement is then not the place).
      const bool by_word = s.words.solutionmethodsetcommandline &&
                           vz::equal_ignoring_case(s.words.solutionmethodcommandline.trimmed(), "newton");
      if (statement_line("NWT") > 0) {
        statement_is_place("NWT");
      } else if (!by_word) {
        statement_is_place("method");
      }
      if (by_word && statement_line("NWT") <= 0) {
        say("\\\\n %% The start-up word \"-meth=newton\" asks for Newton's method, but the Newton variable "
            "\"$del_Newton\"\\\\n   is not in the model. Did you use option NWT when you ran KAVRO?");
      } else {
        say("\\\\n %% The Newton variable \"$del_Newton\" is not in the model.\\\\n   Did you use option NWT when you "
            "ran "
            "KAVRO?");
      }
      vzmanref::manreftt("vzd3.7.5", "[See section 7.5 of VZD-3.]", errmes);
      stop_program("E-Newton variable not found", user_err_id, errmes);
    }
    newtrptlog::rnwterrinit = newtrptlog::rnwterrsubint = newtrptlog::rnwterrend = false;
    newtrptlog::rnwterrall = newtrptlog::rnwtpasend = false;
  }
}

void data_files(main_settings& s, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  if (mslave::isslave) {
    kvrjsl("psp1", errmes);
  }
  kvoadf_settings& d = s.data;
  d.pgdoud = s.sizes.pgdoud;
  d.doud = s.doud;
  d.pgdowr = s.sizes.pgdowr;
  d.pgdsim = dxinc1::pgdsim;
  d.extuf = s.sizes.extuf;
  d.extif = s.sizes.extif;
  d.anyinu = s.sizes.anyinu;
  d.ucshm = s.sizes.ucshm;
  d.prognv = std::string(s.prognv.view());
  d.suvfi = s.o.suvfi;
  d.suvfiaskedbyuser = s.o.suvfi;
  kvoadf(d, errmes);
  kvntds(mmnfl, numfl, afn, fllnam, fltyp, kvlg1::dspop, kvbas1::dspfil.view(), s.solution.ldspf, errmes);
  kvsnz("kv", s.o.use48, kvstmnz::stmnz, kvstmnz::stmnz1, kvstmnz::stmnz2, errmes);
  kvirwa(errmes);
  if (s.sizes.pgdoeq)
    for (std::int32_t i = 1; i <= numvc; ++i) smnd(i) = "y";
  for (std::int32_t i = 1; i <= numrd; ++i) rdtxor(i).clear();
}

}  // namespace

void run_set_up(const vz::model_program& /*p*/, vz::errmes_t& errmes) {
  main_settings& s = run;
  step("extra statements");
  extra_statements(s, errmes);
  step("sets and kinds of work");
  sets_and_kinds_of_work(s, errmes);
  step("closure and subtotals");
  closure_and_subtotals(s, errmes);
  step("run report");
  run_report(s, errmes);
  step("solution statements");
  solution_statements(s, errmes);
  step("post-simulation");
  post_simulation(s, errmes);
  step("master and servants");
  master_and_servants(s, errmes);
  step("levels and Newton");
  levels_and_newton(s, errmes);
  step("data files");
  data_files(s, errmes);
  vzseha("off", errmes);
}

namespace {

// The files written after the passes (the call graph of --trace=, the files of the homogeneity
// check and of the automated homogeneity simulation), and those the debug switches write during
// them: the left-hand side of switch 101, the one that the reuse of pivots compares (54) and the
// torn system of a tear case (259).
bool note_late_files(vz::errmes_t& errmes) {
  if (vz_callinfo::writes_callgraph()) {
    std::string word;
    for (const std::string& a : vz::process_arguments())
      if (a.starts_with("--trace")) word = a;
    if (!run_file_names::note(vz_callinfo::callgraph_file, "call graph file", word, errmes)) return false;
  }
  const std::string homogeneity = run_file_names::statement_beginning("homogeneity");
  if (kvbas1::homotypetocheck == 'r' || kvbas1::homotypetocheck == 'n') {
    const std::string report = homogeneity_report::file_name(dxinc1::pgdsim, kvbas1::slnfil.view(),
                                                             vzbas1_variables::cmdfil.view(), kvbas1::homotypetocheck);
    if (!run_file_names::note(report, "homogeneity check file", homogeneity, errmes)) return false;
  }
  if (dxinc1::pgdsim && (kvbas1::autohomosimtodo == 'r' || kvbas1::autohomosimtodo == 'n')) {
    const homogeneity::file_names f = homogeneity::names_of(kvbas1::slnfil.view(), kvbas1::autohomosimtodo);
    for (const std::string* p : {&f.values, &f.stored_input, &f.job_log, &f.expected_solution, &f.solution_text,
                                 &f.expected_text, &f.comparison})
      if (!run_file_names::note(*p, "homogeneity simulation file", homogeneity, errmes)) return false;
    // The check replaces no file: one of them that exists already is refused now, not after the passes.
    if (!homogeneity::none_exists(kvbas1::slnfil.view(), kvbas1::autohomosimtodo, errmes)) return false;
  }
  // Debug switch 224 copies each updated data file named "<name>.upd" to "<name>.upd2" at the end.
  if (kvdebg::debg(224) != 0) {
    for (std::int32_t l = 1; l <= kxkvcom1::numfl; ++l) {
      const std::string name(kxkvcom1::afn(l, 2).trimmed());
      if (name.size() <= 4 || name.substr(name.size() - 4) != ".upd") continue;
      if (!run_file_names::note(name + "2", "copy of the updated data file", "-deb=224", errmes)) return false;
    }
  }
  if (kvdebg::debg(101) != 0 && dxinc1::pgdsim) {
    const std::string lh = beside_solution_file(".lh", "MODEL", errmes);
    if (!run_file_names::note(lh, "debug file of the left-hand side", "-deb=101", errmes)) return false;
  }
  if (kvdebg::debg(54) != 0 && dxinc1::pgdsim) {
    const std::string olh = beside_solution_file(".olh", "kvxxx", errmes);
    if (!run_file_names::note(olh, "debug file of the left-hand side to reuse pivots on", "-deb=54", errmes))
      return false;
  }
  if (kvdebg::debg(259) != 0 && dxinc1::pgdsim && !run_file_names::statement_beginning("tear-case =").empty()) {
    for (const auto& [suffix, what] : {std::pair{".LHS", "LHS file"}, std::pair{".SBBD", "SBBD file"}})
      if (!run_file_names::note(beside_solution_file(suffix, "MODEL", errmes), what, "-deb=259", errmes)) return false;
  }
  return true;
}

}  // namespace

void last_checks(vz::errmes_t& errmes) {
  main_settings& s = run;
  step("temporary log");
  vztlg(s.o.tlogop, s.o.kptlog, errmes);
  vzseha("on", errmes);
  step("last checks");
  s.nmstps = dxinc5::nmstsl + 1;
  if (!s.sizes.pgdoeq || !dxinc1::pgdsim) {
    s.nmstps = 1;
    s.extrap = false;
  }
  if (kvrun1::nsint > 1 && (s.o.tssl != 'n' || s.o.tsup != 'n')) {
    say("\\\\n %% Options SSL and SUP are not   allowed when you have more than one subinterval.");
    vzmanref::manreftt("vzd3.7.7.1", "[See section 7.7.1 of VZD-3.]", errmes);
    stop_program("E-SSL/SUP incompatible with more than one subinterval", user_err_id, errmes);
  }
  if (dxinc5::nmstsl == 1) s.o.tssl = s.o.tsup = 'n';
  // The step work files come during the simulation: a file of the run named like one of them is
  // refused now.
  if (dxinc1::pgdsim) {
    vz::ftext<512> first;
    kvbas1::getucxfilename(1, 1, first, errmes);
    const std::string_view name = first.trimmed();
    const std::string_view tail = "-1-1.uc5";
    if (name.size() > tail.size() && name.substr(name.size() - tail.size()) == tail)
      run_file_names::check_step_files(name.substr(0, name.size() - tail.size()), dxinc5::nmstsl, errmes);
  }
  // The files the run writes after its passes, and those its debug switches write during them, are
  // the run's files from now on: a name of one that is a file the run reads, or another it writes,
  // is refused before the first pass.
  if (!note_late_files(errmes)) return;
  // Every file the run reads is known now: a LOG that waits to replace an earlier file, none of
  // them, is put in place, and a new Command file (-newcmf=) that replaces one is kept at any end.
  if (run_file_names::note_log(errmes)) {
    vz::io::release_log();
    vz::file_gate::inputs_known();
    if (kvbas1::newcmffilewritten)
      vz::io::set_publish_file(vzbas1_variables::cmdfil.trimmed(), vz::io::publish_t::at_any_end);
  }
}

}  // namespace kvprog
