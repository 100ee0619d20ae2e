// The shock values of a simulation without a Command file, asked for at the terminal once the
// shocked components are chosen: all 1, or per variable one value, a uniform value, values typed
// in, or the values of a text file.
#pragma once

#include <cstdint>
#include <span>

#include "core/errmes.hpp"
#include "core/text_array.hpp"
#include "core/text_field.hpp"

// Fills shock(1..tshock) (capacity mmshk) for the shkcmp(j) shocked components of each of the
// nvar variables vnam, variable after variable. shkun is the unit for a shock file, shfile its
// name.
void pzshk(std::int32_t nvar, const vz::text_array& vnam, std::span<const std::int32_t> ncomp,
           std::span<const std::int32_t> shkcmp, std::int32_t mmshk, std::int32_t tshock, std::span<float> shock,
           std::int32_t shkun, vz::text_field shfile, vz::errmes_t& errmes);
