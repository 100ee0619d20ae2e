// Sizes and settings of the simulation that the model tables and stores refer to. The module
// belongs to the memory planning; these are the fields the model tables use, and the memory
// planning adds its own beside them.
#pragma once

#include <cstdint>

namespace dxinc1 {

inline std::int32_t dcsstn = 0;  // allocated length of kxkvcom1::csstn
inline std::int32_t tpstel = 0;  // positions of the element-name store written at start-up
inline std::int32_t numcvc = 0;  // condensed variables
// Sizes of the simulator's formula code and work arrays, from the auxiliary files.
inline std::int32_t mxdxrs = 0, mxdxis = 0, mxdxlg = 0, mxdxop = 0, mxdxin = 0, mxdxrc = 0, mxdxic = 0, mxdxns = 0;

void reset();

}  // namespace dxinc1
