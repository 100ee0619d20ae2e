// Master and servant runs (see servant_runs.hpp).
#include "driver/servant_runs.hpp"

#include <unistd.h>

#include <array>
#include <iostream>
#include <chrono>
#include <filesystem>
#include <memory>
#include <span>
#include <system_error>
#include <initializer_list>
#include <vector>

#include "command/run_areas.hpp"
#include "command/option_settings.hpp"
#include "closure/top_solution_file.hpp"
#include "lu/residual_check.hpp"
#include "lu/reuse_state.hpp"
#include "command/close_files.hpp"
#include "simulation/newton_report.hpp"
#include "model/kxkvcom1.hpp"
#include "driver/newton_passes.hpp"
#include "simulation/reported_variables.hpp"
#include "memory/condensed_layout.hpp"
#include "lu/step_solve_common.hpp"
#include "equations/variable_lists.hpp"
#include "driver/run_reports.hpp"
#include "closure/shock_work_file.hpp"
#include "closure/shock_columns.hpp"
#include "command/servant_files.hpp"
#include "command/cmf_params.hpp"
#include "core/clocks.hpp"
#include "core/io_runtime.hpp"
#include "core/kvdebg.hpp"
#include "core/os_files.hpp"
#include "core/os_process.hpp"
#include "core/os_seam.hpp"
#include "core/seq_files.hpp"
#include "core/unit_pool.hpp"
#include "core/process_exit.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzbas1_variables.hpp"
#include "files/file_suffix.hpp"
#include "driver/main_settings.hpp"
#include "driver/main_stop.hpp"
#include "lu/classic_analysis.hpp"
#include "lu/reuse_state.hpp"
#include "memory/dxinc5.hpp"
#include "simulation/coefficient_work_files.hpp"
#include "memory/kvmnz.hpp"
#include "model/dxinc1.hpp"
#include "model/kvbas1.hpp"
#include "model/kvrun1.hpp"
#include "model/psimmod1.hpp"
#include "model/model_storage.hpp"
#include "model/storage_hooks.hpp"
#include "run/cmf_root.hpp"
#include "run/mslave.hpp"
#include "run/open_files.hpp"

