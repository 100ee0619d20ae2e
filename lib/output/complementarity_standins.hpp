// STAND-INS for the complementarity flags the header transfers read, with their final names.
#pragma once

namespace cplog1 {
inline bool cpdoap = false;  // doing the approximate run of a complementarity simulation
inline bool cpdoac = false;  // doing the accurate run
}  // namespace cplog1
namespace cplog7 {
inline bool cpskac = false;  // the accurate run is skipped
}  // namespace cplog7
