// The table of the programs' error stops (docs/error_stops.md) is true of the code: every error
// stop of lib/ whose message is written out in the call (error_stop, termination::stop,
// stop_and_abandon, stop_program) is a row of the table, with its routine and its code, and every
// row is such a call. Each row, taken as its stop, ends the run with the table's exit code and
// leaves one line on the standard error stream that says more than the stop's code, and a "%%" line
// in what the run printed.
//
// After a change of the stops, the table is written anew by running this test with
// VZ_WRITE_ERROR_STOPS=1 in the environment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vzrun.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;

fs::path source_root() { return fs::path(VZ_TEST_DATA_DIR).parent_path().parent_path(); }
fs::path table_path() { return source_root() / "docs" / "error_stops.md"; }

struct stop_row {
  std::string routine;  // the routine's name as the call gives it (a variable's name in brackets)
  std::string message;  // the message, its C++ escapes undone
  std::string code;     // the code as the call writes it
  bool operator<(const stop_row& o) const {
    return std::tie(message, routine, code) < std::tie(o.message, o.routine, o.code);
  }
  bool operator==(const stop_row& o) const {
    return std::tie(message, routine, code) == std::tie(o.message, o.routine, o.code);
  }
};

// The code's number; a code the caller chooses (a variable) stands for the user's error.
std::int32_t code_value(std::string_view code) {
  const auto has = [&](std::string_view w) { return code.find(w) != std::string_view::npos; };
  if (has("dealloc_err") || code == "24300") return termination::dealloc_err_id;
  if (has("alloc_err") || code == "24200") return termination::alloc_err_id;
  if (has("inp_non_recov") || code == "17000") return termination::inp_non_recov_err_id;
  if (has("int_write") || code == "23200") return termination::int_write_err_id;
  if (has("end_in_read") || code == "23500") return termination::end_in_read_err_id;
  if (has("write_err") || code == "23600") return termination::write_err_id;
  if (has("read_err") || code == "23700") return termination::read_err_id;
  if (has("prog") || code == "15300") return termination::prog_err_id;
  return termination::user_err_id;
}

// The exit code a stop ends the run with: 4 after an internal error, 2 for a message beginning
// "E2", 1 otherwise.
int exit_of(const stop_row& r) {
  if (code_value(r.code) == termination::prog_err_id) return 4;
  // A message that does not begin with "E" gets "E-" before it.
  return std::string_view(r.message).substr(0, 2) == "E2" ? 2 : 1;
}

// The arguments of the call whose "(" is just before `at`, split at the commas outside brackets
// and string literals; empty when the call does not close.
std::vector<std::string> arguments(const std::string& s, std::size_t at) {
  std::vector<std::string> out;
  std::string cur;
  int depth = 0;
  for (std::size_t j = at; j < s.size(); ++j) {
    const char c = s[j];
    if (c == '"' || c == '\'') {
      const std::size_t start = j;
      for (++j; j < s.size() && s[j] != c; ++j)
        if (s[j] == '\\') ++j;
      cur += s.substr(start, j - start + 1);
      continue;
    }
    if (c == '(' || c == '[' || c == '{') ++depth;
    if (c == ')' || c == ']' || c == '}') {
      if (depth == 0) {
        out.push_back(cur);
        return out;
      }
      --depth;
    }
    if (c == ',' && depth == 0) {
      out.push_back(cur);
      cur.clear();
      continue;
    }
    cur += c;
  }
  return {};
}

std::string trimmed(std::string s) {
  const std::size_t b = s.find_first_not_of(" \t\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\n") - b + 1);
}

// The text of an argument that is one string literal or several side by side; false otherwise.
bool literal(const std::string& arg, std::string& text) {
  const std::string a = trimmed(arg);
  if (a.empty() || a.front() != '"') return false;
  text.clear();
  std::size_t j = 0;
  while (j < a.size()) {
    if (a[j] == ' ' || a[j] == '\t' || a[j] == '\n') {
      ++j;
      continue;
    }
    if (a[j] != '"') return false;
    for (++j; j < a.size() && a[j] != '"'; ++j) {
      if (a[j] == '\\' && j + 1 < a.size()) {
        ++j;
        text += a[j] == 'n' ? '\n' : a[j];
      } else {
        text += a[j];
      }
    }
    if (j >= a.size()) return false;
    ++j;
  }
  return true;
}

// Every error stop of lib/ whose message the call writes out.
std::set<stop_row> stops_in_code() {
  std::set<stop_row> rows;
  const std::vector<std::pair<std::string, std::size_t>> calls{
      {"error_stop(", 1}, {"termination::stop(", 1}, {"stop_and_abandon(", 1}, {"stop_program(", 0}};
  for (const auto& e : fs::recursive_directory_iterator(source_root() / "lib")) {
    if (e.path().extension() != ".cpp") continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string s = ss.str();
    for (const auto& [name, message_at] : calls) {
      for (std::size_t p = s.find(name); p != std::string::npos; p = s.find(name, p + 1)) {
        // A whole name: not the tail of another one.
        if (p > 0 && (std::isalnum(static_cast<unsigned char>(s[p - 1])) || s[p - 1] == '_')) continue;
        if (name == "error_stop(" && p >= 2 && s.compare(p - 2, 2, "::") == 0 &&
            s.compare(p >= 13 ? p - 13 : 0, 13, "termination::") != 0)
          continue;
        const std::vector<std::string> a = arguments(s, p + name.size());
        if (a.size() < message_at + 2) continue;
        stop_row r;
        if (!literal(a[message_at], r.message)) continue;
        if (r.message.find('\n') != std::string::npos) continue;
        if (message_at == 0) {
          r.routine = "(the program)";
        } else if (!literal(a[0], r.routine)) {
          r.routine = "(" + trimmed(a[0]) + ")";
        }
        r.code = trimmed(a[message_at + 1]);
        rows.insert(r);
      }
    }
  }
  return rows;
}

