// STAND-IN for the homogeneity check of the complementarity and homogeneity subsystem, which
// replaces it: the check of the Equations-file matrix that a run asks for. Until the check is part
// of the library, a run that asks for it stops, rather than going on as if the check had passed.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"

// The real or nominal homogeneity check (kvbas1::homotypetocheck) of the column-ordered matrix of
// eqnz entries (values eqcoef, rows eqrow, column starts in dxinc5::colptr).
void kvhomot(std::int32_t mmnz, std::int32_t eqnz, std::span<const float> eqcoef, std::span<const std::int32_t> eqrow,
             std::string_view prognv, vz::errmes_t& errmes);
