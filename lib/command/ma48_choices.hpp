// Choices for the MA48 analysis made by the Command file.
#pragma once

#include "core/ftext.hpp"
#include "core/state.hpp"

namespace vzbas1_variables {

// Compressions in the MA48 analysis: "yes", "few" or "no ".
inline vz::ftext<3> compressma48a{"no "};

void reset_ma48_choices();
inline const bool reset_ma48_choices_registered = vz::state::register_reset(&reset_ma48_choices);

}  // namespace vzbas1_variables
