// What stops a run from outside it (core/stop_signals.hpp): the signals whose default action would
// end the process, and a write to the terminal that fails.
//
// Every signal whose default action would end the process stops the run, but SIGKILL and SIGSTOP
// (which no process can take) and the faults of the program's own instructions (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT): SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1,
// SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGPWR, SIGSTKFLT, SIGIO, SIGXCPU (the soft limit on
// processor time, ulimit -S -t) and the real-time signals. The message of the stop names the
// signal, and for SIGXCPU the limit.
//
// The signals of the terminal (SIGHUP, SIGINT, SIGQUIT, SIGPIPE) that the process was started to
// ignore stay ignored: nohup ignores hangups so that the run outlives its terminal, and a shell
// starts a background job of a script with SIGINT and SIGQUIT ignored so that the keyboard's
// interrupt does not reach it. The other signals are the run's whatever the process was started
// with, and so are those blocked when it started: they are unblocked once the libraries have
// started (core/os_start.hpp).
//
// A write to the terminal (standard output) that fails (a full device, a pipe whose reader has
// gone while SIGPIPE is ignored) stops the run in the same way: what the run prints would be lost
// and the run would seem to have succeeded.
#pragma once

#include <cstddef>
#include <string>

#include "core/state.hpp"

namespace vz::stop_signals {

// The value of `pending` (core/stop_signals.hpp) for a failed write to the terminal.
inline constexpr int terminal_lost = -1;

// The signals that stop the run, in `signals` (at most `room`); returns their number. Only system
// calls and fixed storage: it serves before the libraries start.
std::size_t stop_set(int* signals, std::size_t room);
// The signals whose disposition of ignoring them at the start stays (see above).
bool kept_ignored(int signal);
// The name of a signal: "SIGTERM", "SIGRTMIN+3"; "" where it has none.
std::string name_of(int signal);

// A write to the terminal failed with the system's error err: the run stops on it as on a signal
// (the first stop noted is kept). Once noted, later failures change nothing.
void note_terminal_failure(int err);
// The error of the first failed write to the terminal (0: none).
int terminal_failure();

namespace causes_detail {
// The error of the first failed write to the terminal.
inline int terminal_error = 0;
// The soft limit on processor time when the handlers were first installed, in seconds (-1: none);
// the system raises the limit by a second each time it sends SIGXCPU.
inline long long cpu_limit_seconds = -1;
inline void reset() { terminal_error = 0; }
inline const bool reset_registered = vz::state::register_reset(&reset);
}  // namespace causes_detail

}  // namespace vz::stop_signals
