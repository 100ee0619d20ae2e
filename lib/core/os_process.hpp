// Operating-system layer: starting a program as a separate process. The program is started
// directly from its path and an argument vector (posix_spawn); no shell sees the words, so
// nothing in them is interpreted.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace vz::os {

class child_process {
 public:
  child_process() = default;
  // Starts program (a path, not searched for) with the arguments args (argv[0] is program
  // itself), in directory workdir when it is not empty. started() tells whether it ran. With
  // output_file not empty, the child's standard output and standard error go to that file
  // (created, or emptied), and its standard input comes from /dev/null.
  child_process(const std::string& program, const std::vector<std::string>& args,
                const std::string& workdir = {}, const std::string& output_file = {});
  child_process(child_process&& o) noexcept;
  child_process& operator=(child_process&& o) noexcept;
  child_process(const child_process&) = delete;
  child_process& operator=(const child_process&) = delete;
  // A child that has ended is collected when its handle goes; one still running is left to run
  // (the handle never blocks the caller without being asked to wait).
  ~child_process();

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // Why the start failed.
  const std::string& start_error() const { return why_; }

  // Whether the process has ended; does not wait.
  bool ended();
  // Waits until the process has ended and returns its exit code.
  int wait();
  // Ends the process at once (SIGKILL) when it still runs; the caller still collects it.
  void kill_now();
  // The exit code once it has ended: the program's status, or 128 + the signal that ended it.
  std::optional<int> exit_code() const { return code_; }

 private:
  bool collect(bool block);
  pid_t pid_ = -1;
  std::optional<int> code_;
  std::string why_;
};

}  // namespace vz::os
