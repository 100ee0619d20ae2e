// A signal stops the run through the error stop at the next routine; once the run is stopping or
// ending, further signals change nothing: the clean-up finishes and the run ends with the error
// it was ending with.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <string_view>

#include "core/clocks.hpp"
#include "core/os_seam.hpp"
#include "core/stop_signals.hpp"
#include "core/termination.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/vzrun.hpp"
#include "support/vz_test.hpp"

namespace {

class StopSignals : public vz::test::VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    vz::errmes_t e;
    vzielaps(vzbas1_variables::runstartyear, vzbas1_variables::runstartdayno, vzbas1_variables::runstartsecondsno,
             e);
  }
  // From now on every line written brings another signal, as a signal after signal during the stop.
  void signal_at_every_line(int signal) {
    auto write = vz::os::current().write_terminal;
    vz::os::current().write_terminal = [write, signal](std::string_view s) {
      write(s);
      vz::stop_signals::pending = signal;
    };
  }
  std::size_t count(std::string_view what) const {
    std::size_t n = 0;
    for (std::size_t at = out().find(what); at != std::string::npos; at = out().find(what, at + 1)) ++n;
    return n;
  }
  // The last line that begins " (E".
  std::string last_error() const {
    std::string last;
    std::size_t from = 0;
    while (from < out().size()) {
      const std::size_t to = out().find('\n', from);
      const std::string line = out().substr(from, to == std::string::npos ? std::string::npos : to - from);
      if (line.rfind(" (E", 0) == 0) last = line;
      if (to == std::string::npos) break;
      from = to + 1;
    }
    return last;
  }
};

TEST_F(StopSignals, ASignalStopsTheRunAtTheNextRoutine) {
  vz::stop_signals::pending = SIGINT;
  EXPECT_EQ(exit_code_of([] { vzsstp(false); }), 1);
  EXPECT_EQ(count("The run was stopped by signal 2 (SIGINT)."), 1U) << out();
  EXPECT_EQ(last_error(), " (E-Run stopped by a signal)") << out();
  EXPECT_EQ(count("(The program terminated with an error.)"), 1U) << out();
}

// Signal after signal while a signal's stop cleans up: the stop finishes as it began.
TEST_F(StopSignals, SignalsDuringTheStopOfASignalChangeNothing) {
  signal_at_every_line(SIGTERM);
  vz::stop_signals::pending = SIGTERM;
  EXPECT_EQ(exit_code_of([] { vzsstp(false); }), 1);
  EXPECT_EQ(count("The run was stopped by signal"), 1U) << out();
  EXPECT_EQ(count("also reported"), 0U) << out();
  EXPECT_EQ(last_error(), " (E-Run stopped by a signal)") << out();
  EXPECT_EQ(count("(The program terminated with an error.)"), 1U) << out();
  EXPECT_EQ(count("Total elapsed time is:"), 1U) << out();
}

// Signals while the stop of an error cleans up: the run ends with that error, as it would have.
TEST_F(StopSignals, SignalsDuringTheStopOfAnErrorChangeNothing) {
  signal_at_every_line(SIGHUP);
  EXPECT_EQ(exit_code_of([] { termination::error_stop("READ", "E-Damaged data file", termination::user_err_id); }), 1);
  EXPECT_EQ(count("The run was stopped by signal"), 0U) << out();
  EXPECT_EQ(count("also reported"), 0U) << out();
  EXPECT_EQ(last_error(), " (E-Damaged data file)") << out();
  EXPECT_EQ(count("(The program terminated with an error.)"), 1U) << out();
  EXPECT_EQ(count("Total elapsed time is:"), 1U) << out();
}

// A signal that comes as a run without error ends, before its results are put in place, still
// fails it, and the end of the run goes on to its last lines.
TEST_F(StopSignals, ASignalAsTheRunEndsFailsTheRunAndTheEndGoesOn) {
  vz::stop_signals::pending = SIGTERM;
  EXPECT_EQ(exit_code_of([] {
              vz::errmes_t e;
              termination::vzstop(e);
            }),
            1);
  EXPECT_EQ(count("The run was stopped by signal 15 (SIGTERM)."), 1U) << out();
  EXPECT_EQ(last_error(), " (E-Run stopped by a signal)") << out();
  EXPECT_EQ(count("(The program terminated with an error.)"), 1U) << out();
  EXPECT_EQ(count("(The program has completed without error.)"), 0U) << out();
  EXPECT_EQ(count("Total elapsed time is:"), 1U) << out();
}

}  // namespace
