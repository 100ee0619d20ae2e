// Factorisation of one sparse block: the factors rebuild the matrix, refactorisation with the
// same pivots, resumption after running short of space, the classic shortage count, and the
// error returns and stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "lu/ma50_factorise.hpp"
#include "lu_test_support.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using ivec = std::vector<std::int32_t>;
using fvec = std::vector<float>;

using lu_test::view;

// A block by columns: values, row indices, column starts.
struct block {
  int m = 0, n = 0;
  fvec aa;
  ivec irna, iptra;
  int ne() const { return static_cast<int>(aa.size()); }
  double at(int i, int j) const {
    for (int p = iptra[j - 1]; p < (j == n ? ne() + 1 : iptra[j]); ++p)
      if (irna[p - 1] == i) return aa[p - 1];
    return 0.0;
  }
};

// Random sparse block; `diag` adds a dominant diagonal, `density` is the chance of an entry.
block random_block(int m, int n, double density, bool diag, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> val(-1.0f, 1.0f);
  std::uniform_real_distribution<double> u(0, 1);
  block b;
  b.m = m;
  b.n = n;
  for (int j = 1; j <= n; ++j) {
    b.iptra.push_back(b.ne() + 1);
    for (int i = 1; i <= m; ++i) {
      if (diag && i == j) {
        b.aa.push_back(4.0f + val(gen));
        b.irna.push_back(i);
      } else if (u(gen) < density) {
        b.aa.push_back(val(gen));
        b.irna.push_back(i);
      }
    }
    if (b.iptra.back() == b.ne() + 1) {  // no empty columns
      b.aa.push_back(1.0f + val(gen));
      b.irna.push_back(1 + static_cast<int>(u(gen) * m));
    }
  }
  return b;
}

// Everything a call needs and returns.
struct run {
  int m, n, np, lfact;
  fvec cntl{0.4f, 0.1f, 0.0f, 0.0f};
  ivec icntl{0, 0, 0, 3, 128, 0, 0};
  ivec ip, iq{0}, iptrl, iptru, iw, info = ivec(7, 0), hold = ivec(34, 0), debg = ivec(400, 0);
  fvec fact, w, holdr = fvec(5, 0.0f);
  ivec irnf;
  float rinfo = 0.0f;

  run(int m_, int n_, int np_, int lfact_) : m(m_), n(n_), np(np_), lfact(lfact_) {
    ip.resize(static_cast<std::size_t>(m));
    for (int i = 0; i < m; ++i) ip[i] = i + 1;
    iptrl.assign(static_cast<std::size_t>(n), 0);
    iptru = iptrl;
    iw.assign(static_cast<std::size_t>(m + 2 * n), 0);
    w.assign(static_cast<std::size_t>(m), 0.0f);
    fact.assign(static_cast<std::size_t>(lfact), 0.0f);
    irnf.assign(static_cast<std::size_t>(lfact), 0);
  }

  void call(block& b, int job) {
    vz::errmes_t errmes;
    ma50bg(m, n, b.ne(), job, view(b.aa), view(b.irna), view(b.iptra), view(cntl), view(icntl),
           view(ip), view(iq), np, lfact, view(fact), view(irnf), view(iptrl), view(iptru),
           view(w), view(iw), view(info), rinfo, 400, view(debg), view(hold), view(holdr),
           errmes);
  }
  void call_plain(block& b, int job) {
    ma50b(m, n, b.ne(), job, view(b.aa), view(b.irna), view(b.iptra), view(cntl), view(icntl),
          view(ip), view(iq), np, lfact, view(fact), view(irnf), view(iptrl), view(iptru),
          view(w), view(iw), view(info), rinfo);
  }
  // Enlarges the factor arrays, keeping their contents.
  void grow(int to) {
    lfact = to;
    fact.resize(static_cast<std::size_t>(to), 0.0f);
    irnf.resize(static_cast<std::size_t>(to), 0);
  }
};

// Rebuilds the block from its factors (columns in natural order).
std::vector<double> rebuild(const run& r) {
  return lu_test::rebuild_block(r.m, r.n, r.np, r.fact.data(), r.irnf.data(), r.iptrl.data(),
                                r.iptru.data());
}

