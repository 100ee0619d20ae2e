// Operating-system layer: starting a program as a separate process. The program is started
// directly from its path and an argument vector (posix_spawn); no shell sees the words, so
// nothing in them is interpreted.
#pragma once

#include <sys/types.h>

#include <chrono>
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
  // A descriptor that becomes readable when the process ends, or -1 when the system gives none.
  int end_descriptor() const { return end_fd_; }

 private:
  bool collect(bool block);
  void close_end_descriptor();
  pid_t pid_ = -1;
  int end_fd_ = -1;
  std::optional<int> code_;
  std::string why_;
};

// Waits for news of running children without a timed pause: the end of a watched process, or a
// change of a watched entry in a folder (made, moved in, written and closed, removed). News only
// says that something may have changed: the caller looks again at what it waits for, and sets the
// watch up before it looks, so that nothing that happens after the look goes unnoticed. Where the
// system cannot watch a folder or a process, a wait comes back after a short pause instead.
class child_watch {
 public:
  using clock = std::chrono::steady_clock;
  child_watch();
  ~child_watch();
  child_watch(const child_watch&) = delete;
  child_watch& operator=(const child_watch&) = delete;

  // News when an entry of folder `dir` with one of the given names changes.
  void watch_folder(const std::string& dir, std::vector<std::string> names);
  // News when the process ends (at once if it has ended already).
  void watch_end(const child_process& c);
  // Waits until news comes (true) or the deadline passes (false); without a deadline, until
  // news comes.
  bool wait(std::optional<clock::time_point> deadline = std::nullopt);
  // Whether every folder and process asked for is watched (no wait ends after a pause only).
  bool sighted() const { return !blind_; }

 private:
  struct folder {
    int wd;
    std::vector<std::string> names;
  };
  bool news_from_folders();
  int inotify_ = -1;
  std::vector<folder> folders_;
  std::vector<int> ends_;
  bool blind_ = false;
};

}  // namespace vz::os
