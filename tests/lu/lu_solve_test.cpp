#include <gtest/gtest.h>

#include <malloc.h>
#include <omp.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "core/io_runtime.hpp"
#include "core/kvdebg.hpp"
#include "lu/ma48d.hpp"
#include "lu/lu_views.hpp"
#include "lu/ma48_controls.hpp"
#include "lu/ma48c.hpp"
#include "lu/residual_team.hpp"
#include "lu/ma50c.hpp"
#include "lu/mc41a.hpp"
#include "lu_support_factors.hpp"
#include "support/vz_test.hpp"

extern "C" void sgetrf_(const int* m, const int* n, float* a, const int* lda, int* ipiv, int* info);

namespace {

using Dense = std::vector<std::vector<double>>;  // [row][col]

class LuSolve : public vz::test::VzTest {};

std::vector<double> matvec(const Dense& a, const std::vector<double>& x, bool trans) {
  const std::size_t n = a.size();
  std::vector<double> y(n, 0.0);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j) y[i] += (trans ? a[j][i] : a[i][j]) * x[j];
  return y;
}

// Exact 1-norm of a dense matrix.
double one_norm(const Dense& a) {
  double best = 0.0;
  for (std::size_t j = 0; j < a.size(); ++j) {
    double s = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) s += std::fabs(a[i][j]);
    best = std::max(best, s);
  }
  return best;
}

TEST_F(LuSolve, NormEstimateBracketsTheExactNorm) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> val(-2.0, 2.0);
  struct Case {
    const char* name;
    Dense b;
    std::int32_t max_products;
  } cases[] = {
      {"order 1", {{-3.5}}, 1},
      {"identity", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 11},
      {"one heavy column", {{1, 9, 0}, {0, -9, 1}, {0, 9, 0}}, 11},
      {"random 12", Dense(12, std::vector<double>(12)), 11},
  };
  for (auto& row : cases[3].b)
    for (auto& v : row) v = val(rng);
  for (const auto& c : cases) {
    const auto n = static_cast<std::int32_t>(c.b.size());
    std::vector<float> x(static_cast<std::size_t>(n)), w(static_cast<std::size_t>(n));
    std::vector<std::int32_t> iw(static_cast<std::size_t>(n));
    std::int32_t kase = 0, products = 0;
    float est = -1.0f;
    for (;;) {
      mc41a(n, kase, vz::view_of(x.data(), n), est, vz::view_of(w.data(), n), vz::view_of(iw.data(), n));
      if (kase == 0) break;
      ++products;
      ASSERT_LE(products, c.max_products) << c.name;
      std::vector<double> xd(x.begin(), x.end());
      const auto y = matvec(c.b, xd, kase == 2);
      for (std::int32_t i = 0; i < n; ++i) x[static_cast<std::size_t>(i)] = static_cast<float>(y[static_cast<std::size_t>(i)]);
    }
    const double exact = one_norm(c.b);
    EXPECT_LE(est, exact * (1 + 1e-5)) << c.name;
    EXPECT_GE(est, exact / 3.0) << c.name;  // Hager's estimate is a lower bound, usually sharp
  }
  std::int32_t kase = 0;
  float est = 0.0f;
  float x1 = 0.0f, w1 = 0.0f;
  std::int32_t iw1 = 0;
  mc41a(0, kase, vz::view_of(&x1, 1), est, vz::view_of(&w1, 1), vz::view_of(&iw1, 1));
  EXPECT_EQ(kase, -1);
}

// Factors of one block in the layout the block solve reads: sparse columns first (pivots as
// reciprocals in L, U unit upper with entries negated), then a dense LU from LAPACK.
struct BlockFactors {
  std::int32_t n = 0, np = 0;
  std::vector<float> fact;
  std::vector<std::int32_t> irnf, iptrl, iptru;
};

