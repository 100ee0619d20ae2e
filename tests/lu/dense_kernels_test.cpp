// The dense LU kernels against LAPACK's sgetrf, and their own reconstruction of A.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/os_seam.hpp"
#include "lu/ma50_dense.hpp"
#include "support/vz_test.hpp"

extern "C" void sgetrf_(const int* m, const int* n, float* a, const int* lda, int* ipiv,
                        int* info);

namespace {

using vz::test::VzTest;

// Column-major M-by-N matrix of rank r (r = min(m, n) gives a random full-rank matrix).
std::vector<float> make_matrix(int m, int n, int r, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> d(-1.0f, 1.0f);
  std::vector<float> a(static_cast<std::size_t>(m) * n, 0.0f);
  if (r >= std::min(m, n)) {
    for (auto& x : a) x = d(gen);
    return a;
  }
  std::vector<double> b(static_cast<std::size_t>(m) * r), c(static_cast<std::size_t>(r) * n);
  for (auto& x : b) x = d(gen);
  for (auto& x : c) x = d(gen);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < m; ++i) {
      double s = 0;
      for (int t = 0; t < r; ++t) s += b[i + t * m] * c[t + j * r];
      a[i + j * m] = static_cast<float>(s);
    }
  return a;
}

enum class kernel { e, f, g };

struct dense_result {
  std::vector<float> a;
  std::vector<std::int32_t> ipiv;
  std::int32_t rank = -1;
};

dense_result run_kernel(kernel k, int m, int n, std::vector<float> a, float pivtol, int nb) {
  dense_result r;
  r.a = std::move(a);
  r.ipiv.assign(static_cast<std::size_t>(n), 0);
  vz::fview<float> av(r.a.data(), {static_cast<std::int64_t>(r.a.size())});
  vz::fview<std::int32_t> pv(r.ipiv.data(), {n});
  if (k == kernel::e) ma50e(m, n, av, m, pivtol, pv, r.rank);
  if (k == kernel::f) ma50f(m, n, av, m, pivtol, pv, r.rank);
  if (k == kernel::g) ma50g(m, n, av, m, nb, pivtol, pv, r.rank);
  return r;
}

// Final position -> original column, replayed from the pivot record.
std::vector<int> column_order(const std::vector<std::int32_t>& ipiv, int n) {
  std::vector<int> pos(static_cast<std::size_t>(n));
  for (int j = 0; j < n; ++j) pos[j] = j;
  int k = 1;
  for (int j = 1; j <= n; ++j) {
    const int p = n - j + k;
    const bool rejected = ipiv[p - 1] == -k && (p > k || ipiv[k - 1] < 0);
    if (rejected) {
      if (j < n) std::swap(pos[k - 1], pos[p - 1]);
    } else {
      ++k;
    }
  }
  return pos;
}

// Largest |(P A Q)(:, 1..rank) - L U| relative to the largest |A|.
double reconstruction_error(const std::vector<float>& a0, const dense_result& r, int m, int n) {
  const std::vector<int> pos = column_order(r.ipiv, n);
  std::vector<int> rows(static_cast<std::size_t>(m));
  for (int i = 0; i < m; ++i) rows[i] = i;
  for (int k = 1; k <= r.rank; ++k) std::swap(rows[k - 1], rows[r.ipiv[k - 1] - 1]);
  double amax = 0, err = 0;
  for (float x : a0) amax = std::max(amax, static_cast<double>(std::fabs(x)));
  for (int j = 0; j < r.rank; ++j)
    for (int i = 0; i < m; ++i) {
      double s = 0;
      for (int t = 0; t <= std::min(i, j); ++t) {
        const double l = (t == i) ? 1.0 : r.a[i + t * m];
        s += l * r.a[t + j * m];
      }
      err = std::max(err, std::fabs(s - a0[rows[i] + pos[j] * m]));
    }
  return err / std::max(amax, 1e-30);
}

struct shape_case {
  const char* name;
  int m, n, rank;
  float pivtol;
};

const shape_case shapes[] = {
    {"square", 6, 6, 6, 0.0f},        {"tall", 9, 5, 5, 0.0f},
    {"wide", 5, 9, 5, 0.0f},          {"one_by_one", 1, 1, 1, 0.0f},
    {"row", 1, 7, 1, 0.0f},           {"column", 7, 1, 1, 0.0f},
    {"square_large", 300, 300, 300, 0.0f}, {"tall_large", 260, 140, 140, 0.0f},
    {"wide_large", 140, 260, 140, 0.0f},
    {"square_deficient", 8, 8, 5, 1e-3f},  {"tall_deficient", 12, 7, 3, 1e-3f},
    {"wide_deficient", 6, 11, 4, 1e-3f},   {"large_deficient", 200, 180, 90, 1e-3f},
};

