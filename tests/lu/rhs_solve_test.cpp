#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "memory/dxinc5.hpp"
#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "memory/kvmnz.hpp"
#include "lu/lu_return_codes.hpp"
#include "lu/residual_check.hpp"
#include "lu/rhs_solve.hpp"
#include "lu_support_factors.hpp"
#include "lu_support_model.hpp"
#include "lu_test_support.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using i32 = std::int32_t;
using fvec = std::vector<float>;
using ivec = std::vector<i32>;

using lu_test::view;

// The unscaled system A and its row and column factors (powers of two, so that the scaled matrix
// R.A.C is exact).
const std::array<std::array<double, 4>, 4> A = {{{4, -1, 0, 2}, {1, 3, -2, 0}, {0, 2, 5, 1}, {-3, 0, 1, 6}}};
const std::array<float, 4> R = {2.0f, 0.5f, 4.0f, 1.0f}, C = {0.25f, 2.0f, 1.0f, 8.0f};

// x with A.x = b, by Gaussian elimination in double precision.
std::vector<double> solve_a(std::vector<double> b) {
  auto m = A;
  for (int k = 0; k < 4; ++k) {
    int p = k;
    for (int i = k + 1; i < 4; ++i)
      if (std::fabs(m[i][k]) > std::fabs(m[p][k])) p = i;
    std::swap(m[k], m[p]);
    std::swap(b[k], b[p]);
    for (int i = k + 1; i < 4; ++i) {
      const double f = m[i][k] / m[k][k];
      for (int j = k; j < 4; ++j) m[i][j] -= f * m[k][j];
      b[i] -= f * b[k];
    }
  }
  std::vector<double> x(4);
  for (int i = 3; i >= 0; --i) {
    double s = b[i];
    for (int j = i + 1; j < 4; ++j) s -= m[i][j] * x[j];
    x[i] = s / m[i][i];
  }
  return x;
}

class RhsSolve : public vz::test::VzTest {
 protected:
  lu_test::ma48_factors f;
  fvec rhs, itrefr, itrefy, itrfar, simrw, err = fvec(3), rscal, cscal;
  std::vector<double> itrfrd;
  ivec iww;
  rhs_solve_arrays s;

  void SetUp() override {
    VzTest::SetUp();
    lu_test::install_one_block(4);
    dxinc5::itrefaccwarnvalues.allocate({vz::fdim(4)}, 0.0f);
    lu_test::coo scaled;
    scaled.n = 4;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        if (A[i][j] != 0) scaled.add(i + 1, j + 1, static_cast<float>(R[i] * A[i][j] * C[j]));
    f.factorise(scaled);
    rhs.assign(4, 0.0f);
    itrefr = itrefy = itrfar = rhs;
    simrw.assign(16, 0.0f);
    itrfrd.assign(4, 0.0);
    iww.assign(4, 0);
    rscal.assign(R.begin(), R.end());
    cscal.assign(C.begin(), C.end());
    s.totrow = 4;
    s.rhs = view(rhs);
    s.mmnz = s.mmnz1 = s.mmnz2 = s.mmnz48 = f.la;
    s.eqcoef = kvmnz::eqcoef.view();
    s.eqcol = kvmnz::eqcol.view();
    s.eqrow = kvmnz::eqrow.view();
    s.ikeep1 = f.keep.view();
    s.dkeep1 = static_cast<i32>(f.keep.size());
    s.simrw = view(simrw);
    s.lhsnz = f.ne;
    s.itrefr = view(itrefr);
    s.itrefy = view(itrefy);
    s.itrfrd = view(itrfrd);
    s.itrfar = view(itrfar);
    s.debg = kvdebg::debg.view();
    s.cntl = f.cntl.view();
    s.icntl = f.icntl.view();
    s.error = view(err);
    s.info = f.info.view();
    s.iww = view(iww);
    s.scaleq = true;
    s.rscal = view(rscal);
    s.cscal = view(cscal);
  }
  std::size_t count_of(std::string_view what) const {
    std::size_t n = 0;
    for (std::size_t p = out().find(what); p != std::string::npos; p = out().find(what, p + 1)) ++n;
    return n;
  }
};

