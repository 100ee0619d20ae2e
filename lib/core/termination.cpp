#include "core/termination.hpp"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "core/arith_checks.hpp"
#include "core/clocks.hpp"
#include "core/dicts.hpp"
#include "core/file_gate.hpp"
#include "core/internal_stop.hpp"
#include "core/io_runtime.hpp"
#include "core/io_errors.hpp"
#include "core/seq_files.hpp"
#include "core/unit_pool.hpp"
#include "core/m_str.hpp"
#include "core/nonfinite_writes.hpp"
#include "core/os_files.hpp"
#include "core/os_seam.hpp"
#include "core/os_start.hpp"
#include "core/process_exit.hpp"
#include "core/program_messages.hpp"
#include "core/run_cause.hpp"
#include "core/dup_headers.hpp"
#include "core/end_before_results.hpp"
#include "core/kxunits.hpp"
#include "core/vzjobs.hpp"
#include "core/state.hpp"
#include "core/stop_signals.hpp"
#include "core/termination_types.hpp"
#include "core/vz_output.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/vzrun.hpp"

namespace termination {
namespace {

// Warnings counted per category ("WARNINGS"); created by the first vzwrn.
vz_dict_str_int::dict_str_int warning_count;

// Guards against endless re-entry: a failure while the run end itself runs ends the process
// at once; the Master Stop file is not written again from inside its own writer.
bool in_run_end = false;
bool in_master_stop_write = false;
int error_stop_depth = 0;
constexpr int max_error_stop_depth = 8;
// The error that is ending the run, once its stop has begun to close the run's files: an error
// that comes up while it does so is reported, and the first one still ends the LOG.
std::string first_caller, first_message;
// The units of LOG files that could not be written, still to be removed; and whether the run had
// one (its failure is then said on the standard error stream, whatever its output words).
std::vector<std::int32_t> unwritten_logs;
bool log_lost = false;
// Set by end_before_results: what ended the run as a success before it had its results ("" when
// nothing did). Such an end publishes none of the files waiting for the end of the run.
std::string ended_before_results;

// Sets a flag for the lifetime of the guard (also when a test's exit unwinds through it).
struct flag_guard {
  bool& flag;
  explicit flag_guard(bool& f) : flag(f) { flag = true; }
  ~flag_guard() { flag = false; }
  flag_guard(const flag_guard&) = delete;
  flag_guard& operator=(const flag_guard&) = delete;
};

struct depth_guard {
  depth_guard() { ++error_stop_depth; }
  ~depth_guard() { --error_stop_depth; }
  depth_guard(const depth_guard&) = delete;
  depth_guard& operator=(const depth_guard&) = delete;
};

bool begins_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// The error that ends a run that met a shortage (vz::io::shortage): the disk full, the limit on
// the size of a file reached, no descriptor left, a folder of the run's files moved away.
std::string shortage_error() {
  switch (vz::io::shortage()) {
    case vz::io::shortage_t::disk_full: return "E-The disk is full";
    case vz::io::shortage_t::file_size: return "E-The limit on the size of a file is reached";
    case vz::io::shortage_t::descriptors: return "E-Too many open files";
    case vz::io::shortage_t::folder_moved: return "E-A folder of the run was moved away";
    case vz::io::shortage_t::none: break;
  }
  return {};
}

// The shortage in a few words, for a failure that came of it.
std::string_view shortage_noun() {
  switch (vz::io::shortage()) {
    case vz::io::shortage_t::disk_full: return "the full disk";
    case vz::io::shortage_t::file_size: return "the limit on the size of a file";
    case vz::io::shortage_t::descriptors: return "the limit on open files";
    case vz::io::shortage_t::folder_moved: return "the moved folder";
    case vz::io::shortage_t::none: break;
  }
  return "a shortage";
}

int exit_code_for(std::string_view errmes) {
  if (vzbas1_variables::vzinternalerroroccurred) return 4;
  if (begins_with(errmes, "E2")) return 2;
  if (begins_with(errmes, "E")) return 1;
  return 0;
}

void out(std::string_view text) { vz_output::vz_to_out_1('t', 0, text); }

// Fits s into a field of the given length: cut or blank-padded.
std::string fit(std::string s, std::size_t len) {
  s.resize(len, ' ');
  return s;
}

// Runs a report routine that works on a 70-character buffer over the working copy: a
// replacement message it puts in the buffer becomes the working copy (cut to its length).
template <class F>
void report_into(std::string& working, F&& report) {
  vz::errmes_t buffer(working);
  const vz::errmes_t before = buffer;
  report(buffer);
  if (!(buffer == before)) working = fit(std::string(buffer.trimmed()), working.size());
}

// Walks the active error contexts from the newest to the oldest. True when one of them
// hands the error back to the caller.
bool print_extra_error_information(const std::string& working) {
  bool ignored = false;
  const std::vector<std::string> keys = termination_types::extra_output;
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
    const std::string key = fit(*it, 30);
    if (key == fit("IsSlave", 30)) {
      if (!in_master_stop_write) {
        const flag_guard writing(in_master_stop_write);
        if (servant_hooks::master_stop != nullptr) servant_hooks::master_stop("fatal", working);
      }
    } else if (key == fit("kvdxen1clos", 30)) {
      vz_output::vz_to_out('t', 0, "\\\\n %% Since you have ", "\"", "simulation = closure-only ;",
                           "\"",
                           " in your Command file,\\\\n   will ignore the above errors and continue "
                           "to write\\\\n out SLC and Solution files you can load into Dissectra..");
      ignored = true;
    } else if (key == fit("kvdxeqb1_sing", 30)) {
      if (working.find("LHS") != std::string::npos) {
        print_original_err_format("KVSIM", working);
        ignored = true;
      }
    }
  }
  return ignored;
}

// Deletes a file that the user named for deletion at the end of the run.
void delete_named_file(std::string_view name) {
  vz::errmes_t e;
  // Where a caller keeps it open, through its unit.
  if (const std::int32_t open = vz::io::unit_of_file(name); open >= 0) {
    vz::io::allow_removal(open);
    if (vz::io::close(open, vz::io::close_t::remove) != vz::io::ios_ok)
      out(" (The file named for deletion could not be deleted: " + vz::io::last_message() + ")");
    return;
  }
  std::int32_t unit = 0;
  vzunit("new", unit, e);
  vz::io::open_spec how;
  how.file = name;
  how.status = vz::io::status_t::old_file;
  how.action = vz::io::action_t::read;
  if (vz::io::open(unit, how) == vz::io::ios_ok) {
    vz::io::allow_removal(unit);
    if (vz::io::close(unit, vz::io::close_t::remove) != vz::io::ios_ok)
      out(" (The file named for deletion could not be deleted: " + vz::io::last_message() + ")");
  }
  vzunit("end", unit, e);
}

// Takes out of the registered-file list the units that the run end closes itself.
void perform_abort_file_handling(const std::string& working) {
  vz::errmes_t e(working);
  char issti = 'n';
  std::int32_t unit = 0;
  vzsti(issti, unit, e);
  if (issti != 'n') termination_types::delete_file_handle(unit);

  bool on = false;
  vz::ftext<512> name;
  vzdfro("?o", on, unit, name, e);
  if (on) termination_types::delete_file_handle(unit);
  vzdfro("?e", on, unit, name, e);
  if (on) termination_types::delete_file_handle(unit);

  char logch = 'n';
  vzlog(logch, unit, e);
  if (logch != 'n') termination_types::delete_file_handle(unit);
  vzrpt(on, unit, e);
  if (on) termination_types::delete_file_handle(unit);
  vzsif(on, unit, e);
  if (on) termination_types::delete_file_handle(unit);
}

// Closes every registered file whose fate is "keep" or "delete" accordingly.
void close_registered_files(const std::string& working) {
  std::vector<std::pair<std::int32_t, std::string>> files;
  for (const auto& f : termination_types::file_list)
    files.emplace_back(f.unit_nr, std::string(f.faction.trimmed()));
  for (const auto& [unit, fate] : files) {
    vz::errmes_t e(working);
    if (fate == "keep" || fate == "delete") clfile(unit, fate, e);
  }
}

void close_remaining_files() {
  std::vector<std::int32_t> units;
  for (const auto& f : termination_types::file_list) units.push_back(f.unit_nr);
  for (std::int32_t unit : units) {
    vz::errmes_t e;
    if (vz::io::is_open(unit)) clfile(unit, "keep", e);
  }
}

// The run's new files: put in place when the run ends without error, otherwise removed, so that
// the files of their names from before stay as they were; the LOG says which. A file that could
// not be written or put in place fails the run. Returns whether the run ends with an error.
// A signal that came while a run without error ends, before its results are put in place, fails
// it (the end goes on, as the end of a failed run; signals are not acted on as it ends). True
// when it did.
bool signal_fails_run(std::string& errmes) {
  if (vz::stop_signals::pending == 0 || begins_with(errmes, "E")) return false;
  errmes = fit(std::string(vz::stop_signals::take()), std::max<std::size_t>(errmes.size(), vz::errmes_t::length));
  print_original_err_format("SIGNAL", errmes);
  return true;
}

bool settle_outputs(std::string& errmes, bool is_error, const std::string& log_name) {
  // And once more before its results are put in place.
  vz::os::current().flush();
  // A signal that came after the last routine began still stops a run that has not yet put its
  // results in place.
  if (!is_error && signal_fails_run(errmes)) is_error = true;
  const bool withheld = !ended_before_results.empty();
  const vz::io::finish_report r = vz::io::finish_outputs(!is_error && !withheld);
  if (!r.failures.empty()) {
    out(" ");
    out(" %% Output of this run that could not be written:");
    for (const std::string& why : r.failures) vz_output::vz_to_out('t', 0, "   ", why, ".");
  }
  // An end before the results asked for none to be published: only a failure fails it.
  if (!is_error && !r.success && (!withheld || !r.failures.empty())) {
    const std::string shortage = shortage_error();
    errmes = fit(!shortage.empty() ? shortage : std::string("E-Output files could not be written"),
                 std::max<std::size_t>(errmes.size(), vz::errmes_t::length));
    is_error = true;
  }
  if (is_error && !(r.kept_earlier.empty() && r.not_made.empty() && r.published.size() <= 1)) out(" ");
  if (is_error) {
    for (const std::string& name : r.published)
      if (name != log_name)
        vz_output::vz_to_out('t', 0, " (Kept, although the run failed: file '", name, "'.)");
    for (const std::string& name : r.kept_earlier)
      vz_output::vz_to_out('t', 0, " (Not kept, since the run failed: new file '", name,
                           "'; the file of this name from before is unchanged.)");
    for (const std::string& name : r.not_made)
      vz_output::vz_to_out('t', 0, " (Not kept, since the run failed: new file '", name, "'.)");
  } else if (withheld) {
    out(" ");
    out(" (" + ended_before_results + ")");
    out(" (This run has no results: it writes none, and removes its work files.)");
    for (const std::string& name : r.kept_earlier)
      vz_output::vz_to_out('t', 0, " (Not written: file '", name, "'; the file of this name from before is unchanged.)");
    for (const std::string& name : r.not_made) vz_output::vz_to_out('t', 0, " (Not written: file '", name, "'.)");
  }
  return is_error;
}

// The warnings of the run by kind, for the line on the standard error stream ("" when none).
std::string warnings_summary() {
  if (!warning_count.created || vz_dict_str_int::dict_str_int_size(warning_count) == 0) return {};
  std::vector<vz_dict_str_int::str_int_key_val> items;
  vz_dict_str_int::dict_str_int_items(warning_count, items);
  std::string s;
  for (const auto& [category, count] : items) {
    if (count <= 0) continue;
    if (!s.empty()) s += ", ";
    s += std::to_string(count) + " " + std::string(vz::trim_right(category.view())) +
         (count == 1 ? " warning" : " warnings");
  }
  return s;
}

// The LOG files that could not be written are removed: a LOG that holds only part of what the
// run printed (or nothing) is no record of the run. Their buffered lines are not written again.
void remove_unwritten_logs() {
  for (const std::int32_t unit : unwritten_logs) {
    if (unit == termination_types::temporary_log_unit) {
      termination_types::temporary_log_unit = 0;
      termination_types::temporary_log_path.clear();
    }
    if (vz::io::is_open(unit)) vz::io::close(unit, vz::io::close_t::remove);
  }
  unwritten_logs.clear();
}

[[noreturn]] void run_end(std::string& errmes) {
  if (in_run_end) vz::process_exit(exit_code_for(errmes));
  const flag_guard running(in_run_end);
  vz::file_gate::run_ends();
  vz::errmes_t e;
  // What the run printed is on its terminal (a write there that fails stops the run as a signal
  // does, and is the cause the line on the standard error stream gives).
  vz::os::current().flush();
  signal_fails_run(errmes);
  // What the run printed before its end is the cause of an error only when it stops with one.
  if (!begins_with(vz::trim_right(errmes), "E")) vz::run_cause::set({});
  vz::run_cause::freeze();
  // The LOG gives the Command file's line of the error, as the standard error stream does.
  if (begins_with(vz::trim_right(errmes), "E")) {
    if (const std::string note = vz::run_cause::place_note(); !note.empty()) out("  " + note);
  }

  // Duplicate headers, then the floating-point flags.
  char dupfat = ' ', dupocc = ' ';
  std::int32_t dupun = 0;
  vzdphs('m', dupfat, dupocc, dupun, e);

  bool found = false;
  vz::ftext<128> description;
  vzaprb(true, found, description, e);
  const bool fatal_arith = vzbas1_variables::arithmeticproblemfatal;
  if (found) {
    if (fatal_arith) {
      out("%% Have encountered the arithmetic problem:");
      out(description.view());
      if (!errmes.empty() && !begins_with(errmes, "E")) errmes = fit("E-Arithmetic problem", errmes.size());
    } else {
      out("%%WARNING. Have encountered the arithmetic problem:");
      out(description.view());
      if (!errmes.empty() && !begins_with(errmes, "E")) errmes = fit("W-Arithmetic problem", errmes.size());
    }
  }
  const std::int32_t nprob = vzbas1_variables::numberarithmeticproblemsfound;
  if (!fatal_arith && nprob > 0) {
    out(" ");
    vz_output::vz_to_out('t', 0, " %%WARNING. There have been ", m_str::str_from_int(nprob),
                         " arithmetic problems.");
    if (nprob > 20) {
      out(" Search for \"arithmetic problem\" in your LOG file ");
      vz_output::vz_to_out('t', 0, "  to see the first ", m_str::str_from_int(20), " of these.");
    } else {
      out(" Search for \"arithmetic problem\" in your LOG file to see them.");
    }
    if (!begins_with(errmes, "E")) {
      vzwrn("in", 1);
      if (!errmes.empty()) errmes = fit("W-Have been arithmetic problems", errmes.size());
    }
  }
  // Values that are not finite numbers written to the run's files: the run has not succeeded,
  // whatever it found on the way.
  if (vz::nonfinite_writes::count > 0 && !begins_with(errmes, "E")) {
    out(" ");
    vz_output::vz_to_out('t', 0, " %%WARNING. ", m_str::str_from_int8(vz::nonfinite_writes::count),
                         " values that are not finite numbers (NaN or infinity) have been written,");
    vz_output::vz_to_out('t', 0, "  the first to header \"", vz::nonfinite_writes::first_header, "\" of file \"",
                         vz::nonfinite_writes::first_file, "\".");
    errmes = fit("E-Values that are not finite numbers written", std::max<std::size_t>(errmes.size(), 70));
    out(" (" + std::string(vz::trim_right(errmes)) + ")");
  }
  bool is_error = begins_with(errmes, "E");

  // Stored-input and SIF files.
  char issti = 'n';
  std::int32_t stiun = 0;
  vzsti(issti, stiun, e);
  if (issti != 'n') clseq(stiun, "keep", e);
  bool sif = false;
  std::int32_t sifun = 0;
  vzsif(sif, sifun, e);
  if (sif) {
    vziefn(0, sifun, "Inputs are stored on file", e);
    clseq(sifun, "keep", e);
  }

  // Files to delete at the end: named, never held open, and deleted only by an end that came after
  // the run knew every file it reads (by then the gate has refused such a name that is a file the
  // run reads or writes, or its LOG).
  for (const char* action : {"?o", "?e"}) {
    bool set = false;
    std::int32_t unit = 0;
    vz::ftext<512> name;
    vzdfro(action, set, unit, name, e);
    if (!set) continue;
    // (A caller that keeps the file open on the unit it names: kept, closed.)
    if ((action[1] == 'o') == is_error) {
      if (unit > 0 && vz::io::is_open(unit)) clseq(unit, "keep", e);
      continue;
    }
    out(" ");
    if (vz::file_gate::awaiting_inputs()) {
      out("(The file named for deletion is kept: the run ended before it knew every file it reads.)");
      vz_output::vz_to_out('t', 0, "(Specified file is ", name.trimmed(), ")");
      continue;
    }
    out(action[1] == 'o' ? "(Ran ok so deleting specified file)" : "(Ran with error so deleting specified file)");
    vz_output::vz_to_out('t', 0, "(Specified file is ", name);
    delete_named_file(name.trimmed());
  }

  // Whether the run had opened its LOG (or the start-up's temporary log) at all.
  char log_state = 'n';
  std::int32_t log_state_unit = 0;
  vzlog(log_state, log_state_unit, e);
  const bool log_begun = log_state == 'l' || log_state == 'b' || !unwritten_logs.empty();
  remove_unwritten_logs();
  // The LOG's name, for the line that a failing run with its output in the LOG alone leaves on the
  // standard error stream.
  char logch = 'n';
  std::int32_t logun = 0;
  vzlog(logch, logun, e);
  std::string log_name;
  if (logch == 'l' || logch == 'b') {
    vz::io::inquiry q;
    if (vz::io::inquire_unit(logun, q) == 0) log_name = q.name;
  }
  is_error = settle_outputs(errmes, is_error, log_name);

  // The closing summary also reaches the terminal unless the run is silent.
  bool silent = false;
  vzlog(logch, logun, e);
  vzsil(silent, e);
  if (!silent && logch == 'l') vzslog(true, logun, 'b', e);

  out(" ");
  out(is_error ? " (The program terminated with an error.)"
               : " (The program has completed without error.)");

  if (warning_count.created && vz_dict_str_int::dict_str_int_size(warning_count) > 0) {
    std::vector<vz_dict_str_int::str_int_key_val> items;
    vz_dict_str_int::dict_str_int_items(warning_count, items);
    if (items.size() == 1 && items[0].val == 0) {
      // A run that failed has not completed, with or without warnings.
      out(is_error ? " " : " (The program has completed without warnings.)\\\\n");
    } else {
      for (const auto& [category, count] : items) {
        if (count == 0) continue;
        if (count == 1) {
          vz_output::vz_to_out('t', 0, " (There was ", m_str::str_from_int(count), " ", category,
                               " warning.)");
        } else {
          vz_output::vz_to_out('t', 0, " (There were ", m_str::str_from_int(count), " ",
                               category, " warnings.)");
        }
      }
      out(" (If you have a LOG file, search for '%%W' to see them.)");
      if (begins_with(errmes, "W")) {
        out(" (The last was:");
        std::string_view last = errmes.size() > 2 ? std::string_view(errmes).substr(2) : "";
        last = vz::trim_right(last);
        if (last.empty()) last = errmes.size() > 2 ? std::string_view(errmes).substr(2, 1) : " ";
        std::string line = "  '" + std::string(last) + "')";
        if (line.size() > 75) line.resize(75);
        out(line);
      }
    }
  }
  const std::string warnings = warnings_summary();
  if (warning_count.created) vz_dict_str_int::dict_str_int_destroy(warning_count);

  // Temporary copies still open.
  for (std::size_t i = 1; i <= static_cast<std::size_t>(vzbas1_variables::mmaxun); ++i) {
    const std::int32_t unit = vzbas1_variables::vzunitnumber[i];
    if (vzbas1_variables::istempcopyopen[i] == 'y' && vz::io::is_open(unit)) {
      clfile(unit, "delete", e);
    }
  }

  vzrelaps(" Total elapsed time is:", " ", " ", " ", vzbas1_variables::runstartyear,
           vzbas1_variables::runstartdayno, vzbas1_variables::runstartsecondsno, e);

  vzlog(logch, logun, e);
  const bool logging = logch == 'l' || logch == 'b';
  // The start-up's temporary log, when no LOG file ever took its place, is deleted; only a
  // silent run's, which holds the only copy of what the run printed, is kept like a LOG file.
  const bool temporary_log =
      logging && termination_types::temporary_log_unit != 0 && logun == termination_types::temporary_log_unit;
  const std::string temporary_log_path = termination_types::temporary_log_path;
  if (temporary_log) {
    termination_types::temporary_log_unit = 0;
    termination_types::temporary_log_path.clear();
  }
  const auto unwritten = [](std::int32_t unit) {
    return std::find(unwritten_logs.begin(), unwritten_logs.end(), unit) != unwritten_logs.end();
  };
  if (temporary_log && !silent) {
    // It only repeats what the terminal showed, and would be left behind by every such run.
    vzslog(false, logun, 'n', e);
    if (!unwritten(logun)) clseq(logun, "delete", e);
  } else if (logging) {
    vzslog(false, logun, 'n', e);
    if (!silent) vziefn(0, logun, "Output has also been written to log file", e);
    vz_output::vz_to_out_1('f', logun, " ");
    vz::ftext<40> when;
    vztdc(when, e);
    std::string line = " This run ended " + std::string(when.view());
    if (line.size() > 75) line.resize(75);
    vz_output::vz_to_out_1('f', logun, line);
    if (!unwritten(logun)) clseq(logun, "keep", e);
    // A silent run's temporary log, kept: at the LOG's name where it can be.
    if (temporary_log && !unwritten(logun) && log_hooks::place_temporary_log != nullptr) {
      if (const std::string placed = log_hooks::place_temporary_log(temporary_log_path); !placed.empty())
        log_name = placed;
    }
  }

  bool isrpt = false;
  std::int32_t rptun = 0;
  vzrpt(isrpt, rptun, e);
  if (isrpt) {
    auto rpt = [rptun](std::string_view a, std::string_view b = {}) {
      vz_output::vz_to_out('f', rptun, a, b);
    };
    if (vzbas1_variables::programfullpathnameknown) {
      rpt("Full path name of EXE known = yes");
      rpt("Full path name of EXE = ", vzbas1_variables::programfullpathname.view());
    } else {
      rpt("Full path name of EXE known = no");
    }
    if (vzbas1_variables::currentdirectoryknown) {
      rpt("Current directory known = yes");
      rpt("CurrentDirectory = ", vzbas1_variables::currentdirectory.view());
    } else {
      rpt("Current directory known = no");
    }
    rpt(vzbas1_variables::vzinternalerroroccurred ? "Internal error = yes" : "Internal error = no");
    if (is_error) {
      rpt("Status = error");
      rpt("Error = ", errmes);
    } else {
      rpt("Status = ok");
    }
    clseq(rptun, "keep", e);
  }

  close_remaining_files();
  // A LOG that could not be written as the run ended: removed, and the run has failed (what it
  // put in place stays).
  if (!unwritten_logs.empty()) {
    remove_unwritten_logs();
    log_name.clear();
    if (!is_error) {
      const std::string cause = vz::io::shortage_cause();
      errmes = fit(cause.empty() ? std::string("E-The LOG file could not be written") : shortage_error(),
                   std::max<std::size_t>(errmes.size(), vz::errmes_t::length));
      out(" ");
      if (!cause.empty()) out(" (" + cause + ".)");
      out(" (" + std::string(vz::trim_right(errmes)) + ")");
      out(" (The program terminated with an error.)");
      vz::run_cause::set_at_end(cause.empty() ? vz::io::write_failure() : cause);
      is_error = true;
    }
  }
  // A failed run says why on the standard error stream in every output mode: its output may go to
  // a LOG alone, or to a terminal stream that the user sends to a file.
  if (is_error) {
    std::string_view m = vz::trim_right(errmes);
    while (!m.empty() && m.front() == ' ') m.remove_prefix(1);
    // A LOG that could not be published (a folder that cannot be written) is not pointed to.
    const bool have_log = !log_name.empty() && vz::os::file_exists(log_name);
    std::string shown_log = have_log ? log_name : std::string();
    if (!have_log && !log_begun && begins_with(m, "E-Insufficient memory")) {
      // Out of memory before the run opened its LOG: a silent run that names its LOG has the failure
      // there all the same, written as a refusal at the start is (core/os_start.hpp).
      const std::string text = vz::run_cause::failure_text(m) + "\n";
      static char placed[vz::os::early_log_name_room];
      if (vz::os::early_log_of_run(text.data(), text.size(), placed, sizeof placed)) shown_log = placed;
    }
    vz::os::write_error(vz::run_cause::failure_line(m, shown_log) + "\n");
  } else if (!is_error && !warnings.empty()) {
    // A run that ends with warnings says so, whatever its output shows.
    const bool have_log = !log_name.empty() && vz::os::file_exists(log_name);
    vz::os::write_error(vz::run_cause::warnings_line(warnings, have_log ? log_name : std::string()) + "\n");
  }
  if (servant_hooks::run_finished != nullptr) servant_hooks::run_finished(errmes);

  vz::process_exit(exit_code_for(errmes));
}

}  // namespace

