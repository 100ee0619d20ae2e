// The nonzero count of one submatrix, printed after its last row with the statement echo on.
#pragma once

#include <cstdint>

#include "core/errmes.hpp"

// "(Number of nonzeros is n.)"
void kxecnz(std::int32_t smnz, vz::errmes_t& errmes);
// The count split between the left-hand side and the shock columns.
void kvenz2(std::int32_t lhsnz, std::int32_t rhsnz, vz::errmes_t& errmes);
