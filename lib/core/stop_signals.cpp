#include "core/stop_signals.hpp"

#include <string>

#include "core/termination.hpp"
#include "core/vz_output.hpp"

namespace vz::stop_signals {
namespace {

extern "C" void note_signal(int signal) { pending = signal; }

}  // namespace

void install() {
  struct sigaction how {};
  how.sa_handler = note_signal;
  sigemptyset(&how.sa_mask);
  how.sa_flags = SA_RESETHAND;  // a second signal ends the process at once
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

void act() {
  const int signal = pending;
  pending = 0;
  vz_output::say("\\\\n %% The run was stopped by signal ", std::to_string(signal),
                 signal == SIGINT    ? " (SIGINT)."
                 : signal == SIGTERM ? " (SIGTERM)."
                 : signal == SIGHUP  ? " (SIGHUP)."
                 : signal == SIGPIPE ? " (SIGPIPE)."
                                     : ".");
  termination::error_stop("SIGNAL", "E-Run stopped by a signal", termination::user_err_id);
}

}  // namespace vz::stop_signals
