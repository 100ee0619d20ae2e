#include "lu/ma50h.hpp"

#include <cblas.h>

#include <algorithm>
#include <utility>

#include "lu/blas_buffer.hpp"

void ma50h(bool trans, std::int32_t m, std::int32_t n, vz::fview<float> av, std::int32_t lda,
           vz::fview<std::int32_t> ipivv, vz::fview<float> bv, std::int32_t icntl5) {
  const float* a = av.data();
  const std::int32_t* ipiv = ipivv.data();  // ipiv[k-1] = IPIV(K)
  float* b = bv.data();                     // b[k-1] = B(K)
  auto A = [&](std::int32_t i, std::int32_t j) -> const float& {
    return a[static_cast<std::int64_t>(j - 1) * lda + (i - 1)];
  };
  std::int32_t rank = std::min(m, n);
  while (rank > 0 && ipiv[rank - 1] <= 0) --rank;
  // The triangular solves of the library need its work buffer.
  if (icntl5 >= 1 && rank > 0) vz::blas_buffer::ensure();
  if (!trans) {
    for (std::int32_t k = 1; k <= rank; ++k) std::swap(b[k - 1], b[ipiv[k - 1] - 1]);
    if (icntl5 >= 1) {
      if (rank > 0) {
        cblas_strsv(CblasColMajor, CblasLower, CblasNoTrans, CblasUnit, rank, a, lda, b, 1);
        cblas_strsv(CblasColMajor, CblasUpper, CblasNoTrans, CblasNonUnit, rank, a, lda, b, 1);
      }
    } else {
      for (std::int32_t j = 1; j <= rank - 1; ++j)
        if (b[j - 1] != 0.0f) cblas_saxpy(rank - j, -b[j - 1], &A(j + 1, j), 1, &b[j], 1);
      for (std::int32_t j = rank; j >= 2; --j) {
        if (b[j - 1] != 0.0f) {
          b[j - 1] = b[j - 1] / A(j, j);
          cblas_saxpy(j - 1, -b[j - 1], &A(1, j), 1, &b[0], 1);
        }
      }
      if (rank >= 1) b[0] = b[0] / A(1, 1);
    }
    for (std::int32_t j = rank + 1; j <= n; ++j) b[j - 1] = 0.0f;
    for (std::int32_t j = rank + 1; j <= n; ++j) std::swap(b[j - 1], b[-ipiv[j - 1] - 1]);
  } else {
    for (std::int32_t k = n; k >= rank + 1; --k) std::swap(b[k - 1], b[-ipiv[k - 1] - 1]);
    if (rank >= 1) {
      if (icntl5 >= 1) {
        cblas_strsv(CblasColMajor, CblasUpper, CblasTrans, CblasNonUnit, rank, a, lda, b, 1);
        cblas_strsv(CblasColMajor, CblasLower, CblasTrans, CblasUnit, rank, a, lda, b, 1);
      } else {
        b[0] = b[0] / A(1, 1);
        for (std::int32_t i = 2; i <= rank; ++i)
          b[i - 1] = (b[i - 1] - cblas_sdot(i - 1, &A(1, i), 1, &b[0], 1)) / A(i, i);
        for (std::int32_t i = rank - 1; i >= 1; --i)
          b[i - 1] -= cblas_sdot(rank - i, &A(i + 1, i), 1, &b[i], 1);
      }
    }
    for (std::int32_t k = rank + 1; k <= m; ++k) b[k - 1] = 0.0f;
    for (std::int32_t k = rank; k >= 1; --k) std::swap(b[k - 1], b[ipiv[k - 1] - 1]);
  }
}
