#include "core/os_process.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <csignal>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

extern char** environ;

namespace vz::os {

child_process::child_process(const std::string& program, const std::vector<std::string>& args,
                             const std::string& workdir, const std::string& output_file) {
  std::vector<std::string> words = args;
  if (words.empty()) words.push_back(program);
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!output_file.empty()) {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  if (!workdir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workdir.c_str());
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    why_ = std::error_code(rc, std::generic_category()).message();
    return;
  }
  pid_ = pid;
}

child_process::child_process(child_process&& o) noexcept
    : pid_(std::exchange(o.pid_, -1)), code_(std::move(o.code_)), why_(std::move(o.why_)) {}

child_process& child_process::operator=(child_process&& o) noexcept {
  if (this != &o) {
    if (started() && !code_) collect(false);
    pid_ = std::exchange(o.pid_, -1);
    code_ = std::move(o.code_);
    why_ = std::move(o.why_);
  }
  return *this;
}

child_process::~child_process() {
  if (started() && !code_) collect(false);
}

bool child_process::collect(bool block) {
  if (code_) return true;
  if (!started()) return false;
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == 0) return false;
  if (r < 0) {
    code_ = -1;  // no longer our child: count it as ended
    return true;
  }
  if (WIFEXITED(status)) {
    code_ = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    code_ = 128 + WTERMSIG(status);
  } else {
    return false;
  }
  return true;
}

bool child_process::ended() { return collect(false); }

void child_process::kill_now() {
  if (pid_ > 0 && !code_) ::kill(pid_, SIGKILL);
}

int child_process::wait() {
  if (!started()) return -1;
  while (!collect(true)) {
  }
  return *code_;
}

}  // namespace vz::os
