// Program identity, file names and command-line settings of the model program. The fields that
// the command line and the Command file set lie below, in command/kvbas1_settings.hpp; reset()
// returns them to their start values.
#pragma once

#include "command/kvbas1_settings.hpp"

namespace kvbas1 {

void reset();

}  // namespace kvbas1
