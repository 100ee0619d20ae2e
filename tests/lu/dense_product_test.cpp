// The update after each block of the dense LU (C -= L U): every entry by its own sum in the
// order of the steps, the same bits whether its zero tiles and steps are left out or not, and
// through ma50g the same factors either way.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "lu/dense_product.hpp"
#include "lu/ma50_dense.hpp"

namespace {

using vz::dense_product::skip_zero_tiles;
using vz::dense_product::tiles_in_512_vectors;
using vz::dense_product::tiles_in_vectors;
using vz::dense_product::subtract;

// The rule written out entry by entry: the products summed from +0 in the order of the steps,
// each by one fused multiply-add, and a sum other than zero taken from the entry.
void entry_by_entry(int m, int n, int k, const std::vector<float>& l, const std::vector<float>& u,
                    std::vector<float>& c, int ld) {
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < m; ++i) {
      float sum = 0.0f;
      for (int t = 0; t < k; ++t) sum = std::fma(l[i + t * ld], u[t + j * ld], sum);
      if (sum != 0.0f) c[i + j * ld] -= sum;
    }
}

bool same_bits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

struct problem {
  int m, n, k, ld;
  std::vector<float> l, u, c;
};

// Random values with zeros as the dense part of a sparse matrix has them: whole zero rows of L
// and columns of U, zero steps, steps that are zero in some tiles of rows only, scattered zeros,
// some of them negative zeros (also in C).
problem make_problem(int m, int n, int k, unsigned seed) {
  problem p{m, n, k, std::max({m, k, 1}) + 3, {}, {}, {}};
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> d(-1.0f, 1.0f);
  std::uniform_int_distribution<int> pick(0, 9);
  p.l.assign(static_cast<std::size_t>(p.ld) * k, 0.0f);
  p.u.assign(static_cast<std::size_t>(p.ld) * n, 0.0f);
  p.c.assign(static_cast<std::size_t>(p.ld) * n, 0.0f);
  std::vector<bool> zero_row(m), zero_col(n), zero_step(k);
  for (int i = 0; i < m; ++i) zero_row[i] = pick(gen) < 4 || (i / 16) % 3 == 1;
  for (int j = 0; j < n; ++j) zero_col[j] = pick(gen) < 4 || (j / 6) % 4 == 2;
  for (int t = 0; t < k; ++t) zero_step[t] = pick(gen) < 3;
  auto value = [&](bool zero) { return zero ? (pick(gen) < 5 ? -0.0f : 0.0f) : (pick(gen) < 2 ? 0.0f : d(gen)); };
  for (int t = 0; t < k; ++t)
    for (int i = 0; i < m; ++i)
      p.l[i + t * p.ld] = value(zero_row[i] || zero_step[t] || ((i / 16) % 3 == 2 && t % 2 == 1));
  for (int j = 0; j < n; ++j)
    for (int t = 0; t < k; ++t) p.u[t + j * p.ld] = value(zero_col[j] || (zero_step[t] && pick(gen) < 5));
  for (auto& x : p.c) x = pick(gen) < 2 ? (pick(gen) < 5 ? -0.0f : 0.0f) : d(gen);
  return p;
}

// GOT is C - L U within the rounding of K sums: against a double-precision evaluation.
void expect_the_product(const problem& p, const std::vector<float>& got) {
  for (int j = 0; j < p.n; ++j)
    for (int i = 0; i < p.m; ++i) {
      double exact = p.c[i + j * p.ld], size = std::fabs(exact);
      for (int t = 0; t < p.k; ++t) {
        const double q = static_cast<double>(p.l[i + t * p.ld]) * p.u[t + j * p.ld];
        exact -= q;
        size += std::fabs(q);
      }
      ASSERT_NEAR(got[i + j * p.ld], exact, 1e-6 * (p.k + 1) * size) << i << "," << j;
    }
}

struct product_case {
  int m, n, k;
};

class DenseProduct : public ::testing::TestWithParam<product_case> {
 protected:
  void TearDown() override {
    skip_zero_tiles = true;
    tiles_in_vectors = true;
    tiles_in_512_vectors = true;
  }
};

// The forms: the 512-bit vectors (where the processor has them), the AVX2 ones, the plain one.
struct product_form {
  bool vectors, in_512;
};
constexpr product_form product_forms[] = {{true, true}, {true, false}, {false, false}};

TEST_P(DenseProduct, EveryEntryFollowsTheRuleInEveryFormWithTheZeroTilesLeftOutOrNot) {
  const auto [m, n, k] = GetParam();
  for (unsigned seed : {1u, 2u, 3u}) {
    problem p = make_problem(m, n, k, seed);
    std::vector<float> want = p.c;
    entry_by_entry(m, n, k, p.l, p.u, want, p.ld);
    for (const product_form f : product_forms)
      for (bool skip : {true, false}) {
        tiles_in_vectors = f.vectors;
        tiles_in_512_vectors = f.in_512;
        skip_zero_tiles = skip;
        std::vector<float> got = p.c;
        subtract(m, n, k, p.l.data(), p.u.data(), got.data(), p.ld);
        EXPECT_TRUE(same_bits(got, want)) << m << "x" << n << "x" << k << " seed " << seed << " vectors "
                                          << f.vectors << " 512 " << f.in_512 << " skip " << skip;
      }
    // And the rule is the product.
    expect_the_product(p, want);
  }
}

