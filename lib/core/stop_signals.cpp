#include "core/stop_signals.hpp"

#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "core/stop_causes.hpp"
#include "core/termination.hpp"
#include "core/vzrun.hpp"
#include "core/vz_output.hpp"

namespace vz::stop_signals {
namespace {

// Only the first signal is kept: the stop it causes is under way or about to be.
extern "C" void note_signal(int signal) {
  if (pending == 0) pending = signal;
}

// The signals of fixed number whose default action ends the process and that come from outside
// it (a user, the terminal, a timer, a limit, the system's power supply).
constexpr int fixed_signals[] = {SIGHUP,    SIGINT,  SIGQUIT, SIGPIPE, SIGALRM,   SIGTERM, SIGUSR1,
                                 SIGUSR2,   SIGPROF, SIGVTALRM, SIGXCPU, SIGIO,
#if defined(SIGPWR)
                                 SIGPWR,
#endif
#if defined(SIGSTKFLT)
                                 SIGSTKFLT,
#endif
};

}  // namespace

std::size_t stop_set(int* signals, std::size_t room) {
  std::size_t n = 0;
  for (const int s : fixed_signals)
    if (n < room) signals[n++] = s;
#if defined(SIGRTMIN)
  // The real-time signals that the C library leaves to programs.
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s)
    if (n < room) signals[n++] = s;
#endif
  return n;
}

bool kept_ignored(int signal) {
  return signal == SIGHUP || signal == SIGINT || signal == SIGQUIT || signal == SIGPIPE;
}

void install() {
  struct sigaction how {};
  how.sa_handler = note_signal;
  sigemptyset(&how.sa_mask);
  // Every signal is only noted: none, also not a second one, ends the process in the middle of
  // the clean-up.
  how.sa_flags = 0;
  int signals[96];
  const std::size_t n = stop_set(signals, sizeof signals / sizeof signals[0]);
  for (std::size_t k = 0; k < n; ++k) {
    // A signal of the terminal that the run was started to ignore (nohup, a script's background
    // job) stays ignored.
    struct sigaction was {};
    if (kept_ignored(signals[k]) && sigaction(signals[k], nullptr, &was) == 0 && was.sa_handler == SIG_IGN) continue;
    sigaction(signals[k], &how, nullptr);
  }
  // A write beyond the file-size limit fails as a write error of the file (which the run reports
  // and stops on) rather than killing the process.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
  // The limit on processor time as the run has it: SIGXCPU then names it.
  // (Read once: a SIGXCPU that came meanwhile has raised it.)
  static bool cpu_limit_read = false;
  rlimit cpu{};
  if (!cpu_limit_read && getrlimit(RLIMIT_CPU, &cpu) == 0 && cpu.rlim_cur != RLIM_INFINITY)
    causes_detail::cpu_limit_seconds = static_cast<long long>(cpu.rlim_cur);
  cpu_limit_read = true;
}

std::string name_of(int signal) {
  if (signal <= 0) return {};
#if defined(SIGRTMIN)
  if (signal >= SIGRTMIN && signal <= SIGRTMAX)
    return signal == SIGRTMIN ? "SIGRTMIN" : "SIGRTMIN+" + std::to_string(signal - SIGRTMIN);
#endif
  if (const char* abbrev = sigabbrev_np(signal); abbrev != nullptr) return std::string("SIG") + abbrev;
  return {};
}

void note_terminal_failure(int err) {
  if (causes_detail::terminal_error != 0) return;
  causes_detail::terminal_error = err != 0 ? err : EIO;
  if (pending == 0) pending = terminal_lost;
}

int terminal_failure() { return causes_detail::terminal_error; }

std::string_view take() {
  const int signal = pending;
  pending = 0;
  if (signal == terminal_lost) {
    vz_output::say("\\\\n %% The run's output to the terminal (its standard output) could not be written (",
                   std::strerror(causes_detail::terminal_error),
                   "): what it prints would be lost, so the run stops.");
    return "E-The output to the terminal could not be written";
  }
  const std::string name = name_of(signal);
  if (signal == SIGXCPU) {
    const long long limit = causes_detail::cpu_limit_seconds;
    const std::string used =
        limit >= 0 ? "the " + std::to_string(limit) + " s of processor time" : std::string("the processor time");
    vz_output::say("\\\\n %% The run was stopped by signal ", std::to_string(signal), " (SIGXCPU): it has used ", used,
                   " that its limit allows (ulimit -t).");
    return "E-The limit on processor time is reached";
  }
  vz_output::say("\\\\n %% The run was stopped by signal ", std::to_string(signal),
                 name.empty() ? std::string(".") : " (" + name + ").");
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