void print_original_err_format(std::string_view caller, std::string_view errmes) {
  std::string_view m = vz::trim_right(errmes);
  while (!m.empty() && m.front() == ' ') m.remove_prefix(1);
  out(" ");
  vz_output::vz_to_out('t', 0, "(ERROR RETURN FROM ROUTINE:", caller, ")");
  vz_output::vz_to_out('t', 0, "(", m, ")");
}

void stop(std::string_view routine, std::string_view message, std::int32_t code, vz::errmes_t& errmes,
          std::optional<std::int32_t> iostatus, std::optional<std::int32_t> unit_nr) {
  errmes = message;
  error_stop(routine, message, code, iostatus, unit_nr);
}

void error_stop(std::string_view caller, std::string_view errmes, std::int32_t error_type,
                std::optional<std::int32_t> iostatus, std::optional<std::int32_t> unit_nr) {
  const depth_guard guard;
  // What the run told last before this stop, for a stop that has no message of its own.
  const std::string told = vz::run_cause::last_told();
  bool was_stopping = false;
  vzistp(was_stopping);
  vzsstp(true);

  // The working copy of the message.
  std::string working;
  if (!errmes.empty() && errmes[0] == 'E') {
    working = std::string(errmes);
  } else {
    std::string_view m = errmes;
    while (!m.empty() && m.front() == ' ') m.remove_prefix(1);
    working = "E-" + std::string(m);
  }
  // Six characters longer than the message, and never shorter than for the 70-character error
  // buffer, so that a short message text does not cut the texts that replace it.
  working = fit(std::move(working), std::max<std::size_t>(errmes.size(), vz::errmes_t::length) + 6);

  if (error_stop_depth > max_error_stop_depth) {
    // Failures keep re-entering the stop: end now.
    print_original_err_format(caller, working);
    vz::process_exit(error_type == prog_err_id ? 4 : exit_code_for(working));
  }

  if (was_stopping && !first_message.empty()) {
    // The first error's stop is closing the run's files and this failure came of it: shown as
    // what it is, and the run ends with the first error, the one the user has to act on.
    vz_output::vz_to_out('t', 0, "\\\\n (While the run was stopping after the error below, routine ", caller,
                         " also reported: ", vz::trim_right(working), ")");
    print_original_err_format(first_caller, first_message);
    run_end(first_message);
  }

  if (print_extra_error_information(working)) {
    vzsstp(was_stopping);
    return;
  }

  // After a shortage (a write that found the disk full or the file at the limit of its size, an
  // open that found no descriptor left, a folder of the run's files moved away), the run's later
  // failures (a read, a rewind or a reopening of the file that could not be written whole, a file
  // that could not be opened) are the shortage's doing: no internal error, and the run ends
  // naming the shortage.
  const std::string shortage = vz::io::shortage_cause();
  const std::string shortage_message = shortage_error();
  if (!shortage.empty() && error_type == prog_err_id) error_type = user_err_id;

  const std::int32_t ios = iostatus.value_or(0);
  const std::int32_t unit = unit_nr.value_or(0);
  switch (error_type) {
    case prog_err_id: {
      vz::errmes_t e(working);
      vzpger(0, e);
      if (kxunits::infun != 0 && vz::io::is_open(kxunits::infun))
        vzpger(kxunits::infun, e);
      break;
    }
    case inp_non_recov_err_id: {
      bool recovery = false;
      vz::errmes_t e(working);
      vzrec(recovery, e);
      if (recovery) {
        vzsstp(was_stopping);
        return;
      }
      working = fit("E-Unexpected input in non-recovery mode", working.size());
      break;
    }
    case int_write_err_id: report_into(working, [&](vz::errmes_t& b) { vziwer(ios, b); }); break;
    case end_in_read_err_id: report_into(working, [&](vz::errmes_t& b) { vzeofe(unit, b); }); break;
    case write_err_id: report_into(working, [&](vz::errmes_t& b) { vzwerr(unit, ios, b); }); break;
    case read_err_id: report_into(working, [&](vz::errmes_t& b) { vzrerr(unit, ios, b); }); break;
    case alloc_err_id: report_into(working, [&](vz::errmes_t& b) { vzaerr(ios, b); }); break;
    case dealloc_err_id: report_into(working, [&](vz::errmes_t& b) { vzderr(ios, b); }); break;
    default: break;
  }

  if (!shortage.empty()) {
    if (vz::trim_right(working) != shortage_message) {
      vz_output::vz_to_out('t', 0, "\\\\n (Routine ", caller, " reported ", vz::trim_right(working), ", which came of ",
                           shortage_noun(), ".)");
      working = fit(shortage_message, working.size());
    }
    vz_output::vz_to_out('t', 0, " (", shortage, ".)");
    // The line on the standard error stream gives the shortage, the file and the disk, limit or
    // folder as the cause (not the option being applied).
    vz::run_cause::in_answer({});
    vz::run_cause::set(shortage);
  }
  // Every stop has its message ("%%"), in the LOG and on the standard error stream: a routine
  // that printed none stops with what it told just before, or else with its own name and words.
  std::string stop_line, marked;
  if (shortage.empty() && vz::run_cause::message().empty()) {
    stop_line = told;
    // What it told is just above in the LOG: the stop's line points to it.
    if (!stop_line.empty()) marked = "The run stops with the error told above.";
    if (stop_line.empty()) {
      std::string_view words = vz::trim_right(errmes);
      while (!words.empty() && words.front() == ' ') words.remove_prefix(1);
      if (words.size() >= 2 && words[0] == 'E' && (words[1] == '-' || words[1] == ':')) words.remove_prefix(2);
      while (!words.empty() && (words.front() == ' ' || words.front() == '-')) words.remove_prefix(1);
      stop_line = "Routine " + std::string(vz::trim_right(caller)) + " stopped the run";
      if (!words.empty()) stop_line += ": " + std::string(words);
      if (stop_line.back() != '.') stop_line += '.';
    }
    vz::run_cause::set(stop_line);
  }
  vz::run_cause::freeze();
  if (!stop_line.empty()) vz_output::vz_to_out_1('t', 0, " %% " + (marked.empty() ? stop_line : marked));

  first_caller = std::string(caller);
  first_message = working;
  // Only while this stop runs (a test's exit unwinds through it).
  struct forget_first {
    ~forget_first() {
      first_caller.clear();
      first_message.clear();
    }
  } const forget;
  perform_abort_file_handling(working);
  close_registered_files(working);
  print_original_err_format(caller, working);
  run_end(working);
}