// Tile edges (16 rows, 6 columns; two row tiles together, the second partial), one to four words
// of steps, K = 1, more than one block of row tiles (256 rows) and more than one chunk of column
// tiles (1536 columns).
INSTANTIATE_TEST_SUITE_P(Shapes, DenseProduct,
                         ::testing::Values(product_case{1, 1, 1}, product_case{15, 5, 1},
                                           product_case{16, 6, 64}, product_case{17, 7, 65},
                                           product_case{48, 18, 128}, product_case{100, 37, 130},
                                           product_case{33, 61, 7}, product_case{300, 13, 9},
                                           product_case{20, 1600, 3}, product_case{9, 4, 256}));

TEST(DenseProductValues, AValueThatIsNotFiniteReachesTheEntriesOfItsZeroRowsAndColumns) {
  // 0 * inf is NaN: a zero row of L meets a column of U holding inf, and a zero column of U a row
  // of L holding NaN; those entries become NaN as in the full product.
  for (const float odd : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    problem p = make_problem(40, 20, 9, 7);
    for (int t = 0; t < p.k; ++t) p.l[5 + t * p.ld] = 0.0f;  // row 5 all zero
    p.u[3 + 11 * p.ld] = odd;
    std::vector<float> want = p.c;
    entry_by_entry(p.m, p.n, p.k, p.l, p.u, want, p.ld);
    ASSERT_TRUE(std::isnan(want[5 + 11 * p.ld]));
    std::vector<float> got = p.c;
    subtract(p.m, p.n, p.k, p.l.data(), p.u.data(), got.data(), p.ld);
    EXPECT_TRUE(same_bits(got, want));
  }
}

TEST(DenseProductValues, ABlockOfMoreStepsThanTheTilesMarkIsStillTheProduct) {
  // Past max_steps the library multiplies the whole: the product, within rounding.
  const int k = vz::dense_product::max_steps + 1;
  problem p = make_problem(23, 11, k, 4);
  std::vector<float> got = p.c;
  subtract(p.m, p.n, k, p.l.data(), p.u.data(), got.data(), p.ld);
  expect_the_product(p, got);
}

TEST(DenseProductValues, AnEntryWhoseSumIsAZeroOfEitherSignKeepsItsValue) {
  // The first step's product underflows to -0. With one step the sum is -0; with a second whose
  // L is zero, that step is left out with the zero tiles (the sum stays -0) and worked without
  // them (-0 + 0 * 1 is +0). Either way a -0 entry keeps its sign, which -0 - -0 would not.
  for (const int k : {1, 2})
    for (const product_form f : product_forms)
      for (bool skip : {true, false}) {
        tiles_in_vectors = f.vectors;
        tiles_in_512_vectors = f.in_512;
        skip_zero_tiles = skip;
        std::vector<float> l = {1e-30f, 0.0f}, u = {-1e-30f, 1.0f}, c = {-0.0f};
        subtract(1, 1, k, l.data(), u.data(), c.data(), 2);
        EXPECT_EQ(c[0], 0.0f) << k << f.vectors << f.in_512 << skip;
        EXPECT_TRUE(std::signbit(c[0])) << k << f.vectors << f.in_512 << skip;
      }
  skip_zero_tiles = true;
  tiles_in_vectors = true;
  tiles_in_512_vectors = true;
}

// Through the blocked kernel: a matrix with the zero structure of a sparse matrix's dense part
// has the same factors and pivots with the zero tiles left out or not, and they reconstruct A.
TEST(DenseProductValues, TheBlockedKernelGivesTheSameFactorsWithTheZeroTilesLeftOutOrNot) {
  constexpr int m = 230, n = 210, nb = 32;
  std::mt19937 gen(11);
  std::uniform_real_distribution<float> d(-1.0f, 1.0f);
  std::uniform_int_distribution<int> pick(0, 99);
  std::vector<float> a0(static_cast<std::size_t>(m) * n, 0.0f);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < m; ++i)
      if (i == j || pick(gen) < 6 || ((i / 40) == (j / 40) && pick(gen) < 30)) a0[i + j * m] = d(gen);
  std::vector<std::vector<float>> factors;
  std::vector<std::vector<std::int32_t>> pivots;
  for (bool skip : {true, false}) {
    skip_zero_tiles = skip;
    std::vector<float> a = a0;
    std::vector<std::int32_t> ipiv(n, 0);
    std::int32_t rank = -1;
    ma50g(m, n, vz::fview<float>(a.data(), {static_cast<std::int64_t>(a.size())}), m, nb, 0.0f,
          vz::fview<std::int32_t>(ipiv.data(), {n}), rank);
    EXPECT_EQ(rank, n);
    factors.push_back(a);
    pivots.push_back(ipiv);
  }
  skip_zero_tiles = true;
  EXPECT_TRUE(same_bits(factors[0], factors[1]));
  EXPECT_EQ(pivots[0], pivots[1]);
  // P A = L U, column by column (every column kept: rank n).
  std::vector<int> rows(m);
  for (int i = 0; i < m; ++i) rows[i] = i;
  for (int k = 0; k < n; ++k) std::swap(rows[k], rows[pivots[0][k] - 1]);
  const std::vector<float>& f = factors[0];
  double err = 0.0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < m; ++i) {
      double s = 0.0;
      for (int t = 0; t <= std::min(i, j); ++t) s += (t == i ? 1.0 : f[i + t * m]) * f[t + j * m];
      err = std::max(err, std::fabs(s - a0[rows[i] + j * m]));
    }
  EXPECT_LT(err, 1e-3);
}

}  // namespace