double rebuild_error(const run& r, const block& b) {
  const auto a = rebuild(r);
  double err = 0, amax = 0;
  for (int j = 1; j <= b.n; ++j)
    for (int i = 1; i <= b.m; ++i) {
      err = std::max(err, std::fabs(a[(i - 1) + (j - 1) * b.m] - b.at(i, j)));
      amax = std::max(amax, std::fabs(b.at(i, j)));
    }
  return err / amax;
}

struct factor_case {
  const char* name;
  int m, n;
  double density;
  bool diag;
  int np;  // -1: all sparse, -2: half
  int kernel;
};

const factor_case cases[] = {
    {"one_by_one", 1, 1, 1.0, true, -1, 128},
    {"small_sparse", 6, 6, 0.3, true, -1, 128},
    {"small_dense_only", 6, 6, 0.5, true, 0, 128},
    {"half_dense_blocked", 40, 40, 0.1, true, -2, 4},
    {"half_dense_level2", 40, 40, 0.1, true, -2, 1},
    {"half_dense_level1", 40, 40, 0.1, true, -2, 0},
    {"larger_sparse", 300, 300, 0.01, true, -1, 128},
    {"larger_mixed", 250, 250, 0.02, true, 200, 16},
    {"no_diagonal", 50, 50, 0.15, false, -1, 128},
    {"tall", 12, 7, 0.3, true, -1, 128},
    {"tall_dense_part", 12, 7, 0.3, true, 4, 128},
    {"wide", 7, 12, 0.3, true, -1, 128},
};

int np_of(const factor_case& c) { return c.np == -1 ? c.n : c.np == -2 ? c.n / 2 : c.np; }

TEST(BlockFactorise, FactorsRebuildTheMatrix) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    block b = random_block(c.m, c.n, c.density, c.diag, 7u + c.m);
    run r(c.m, c.n, np_of(c), 2 * b.ne() + 4 * c.m * c.n + 10);
    r.icntl[4] = c.kernel;
    r.call(b, 1);
    ASSERT_GE(r.info[0], 0);
    EXPECT_EQ(r.hold[0], 0);
    EXPECT_LE(rebuild_error(r, b), 1e-5);
    EXPECT_GT(r.rinfo, 0.0f);
    if (r.info[0] == 0) {
      EXPECT_EQ(r.info[4], std::min(c.m, c.n));
    }
    else EXPECT_LT(r.info[4], std::min(c.m, c.n));
    // W is left zero; IP is a row order.
    for (float x : r.w) EXPECT_EQ(x, 0.0f);
    ivec sorted = r.ip;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < c.m && r.info[0] == 0 && c.m <= c.n; ++i) EXPECT_EQ(sorted[i], i + 1);
  }
}

TEST(BlockFactorise, NoSparseStepsPutsEverythingInTheDensePart) {
  block b = random_block(5, 5, 0.5, true, 3);
  run r(5, 5, 0, 200);
  r.call(b, 1);
  ASSERT_EQ(r.info[0], 0);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(r.iptrl[k], 2);
    EXPECT_EQ(r.iptru[k], 2);
  }
  EXPECT_EQ(r.irnf[1], 5);  // MF
  EXPECT_EQ(r.info[6], 5);
  EXPECT_LE(rebuild_error(r, b), 1e-6);
}

TEST(BlockFactorise, SameResultWhateverTheDenseKernel) {
  block b = random_block(30, 30, 0.1, true, 11);
  std::vector<run> runs;
  for (int kern : {0, 1, 2, 128}) {
    run r(30, 30, 10, 3000);
    r.icntl[4] = kern;
    r.call(b, 1);
    ASSERT_EQ(r.info[0], 0);
    runs.push_back(r);
  }
  for (std::size_t t = 1; t < runs.size(); ++t) {
    EXPECT_EQ(runs[t].ip, runs[0].ip);
    EXPECT_EQ(runs[t].iptrl, runs[0].iptrl);
    const int used = runs[0].iptrl.back() + 2 + 20 * 21;
    for (int p = 0; p < used; ++p) EXPECT_NEAR(runs[t].fact[p], runs[0].fact[p], 1e-4) << p;
  }
}

