#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/state.hpp"
#include "lu/lhs_scaling.hpp"
#include "lu_test_support.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using i32 = std::int32_t;
using fvec = std::vector<float>;
using ivec = std::vector<i32>;

using lu_test::view;

class LhsScaling : public vz::test::VzTest {
 protected:
  fvec rscal, cscal, simrw;
  void scale(i32 n, fvec& a, ivec& row, ivec& col, i32 kstepa = 1, i32 kmstsl = 1, i32 ksinta = 1) {
    rscal.assign(static_cast<std::size_t>(n), 0.0f);
    cscal = rscal;
    simrw.assign(static_cast<std::size_t>(5 * n + 5), 0.0f);
    vz::errmes_t e;
    kvsim2(400, kvdebg::debg.view(), n, n, static_cast<i32>(a.size()), 0, 0, 0, 0, kstepa, kmstsl, ksinta, n,
           view(rscal), view(cscal), view(a), view(row), view(col), view(simrw), e);
  }
};

// The smallest sum of (log|a(k)| + r(row k) + c(col k))^2 over all r and c, by the normal
// equations in double precision (c(n) fixed at 0, which removes the one free direction).
double least_squares_optimum(i32 n, const fvec& a, const ivec& row, const ivec& col) {
  const int m = 2 * n - 1;
  std::vector<std::vector<double>> h(static_cast<std::size_t>(m), std::vector<double>(static_cast<std::size_t>(m) + 1, 0.0));
  auto var = [&](int k, int which) { return which == 0 ? row[static_cast<std::size_t>(k)] - 1 : n + col[static_cast<std::size_t>(k)] - 1; };
  for (std::size_t k = 0; k < a.size(); ++k) {
    const double l = std::log(std::fabs(static_cast<double>(a[k])));
    int v[2] = {var(static_cast<int>(k), 0), var(static_cast<int>(k), 1)};
    for (int p : v) {
      if (p >= m) continue;
      for (int q : v)
        if (q < m) h[static_cast<std::size_t>(p)][static_cast<std::size_t>(q)] += 1.0;
      h[static_cast<std::size_t>(p)][static_cast<std::size_t>(m)] -= l;
    }
  }
  for (int k = 0; k < m; ++k)
    for (int i = k + 1; i < m; ++i) {
      const double f = h[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] / h[static_cast<std::size_t>(k)][static_cast<std::size_t>(k)];
      for (int j = k; j <= m; ++j) h[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] -= f * h[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)];
    }
  std::vector<double> x(static_cast<std::size_t>(m) + 1, 0.0);
  for (int i = m - 1; i >= 0; --i) {
    double s = h[static_cast<std::size_t>(i)][static_cast<std::size_t>(m)];
    for (int j = i + 1; j < m; ++j) s -= h[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] * x[static_cast<std::size_t>(j)];
    x[static_cast<std::size_t>(i)] = s / h[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)];
  }
  double f = 0.0;
  for (std::size_t k = 0; k < a.size(); ++k) {
    const double e = std::log(std::fabs(static_cast<double>(a[k]))) + x[static_cast<std::size_t>(var(static_cast<int>(k), 0))] +
                     x[static_cast<std::size_t>(var(static_cast<int>(k), 1))];
    f += e * e;
  }
  return f;
}

TEST_F(LhsScaling, ScaledEntriesAreCloseToOneInTheLeastSquaresSense) {
  // A 4 x 4 matrix whose entries span eight orders of magnitude.
  const fvec orig{1.0e4f, -3.0e-2f, 2.0f, 5.0e-4f, 7.0e3f, -1.0e1f, 4.0e-3f, 9.0f, 6.0e-1f};
  ivec row{1, 1, 2, 2, 3, 3, 4, 4, 1}, col{1, 2, 2, 3, 3, 1, 4, 2, 4};
  const double optimum = least_squares_optimum(4, orig, row, col);
  for (i32 tm : {0, 1}) {
    fvec a = orig;
    kvdebg::debg(74) = tm;  // MC29 by default, MC19 under the switch
    scale(4, a, row, col);
    double before = 0.0, after = 0.0;
    for (std::size_t k = 0; k < a.size(); ++k) {
      const auto i = static_cast<std::size_t>(row[k] - 1), j = static_cast<std::size_t>(col[k] - 1);
      EXPECT_FLOAT_EQ(a[k], (rscal[i] * orig[k]) * cscal[j]);
      after += std::pow(std::log(std::fabs(static_cast<double>(a[k]))), 2);
      before += std::pow(std::log(std::fabs(static_cast<double>(orig[k]))), 2);
    }
    // Close to the least-squares optimum (the scaling stops its iterations within 0.1 per entry),
    // and far below the unscaled sum.
    EXPECT_GE(after, optimum - 1e-6) << "switch 74 = " << tm;
    EXPECT_LE(after, optimum + 0.1 * static_cast<double>(a.size())) << "switch 74 = " << tm;
    EXPECT_LT(after, 0.6 * before);
  }
}

TEST_F(LhsScaling, EntriesOfMagnitudeOneStayAndTheRangeReportNamesTheFirstPosition) {
  fvec a{1.0f, -1.0f, 1.0f, -1.0f, 1.0f};
  ivec row{1, 1, 2, 3, 3}, col{1, 3, 2, 1, 3};
  kvdebg::debg(73) = 1;
  scale(3, a, row, col);
  EXPECT_EQ(a, (fvec{1.0f, -1.0f, 1.0f, -1.0f, 1.0f}));
  for (float f : rscal) EXPECT_EQ(f, 1.0f);
  for (float f : cscal) EXPECT_EQ(f, 1.0f);
  const std::string one(m_str::str_from_re(1.0f).view());
  EXPECT_NE(out().find(" [Equation row scalings vary from " + one + " (row 1) to " + one + " (row 1).]"),
            std::string::npos)
      << out();
  EXPECT_NE(out().find(" [Equation column scalings vary from"), std::string::npos);
  EXPECT_NE(out().find("(col 1)"), std::string::npos);
}

TEST_F(LhsScaling, FactorsArePrintedOnlyOnTheFirstPassOfTheRun) {
  kvdebg::debg(72) = 1;
  struct Case {
    i32 kstepa, kmstsl, ksinta;
    bool printed;
  } cases[] = {{1, 1, 1, true}, {2, 1, 1, false}, {1, 2, 1, false}, {1, 1, 2, false}};
  for (const auto& c : cases) {
    clear_output();
    fvec a{2.0f, 8.0f};
    ivec row{1, 2}, col{1, 2};
    scale(2, a, row, col, c.kstepa, c.kmstsl, c.ksinta);
    EXPECT_EQ(out().find("RSCAL values:") != std::string::npos, c.printed) << c.kstepa << c.kmstsl << c.ksinta;
    EXPECT_EQ(out().find("CSCAL values:") != std::string::npos, c.printed);
  }
}

TEST_F(LhsScaling, AMatrixWithoutEntriesCannotBeScaled) {
  fvec a;
  ivec row, col;
  EXPECT_EQ(exit_code_of([&] { scale(2, a, row, col); }), 4);
  EXPECT_NE(out().find("Error scaling the LHS."), std::string::npos);
  EXPECT_NE(out().find("E-Error scaling LHS"), std::string::npos);
}

}  // namespace VZ_TEST_FILE
}  // namespace
