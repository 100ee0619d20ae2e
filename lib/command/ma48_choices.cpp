#include "command/ma48_choices.hpp"

namespace vzbas1_variables {

void reset_ma48_choices() { compressma48a = "no "; }

}  // namespace vzbas1_variables