TEST(BlockFactorise, RefactorisationReusesPivotsOnNewValues) {
  for (int np : {25, 40}) {
    block b = random_block(40, 40, 0.1, true, 21);
    run r(40, 40, np, 10000);
    r.call(b, 1);
    ASSERT_EQ(r.info[0], 0);
    const ivec ip1 = r.ip, iptrl1 = r.iptrl, iptru1 = r.iptru;
    // New values on the same pattern.
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> s(0.8f, 1.2f);
    for (auto& x : b.aa) x *= s(gen);
    for (int job : {2, 3}) {
      SCOPED_TRACE("JOB " + std::to_string(job) + " NP " + std::to_string(np));
      run r2 = r;
      r2.call(b, job);
      ASSERT_EQ(r2.info[0], 0);
      EXPECT_EQ(r2.info[4], 40);
      EXPECT_LE(rebuild_error(r2, b), 1e-5);
      if (job == 2) {
        EXPECT_EQ(r2.ip, ip1);
        EXPECT_EQ(r2.iptrl, iptrl1);
        EXPECT_EQ(r2.iptru, iptru1);
      }
    }
  }
}

TEST(BlockFactorise, PartialRefactorisationKeepsTheFirstSteps) {
  // Only the last 10 columns change; steps 1..30 are kept from the first factorisation.
  block b = random_block(40, 40, 0.1, true, 25);
  run r(40, 40, 35, 10000);
  r.call(b, 1);
  ASSERT_EQ(r.info[0], 0);
  for (int p = b.iptra[30] - 1; p < b.ne(); ++p) b.aa[p] *= 1.3f;
  for (int job : {2, 3}) {
    SCOPED_TRACE("JOB " + std::to_string(job));
    run r2 = r;
    r2.icntl[5] = 10;
    r2.call(b, job);
    EXPECT_EQ(r2.info[0], 0);
    EXPECT_EQ(r2.info[4], 40);  // the kept pivots count towards the rank
    EXPECT_LE(rebuild_error(r2, b), 1e-5);
  }
}

TEST(BlockFactorise, ResumingAfterShortageGivesTheSameFactors) {
  struct shape {
    int m, n, np;
  };
  for (const shape sh : {shape{60, 60, 60}, shape{60, 60, 35}, shape{60, 60, 0},
                         shape{90, 30, 30}, shape{90, 30, 12}, shape{30, 60, 60}}) {
    SCOPED_TRACE(std::to_string(sh.m) + "x" + std::to_string(sh.n) + " NP " + std::to_string(sh.np));
    block b = random_block(sh.m, sh.n, 0.08, true, 31);
    run big(sh.m, sh.n, sh.np, 40000);
    big.call(b, 1);
    ASSERT_GE(big.info[0], 0);

    run small(sh.m, sh.n, sh.np, std::max(sh.m, b.ne() + 2));
    int stops = 0;
    small.call(b, 1);
    while (small.info[0] == 11) {
      ++stops;
      ASSERT_EQ(small.hold[0], 1);
      ASSERT_GT(small.hold[32], small.lfact);
      small.grow(small.hold[32]);
      small.call(b, 1);
      ASSERT_LT(stops, 10000);
    }
    EXPECT_GT(stops, 0);
    ASSERT_EQ(small.info[0], big.info[0]);
    EXPECT_EQ(small.ip, big.ip);
    EXPECT_EQ(small.iptrl, big.iptrl);
    EXPECT_EQ(small.iptru, big.iptru);
    EXPECT_EQ(small.info[4], big.info[4]);
    EXPECT_FLOAT_EQ(small.rinfo, big.rinfo);
    const int mf = big.irnf[1], nf = sh.n - sh.np;
    for (int p = 0; p < big.iptrl.back() + mf * nf; ++p) ASSERT_EQ(small.fact[p], big.fact[p]) << p;
    for (int p = 0; p < big.iptrl.back() + mf + nf; ++p) ASSERT_EQ(small.irnf[p], big.irnf[p]) << p;
    EXPECT_LE(rebuild_error(small, b), 1e-5);
  }
}

// What a call leaves, bit for bit, and the floating-point flags it raised.
struct outcome {
  ivec info, ip, iptrl, iptru, irnf;
  std::vector<std::uint32_t> fact, w;
  std::uint32_t rinfo = 0;
  int flags = 0;
  bool operator==(const outcome&) const = default;
};

