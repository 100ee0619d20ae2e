// Solve with the LU factors of a dense M x N matrix (row and column interchanges, rank RANK).
#pragma once

#include <cstdint>

#include "core/farray.hpp"

// b: on entry the right-hand side, on exit the solution. icntl5 >= 1 uses level-2 BLAS.
void ma50h(bool trans, std::int32_t m, std::int32_t n, vz::fview<float> a, std::int32_t lda,
           vz::fview<std::int32_t> ipiv, vz::fview<float> b, std::int32_t icntl5);
