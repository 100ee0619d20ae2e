// The simulation of the shared main program: the subinterval loop with its attempts, the
// multi-step calculations of each attempt and the passes of each calculation, with the preliminary
// pass and the sizing after it, and the end of the run. Each pass calls the program's generated
// sequencers phase by phase (reads and formulas, equations, backsolves, updates) and the library
// between them; what is model specific comes only from the program's description of itself.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/state.hpp"
#include "driver/model_program.hpp"

namespace kvprog {

// The counters of the loops that no run module holds, kept here so that a test that ran the loops
// in its own process sees how far they came.
struct loop_counters {
  std::int32_t npass = 1, npassa = 1, nstep = 1;  // passes planned and announced, steps
  bool udcpas = false;                            // the extra pass for updated coefficient values
  std::int32_t nmstps = 1;                        // stages of the multi-step loop
  std::int32_t passes_run = 0;                    // every pass started in the run (the preliminary one too)
  std::int32_t attempts_redone = 0;               // subinterval attempts abandoned and redone
  // CPU seconds of the phases of the passes of the run.
  double cpu_reads = 0.0, cpu_equations = 0.0, cpu_solve = 0.0, cpu_backsolve = 0.0, cpu_updates = 0.0;
  bool strhs = false, rustp1 = false, rhonew = false;
  std::int32_t strhnz = 0;
  std::int32_t nwens_at_attempt = 0, nwensalloksubint = 0;
  // The final status of the run, kept apart from the error buffer so that a failure reported late
  // (for example by the summary of the equations not well satisfied) still decides the exit code.
  vz::errmes_t final_status;
};

inline loop_counters loops;

// The simulation of a run that has been set up, and the end of the run; ends the process.
[[noreturn]] void run_simulation(const vz::model_program& p, vz::errmes_t& errmes);

void reset_loops();
inline const bool loops_reset_registered = vz::state::register_reset(&reset_loops);

}  // namespace kvprog
