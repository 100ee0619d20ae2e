// What both step solve drivers do alike in a pass: the argument tables of the condensed
// variables, the progress lines, the left-hand side read from the Equations file or re-read from
// the Equations work file, the comparison of the pass's solution with the previous pass, and the
// shocks of the first pass.
#pragma once

#include <cstdint>

#include "core/errmes.hpp"

namespace vz::step_solve {

// dxinc1::cvcnin and cvcstn of the condensed variables (status "c", in model order) from the
// model's variable tables; a table beyond dxinc1::dcvcsn stops the run ("E-DCVCSN error").
void condensed_argument_tables(vz::errmes_t& errmes);

}  // namespace vz::step_solve
