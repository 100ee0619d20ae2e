#include "run/temp_log.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "core/clocks.hpp"
#include "run/creation_info.hpp"
#include "files/file_suffix.hpp"
#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "core/io_shortages.hpp"
#include "core/log_heading.hpp"
#include "core/names.hpp"
#include "core/os_files.hpp"
#include "core/process_exit.hpp"
#include "run/run_helpers.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/termination_types.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/vzrun.hpp"

namespace {

constexpr std::string_view end_marker = "$$$XYXYXY$$$";

// The first line of a LOG's heading, around the time and date of vztdc.
constexpr std::string_view heading_lead = vz::log_heading::lead;
constexpr std::string_view heading_tail = vz::log_heading::tail;

bool same_ignoring_case(std::string_view a, std::string_view b) {
  bool eq = false;
  vz::errmes_t e;
  icceq2(a, b, eq, e);
  return eq;
}

// The log file must be in state 'b' (or 'l' for a silent run, when allowed).
bool log_state_ok(std::string_view routine, bool allow_silent, std::int32_t& logun,
                  vz::errmes_t& errmes) {
  bool silent = false;
  if (allow_silent) vzsil(silent, errmes);
  char logch = 'n';
  vzlog(logch, logun, errmes);
  if (logch == (silent ? 'l' : 'b')) return true;
  errmes = "E-Unexpected TLOGCH";
  termination::error_stop(routine, errmes.view(), termination::prog_err_id);
  return false;
}

namespace tt = termination_types;

// The temporary log is no longer the run's stand-in for a LOG file: it has been copied and
// deleted, or the user chose to keep it.
void forget_temporary_log(std::int32_t unit) {
  if (unit != 0 && unit == tt::temporary_log_unit) {
    tt::temporary_log_unit = 0;
    tt::temporary_log_path.clear();
  }
}

// The last clean-up of every end of the process, also of the stops that skip the run's end:
// a temporary log that still stands in for a LOG file is deleted. A silent run's temporary log
// (output to it alone) is the only copy of what the run printed, and stays.
void discard_temporary_log() {
  const std::int32_t unit = tt::temporary_log_unit;
  if (unit == 0) return;
  const std::string path = tt::temporary_log_path;
  forget_temporary_log(unit);
  if (vzrun::vzrcon.at(19) == 'l' && vzrun::rcni(3) == unit) return;
  // Still open on its unit: closed and deleted. Closed and kept by the last closing of the run's
  // files (the unit may since serve another file): deleted by its name.
  vz::io::inquiry q;
  std::error_code ec;
  if (vz::io::inquire_unit(unit, q) == 0 && q.opened &&
      std::filesystem::absolute(q.name, ec).string() == path &&
      vz::io::close(unit, vz::io::close_t::remove) == 0)
    return;
  vz::io::remove_file(path);
}

const bool cleanup_registered = vz::register_exit_cleanup(&discard_temporary_log);

// A silent run that stopped before it could open the LOG its command line names keeps its
// temporary log, the only copy of what it printed: it is put at the LOG's name, as the LOG would
// have been, where the LOG may take that name. Returns the name ("" when it stays).
std::string place_temporary_log(const std::string& path) {
  namespace v = vzbas1_variables;
  if (!(v::logcml || v::loncml) || !v::cmdlinelogfil.trimmed().empty()) return {};
  const std::string name(v::logfil.trimmed());
  if (name.empty() || path.empty() || !log_may_replace(name)) return {};
  std::error_code ec;
  std::filesystem::rename(path, name, ec);
  return ec ? std::string() : name;
}

const bool placement_registered = [] {
  termination::log_hooks::place_temporary_log = &place_temporary_log;
  return true;
}();

}  // namespace

void vztmn2(std::string_view suffix, std::string_view nothis, vz::text_field fname,
            vz::errmes_t&) {
  VZ_ROUTINE("VZTMN2");
  const std::string suf(suffix);
  for (int i = 1; i <= 99; ++i) {
    const std::string digits = std::to_string(i);
    const std::string name = std::string("vzxxx").substr(0, 5 - digits.size()) + digits + suf;
    if (same_ignoring_case(name, nothis)) continue;
    if (!vz::os::file_exists(name) && !vz::os::directory_exists(name)) {
      fname.assign(name);
      return;
    }
  }
  fname.assign("vzxxx" + suf);
}

void vztmpn(std::string_view suffix, vz::text_field fname, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZTMPN");
  vztmn2(suffix, " ", fname, errmes);
}