namespace kvprog::servant_runs {
namespace {

namespace fs = std::filesystem;
using termination::prog_err_id;
using termination::user_err_id;
using vz_output::say;

std::size_t at(std::int32_t k) { return static_cast<std::size_t>(k); }
std::string digit(std::int32_t k) { return std::to_string(k); }
std::string slot_name(const mslave::slots_t& names, std::int32_t k) { return std::string(names[at(k)].trimmed()); }
// In the run's view: a file of the run's own that is not yet in place counts.
bool exists(const std::string& file) { return vz::io::exists(file); }
// Debug switch 142: shows text and waits for one line of input, only when the input is a terminal.
void step_by_hand(const std::string& text) {
  if (kvdebg::debg(142) == 0) return;
  say(text);
  if (::isatty(STDIN_FILENO) == 0) return;
  std::string line;
  std::getline(std::cin, line);
}

// A watch over slot k's folder: news when one of the files named there changes. Set up before the
// files are looked at, so that nothing after the look is missed.
void watch_slot(vz::os::child_watch& w, std::int32_t k, std::initializer_list<const mslave::slots_t*> files) {
  std::vector<std::string> names;
  std::string dir;
  for (const mslave::slots_t* f : files) {
    const fs::path p(slot_name(*f, k));
    names.push_back(p.filename().string());
    dir = p.parent_path().string();
  }
  w.watch_folder(dir.empty() ? std::string(".") : dir, std::move(names));
}

std::string now_text() {
  vz::ftext<40> when;
  vz::errmes_t e;
  vztdc(when, e);
  return std::string(when.trimmed());
}

// The servants' processes, by slot; a slot whose process has been collected holds none.
std::array<std::unique_ptr<vz::os::child_process>, 4>& processes() {
  static std::array<std::unique_ptr<vz::os::child_process>, 4> p;
  return p;
}
// The file in a servant's folder that carries the master's kept LU orders and pivots.
std::string reuse_file(std::string_view dir) { return (fs::path(dir) / mslave::lureuse_short).string(); }

// The servants that failed, by slot: of their folders, what tells why stays for the user to read.
std::array<bool, 4> failed{};
const bool failed_reset_registered = vz::state::register_reset([] { failed.fill(false); });

// Whatever way the master ends: servants still running are asked to stop, given a few seconds,
// then ended; every one is collected, so that none outlives the master. The run's files in the
// folders it made go, but the LOG file and what it printed of each servant that failed.
void end_servants() {
  auto& procs = processes();
  bool any = false;
  for (std::int32_t k = 1; k <= 3; ++k) {
    auto& p = procs[at(k)];
    if (!p || p->ended()) continue;
    vz::errmes_t e;
    kvcssf(k, e);
    any = true;
  }
  if (any) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (std::int32_t k = 1; k <= 3; ++k) {
      auto& p = procs[at(k)];
      if (!p) continue;
      for (;;) {
        vz::os::child_watch w;
        w.watch_end(*p);
        if (p->ended() || !w.wait(deadline)) break;
      }
    }
  }
  for (std::int32_t k = 1; k <= 3; ++k) {
    auto& p = procs[at(k)];
    if (!p) continue;
    if (!p->ended()) p->kill_now();
    p->wait();
    p.reset();
  }
  if (!mslave::ismaster) return;
  for (std::int32_t k = 1; k <= 3; ++k) {
    if (failed[at(k)]) {
      mslave_methods::masterkeepfailedservantfiles(k);
    } else {
      vz::errmes_t e;
      mslave_methods::masterdeleteslaveworkfiles(k, e);
    }
  }
}
const bool cleanup_registered = vz::register_exit_cleanup(&end_servants);


// The note on a servant that failed: the file that tells why.
std::string log_note(std::int32_t k) {
  const std::string report = mslave_methods::failedservantreport(k);
  if (report.empty()) return " [A run-time error of the servant may be the cause; it left no LOG file.]";
  if (report == slot_name(mslave::slavelogfile, k))
    return " [A run-time error of the servant may be the cause: see its LOG file \"" + report + "\".]";
  return " [A run-time error of the servant may be the cause: it stopped before its LOG file was open;\\\\n   "
         "what it printed is in \"" + report + "\".]";
}

// Appends the servant's LOG file to the master's.
void append_log(std::int32_t k) {
  vz::errmes_t e;
  if (exists(slot_name(mslave::slavelogfile, k))) kvaslf(k, e);
}

// The values of the model's updated arrays, one vector per array (an array not allocated gives an
// empty one).
std::vector<std::vector<float>> updated_arrays() {
  std::vector<std::vector<float>> v;
  vz::storage::table_storage* st = vz::storage::registered_model_storage();
  if (st == nullptr) return v;
  vz::storage::array_family& u = st->updates();
  for (std::int32_t k = 1; k <= u.size(); ++k) {
    const vz::storage::value_array& a = u.array(k);
    v.emplace_back();
    if (!a.allocated()) continue;
    const float* values = a.view<float>().data();
    v.back().assign(values, values + a.size());
  }
  return v;
}

// Gives the model's updated arrays the values of v (arrays of another size stop the run).
void set_updated_arrays(const std::vector<std::vector<float>>& v, vz::errmes_t& errmes) {
  vz::storage::table_storage* st = vz::storage::registered_model_storage();
  if (st == nullptr) return;
  vz::storage::array_family& u = st->updates();
  if (static_cast<std::int32_t>(v.size()) != u.size())
    return termination::stop("KVRJSL", "E-Updated arrays of the master and the servant differ", prog_err_id, errmes);
  for (std::int32_t k = 1; k <= u.size(); ++k) {
    const std::vector<float>& from = v[static_cast<std::size_t>(k - 1)];
    const vz::storage::value_array& a = u.array(k);
    if (from.empty() && !a.allocated()) continue;
    if (!a.allocated() || static_cast<std::int64_t>(from.size()) != a.size())
      return termination::stop("KVRJSL", "E-Updated arrays of the master and the servant differ", prog_err_id, errmes);
    std::copy(from.begin(), from.end(), a.view<float>().data());
  }
}

// ---- Master ----

// The file of an open unit, flushed, copied to the servant's name.
void copy_unit_file(bool open, std::int32_t unit, std::string_view file, const std::string& to) {
  if (!open && !vz::io::is_open(unit)) return;
  std::string from(vz::trim_right(file));
  if (vz::io::is_open(unit)) {
    vz::io::flush(unit);
    vz::io::inquiry q;
    if (vz::io::inquire_unit(unit, q) == 0 && !q.path.empty()) from = q.path;
  }
  if (from.empty() || !exists(from)) return;
  vz::errmes_t errmes;
  if (vz::io::copy_file(from, to) != vz::io::ios_ok)
    termination::stop("KVWFSL", "E-Could not copy a work file to a servant's folder", user_err_id, errmes);
}

// The closure and the shocks, which the servant opens as its closure and shock work file.
void write_top_solution_file(const std::string& file, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVWFSL");
  const vz::servants::top_solution t = vz::servants::run_top_solution(kvun1::swkun, cplog1::cpdoac, kvpf1::u, errmes);
  std::int32_t u = 0;
  vzuni2("new", u, "SERVTS", errmes);
  bool ok = false;
  opflpn(u, file, "new", "unformatted", ok, errmes);
  if (!ok) {
    vzunit("end", u, errmes);
    return termination::stop("KVWFSL", "E-Unable to open Slave Top-Solution file", user_err_id, errmes);
  }
  vz::servants::write_top_solution(u, t, errmes);
  clseq(u, "keep", errmes);
  vzunit("end", u, errmes);
}

// The file of the master's kept LU state written for the first servant of this start ("" before).
std::string reuse_written;

// Writes and copies what the servant of slot k needs in its folder.
void servant_files(std::int32_t k, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVWFSL");
  mslave_methods::makeslaveworkdir(k, errmes);
  // Only the files this program writes there go before a start; the folder stays the run's.
  mslave_methods::masteremptyslaveworkdir(k);
  if (!vz::os::directory_exists(slot_name(mslave::slaveworkdir, k)))
    return termination::stop("KVWFSL", "E-Could not make the servant's folder", user_err_id, errmes);
  if (!kvslc1::slcop && !vz::io::is_open(kvslc1::slcun))
    return termination::stop("KVWFSL", "E-Expect SLCOP to be true", prog_err_id, errmes);
  copy_unit_file(true, kvslc1::slcun, kvrun1::slcfil.view(), slot_name(mslave::slaveslcinfofile, k));
  vz::servants::write_set_file(slot_name(mslave::slavesetinfofile, k), vz::servants::run_set_tables(errmes), errmes);
  write_top_solution_file(slot_name(mslave::slaveswkfile, k), errmes);
  copy_unit_file(kvlg1::sbtop, kvun1::sbtun, "", slot_name(mslave::slavesbtfile, k));
  copy_unit_file(kvlg1::pwkop, kvun1::pwkun, kvbas1::pwkfil.view(), slot_name(mslave::slavepwkfile, k));
  copy_unit_file(kvlg1::iwkop, kvun1::iwkun, kvbas1::iwkfil.view(), slot_name(mslave::slaveiwkfile, k));
  copy_unit_file(kvlg1::ensop, kvun1::ensun, kvbas1::ensfil.view(), slot_name(mslave::slaveensfile, k));
  copy_unit_file(kvlg1::pnsop, kvun1::pnsun, kvbas1::pnsfil.view(), slot_name(mslave::slavepnsfile, k));
  // The Auxiliary Statement and Table files, under the servant's stem with their own suffixes.
  for (const auto& [unit, name, code] : {std::tuple{kvun1::axsun, &kvbas1::axsfil, "axs"},
                                         std::tuple{kvun1::axtun, &kvbas1::axtfil, "axt"}}) {
    vz::ftext<20> suffix;
    std::int32_t l = 0;
    vzsuf(code, suffix, l, errmes);
    const std::string to = slot_name(code == std::string_view("axs") ? mslave::slavexsfile : mslave::slavextfile, k) +
                           std::string(suffix.trimmed());
    copy_unit_file(true, unit, std::string(name->trimmed()) + std::string(suffix.trimmed()), to);
  }
  // The Command file as the master runs it: its parameters <p0> ... <p9> put in place (a copy of the
  // file where the master read none).
  const std::string& lines = kvrwcmf_state::translated;
  const std::string cmf = slot_name(mslave::slavecmffile, k);
  if ((lines.empty() ? vz::io::copy_file(vzbas1_variables::cmdfil.trimmed(), cmf) : vz::io::write_file(cmf, lines)) !=
      vz::io::ios_ok)
    return termination::stop("KVWFSL", "E-Could not copy the Command file to a servant's folder", user_err_id, errmes);
  main_settings& s = run;
  vz::servants::job j;
  j.master_cmf = std::string(vzbas1_variables::cmdfil.trimmed());
  j.nonzero_capacities = {kvmnz::mmnz, kvmnz::mmnz1, kvmnz::mmnz2};
  j.lhsnz1 = loops.lhsnz1;
  j.use48 = s.o.use48;
  j.ksint = kvrun1::ksint;
  j.ksinta = kvrun1::ksinta;
  j.sidone = s.sidone;
  j.silen = s.silen;
  j.sitot = s.sitot;
  j.dopostsimpass1 = psimmod1::dopostsimpass1;
  j.piv2lh2valid = kvpiv2lh2::piv2lh2valid;
  j.cpdoac = cplog1::cpdoac;
  j.totrow = dxinc1::totrow;
  j.columns = dxinc5::nsubto + 1;
  // The first step of calculation k: the master's own in cumcol for the first, and for the others
  // the first steps that the first solve gave them (the same left-hand side, their own shocks).
  j.first_step.assign(static_cast<std::size_t>(std::max(j.totrow, 1)) * static_cast<std::size_t>(j.columns), 0.0F);
  for (std::int32_t c = 1; c <= j.columns; ++c)
    for (std::int32_t i = 1; i <= j.totrow; ++i)
      j.first_step[static_cast<std::size_t>((c - 1) * j.totrow + i - 1)] =
          k == 1 ? dxinc5::cumcol(i, c) : dxinc5::mstsol(i, c, k);
  if (kvrun1::ksint > 1) j.start_values = updated_arrays();
  // The servant's factorisations reuse the pivots of the master's first one, as the master's own
  // later calculations do: written once for the servants of this start, copied for the others.
  const std::string lu = slot_name(mslave::slavelureusefile, k);
  if (reuse_written.empty()) {
    vz::lu_reuse_state::write(lu, errmes);
    reuse_written = lu;
  } else {
    if (vz::io::copy_file(reuse_written, lu) != vz::io::ios_ok)
      termination::stop("KVWFSL", "E-Could not copy a work file to a servant's folder", user_err_id, errmes);
  }
  vz::servants::write_job_file(slot_name(mslave::slavejobinfofile, k), j, errmes);
}

}  // namespace

