#include "simulation/homogeneity_jobs.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "closure/variable_list_headers.hpp"
#include "command/run_file_names.hpp"
#include "core/argument_text.hpp"
#include "core/clocks.hpp"
#include "core/io_runtime.hpp"
#include "core/m_str.hpp"
#include "core/os_files.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzbas1_variables.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_close.hpp"
#include "headerarray/har_files.hpp"
#include "run/open_files.hpp"
#include "simulation/homogeneity_check.hpp"

namespace homogeneity_jobs {

namespace {

using termination::user_err_id;
using vz_output::say;

constexpr std::size_t answer_count = 14;
constexpr std::size_t longest_name = 512;
constexpr std::size_t most_largest = 10;

std::string in_quotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

std::string trimmed(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(vz::trim_right(s.substr(first)));
}

// Ends the job: the explanation, then the error stop with message.
void fail(std::string_view routine, const std::string& explanation, std::string_view message, vz::errmes_t& errmes) {
  vz_output::vz_to_out('t', 0, " %% ", explanation);
  termination::stop(routine, message, user_err_id, errmes);
}

// A Header Array file opened for reading on a unit of its own, closed when it goes.
class input_file {
 public:
  input_file(std::string_view name, std::string_view what, std::string_view routine, vz::errmes_t& errmes)
      : name_(name), what_(what), routine_(routine), errmes_(errmes) {
    const std::string file = trimmed(name);
    std::error_code ec;
    if (file.empty() || !std::filesystem::is_regular_file(file, ec)) {
      fail(routine_, "The " + what_ + " " + in_quotes(file) + " does not exist.", "E-" + capital() + " not found", errmes_);
      return;
    }
    bytes_ = static_cast<std::int64_t>(std::filesystem::file_size(file, ec));
    vzuni2("new", unit_, "homun ", errmes_);
    bool ok = false;
    opflpn(unit_, file, "old", "header", ok, errmes_);
    if (!ok) {
      vzunit("end", unit_, errmes_);
      unit_ = 0;
      fail(routine_, "Could not open the " + what_ + " " + in_quotes(file) + ".", "E-Could not open " + what_, errmes_);
    }
  }
  ~input_file() {
    if (unit_ == 0) return;
    vz::errmes_t ignored;
    clseq(unit_, "keep", ignored);
    vzunit("end", unit_, ignored);
  }
  input_file(const input_file&) = delete;
  input_file& operator=(const input_file&) = delete;

  std::int32_t unit() const { return unit_; }

  // The number of values of header (-1 when the file has none and it may be absent). A count
  // larger than the file's size cannot be true: the file is refused.
  std::int32_t count(std::string_view header, bool must) {
    bool found = false;
    std::int32_t n = -1;
    rhmdv2(unit_, "ha", header, false, found, n, errmes_, user_err_id);
    if (!found) {
      if (must) bad("it has no header " + in_quotes(header));
      return -1;
    }
    if (n < 0 || n > bytes_) bad("its header " + in_quotes(header) + " holds more values than the file can");
    return n;
  }
  std::vector<std::int32_t> ints(std::string_view header, bool must = true) {
    const std::int32_t n = count(header, must);
    std::vector<std::int32_t> v(static_cast<std::size_t>(std::max(n, 0)));
    if (n > 0) {
      std::int32_t nr = 0, nc = 0;
      vz::ftext<70> lname;
      getivn(unit_, header, v.data(), n, 1, nr, nc, lname, errmes_);
    }
    return v;
  }
  std::vector<float> reals(std::string_view header, std::string* long_name = nullptr) {
    const std::int32_t n = count(header, true);
    std::vector<float> v(static_cast<std::size_t>(std::max(n, 0)));
    vz::ftext<70> lname;
    if (n > 0) {
      std::int32_t nr = 0, nc = 0;
      getrvn(unit_, header, v.data(), n, 1, nr, nc, lname, errmes_);
    }
    if (long_name != nullptr) *long_name = std::string(lname.trimmed());
    return v;
  }
  std::vector<std::string> names(std::string_view header) {
    const std::int32_t n = count(header, true);
    std::vector<vz::ftext<15>> v(static_cast<std::size_t>(std::max(n, 0)));
    std::vector<std::string> r;
    if (n > 0) {
      std::int32_t nread = 0, chl = 0;
      vz::ftext<70> lname;
      getcvn(unit_, header, v, n, 1, nread, chl, lname, errmes_);
    }
    for (const auto& t : v) r.emplace_back(t.trimmed());
    return r;
  }
  // The file's contents are not those of its kind: the job ends.
  void bad(const std::string& why) {
    fail(routine_, "The " + what_ + " " + in_quotes(trimmed(name_)) + " cannot be used: " + why + ".",
         "E-Unexpected contents of " + what_, errmes_);
  }