struct kernel_case {
  const char* name;
  kernel k;
  int nb;
};
const kernel_case kernels[] = {
    {"level1", kernel::e, 1}, {"level2", kernel::f, 1},
    {"blocked4", kernel::g, 4}, {"blocked128", kernel::g, 128}, {"blocked2", kernel::g, 2},
    {"blocked8", kernel::g, 8}};

TEST(DenseKernels, AgreeWithSgetrfOnFullRankShapes) {
  for (const auto& s : shapes) {
    if (s.rank < std::min(s.m, s.n)) continue;
    const auto a0 = make_matrix(s.m, s.n, s.rank, 17u + s.m * 31u + s.n);
    std::vector<float> ref = a0;
    std::vector<int> rpiv(static_cast<std::size_t>(std::min(s.m, s.n)));
    int info = 0;
    sgetrf_(&s.m, &s.n, ref.data(), &s.m, rpiv.data(), &info);
    ASSERT_EQ(info, 0) << s.name;
    const int kmax = std::min(s.m, s.n);
    for (const auto& kc : kernels) {
      SCOPED_TRACE(std::string(s.name) + "/" + kc.name);
      const dense_result r = run_kernel(kc.k, s.m, s.n, a0, s.pivtol, kc.nb);
      ASSERT_EQ(r.rank, kmax);
      for (int k = 0; k < kmax; ++k) ASSERT_EQ(r.ipiv[k], rpiv[k]) << "pivot " << k + 1;
      // The factored columns agree with LAPACK's to single-precision accuracy.
      double diff = 0, scale = 0;
      for (int j = 0; j < kmax; ++j)
        for (int i = 0; i < s.m; ++i) {
          diff = std::max(diff, static_cast<double>(std::fabs(r.a[i + j * s.m] - ref[i + j * s.m])));
          scale = std::max(scale, static_cast<double>(std::fabs(ref[i + j * s.m])));
        }
      EXPECT_LE(diff, 2e-3 * scale);
      EXPECT_LE(reconstruction_error(a0, r, s.m, s.n), 1e-4);
    }
  }
}

TEST(DenseKernels, RankDeficientShapesFindTheRankAndFactorTheKeptColumns) {
  for (const auto& s : shapes) {
    if (s.rank == std::min(s.m, s.n)) continue;
    const auto a0 = make_matrix(s.m, s.n, s.rank, 5u + s.m + 7u * s.n);
    // LAPACK meets a (near) zero pivot on the same matrices.
    std::vector<float> ref = a0;
    std::vector<int> rpiv(static_cast<std::size_t>(std::min(s.m, s.n)));
    int info = 0;
    sgetrf_(&s.m, &s.n, ref.data(), &s.m, rpiv.data(), &info);
    float smallest = 1e30f;
    for (int k = 0; k < std::min(s.m, s.n); ++k)
      smallest = std::min(smallest, std::fabs(ref[k + k * s.m]));
    EXPECT_LT(smallest, s.pivtol) << s.name;
    for (const auto& kc : kernels) {
      SCOPED_TRACE(std::string(s.name) + "/" + kc.name);
      const dense_result r = run_kernel(kc.k, s.m, s.n, a0, s.pivtol, kc.nb);
      EXPECT_EQ(r.rank, s.rank);
      // Rejected columns are recorded from the end, each with the step of its rejection.
      for (int p = r.rank + 1; p <= s.n; ++p) EXPECT_LE(r.ipiv[p - 1], -1);
      EXPECT_LE(reconstruction_error(a0, r, s.m, s.n), 1e-4);
    }
  }
}

struct small_columns_case {
  const char* name;
  int m, n;
  std::vector<int> small;  // 1-based columns scaled far below the tolerance
};

const small_columns_case small_columns_cases[] = {
    // With 8-column blocks: rejections in the middle of a block and at a block's last column.
    {"middle_and_end_of_blocks", 40, 40, {4, 8, 13, 16, 30}},
    // Rejections among the last columns, where a block reaches the end of the columns left.
    {"among_the_last_columns", 40, 40, {1, 36, 39, 40}},
    // A tall matrix, blocks that do not divide the columns, rejections one after the other.
    {"tall_consecutive", 70, 37, {1, 5, 10, 11, 12, 37}},
};