// The right-hand side of column c of block k, in a block of leading dimension ld.
float rhs_value(int k, int c, int i) { return static_cast<float>(k * 10 + c * 3 - i) * 0.5f; }

TEST_F(RhsSolve, EveryColumnOfEveryBlockSolvesTheUnscaledSystem) {
  struct Case {
    const char* name;
    i32 kstepa, kmstsl, nmstsl;
    int blocks_solved;
  } cases[] = {
      {"first step, three calculations", 1, 1, 3, 3},
      {"first step, two calculations", 1, 1, 2, 2},
      {"first step, one calculation", 1, 1, 1, 1},
      {"second step", 2, 1, 3, 1},
      {"second calculation", 1, 2, 3, 1},
  };
  const i32 mmnrow = 6, mbncol = 5, mmsbt = 3, nsubto = 2;
  for (const auto& c : cases) {
    clear_output();
    s.mmnrow = mmnrow;
    s.kstepa = c.kstepa;
    fvec cumcol(static_cast<std::size_t>(mmnrow * (mmsbt + 1)), 99.0f);
    fvec mstsol(static_cast<std::size_t>(mbncol * (mmsbt + 1) * 3), 99.0f);
    auto at = [&](fvec& v, i32 ld, int k, int col, int i) -> float& {
      return v[static_cast<std::size_t>((k - 1) * ld * (mmsbt + 1) + (col - 1) * ld + (i - 1))];
    };
    for (int k = 1; k <= 3; ++k)
      for (int col = 1; col <= nsubto + 1; ++col)
        for (int i = 1; i <= 4; ++i) at(k == 1 ? cumcol : mstsol, k == 1 ? mmnrow : mbncol, k, col, i) = rhs_value(k, col, i);
    vz::errmes_t e;
    kvs3c(s, vz::fview<float>(cumcol.data(), {vz::fdim(mmnrow), vz::fdim(mmsbt + 1)}), c.kmstsl, c.nmstsl, mbncol,
          vz::fview<float>(mstsol.data(), {vz::fdim(mbncol), vz::fdim(mmsbt + 1), vz::fdim(3)}), mmsbt, nsubto, e);
    for (int k = 1; k <= 3; ++k) {
      auto& v = k == 1 ? cumcol : mstsol;
      const i32 ld = k == 1 ? mmnrow : mbncol;
      for (int col = 1; col <= nsubto + 1; ++col) {
        std::vector<double> b(4);
        for (int i = 1; i <= 4; ++i) b[static_cast<std::size_t>(i - 1)] = -rhs_value(k, col, i);
        const auto x = solve_a(b);
        for (int i = 1; i <= 4; ++i) {
          const float got = at(v, ld, k, col, i);
          if (k <= c.blocks_solved)
            EXPECT_NEAR(got, x[static_cast<std::size_t>(i - 1)], 1e-5 * (1 + std::fabs(x[static_cast<std::size_t>(i - 1)])))
                << c.name << " block " << k << " column " << col << " row " << i;
          else
            EXPECT_EQ(got, rhs_value(k, col, i)) << c.name << " block " << k;
        }
        // Rows beyond the system are left alone.
        for (int i = 5; i <= ld; ++i) EXPECT_EQ(at(v, ld, k, col, i), 99.0f) << c.name;
      }
    }
    EXPECT_EQ(count_of(" (Cumulative solution obtained.)"), 1u) << c.name;
    EXPECT_EQ(count_of(" (Second cumulative solution obtained.)"), c.blocks_solved >= 2 ? 1u : 0u) << c.name;
    EXPECT_EQ(count_of(" (Third cumulative solution obtained.)"), c.blocks_solved >= 3 ? 1u : 0u) << c.name;
  }
}

