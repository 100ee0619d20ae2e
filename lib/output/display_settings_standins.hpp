// STAND-INS for the shared areas of the display settings that the Command file's options fill and
// the value writers pass to the Display writer, with their final names (reset with the run state
// stand-ins).
#pragma once

#include <cstdint>

namespace kvdspi {
inline std::int32_t dsppw = 132;  // page width
inline std::int32_t dsppl = 58;   // page length
inline std::int32_t dspdec = 6;   // decimals
inline std::int32_t dspcpn = 0;
inline std::int32_t dspcln = 0;
}  // namespace kvdspi
namespace kvdspl {
inline bool dspanp = false;
inline bool dspoim = false;
inline bool d1drow = true;
}  // namespace kvdspl
