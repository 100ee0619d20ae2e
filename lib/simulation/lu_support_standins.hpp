// STAND-INS for the parts of the LU support that the equation system of a pass calls, which the
// LU support of the LU layer replaces: the guard on the lengths of the nonzero arrays, and the
// tearing of the condensed system (a debugging path, which stops the run here).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"

// Stops the run when MMNZ1 is smaller than MMNZ.
void kvtzz1(std::string_view caller, std::int32_t mmnz1, std::int32_t mmnz, bool ecshm, vz::errmes_t& errmes);
void kvtearcve(vz::errmes_t& errmes);