std::uint32_t bits(float x) {
  std::uint32_t u;
  std::memcpy(&u, &x, sizeof u);
  return u;
}

outcome outcome_of(const run& r, int flags) {
  outcome o;
  o.info = r.info;
  o.ip = r.ip;
  o.iptrl = r.iptrl;
  o.iptru = r.iptru;
  o.rinfo = bits(r.rinfo);
  o.flags = flags;
  for (float x : r.w) o.w.push_back(bits(x));
  if (r.info[0] < 0) return o;  // the factors are partly written
  const int mf = r.irnf[1], nf = r.n - r.np, end = r.iptrl.back();
  o.irnf.assign(r.irnf.begin(), r.irnf.begin() + end + mf + nf);
  for (int p = 0; p < end + mf * nf; ++p) o.fact.push_back(bits(r.fact[p]));
  return o;
}

struct form {
  bool skip_zero, together;
  std::int32_t span_rows;
  bool vectors = true;
  bool batches = false;
  std::int32_t batch_work = 0;
  bool in_512 = true;
};

// One call of JOB 1 (resumed after each stop when the arrays start short), then JOB 3 and JOB 2
// on values changed by up to 20 %, each with the switches of `f`.
std::vector<outcome> outcomes(const block& b0, int np, bool short_arrays, bool plain, form f) {
  const bool skip = ma50_skip_zero_updates, together = ma50_full_columns_together,
             vectors = ma50_lanes_in_vectors, batches = ma50_sparse_batches, in_512 = ma50_lanes_in_512;
  const std::int32_t span_rows = ma50_span_block_rows, batch_work = ma50_batch_work;
  ma50_skip_zero_updates = f.skip_zero;
  ma50_full_columns_together = f.together;
  ma50_span_block_rows = f.span_rows;
  ma50_lanes_in_vectors = f.vectors;
  ma50_lanes_in_512 = f.in_512;
  ma50_sparse_batches = f.batches;
  ma50_batch_work = f.batch_work;
  block b = b0;
  const int watched = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;
  std::vector<outcome> out;
  run r(b.m, b.n, np, short_arrays ? std::max(b.m, b.ne() + 2) : 8 * b.ne() + 2 * b.m * b.n + 10);
  std::feclearexcept(watched);
  plain ? r.call_plain(b, 1) : r.call(b, 1);
  while (r.info[0] == 11) {
    r.grow(r.hold[32]);
    r.call(b, 1);
  }
  out.push_back(outcome_of(r, std::fetestexcept(watched)));
  std::mt19937 gen(17);
  std::uniform_real_distribution<float> s(0.8f, 1.2f);
  for (auto& x : b.aa) x *= s(gen);
  for (int job : {3, 2}) {
    if (r.info[0] < 0 || r.irnf[0] != 0) break;
    r.grow(r.lfact + 2 * b.m * b.n);  // JOB 3 may need more room than JOB 1 did
    std::feclearexcept(watched);
    plain ? r.call_plain(b, job) : r.call(b, job);
    while (r.info[0] == 11) {
      r.grow(r.hold[32]);
      r.call(b, job);
    }
    out.push_back(outcome_of(r, std::fetestexcept(watched)));
  }
  std::feclearexcept(watched);
  ma50_skip_zero_updates = skip;
  ma50_full_columns_together = together;
  ma50_span_block_rows = span_rows;
  ma50_lanes_in_vectors = vectors;
  ma50_lanes_in_512 = in_512;
  ma50_sparse_batches = batches;
  ma50_batch_work = batch_work;
  return out;
}

struct same_case {
  const char* name;
  int m, n, np;
  double density;
  int zero_every;    // every k-th off-diagonal value exactly 0 (0: none)
  int special;       // 1: some values -0; 2: also an infinite one; 3: a NaN; 4: the block below
  int late_scale;    // every value in the rows after NP of every third column times this
  bool short_arrays, plain;
};