void vzloghead(std::int32_t unit, std::string_view prognv, vz::errmes_t& errmes) {
  vz::ftext<40> when;
  vztdc(when, errmes);
  vz::ftext<70> release;
  relinf(release, errmes);
  const vz::ftext<70> description(prognv);
  // Its first line is one blank, as the copy of a temporary log into a LOG writes an empty line:
  // a temporary log put at the LOG's name (a silent run that stops before its LOG is open) begins
  // as every LOG does, and a later run may replace it.
  if (const std::int32_t ios = vz::io::write_line(unit, " "); ios != 0) {
    termination::log_not_written(unit);
    termination::error_stop("VZLOGHEAD", errmes.view(), termination::write_err_id, ios, unit);
    return;
  }
  vz_output::vz_to_out('f', unit, heading_lead, when.trimmed(), heading_tail, "\\\\n  ", description.trimmed(),
                       "\\\\n which accesses some of the routines in the ORVANTE software release",
                       "\\\\n  ", release.trimmed(), "\\\\n");
}

void vztlog(std::string_view prognv, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZTLOG");
  std::int32_t unit = 0;
  vzunit("new", unit, errmes);
  vz::ftext<4> suffix;
  std::int32_t lsuf = 0;
  vzsuf("log", suffix, lsuf, errmes);
  vzsefo(false, errmes);
  vz::ftext<30> name;
  vz::ftext<30> previous;
  bool openok = false;
  for (int attempt = 1; attempt <= 200 && !openok; ++attempt) {
    vztmn2(suffix.trimmed(), previous.trimmed().empty() ? std::string_view(" ") : previous.trimmed(),
           name, errmes);
    // The name is claimed by creating the file exclusively: two runs in one directory never
    // share a temporary log.
    vz::io::open_spec how;
    how.file = name.trimmed();
    how.status = vz::io::status_t::new_file;
    how.form = vz::io::form_t::formatted;
    how.claim = true;
    openok = vz::io::open(unit, how) == 0;
    previous = name;
  }
  vzsefo(true, errmes);
  if (!openok) {
    errmes = "E-Unable to open temporary log file";
    termination::error_stop("VZTLOG", errmes.view(), termination::user_err_id);
    return;
  }
  termination_types::add_file_handle(unit, "created", "keep", name.trimmed());
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(std::string(name.trimmed()), ec);
  tt::temporary_log_unit = unit;
  tt::temporary_log_path = ec ? std::string(name.trimmed()) : full.string();
  vzslog(true, unit, 'b', errmes);
  vzloghead(unit, prognv, errmes);
}

void vzplog(std::int32_t logun, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZPLOG");
  std::int32_t tmpun = 0;
  if (!log_state_ok("VZPLOG", true, tmpun, errmes)) return;
  std::int32_t ios = vz::io::write_line(tmpun, end_marker);
  if (ios != 0) {
    termination::log_not_written(tmpun);
    termination::error_stop("VZPLOG", errmes.view(), termination::write_err_id, ios, tmpun);
    return;
  }
  vzrew(tmpun, errmes);
  std::string line;
  for (;;) {
    ios = vz::io::read_line(tmpun, line);
    if (ios == vz::io::ios_end_of_file) {
      errmes = "E--END OF FILE DURING READ";
      termination::error_stop("VZPLOG", errmes.view(), termination::end_in_read_err_id, ios, tmpun);
      return;
    }
    if (ios != 0) {
      errmes = "E--READ ERROR";
      termination::error_stop("VZPLOG", errmes.view(), termination::read_err_id, ios, tmpun);
      return;
    }
    if (line.size() > 1024) line.resize(1024);
    if (vz::trim_right(line) == end_marker) {
      clseq(tmpun, "delete", errmes);
      forget_temporary_log(tmpun);
      return;
    }
    std::string_view text = vz::trim_right(line);
    if (text.empty()) text = " ";
    ios = vz::io::write_line(logun, text);
    if (ios != 0) {
      termination::log_not_written(logun);
      termination::error_stop("VZPLOG", errmes.view(), termination::write_err_id, ios, logun);
      return;
    }
  }
}

void vztlg(bool& tlogop, bool kptlog, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZTLG");
  if (tlogop) {
    std::int32_t logun = 0;
    if (!log_state_ok("VZTLG", false, logun, errmes)) return;
    if (!kptlog) {
      clseq(logun, "delete", errmes);
      vzslog(false, 0, 'n', errmes);
    }
    // Deleted, or kept by the user's choice: the end of the run leaves it as it is.
    forget_temporary_log(logun);
    tlogop = false;
  }
  vzlfrp(errmes);
}

