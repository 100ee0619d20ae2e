// What every fuzz target shares: a working folder of its own, a silent terminal with fixed clocks,
// the library's start state before each input, and the one normal way out of a malformed input
// (an exit with a user's error code, which throws vz::ProcessExit here). Anything else that leaves
// a reader (an internal-error stop, exit 4, in a target whose input is a user's file; another
// exception; a crash; a sanitizer report) is a fault that libFuzzer reports.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "core/io_runtime.hpp"
#include "core/os_seam.hpp"
#include "core/process_exit.hpp"
#include "core/state.hpp"

namespace vz::fuzz {

namespace detail {
// The last few thousand characters the run printed, shown with a finding.
inline std::string& printed() {
  static std::string t;
  return t;
}
inline void keep_printed(std::string_view t) {
  std::string& p = printed();
  p.append(t);
  if (p.size() > 6000) p.erase(0, p.size() - 4000);
}
inline std::filesystem::path& work_dir() {
  static std::filesystem::path d;
  return d;
}
inline void remove_work_dir() {
  std::error_code ec;
  if (!work_dir().empty()) std::filesystem::remove_all(work_dir(), ec);
}
}  // namespace detail

// Whether the run shows what it prints (VZ_FUZZ_VERBOSE=1), to follow one input.
inline bool verbose() {
  static const bool v = [] {
    const char* e = std::getenv("VZ_FUZZ_VERBOSE");
    return e != nullptr && e[0] == '1';
  }();
  return v;
}

// A line on what a target has read, shown when verbose.
inline void report(const std::string& line) {
  if (verbose()) std::fprintf(stderr, "vzfuzz: %s\n", line.c_str());
}

// Once per process: a fresh folder under the temporary directory as the working directory, and
// a terminal that swallows everything (VZ_FUZZ_VERBOSE=1 shows it, to follow one input).
inline void start() {
  static const bool done = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vzfuzz_XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    detail::work_dir() = tmpl;
    std::filesystem::current_path(tmpl);
    std::atexit(detail::remove_work_dir);
    auto& s = vz::os::current();
    s.cpu_seconds = [] { return 0.0; };
    s.wall_seconds = [] { return 0.0; };
    s.now = [] { return vz::os::date_time{2026, 1, 2, 3, 4, 5, 0}; };
    s.sleep_seconds = [](double) {};
    s.read_terminal_line = [](std::string&) { return false; };
    if (verbose()) {
      s.write_terminal = [](std::string_view t) { std::fwrite(t.data(), 1, t.size(), stderr); };
    } else {
      s.write_terminal = [](std::string_view t) { detail::keep_printed(t); };
      s.write_error = [](std::string_view t) { detail::keep_printed(t); };
    }
    s.flush = [] {};
    return true;
  }();
  (void)done;
}

// Before each input: the start state (every unit closed, every module's data reset) and exits
// that throw.
inline void begin_input() {
  start();
  detail::printed().clear();
  vz::state::reset_all();
  vz::throw_on_exit(true);
}

// Writes the input as a file of the working folder.
inline void write_input(const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

namespace detail {
[[noreturn]] inline void finding(const char* what, int code) {
  std::fprintf(stderr, "vzfuzz: %s (exit code %d); the end of what the run printed:\n%s\n", what, code,
               printed().c_str());
  std::abort();
}
}  // namespace detail

// Runs one reading of an input whose whole content is a user's file. A stop through the library's
// exit with a user's error code (1 or 2) is the expected end of a malformed input; an internal-error
// stop (exit 4) is a fault of the reader, and an exit code of 0 after a stop would report a failure
// as a success: both abort, so that libFuzzer keeps the input.
template <class F>
void run(F&& f) {
  try {
    f();
  } catch (const vz::ProcessExit& e) {
    if (e.code == 0) detail::finding("a stop ended with exit code 0", e.code);
    if (e.code == 4) detail::finding("an internal-error stop", e.code);
  }
}

// The same for a target whose leading bytes are a caller's arguments (sizes, positions, kinds that
// the program itself would pass): arguments that no caller passes may end in an internal-error
// stop, which is the reader's defence against a caller's fault. Such a target says so in its first
// line.
template <class F>
void run_with_arguments(F&& f) {
  try {
    f();
  } catch (const vz::ProcessExit& e) {
    if (e.code == 0) detail::finding("a stop ended with exit code 0", e.code);
  }
}

// Runs a whole run of a program (or a stretch of one) on an input: the run may end normally (exit 0)
// or with a user's error (1 or 2); an internal-error stop (exit 4) is a finding.
template <class F>
void run_program(F&& f) {
  try {
    f();
  } catch (const vz::ProcessExit& e) {
    if (e.code == 4) detail::finding("an internal-error stop", e.code);
  }
}

// The input split into a few leading choice bytes and the rest.
struct choices {
  const std::uint8_t* data;
  std::size_t size;
  std::uint8_t take() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
};

}  // namespace vz::fuzz
