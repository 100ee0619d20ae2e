// The replaceable edge of the platform layer: clocks, sleep, the terminal streams, the
// environment and the path of the running program.
// Programs use the defaults; tests install fakes so that waits cost nothing and the terminal is
// a string.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vz::os {

// Calendar date and time of the local clock.
struct date_time {
  std::int32_t year = 0, month = 0, day = 0;
  std::int32_t hour = 0, minute = 0, second = 0, millisecond = 0;
};

struct seam {
  std::function<double()> cpu_seconds;        // processor time of the process, seconds
  std::function<double()> wall_seconds;       // monotonic wall clock, seconds
  std::function<date_time()> now;             // local calendar date and time
  std::function<void(double)> sleep_seconds;  // wait
  // One line from the terminal (standard input), without its line end; false at end of input.
  std::function<bool(std::string&)> read_terminal_line;
  std::function<void(std::string_view)> write_terminal;  // standard output
  std::function<void(std::string_view)> write_error;     // standard error
  std::function<void()> flush;                           // flush both streams
  // Value of an environment variable; nothing when it is not set.
  std::function<std::optional<std::string>(const std::string&)> get_env;
  // Name of the operating system whose path and command rules apply: "unix" or "windows".
  std::function<std::string()> system_name;
  // The full path of the running program, as the start-up reports it and finds the auxiliary
  // files next to it (a test runs a program in its own process as if it were that program).
  std::function<std::optional<std::string>()> running_program;
};

// The seam in force. Callers call through it: os::current().cpu_seconds().
seam& current();
// The process defaults (real clocks, real sleep, standard streams).
seam defaults();
// Puts the defaults back.
void restore_defaults();

// Short forms.
inline double cpu_seconds() { return current().cpu_seconds(); }
inline double wall_seconds() { return current().wall_seconds(); }
inline date_time now() { return current().now(); }
inline void sleep_seconds(double s) { current().sleep_seconds(s); }
inline bool read_terminal_line(std::string& line) { return current().read_terminal_line(line); }
inline void write_terminal(std::string_view s) { current().write_terminal(s); }
inline void write_error(std::string_view s) { current().write_error(s); }
inline std::optional<std::string> get_env(const std::string& name) { return current().get_env(name); }
inline std::string system_name() { return current().system_name(); }

}  // namespace vz::os