// Block whose first np columns are factorised as L (pivot d_j on row j, entries below) times
// unit upper U, and whose last n-np columns form a dense block (rows np+1..n) factorised by
// sgetrf. Returns the matrix the factors represent.
Dense make_block(std::int32_t n, std::int32_t np, unsigned seed, BlockFactors& f) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> val(-1.0, 1.0);
  f.n = n;
  f.np = np;
  f.fact.assign(2, 0.0f);
  f.irnf.assign(2, 0);
  f.iptrl.assign(static_cast<std::size_t>(n), 0);
  f.iptru.assign(static_cast<std::size_t>(n), 0);
  // Sparse part: L(:, j) pivot d_j at row j, l_ij for a few i > j; U(k, j) for k < j <= np.
  Dense l(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(n), 0.0));
  Dense u(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(n), 0.0));
  for (std::int32_t j = 0; j < n; ++j) u[static_cast<std::size_t>(j)][static_cast<std::size_t>(j)] = 1.0;
  for (std::int32_t j = 0; j < np; ++j) {
    l[static_cast<std::size_t>(j)][static_cast<std::size_t>(j)] = 2.0 + val(rng);
    for (std::int32_t i = j + 1; i < n; ++i)
      if ((i + j) % 3 == 0) l[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = val(rng);
  }
  for (std::int32_t j = 1; j < n; ++j)
    for (std::int32_t k = 0; k < std::min(j, np); ++k)
      if ((k + 2 * j) % 4 == 1) u[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)] = val(rng);
  // Dense trailing block S (rows np..n-1, cols np..n-1), added to L*U.
  const std::int32_t nf = n - np;
  std::vector<float> s(static_cast<std::size_t>(nf * nf));
  for (auto& v : s) v = static_cast<float>(val(rng));
  for (std::int32_t k = 0; k < nf; ++k) s[static_cast<std::size_t>(k * nf + k)] += 3.0f;
  Dense a(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(n), 0.0));
  for (std::int32_t i = 0; i < n; ++i)
    for (std::int32_t j = 0; j < n; ++j) {
      double sum = 0.0;
      for (std::int32_t k = 0; k < n; ++k) sum += l[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] * u[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)];
      a[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = sum;
    }
  for (std::int32_t i = 0; i < nf; ++i)
    for (std::int32_t j = 0; j < nf; ++j)
      a[static_cast<std::size_t>(np + i)][static_cast<std::size_t>(np + j)] += s[static_cast<std::size_t>(j * nf + i)];
  // Store column by column: U part, then L part (pivot first).
  for (std::int32_t j = 0; j < n; ++j) {
    for (std::int32_t k = 0; k < std::min(j, np); ++k) {
      const double v = u[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)];
      if (v != 0.0) {
        f.fact.push_back(static_cast<float>(-v));
        f.irnf.push_back(k + 1);
      }
    }
    f.iptru[static_cast<std::size_t>(j)] = static_cast<std::int32_t>(f.fact.size());
    if (j < np) {
      f.fact.push_back(static_cast<float>(1.0 / l[static_cast<std::size_t>(j)][static_cast<std::size_t>(j)]));
      f.irnf.push_back(j + 1);
      for (std::int32_t i = j + 1; i < n; ++i) {
        const double v = l[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
        if (v != 0.0) {
          f.fact.push_back(static_cast<float>(v));
          f.irnf.push_back(i + 1);
        }
      }
    }
    f.iptrl[static_cast<std::size_t>(j)] = static_cast<std::int32_t>(f.fact.size());
  }
  f.irnf[1] = nf;  // MF
  if (nf > 0) {
    int mm = nf, info = 0;
    std::vector<int> piv(static_cast<std::size_t>(nf));
    sgetrf_(&mm, &mm, s.data(), &mm, piv.data(), &info);
    f.fact.insert(f.fact.end(), s.begin(), s.end());
    for (std::int32_t i = 0; i < nf; ++i) f.irnf.push_back(np + 1 + i);  // block rows of S
    for (int p : piv) f.irnf.push_back(p);
    f.irnf.resize(f.fact.size() > f.irnf.size() ? f.fact.size() : f.irnf.size(), 0);
    f.fact.resize(f.irnf.size(), 0.0f);
  }
  return a;
}