// ---- Master ----

void kvwfsl(vz::errmes_t& errmes) {
  reuse_written.clear();
  for (std::int32_t k = 1; k <= 3; ++k)
    if (mslave::dokmstslbyslave[at(k)]) servant_files(k, errmes);
}

void kvstsl(std::int32_t k, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVSTSL");
  const auto program = vz::os::current().running_program();
  if (!program || program->empty())
    return termination::stop("KVSTSL", "E-Expect to know the program's own path", prog_err_id, errmes);
  const std::string dir = slot_name(mslave::slaveworkdir, k);
  const program_words& w = run.words;
  // The master's words that decide how a calculation is done go with it.
  std::vector<std::string> argv{*program, "-servant" + digit(k) + "=" + dir};
  argv.insert(argv.end(), w.servant_words.begin(), w.servant_words.end());
  // The test word that makes the first attempt at a subinterval fail after the calculation it
  // names goes to the servant that does that calculation, once.
  static bool failure_handed_on = false;
  if (w.csiflud && !failure_handed_on && w.csifludksint == kvrun1::ksint && w.csifludkmstsl == k) {
    argv.push_back("-csiflud=" + digit(kvrun1::ksint) + "," + digit(k));
    failure_handed_on = true;
  }
  if (kvdebg::debg(202) != 0)
    say(" Command for starting servant doing multi-step calculation " + digit(k) + " is:\\\\n  ",
        command_text(*program, k, dir, w.servant_words));
  if (kvdebg::debg(205) != 0)
    say(" [Before starting servant to do multi-step calculation " + digit(k) + " ,\\\\n   master started waiting " +
        now_text() + ".]");
  if (kvdebg::debg(240) != 0) say(" " + now_text() + " -- starting servant [KVSTSL]");
  // What the servant prints outside its LOG file (before the LOG is open, or a failure of the
  // process itself) goes to a file of its folder, never to the master's terminal: made here, as
  // every file of the run is, and filled by the servant.
  if (vz::io::write_file(slot_name(mslave::slavestandarderrorfile, k), "") != vz::io::ios_ok)
    return termination::stop("KVSTSL", "E-Could not make a file in a servant's folder", user_err_id, errmes);
  auto child = std::make_unique<vz::os::child_process>(*program, argv, std::string{},
                                                       slot_name(mslave::slavestandarderrorfile, k));
  if (!child->started()) {
    say(" %% Did not launch servant to do multi-step calculation " + digit(k) + ".");
    return termination::stop("KVSTSL", "E-Unable to launch servant job", user_err_id, errmes);
  }
  // Kept before anything else is done: a stop from here on (a signal is acted on at the next
  // routine) ends the servant with the master instead of leaving it to run on its own.
  vz::os::child_process& c = *child;
  processes()[at(k)] = std::move(child);
  mslave::doingkmstslbyslave[at(k)] = true;
  say(" [Servant to do multi-step calculation " + digit(k) + " started " + now_text() + ".]");
  const std::string running = slot_name(mslave::slaverunningfile, k);
  // About 100 seconds for the servant to start; it cannot start once its process has ended. The
  // master wakes when the servant's Running file comes or its process ends.
  int retries = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(100);
  for (;;) {
    vz::os::child_watch w;
    watch_slot(w, k, {&mslave::slaverunningfile});
    w.watch_end(c);
    if (exists(running)) break;
    if (c.ended() || std::chrono::steady_clock::now() >= deadline) {
      if (exists(running)) break;
      say("\\\\n %% Sorry. It seems that the servant to do multi-step calculation " + digit(k) +
              "\\\\n    did not start running.\\\\n",
          log_note(k));
      failed[at(k)] = true;
      return termination::stop("KVSTSL", "E-Servant did not start running", user_err_id, errmes);
    }
    w.wait(deadline);
    ++retries;
  }
  if (kvdebg::debg(205) != 0)
    say(" [After starting servant to do multi-step calculation " + digit(k) + " ,\\\\n   master stopped waiting " +
        now_text() + ". (NumReTries=" + std::to_string(retries) + ")]");
}

