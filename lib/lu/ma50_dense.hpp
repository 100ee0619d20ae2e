// Dense LU kernels of the MA50 family (BLAS level 1, 2 and 3) and the storage compression of
// the block pivot analysis.
#pragma once

#include <cstdint>

#include "core/farray.hpp"

// CPU seconds spent in the matrix-matrix products of ma50g, summed over all calls.
namespace tsgemmcpu {
inline float totalsgemmcpu = 0.0f;
void reset();
}  // namespace tsgemmcpu

// LU factorisation with row pivoting of the M-by-N matrix A (leading dimension LDA, length at
// least LDA*N); columns without an acceptable pivot (modulus > PIVTOL) are moved to the end.
// IPIV(k) >= k is the row swapped with row k at step k; IPIV(p) = -K marks a rejected column.
void ma50e(std::int32_t m, std::int32_t n, vz::fview<float> a, std::int32_t lda, float pivtol,
           vz::fview<std::int32_t> ipiv, std::int32_t& rank);
void ma50f(std::int32_t m, std::int32_t n, vz::fview<float> a, std::int32_t lda, float pivtol,
           vz::fview<std::int32_t> ipiv, std::int32_t& rank);
void ma50g(std::int32_t m, std::int32_t n, vz::fview<float> a, std::int32_t lda, std::int32_t nb,
           float pivtol, vz::fview<std::int32_t> ipiv, std::int32_t& rank);

// Squeezes the free positions (IND = 0) out of list storage; lists keep their order.
void ma50d(std::int32_t la, vz::fview<float> a, vz::fview<std::int32_t> ind,
           vz::fview<std::int32_t> iptr, std::int32_t n, std::int32_t& disp, bool reals);