 private:
  std::string capital() const {
    std::string c = what_;
    if (!c.empty()) c[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(c[0])));
    return c;
  }
  std::string name_, what_, routine_;
  vz::errmes_t& errmes_;
  std::int32_t unit_ = 0;
  std::int64_t bytes_ = 0;
};

// A component list of the reported variables (count header and its list header): the component
// numbers of each variable.
std::vector<std::vector<std::int32_t>> component_list(input_file& f, std::string_view count_header,
                                                      std::span<const std::int32_t> sizes) {
  const std::vector<std::int32_t> counts = f.ints(count_header);
  const std::string list_header = std::string(count_header.substr(0, 3)) + "L";
  const std::vector<std::int32_t> list = f.ints(list_header, false);
  if (counts.size() != sizes.size()) f.bad("its header " + in_quotes(count_header) + " does not have one count per variable");
  std::vector<std::vector<std::int32_t>> r(sizes.size());
  std::size_t at = 0;
  for (std::size_t v = 0; v < sizes.size(); ++v) {
    const std::int32_t n = counts[v], size = sizes[v];
    if (n < 0 || n > size) f.bad("a count of its header " + in_quotes(count_header) + " is out of range");
    if (n == size) {
      for (std::int32_t c = 1; c <= size; ++c) r[v].push_back(c);
      continue;
    }
    if (static_cast<std::size_t>(n) > list.size() - at)
      f.bad("its header " + in_quotes(list_header) + " lists fewer components than " + in_quotes(count_header) + " counts");
    for (std::int32_t k = 0; k < n; ++k) {
      const std::int32_t c = list[at++];
      if (c < 1 || c > size) f.bad("a component of its header " + in_quotes(list_header) + " is out of range");
      r[v].push_back(c);
    }
  }
  return r;
}

// What the jobs read of a Solution file.
struct solution_contents {
  std::vector<std::string> names;
  std::vector<std::int32_t> sizes;
  std::vector<std::vector<std::int32_t>> retained;  // components of the cumulative results
  std::vector<std::int32_t> start;                  // position of each variable's first result (from 1)
  std::vector<float> cums;
  std::string cums_long_name;
};

solution_contents read_solution(input_file& f) {
  solution_contents s;
  s.names = f.names("VARS");
  s.sizes = f.ints("VNCP");
  if (s.sizes.size() != s.names.size()) f.bad("its headers \"VARS\" and \"VNCP\" differ in length");
  for (const std::int32_t n : s.sizes)
    if (n < 0) f.bad("a number of components at header \"VNCP\" is negative");
  s.retained = component_list(f, "CMND", s.sizes);
  s.start = f.ints("PCUM");
  if (s.start.size() != s.names.size()) f.bad("its header \"PCUM\" does not have one position per variable");
  s.cums = f.reals("CUMS", &s.cums_long_name);
  for (std::size_t v = 0; v < s.names.size(); ++v) {
    const auto n = static_cast<std::int64_t>(s.retained[v].size());
    if (n == 0) continue;
    const std::int64_t from = s.start[v];
    if (from < 1 || from - 1 + n > static_cast<std::int64_t>(s.cums.size()))
      f.bad("the results of variable " + in_quotes(s.names[v]) + " lie outside header \"CUMS\"");
  }
  return s;
}

// A new file (ftype "formatted" or "header") on a unit of its own; what names it in the message
// of a failure.
std::int32_t open_new(std::string_view routine, std::string_view file, std::string_view ftype, std::string_view what,
                      vz::errmes_t& errmes) {
  std::int32_t u = 0;
  vzuni2("new", u, "homnew", errmes);
  bool ok = false;
  opflpn(u, file, "new", ftype, ok, errmes);
  if (!ok) {
    vzunit("end", u, errmes);
    fail(routine, "Could not make the " + std::string(what) + " " + in_quotes(file) + ".",
         "E-Could not open new " + std::string(what), errmes);
  }
  return u;
}

// A new formatted text file holding lines.
void write_text(std::string_view routine, std::string_view file, std::span<const std::string> lines,
                vz::errmes_t& errmes) {
  std::int32_t u = open_new(routine, file, "formatted", "text file", errmes);
  for (const std::string& line : lines) {
    const std::int32_t ios = vz::io::write_line(u, line);
    if (ios != 0) {
      errmes = "E-Error writing text file";
      termination::error_stop(routine, errmes.view(), termination::write_err_id, ios, u);
      return;
    }
  }
  clseq(u, "keep", errmes);
  vzunit("end", u, errmes);
}

// The files of a job, known before it writes anything: each input recorded as a file the job reads,
// then each output as one it writes, so that an output that is an input (however named), or two
// outputs that are one file, are refused with every file as it was. An output that exists already
// is refused too: a job replaces nothing (the homogeneity check runs its jobs in a folder of its
// own, where none of their files exists).
// The job's words on the command line ("-job raftun base -homo"), as the refusals name them.
std::string& job_words() {
  static std::string w;
  return w;
}

struct job_file {
  std::string name;
  std::string what;
};
void note_job_files(std::string_view routine, std::span<const job_file> inputs, std::span<const job_file> outputs,
                    vz::errmes_t& errmes) {
  const std::string& words = job_words();
  for (const job_file& f : inputs)
    if (!run_file_names::note_input(f.name, f.what, words, errmes)) return;
  for (const job_file& f : outputs)
    if (!run_file_names::note(f.name, f.what, words, errmes)) return;
  for (const job_file& f : outputs) {
    if (!vz::os::file_exists(f.name)) continue;
    fail(routine, "The " + f.what + " " + in_quotes(f.name) + " exists already. A job replaces no file: please move "
                  "or remove it and run again.",
         "E-Job file exists already", errmes);
    return;
  }
}

std::string number(float x) { return m_str::str_from_re(x).chars(); }

std::string right(std::string s, std::size_t width) {
  if (s.size() < width) s.insert(0, width - s.size(), ' ');
  return s;
}
std::string left(std::string s, std::size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

}  // namespace

bool answers_of(std::span<const std::string> lines, stored_answers& answers, std::string& why) {
  if (lines.size() != answer_count) {
    why = "it has " + std::to_string(lines.size()) + " lines, not " + std::to_string(answer_count);
    return false;
  }
  struct fixed {
    std::size_t line;
    const char* text;
  };
  for (const fixed& f : {fixed{1, "bat"}, fixed{2, "log"}, fixed{3, "b"}, fixed{5, ""}, fixed{6, "1"}, fixed{7, "2r"},
                         fixed{10, "a"}, fixed{12, "n"}, fixed{14, "**end"}}) {
    if (lower(trimmed(lines[f.line - 1])) != f.text) {
      why = "line " + std::to_string(f.line) + " is not " + in_quotes(f.text);
      return false;
    }
  }
  for (const std::size_t line : {4U, 8U, 9U, 11U}) {
    const std::string name = trimmed(lines[line - 1]);
    if (name.empty() || name.size() > longest_name) {
      why = "line " + std::to_string(line) + " does not hold a file name";
      return false;
    }
  }
  answers.job_log = trimmed(lines[3]);
  answers.solution = trimmed(lines[7]);
  answers.expected_stem = trimmed(lines[8]);
  answers.values = trimmed(lines[10]);
  return true;
}

stored_answers read_stored_input(std::string_view file, vz::errmes_t& errmes) {
  VZ_ROUTINE("VANTIL2B");
  stored_answers answers;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(std::string(file), ec)) {
    fail("VANTIL2B", "The Stored-input file " + in_quotes(file) + " does not exist.", "E-Stored-input file not found",
         errmes);
    return answers;
  }
  std::int32_t u = 0;
  vzuni2("new", u, "stiun ", errmes);
  const std::string name(file);
  vz::io::open_spec how;
  how.file = name;
  how.status = vz::io::status_t::old_file;
  how.action = vz::io::action_t::read;
  if (vz::io::open(u, how) != 0) {
    vzunit("end", u, errmes);
    fail("VANTIL2B", "Could not open the Stored-input file " + in_quotes(file) + ".",
         "E-Could not open Stored-input file", errmes);
    return answers;
  }
  // One line more than the answers shows a file that goes on after them.
  std::vector<std::string> lines;
  std::string line;
  while (lines.size() <= answer_count && vz::io::read_line(u, line) == 0) lines.push_back(line);
  vz::io::close(u);
  vzunit("end", u, errmes);
  std::string why;
  if (!answers_of(lines, answers, why))
    fail("VANTIL2B", "The Stored-input file " + in_quotes(file) + " does not hold the expected answers: " + why + ".",
         "E-Unexpected Stored-input file", errmes);
  return answers;
}

