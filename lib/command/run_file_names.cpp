#include "command/run_file_names.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "command/vzcm.hpp"
#include "core/file_gate.hpp"
#include "core/file_identity.hpp"
#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "core/names.hpp"
#include "core/platform_constants.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/termination_types.hpp"
#include "core/vz_output.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/vzrun.hpp"
#include "run/command_line.hpp"
#include "run/temp_log.hpp"

namespace run_file_names {

namespace fs = std::filesystem;

namespace {

using file_id = vz::file_identity::id;

struct entry {
  std::string name;
  std::string what;
  std::string statement;
  file_id id;
  bool input = false;    // a file the run reads; else one it writes
  bool unnamed = false;  // a file (or folder) the run makes that no writer named first: met at the gate
  bool folder = false;   // a folder the run makes
};

std::vector<entry> entries;
// The name of the run's LOG as recorded ("" before it is).
std::string log_noted;

constexpr std::string_view log_what = "LOG file";

// Whether file names are case-sensitive: asked once a run (the gate asks for every file made).
int csen_known = -1;
bool case_sensitive() {
  if (csen_known < 0) {
    std::int32_t csen = 1;
    vz::errmes_t e;
    vzbnf1("case-sensitive file names", csen, e);
    csen_known = csen != 0 ? 1 : 0;
  }
  return csen_known == 1;
}

file_id id_of(std::string_view given) { return vz::file_identity::of(given, case_sensitive()); }

bool same_file(const file_id& a, const file_id& b) { return vz::file_identity::same(a, b); }

// "the Solution file 'x.sl4', named in the statement\n    solution file = x ;" and the like; words
// of the command line ("-cmf x.cmf") are named as such.
// A file that a start-up option names ("option rpt at line 2 of the Stored-input file 's.sti'").
bool from_option(const entry& e) { return e.statement.rfind("option ", 0) == 0; }

// A file the run deletes at its end, named for it (file_gate::kind::removal).
bool is_removal(std::string_view what) { return what.rfind("file to delete", 0) == 0; }

std::string described(const entry& e) {
  std::string d = "the " + e.what + " '" + e.name + "'";
  if (e.unnamed) return d + ", which this run makes";
  if (e.statement.empty()) {
    if (e.input || e.what == log_what) return d;
    return d + ",\\\\n    a name this run makes from the Command file's or the Solution file's name";
  }
  if (e.statement.front() == '-') return d + ", named on the command line\\\\n    " + e.statement;
  if (from_option(e)) return d + ", named by the " + e.statement;
  return d + ", named in the statement\\\\n    " + e.statement;
}

bool refuse(const entry& first, const entry& second, vz::errmes_t& errmes) {
  vz_output::vz_to_out('t', 0, "\\\\n %% Two files of this run would be one file:\\\\n  ", described(first),
                       "\\\\n  and ", described(second),
                       "\\\\n  One would overwrite the other while the run goes on. Please give one of them another "
                       "name.");
  errmes = "E-Two files of the run would be one file";
  termination::error_stop("KVCHNEW", errmes.view(), termination::user_err_id);
  return false;
}

// A file the run writes that is a file it reads. A LOG that waits to replace that file is put in
// place under another name, and the file stays as it is.
bool refuse_input(const entry& input, const entry& output, vz::errmes_t& errmes) {
  const bool log = output.what == log_what;
  const std::string aside = log ? move_log_aside() : std::string();
  if (is_removal(output.what)) {
    vz_output::vz_to_out('t', 0, "\\\\n %% A file that this run would delete at its end is a file that it reads:\\\\n  ",
                         described(output), "\\\\n  is ", described(input), "\\\\n  Please choose another name.");
  } else {
    vz_output::vz_to_out('t', 0, "\\\\n %% A file that this run writes would replace a file that it reads:\\\\n  ",
                         described(output), "\\\\n  would replace ", described(input),
                         log ? "\\\\n  Please choose another name for the LOG." : "\\\\n  Please choose another name.");
  }
  if (!aside.empty())
    vz_output::vz_to_out('t', 0, "\\\\n (This LOG is kept as '", aside, "', and '", input.name, "' as it was.)");
  errmes = is_removal(output.what) ? "E-File to delete is an input file" : "E-New file would replace an input file";
  termination::error_stop("KVCHNEW", errmes.view(), termination::user_err_id);
  return false;
}

// A file the run writes that is its LOG: refused as the opening of a file of the LOG's name is.
bool refuse_log(const entry& log, const entry& output, vz::errmes_t& errmes) {
  vz_output::vz_to_out('t', 0, "\\\\n %% UNABLE TO CREATE NEW FILE \\\\b'", output.name, "'.");
  vz_output::say("  It is the LOG file of this run. Please choose another name.");
  vz_output::vz_to_out('t', 0, "\\\\n (The new file: ", described(output), "\\\\n  the LOG: ", described(log), ")");
  errmes = "E-New file would replace the LOG file";
  termination::error_stop("KVCHNEW", errmes.view(), termination::user_err_id);
  return false;
}

// Two recorded files that are one: which of the refusals applies (first recorded before second).
bool refuse_pair(const entry& first, const entry& second, vz::errmes_t& errmes) {
  if (first.input) return refuse_input(first, second, errmes);
  if (second.input) return refuse_input(second, first, errmes);
  if (first.what == log_what) return refuse_log(first, second, errmes);
  if (second.what == log_what) return refuse_log(second, first, errmes);
  return refuse(first, second, errmes);
}

std::string lower(std::string_view s) {
  std::string r(s);
  std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return std::tolower(c); });
  return r;
}

