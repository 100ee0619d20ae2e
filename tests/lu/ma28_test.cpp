#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "lu/ma28.hpp"
#include "lu_classic_path.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using i32 = std::int32_t;
using ivec = std::vector<i32>;
using fvec = std::vector<float>;
namespace fs = std::filesystem;

template <class T>
vz::fview<T> view(std::vector<T>& v) {
  return vz::fview<T>(v.data(), {static_cast<std::int64_t>(v.size())});
}

class Ma28 : public vz::test::VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    bdma28();
    bdma30();
    bdmc19();
    bdmc23();
  }
};

TEST_F(Ma28, EveryShippedMatrixIsSolvedWithoutRefinement) {
  int count = 0;
  for (const auto& f : fs::directory_iterator(VZ_MATRIX_DIR)) {
    if (f.path().extension() != ".mtx") continue;
    SCOPED_TRACE(f.path().filename().string());
    ++count;
    vz::lutool::coo_matrix a;
    std::string err;
    ASSERT_TRUE(vz::lutool::read_matrix_market(f.path().string(), a, err)) << err;
    std::vector<double> xt(static_cast<std::size_t>(a.nrows));
    for (i32 i = 0; i < a.nrows; ++i) xt[i] = 1.0 + (i % 7) / 7.0;
    const auto b = vz::lutool::multiply(a, xt);
    vz::lutool::ma28_lu lu(a);
    ASSERT_EQ(lu.analyse_factorise(), 0);
    std::vector<double> x;
    lu.solve(b, x, 0);
    EXPECT_LE(vz::lutool::relative_residual(a, x, b), 1e-5);
    ASSERT_EQ(lu.refactorise(), 0);
    std::vector<double> x2;
    lu.solve(b, x2, 0);
    EXPECT_LE(vz::lutool::relative_residual(a, x2, b), 1e-5);
    EXPECT_GT(lu.w()(1), 0.0f);  // growth estimate
  }
  EXPECT_GE(count, 9);
}

// A small problem for the error table: entries (row, column, value).
struct small_matrix {
  i32 n;
  ivec irn, icn;
  fvec a;
};

struct ax_case {
  const char* name;
  small_matrix m;
  i32 nz_override, licn_override, lirn_override;
  i32 want;
  const char* line;
};

