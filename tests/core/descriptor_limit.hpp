// The process's limit on its open files lowered for a while to its lowest free descriptor, so that
// every open from then on finds none; the earlier limit comes back when the guard goes.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace vz::test {

class no_free_descriptor {
 public:
  no_free_descriptor() {
    if (::getrlimit(RLIMIT_NOFILE, &before_) != 0) {
      ADD_FAILURE() << "getrlimit";
      return;
    }
    const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (probe < 0) {
      ADD_FAILURE() << "no descriptor for the probe";
      return;
    }
    ::close(probe);
    rlimit limit = before_;
    limit.rlim_cur = static_cast<rlim_t>(probe);
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
      ADD_FAILURE() << "setrlimit";
      return;
    }
    limit_ = probe;
  }
  ~no_free_descriptor() { restore(); }
  no_free_descriptor(const no_free_descriptor&) = delete;
  no_free_descriptor& operator=(const no_free_descriptor&) = delete;

  // The limit in force (the number of descriptors the process may have), -1 where it was not set.
  int limit() const { return limit_; }
  // Gives the earlier limit back now.
  void restore() {
    if (limit_ < 0) return;
    ::setrlimit(RLIMIT_NOFILE, &before_);
    limit_ = -1;
  }

 private:
  rlimit before_{};
  int limit_ = -1;
};

}  // namespace vz::test