namespace {

// A servant has stopped because its updated values went out of range: the attempt is redone.
bool master_must_stop = false;

// Asks every servant still at work to stop as soon as it can.
void tell_others_to_stop() {
  for (std::int32_t j = 1; j <= 3; ++j) {
    if (!mslave::doingkmstslbyslave[at(j)]) continue;
    say("Master telling servant " + digit(j) + " to stop ASAP");
    vz::errmes_t e;
    kvcssf(j, e);
  }
}

}  // namespace

void kvmsse(vz::errmes_t& errmes) {
  VZ_ROUTINE("KVMSSE");
  if (!mslave::ismaster) return termination::stop("KVMSSE", "E-Non-master should not call this routine", prog_err_id, errmes);
  for (std::int32_t k = 1; k <= 3; ++k) {
    if (!mslave::doingkmstslbyslave[at(k)]) continue;
    std::string line;
    // A process that has ended is looked at only after its files, which it wrote before it ended.
    auto& p = processes()[at(k)];
    const bool ended = !p || p->ended();
    if (vz::servants::read_stop_file(slot_name(mslave::masterstopfile, k), line)) {
      mslave::doingkmstslbyslave[at(k)] = false;
      append_log(k);
      if (line == "outrange") {
        say("\\\\n %% Servant running KMSTSL=" + digit(k) + " has encountered \\\\n     Coefficient out of range, so must stop.");
        // Only automatic accuracy can redo the subinterval.
        if (!cplog4::autac0) {
          failed[at(k)] = true;
          return termination::stop("KVMSSE", "E-Expect AUTAC0 true here", prog_err_id, errmes);
        }
        master_must_stop = true;
        tell_others_to_stop();
        continue;
      }
      failed[at(k)] = true;
      if (!line.empty() && line[0] == 'E') {
        say("\\\\n %% Servant running KMSTSL=" + digit(k) + " has had fatal error\\\\n    so must stop.", log_note(k));
        return termination::stop("KVMSSE", "E-Stopping because a servant has stopped with fatal error", user_err_id,
                                 errmes);
      }
      return termination::stop("KVMSSE", "E-Unexpected word in stop file: " + line, prog_err_id, errmes);
    }
    if (ended && !exists(slot_name(mslave::slavefinishedfile, k))) {
      mslave::doingkmstslbyslave[at(k)] = false;
      failed[at(k)] = true;
      say("\\\\n %% Sorry, it seems that the servant running multi-step calculation " + digit(k) +
              "\\\\n   has terminated abnormally.",
          log_note(k));
      // How it ended: a signal (killed by the user or the system) or an exit code.
      if (p && p->exit_code()) {
        const int code = *p->exit_code();
        say(code > 128 ? " [It was ended by signal " + std::to_string(code - 128) + ".]"
                       : " [Its exit code was " + std::to_string(code) + ".]");
      }
      const std::string printed = slot_name(mslave::slavestandarderrorfile, k);
      std::error_code ec;
      if (mslave_methods::failedservantreport(k) != printed && exists(printed) && fs::file_size(printed, ec) > 0 && !ec)
        say(" [What it printed outside its LOG file is in \"" + printed + "\".]");
      return termination::stop("KVMWSF", "E-Servant job has terminated abnormally", user_err_id, errmes);
    }
  }
}