// Leaving out the updates of zero multipliers, computing the full part's columns together and
// working heavy sparse columns in batches give the factors of one column at a time with every
// update made, bit for bit, and the same floating-point flags: on blocks whose explicit zeros
// give many zero multipliers, with negative zeros and values that are not finite, full parts of
// 1 to 21 columns (whole and partial groups of lanes), late rows that outweigh the recommended
// pivots (batches taken back), after stops for space (also among the full part's columns),
// JOB 3, JOB 2 and the plain variant, a multiplier that overflows where the L part it meets
// holds a zero, whichever way the steps' L parts are found, whether the
// lanes go in vector instructions (the full part's sixteen in one 512-bit vector or in two
// 256-bit ones, whose rounds may leave a half alone) or one by one, and whether all sparse
// columns go in batches or only those after a column that read 40 entries.
TEST(BlockFactorise, EveryFormOfTheWorkGivesTheSameFactors) {
  const same_case cases[] = {
      {"no_zeros", 70, 70, 55, 0.07, 0, 0, 1, false, false},
      {"zeros", 70, 70, 55, 0.07, 3, 0, 1, false, false},
      {"many_zeros_wide_full_part", 90, 90, 69, 0.06, 2, 0, 1, false, false},
      {"one_full_column", 40, 40, 39, 0.1, 3, 0, 1, false, false},
      {"all_full", 20, 20, 0, 0.2, 3, 0, 1, false, false},
      {"no_full_part", 60, 60, 60, 0.08, 3, 0, 1, false, false},
      {"minus_zeros", 70, 70, 55, 0.07, 3, 1, 1, false, false},
      {"infinite", 70, 70, 55, 0.07, 3, 2, 1, false, false},
      {"not_a_number", 70, 70, 55, 0.07, 3, 3, 1, false, false},
      {"stops", 80, 80, 60, 0.06, 3, 0, 1, true, false},
      {"stops_minus_zeros", 80, 80, 60, 0.06, 3, 1, 1, true, false},
      {"tall", 90, 60, 45, 0.07, 3, 0, 1, false, false},
      {"wide", 60, 90, 45, 0.07, 3, 0, 1, false, false},
      {"plain", 70, 70, 55, 0.07, 3, 0, 1, false, true},
      {"nan_in_l_part_met_by_zero", 10, 10, 7, 0.0, 0, 4, 1, false, false},
      // Late rows that outweigh the recommended pivots: pivots checked and batches taken back.
      {"late_rows_heavy", 80, 80, 50, 0.08, 3, 0, 40, false, false},
      {"late_rows_heavy_stops", 80, 80, 50, 0.08, 3, 0, 40, true, false},
      {"late_rows_heavy_all_sparse", 90, 60, 60, 0.08, 2, 0, 40, false, false},
      {"late_rows_heavy_minus_zeros", 80, 80, 50, 0.08, 3, 1, 40, false, false},
      {"late_rows_dominant", 100, 100, 60, 0.1, 4, 0, 300, false, false},
      {"multiplier_overflows_over_zeros", 30, 30, 10, 0.0, 0, 5, 1, false, false},
  };
  const form reference{false, false, 2147483647};
  const form forms[] = {{true, false, 2147483647},        {false, true, 2147483647},
                        {true, true, 2147483647},         {true, true, 0},
                        {false, true, 0},                 {true, true, 2147483647, false},
                        {true, true, 2147483647, true, true}, {true, true, 0, true, true},
                        {false, false, 0, true, true},    {true, true, 0, false, true},
                        {true, true, 0, true, true, 40},  {true, true, 2147483647, true, false, 0, false},
                        {true, true, 0, true, true, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    block b = random_block(c.m, c.n, c.density, true, 101u + c.m + c.np);
    if (c.special == 4) {
      // Step 1's L part holds a NaN (never a pivot); columns 2 (sparse) and 9 (full) meet
      // step 1 with a multiplier of zero, from an explicit zero in row 1.
      b = block{};
      b.m = b.n = c.n;
      for (int j = 1; j <= c.n; ++j) {
        b.iptra.push_back(b.ne() + 1);
        if (j == 2 || j == 9) b.aa.push_back(0.0f), b.irna.push_back(1);
        b.aa.push_back(2.0f + 0.1f * j);
        b.irna.push_back(j);
        if (j == 1) b.aa.push_back(std::numeric_limits<float>::quiet_NaN()), b.irna.push_back(2);
      }
    }
    if (c.special == 5) {
      // Step 1's L part is two explicit zeros, in rows 2 and 25 (an early row and a late one).
      // Columns 4 and 8 (sparse) and 12, 16, 20 and 24 (full) hold 3e38 in the pivot row: their
      // multiplier of step 1, 3e38 / 0.25, overflows, and 0 times it makes rows 2 and 25 not a
      // number, which step 2 then meets.
      b = block{};
      b.m = b.n = c.n;
      for (int j = 1; j <= c.n; ++j) {
        b.iptra.push_back(b.ne() + 1);
        if (j % 4 == 0) b.aa.push_back(3e38f), b.irna.push_back(1);
        b.aa.push_back(j == 1 ? 0.25f : 2.0f + 0.1f * j);
        b.irna.push_back(j);
        if (j == 1) b.aa.push_back(0.0f), b.irna.push_back(2), b.aa.push_back(0.0f), b.irna.push_back(25);
      }
    }
    int offdiag = 0, zeros = 0;
    for (int j = 1; j <= b.n; ++j)
      for (int p = b.iptra[j - 1]; p < (j == b.n ? b.ne() + 1 : b.iptra[j]); ++p) {
        if (b.irna[p - 1] == j) continue;
        if (c.zero_every > 0 && ++offdiag % c.zero_every == 0) {
          b.aa[p - 1] = (c.special >= 1 && zeros % 4 == 1) ? -0.0f : 0.0f;
          ++zeros;
        }
      }
    for (int j = 3; j <= b.n; j += 3)
      for (int p = b.iptra[j - 1]; p < (j == b.n ? b.ne() + 1 : b.iptra[j]); ++p)
        if (b.irna[p - 1] > c.np) b.aa[p - 1] *= static_cast<float>(c.late_scale);
    if (c.special == 2) b.aa[b.ne() / 3] = std::numeric_limits<float>::infinity();
    if (c.special == 3) b.aa[b.ne() / 3] = std::numeric_limits<float>::quiet_NaN();
    const std::vector<outcome> want = outcomes(b, c.np, c.short_arrays, c.plain, reference);
    ASSERT_GE(want.size(), 1u);
    if (c.special <= 1) {
      ASSERT_GE(want[0].info[0], 0);
      EXPECT_EQ(want.size(), 3u);
    }
    for (const form& f : forms) {
      SCOPED_TRACE(std::to_string(f.skip_zero) + std::to_string(f.together) + std::to_string(f.span_rows));
      const std::vector<outcome> got = outcomes(b, c.np, c.short_arrays, c.plain, f);
      ASSERT_EQ(got.size(), want.size());
      for (std::size_t t = 0; t < got.size(); ++t) EXPECT_TRUE(got[t] == want[t]) << "call " << t;
    }
  }
}

// The same on 600 random blocks with explicit zeros whose late rows (after NP) outweigh the
// recommended pivots in every third column, so that pivots chosen ahead fail now and then,
// batches are taken back from columns that need not become whole first, and columns wait for
// their late rows; every other block starts short of room. The forms go round.
TEST(BlockFactorise, EveryFormOfTheWorkGivesTheSameFactorsOnRandomBlocks) {
  const form forms[] = {{false, false, 2147483647, true, true, 0},
                        {true, true, 0, true, true, 0},
                        {true, true, 0, false, true, 30}};
  int bad = 0;
  unsigned first_bad = 0;
  for (unsigned seed = 1; seed <= 600; ++seed) {
    const int m = 60 + static_cast<int>(seed % 40), np = m * 5 / 8;
    block b = random_block(m, m, 0.08, true, seed);
    int offdiag = 0;
    for (int j = 1; j <= b.n; ++j)
      for (int p = b.iptra[j - 1]; p < (j == b.n ? b.ne() + 1 : b.iptra[j]); ++p) {
        if (b.irna[p - 1] == j) continue;
        if (++offdiag % 3 == 0) b.aa[p - 1] = 0.0f;
        if (j % 3 == 0 && b.irna[p - 1] > np) b.aa[p - 1] *= 40.0f;
      }
    const bool short_arrays = seed % 2 == 0;
    const std::vector<outcome> want = outcomes(b, np, short_arrays, false, form{false, false, 2147483647});
    if (!(outcomes(b, np, short_arrays, false, forms[seed % 3]) == want) && ++bad == 1) first_bad = seed;
  }
  EXPECT_EQ(bad, 0) << "first at seed " << first_bad;
}

TEST(BlockFactorise, ClassicShortageCountsTheSpaceNeeded) {
  for (bool plain : {false, true}) {
    SCOPED_TRACE(plain ? "plain" : "debug 109");
    block b = random_block(50, 50, 0.1, true, 41);
    run r(50, 50, 30, b.ne() + 2);
    r.debg[108] = 1;
    plain ? r.call_plain(b, 1) : r.call(b, 1);
    ASSERT_EQ(r.info[0], -3);
    const int need = r.info[3];
    EXPECT_GT(need, r.lfact);
    // IP is a usable row order.
    ivec sorted = r.ip;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 50; ++i) EXPECT_EQ(sorted[i], i + 1);
    // Reruns with the estimate reach a complete factorisation; each estimate grows.
    int lfact = need, tries = 0;
    while (true) {
      run r2(50, 50, 30, lfact);
      r2.debg[108] = 1;
      plain ? r2.call_plain(b, 1) : r2.call(b, 1);
      ASSERT_LT(++tries, 6);
      if (r2.info[0] == -3) {
        ASSERT_GT(r2.info[3], lfact);
        lfact = r2.info[3];
        continue;
      }
      EXPECT_EQ(r2.info[0], 0);
      EXPECT_LE(rebuild_error(r2, b), 1e-5);
      break;
    }
  }
}