TEST_F(LuSolve, BlockSolveMatchesTheMatrixOfItsFactors) {
  struct Case {
    std::int32_t n, np, blas;
    bool trans;
  } cases[] = {{6, 6, 128, false}, {6, 6, 128, true},  {7, 0, 128, false}, {7, 0, 0, true},
               {9, 4, 1, false},   {9, 4, 0, true},    {9, 4, 0, false},   {1, 1, 128, false}};
  unsigned seed = 11;
  for (const auto& c : cases) {
    BlockFactors f;
    const Dense a = make_block(c.n, c.np, seed++, f);
    std::vector<double> xt(static_cast<std::size_t>(c.n));
    for (std::int32_t i = 0; i < c.n; ++i) xt[static_cast<std::size_t>(i)] = 1.0 + 0.25 * i;
    const auto bd = matvec(a, xt, c.trans);
    std::vector<float> b(bd.begin(), bd.end()), x(static_cast<std::size_t>(c.n)), w(static_cast<std::size_t>(c.n));
    std::int32_t icntl[7] = {0, 0, 0, 0, c.blas, 0, 0};
    std::int32_t iq0 = 0, info = 0;
    const auto lf = static_cast<std::int32_t>(f.fact.size());
    ma50c(c.n, c.n, vz::view_of(icntl, 7), vz::view_of(&iq0, 1), c.np, c.trans, lf,
          vz::view_of(f.fact.data(), lf), vz::view_of(f.irnf.data(), lf),
          vz::view_of(f.iptrl.data(), c.n), vz::view_of(f.iptru.data(), c.n),
          vz::view_of(b.data(), c.n), vz::view_of(x.data(), c.n), vz::view_of(w.data(), c.n), info);
    EXPECT_EQ(info, 0);
    for (std::int32_t i = 0; i < c.n; ++i)
      EXPECT_NEAR(x[static_cast<std::size_t>(i)], xt[static_cast<std::size_t>(i)], 2e-4)
          << "n=" << c.n << " np=" << c.np << " trans=" << c.trans << " i=" << i;
  }
  std::int32_t info = 0, idum = 0;
  float fdum = 0.0f;
  ma50c(0, 3, vz::view_of(&idum, 1), vz::view_of(&idum, 1), 0, false, 1, vz::view_of(&fdum, 1),
        vz::view_of(&idum, 1), vz::view_of(&idum, 1), vz::view_of(&idum, 1), vz::view_of(&fdum, 1),
        vz::view_of(&fdum, 1), vz::view_of(&fdum, 1), info);
  EXPECT_EQ(info, -1);
}

// A whole system in block form built by hand: block 1 a dense 3x3 block (no sparse columns),
// block 2 a triangular 2x2 block, with off-diagonal entries above block 2; rows and columns
// permuted by KEEP.
struct System {
  std::int32_t n = 5;
  Dense a;  // in the original (unpermuted) numbering
  std::vector<float> av;
  std::vector<std::int32_t> irn, keep;
  std::int32_t la = 0;
};

System make_system() {
  System s;
  const std::int32_t n = s.n;
  BlockFactors f;
  const Dense b1 = make_block(3, 0, 5, f);
  // Permuted matrix P (block order): rows/cols 1-3 block 1, 4-5 triangular block 2.
  Dense p(5, std::vector<double>(5, 0.0));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) p[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = b1[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
  p[3][3] = 2.0;
  p[4][4] = -4.0;
  p[3][4] = 1.5;   // inside the triangular block, above its diagonal
  p[0][3] = 0.5;   // off-diagonal block entries
  p[2][4] = -1.0;
  p[1][4] = 2.0;
  // Column entries in block order: diagonal-block entries (diagonal first in a triangular
  // block) then off-diagonal entries.
  const vz::ma48_keep_offsets off(n, n);
  s.keep.assign(static_cast<std::size_t>(vz::ma48_keep_length(n, n, 2, false)), 0);
  auto K = [&](std::int32_t k) -> std::int32_t& { return s.keep[static_cast<std::size_t>(k - 1)]; };
  std::vector<float> a;
  std::vector<std::int32_t> r;
  for (int j = 0; j < 5; ++j) {
    K(off.iptrd + j + 1) = static_cast<std::int32_t>(a.size()) + 1;
    if (j >= 3) {
      a.push_back(static_cast<float>(p[static_cast<std::size_t>(j)][static_cast<std::size_t>(j)]));
      r.push_back(j + 1);
      for (int i = 3; i < j; ++i)
        if (p[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] != 0.0) {
          a.push_back(static_cast<float>(p[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]));
          r.push_back(i + 1);
        }
    } else {
      for (int i = 0; i < 3; ++i) {
        a.push_back(static_cast<float>(p[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]));
        r.push_back(i + 1);
      }
    }
  }
  K(off.iptrd + 6) = static_cast<std::int32_t>(a.size()) + 1;
  for (int j = 0; j < 5; ++j) {
    K(off.iptro + j + 1) = static_cast<std::int32_t>(a.size()) + 1;
    if (j >= 3)
      for (int i = 0; i < 3; ++i)
        if (p[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] != 0.0) {
          a.push_back(static_cast<float>(p[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]));
          r.push_back(i + 1);
        }
  }
  K(off.iptro + 6) = static_cast<std::int32_t>(a.size()) + 1;  // = KEEP(KBLOCK)
  // Factors of block 1 from position KEEP(KBLOCK); their pointers are relative to it.
  for (int j = 0; j < 3; ++j) {
    K(off.iptrl + j + 1) = f.iptrl[static_cast<std::size_t>(j)];
    K(off.iptru + j + 1) = f.iptru[static_cast<std::size_t>(j)];
  }
  a.insert(a.end(), f.fact.begin(), f.fact.end());
  r.insert(r.end(), f.irnf.begin(), f.irnf.end());
  K(off.nblock + 3) = 3;
  K(off.mblock + 3) = 0;
  K(off.kblock + 3) = 2;
  K(off.nblock + 6) = 2;
  K(off.mblock + 6) = -2;
  K(off.kblock + 6) = 0;
  // Original numbering: row i of A is row rp[i] of P; column c of A is column cp[c] of P.
  const int rowpos[5] = {4, 1, 5, 3, 2};  // KEEP(i): position of original row i
  const int colat[5] = {2, 5, 1, 4, 3};   // KEEP(M+j): original column at position j
  for (int i = 0; i < 5; ++i) K(i + 1) = rowpos[i];
  for (int j = 0; j < 5; ++j) K(n + j + 1) = colat[j];
  s.a.assign(5, std::vector<double>(5, 0.0));
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j)
      s.a[static_cast<std::size_t>(i)][static_cast<std::size_t>(colat[j] - 1)] = p[static_cast<std::size_t>(rowpos[i] - 1)][static_cast<std::size_t>(j)];
  s.av = a;
  s.irn = r;
  s.la = static_cast<std::int32_t>(a.size());
  return s;
}