void kvmwsf(vz::errmes_t& errmes) {
  VZ_ROUTINE("KVMWSF");
  for (std::int32_t k = 1; k <= 3; ++k) {
    if (!mslave::doingkmstslbyslave[at(k)]) continue;
    const std::string finished = slot_name(mslave::slavefinishedfile, k);
    const bool already = exists(finished);
    const auto start = std::chrono::steady_clock::now();
    if (!already) {
      say(" [Waiting for multi-step calculation " + digit(k) + " to finish.]");
      say(" [Started waiting " + now_text() + " ]");
    }
    // A slot that scan finds stopped has been reported there; its process is collected below.
    // Between scans the master waits for news of any servant still at work: its Finished or
    // Master Stop file, or the end of its process (one whose Finished file is there ends as
    // expected).
    for (;;) {
      vz::os::child_watch w;
      for (std::int32_t j = 1; j <= 3; ++j) {
        if (!mslave::doingkmstslbyslave[at(j)]) continue;
        watch_slot(w, j, {&mslave::slavefinishedfile, &mslave::masterstopfile});
        if (auto& p = processes()[at(j)]; p && !exists(slot_name(mslave::slavefinishedfile, j))) w.watch_end(*p);
      }
      if (exists(finished) || !mslave::doingkmstslbyslave[at(k)]) break;
      kvmsse(errmes);
      if (exists(finished) || !mslave::doingkmstslbyslave[at(k)]) break;
      w.wait();
    }
    const bool stopped = !mslave::doingkmstslbyslave[at(k)];
    if (!stopped) kvmsse(errmes);  // a Master Stop file written before the Finished file
    const bool reported = stopped || !mslave::doingkmstslbyslave[at(k)];
    mslave::doingkmstslbyslave[at(k)] = false;
    if (auto& p = processes()[at(k)]) {
      p->wait();
      p.reset();
    }
    if (reported) continue;
    if (already) {
      say(" [Servant doing multi-step calculation " + digit(k) + " has already finished.]");
    } else {
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      say(" [Waiting finished " + now_text() + " ]");
      say(" Elapsed time for this wait is: " + std::to_string(seconds) + " seconds.");
    }
    append_log(k);
  }
}

void kvrslo(std::int32_t k, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVRSLO");
  vz::servants::output o;
  o.rows = dxinc5::kxcol;
  o.columns = dxinc5::nsubto + 1;
  vz::servants::read_output_file(slot_name(mslave::slaveoutputfile, k), o, errmes);
  for (std::int32_t s = 1; s <= o.columns; ++s)
    for (std::int32_t i = 1; i <= o.rows; ++i)
      dxinc5::mstsol(i, s, k) = o.results[static_cast<std::size_t>((s - 1) * o.rows + i - 1)];
  // Each of the master's largest residual ratios is raised to the servant's when that is larger.
  float* ratios[] = {&kvbas1::maxresidrat1wholesim, &kvbas1::maxresidrat2wholesim, &kvbas1::maxresidrat3wholesim};
  for (std::size_t r = 0; r < 3; ++r)
    if (o.max_residual_ratios[r] > *ratios[r]) *ratios[r] = o.max_residual_ratios[r];
  vz::ftext<512> from, to;
  mslave_methods::getservantucxfilename(k, kvrun1::ksint, from, errmes);
  kvbas1::getucxfilename(k, kvrun1::ksint, to, errmes);
  if (exists(std::string(from.trimmed())) && vz::io::copy_file(from.trimmed(), to.trimmed()) != vz::io::ios_ok)
    termination::stop("KVRSLO", "E-Could not copy a servant's updated-coefficient file", user_err_id, errmes);
}