std::vector<variable_results> read_results(std::string_view file, vz::errmes_t& errmes) {
  VZ_ROUTINE("RAFTUN");
  input_file f(file, "Solution file", "RAFTUN", errmes);
  const solution_contents s = read_solution(f);
  std::vector<variable_results> r;
  for (std::size_t v = 0; v < s.names.size(); ++v) {
    variable_results x;
    x.name = s.names[v];
    x.size = s.sizes[v];
    x.components = s.retained[v];
    for (std::size_t k = 0; k < x.components.size(); ++k)
      x.values.push_back(s.cums[static_cast<std::size_t>(s.start[v] - 1) + k]);
    r.push_back(std::move(x));
  }
  return r;
}

std::vector<std::string> results_text(std::string_view file, std::span<const variable_results> results) {
  std::vector<std::string> lines{"! Results of Solution file " + in_quotes(file)};
  for (const variable_results& v : results)
    for (std::size_t k = 0; k < v.components.size(); ++k)
      lines.push_back(left(v.name, 15) + " " + right(std::to_string(v.components[k]), 8) + " " + number(v.values[k]));
  return lines;
}

std::vector<std::string> comparison_text(std::string_view first, std::string_view second,
                                         std::span<const variable_results> a, std::span<const variable_results> b) {
  struct difference {
    std::string name;
    std::int32_t component;
    float x, y, d;
  };
  struct summary {
    std::string name;
    std::int32_t compared = 0;
    float largest = 0.0F;
    std::int32_t at = 0;
  };
  std::vector<difference> all;
  std::vector<summary> summaries;
  std::int64_t compared = 0, skipped = 0, alone = 0;
  for (const variable_results& va : a) {
    const auto vb = std::find_if(b.begin(), b.end(), [&](const variable_results& x) { return x.name == va.name; });
    if (vb == b.end()) {
      ++alone;
      continue;
    }
    summary s{va.name};
    for (std::size_t k = 0; k < va.components.size(); ++k) {
      const auto at = std::find(vb->components.begin(), vb->components.end(), va.components[k]);
      if (at == vb->components.end()) {
        ++skipped;
        continue;
      }
      const float x = va.values[k], y = vb->values[static_cast<std::size_t>(at - vb->components.begin())];
      if (x == not_worked_out || y == not_worked_out) {
        ++skipped;
        continue;
      }
      const float d = std::fabs(x - y);
      ++compared;
      ++s.compared;
      if (s.at == 0 || d > s.largest) {
        s.largest = d;
        s.at = va.components[k];
      }
      all.push_back({va.name, va.components[k], x, y, d});
    }
    if (s.compared > 0) summaries.push_back(s);
  }
  for (const variable_results& vb : b)
    if (std::none_of(a.begin(), a.end(), [&](const variable_results& x) { return x.name == vb.name; })) ++alone;
  std::stable_sort(all.begin(), all.end(), [](const difference& p, const difference& q) { return p.d > q.d; });
  if (all.size() > most_largest) all.resize(most_largest);

  std::vector<std::string> lines{
      " Comparison of the cumulative results of two Solution files",
      "   first:  " + in_quotes(first),
      "   second: " + in_quotes(second),
      " Components compared: " + std::to_string(compared),
      " Components not compared: " + std::to_string(skipped) + " (a value of 999999 marks a result not worked out)",
      " Variables in only one of the files: " + std::to_string(alone),
      "",
      " Largest differences (at most " + std::to_string(most_largest) + "):"};
  for (const difference& d : all)
    lines.push_back("   " + in_quotes(d.name) + " component " + std::to_string(d.component) + ": first " + number(d.x) +
                    ", second " + number(d.y) + ", difference " + number(d.d));
  lines.emplace_back("");
  lines.emplace_back(" Largest difference of each variable:");
  for (const summary& s : summaries)
    lines.push_back("   " + in_quotes(s.name) + " " + std::to_string(s.compared) + " components, largest difference " +
                    number(s.largest) + " at component " + std::to_string(s.at));
  lines.emplace_back(" End of comparison");
  return lines;
}

