// Stand-in for the copies of a coefficient's current values into a flat single-precision array
// that the shock statements need from the value writers and the formula support (the core value
// writer in its "arr-nogaps" mode, and the copy of all values), until those routines are built
// where the closure can reach them. Values are reached through the model's storage hooks.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/errmes.hpp"

namespace vz {

// The values of coefficient csno without gaps, first argument fastest, to out(start ..): per
// argument k either the positions of set argsetno[k] within the declared set (the declared set
// itself, or a subset of it, through the subset maps) or, when argsetno[k] is 0, the one element
// at position argeltno[k] of the declared set. With usearginfo false all values. Stops (15300)
// when out has no room for them. Returns their number.
std::int64_t copy_coefficient_values(std::int32_t csno, bool usearginfo, const std::array<std::int32_t, 15>& argsetno,
                                     const std::array<std::int32_t, 15>& argeltno, std::span<float> out,
                                     std::int64_t start, vz::errmes_t& errmes);

}  // namespace vz