// ---- Servant ----

void kvwslo(vz::errmes_t& errmes) {
  VZ_ROUTINE("KVWSLO");
  const std::int32_t k = mslave::thisslavekmstsl;
  vz::servants::output o;
  o.rows = dxinc5::kxcol;
  o.columns = dxinc5::nsubto + 1;
  o.results.resize(static_cast<std::size_t>(std::max(o.rows, 1)) * static_cast<std::size_t>(o.columns), 0.0F);
  for (std::int32_t s = 1; s <= o.columns; ++s)
    for (std::int32_t i = 1; i <= o.rows; ++i)
      o.results[static_cast<std::size_t>((s - 1) * o.rows + i - 1)] = dxinc5::mstsol(i, s, k);
  o.max_residual_ratios = {kvbas1::maxresidrat1wholesim, kvbas1::maxresidrat2wholesim, kvbas1::maxresidrat3wholesim};
  vz::servants::write_output_file(mslave::thisslaveoutputfile.trimmed(), o, errmes);
}

namespace {

// The end of a servant's run, after its output file, its stop file or its report that its updated
// values went out of range: the closing of every run without the final writing of a master.
[[noreturn]] void servant_ends(vz::errmes_t& errmes) {
  errmes.clear();
  main_settings& s = run;
  float cpu = 0.0F;
  vzcpu(cpu, errmes);
  cpu_summary(cpu - s.cpu_at_start);
  if (orsng::orsing) structurally_singular_end(errmes);
  if (dxinc1::pgdsim) largest_residual_ratio(true);
  // Its Solution files stay for the master.
  kvlg1::kpsln = kvlg1::kpslx = true;
  if (kvdebg::debg(95) != 0) memory_note("at the end");
  kvcmf(dxinc1::pgdsim, s.sizes.pgdoud, dolevl::dolev, errmes);
  vz::errmes_t status;
  if (dxinc1::pgdsim && kvpf1::wrnens) pzrens(pzwens::nwens, kvrcw1::autacc, loops.nwensalloksubint, status);
  shock_check_end(errmes);
  vzrelaps("Elapsed time for servant to do this", " " + digit(loops.npass) + "-pass calculation is:", " ", " ",
           vzbas1_variables::runstartyear, vzbas1_variables::runstartdayno, vzbas1_variables::runstartsecondsno,
           errmes);
  // A summary of equations not satisfied accurately that failed decides the servant's exit code
  // only: its results are written and its master goes on with them.
  errmes.clear();
  if (vz::is_error(status)) errmes = status;
  termination::vzstop(errmes);
  std::abort();
}

// The master that started this servant (its parent when the servant started).
pid_t master_pid = 0;

void check_told_to_stop(vz::errmes_t& errmes) {
  if (kvslst(errmes)) servant_ends(errmes);
  // A master that has ended (killed, say) can no longer take the results: the servant ends too.
  if (master_pid == 0) master_pid = ::getppid();
  if (::getppid() != master_pid)
    stop_program("E-The master program has ended, so this servant stops", user_err_id, errmes);
}

// A servant for a later subinterval: after the preliminary pass of the first it leaves the
// subintervals before its own and starts its own where the master stands, with the master's
// position in the simulation and its updated values.
void go_to_own_subinterval(const vz::servants::job& j, vz::errmes_t& errmes) {
  if (j.ksint < kvrun1::ksint) stop_program("E-Servant asked to do an earlier subinterval", prog_err_id, errmes);
  const bool later = j.ksint > kvrun1::ksint;
  for (std::int32_t k = kvrun1::ksint; k < j.ksint; ++k) {
    if (k == 1)
      say("Is a servant but will do preliminary pass and then skip rest of subinterval number 1..");
    else
      say("Is a servant, only doing subinterval number " + digit(j.ksint) + ". So are skipping subinterval number " +
          digit(k) + ".");
  }
  if (later) say("\\\\n +++>  Beginning subinterval number ", digit(j.ksint), ".");
  kvrun1::ksint = j.ksint;
  main_settings& s = run;
  s.sidone = j.sidone;
  s.silen = j.silen;
  s.sitot = j.sitot;
  if (kvrcw1::autacc) kvrun1::nsint = s.sitot >= 0.9999995 ? kvrun1::ksint : kvrun1::ksint + 1;
  if (!later) return;
  // The update arrays as the master's stood at the start of the subinterval; the coefficients take
  // their values there from the copy of its Interval Work file when the first pass backsolves.
  vz::servants::job start;
  vz::servants::read_start_values(mslave::thisslavejobinfofile.trimmed(), start, errmes);
  set_updated_arrays(start.start_values, errmes);
}

// The servant has placed itself in its master's subinterval (at its first pass after the
// preliminary pass).
bool placed = false;
const bool placed_reset_registered = vz::state::register_reset([] { placed = false; });

// The servant's own calculation starts here: its first pass takes the master's first step.
bool first_pass_of_own_calculation() {
  return mslave::isslave && kvrun1::kmstsl == mslave::thisslavekmstsl && kvrun1::kstepa == 1 && !dxinc1::prelim;
}

// The servants' stop has ended the attempt: it is redone as one that failed.
role redo_attempt() {
  master_must_stop = false;
  return role::redo;
}

template <class T>
std::span<const T> first_n(const vz::farray<T>& a, std::int64_t n) {
  return std::span<const T>(a.data(), static_cast<std::size_t>(std::clamp<std::int64_t>(n, 0, a.size())));
}

}  // namespace

