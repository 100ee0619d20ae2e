#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "lu/ma50flo.hpp"
#include "lu_default_path.hpp"
#include "lu_model_matrix.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::lutool::coo_matrix;

class ModelMatrix : public vz::test::VzTest {};

TEST_F(ModelMatrix, ShapeFollowsTheRequestedOrder) {
  for (std::int64_t n : {7, 100, 2000, 10000, 500000}) {
    const auto s = vz::lutool::model_shape_for_order(n);
    EXPECT_GE(s.regions, 1);
    EXPECT_LE(s.sectors, 40);
    EXPECT_LE(std::llabs(static_cast<long long>(s.order()) - n), 2 * s.sectors + 4) << n;
  }
}

// Square, every entry once, about 5.5 entries a column with a few long global rows and columns,
// unsymmetric, the same for the same seed and another for another seed.
TEST_F(ModelMatrix, PatternIsModelLike) {
  const auto shape = vz::lutool::model_shape_for_order(4000);
  const coo_matrix a = vz::lutool::model_matrix(shape);
  ASSERT_EQ(a.nrows, shape.order());
  ASSERT_EQ(a.ncols, a.nrows);
  std::set<std::pair<int, int>> seen, sym;
  std::vector<int> colcount(static_cast<std::size_t>(a.ncols) + 1, 0), rowcount(colcount);
  for (std::size_t k = 0; k < a.row.size(); ++k) {
    ASSERT_GE(a.row[k], 1);
    ASSERT_LE(a.row[k], a.nrows);
    ASSERT_GE(a.col[k], 1);
    ASSERT_LE(a.col[k], a.ncols);
    EXPECT_TRUE(seen.emplace(a.row[k], a.col[k]).second) << "duplicate " << a.row[k] << "," << a.col[k];
    EXPECT_TRUE(std::isfinite(a.val[k]));
    EXPECT_NE(a.val[k], 0.0);
    ++colcount[static_cast<std::size_t>(a.col[k])];
    ++rowcount[static_cast<std::size_t>(a.row[k])];
  }
  std::size_t mirrored = 0;
  for (const auto& [i, j] : seen) mirrored += seen.count({j, i});
  EXPECT_LT(mirrored, seen.size() / 2);  // unsymmetric
  const double per_col = static_cast<double>(a.nnz()) / a.ncols;
  EXPECT_GT(per_col, 5.0);
  EXPECT_LT(per_col, 7.0);
  const int n = a.nrows;
  EXPECT_GT(*std::max_element(colcount.begin(), colcount.end()), n / 5);  // global columns
  EXPECT_GT(*std::max_element(rowcount.begin(), rowcount.end()), n / 5);  // global rows
  EXPECT_EQ(std::count(colcount.begin() + 1, colcount.end(), 0), 0);
  EXPECT_EQ(std::count(rowcount.begin() + 1, rowcount.end(), 0), 0);

  const coo_matrix again = vz::lutool::model_matrix(shape);
  EXPECT_EQ(again.row, a.row);
  EXPECT_EQ(again.col, a.col);
  EXPECT_EQ(again.val, a.val);
  auto other_shape = shape;
  other_shape.seed = 2;
  const coo_matrix other = vz::lutool::model_matrix(other_shape);
  EXPECT_EQ(other.row, a.row);
  EXPECT_NE(other.val, a.val);
}

