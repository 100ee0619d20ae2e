// The stretches of the main program's start-up and set-up, in the order the driver runs them.
// Each works on the run's settings (kvprog::run) and the run modules, and stops the run on any
// failure.
#pragma once

#include <string>
#include <vector>

#include "core/errmes.hpp"
#include "driver/model_program.hpp"

namespace kvprog {

// Identity, call information, the start values, the start-up of the run (command line, options
// stage, temporary log, banner) and the program's own command-line words.
void start_of_run(const vz::model_program& p, const std::vector<std::string>& args, vz::errmes_t& errmes);
// The Command file (or the options screen), the statement store, the counts of the extra
// statements, the auxiliary files opened, the option statements and the command-line overrides,
// the servant's display settings, the random generator and the CPU clock.
void command_file_and_options(const vz::model_program& p, vz::errmes_t& errmes);
// The leading sections of the Auxiliary Statement file, the model tables allocated, the checks
// that program and auxiliary files belong together, the Auxiliary Table file's tables, the
// complementarity tolerances and the element work file.
void model_tables(const vz::model_program& p, vz::errmes_t& errmes);
// The extra statements, sets and kinds of work, closure and subtotal counts, the run report, the
// solution statements and non-data files, post-simulation, master and servant decisions, levels
// results and the Newton variable, and the data files.
void run_set_up(const vz::model_program& p, vz::errmes_t& errmes);
// The temporary log closed and the last checks before the loops.
void last_checks(vz::errmes_t& errmes);

}  // namespace kvprog