TEST_F(RhsSolve, CpuLinesDependOnTheNumberOfSubtotals) {
  s.rcpu = true;
  s.mmnrow = 4;
  for (i32 nsubto : {0, 2}) {
    clear_output();
    fvec cumcol(4 * 3, 1.0f), mstsol(4 * 3, 0.0f);
    vz::errmes_t e;
    kvs3c(s, vz::fview<float>(cumcol.data(), {vz::fdim(4), vz::fdim(3)}), 1, 1, 4,
          vz::fview<float>(mstsol.data(), {vz::fdim(4), vz::fdim(3), vz::fdim(1)}), 2, nsubto, e);
    EXPECT_EQ(count_of(" [CPU time for MA48C/MA28I is "), nsubto == 0 ? 1u : 0u) << out();
    EXPECT_EQ(count_of(" [CPU time for solution accuracy check is "), nsubto == 0 ? 1u : 0u);
    EXPECT_EQ(count_of(" [CPU time for solving all RH sides is "), nsubto == 0 ? 0u : 1u);
  }
}

TEST_F(RhsSolve, WithoutScalingTheFactorsAreNotRead) {
  // The factors are those of R.A.C; without scaling the solve is of that matrix itself.
  s.scaleq = false;
  s.rscal = vz::fview<float>();
  s.cscal = vz::fview<float>();
  s.mmnrow = 4;
  fvec cumcol{1.0f, 2.0f, 3.0f, 4.0f};
  fvec none;
  vz::errmes_t e;
  kvs1c(s, vz::fview<float>(cumcol.data(), {vz::fdim(4), vz::fdim(1)}), 0, 0, 4, e);
  for (int i = 0; i < 4; ++i) {
    double sum = 0.0;
    for (int j = 0; j < 4; ++j) sum += R[static_cast<std::size_t>(i)] * A[i][j] * C[static_cast<std::size_t>(j)] * cumcol[static_cast<std::size_t>(j)];
    EXPECT_NEAR(sum, -(i + 1.0), 1e-5) << i;
  }
}

TEST_F(RhsSolve, AWarningOfTheSolveIsReportedAndCountedOnce) {
  // MA48's own refinement (JOB 4, under debug switch 77) allowed no iteration has not converged:
  // the column's solve reports it once and counts one warning, and the run goes on.
  kvdebg::debg(77) = 1;
  f.icntl(9) = 0;
  s.mmnrow = 4;
  s.wrnens = false;  // no residual check, whose warnings would count too
  fvec cumcol{1.0f, 2.0f, 3.0f, 4.0f};
  vz::errmes_t e;
  kvs1c(s, vz::fview<float>(cumcol.data(), {vz::fdim(4), vz::fdim(1)}), 0, 0, 4, e);
  EXPECT_EQ(f.info(1), -8);
  EXPECT_EQ(count_of("Iterative refinement in MA48C has not converged."), 1u) << out();
  vz::errmes_t end;
  exit_code_of([&] { termination::vzstop(end); });
  EXPECT_NE(out().find(" (There was 1 accuracy warning.)"), std::string::npos) << out();
}

