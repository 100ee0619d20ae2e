// Helpers of the value-writer tests: text files on units, their lines, and a fixture whose run
// starts with a clean slate.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/io_runtime.hpp"
#include "core/platform_constants.hpp"
#include "core/process_exit.hpp"
#include "core/state.hpp"
#include "support/vz_test.hpp"

namespace vz::output_test {

// Splits a text into its lines (a last line without '\n' counts; the '\n' is not kept).
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    if (c == '\n') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

inline std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

// A blank text of n characters with the given texts at 1-based columns (for building golden
// lines from their column rules).
inline std::string cols(std::size_t n, std::initializer_list<std::pair<std::size_t, std::string_view>> parts) {
  std::string s(n, ' ');
  for (const auto& [col, text] : parts) {
    if (s.size() < col - 1 + text.size()) s.resize(col - 1 + text.size(), ' ');
    s.replace(col - 1, text.size(), text);
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A text right-justified in a field of width w.
inline std::string rjust(std::string_view t, std::size_t w) {
  return t.size() >= w ? std::string(t) : std::string(w - t.size(), ' ') + std::string(t);
}
inline std::string ljust(std::string_view t, std::size_t w) {
  return t.size() >= w ? std::string(t) : std::string(t) + std::string(w - t.size(), ' ');
}

class OutputTest : public vz::test::VzTest {
 protected:
  // The run's compiler code, as the program start-up sets it (the file opener looks at it).
  void SetUp() override {
    VzTest::SetUp();
    vz::errmes_t e;
    vzscmp(e);
  }
  // Opens a new formatted text file on the unit.
  static void open_text(std::int32_t unit, const std::string& name) {
    vz::io::open_spec how;
    how.file = name;
    how.status = vz::io::status_t::replace;
    ASSERT_EQ(vz::io::open(unit, how), 0) << name;
  }
  static void open_old_text(std::int32_t unit, const std::string& name) {
    vz::io::open_spec how;
    how.file = name;
    how.status = vz::io::status_t::old_file;
    ASSERT_EQ(vz::io::open(unit, how), 0) << name;
  }
  // Closes the unit and returns the lines of its file.
  std::vector<std::string> file_lines(std::int32_t unit, const std::string& name) {
    vz::io::close(unit);
    return lines_of(read_file(dir() / name));
  }
  std::vector<std::string> terminal_lines() const { return lines_of(out()); }
  // Runs f, which must end the run, and returns its exit code; the process is then returned to its
  // start state (every unit closed), so that a test can go on after a stop. The terminal text is
  // kept.
  template <class F>
  int stop_code(F&& f) {
    const int code = exit_code_of(std::forward<F>(f));
    vz::state::reset_all();
    vz::throw_on_exit(true);
    vz::errmes_t e;
    vzscmp(e);
    return code;
  }
  bool said(std::string_view text) const { return out().find(text) != std::string::npos; }
};

}  // namespace vz::output_test
