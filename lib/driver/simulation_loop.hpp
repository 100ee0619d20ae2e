// The simulation of the shared main program: the subinterval loop with its attempts, the
// multi-step calculations of each attempt and the passes of each calculation, with the preliminary
// pass and the sizing after it, and the end of the run. Each pass calls the program's generated
// sequencers phase by phase (reads and formulas, equations, backsolves, updates) and the library
// between them; what is model specific comes only from the program's description of itself.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "driver/main_settings.hpp"
#include "driver/model_program.hpp"

namespace kvprog {

// The simulation of a run that has been set up, and the end of the run; ends the process.
[[noreturn]] void run_simulation(const vz::model_program& p, vz::errmes_t& errmes);

}  // namespace kvprog