std::string cell(const std::string& s) {
  std::string out;
  for (const char c : s) {
    if (c == '|' || c == '\\' || c == '`') out += '\\';
    out += c;
  }
  return out;
}

// The cells of a table row ("| a | b |"), their escapes undone; empty when the line is none.
std::vector<std::string> cells(const std::string& line) {
  if (line.size() < 2 || line.front() != '|') return {};
  std::vector<std::string> out;
  std::string cur;
  for (std::size_t j = 1; j < line.size(); ++j) {
    if (line[j] == '\\' && j + 1 < line.size()) {
      cur += line[++j];
    } else if (line[j] == '|') {
      out.push_back(cur.size() >= 2 ? cur.substr(1, cur.size() - 2) : std::string());
      cur.clear();
    } else {
      cur += line[j];
    }
  }
  return out;
}

const char* const table_head =
    "# The error stops of the programs\n\n"
    "Every error stop in the library's code whose message the call writes out: the routine that stops (a\n"
    "variable's name in brackets where the routine is given by one, \"(the program)\" for the stops of the\n"
    "start-up), the message (as the LOG's last line and the standard error stream's line give it, in\n"
    "brackets, with \"E-\" before it where it does not begin with \"E\"), the code the call gives, and the\n"
    "exit code of a run that ends with it (4: an internal error, to be reported; 2: a message beginning\n"
    "\"E2\"; 1: any other error). The line a failed run leaves on the standard error stream gives, before the\n"
    "message, what the run told of the error: the word, header, file or limit at fault and the Command\n"
    "file's line where there is one; a stop that told nothing names its routine. The table is checked\n"
    "against the code by tests/core/error_stops_test.cpp, which also writes it anew\n"
    "(`VZ_WRITE_ERROR_STOPS=1 build/test/tests/test_core --gtest_filter='ErrorStops*'`).\n\n"
    "| routine | message | code | exit |\n"
    "| --- | --- | --- | --- |\n";

std::set<stop_row> stops_in_table(std::vector<std::string>& problems) {
  std::set<stop_row> rows;
  std::ifstream in(table_path());
  if (!in) problems.push_back("docs/error_stops.md cannot be read");
  std::string line;
  int no = 0;
  while (std::getline(in, line)) {
    ++no;
    const std::vector<std::string> c = cells(line);
    if (c.size() != 4 || c[0] == "routine" || c[0] == "---") continue;
    stop_row r{c[0], c[1], c[2]};
    if (std::to_string(exit_of(r)) != c[3])
      problems.push_back("docs/error_stops.md:" + std::to_string(no) + ": exit " + c[3] + ", the stop's is " +
                         std::to_string(exit_of(r)));
    rows.insert(r);
  }
  return rows;
}

class ErrorStops : public vz::test::VzTest {};

TEST_F(ErrorStops, TheTableHoldsEveryStopOfTheCodeAndNoOther) {
  const std::set<stop_row> code = stops_in_code();
  ASSERT_GT(code.size(), 500u);  // the scan finds the stops (a broken scan finds none)
  if (const char* w = std::getenv("VZ_WRITE_ERROR_STOPS"); w != nullptr && std::string(w) == "1") {
    std::ofstream out(table_path(), std::ios::binary | std::ios::trunc);
    out << table_head;
    for (const stop_row& r : code)
      out << "| " << cell(r.routine) << " | " << cell(r.message) << " | " << cell(r.code) << " | " << exit_of(r)
          << " |\n";
  }
  std::vector<std::string> problems;
  const std::set<stop_row> table = stops_in_table(problems);
  for (const stop_row& r : code)
    if (!table.count(r)) problems.push_back("not in the table: " + r.routine + " \"" + r.message + "\" " + r.code);
  for (const stop_row& r : table)
    if (!code.count(r)) problems.push_back("in the table, not in the code: " + r.routine + " \"" + r.message + "\" " + r.code);
  for (const std::string& p : problems) ADD_FAILURE() << p;
}

TEST_F(ErrorStops, EveryStopOfTheTableSaysMoreThanItsCode) {
  std::vector<std::string> problems;
  const std::set<stop_row> table = stops_in_table(problems);
  ASSERT_TRUE(problems.empty()) << problems.front();
  ASSERT_GT(table.size(), 500u);
  for (const stop_row& r : table) {
    vz::state::reset_all();
    vz::throw_on_exit();
    clear_output();
    // As in a run from a Command file: no recovery (a run that asks its questions takes the
    // answer again instead).
    vzrun::vzrcon.at(1) = 'n';
    const std::string routine = r.routine.front() == '(' ? "KVPROG" : r.routine;
    const int code = exit_code_of([&] { termination::error_stop(routine, r.message, code_value(r.code)); });
    const std::string what = r.routine + " \"" + r.message + "\"";
    EXPECT_EQ(code, exit_of(r)) << what;
    // One line: "The run failed: <what the run told> (<code>) ...".
    const std::string& e = err();
    EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << what << "\n" << e;
    const std::string lead = "The run failed: ";
    EXPECT_EQ(e.rfind(lead, 0), 0u) << what << "\n" << e;
    const std::size_t bracket = e.rfind(" (E");
    EXPECT_TRUE(bracket != std::string::npos && bracket > lead.size()) << "only the code: " << what << "\n" << e;
    // What the run printed holds the stop's "%%" line.
    EXPECT_NE(out().find(" %% "), std::string::npos) << what << "\n" << out();
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
