// A check that two square sparse matrices in compressed-column form are equal entry by entry: the
// left-hand side rebuilt after an unsuccessful factorisation against the copy kept before it.
#pragma once

#include <cstdint>

#include "core/errmes.hpp"

// Matrix k (1, 2): nzk entries, values coefk, rows rowk, column starts colptk(1..nrow) (column
// nrow ends at the matrix's own count). Every nonzero entry of matrix 1 must stand with the same
// value in the same row and column of matrix 2; entries only in matrix 2 are not looked for, and a
// matrix 2 with more entries is refused. Discrepancies are reported, up to 20, and the run stops
// ("E-Matrices not equal"). d1 and d2, the capacities, are not used.
void kvcsp(std::int32_t nrow, std::int32_t d1, std::int32_t nz1, const float* coef1, const std::int32_t* row1,
           const std::int32_t* colpt1, std::int32_t d2, std::int32_t nz2, const float* coef2,
           const std::int32_t* row2, const std::int32_t* colpt2, vz::errmes_t& errmes);
