#include "driver/model_program.hpp"

#include <cstdlib>
#include <new>
#include <span>

#include "core/errmes.hpp"
#include "core/io_runtime.hpp"
#include "core/os_seam.hpp"
#include "core/process_exit.hpp"
#include "core/stop_signals.hpp"
#include "core/termination.hpp"
#include "driver/program_words.hpp"
#include "driver/setup_steps.hpp"
#include "driver/simulation_loop.hpp"
#include "simulation/homogeneity_jobs.hpp"

namespace vz {
namespace {

// Memory held from the start of the run for its end: given back when an allocation fails, so
// that the stop that follows (its messages, the LOG, the removal of the temporaries) has room.
constexpr std::size_t reserve_bytes = std::size_t{4} << 20;
void* reserve = nullptr;

// The allocation status of the run's insufficient-memory stops.
constexpr std::int32_t no_storage = 5020;

void release_reserve() {
  std::free(reserve);
  reserve = nullptr;
}

void run(const model_program& p, const std::vector<std::string>& args) {
  vz::errmes_t errmes;
  // "--help" and "--version" answer and end the run before anything else.
  for (const std::string& a : args) {
    if (a != "--help" && a != "--version") continue;
    vz::os::write_terminal(a == "--help" ? program_words::help_text(p.name)
                                         : program_words::version_text(p.name, p.banner));
    vz::process_exit(0);
  }
  // Taken already as the program started (core/os_start.hpp), where it does so: a signal is held
  // until the start-up has read the command line.
  vz::stop_signals::hold();
  vz::stop_signals::install();
  vz::io::begin_run();
  // A job of the automated homogeneity check, started by the check of a run of this program.
  if (!args.empty() && args[0] == "-job") {
    vz::stop_signals::release();
    homogeneity_jobs::run_job(std::span<const std::string>(args).subspan(1), errmes);
    vz::process_exit(0);
  }
  kvprog::start_of_run(p, args, errmes);
  kvprog::command_file_and_options(p, errmes);
  kvprog::model_tables(p, errmes);
  kvprog::run_set_up(p, errmes);
  kvprog::last_checks(errmes);
  kvprog::run_simulation(p, errmes);
}

}  // namespace

void run_model_program(const model_program& p, const std::vector<std::string>& args) {
  if (reserve == nullptr) reserve = std::malloc(reserve_bytes);
  // An allocation that fails anywhere in the run (one that the run's own memory checks do not
  // see first) ends it as they do: the insufficient-memory stop, which removes the run's
  // temporaries and keeps its LOG.
  try {
    run(p, args);
  } catch (const std::bad_alloc&) {
    release_reserve();
    try {
      termination::error_stop("KVPROG", "E-Insufficient memory", termination::alloc_err_id, no_storage);
    } catch (const std::bad_alloc&) {
      // Not even the stop found memory: the run's files are still settled as the end of a
      // failed run settles them.
      vz::process_exit(1);
    }
  }
  // The stop returns only inside an error context, which the top of the run never is.
  vz::process_exit(1);
}

}  // namespace vz
