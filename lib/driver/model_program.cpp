#include "driver/model_program.hpp"

#include "core/errmes.hpp"
#include "core/stop_signals.hpp"
#include "driver/setup_steps.hpp"

namespace vz {

void run_model_program(const model_program& p, const std::vector<std::string>& args) {
  vz::errmes_t errmes;
  vz::stop_signals::install();
  kvprog::start_of_run(p, args, errmes);
  kvprog::command_file_and_options(p, errmes);
  kvprog::model_tables(p, errmes);
  kvprog::run_set_up(p, errmes);
  kvprog::last_checks(errmes);
  kvprog::end_after_set_up(errmes);
}

}  // namespace vz
