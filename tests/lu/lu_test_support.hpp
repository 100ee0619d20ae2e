// Test helpers of the sparse LU suite: views of vectors, and a block rebuilt from its factors in
// the layout of the block factorisation.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/farray.hpp"

namespace lu_test {

// A 1-based view of a whole vector.
template <class T>
vz::fview<T> view(std::vector<T>& v) {
  return vz::fview<T>(v.data(), {static_cast<std::int64_t>(v.size())});
}

// fact, irnf: the block's factor arrays (element 0 is position 1); iptrl, iptru: N entries.
// Sparse steps: U entries negated, pivots stored as reciprocals; dense part: LU with row
// interchanges, which must have full column rank. Columns are taken in natural order.
inline std::vector<double> rebuild_block(int m, int n, int np, const float* fact,
                                         const std::int32_t* irnf, const std::int32_t* iptrl,
                                         const std::int32_t* iptru) {
  std::vector<double> a(static_cast<std::size_t>(m) * n, 0.0);
  auto F = [&](int p) { return static_cast<double>(fact[p - 1]); };
  auto I = [&](int p) { return irnf[p - 1]; };
  auto PL = [&](int k) { return k == 0 ? 2 : iptrl[k - 1]; };
  auto PU = [&](int k) { return iptru[k - 1]; };
  const int f0 = PL(n) + 1, mf = I(2), nf = n - np;
  std::vector<double> d(static_cast<std::size_t>(mf) * nf, 0.0);
  for (int j = 0; j < nf; ++j)
    for (int i = 0; i < mf; ++i) {
      double s = 0;
      for (int t = 0; t <= std::min(i, j); ++t)
        s += (t == i ? 1.0 : F(f0 + i + t * mf)) * F(f0 + t + j * mf);
      d[i + j * mf] = s;
    }
  for (int k = std::min(mf, nf); k >= 1; --k) {
    const int piv = I(f0 + mf + k - 1);
    if (piv != k)
      for (int j = 0; j < nf; ++j) std::swap(d[k - 1 + j * mf], d[piv - 1 + j * mf]);
  }
  for (int k = 1; k <= n; ++k) {
    double* out = &a[static_cast<std::size_t>(k - 1) * m];
    for (int p = PL(k - 1) + 1; p <= PU(k); ++p) {
      const int c = I(p);
      const double u = F(p);
      const int l1 = PU(c) + 1;
      out[I(l1) - 1] -= u / F(l1);
      for (int q = l1 + 1; q <= PL(c); ++q) out[I(q) - 1] -= u * F(q);
    }
    if (k <= np) {
      const int l1 = PU(k) + 1;
      if (PL(k) >= l1) {
        out[I(l1) - 1] += 1.0 / F(l1);
        for (int q = l1 + 1; q <= PL(k); ++q) out[I(q) - 1] += F(q);
      }
    } else {
      for (int i = 0; i < mf; ++i) out[I(f0 + i) - 1] += d[i + (k - np - 1) * mf];
    }
  }
  return a;
}

}  // namespace lu_test