void vantil2b(std::string_view stored_input, vz::errmes_t& errmes) {
  VZ_ROUTINE("VANTIL2B");
  const stored_answers answers = read_stored_input(stored_input, errmes);
  const std::string expected = answers.expected_stem + ".sl4";
  note_job_files("VANTIL2B",
                 std::vector<job_file>{{std::string(stored_input), "Stored-input file"},
                                       {answers.solution, "Solution file"},
                                       {answers.values, "values file"}},
                 std::vector<job_file>{{expected, "expected Solution file"}, {answers.job_log, "job log file"}}, errmes);
  input_file sol(answers.solution, "Solution file", "VANTIL2B", errmes);
  solution_contents s = read_solution(sol);
  const std::vector<std::vector<std::int32_t>> endogenous = component_list(sol, "ORND", s.sizes);

  std::vector<float> values;
  {
    input_file val(answers.values, "values file", "VANTIL2B", errmes);
    values = val.reals("CUMS");
  }
  std::size_t total = 0;
  for (const auto& e : endogenous) total += e.size();
  if (values.size() != total)
    fail("VANTIL2B",
         "The values file " + in_quotes(answers.values) + " holds " + std::to_string(values.size()) +
             " values, but the Solution file has " + std::to_string(total) + " endogenous components.",
         "E-Values file does not fit the Solution file", errmes);

  // The expected value of each retained component: that of the same component among the
  // variable's endogenous ones.
  std::size_t first_endogenous = 0, replaced = 0;
  for (std::size_t v = 0; v < s.names.size(); ++v) {
    for (std::size_t k = 0; k < s.retained[v].size(); ++k) {
      const auto at = std::find(endogenous[v].begin(), endogenous[v].end(), s.retained[v][k]);
      if (at == endogenous[v].end())
        sol.bad("a retained component of variable " + in_quotes(s.names[v]) + " is not endogenous");
      s.cums[static_cast<std::size_t>(s.start[v] - 1) + k] =
          values[first_endogenous + static_cast<std::size_t>(at - endogenous[v].begin())];
      ++replaced;
    }
    first_endogenous += endogenous[v].size();
  }

  // The copy: every header as it is, the cumulative results replaced.
  std::int32_t out = open_new("VANTIL2B", expected, "header", "expected Solution file", errmes);
  const auto rows = static_cast<std::int32_t>(s.cums.size());
  const float none = 0.0F;
  for (const std::string& header : har_files::get_headers_on_file(sol.unit())) {
    if (header == "CUMS") {
      putrm(out, "CUMS", rows > 0 ? s.cums.data() : &none, std::max(rows, 1), 1, rows, 1, s.cums_long_name, errmes);
    } else {
      vztrhd(header, sol.unit(), out, errmes);
    }
  }
  clnwhf(out, "keep", errmes);
  vzunit("end", out, errmes);

  const std::vector<std::string> log{
      " Solution file of expected results",
      "   Solution file:          " + in_quotes(answers.solution),
      "   values file:            " + in_quotes(answers.values),
      "   expected Solution file: " + in_quotes(expected),
      "   " + std::to_string(replaced) + " cumulative results replaced by the expected values of the values file"};
  write_text("VANTIL2B", answers.job_log, log, errmes);
}

