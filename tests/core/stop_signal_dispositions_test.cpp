// The run's stop signals: SIGINT, SIGTERM, SIGHUP and SIGPIPE are noted for the run to stop on,
// except that a hangup or a broken pipe that the process was started to ignore (nohup, a shell's
// trap) stays ignored.
#include <gtest/gtest.h>

#include <csignal>

#include "core/stop_signals.hpp"

namespace {

constexpr int k_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ};

// Keeps the process's dispositions of the stop signals and puts them back at the end of a test.
class StopSignalDispositions : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int k = 0; k < 5; ++k) sigaction(k_signals[k], nullptr, &was_[k]);
    vz::stop_signals::pending = 0;
  }
  void TearDown() override {
    for (int k = 0; k < 5; ++k) sigaction(k_signals[k], &was_[k], nullptr);
    vz::stop_signals::pending = 0;
  }
  static void set(int signal, void (*how)(int)) {
    struct sigaction a {};
    a.sa_handler = how;
    sigemptyset(&a.sa_mask);
    sigaction(signal, &a, nullptr);
  }
  static void (*handler(int signal))(int) {
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    return now.sa_handler;
  }

 private:
  struct sigaction was_[5] = {};
};

TEST_F(StopSignalDispositions, StartedUnderNohupAHangupStaysIgnored) {
  set(SIGHUP, SIG_IGN);
  set(SIGPIPE, SIG_IGN);
  vz::stop_signals::install();
  EXPECT_EQ(handler(SIGHUP), SIG_IGN);
  EXPECT_EQ(handler(SIGPIPE), SIG_IGN);
  // The process goes on, and the run has nothing to stop on.
  raise(SIGHUP);
  raise(SIGPIPE);
  EXPECT_EQ(vz::stop_signals::pending, 0);
  // The others are the run's all the same.
  EXPECT_NE(handler(SIGINT), SIG_IGN);
  EXPECT_NE(handler(SIGINT), SIG_DFL);
  EXPECT_NE(handler(SIGTERM), SIG_DFL);
}

TEST_F(StopSignalDispositions, OtherwiseEachStopSignalIsNotedForTheRunToStopOn) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    SCOPED_TRACE(signal);
    set(signal, SIG_DFL);
    vz::stop_signals::install();
    EXPECT_NE(handler(signal), SIG_DFL);
    vz::stop_signals::pending = 0;
    raise(signal);
    EXPECT_EQ(vz::stop_signals::pending, signal);
  }
}

}  // namespace