// The words of a text, lower case.
std::vector<std::string> words(std::string_view s) {
  std::vector<std::string> w;
  std::size_t k = 0;
  while (k < s.size()) {
    while (k < s.size() && s[k] == ' ') ++k;
    std::size_t e = k;
    while (e < s.size() && s[e] != ' ') ++e;
    if (e > k) w.push_back(lower(s.substr(k, e - k)));
    k = e;
  }
  return w;
}

// A file that the run puts in place in its folder at the end (a result, the LOG): written under a
// temporary name there and renamed, so that a folder that refuses new files would fail it only
// then, after the whole simulation. Stops the run (false) for such a folder.
// A LOG refused so (log_unit) is a LOG that cannot be written: it takes no more lines, and what
// follows, the refusal first, goes to the terminal and, in one line, to the standard error stream.
bool folder_takes(const entry& e, vz::errmes_t& errmes, std::int32_t log_unit = 0) {
  if (e.id.path.empty()) return true;
  const std::string folder = fs::path(e.id.path).parent_path().string();
  if (folder.empty() || ::access(folder.c_str(), W_OK) == 0) return true;
  const int err = errno;
  if (err != EROFS && err != EACCES && err != EPERM) return true;
  if (log_unit != 0) termination::log_not_written(log_unit);
  vz_output::vz_to_out('t', 0, "\\\\n %% The ", e.what, " '", e.name, "' cannot be written: its folder '", folder,
                       "' refuses new files (", std::strerror(err), ").");
  errmes = "E-The folder of a new file cannot be written";
  termination::error_stop("KVCHNEW", errmes.view(), termination::user_err_id);
  return false;
}

// The entry of a file that the run met at the gate before a writer named it, when e is that file:
// the writer's name for it takes its place.
entry* unnamed_entry(const file_id& id) {
  for (entry& other : entries)
    if (other.unnamed && same_file(other.id, id)) return &other;
  return nullptr;
}

// True while the gate reports a refusal (the error stop that follows may make files of its own).
bool refusing = false;
// The time of a refusal the gate reports.
struct refusal {
  refusal() { refusing = true; }
  ~refusal() { refusing = false; }
  refusal(const refusal&) = delete;
  refusal& operator=(const refusal&) = delete;
};

}  // namespace

bool gate(std::string_view name, vz::file_gate::kind what, std::string& why) {
  const std::string n(vz::trim_right(name));
  const bool folder = what == vz::file_gate::kind::folder;
  // A file that its writer names as it makes it (an option's file), or a file named for deletion:
  // recorded under that name, and refused as a writer's note of it is.
  if (const vz::file_gate::name_giver* by = vz::file_gate::current_naming();
      !n.empty() && !folder && by != nullptr && !refusing) {
    vz::errmes_t errmes;
    const refusal during;
    if (note(n, by->what, by->by, errmes)) return true;
    why = "New file '" + n + "' refused";
    return false;
  }
  // Outside a run, with nothing recorded, there is nothing to ask.
  if (n.empty() || (entries.empty() && !vz::io::run_begun())) return true;
  const file_id id = id_of(n);
  const entry* input = nullptr;
  const entry* other_kind = nullptr;
  bool known = false;
  for (const entry& e : entries) {
    if (!same_file(e.id, id)) continue;
    if (e.input) {
      input = &e;
    } else if (e.folder != folder || is_removal(e.what)) {
      // A file the run deletes at its end is no file for a writer to make.
      other_kind = &e;
    } else {
      known = true;
    }
  }
  if (input == nullptr && other_kind == nullptr) {
    // A name no writer gave before: recorded as a file (or folder) the run writes, so that no later
    // input may be it either. Outside a run (a tool, a test's fixture) nothing is recorded.
    if (!known && vz::io::run_begun()) {
      entries.push_back(entry{n, folder ? "folder" : "file", "", id, false, true, folder});
    }
    return true;
  }
  const entry made{n, folder ? "folder" : "file", "", id, false, true, folder};
  const entry& first = input != nullptr ? *input : *other_kind;
  why = input != nullptr ? "New file '" + n + "' would replace the " + first.what + " '" + first.name + "'"
                         : "New " + made.what + " '" + n + "' would be the " + first.what + " '" + first.name + "'";
  if (refusing) return false;
  // The same refusal as for a file a writer names: it stops the run (and returns only where an
  // error context catches the stop).
  const refusal during;
  vz::errmes_t errmes;
  refuse_pair(first, made, errmes);
  return false;
}