void raftun(std::string_view stem, vz::errmes_t& errmes) {
  VZ_ROUTINE("RAFTUN");
  const std::string file = std::string(stem) + ".sl4";
  const std::string text = std::string(stem) + ".sol";
  note_job_files("RAFTUN", std::vector<job_file>{{file, "Solution file"}},
                 std::vector<job_file>{{text, "text of the Solution file"}}, errmes);
  const std::vector<variable_results> r = read_results(file, errmes);
  write_text("RAFTUN", text, results_text(file, r), errmes);
}

void vergle(std::string_view first, std::string_view second, vz::errmes_t& errmes) {
  VZ_ROUTINE("VERGLE");
  const std::string comparison = homogeneity::names_of(first, 'r').comparison;
  note_job_files("VERGLE",
                 std::vector<job_file>{{std::string(first), "first Solution file"},
                                       {std::string(second), "second Solution file"}},
                 std::vector<job_file>{{comparison, "comparison file"}}, errmes);
  const std::vector<variable_results> a = read_results(first, errmes);
  const std::vector<variable_results> b = read_results(second, errmes);
  write_text("VERGLE", comparison, comparison_text(first, second, a, b), errmes);
}

void run_job(std::span<const std::string> words, vz::errmes_t& errmes) {
  VZ_ROUTINE("RUNJOB");
  // What a job needs of a run's start: the file opener's compiler code and the start time.
  vzscmp(errmes);
  vzielaps(vzbas1_variables::runstartyear, vzbas1_variables::runstartdayno, vzbas1_variables::runstartsecondsno,
           errmes);
  const std::string job = words.empty() ? std::string() : lower(words[0]);
  job_words() = "-job";
  for (const std::string& w : words) job_words() += " " + w;
  if (job == "vantil2b" && words.size() == 3 && lower(words[1]) == "-sti") return vantil2b(words[2], errmes);
  if (job == "raftun" && words.size() == 3 && lower(words[2]) == "-homo") return raftun(words[1], errmes);
  if (job == "vergle" && words.size() == 4 && lower(words[3]) == "-sol") return vergle(words[1], words[2], errmes);
  say(" %% The jobs are: -job vantil2b -sti <Stored-input file>, -job raftun <stem> -homo and\\\\n   -job vergle "
      "<Solution file> <Solution file> -sol.");
  termination::stop("RUNJOB", "E-Unexpected job on command line", user_err_id, errmes);
}

}  // namespace homogeneity_jobs
