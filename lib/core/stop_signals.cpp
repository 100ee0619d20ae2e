#include "core/stop_signals.hpp"

#include <string>

#include "core/termination.hpp"
#include "core/vzrun.hpp"
#include "core/vz_output.hpp"

namespace vz::stop_signals {
namespace {

// Only the first signal is kept: the stop it causes is under way or about to be.
extern "C" void note_signal(int signal) {
  if (pending == 0) pending = signal;
}

}  // namespace

void install() {
  struct sigaction how {};
  how.sa_handler = note_signal;
  sigemptyset(&how.sa_mask);
  // Every signal is only noted: none, also not a second one, ends the process in the middle of
  // the clean-up.
  how.sa_flags = 0;
  sigaction(SIGINT, &how, nullptr);
  sigaction(SIGTERM, &how, nullptr);
  // A hangup (the terminal of the run closed) the same, unless the run was started to outlive its
  // terminal (nohup: the signal is ignored from the start, and stays so).
  struct sigaction was {};
  if (sigaction(SIGHUP, nullptr, &was) == 0 && was.sa_handler != SIG_IGN) sigaction(SIGHUP, &how, nullptr);
  // The reader of the run's terminal output gone (a pipe closed): the same; the writes to it that
  // follow, while the run stops, fail without a signal.
  struct sigaction pipe = how;
  pipe.sa_flags = 0;
  if (sigaction(SIGPIPE, nullptr, &was) == 0 && was.sa_handler != SIG_IGN) sigaction(SIGPIPE, &pipe, nullptr);
  // A write beyond the file-size limit fails as a write error of the file (which the run reports
  // and stops on) rather than killing the process.
  std::signal(SIGXFSZ, SIG_IGN);
}

std::string_view take() {
  const int signal = pending;
  pending = 0;
  vz_output::say("\\\\n %% The run was stopped by signal ", std::to_string(signal),
                 signal == SIGINT    ? " (SIGINT)."
                 : signal == SIGTERM ? " (SIGTERM)."
                 : signal == SIGHUP  ? " (SIGHUP)."
                 : signal == SIGPIPE ? " (SIGPIPE)."
                                     : ".");
  return "E-Run stopped by a signal";
}

void hold() { detail::held = true; }
void release() { detail::held = false; }

void act() {
  if (detail::held) return;
  // A stop or the end of the run under way finishes as it is: it is short, and ends the run.
  bool stopping = false;
  vzistp(stopping);
  if (detail::acting || stopping || termination::run_is_ending()) return;
  detail::acting = true;
  // Only while this stop runs (a test's exit unwinds through it).
  struct done {
    ~done() { detail::acting = false; }
  } const guard;
  termination::error_stop("SIGNAL", take(), termination::user_err_id);
}

}  // namespace vz::stop_signals