TEST_F(Ma28, AnalysisResultCodes) {
  const small_matrix ok3{3, {1, 2, 3, 1}, {1, 2, 3, 3}, {2, 3, 4, 1}};
  const ax_case cases[] = {
      {"order_zero", {0, {1}, {1}, {1}}, 1, 10, 10, -8,
       " Error return from MA28A because    N OUT OF RANGE =          0"},
      {"no_entries", ok3, 0, 10, 10, -9,
       " Error return from MA28A because    NZ NON POSITIVE =          0"},
      {"licn_below_nz", ok3, 4, 3, 10, -10,
       " Error return from MA28A because    LICN TOO SMALL =          3"},
      {"lirn_below_nz", ok3, 4, 20, 3, -11,
       " Error return from MA28A because    LIRN TOO SMALL =          3"},
      {"index_out_of_range", {3, {1, 2, 4}, {1, 2, 3}, {1, 1, 1}}, 3, 20, 20, -12,
       "Error return from MA28A because indices found out of range."},
      {"column_past_the_order", {3, {1, 2, 3}, {1, 2, 4}, {1, 1, 1}}, 3, 20, 20, -12,
       " \n  Error return from MA28A because indices found out of range.\n  \n"
       "  Element number 3 with value 1.000000 is out of range with\n   indices 3 and 4.\n"},
      {"column_zero", {3, {1, 2, 3}, {0, 2, 3}, {5, 1, 1}}, 3, 20, 20, -12,
       " \n  Error return from MA28A because indices found out of range.\n  \n"
       "  Element number 1 with value 5.000000 is out of range with\n   indices 1 and 0.\n"},
      {"duplicate_summed", {2, {1, 2, 2}, {1, 2, 2}, {1, 1, 2}}, 3, 20, 20, -14,
       " Duplicate element in position 2, 2 with value"},
      {"structurally_singular", {3, {1, 2, 3}, {1, 1, 3}, {1, 1, 1}}, 3, 20, 20, -1,
       "ERROR RETURN FROM MC23A/AD"},
      {"numerically_singular", {2, {1, 1, 2, 2}, {1, 2, 1, 2}, {1, 2, 2, 4}}, 4, 20, 20, -2,
       " ERROR RETURN FROM MA30A/AD BECAUSE MATRIX IS NUMERICALLY SINGULAR"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clear_output();
    const i32 n = c.m.n, len = std::max<i32>(c.licn_override, 20);
    fvec a(len, 0.0f), w(std::max(n, 1));
    ivec icn(len, 0), irn(std::max<i32>(c.lirn_override, 20), 0), ikeep(5 * std::max(n, 1)),
        iw(8 * std::max(n, 1));
    for (std::size_t k = 0; k < c.m.a.size(); ++k) a[k] = c.m.a[k], irn[k] = c.m.irn[k], icn[k] = c.m.icn[k];
    i32 iflag = 0;
    vz::errmes_t e;
    ma28ax(n, c.nz_override, view(a), c.licn_override, view(irn), c.lirn_override, view(icn),
           0.1f, view(ikeep), view(iw), view(w), iflag, e);
    EXPECT_EQ(iflag, c.want);
    EXPECT_NE(out().find(c.line), std::string::npos) << out();
  }
}

TEST_F(Ma28, DuplicatesAreSummedAndTheFactorsSolve) {
  // [[4, 1], [1, 3]] with the (1,1) entry given as 3 + 1.
  fvec a(40, 0.0f), w(2), rhs = {5.0f, 4.0f};
  ivec irn(40, 0), icn(40, 0), ikeep(10), iw(16);
  const ivec r = {1, 1, 2, 2, 1}, c = {1, 2, 1, 2, 1};
  const fvec v = {3, 1, 1, 3, 1};
  for (int k = 0; k < 5; ++k) a[k] = v[k], irn[k] = r[k], icn[k] = c[k];
  i32 iflag = 0;
  vz::errmes_t e;
  ma28ax(2, 5, view(a), 40, view(irn), 40, view(icn), 0.1f, view(ikeep), view(iw), view(w),
         iflag, e);
  ASSERT_EQ(iflag, -14);
  ma28c(2, view(a), 40, view(icn), view(ikeep), view(rhs), view(w), 1);
  EXPECT_NEAR(rhs[0], 1.0f, 1e-6f);
  EXPECT_NEAR(rhs[1], 1.0f, 1e-6f);
  EXPECT_EQ(ma28f::resid, 0.0f);
}

TEST_F(Ma28, WithoutBlockFormEverythingIsOneBlockAtTheTop) {
  ma28e::lblock = false;
  fvec a(30, 0.0f), w(3);
  ivec irn(30, 0), icn(30, 0), ikeep(15), iw(24);
  const ivec r = {1, 2, 3, 3}, c = {1, 2, 3, 1};
  for (int k = 0; k < 4; ++k) a[k] = 2.0f, irn[k] = r[k], icn[k] = c[k];
  i32 iflag = 0;
  vz::errmes_t e;
  ma28ax(3, 4, view(a), 30, view(irn), 30, view(icn), 0.1f, view(ikeep), view(iw), view(w),
         iflag, e);
  EXPECT_EQ(iflag, 0);
  EXPECT_EQ(ma28g::idisp[0], 1);
  EXPECT_EQ(ikeep[4 * 3], -1);  // ikeep(1,5)
}

struct bx_case {
  const char* name;
  ivec rows, cols;
  fvec vals;
  float tol;
  i32 want;
  const char* line;
};

TEST_F(Ma28, RefactorisationResultCodes) {
  // Block lower triangular: rows 1-2 one block, row 3 its own block below.
  const ivec r0 = {1, 1, 2, 2, 3, 3}, c0 = {1, 2, 1, 2, 1, 3};
  const fvec v0 = {4, 1, 1, 3, 1, 2};
  const bx_case cases[] = {
      {"same_values", r0, c0, v0, 0.0f, 0, nullptr},
      {"column_past_the_order", r0, {1, 2, 1, 2, 1, 4}, v0, 0.0f, -12,
       " \n  Element 6 with value 2.000000 has\n   indices 3, 4 which are out of range.\n"},
      {"value_in_zero_block", {1, 1, 2, 2, 3, 1}, {1, 2, 1, 2, 1, 3}, {4, 1, 1, 3, 1, 2}, 0.0f,
       -13, "in zero off-diagonal block.)"},
      {"given_twice", {1, 1, 2, 2, 3, 3, 3}, {1, 2, 1, 2, 1, 3, 3}, {4, 1, 1, 3, 1, 1, 1}, 0.0f,
       -14, nullptr},
      {"pivot_becomes_zero", r0, c0, {4, 1, 1, 3, 1, 0}, 0.0f, -2,
       "(Cannot reuse pivots - singularity detected by MA30B in row"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bdma28();
    bdma30();
    ma28h::tol = c.tol;
    clear_output();
    fvec a(60, 0.0f), w(3);
    ivec irn(60, 0), icn(60, 0), ikeep(15), iw(24);
    for (int k = 0; k < 6; ++k) a[k] = v0[k], irn[k] = r0[k], icn[k] = c0[k];
    i32 iflag = 0;
    vz::errmes_t e;
    ma28ax(3, 6, view(a), 60, view(irn), 60, view(icn), 0.1f, view(ikeep), view(iw), view(w),
           iflag, e);
    ASSERT_EQ(iflag, 0);
    const i32 nz = static_cast<i32>(c.vals.size());
    ivec iv = c.rows, jv = c.cols;
    for (i32 k = 0; k < nz; ++k) a[k] = c.vals[k];
    ma28bx(3, nz, view(a), 60, view(iv), view(jv), view(icn), view(ikeep), view(iw), view(w),
           iflag, e);
    EXPECT_EQ(iflag, c.want);
    if (c.line) { EXPECT_NE(out().find(c.line), std::string::npos) << out(); }
    if (c.want == 0 || c.want == -14) {
      // The refactorised matrix solves A x = A 1.
      const float scale = c.want == -14 ? 2.0f : 1.0f;  // entry (3,3) given twice
      fvec rhs = {5, 4, 1 + 2 * scale};
      if (c.want == -14) rhs[2] = 1 + 2;
      ma28c(3, view(a), 60, view(icn), view(ikeep), view(rhs), view(w), 1);
      for (float x : rhs) EXPECT_NEAR(x, 1.0f, 1e-5f);
    }
  }
}

TEST_F(Ma28, RefactorisationIsRefusedAfterEntriesWereDropped) {
  // One block of order 3; eliminating (1,1) makes a fill-in of 2.5E-9 in row 2.
  ma28h::tol = 1.0e-6f;
  fvec a(60, 0.0f), w(3);
  ivec irn(60, 0), icn(60, 0), ikeep(15), iw(24);
  const ivec r = {1, 1, 2, 2, 3, 3}, c = {1, 3, 1, 2, 2, 3};
  const fvec v = {4, 1e-8f, 1, 3, 1, 2};
  for (int k = 0; k < 6; ++k) a[k] = v[k], irn[k] = r[k], icn[k] = c[k];
  i32 iflag = 0;
  vz::errmes_t e;
  ma28ax(3, 6, view(a), 60, view(irn), 60, view(icn), 0.1f, view(ikeep), view(iw), view(w),
         iflag, e);
  ASSERT_EQ(iflag, 0);
  ASSERT_GT(ma28h::ndrop, 0);
  ivec iv = r, jv = c;
  for (int k = 0; k < 6; ++k) a[k] = v[k];
  ma28bx(3, 6, view(a), 60, view(iv), view(jv), view(icn), view(ikeep), view(iw), view(w),
         iflag, e);
  EXPECT_EQ(iflag, -15);
  EXPECT_NE(out().find(" entries dropped from structure by MA28A."), std::string::npos);
}

TEST_F(Ma28, SolveRestoresTheLastBlockMarkAndReportsRowsWithoutPivot) {
  ma28f::abort1 = false;
  // Column 2 is empty: structural rank 2 of 3; the system is consistent in rows 1 and 3.
  fvec a(40, 0.0f), w(3);
  ivec irn(40, 0), icn(40, 0), ikeep(15), iw(24);
  const ivec r = {1, 2, 3}, c = {1, 1, 3};
  const fvec v = {2, 1, 4};
  for (int k = 0; k < 3; ++k) a[k] = v[k], irn[k] = r[k], icn[k] = c[k];
  i32 iflag = 0;
  vz::errmes_t e;
  ma28e::lblock = false;
  ma28ax(3, 3, view(a), 40, view(irn), 40, view(icn), 0.1f, view(ikeep), view(iw), view(w),
         iflag, e);
  EXPECT_EQ(iflag, 1);
  EXPECT_EQ(ma28f::irank, 2);
  const i32 ipn = ikeep[3 + 2];
  fvec rhs = {2.0f, 1.0f, 8.0f};
  ma28c(3, view(a), 40, view(icn), view(ikeep), view(rhs), view(w), 1);
  EXPECT_EQ(ikeep[3 + 2], ipn);
  EXPECT_NEAR(rhs[0], 1.0f, 1e-6f);
  EXPECT_NEAR(rhs[2], 2.0f, 1e-6f);
  EXPECT_EQ(ma28f::resid, 0.0f);
  fvec bad = {2.0f, 3.0f, 8.0f};  // row 2 now contradicts row 1
  ma28c(3, view(a), 40, view(icn), view(ikeep), view(bad), view(w), 1);
  EXPECT_NEAR(ma28f::resid, 2.0f, 1e-6f);
}

}  // namespace VZ_TEST_FILE
}  // namespace
