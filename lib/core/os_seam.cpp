#include "core/os_seam.hpp"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <thread>

#include "core/os_files.hpp"
#include "core/stop_causes.hpp"
#include "core/stop_signals.hpp"

namespace vz::os {
namespace {

#if defined(_WIN32)
constexpr const char* host_system_name = "windows";
#else
constexpr const char* host_system_name = "unix";
#endif

double real_cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double real_wall_seconds() {
  using clk = std::chrono::steady_clock;
  return std::chrono::duration<double>(clk::now().time_since_epoch()).count();
}

date_time real_now() {
  const auto tp = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(tp);
  std::tm tm{};
  localtime_r(&t, &tm);
  date_time d;
  d.year = tm.tm_year + 1900;
  d.month = tm.tm_mon + 1;
  d.day = tm.tm_mday;
  d.hour = tm.tm_hour;
  d.minute = tm.tm_min;
  d.second = tm.tm_sec;
  d.millisecond = static_cast<std::int32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(tp.time_since_epoch()).count() % 1000);
  return d;
}

bool real_read_line(std::string& line) {
  line.clear();
  int c;
  bool any = false;
  while ((c = std::fgetc(stdin)) != EOF) {
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}

}  // namespace

seam defaults() {
  seam s;
  s.cpu_seconds = real_cpu_seconds;
  s.wall_seconds = real_wall_seconds;
  s.now = real_now;
  s.sleep_seconds = [](double sec) {
    if (sec > 0) std::this_thread::sleep_for(std::chrono::duration<double>(sec));
  };
  s.read_terminal_line = real_read_line;
  // A write to the terminal that fails (a full device, a closed pipe) stops the run: what it
  // prints would be lost (core/stop_signals.hpp).
  s.write_terminal = [](std::string_view v) {
    errno = 0;
    if (std::fwrite(v.data(), 1, v.size(), stdout) != v.size() || std::ferror(stdout) != 0)
      stop_signals::note_terminal_failure(errno);
  };
  s.write_error = [](std::string_view v) { std::fwrite(v.data(), 1, v.size(), stderr); };
  s.flush = [] {
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) stop_signals::note_terminal_failure(errno);
    std::fflush(stderr);
  };
  s.get_env = [](const std::string& name) -> std::optional<std::string> {
    const char* v = std::getenv(name.c_str());
    if (v == nullptr) return std::nullopt;
    return std::string(v);
  };
  s.system_name = [] { return std::string(host_system_name); };
  s.running_program = [] { return program_path(); };
  return s;
}

seam& current() {
  static seam s = defaults();
  return s;
}

void restore_defaults() { current() = defaults(); }

}  // namespace vz::os
