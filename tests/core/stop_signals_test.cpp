// A signal stops the run through the error stop at the next routine; once the run is stopping or
// ending, further signals change nothing: the clean-up finishes and the run ends with the error
// it was ending with.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "core/clocks.hpp"
#include "core/os_seam.hpp"
#include "core/io_runtime.hpp"
#include "core/process_exit.hpp"
#include "core/state.hpp"
#include "core/stop_causes.hpp"
#include "core/stop_signals.hpp"
#include "core/termination.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/vzrun.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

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

// Each signal that stops the run is named in the LOG and on the standard error stream's one line;
// SIGXCPU, the soft limit on processor time, names the limit as what ran short.
TEST_F(StopSignals, TheStopNamesTheSignalAndForSIGXCPUTheLimit) {
  struct named {
    int signal;
    std::string line;   // in the run's output and on the standard error stream
    const char* error;  // the stop's message
  };
  const named cases[] = {
      {SIGUSR1, "The run was stopped by signal " + std::to_string(SIGUSR1) + " (SIGUSR1).", "E-Run stopped by a signal"},
      {SIGPWR, "The run was stopped by signal " + std::to_string(SIGPWR) + " (SIGPWR).", "E-Run stopped by a signal"},
      {SIGRTMIN + 2, "The run was stopped by signal " + std::to_string(SIGRTMIN + 2) + " (SIGRTMIN+2).",
       "E-Run stopped by a signal"},
      {SIGXCPU,
       "The run was stopped by signal " + std::to_string(SIGXCPU) +
           " (SIGXCPU): it has used the 1 s of processor time that its limit allows (ulimit -t).",
       "E-The limit on processor time is reached"},
  };
  for (const named& c : cases) {
    SCOPED_TRACE(c.signal);
    vz::state::reset_all();
    clear_output();
    vz::errmes_t e;
    vzielaps(vzbas1_variables::runstartyear, vzbas1_variables::runstartdayno, vzbas1_variables::runstartsecondsno,
             e);
    vz::stop_signals::causes_detail::cpu_limit_seconds = 1;
    vz::stop_signals::pending = c.signal;
    EXPECT_EQ(exit_code_of([] { vzsstp(false); }), 1);
    vz::stop_signals::causes_detail::cpu_limit_seconds = -1;
    EXPECT_EQ(count(c.line), 1U) << out();
    EXPECT_EQ(last_error(), std::string(" (") + c.error + ")") << out();
    EXPECT_EQ(err(), "The run failed: " + c.line + " (" + c.error + ") (no LOG file was written)\n");
  }
}

// A write to the terminal that fails (a full device, a closed pipe) stops the run at the next
// routine, as a signal does: exit 1, the cause in the LOG and on the standard error stream; later
// failures change nothing.
TEST_F(StopSignals, AFailedWriteToTheTerminalStopsTheRun) {
  vz::stop_signals::note_terminal_failure(ENOSPC);
  vz::stop_signals::note_terminal_failure(EPIPE);
  EXPECT_EQ(vz::stop_signals::terminal_failure(), ENOSPC);
  EXPECT_EQ(exit_code_of([] { vzsstp(false); }), 1);
  const std::string line =
      "The run's output to the terminal (its standard output) could not be written (No space left on device): "
      "what it prints would be lost, so the run stops.";
  EXPECT_EQ(count(line), 1U) << out();
  EXPECT_EQ(last_error(), " (E-The output to the terminal could not be written)") << out();
  EXPECT_EQ(err(), "The run failed: " + line + " (E-The output to the terminal could not be written) (no LOG file was written)\n");
}

// The terminal's output is flushed before a run without error puts its results in place: a
// failure there fails the run, and the earlier file of each result stays as it was. A failure met
// only as the process ends (the last lines) still ends it with exit 1 and a line.
TEST_F(StopSignals, AFailedWriteToTheTerminalAsTheRunEndsFailsIt) {
  write_file("result.txt", "earlier\n");
  vz::io::begin_run();
  vz::io::open_spec how;
  how.file = "result.txt";
  how.status = vz::io::status_t::replace;
  ASSERT_EQ(vz::io::open(20, how), 0);
  ASSERT_EQ(vz::io::write_line(20, "new"), 0);
  ASSERT_EQ(vz::io::close(20), 0);
  vz::os::current().flush = [] { vz::stop_signals::note_terminal_failure(EPIPE); };
  EXPECT_EQ(exit_code_of([] {
              vz::errmes_t e;
              termination::vzstop(e);
            }),
            1);
  EXPECT_EQ(read_file(dir() / "result.txt"), "earlier\n");
  EXPECT_EQ(count("(The program terminated with an error.)"), 1U) << out();
  EXPECT_NE(err().find("could not be written (Broken pipe)"), std::string::npos) << err();

  vz::os::current().flush = [] {};
  vz::state::reset_all();
  clear_output();
  vz::stop_signals::note_terminal_failure(ENOSPC);
  EXPECT_EQ(exit_code_of([] { vz::process_exit(0); }), 1);
  EXPECT_EQ(err(),
            "The run failed: its output to the terminal (its standard output) could not be written (No space left on "
            "device)\n");
  // An exit that says the run failed already is not said again.
  clear_output();
  EXPECT_EQ(exit_code_of([] { vz::process_exit(1); }), 1);
  EXPECT_EQ(err(), "");
}

}  // namespace VZ_TEST_FILE
}  // namespace