TEST(BlockFactorise, RankDeficiencyAndThresholds) {
  // Column 2 is a multiple of column 1: the second sparse step finds no pivot.
  block b;
  b.m = b.n = 3;
  b.aa = {1, 2, 2, 4, 5};
  b.irna = {1, 2, 1, 2, 3};
  b.iptra = {1, 3, 5};
  run r(3, 3, 3, 100);
  r.call(b, 1);
  EXPECT_EQ(r.info[0], 1);
  EXPECT_EQ(r.info[4], 2);
  EXPECT_EQ(r.iptrl[1], r.iptru[1]);  // empty L part
  // Threshold 1: only the largest entry is acceptable, so row 2 is pivot of step 1.
  run r1(3, 3, 3, 100);
  r1.cntl[1] = 1.0f;
  r1.call(b, 1);
  EXPECT_EQ(r1.ip[1], 1);
  // Threshold 0: the recommended row wins regardless of size.
  run r0(3, 3, 3, 100);
  r0.cntl[1] = -1.0f;
  r0.call(b, 1);
  EXPECT_EQ(r0.ip[0], 1);
}

struct error_case {
  const char* name;
  int m, n, np, lfact, job;
  int expect;
};

TEST(BlockFactorise, ErrorReturns) {
  const error_case cases[] = {
      {"no_rows", 0, 3, 3, 100, 1, -1},   {"no_columns", 3, 0, 0, 100, 1, -1},
      {"np_negative", 3, 3, -1, 100, 1, -7}, {"np_too_big", 3, 3, 4, 100, 1, -7},
      {"lfact_small", 3, 3, 3, 6, 1, -3},  {"job_bad", 3, 3, 3, 100, 4, -5},
  };
  for (const auto& c : cases) {
    block b = random_block(3, 3, 0.5, true, 1);
    run r(std::max(c.m, 1), std::max(c.n, 1), c.np, c.lfact);
    vz::errmes_t errmes;
    ma50bg(c.m, c.n, b.ne(), c.job, view(b.aa), view(b.irna), view(b.iptra), view(r.cntl),
           view(r.icntl), view(r.ip), view(r.iq), c.np, c.lfact, view(r.fact), view(r.irnf),
           view(r.iptrl), view(r.iptru), view(r.w), view(r.iw), view(r.info), r.rinfo, 400,
           view(r.debg), view(r.hold), view(r.holdr), errmes);
    EXPECT_EQ(r.info[0], c.expect) << c.name;
    if (c.expect == -3) {
      EXPECT_EQ(r.info[3], b.ne() + 2) << c.name;
    }
  }
  // A repeated row in a column.
  block d;
  d.m = d.n = 2;
  d.aa = {1, 2, 3};
  d.irna = {1, 1, 2};
  d.iptra = {1, 3};
  run r(2, 2, 2, 100);
  r.call(d, 1);
  EXPECT_EQ(r.info[0], -4);
  // JOB 2 after a factorisation that dropped entries.
  block b = random_block(20, 20, 0.3, true, 8);
  run rd(20, 20, 20, 5000);
  rd.cntl[2] = 0.3f;
  rd.call(b, 1);
  ASSERT_GT(rd.info[5], 0);
  rd.call(b, 2);
  EXPECT_EQ(rd.info[0], -6);
  // JOB 2 meeting an exactly zero pivot at step 2.
  block z;
  z.m = z.n = 2;
  z.aa = {1, 1, 1, 1};
  z.irna = {1, 2, 1, 2};
  z.iptra = {1, 3};
  run rz(2, 2, 2, 100);
  z.aa[3] = 2;
  rz.call(z, 1);
  ASSERT_EQ(rz.info[0], 0);
  z.aa[3] = 1;
  rz.call(z, 2);
  EXPECT_EQ(rz.info[0], -9);
}