TEST_F(RhsSolve, TheUnscaledCheckDividesEachEntryByItsOwnRowsAndColumnsFactors) {
  // Under debug switch 10 the solution is also checked against the unscaled problem: with the
  // factors of each entry's own equation and variable (not those of its permuted row) the unscaled
  // residuals are those of an exact solve, and the copy of the matrix is multiplied back
  // afterwards. The rows of A are taken in the order 3, 4, 1, 2, so that every diagonal entry is
  // zero and the analysis must permute the rows.
  const int order[4] = {2, 3, 0, 1};
  lu_test::coo b;
  b.n = 4;
  lu_test::coo scaled = b;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      const double v = A[order[i]][j];
      if (v == 0) continue;
      b.add(i + 1, j + 1, static_cast<float>(v));
      scaled.add(i + 1, j + 1, static_cast<float>(R[static_cast<std::size_t>(i)] * v * C[static_cast<std::size_t>(j)]));
    }
  f.factorise(scaled);
  s.mmnz = s.mmnz1 = s.mmnz2 = s.mmnz48 = f.la;
  s.eqcoef = kvmnz::eqcoef.view();
  s.eqrow = kvmnz::eqrow.view();
  s.eqcol = kvmnz::eqcol.view();
  s.ikeep1 = f.keep.view();
  s.lhsnz = f.ne;
  bool permuted = false;
  for (i32 i = 1; i <= 4; ++i) permuted = permuted || f.keep(i) != i;
  ASSERT_TRUE(permuted);
  kvdebg::debg(10) = 1;
  s.mmnrow = 4;
  const std::vector<float> before(kvmnz::eqcoef.data(), kvmnz::eqcoef.data() + f.ne);
  // The column as the solve of all right-hand sides hands it on: scaled by the row factors.
  fvec cumcol{1.0f * R[0], 2.0f * R[1], 3.0f * R[2], 4.0f * R[3]};
  vz::errmes_t e;
  kvs1c(s, vz::fview<float>(cumcol.data(), {vz::fdim(4), vz::fdim(1)}), 0, 0, 4, e);
  const auto below = out().find("[Above relates to scaled problem, below to original.]");
  ASSERT_NE(below, std::string::npos) << out();
  EXPECT_EQ(out().find("not satisfied very accurately", below), std::string::npos) << out();
  for (i32 k = 0; k < f.ne; ++k)
    EXPECT_NEAR(kvmnz::eqcoef(k + 1), before[static_cast<std::size_t>(k)], 1e-5f * std::fabs(before[static_cast<std::size_t>(k)]));
  const auto x = lu_test::reference_solve(b, {-1.0, -2.0, -3.0, -4.0});
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(cumcol[static_cast<std::size_t>(i)], x[static_cast<std::size_t>(i)], 1e-5);
  // With a zero solution the unscaled residuals are the unscaled right-hand side, -1 .. -4.
  clear_output();
  fvec rhs4{-1.0f * R[0], -2.0f * R[1], -3.0f * R[2], -4.0f * R[3]}, zero(4, 0.0f), resid(4), abv(4), mxs(4);
  std::vector<double> val(4);
  i32 nz = f.ne;
  pzrsos(4, 1, nz, true, " ", f.la, kvmnz::eqcoef.view(), f.la, kvmnz::eqcol.view(), f.la, kvmnz::eqrow.view(),
         view(rhs4), view(zero), view(resid), false, 0, true, "LIW ", view(val), view(abv), view(mxs), 1, true, 0,
         f.keep.view(), 4, view(rscal), view(cscal), false, e);
  EXPECT_EQ(resid, (fvec{-1.0f, -2.0f, -3.0f, -4.0f}));
  EXPECT_NE(out().find("Max (absolute) residual is " + std::string(m_str::str_from_re(4.0f).view())), std::string::npos)
      << out();
}

TEST_F(RhsSolve, AnEmptySystemSolvesNothingAndGoesOn) {
  s.totrow = 0;
  s.mmnrow = 1;
  fvec cumcol(3, 7.0f), mstsol(3, 7.0f);
  vz::errmes_t e;
  kvs3c(s, vz::fview<float>(cumcol.data(), {vz::fdim(1), vz::fdim(3)}), 1, 1, 1,
        vz::fview<float>(mstsol.data(), {vz::fdim(1), vz::fdim(3), vz::fdim(1)}), 2, 2, e);
  EXPECT_EQ(cumcol, fvec(3, 7.0f));
  EXPECT_TRUE(e.blank()) << e.view();
  EXPECT_NE(out().find(" (Cumulative solution obtained.)"), std::string::npos);
}

// ---- The report of LU return codes ----

class ReturnCodes : public vz::test::VzTest {};

