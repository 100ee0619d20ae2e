#include "core/process_exit.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/io_runtime.hpp"
#include "core/os_seam.hpp"
#include "core/stop_causes.hpp"
#include "core/stop_signals.hpp"

namespace vz {
namespace {
bool g_throw = false;

std::vector<exit_cleanup_fn>& cleanups() {
  static std::vector<exit_cleanup_fn> fns;
  return fns;
}
bool g_cleaning = false;

void run_cleanups() {
  if (g_cleaning) return;  // a clean-up that ended the process itself
  g_cleaning = true;
  struct done {
    ~done() { g_cleaning = false; }
  } const guard;
  for (exit_cleanup_fn fn : cleanups()) fn();
}
}  // namespace

void throw_on_exit(bool on) { g_throw = on; }
bool exits_throw() { return g_throw; }

bool register_exit_cleanup(exit_cleanup_fn fn) {
  auto& fns = cleanups();
  if (std::find(fns.begin(), fns.end(), fn) == fns.end()) fns.push_back(fn);
  return true;
}

void process_exit(int code) {
  run_cleanups();
  // The files the run wrote: put in place when it ends without error, else removed (an earlier
  // file of each name stays as it was). A file that cannot be put in place fails the run.
  const io::finish_report outputs = io::finish_outputs(code == 0);
  if (code == 0 && !outputs.success) {
    for (const std::string& why : outputs.failures) os::current().write_error(why + "\n");
    code = 1;
  }
  os::current().flush();
  // What the run printed last could not be written to the terminal: the run has not done all it
  // was asked (a failure met earlier stopped the run and said so).
  if (code == 0 && stop_signals::terminal_failure() != 0) {
    os::current().write_error(
        std::string("The run failed: its output to the terminal (its standard output) could not be written (") +
        std::strerror(stop_signals::terminal_failure()) + ")\n");
    code = 1;
  }
  if (g_throw) throw ProcessExit{code};
  std::fflush(nullptr);
#if defined(VZ_ADDRESS_SANITIZER)
  // The leak check runs among the exit handlers.
  std::exit(code);
#else
  // Everything the run leaves is settled: its files, its LOG and what it printed. The handlers
  // that exit() would still run belong to the libraries, and the BLAS library's waits for its
  // threads to finish; under a limit on the address space a thread may never finish (it retries
  // for ever a work buffer it cannot have), and the process would never end. So it ends here.
  ::_exit(code);
#endif
}

[[noreturn]] void check_failed(const char* what, const char* file, int line) {
  std::fprintf(stderr, "Bounds check failed: %s (%s:%d)\n", what, file, line);
  std::fflush(stderr);
  std::abort();
}

}  // namespace vz
