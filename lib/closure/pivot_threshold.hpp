// The pivot threshold U of the sparse LU: from an old LU file ("UVAL", in either write type), the
// Command-file statement "Harwell parameter = ... ;" (0.1 without one), or the terminal; a value
// outside 0.01 .. 1 (except the default) is moved into that range with a warning.
#pragma once

#include <cstdint>

#include "core/errmes.hpp"

// The threshold without a statement, and the range a given one is moved into.
inline constexpr float harwell_parameter_start = 0.1F;
inline constexpr float harwell_parameter_lowest = 0.01F;
inline constexpr float harwell_parameter_highest = 1.0F;

void pzusp(bool useolu, std::int32_t luunit, float& u, vz::errmes_t& errmes);