TEST_F(ReturnCodes, EachCodeGivesItsReport) {
  struct Case {
    const char* whichr;
    i32 iflag, info1;
    i32 licn, lirn, minicn, minirn;
    int exit;  // 0: returns
    const char* said;
    const char* errmes;
    bool singular;
  } cases[] = {
      {"ma48c", 0, 0, 0, 0, 0, 0, 0, "", "", false},
      {"ma48c", 0, -8, 0, 0, 0, 0, 0, "Iterative refinement in MA48C has not converged.",
       "W-Iterative refinement in MA48C did not converge", false},
      {"ma48c", 0, -5, 0, 0, 0, 0, 1, "After call to MA48C, INFO(1) = -5.", "E--Problem detected in MA48C", false},
      {"ma48a", 0, -4, 0, 0, 0, 0, 1, "(Structural rank is 7.)", "E-LHS structurally singular", true},
      {"ma48a", 0, 2, 0, 0, 0, 0, 1, "(Numerical rank seems to be 6.)", "E-LHS numerically singular", true},
      {"ma48a", 0, 4, 0, 0, 0, 0, 0, "  [After call to ma48a, INFO(1) = 4.]", "", false},
      {"ma48b", 0, 4, 0, 0, 0, 0, 1, "After call to ma48b, INFO(1) = 4.", "E--Problem detected in MA48A/MA48B", false},
      {"ma48a", 0, -3, 100, 200, 0, 0, 1, "must be increased from their present value to 333.",
       "E-Must increase MMNZ1 and/or MMNZ", false},
      {"ma48b", 0, -3, 100, 200, 0, 0, 1, "(INFO(1) returned from MA48B has the value -3.)", "E-Must increase MMNZ1",
       false},
      {"ma28a", -1, 0, 0, 0, 0, 0, 1, "STRUCTURALLY singular", "E-LHS structurally singular", true},
      {"ma28a", -5, 0, 100, 200, 150, 0, 1, "from its present value of 100 to 150.", "E-Must increase MMNZ1", false},
      {"ma28a", -3, 0, 100, 200, 50, 50, 1, "", "E-Must increase MMNZ1 and/or MMNZ", false},
      {"ma28a", 7, 0, 0, 0, 0, 0, 1, "After call to MA28A, IFLAG = 7.", "E--Problem detected in MA28A", false},
      {"mc29a", 0, 0, 0, 0, 0, 0, 4, "", "E-Unexpected WHICHR", false},
  };
  for (const auto& c : cases) {
    vz::state::reset_all();
    clear_output();
    ivec info(12, 0);
    info[0] = c.info1;
    info[2] = 333;
    info[3] = 444;
    info[4] = 6;
    info[9] = 7;
    vz::errmes_t e;
    auto call = [&] {
      pziflg("kv", c.whichr, c.iflag, vz::fview<const i32>(info.data(), {vz::fdim(12)}), "m", c.licn,
             "MMNZ1", c.lirn, "MMNZ", c.minicn, c.minirn, e);
    };
    if (c.exit == 0) {
      call();
    } else {
      EXPECT_EQ(exit_code_of(call), c.exit) << c.whichr << " " << c.info1 << c.iflag;
    }
    if (*c.said) { EXPECT_NE(out().find(c.said), std::string::npos) << c.whichr << " " << c.info1 << "\n" << out(); }
    if (*c.errmes && c.exit != 0) { EXPECT_NE(out().find(c.errmes), std::string::npos) << c.whichr << " " << out(); }
    if (c.exit == 0) { EXPECT_EQ(e.trimmed(), c.errmes); }
    EXPECT_EQ(kvsin1::lhsing, c.singular) << c.whichr << " " << c.info1;
  }
}

TEST_F(ReturnCodes, Ma28WithBothArraysLargeEnoughPrintsNeitherBlock) {
  ivec info(12, 0);
  vz::errmes_t e;
  EXPECT_EQ(exit_code_of([&] {
              pziflg("kv", "ma28a", -4, vz::fview<const i32>(info.data(), {vz::fdim(12)}), "m", 100, "MMNZ1", 200,
                     "MMNZ", 50, 50, e);
            }),
            1);
  EXPECT_EQ(out().find("Not enough memory"), std::string::npos);
  // Both too small: both blocks, the value array's first.
  clear_output();
  EXPECT_EQ(exit_code_of([&] {
              pziflg("kv", "ma28a", -4, vz::fview<const i32>(info.data(), {vz::fdim(12)}), "m", 100, "MMNZ1", 200,
                     "MMNZ", 150, 250, e);
            }),
            1);
  const auto first = out().find("The parameter MMNZ1 must be increased");
  const auto second = out().find("The parameter MMNZ must be increased");
  ASSERT_NE(first, std::string::npos) << out();
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(first, second);
}

}  // namespace VZ_TEST_FILE
}  // namespace