struct SolveResult {
  std::vector<float> x, err;
  std::int32_t info = 0;
};

SolveResult run_ma48c(System& s, bool trans, std::int32_t job, const std::vector<double>& b,
                      std::int32_t maxit = 10, std::int32_t lp = 0, std::int32_t mp = 0,
                      std::int32_t level = 0, bool backward_errors = true) {
  const std::int32_t n = s.n;
  std::vector<float> cntl(5), rhs(b.begin(), b.end());
  std::vector<std::int32_t> icntl(9), info(12, 0), iw(static_cast<std::size_t>(n));
  ma48i(vz::view_of(cntl.data(), 5), vz::view_of(icntl.data(), 9));
  icntl[8] = maxit;
  icntl[0] = lp;
  icntl[1] = mp;
  icntl[2] = level;
  SolveResult r;
  r.x.assign(static_cast<std::size_t>(n), -7.0f);
  r.err.assign(3, -5.0f);
  std::vector<float> w(static_cast<std::size_t>(4 * n));
  ma48c(n, n, trans, job, s.la, vz::view_of(s.av.data(), s.la), vz::view_of(s.irn.data(), s.la),
        vz::view_of(s.keep.data(), static_cast<std::int64_t>(s.keep.size())), vz::view_of(cntl.data(), 5),
        vz::view_of(icntl.data(), 9), vz::view_of(rhs.data(), n), vz::view_of(r.x.data(), n),
        vz::view_of(r.err.data(), 3), vz::view_of(w.data(), 4 * n), vz::view_of(iw.data(), n),
        vz::view_of(info.data(), 12), backward_errors);
  r.info = info[0];
  return r;
}

// A JOB 2 solve without its backward errors gives the same solution to the bit, zeros with their
// sign included, and leaves the errors 0.
TEST_F(LuSolve, SolveWithoutBackwardErrorsIsTheSameToTheBit) {
  System s = make_system();
  const std::vector<std::vector<double>> solutions = {
      {1.0, -2.0, 0.5, 3.0, 1.25}, {1.0, 0.0, -0.5, 0.0, 1.0e-7}, {0.0, 0.0, 0.0, 0.0, 0.0}, {-1.0e6, 3.0, 0.0, 7.5, -2.0}};
  for (const bool trans : {false, true}) {
    for (const auto& xt : solutions) {
      const std::vector<double> b = matvec(s.a, xt, trans);
      const SolveResult with = run_ma48c(s, trans, 2, b);
      const SolveResult without = run_ma48c(s, trans, 2, b, 10, 0, 0, 0, false);
      EXPECT_EQ(without.info, 0);
      double scale = 1.0;
      for (const double v : xt) scale = std::max(scale, std::fabs(v));
      for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(without.x[i]), std::bit_cast<std::uint32_t>(with.x[i]))
            << "trans " << trans << " i " << i;
        EXPECT_NEAR(without.x[i], xt[i], 1e-4 * scale);
      }
      EXPECT_EQ(without.err[0], 0.0f);
      EXPECT_EQ(without.err[1], 0.0f);
      EXPECT_EQ(without.err[2], 0.0f);
    }
  }
}

