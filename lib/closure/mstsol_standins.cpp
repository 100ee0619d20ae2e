// STAND-IN for subsystem 16 (memory planning: the memory work file of the multi-step solutions).
// Stand-ins for the memory work file of the multi-step solutions, until the memory planning
// provides it: the solutions always stay in memory, so there is nothing to read back or write.
#include "model/dxinc5.hpp"

namespace dxinc5 {

void kvarmstsol(bool, std::int32_t, std::int32_t, vz::errmes_t&) {}
void kvwdmstsol(std::int32_t, std::int32_t, vz::errmes_t&) {}

}  // namespace dxinc5
