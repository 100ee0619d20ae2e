// A signal stops the run through the error stop at the next routine; once the run is stopping or
// ending, further signals change nothing: the clean-up finishes and the run ends with the error
// it was ending with.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <string_view>

#include "core/clocks.hpp"
#include "core/os_seam.hpp"
#include "core/state.hpp"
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

// Signal after signal while the run stops or ends: the stop or the end finishes as it began, with
// its last lines (and the line on the standard error stream), and the run ends as it would have.
TEST_F(StopSignals, SignalsDuringTheStopOrTheEndOfTheRunChangeNothing) {
  struct during_case {
    const char* what;
    int signal;
    std::function<void()> end;  // begins the stop or the end
    int exit_code;
    std::size_t stopped_by_signal;  // lines "The run was stopped by signal"
    const char* last_error;         // nullptr: none
    const char* last_line;
    const char* err;  // on the standard error stream (nullptr: nothing)
  };
  const during_case cases[] = {
      {"the stop of a signal", SIGTERM,
       [] {
         vz::stop_signals::pending = SIGTERM;
         vzsstp(false);
       },
       1, 1, " (E-Run stopped by a signal)", "(The program terminated with an error.)",
       "The run failed: The run was stopped by signal 15 (SIGTERM). (E-Run stopped by a signal)"},
      {"the stop of an error", SIGHUP,
       [] { termination::error_stop("READ", "E-Damaged data file", termination::user_err_id); }, 1, 0,
       " (E-Damaged data file)", "(The program terminated with an error.)",
       "The run failed: Routine READ stopped the run: Damaged data file. (E-Damaged data file)"},
      // The signals come once the results are in place: the run has completed, with its warning.
      {"the end of a run without error", SIGINT,
       [] {
         termination::vzwrn("in", 1, "accuracy");
         vz::errmes_t e;
         termination::vzstop(e);
       },
       0, 0, nullptr, "(The program has completed without error.)", "The run completed with warnings: 1 accuracy warning"},
  };
  for (const during_case& c : cases) {
    SCOPED_TRACE(c.what);
    vz::state::reset_all();
    clear_output();
    vz::errmes_t e;
    vzielaps(vzbas1_variables::runstartyear, vzbas1_variables::runstartdayno, vzbas1_variables::runstartsecondsno,
             e);
    auto write = vz::os::current().write_terminal;
    signal_at_every_line(c.signal);
    EXPECT_EQ(exit_code_of(c.end), c.exit_code);
    vz::os::current().write_terminal = write;
    vz::stop_signals::pending = 0;
    EXPECT_EQ(count("The run was stopped by signal"), c.stopped_by_signal) << out();
    EXPECT_EQ(count("also reported"), 0U) << out();
    EXPECT_EQ(last_error(), c.last_error == nullptr ? "" : c.last_error) << out();
    EXPECT_EQ(count(c.last_line), 1U) << out();
    EXPECT_EQ(count("Total elapsed time is:"), 1U) << out();
    if (c.err == nullptr) {
      EXPECT_EQ(err(), "");
    } else {
      EXPECT_NE(err().find(c.err), std::string::npos) << err();
    }
  }
}

// While the run starts, a signal is held: the routines it enters go on, and the first one after
// the release stops the run for it.
TEST_F(StopSignals, ASignalWhileTheRunStartsIsHeldUntilTheRelease) {
  vz::stop_signals::hold();
  vz::stop_signals::pending = SIGHUP;
  vzsstp(false);
  vzsstp(false);
  EXPECT_EQ(vz::stop_signals::pending, SIGHUP);
  EXPECT_EQ(count("The run was stopped by signal"), 0U) << out();
  vz::stop_signals::release();
  EXPECT_EQ(exit_code_of([] { vzsstp(false); }), 1);
  EXPECT_EQ(count("The run was stopped by signal 1 (SIGHUP)."), 1U) << out();
  EXPECT_EQ(last_error(), " (E-Run stopped by a signal)") << out();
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