bool note_log(vz::errmes_t& errmes) {
  char logch = 'n';
  std::int32_t logun = 0;
  vz::errmes_t e;
  vzlog(logch, logun, e);
  if ((logch != 'b' && logch != 'l') || logun == 0 || logun == termination_types::temporary_log_unit) return true;
  vz::io::inquiry q;
  if (vz::io::inquire_unit(logun, q) != 0 || !q.opened) return true;
  const std::string name(vz::trim_right(q.name));
  if (name.empty() || name == log_noted) return true;
  log_noted = name;
  namespace v = vzbas1_variables;
  std::string statement;
  if ((v::logcml || v::loncml) && name == v::cmdlinelogfil.trimmed()) {
    statement = command_line_words({"-log", "-lon", "-los"}, name);
  } else {
    statement = statement_beginning("log file =");
    if (statement.empty()) statement = statement_beginning("log only =");
  }
  entry log{name, std::string(log_what), statement, id_of(name)};
  for (const entry& other : entries)
    if (!other.unnamed && same_file(other.id, log.id)) return refuse_pair(other, log, errmes);
  // Kept at any end and written at its name while the run goes: a folder that refuses it would fail
  // it only at the end of the run, with every result of the run.
  if (!folder_takes(log, errmes, logun)) return false;
  if (entry* made = unnamed_entry(log.id); made != nullptr) {
    *made = std::move(log);
  } else {
    entries.push_back(std::move(log));
  }
  return true;
}

bool is_work_file(std::string_view what) {
  const std::string w = lower(vz::trim_right(what));
  const std::string tail = "work file";
  return (w.size() >= tail.size() && w.compare(w.size() - tail.size(), tail.size(), tail) == 0) || w == "rdt file" ||
         w == "intermediate data file" || w == "assertion-failure file";
}

std::string statement_beginning(std::string_view lead) {
  const std::vector<std::string> want = words(lead);
  if (want.empty()) return {};
  for (std::int32_t i = 1; i <= vzcm::ncm; ++i) {
    const std::string_view text = vzcm::statement(i);
    const std::vector<std::string> have = words(text);
    if (have.size() >= want.size() && std::equal(want.begin(), want.end(), have.begin()))
      return std::string(vz::trim_right(text));
  }
  return {};
}

std::string statement_with(std::string_view lead, std::string_view word) {
  const std::vector<std::string> want = words(lead);
  const std::string w = lower(vz::trim_right(word));
  if (want.empty() || w.empty()) return {};
  for (std::int32_t i = 1; i <= vzcm::ncm; ++i) {
    const std::string_view text = vzcm::statement(i);
    const std::vector<std::string> have = words(text);
    if (have.size() >= want.size() && std::equal(want.begin(), want.end(), have.begin()) &&
        std::find(have.begin() + static_cast<std::ptrdiff_t>(want.size()), have.end(), w) != have.end())
      return std::string(vz::trim_right(text));
  }
  return {};
}

bool note(std::string_view name, std::string_view what, std::string_view statement, vz::errmes_t& errmes) {
  if (!note_log(errmes)) return false;
  if (vz::trim_right(name).empty()) return true;
  entry e{std::string(vz::trim_right(name)), std::string(vz::trim_right(what)), std::string(vz::trim_right(statement)),
          id_of(name)};
  for (const entry& other : entries) {
    if (other.unnamed || !same_file(other.id, e.id)) continue;
    if (!other.input && other.what == e.what && other.statement == e.statement) return true;
    return refuse_pair(other, e, errmes);
  }
  if (!is_work_file(e.what) && !is_removal(e.what) && !folder_takes(e, errmes)) return false;
  if (entry* made = unnamed_entry(e.id); made != nullptr && !made->folder) {
    *made = std::move(e);
  } else if (made != nullptr) {
    return refuse_pair(*made, e, errmes);
  } else {
    entries.push_back(std::move(e));
  }
  return true;
}

