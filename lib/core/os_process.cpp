#include "core/os_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cerrno>
#include <climits>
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
  // Still our child, ended or not (nothing has collected it): the descriptor refers to it. It is
  // closed on exec, so later children do not inherit it.
#if defined(SYS_pidfd_open)
  const long fd = ::syscall(SYS_pidfd_open, pid, 0);
  if (fd >= 0) end_fd_ = static_cast<int>(fd);
#endif
}

child_process::child_process(child_process&& o) noexcept
    : pid_(std::exchange(o.pid_, -1)),
      end_fd_(std::exchange(o.end_fd_, -1)),
      code_(std::move(o.code_)),
      why_(std::move(o.why_)) {}

child_process& child_process::operator=(child_process&& o) noexcept {
  if (this != &o) {
    if (started() && !code_) collect(false);
    close_end_descriptor();
    pid_ = std::exchange(o.pid_, -1);
    end_fd_ = std::exchange(o.end_fd_, -1);
    code_ = std::move(o.code_);
    why_ = std::move(o.why_);
  }
  return *this;
}

child_process::~child_process() {
  if (started() && !code_) collect(false);
  close_end_descriptor();
}

void child_process::close_end_descriptor() {
  if (end_fd_ >= 0) ::close(end_fd_);
  end_fd_ = -1;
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

child_watch::child_watch() {
  inotify_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
}

child_watch::~child_watch() {
  if (inotify_ >= 0) ::close(inotify_);
}

void child_watch::watch_folder(const std::string& dir, std::vector<std::string> names) {
  const int wd = inotify_ < 0 ? -1
                              : ::inotify_add_watch(inotify_, dir.c_str(),
                                                    IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE |
                                                        IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF);
  if (wd < 0) {
    blind_ = true;
    return;
  }
  folders_.push_back(folder{wd, std::move(names)});
}

void child_watch::watch_end(const child_process& c) {
  if (c.end_descriptor() < 0) {
    blind_ = true;
    return;
  }
  ends_.push_back(c.end_descriptor());
}

bool child_watch::news_from_folders() {
  // Every event queued so far is read; any that names a watched entry (or says that events were
  // lost, or that a folder went) is news.
  alignas(inotify_event) char buffer[16384];
  bool news = false;
  for (;;) {
    const ssize_t n = ::read(inotify_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      if (e->mask & (IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
        news = true;
        continue;
      }
      const std::string name = e->len > 0 ? std::string(e->name) : std::string();
      for (const folder& f : folders_)
        if (f.wd == e->wd && std::find(f.names.begin(), f.names.end(), name) != f.names.end()) news = true;
    }
  }
  return news;
}

bool child_watch::wait(std::optional<clock::time_point> deadline) {
  constexpr int pause_ms = 20;  // the pause of a wait that cannot watch everything
  std::vector<pollfd> fds;
  if (inotify_ >= 0 && !folders_.empty()) fds.push_back(pollfd{inotify_, POLLIN, 0});
  for (const int fd : ends_) fds.push_back(pollfd{fd, POLLIN, 0});
  for (;;) {
    int timeout = -1;
    if (deadline) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - clock::now()).count();
      if (left <= 0) return false;
      timeout = static_cast<int>(std::min<long long>(left, INT_MAX));
    }
    if (blind_ || fds.empty()) timeout = timeout < 0 ? pause_ms : std::min(timeout, pause_ms);
    for (pollfd& p : fds) p.revents = 0;
    const int r = ::poll(fds.data(), fds.size(), timeout);
    if (r < 0) {
      if (errno == EINTR) continue;
      blind_ = true;  // cannot wait on the descriptors: a pause, then a look
      ::poll(nullptr, 0, pause_ms);
      return true;
    }
    if (r == 0) {
      if (blind_ || fds.empty()) return true;  // a look after the pause
      continue;                                // the deadline is checked above
    }
    for (std::size_t k = 0; k < fds.size(); ++k) {
      if (fds[k].revents == 0) continue;
      if (fds[k].fd != inotify_) return true;  // a process has ended
    }
    if (news_from_folders()) return true;
  }
}

}  // namespace vz::os
