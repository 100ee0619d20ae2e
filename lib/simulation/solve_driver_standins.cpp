// STAND-IN, see solve_driver_standins.hpp.
#include "simulation/solve_driver_standins.hpp"

#include "core/termination.hpp"

namespace solve_driver_standins {
void reset() { hook = nullptr; }
}  // namespace solve_driver_standins

void kvsim(step_solve_args& args, vz::errmes_t& errmes) {
  if (solve_driver_standins::hook) return solve_driver_standins::hook(args);
  errmes = "E-The classic step solve is not part of this build";
  termination::error_stop("KVSIM", errmes.view(), termination::prog_err_id);
}