// The passes change every value by less than 5 % on the same pattern, and the default path
// solves every pass, reusing the pivots of the one before where they still pass.
TEST_F(ModelMatrix, PassesChangeValuesAndAreSolved) {
  const auto shape = vz::lutool::model_shape_for_order(3000);
  const coo_matrix a = vz::lutool::model_matrix(shape);
  EXPECT_EQ(vz::lutool::model_values(shape, a, 0), a.val);
  m_ma50flo::attempt_reuse = false;
  vz::lutool::default_lu lu(a);
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    const std::vector<double> v = vz::lutool::model_values(shape, a, pass);
    for (std::size_t k = 0; k < v.size(); ++k) {
      EXPECT_LE(std::fabs(v[k] / a.val[k] - 1.0), 0.05);
      if (pass > 0) {
        EXPECT_NE(v[k], a.val[k]);
      }
    }
    clear_output();
    ASSERT_EQ(lu.analyse(v), 0);
    if (pass > 0) {
      EXPECT_NE(out().find(" Reusing strong connect permutations"), std::string::npos) << out();
    }
    ASSERT_EQ(lu.factorise(), 0);
    EXPECT_EQ(lu.info()(5), a.nrows);
    coo_matrix ap = a;
    ap.val = v;
    std::vector<double> xt(static_cast<std::size_t>(a.nrows), 1.0), x;
    const std::vector<double> b = vz::lutool::multiply(ap, xt);
    lu.solve(b, x);
    EXPECT_LE(vz::lutool::relative_residual(ap, x, b), 1e-6);
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace

namespace {
namespace VZ_TEST_FILE {

// The regional family: every entry once; a regional column holds its diagonal and at most two
// rows of its sector block, two of other sectors of its region, one of the same sector of a
// neighbouring region and, for the variables (r, s, 1), the region's aggregate row; global rows
// and columns reach regional variables of the whole system; the diagonal is the column's
// absolute sum times a factor in [0.5, 1.5].
TEST_F(ModelMatrix, RegionalFamilyHasItsShape) {
  vz::lutool::econ_shape shape;
  shape.order = 1516;  // seven regions and half of an eighth
  const coo_matrix a = vz::lutool::econ_matrix(shape);
  ASSERT_EQ(a.nrows, shape.order);
  ASSERT_EQ(a.ncols, shape.order);
  const int n = a.nrows, nl = n - 16, region = 200;
  std::set<std::pair<int, int>> seen;
  std::vector<double> offsum(static_cast<std::size_t>(n) + 1, 0.0), diag(offsum);
  std::vector<int> rowcount(static_cast<std::size_t>(n) + 1, 0), colcount(rowcount);
  for (std::size_t k = 0; k < a.row.size(); ++k) {
    const int i = a.row[k], j = a.col[k];
    ASSERT_TRUE(i >= 1 && i <= n && j >= 1 && j <= n);
    EXPECT_TRUE(seen.emplace(i, j).second) << "duplicate " << i << "," << j;
    ++rowcount[static_cast<std::size_t>(i)];
    ++colcount[static_cast<std::size_t>(j)];
    if (i == j) {
      diag[static_cast<std::size_t>(j)] = a.val[k];
      continue;
    }
    EXPECT_GE(std::fabs(a.val[k]), 0.1);
    EXPECT_LE(std::fabs(a.val[k]), 1.0);
    offsum[static_cast<std::size_t>(j)] += std::fabs(a.val[k]);
    if (i <= nl && j <= nl) {  // within the region or to a neighbouring one
      const int ri = (i - 1) / region, rj = (j - 1) / region;
      EXPECT_LE(std::abs(ri - rj), 1) << i << "," << j;
      if (ri != rj) {
        EXPECT_EQ((i - 1) % region / 8, (j - 1) % region / 8) << "trade within a sector";
      }
    }
  }
  for (int j = 1; j <= n; ++j) {
    ASSERT_NE(diag[static_cast<std::size_t>(j)], 0.0) << j;
    const double f = std::fabs(diag[static_cast<std::size_t>(j)]) / offsum[static_cast<std::size_t>(j)];
    EXPECT_GE(f, 0.5);
    EXPECT_LE(f, 1.5);
    if (j <= nl) {
      EXPECT_LE(colcount[static_cast<std::size_t>(j)], 1 + 2 + 2 + 1 + 1 + 16) << j;
    } else {
      EXPECT_GE(colcount[static_cast<std::size_t>(j)], 15) << "global column " << j;
      EXPECT_GE(rowcount[static_cast<std::size_t>(j)], 15) << "global row " << j;
    }
  }
  for (int r = 0; r * region < nl; ++r) {  // aggregate rows: one entry per sector at least
    EXPECT_GE(rowcount[static_cast<std::size_t>(r * region + 1)], r * region + region <= nl ? 25 : 1) << r;
  }
  const double per_col = static_cast<double>(a.nnz()) / n;
  EXPECT_GT(per_col, 5.0);
  EXPECT_LT(per_col, 7.0);

  const coo_matrix again = vz::lutool::econ_matrix(shape);
  EXPECT_EQ(again.row, a.row);
  EXPECT_EQ(again.val, a.val);
}

}  // namespace VZ_TEST_FILE
}  // namespace
