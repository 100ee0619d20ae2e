#include "driver/model_program.hpp"

#include <span>

#include "core/errmes.hpp"
#include "core/io_runtime.hpp"
#include "core/os_seam.hpp"
#include "core/process_exit.hpp"
#include "core/stop_signals.hpp"
#include "driver/program_words.hpp"
#include "driver/setup_steps.hpp"
#include "driver/simulation_loop.hpp"
#include "simulation/homogeneity_jobs.hpp"

namespace vz {

void run_model_program(const model_program& p, const std::vector<std::string>& args) {
  vz::errmes_t errmes;
  // "--help" and "--version" answer and end the run before anything else.
  for (const std::string& a : args) {
    if (a != "--help" && a != "--version") continue;
    vz::os::write_terminal(a == "--help" ? program_words::help_text(p.name)
                                         : program_words::version_text(p.name, p.banner));
    vz::process_exit(0);
  }
  vz::stop_signals::install();
  vz::io::begin_run();
  // A job of the automated homogeneity check, started by the check of a run of this program.
  if (!args.empty() && args[0] == "-job") {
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

}  // namespace vz
