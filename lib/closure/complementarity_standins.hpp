// Stand-ins for the shared areas of the complementarity code that the shocks read, with their
// final names, until complementarities are built (the programs' models have none, so every flag
// stays at its start value in their runs). The approximate-run flag cpdoap is the run areas' own.
#pragma once

#include <cstdint>

#include "command/run_areas.hpp"
#include "core/ftext.hpp"

namespace cplog1 {
inline bool cpdoac = false;  // the accurate run of a complementarity simulation is in progress
}  // namespace cplog1
namespace cplog1a {
inline bool cpfstpasdoneaccrun = false;  // the first pass of the accurate run is done
}
namespace cplog2 {
inline bool cpvrsl = false;  // the current step is being taken at a reduced length
}
namespace cpdbl2 {
inline double cpslen = 0.0;  // the part of the step now being taken
inline double cpsdon = 0.0;  // the part of the step already taken
}  // namespace cpdbl2
namespace cpch1 {
inline vz::ftext<6> meth0;  // the run's solution method
}
namespace cplog4 {
inline bool autac0 = false;  // the run's automatic-accuracy setting
}

namespace complementarity_standins {
void reset();
}
