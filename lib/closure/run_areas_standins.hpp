// Stand-ins for the fields of the run modules that the run's start-up sets and the shocks and
// subtotals read, with their final names, until the run files provide them: the multi-step
// calculations of the simulation and the number of subtotals.
#pragma once

#include <array>
#include <cstdint>

namespace dxinc5 {
inline constexpr std::int32_t dmstsl = 3;
inline std::int32_t nmstsl = 1;                       // multi-step calculations (1 to 3)
inline std::array<std::int32_t, dmstsl + 1> mstsl{};  // steps of each, entries 1..3
inline std::int32_t nsubto = 0;                       // subtotals
}  // namespace dxinc5

namespace run_areas_standins {
void reset();
}
