// Newton's method in the passes of a simulation: at the Newton point of a pass (before its reads)
// the step's Newton case is settled — the usual shocks ('u'), the usual shocks with a Newton
// correction ('c'), or the correction alone ('n') — and after the pass's updates a pass of case 'n'
// is run again, with the step count unchanged, while corrections remain.
#pragma once

#include <cstdint>

#include "core/errmes.hpp"
#include "core/state.hpp"

namespace kvprog::newton_passes {

struct newton_state {
  char newtan = 'u';         // the Newton case of the current pass
  std::int32_t newtca = 0;   // corrections still to do after this pass
  bool dostep = true;        // the pass does its step (cleared on a correction repeat)
  bool repeat = false;       // the next pass repeats the current step as a Newton correction
};

inline newton_state newton;

void reset();
inline const bool reset_registered = vz::state::register_reset(&reset);

// At the start of a pass: whether it repeats the previous step as a Newton correction (the step
// count stays, no headline, no new Newton input); the pending repeat is taken.
bool take_repeat();

// The second headline line of a pass of a Newton run in one subinterval.
void headline_note();

// The Newton point of a pass that is not a repeat, in a run with equations: asks for (or takes
// from the options) the Newton case of the step and the number of corrections that follow; the
// corrections lengthen the calculation (npassa).
void newton_point(std::int32_t& npassa, vz::errmes_t& errmes);

// Before the equations of a pass: whether this pass works out the Newton error terms, which are
// cleared first when the model has them.
void error_terms_of_pass();

// After the updates of a pass (not in a servant): counts the correction just done; true when the
// step is repeated as the next correction (the message is shown and the repeat is pending).
bool after_updates(vz::errmes_t& errmes);

}  // namespace kvprog::newton_passes