TEST(DenseKernels, SmallColumnsAreRejectedWhereverTheyFallInABlock) {
  for (const auto& c : small_columns_cases) {
    auto a0 = make_matrix(c.m, c.n, std::min(c.m, c.n), 11u + c.m * 3u + c.n);
    for (int j : c.small)
      for (int i = 0; i < c.m; ++i) a0[i + (j - 1) * c.m] *= 1e-6f;
    const dense_result unblocked = run_kernel(kernel::e, c.m, c.n, a0, 1e-3f, 1);
    for (const auto& kc : kernels) {
      SCOPED_TRACE(std::string(c.name) + "/" + kc.name);
      const dense_result r = run_kernel(kc.k, c.m, c.n, a0, 1e-3f, kc.nb);
      ASSERT_EQ(r.rank, c.n - static_cast<int>(c.small.size()));
      // The rejected columns are the small ones, and the pivots are those of the unblocked
      // kernel (the other columns have no near ties).
      const std::vector<int> pos = column_order(r.ipiv, c.n);
      std::vector<int> rejected;
      for (int p = r.rank + 1; p <= c.n; ++p) rejected.push_back(pos[p - 1] + 1);
      std::sort(rejected.begin(), rejected.end());
      EXPECT_EQ(rejected, c.small);
      EXPECT_EQ(r.ipiv, unblocked.ipiv);
      EXPECT_LE(reconstruction_error(a0, r, c.m, c.n), 1e-4);
    }
  }
}

TEST(DenseKernels, AllColumnsBelowTheToleranceGiveRankZero) {
  const int m = 4, n = 3;
  for (const auto& kc : kernels) {
    std::vector<float> a(m * n, 1e-6f);
    const dense_result r = run_kernel(kc.k, m, n, a, 1e-3f, kc.nb);
    EXPECT_EQ(r.rank, 0) << kc.name;
    for (int p = 1; p <= n; ++p) EXPECT_EQ(r.ipiv[p - 1], -1) << kc.name;
    for (float x : r.a) EXPECT_EQ(x, 0.0f) << kc.name;
  }
}

TEST(DenseKernels, TiesTakeTheFirstRowAndZeroToleranceRejectsOnlyExactZeros) {
  // Column 1 has equal largest entries in rows 2 and 3; column 2 becomes exactly zero.
  const int m = 3, n = 3;
  const std::vector<float> a = {1, -4, 4, 2, -8, 8, 0, 1, 3};
  for (const auto& kc : kernels) {
    const dense_result r = run_kernel(kc.k, m, n, a, 0.0f, kc.nb);
    EXPECT_EQ(r.ipiv[0], 2) << kc.name;
    EXPECT_EQ(r.rank, 2) << kc.name;
    EXPECT_EQ(r.ipiv[2], -2) << kc.name;  // column 2 rejected at step 2, moved to position 3
    EXPECT_LE(reconstruction_error(a, r, m, n), 1e-6) << kc.name;
  }
}

class DenseKernelsFixture : public VzTest {};

TEST_F(DenseKernelsFixture, BlockedKernelAddsTheTimeOfEveryProduct) {
  // Every reading of the CPU clock advances it by half a second.
  double t = 0.0;
  vz::os::current().cpu_seconds = [&t] { return t += 0.5; };
  const int m = 64, n = 64;
  const auto a0 = make_matrix(m, n, n, 3);
  const dense_result r = run_kernel(kernel::g, m, n, a0, 0.0f, 8);
  EXPECT_EQ(r.rank, n);
  // Blocks 1 to 7 of 8 update the rest of the matrix, each with one product.
  EXPECT_FLOAT_EQ(tsgemmcpu::totalsgemmcpu, 3.5f);
  // One block covering all columns makes no product.
  tsgemmcpu::totalsgemmcpu = 0.0f;
  run_kernel(kernel::g, m, n, a0, 0.0f, 128);
  EXPECT_EQ(tsgemmcpu::totalsgemmcpu, 0.0f);
}

TEST(DenseKernels, CompressionSqueezesFreePositions) {
  // Lists 1 and 3 stored, list 2 not stored; free positions marked by index 0.
  std::vector<float> a = {10, 0, 11, 0, 30, 31, 0, 32};
  std::vector<std::int32_t> ind = {5, 0, 6, 0, 7, 8, 0, 9};
  std::vector<std::int32_t> iptr = {1, 0, 5};
  std::int32_t disp = 9;
  ma50d(8, vz::fview<float>(a.data(), {8}), vz::fview<std::int32_t>(ind.data(), {8}),
        vz::fview<std::int32_t>(iptr.data(), {3}), 3, disp, true);
  EXPECT_EQ(disp, 6);
  EXPECT_EQ(iptr, (std::vector<std::int32_t>{1, 0, 3}));
  EXPECT_EQ(std::vector<std::int32_t>(ind.begin(), ind.begin() + 5),
            (std::vector<std::int32_t>{5, 6, 7, 8, 9}));
  EXPECT_EQ(std::vector<float>(a.begin(), a.begin() + 5), (std::vector<float>{10, 11, 30, 31, 32}));
  // Nothing free: unchanged.
  std::int32_t disp2 = 6;
  ma50d(8, vz::fview<float>(a.data(), {8}), vz::fview<std::int32_t>(ind.data(), {8}),
        vz::fview<std::int32_t>(iptr.data(), {3}), 3, disp2, false);
  EXPECT_EQ(disp2, 6);
  EXPECT_EQ(iptr, (std::vector<std::int32_t>{1, 0, 3}));
}

}  // namespace
