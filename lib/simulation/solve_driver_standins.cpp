// STAND-INS, see solve_driver_standins.hpp.
#include "simulation/solve_driver_standins.hpp"

#include "core/termination.hpp"

namespace solve_driver_standins {
void reset() { hook = nullptr; }
namespace {

void solve(bool defaultdriver, step_solve_args& args, vz::errmes_t& errmes) {
  if (hook) return hook(defaultdriver, args);
  errmes = "E-The step solve is not part of this build";
  termination::error_stop(defaultdriver ? "KVSIM_OPT" : "KVSIM", errmes.view(), termination::prog_err_id);
}
}  // namespace
}  // namespace solve_driver_standins

void kvsim_vz::kvsim_opt(step_solve_args& args, vz::errmes_t& errmes) {
  solve_driver_standins::solve(true, args, errmes);
}

void kvsim(step_solve_args& args, vz::errmes_t& errmes) { solve_driver_standins::solve(false, args, errmes); }
