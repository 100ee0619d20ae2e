// SIGINT, SIGTERM, SIGHUP and SIGPIPE end a run as a failure that cleans up after itself: the
// signal is only noted, and the next routine that enters (or the next line written) stops the run
// through the error stop, which removes the run's work files and ends with exit code 1. A second
// SIGINT, SIGTERM or SIGHUP ends the process at once; after SIGPIPE (the reader of the terminal
// output gone) the writes to it fail without a signal. A run that ignores hangups or broken pipes
// from its start (as under nohup) keeps ignoring them.
#pragma once

#include <csignal>

#include "core/state.hpp"

namespace vz::stop_signals {

// The signal received and not yet acted on (0: none).
inline volatile std::sig_atomic_t pending = 0;

// Installs the handlers (once per process).
void install();
// Stops the run for the pending signal (see above); called only while one is pending.
void act();

inline void reset() { pending = 0; }
inline const bool reset_registered = vz::state::register_reset(&reset);

}  // namespace vz::stop_signals