void closure_from_master(vz::errmes_t& errmes) {
  VZ_ROUTINE("KVPROG");
  using namespace kxkvcom1;
  // The sizes of the equation system and the condensed and backsolved variables, as the master's
  // first pass made them; its closure and shocks from the Top-Solution file.
  kvpreq(dxinc5::mmncol, dxinc5::mmnrow, errmes);
  kvcvc("c", numvc, vcnam, first_n(ncp, numvc), vcstat, dxinc1::numcvc, dxinc1::cvcnam,
        std::span<std::int32_t>(dxinc1::cvcncp.data(), static_cast<std::size_t>(dxinc1::cvcncp.size())), errmes);
  kvcvc("b", numvc, vcnam, first_n(ncp, numvc), vcstat, dxinc1::numbvc, dxinc1::bvcnam,
        std::span<std::int32_t>(dxinc1::bvcncp.data(), static_cast<std::size_t>(dxinc1::bvcncp.size())), errmes);
  kvbvc1(errmes);
  float uma28 = kvpf1::u;
  kvresl(kvun1::swkun, uma28, errmes);
  kvpf1::u = uma28;
  needed_submatrices();
  // The master's state after its first step: its solver choice, its nonzero capacities (the
  // servant's arrays start at least as large) and its pivots, which the servant's factorisations
  // reuse as the master's own later calculations do.
  vz::servants::job j;
  j.totrow = dxinc1::totrow;
  j.columns = dxinc5::nsubto + 1;
  vz::servants::read_job_file(mslave::thisslavejobinfofile.trimmed(), "rest", j, errmes);
  run.o.use48 = j.use48;
  loops.lhsnz1 = j.lhsnz1;
  cplog1::cpdoac = j.cpdoac;
  kvpiv2lh2::piv2lh2valid = j.piv2lh2valid;
  if (!kvmnz::eqcoef.allocated() || kvmnz::mmnz <= 1) first_nonzero_allocation(j.nonzero_capacities, errmes);
  const std::string lu = reuse_file(mslave::thisslaveworkdir.trimmed());
  if (exists(lu)) vz::lu_reuse_state::read(lu, errmes);
}

void first_step_from_master(float& prevas, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVRJSL");
  vz::servants::job j;
  j.totrow = dxinc1::totrow;
  j.columns = dxinc5::nsubto + 1;
  vz::servants::read_job_file(mslave::thisslavejobinfofile.trimmed(), "rest", j, errmes);
  for (std::int32_t c = 1; c <= j.columns; ++c)
    for (std::int32_t i = 1; i <= j.totrow; ++i)
      dxinc5::cumcol(i, c) = j.first_step[static_cast<std::size_t>((c - 1) * j.totrow + i - 1)];
  // The sum of the step's absolute values, against which the next pass is compared, and the
  // shocks of the step partitioned again for the passes that follow.
  step_solve_args a;
  a.newtan = std::string(1, newton_passes::newton.newtan);
  a.kstepa = kvrun1::kstepa;
  a.ksinta = kvrun1::ksinta;
  a.autacc = kvrcw1::autacc;
  a.sidone = run.sidone;
  a.silen = run.silen;
  a.prevas = prevas;
  vz::step_solve::pass_summary(a, errmes);
  vz::step_solve::first_pass_shocks(a, errmes);
  prevas = a.prevas;
}

void note_master() { master_pid = ::getppid(); }

std::string command_text(std::string_view program, std::int32_t k, std::string_view workdir,
                         const std::vector<std::string>& words) {
  std::string c = "\"" + std::string(program) + "\" -servant" + digit(k) + "=" + std::string(workdir);
  for (const std::string& w : words) c += " " + w;
  return c;
}

void settle_master(vz::errmes_t& errmes) {
  if (!mslave::ismaster) return;
  // The servants start after the master's first solve, from the orders its column sorts keep:
  // those keep the first order they find.
  vz::step_solve::lhs_sort().keep_first_order(true);
  vz::step_solve::transposed_lhs_sort().keep_first_order(true);
  for (std::int32_t k = 1; k <= 3; ++k) {
    if (!mslave::dokmstslbyslave[at(k)]) continue;
    std::string dir = slot_name(mslave::slaveworkdir, k);
    const std::string tail = "-ms" + digit(k);
    const std::string stem = dir.size() >= tail.size() ? dir.substr(0, dir.size() - tail.size()) : "";
    const std::string base = fs::path(stem).filename().string();
    if (base.empty() || base == "." || base == "..") {
      say("\\\\n %% The servants' folders are named after the Solution file; \"" + stem + "\" cannot name them.");
      stop_program("E-Solution file name unsuitable for servant folders", user_err_id, errmes);
    }
  }
}

