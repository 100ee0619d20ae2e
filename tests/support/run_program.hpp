// Runs a built program as a separate process (posix_spawn, an argument vector, no shell) in a
// folder of the test's, with its standard output and error caught in files, under a time limit,
// and with its peak resident memory measured. A signal can be sent to it while it runs.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace vz::test {

struct program_run {
  int exit_code = -1;      // the program's status; 128 + the signal that ended it; -1 not started
  bool timed_out = false;  // it was still running at the limit (and was killed)
  long peak_kb = 0;        // the largest resident memory seen, in kilobytes
  double seconds = 0.0;
  std::string out, err;
};

struct run_options {
  std::filesystem::path workdir;  // empty: the current folder
  double time_limit = 60.0;
  // Sends this signal once the program has run so long (or once the file `signal_when` exists).
  std::optional<int> signal{};
  double signal_after = 0.0;
  std::filesystem::path signal_when{};
  // Or once this is true (checked every few milliseconds while the program runs).
  std::function<bool()> signal_if{};
  std::filesystem::path input{};  // standard input (empty: nothing)
};

inline std::string slurp_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes bytes as the whole of a file (made or replaced).
inline void put_file(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Every regular file of a folder, by name, with its bytes.
inline std::map<std::string, std::string> folder_snapshot(const std::filesystem::path& folder) {
  std::map<std::string, std::string> f;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.is_regular_file()) f[e.path().filename().string()] = slurp_file(e.path());
  return f;
}

// Every name in a folder, temporaries (hidden names) included, sorted.
inline std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> v;
  for (const auto& e : std::filesystem::directory_iterator(folder)) v.push_back(e.path().filename().string());
  std::sort(v.begin(), v.end());
  return v;
}

inline program_run run_program(const std::string& program, const std::vector<std::string>& args,
                               const run_options& o = {}) {
  namespace fs = std::filesystem;
  program_run r;
  const fs::path dir = o.workdir.empty() ? fs::current_path() : o.workdir;
  static std::atomic<int> serial{0};  // runs may be started from several threads at once
  const std::string tag = std::to_string(::getpid()) + "_" + std::to_string(++serial);
  const fs::path of = fs::temp_directory_path() / ("vzrun_out_" + tag);
  const fs::path ef = fs::temp_directory_path() / ("vzrun_err_" + tag);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  const std::string in = o.input.empty() ? std::string("/dev/null") : o.input.string();
  posix_spawn_file_actions_addopen(&fa, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, of.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, ef.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return r;
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  const std::string status_file = "/proc/" + std::to_string(pid) + "/status";
  bool signalled = false;
  int status = 0;
  for (;;) {
    const pid_t w = waitpid(pid, &status, WNOHANG);
    if (w == pid) break;
    {
      std::ifstream f(status_file);
      std::string line;
      while (std::getline(f, line))
        if (line.rfind("VmHWM:", 0) == 0) r.peak_kb = std::max(r.peak_kb, std::stol(line.substr(6)));
    }
    const bool due = o.signal_if                ? o.signal_if()
                     : o.signal_when.empty()    ? elapsed() >= o.signal_after
                                                : fs::exists(o.signal_when);
    if (o.signal && !signalled && due) {
      ::kill(pid, *o.signal);
      signalled = true;
    }
    if (elapsed() > o.time_limit) {
      r.timed_out = true;
      ::kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  r.seconds = elapsed();
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -2;
  r.out = slurp_file(of);
  r.err = slurp_file(ef);
  std::error_code ec;
  fs::remove(of, ec);
  fs::remove(ef, ec);
  return r;
}

}  // namespace vz::test