TEST_F(LuSolve, RefinedSolveOfABlockSystemInBothDirections) {
  System s = make_system();
  const std::vector<double> xt = {1.0, -2.0, 0.5, 3.0, 1.25};
  struct Case {
    bool trans;
    std::int32_t job;
    const char* iterations;  // the refinement line, or nullptr when none is written
  } cases[] = {{false, 1, nullptr}, {true, 1, nullptr}, {false, 2, nullptr}, {true, 2, nullptr},
               {false, 3, "MA48C was"}, {true, 4, "MA48C was"}, {false, 4, "MA48C was"}};
  for (const auto& c : cases) {
    clear_output();
    SolveResult r = run_ma48c(s, c.trans, c.job, matvec(s.a, xt, c.trans));
    EXPECT_EQ(r.info, 0) << c.job;
    for (int i = 0; i < 5; ++i)
      EXPECT_NEAR(r.x[static_cast<std::size_t>(i)], xt[static_cast<std::size_t>(i)], 1e-4)
          << "job " << c.job << " trans " << c.trans << " i " << i;
    if (c.job == 1) {
      EXPECT_EQ(r.err[0], -5.0f);
      EXPECT_EQ(r.err[2], 0.0f);
    } else {
      EXPECT_GE(r.err[0], 0.0f);
      EXPECT_LT(r.err[0] + r.err[1], 1e-5f);
    }
    if (c.job == 4) {
      EXPECT_GT(r.err[2], 0.0f);
      EXPECT_LT(r.err[2], 1e-3f);
    }
    EXPECT_EQ(out().find("Number of iterations") != std::string::npos, c.iterations != nullptr) << out();
  }
}

TEST_F(LuSolve, ErrorsAndNoRefinementAllowed) {
  System s = make_system();
  const std::vector<double> b(5, 1.0);
  SolveResult r = run_ma48c(s, false, 3, b, 0);
  EXPECT_EQ(r.info, -8);
  for (float v : r.x) EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(r.err[0], 0.0f);
  EXPECT_NE(out().find("MA48C was -1.]"), std::string::npos) << out();

  r = run_ma48c(s, false, 5, b);
  EXPECT_EQ(r.info, -6);
  EXPECT_EQ(r.x[0], -7.0f);
  std::vector<std::int32_t> info(12, 0);
  float f = 0.0f;
  std::int32_t i0 = 0;
  ma48c(0, 5, false, 1, 1, vz::view_of(&f, 1), vz::view_of(&i0, 1), vz::view_of(&i0, 1),
        vz::view_of(&f, 1), vz::view_of(&i0, 1), vz::view_of(&f, 1), vz::view_of(&f, 1),
        vz::view_of(&f, 1), vz::view_of(&f, 1), vz::view_of(&i0, 1), vz::view_of(info.data(), 12));
  EXPECT_EQ(info[0], -1);
}

TEST_F(LuSolve, TransposedResidualIsTheSameOnOneAndSeveralThreads) {
  System s = make_system();
  const std::vector<double> b = {1.0, 2.0, -1.0, 0.5, 3.0};
  const int saved = omp_get_max_threads();
  const std::int64_t saved_share = vz::lu_parallel::entries_per_thread;
  vz::lu_parallel::entries_per_thread = 1;  // a thread for every entry, up to the team size
  omp_set_num_threads(1);
  SolveResult one = run_ma48c(s, true, 3, b);
  omp_set_num_threads(4);
  SolveResult four = run_ma48c(s, true, 3, b);
  omp_set_num_threads(saved);
  vz::lu_parallel::entries_per_thread = saved_share;
  EXPECT_EQ(one.x, four.x);
  EXPECT_EQ(one.err, four.err);
}