std::string command_line_words(std::initializer_list<std::string_view> keys, std::string_view name) {
  const std::vector<std::string>& args = vz::process_arguments();
  for (std::size_t k = 0; k + 1 < args.size(); ++k)
    for (const std::string_view key : keys)
      if (vz::equal_ignoring_case(args[k], key)) return args[k] + " " + std::string(vz::trim_right(name));
  return {};
}

bool note_input(std::string_view name, std::string_view what, std::string_view statement, vz::errmes_t& errmes) {
  if (!note_log(errmes)) return false;
  if (vz::trim_right(name).empty()) return true;
  entry e{std::string(vz::trim_right(name)), std::string(vz::trim_right(what)), std::string(vz::trim_right(statement)),
          id_of(name), true};
  bool known = false;
  for (const entry& other : entries) {
    if (!same_file(other.id, e.id)) continue;
    if (!other.input) return refuse_pair(other, e, errmes);
    known = true;
  }
  if (!known) entries.push_back(std::move(e));
  return true;
}

bool is_input(std::string_view name) {
  if (vz::trim_right(name).empty()) return false;
  const file_id id = id_of(name);
  return std::any_of(entries.begin(), entries.end(), [&](const entry& e) { return e.input && same_file(e.id, id); });
}

bool check_step_files(std::string_view base, int calculations, vz::errmes_t& errmes) {
  if (vz::trim_right(base).empty()) return true;
  // The base's folder and name as a recorded file's path gives them.
  const file_id b = id_of(std::string(vz::trim_right(base)) + ".x");
  const std::string stem = b.path.substr(0, b.path.size() - 2) + "-";
  auto digits = [](std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
  };
  for (const entry& e : entries) {
    const std::string& p = e.id.path;
    if (p.size() <= stem.size() + 4 || p.compare(0, stem.size(), stem) != 0) continue;
    const std::string rest = p.substr(stem.size());
    const std::size_t dot = rest.rfind('.');
    if (dot == std::string::npos) continue;
    const std::string ext = rest.substr(dot), numbers = rest.substr(0, dot);
    const std::size_t dash = numbers.find('-');
    bool step_file = false;
    if (ext == ".uc8") {
      step_file = digits(numbers);
    } else if (ext == ".uc5" || ext == ".uc6" || ext == ".uc7") {
      const int calculation = ext[3] - '4';
      step_file = calculation <= calculations && dash != std::string::npos && digits(numbers.substr(0, dash)) &&
                  numbers.substr(dash + 1) == std::string(1, static_cast<char>('0' + calculation));
    }
    if (!step_file) continue;
    const entry work{e.name, "step work file", "", e.id};
    return refuse_pair(e, work, errmes);
  }
  return true;
}

namespace {

// The gate of a file the process reads before it knows every file it reads (file_gate::reads): a
// file that a naming reads (the Stored-input file of the options) is recorded as one the run reads;
// a file that an option took to write is refused.
bool read_gate(std::string_view name, std::string& why) {
  const std::string n(vz::trim_right(name));
  if (n.empty()) return true;
  vz::errmes_t errmes;
  if (const vz::file_gate::name_giver* by = vz::file_gate::current_naming(); by != nullptr && !refusing) {
    const refusal during;
    if (note_input(n, by->what, by->by, errmes)) return true;
    why = "File '" + n + "' refused";
    return false;
  }
  if (refusing || std::none_of(entries.begin(), entries.end(), from_option)) return true;
  const file_id id = id_of(n);
  const auto taken = std::find_if(entries.begin(), entries.end(),
                                  [&](const entry& e) { return !e.input && from_option(e) && same_file(e.id, id); });
  if (taken == entries.end()) return true;
  why = "File '" + n + "' is the " + taken->what + " '" + taken->name + "'";
  const entry read{n, "file that this run reads", "", id, true};
  const entry output = *taken;
  const refusal during;
  refuse_input(read, output, errmes);
  return false;
}

// A deselected option's file: no longer one the run writes.
void forget_name(std::string_view name) {
  const std::string n(vz::trim_right(name));
  if (n.empty()) return;
  const file_id id = id_of(n);
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                               [&](const entry& e) { return !e.input && from_option(e) && same_file(e.id, id); }),
                entries.end());
}

}  // namespace

void reset() {
  entries.clear();
  log_noted.clear();
  refusing = false;
  csen_known = -1;
}

namespace {
const bool registered = vz::state::register_reset(&reset);
// Every file the I/O run time creates or replaces, and every folder made, asks here first.
const bool gate_installed = [] {
  vz::file_gate::install(&gate);
  vz::file_gate::install_reader(&read_gate);
  vz::file_gate::install_let_go(&forget_name);
  return true;
}();
}

}  // namespace run_file_names
