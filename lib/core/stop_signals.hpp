// SIGINT, SIGTERM, SIGHUP and SIGPIPE end a run as a failure that cleans up after itself: the
// signal is only noted, and the next routine that enters (or the next line written) stops the run
// through the error stop, which removes the run's work files and ends with exit code 1. Once the
// run has begun to stop (for a signal or for an error) or to end, further signals change nothing:
// a second SIGTERM, as a process-group kill or a time limit sends it, does not cut the clean-up
// short, and the run still ends with its LOG and without its temporaries. After SIGPIPE (the
// reader of the terminal output gone) the writes to it fail without a signal. A run that ignores
// hangups or broken pipes from its start (as under nohup) keeps ignoring them.
#pragma once

#include <csignal>
#include <string_view>

#include "core/state.hpp"

namespace vz::stop_signals {

// The first signal received and not yet acted on (0: none).
inline volatile std::sig_atomic_t pending = 0;

// Installs the handlers (once per process; again changes nothing). A program installs them as
// its very first act, before the shared libraries it uses start (core/os_start.hpp), so that a
// signal is only noted from then on.
void install();
// While the run starts (from the program's first act until its start-up has read the command
// line and knows where its output goes) a signal is noted and held: the stop it causes comes at
// the first routine after release(), when the stop can report it, keep the run's account at its
// LOG's name and leave nothing else behind.
void hold();
void release();
// Stops the run for the pending signal (see above); called only while one is pending. Does
// nothing (the signal stays pending) while the run is already stopping or ending, or while the
// signal is held.
void act();
// Reports the pending signal in the run's output and takes it (pending is 0 after); returns the
// message of the stop it causes.
std::string_view take();

namespace detail {
// The run is stopping for a signal.
inline bool acting = false;
// A signal is held (hold, release).
inline bool held = false;
}  // namespace detail

inline void reset() {
  pending = 0;
  detail::acting = false;
  detail::held = false;
}
inline const bool reset_registered = vz::state::register_reset(&reset);

}  // namespace vz::stop_signals
