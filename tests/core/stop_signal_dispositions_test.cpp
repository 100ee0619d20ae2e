// The run's stop signals: every signal whose default action would end the process (but SIGKILL and
// the faults of the program's own instructions) is noted for the run to stop on, except that a
// signal of the terminal (a hangup, an interrupt, a quit, a broken pipe) that the process was
// started to ignore (nohup, a script's background job, a shell's trap) stays ignored.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <set>
#include <string>
#include <utility>

#include "core/stop_causes.hpp"
#include "core/stop_signals.hpp"

namespace {
namespace VZ_TEST_FILE {

constexpr int k_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ};

// Keeps the process's dispositions of the stop signals and puts them back at the end of a test.
class StopSignalDispositions : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int k = 0; k < 5; ++k) sigaction(k_signals[k], nullptr, &was_[k]);
    for (int s = 1; s < NSIG; ++s) sigaction(s, nullptr, &all_was_[s]);
    vz::stop_signals::pending = 0;
  }
  void TearDown() override {
    for (int k = 0; k < 5; ++k) sigaction(k_signals[k], &was_[k], nullptr);
    for (int s = 1; s < NSIG; ++s)
      if (s != SIGKILL && s != SIGSTOP) sigaction(s, &all_was_[s], nullptr);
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
  struct sigaction all_was_[NSIG] = {};
};

// Whether a signal's default action ends a process: measured on a child that raises it at its
// default (a signal whose default action stops the process or is to ignore it leaves the child
// going, or stopped, and it is ended here).
bool default_action_ends(int signal) {
  const pid_t child = ::fork();
  if (child == 0) {
    struct sigaction d {};
    d.sa_handler = SIG_DFL;
    sigemptyset(&d.sa_mask);
    sigaction(signal, &d, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    ::raise(signal);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, WUNTRACED);
  if (WIFSTOPPED(status)) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return false;
  }
  return WIFSIGNALED(status) && WTERMSIG(status) == signal;
}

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

// The stop signals are every signal that a process's default action would end it on, as the
// system does it, but SIGKILL (no process can take it) and the faults of the program's own
// instructions, which a handler cannot let pass (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS,
// SIGABRT); SIGXFSZ is ignored instead, so that a write beyond the limit on a file's size fails as
// a write error. Each is noted for the run to stop on.
TEST_F(StopSignalDispositions, EverySignalWhoseDefaultActionEndsTheProcessIsTheRuns) {
  int set[96];
  const std::size_t n = vz::stop_signals::stop_set(set, 96);
  const std::set<int> taken(set, set + n);
  const std::set<int> faults = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT, SIGKILL, SIGXFSZ};
  std::set<int> ending;
  for (int s = 1; s < NSIG; ++s)
    if (s != SIGSTOP && default_action_ends(s) && !faults.count(s)) ending.insert(s);
  EXPECT_EQ(taken, ending);
  for (const int s : {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGPWR, SIGSTKFLT, SIGXCPU, SIGQUIT})
    EXPECT_TRUE(taken.count(s)) << s;
  vz::stop_signals::install();
  for (const int s : taken) {
    SCOPED_TRACE(s);
    vz::stop_signals::pending = 0;
    ::raise(s);
    EXPECT_EQ(vz::stop_signals::pending, s);
  }
  EXPECT_EQ(handler(SIGXFSZ), SIG_IGN);
}

// Ignored when the process started: a signal of the terminal stays ignored (nohup, a script's
// background job), any other is the run's all the same (nothing asks a process to ignore a time
// limit, a termination or a user's signal so that it goes on past them).
TEST_F(StopSignalDispositions, IgnoredAtTheStartOnlyTheTerminalsSignalsStayIgnored) {
  const int terminal[] = {SIGHUP, SIGINT, SIGQUIT, SIGPIPE};
  const int others[] = {SIGTERM, SIGUSR1, SIGALRM, SIGXCPU};
  for (const int s : terminal) set(s, SIG_IGN);
  for (const int s : others) set(s, SIG_IGN);
  vz::stop_signals::install();
  for (const int s : terminal) {
    SCOPED_TRACE(s);
    EXPECT_EQ(handler(s), SIG_IGN);
    ::raise(s);
    EXPECT_EQ(vz::stop_signals::pending, 0);
  }
  for (const int s : others) {
    SCOPED_TRACE(s);
    vz::stop_signals::pending = 0;
    ::raise(s);
    EXPECT_EQ(vz::stop_signals::pending, s);
  }
}

TEST(StopSignalNames, EachSignalByItsName) {
  const std::pair<int, std::string> names[] = {
      {SIGTERM, "SIGTERM"},     {SIGUSR1, "SIGUSR1"}, {SIGPWR, "SIGPWR"},     {SIGSTKFLT, "SIGSTKFLT"},
      {SIGXCPU, "SIGXCPU"},     {SIGIO, "SIGPOLL"},    {SIGRTMIN, "SIGRTMIN"}, {SIGRTMIN + 3, "SIGRTMIN+3"},
      {SIGVTALRM, "SIGVTALRM"}, {0, ""},
      {SIGRTMAX, "SIGRTMIN+" + std::to_string(SIGRTMAX - SIGRTMIN)}};
  for (const auto& [signal, name] : names) EXPECT_EQ(vz::stop_signals::name_of(signal), name) << signal;
}

}  // namespace VZ_TEST_FILE
}  // namespace