void end_before_results(std::string_view what, vz::errmes_t& errmes) {
  if (vz::is_error(errmes)) vzstop(errmes);
  ended_before_results = std::string(what);
  if (ended_before_results.empty()) ended_before_results = "The run ends before its results.";
  // The run's files are closed as a failed run's are: the work files removed, the results not
  // put in place, so that every file of their names from before stays as it was.
  const std::string working(errmes.view());
  perform_abort_file_handling(working);
  close_registered_files(working);
  vzstop(errmes);
}

void vzstop(vz::errmes_t& errmes) {
  std::string message(errmes.view());
  struct write_back {
    vz::errmes_t& target;
    std::string& source;
    ~write_back() { target = source; }
  } const back{errmes, message};
  run_end(message);
}

bool run_is_ending() { return in_run_end; }

void log_not_written(std::int32_t unit) {
  if (unit <= 0 || std::find(unwritten_logs.begin(), unwritten_logs.end(), unit) != unwritten_logs.end()) return;
  unwritten_logs.push_back(unit);
  log_lost = true;
  vz::errmes_t e;
  char logch = 'n';
  std::int32_t logun = 0;
  vzlog(logch, logun, e);
  if (logch != 'n' && logun == unit) vzslog(false, 0, 'n', e);
  // Not closed with the run's files: the end of the run removes it.
  termination_types::delete_file_handle(unit);
}

void vzwrn(std::string_view action, std::int32_t counter, std::string_view wtype) {
  if (!warning_count.created) warning_count = vz_dict_str_int::create_dict(20, "WARNINGS");
  const m_str::str category(wtype);
  std::int32_t now = 0;
  if (vz::text_equal(action, "in")) {
    now = vz_dict_str_int::dict_str_int_get(warning_count, category, 0) + counter;
  } else if (vz::text_equal(action, "st")) {
    now = counter;
  } else {
    out("Unknown argumnet in VZWRN for action: " + std::string(action));
    vz::process_exit(vz::internal_error_exit_code);
  }
  vz_dict_str_int::dict_str_int_set(warning_count, category, now);
}

void reset() {
  if (warning_count.created) vz_dict_str_int::dict_str_int_destroy(warning_count);
  in_run_end = false;
  in_master_stop_write = false;
  error_stop_depth = 0;
  first_caller.clear();
  first_message.clear();
  unwritten_logs.clear();
  log_lost = false;
  ended_before_results.clear();
}

namespace {
const bool registered = vz::state::register_reset(&reset);
}

}  // namespace termination