// The residual loops share a matrix out only when each thread gets a large part of it: a small
// matrix stays on the calling thread (a team there costs more than the loop, and its waiting
// threads take the processor from the one doing the work), a large one gets the run's team.
TEST_F(LuSolve, TheResidualTeamGrowsWithTheMatrixUpToTheRunsTeam) {
  const int saved = omp_get_max_threads();
  omp_set_num_threads(4);
  const std::int64_t share = vz::lu_parallel::entries_per_thread;
  struct { std::int64_t entries; int team; } const cases[] = {
      {0, 1}, {5000, 1}, {share - 1, 1}, {2 * share, 2}, {3 * share + 7, 3}, {100 * share, 4}};
  for (const auto& c : cases) EXPECT_EQ(vz::lu_parallel::residual_team(c.entries), c.team) << c.entries;
  omp_set_num_threads(saved);
}

TEST_F(LuSolve, MessagesAndListingGoToTheirUnits) {
  System s = make_system();
  const std::vector<double> b(5, 1.0);
  struct Case {
    const char* name;
    std::int32_t job, maxit, level;
    std::vector<std::string> has, lacks;
  } cases[] = {
      {"errors only", 5, 10, 1, {" Error return from MA48C/CD because JOB =          5"}, {"Entering"}},
      {"nonconvergence", 3, 0, 2, {"nonconvergence of iterative refinement", " Error INFO(1) = -8"}, {"Entering"}},
      {"abbreviated listing", 4, 10, 3,
       {" Entering MA48C with", " M =       5     N =       5", "   TRANS = F      No. of blocks =      2",
        " Only first column of up to 10 blocks printed", " Off-diagonal entries", " Full block",
        " Positions of columns of permuted matrix in original matrix ", " MBLOCK (triangular flag and number packed rows) =",
        "             0    -2", " Leaving MA48C with INFO(1) =     0", " ERROR =", " X =    "},
       {"Error return"}},
      {"full listing", 2, 10, 4, {" Column    2", " Column    5", " Reals by columns"}, {"Only first column"}},
  };
  for (const auto& c : cases) {
    const std::string file = (dir() / "listing.txt").string();
    vz::io::open_spec how;
    how.file = file;
    how.status = vz::io::status_t::replace;
    ASSERT_EQ(vz::io::open(31, how), 0);
    run_ma48c(s, false, c.job, b, c.maxit, 31, 31, c.level);
    vz::io::close(31);
    const std::string text = read_file(file);
    for (const auto& h : c.has) EXPECT_NE(text.find(h), std::string::npos) << c.name << ": " << h << "\n" << text;
    for (const auto& h : c.lacks) EXPECT_EQ(text.find(h), std::string::npos) << c.name << ": " << h;
  }
}

TEST_F(LuSolve, DebugSwitch24TracesTheNonTransposedBlockSolves) {
  System s = make_system();
  const std::vector<double> b = {1.0, 2.0, -1.0, 0.5, 3.0};
  struct Case {
    std::int32_t debug, traced;
    bool trans;
    const char* line;  // expected line, or nullptr for no trace at all
  } cases[] = {{1, 2, false, "MA48D. X0ImpDRelColNo=2"},
               {1, 7, false, "MA48D. X0ImpDRelColNo=7"},
               {1, 2, true, nullptr},
               {0, 2, false, nullptr}};
  for (const auto& c : cases) {
    kvdebg::debg(24) = c.debug;
    x0impd::x0impdwellpermcolno = c.traced;
    clear_output();
    SolveResult r = run_ma48c(s, c.trans, 1, b);
    EXPECT_EQ(r.info, 0);
    if (c.line) {
      // One line for the non-triangular block 1 only.
      EXPECT_NE(out().find(c.line), std::string::npos) << out();
      std::size_t count = 0;
      for (std::size_t p = out().find("MA48D."); p != std::string::npos; p = out().find("MA48D.", p + 1)) ++count;
      EXPECT_EQ(count, 1u) << out();
    } else {
      EXPECT_EQ(out().find("MA48D."), std::string::npos) << out();
      EXPECT_EQ(out().find("MA50C."), std::string::npos) << out();
    }
  }
}