namespace {

// The LU reuse state after the first solve of the subinterval: every later calculation of it starts
// from this state, as a servant that takes one of them over does, so that a run gives the same
// results bit for bit with servants and without (a factorisation whose reused pivots turned out
// unstable chooses some anew, and the next calculation would otherwise start from those). The
// first solve of the next subinterval, or of the next attempt at this one, starts from it too: what
// the later passes leave depends on which calculations this process did itself (the first solve is
// the only one a master does whatever calculations its servants take), so none of it is carried on.
std::vector<std::int32_t> first_solve_state;
std::int32_t restored_for = 0;  // the calculation that last started from it
const bool state_reset_registered = vz::state::register_reset([] {
  first_solve_state.clear();
  restored_for = 0;
});

}  // namespace

role at_pass_start(vz::errmes_t& errmes) {
  const std::int32_t kmstsl = kvrun1::kmstsl;
  if (!mslave::isslave && !dxinc1::prelim && !dxinc1::isextp && !first_solve_state.empty()) {
    if (kmstsl >= 2 && restored_for != kmstsl) {
      vz::lu_reuse_state::restore(first_solve_state, errmes);
      restored_for = kmstsl;
    } else if (kmstsl == 1 && kvrun1::kstepa == 1) {
      vz::lu_reuse_state::restore(first_solve_state, errmes);
    }
  }
  if (mslave::isslave) {
    if (dxinc1::prelim) return role::run;
    check_told_to_stop(errmes);
    const std::int32_t mine = mslave::thisslavekmstsl;
    if (!placed) {
      // The subinterval and the position in the simulation that the master hands this servant.
      placed = true;
      vz::servants::job j;
      vz::servants::read_job_file(mslave::thisslavejobinfofile.trimmed(), "ksint", j, errmes);
      mslave::thisslaveksint = j.ksint;
      mslave::thisslaveksinta = j.ksinta;
      go_to_own_subinterval(j, errmes);
    }
    if (kmstsl > mine) stop_program("E-Should not get here with servant program", prog_err_id, errmes);
    if (kmstsl < mine) return role::skip_stage;
    step_by_hand("Is servant doing KMSTSL=" + digit(mine) + ". C/R to continue");
    check_told_to_stop(errmes);
    return first_pass_of_own_calculation() ? role::take_over : role::run;
  }
  if (!mslave::ismaster || dxinc1::prelim) return role::run;
  step_by_hand("Is master. C/R to continue");
  kvmsse(errmes);
  if (master_must_stop || dxinc1::isextp) {
    kvmwsf(errmes);
    if (master_must_stop) return redo_attempt();
    for (std::int32_t k = 1; k <= 3; ++k)
      if (mslave::dokmstslbyslave[at(k)]) kvrslo(k, errmes);
    return role::run;
  }
  if (mslave::dokmstslbyslave[at(kmstsl)] && (kmstsl >= 2 || kvrun1::kstepa > 1)) return role::skip_stage;
  return role::run;
}

role after_first_solve(vz::errmes_t& errmes) {
  if (kvrun1::kstepa != 1 || kvrun1::kmstsl != 1 || dxinc1::prelim || dxinc1::isextp) return role::run;
  if (!mslave::isslave) {
    first_solve_state = vz::lu_reuse_state::capture();
    restored_for = 0;
  }
  // The approximate run of a complementarity simulation is a single calculation of the master's.
  if (!mslave::ismaster || cplog1::cpdoap) return role::run;
  kvwfsl(errmes);
  for (std::int32_t k = 1; k <= 3; ++k)
    if (mslave::dokmstslbyslave[at(k)]) kvstsl(k, errmes);
  if (mslave::dokmstslbyslave[1]) {
    say(" [Skipping rest of first multi-step calc since will be done by a servant.]");
    return role::skip_stage;
  }
  return role::run;
}

role before_updates(vz::errmes_t& errmes) {
  if (mslave::isslave) {
    check_told_to_stop(errmes);
  } else if (mslave::ismaster) {
    step_by_hand("Is master. Check the servants before update. C/R to continue");
    kvmsse(errmes);
    if (master_must_stop) {
      kvmwsf(errmes);
      return redo_attempt();
    }
  }
  return role::run;
}

void attempt_abandoned(vz::errmes_t& errmes) {
  if (mslave::isslave) {
    // Its updated values went out of range: the master redoes the subinterval (or stops).
    kvcmsf("outrange", "");
    servant_ends(errmes);
  }
  if (!mslave::ismaster) return;
  bool any = false;
  for (std::int32_t k = 1; k <= 3; ++k) any = any || mslave::doingkmstslbyslave[at(k)];
  if (any) {
    say(" [Master about to redo subint. Waiting for servants to finish.]");
    for (std::int32_t k = 1; k <= 3; ++k) {
      if (!mslave::doingkmstslbyslave[at(k)]) continue;
      say(" [Master telling servant doing multi-step calculation " + digit(k) + " to stop ASAP.]");
      kvcssf(k, errmes);
    }
    kvmwsf(errmes);
  }
  master_must_stop = false;
}

void at_stage_end(vz::errmes_t& errmes) {
  if (!mslave::isslave || kvrun1::kmstsl != mslave::thisslavekmstsl) return;
  kvwslo(errmes);
  run.sidone = run.sitot = 1.0;
  servant_ends(errmes);
}

}  // namespace kvprog::servant_runs
