// The run's display settings, set at start from the display options of the Command file (DPW, DPL,
// DDC, DPN, D1C, DOI), and the Display file's current page and line, carried from one display to
// the next.
#pragma once

#include <cstdint>

namespace kvdspi {
inline std::int32_t dsppw = 132;  // page width, 70 to 200
inline std::int32_t dsppl = 58;   // page length, at least 20
inline std::int32_t dspdec = 6;   // decimals shown, 0 to 10
inline std::int32_t dspcpn = 0;   // current page number
inline std::int32_t dspcln = 0;   // current line on it
}  // namespace kvdspi
namespace kvdspl {
inline bool dspanp = false;  // every display starts on a new page
inline bool dspoim = false;  // the notes on identical rows are left out
inline bool d1drow = true;   // a one-dimensional array is shown as a row
}  // namespace kvdspl

namespace display_settings {
void reset();
}  // namespace display_settings