class BlockFactoriseStops : public vz::test::VzTest {};

TEST_F(BlockFactoriseStops, BadSavedStateAndNoGrowthStopTheRun) {
  block b = random_block(30, 30, 0.1, true, 3);
  run r(30, 30, 30, b.ne() + 2);
  r.hold[0] = 2;
  EXPECT_EQ(exit_code_of([&] { r.call(b, 1); }), 4);
  EXPECT_NE(out().find("E-Unexpected value of HoldInt50B(1)"), std::string::npos);

  r.hold[0] = 0;
  r.call(b, 1);
  ASSERT_EQ(r.info[0], 11);
  clear_output();
  EXPECT_EQ(exit_code_of([&] { r.call(b, 1); }), 4);
  EXPECT_NE(out().find("PreviousLFACT="), std::string::npos);
  EXPECT_NE(out().find("E-Expect LFACTExtra > 0"), std::string::npos);

  r.hold[0] = 1;
  r.hold[2] = 5;
  r.grow(r.lfact + 100);
  clear_output();
  EXPECT_EQ(exit_code_of([&] { r.call(b, 1); }), 4);
  EXPECT_NE(out().find("E-Unexpected HoldInt50B(3) value"), std::string::npos);
}

TEST_F(BlockFactoriseStops, FactorsThatDoNotFitTheirArraysAreRefused) {
  block b = random_block(20, 20, 0.2, true, 13);
  run r(20, 20, 12, 2000);
  r.call(b, 1);
  ASSERT_EQ(r.info[0], 0);
  struct damage {
    const char* name;
    int pos;  // 0-based index into IRNF, or -1 for the last IPTRL entry
    int value;
  };
  const damage cases[] = {{"full_rows", 1, 5000}, {"row_index", -2, 999}, {"pointer", -1, 5000}};
  for (const auto& d : cases) {
    SCOPED_TRACE(d.name);
    for (int job : {2, 3}) {
      run bad = r;
      if (d.pos >= 0) bad.irnf[d.pos] = d.value;
      else if (d.pos == -1) bad.iptrl.back() = d.value;
      else bad.irnf[bad.iptru[0]] = d.value;  // the pivot row of step 1
      clear_output();
      EXPECT_EQ(exit_code_of([&] { bad.call(b, job); }), 4);
      EXPECT_NE(out().find("E-Matrix or factor structure out of range"), std::string::npos);
    }
  }
  // A row index of the matrix outside the block.
  block c = b;
  c.irna[3] = 21;
  run r2(20, 20, 12, 2000);
  EXPECT_EQ(exit_code_of([&] { r2.call(c, 1); }), 4);
}

TEST_F(BlockFactoriseStops, DebugSwitchesWriteProgressAndPivotChanges) {
  block b = random_block(120, 120, 0.05, false, 9);
  run r(120, 120, 120, 100000);
  r.debg[19] = 1;
  r.debg[26] = 1;
  r.call(b, 1);
  EXPECT_NE(out().find("MA50BG. When K=50, INFO(4)="), std::string::npos);
  EXPECT_NE(out().find("MA50BG. When K=100, INFO(4)="), std::string::npos);
  EXPECT_NE(out().find(" [MA50BG. Recommended pivot number "), std::string::npos);
}

}  // namespace VZ_TEST_FILE
}  // namespace