TEST_F(LuSolve, BlockSolveTraceFollowsTheTracedColumn) {
  BlockFactors f;
  const Dense a = make_block(9, 4, 21, f);
  std::vector<double> xt(9, 1.0);
  const auto bd = matvec(a, xt, false);
  std::vector<float> b(bd.begin(), bd.end()), x(9), w(9);
  std::int32_t icntl[7] = {0, 0, 0, 0, 128, 0, 0};
  std::int32_t iq0 = 0, info = 0;
  const auto lf = static_cast<std::int32_t>(f.fact.size());
  kvdebg::debg(24) = 1;
  x0impdr::x0impdrelcolno = 2;
  ma50c(9, 9, vz::view_of(icntl, 7), vz::view_of(&iq0, 1), 4, false, lf, vz::view_of(f.fact.data(), lf),
        vz::view_of(f.irnf.data(), lf), vz::view_of(f.iptrl.data(), 9), vz::view_of(f.iptru.data(), 9),
        vz::view_of(b.data(), 9), vz::view_of(x.data(), 9), vz::view_of(w.data(), 9), info);
  EXPECT_NE(out().find("MA50C. Case 0. When I=X0ImpDRelColNo, IA1="), std::string::npos) << out();
  EXPECT_NE(out().find(", W(IRNF(IA1))="), std::string::npos) << out();
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(x[static_cast<std::size_t>(i)], 1.0, 2e-4);
}

// A solve keeps no storage that grows with the order of the system: the block solves read of
// their column order only the first entry, which says that there is none, so one entry serves
// every order. Blocks of two (each solved as a sparse block) in a chain below the diagonal, in
// both directions; the heap in use before the first solve of the run and after it differ by far
// less than an entry for each row.
TEST_F(LuSolve, ASolveKeepsNoStorageThatGrowsWithTheOrder) {
  constexpr std::int32_t n = 200000;
  lu_test::coo a;
  a.n = n;
  for (std::int32_t i = 1; i < n; i += 2) {
    a.add(i, i, 4.0f);
    a.add(i, i + 1, 1.0f);
    a.add(i + 1, i, -1.0f);
    a.add(i + 1, i + 1, 3.0f);
    if (i > 1) a.add(i, i - 1, 0.5f);
  }
  lu_test::ma48_factors f;
  f.factorise(a);
  ASSERT_EQ(f.info(1), 0);
  ASSERT_EQ(f.info(5), n);
  std::vector<double> xt(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i) xt[static_cast<std::size_t>(i)] = 1.0 + (i % 7) * 0.125;
  const std::vector<double> bd = a.times(xt);
  std::vector<float> rhs(bd.begin(), bd.end()), x(static_cast<std::size_t>(n)), err(3);
  std::vector<float> w(4 * static_cast<std::size_t>(n));
  std::vector<std::int32_t> iw(2 * static_cast<std::size_t>(n)), info(12, 0);
  const auto heap_in_use = [] {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<std::int64_t>(m.uordblks + m.hblkhd);
  };
  for (const bool trans : {false, true}) {
    const std::int64_t before = heap_in_use();
    ma48c(n, n, trans, 1, f.la, kvmnz::eqcoef.view(), kvmnz::eqrow.view(), f.keep.view(), f.cntl.view(),
          f.icntl.view(), vz::view_of(rhs.data(), n), vz::view_of(x.data(), n), vz::view_of(err.data(), 3),
          vz::view_of(w.data(), 4 * n), vz::view_of(iw.data(), 2 * n), vz::view_of(info.data(), 12));
    EXPECT_LT(heap_in_use() - before, n / 4) << "trans " << trans;
    EXPECT_EQ(info[0], 0);
    if (!trans) {
      for (std::int32_t i = 0; i < n; i += 997)
        EXPECT_NEAR(x[static_cast<std::size_t>(i)], xt[static_cast<std::size_t>(i)], 1e-5 * xt[static_cast<std::size_t>(i)])
            << "i " << i;
      // The transposed system, from its own right-hand side.
      std::vector<double> bt(static_cast<std::size_t>(n), 0.0);
      for (std::size_t k = 0; k < a.val.size(); ++k)
        bt[static_cast<std::size_t>(a.col[k] - 1)] += static_cast<double>(a.val[k]) * xt[static_cast<std::size_t>(a.row[k] - 1)];
      rhs.assign(bt.begin(), bt.end());
    } else {
      for (std::int32_t i = 0; i < n; i += 997)
        EXPECT_NEAR(x[static_cast<std::size_t>(i)], xt[static_cast<std::size_t>(i)], 1e-5 * xt[static_cast<std::size_t>(i)])
            << "transposed, i " << i;
    }
  }
}

}  // namespace
