// STAND-IN for the classic step solve driver kvsim (the step solve drivers of the LU layer),
// which the equation system of a pass calls when the Command file asks for the classic driver.
// Until it is part of the library a run that reaches it stops; a test may install a hook in its
// place that receives the call.
#pragma once

#include <functional>

#include "core/errmes.hpp"
#include "core/state.hpp"
#include "lu/step_solve_args.hpp"

namespace solve_driver_standins {
// When set, the stand-in calls it instead of stopping.
inline std::function<void(step_solve_args& args)> hook;
void reset();
inline const bool reset_registered = vz::state::register_reset(&reset);
}  // namespace solve_driver_standins

void kvsim(step_solve_args& args, vz::errmes_t& errmes);