void echprv(std::string_view prognv, vz::errmes_t& errmes) {
  VZ_ROUTINE("ECHPRV");
  vz::ftext<70> release;
  relinf(release, errmes);
  const vz::ftext<70> description(prognv);
  vz_output::vz_to_out('t', 0, "\\\\n", description.trimmed());
  vz_output::vz_to_out_1('t', 0, "  This program accesses some of the routines in the ORVANTE software release");
  vz_output::vz_to_out('t', 0, release.trimmed(), "\\\\n");
}

log_name_check check_log_name(std::string_view name, int& err) {
  namespace fs = std::filesystem;
  err = 0;
  const std::string n(vz::trim_right(name));
  std::error_code ec;
  if (!fs::exists(n, ec)) return log_name_check::may;
  for (const vz::ftext<512>* input : {&vzbas1_variables::cmdfil, &vzbas1_variables::stifil}) {
    const std::string other(input->trimmed());
    if (!other.empty() && fs::exists(other, ec) && fs::equivalent(n, other, ec)) return log_name_check::not_a_log;
  }
  if (!fs::is_regular_file(n, ec)) return log_name_check::not_a_log;
  // An empty file holds nothing that the LOG could lose.
  if (const auto size = fs::file_size(n, ec); !ec && size == 0) return log_name_check::may;
  const int fd = ::open(n.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return log_name_check::unreadable;
  }
  std::string head(256, '\0');
  std::size_t got = 0;
  while (got < head.size()) {
    const ssize_t r = ::read(fd, head.data() + got, head.size() - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      err = errno;
      ::close(fd);
      return log_name_check::unreadable;
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  ::close(fd);
  head.resize(got);
  return vz::log_heading::begins_as_log(head) ? log_name_check::may : log_name_check::not_a_log;
}

bool log_may_replace(std::string_view name) {
  int err = 0;
  return check_log_name(name, err) == log_name_check::may;
}

void refuse_log_name(std::string_view routine, std::string_view name, log_name_check why, int err,
                     vz::errmes_t& errmes) {
  const std::string n(vz::trim_right(name));
  if (why == log_name_check::unreadable && (err == EMFILE || err == ENFILE)) {
    // What ran short is named: the stop gives the limit as the cause.
    vz::io::shortages::descriptor_fail(n, err);
    vz_output::vz_to_out('t', 0, "\\\\n %% The file at the LOG's name '", n,
                         "' could not be opened to make sure that it is a LOG file.");
    termination::stop(routine, "E-Unable to open log file", termination::user_err_id, errmes);
    return;
  }
  if (why == log_name_check::unreadable) {
    vz_output::vz_to_out('t', 0, "\\\\n %% The LOG file '", n, "' would replace a file that cannot be read (",
                         std::strerror(err), ").\\\\n  Please choose another name for the LOG.");
    termination::stop(routine, "E-LOG file would replace a file that cannot be read", termination::user_err_id,
                      errmes);
    return;
  }
  vz_output::vz_to_out('t', 0, "\\\\n %% The LOG file '", n,
                       "' would replace a file that is not a LOG file.\\\\n  Please choose another name for the LOG.");
  termination::stop(routine, "E-LOG file would replace a file that is not a LOG", termination::user_err_id, errmes);
}

std::string move_log_aside() {
  if (!vz::io::log_waits()) return {};
  char logch = 'n';
  std::int32_t logun = 0;
  vz::errmes_t e;
  vzlog(logch, logun, e);
  vz::io::inquiry q;
  if (logun == 0 || vz::io::inquire_unit(logun, q) != 0 || !q.opened) return {};
  const std::filesystem::path folder = std::filesystem::path(std::string(vz::trim_right(q.name))).parent_path();
  vz::ftext<4> suffix;
  std::int32_t lsuf = 0;
  vzsuf("log", suffix, lsuf, e);
  for (int i = 1; i <= 99; ++i) {
    const std::string digits = std::to_string(i);
    const std::string base = std::string("vzxxx").substr(0, 5 - digits.size()) + digits + std::string(suffix.trimmed());
    const std::string other = folder.empty() ? base : (folder / base).string();
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(other, ec)) || vz::io::exists(other)) continue;
    if (vz::io::move_log(other) == 0) return other;
  }
  return {};
}
