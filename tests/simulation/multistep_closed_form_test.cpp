// The multi-step routines on a system whose levels solution is known in closed form (products of
// powers of linearly moving exogenous variables): the order of each method's error, Richardson
// extrapolation over three calculations with its result codes, subtotals that add up to the whole
// solution, and automatic accuracy on a problem with a sharp bend.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lu/extrapolation_codes.hpp"
#include "simulation/accuracy_faces.hpp"
#include "multistep_fixture.hpp"

namespace vz::multistep_test {
namespace VZ_TEST_FILE {
namespace {

class ClosedForm : public MultistepTest {
 protected:
  // The result of component j of one calculation of n steps over the whole simulation.
  std::vector<double> one_calculation(const std::string& method, i32 n) {
    set_up_run(method, {n});
    run_calculation(1, 0.0, 1.0);
    EXPECT_FALSE(vz::is_error(e)) << e.view();
    std::vector<double> r;
    for (i32 j = 1; j <= ncomp; ++j) r.push_back(dxinc5::mstsol(j, 1, 1));
    return r;
  }
  double error(const std::vector<double>& r, i32 j) const { return r[static_cast<std::size_t>(j - 1)] - exact(j, 1.0); }
};

// Each method's error in y falls by its order when the steps double; x, linear in t, is exact.
TEST_F(ClosedForm, ErrorsFallByTheOrderOfTheMethod) {
  struct row {
    const char* method;
    std::vector<i32> steps;
    double ratio, tolerance;
  };
  const row rows[] = {{"euler", {1, 2, 4, 8}, 2.0, 0.35}, {"midpt", {2, 4, 8}, 4.0, 0.5}, {"gragg", {2, 4, 8}, 4.0, 0.5}};
  for (const row& r : rows) {
    std::vector<std::vector<double>> results;
    for (i32 n : r.steps) results.push_back(one_calculation(r.method, n));
    for (std::size_t k = 0; k < results.size(); ++k)
      for (i32 j = 1; j <= nx; ++j) EXPECT_NEAR(results[k][static_cast<std::size_t>(j - 1)], exact(j, 1.0), 1e-4) << r.method;
    for (std::size_t k = 0; k + 1 < results.size(); ++k)
      for (i32 j = nx + 1; j <= ncomp; ++j) {
        const double q = error(results[k], j) / error(results[k + 1], j);
        EXPECT_NEAR(q, r.ratio, r.tolerance) << r.method << " " << r.steps[k] << " steps, component " << j;
      }
  }
}

// Gragg with 2, 4 and 6 steps: each error times n^2 is about the same, and the extrapolation over
// the three (in 1/n^2) is within 1e-5 of the exact answer and beats each calculation.
TEST_F(ClosedForm, GraggTwoFourSixExtrapolated) {
  std::vector<std::vector<double>> single;
  for (i32 n : {2, 4, 6}) single.push_back(one_calculation("gragg", n));
  for (i32 j = nx + 1; j <= ncomp; ++j) {
    const double c2 = error(single[0], j) * 4, c4 = error(single[1], j) * 16, c6 = error(single[2], j) * 36;
    EXPECT_NEAR(c4 / c2, 1.0, 0.1) << j;
    EXPECT_NEAR(c6 / c4, 1.0, 0.05) << j;
  }

  set_up_run("gragg", {2, 4, 6});
  run_subinterval(0.0, 1.0);
  ASSERT_FALSE(vz::is_error(e)) << e.view();
  for (i32 j = 1; j <= ncomp; ++j) {
    const double x = dxinc5::endsol(j), want = exact(j, 1.0);
    EXPECT_LE(std::fabs(x - want), 1e-5 * std::fabs(want)) << j;
    if (j > nx) {
      for (std::size_t c = 0; c < 3; ++c) EXPECT_LT(std::fabs(x - want), std::fabs(error(single[c], j))) << j;
    }
  }
  // The calculations' differences: x is the same in all three (code 3, three equal
  // extrapolations); y's differences shrink as 1/n^2 predicts (d2/d1 near e, code 7).
  const double e_ratio = 4.0 * (36.0 - 16.0) / (36.0 * (16.0 - 4.0));
  for (i32 j = nx + 1; j <= ncomp; ++j) {
    const double d1 = dxinc5::mstsol(j, 1, 2) - dxinc5::mstsol(j, 1, 1), d2 = dxinc5::mstsol(j, 1, 3) - dxinc5::mstsol(j, 1, 2);
    EXPECT_GE(d2 / d1, 2.0 / 3.0 * e_ratio) << j;
    EXPECT_LE(d2 / d1, 4.0 / 3.0 * e_ratio) << j;
  }
  EXPECT_EQ(vsum[3 - 1], nx);
  EXPECT_EQ(vsum[7 - 1], ny);
  i32 counted = 0;
  for (i32 k = 0; k <= 6; ++k) counted += vnpfig[static_cast<std::size_t>(k)];
  EXPECT_EQ(counted, ncomp);
  EXPECT_TRUE(said("SUMMARY OF CONVERGENCE RESULTS"));
  EXPECT_TRUE(said("(Extrapolating - Cumulative results.)"));
}

// Euler with 1, 2 and 4 steps extrapolates in 1/n: better than its calculations, but with fewer
// figures of agreement than Gragg's, so a lower accuracy face.
TEST_F(ClosedForm, EulerExtrapolationAndFacesAgainstGragg) {
  std::vector<std::vector<double>> single;
  for (i32 n : {1, 2, 4}) single.push_back(one_calculation("euler", n));
  set_up_run("euler", {1, 2, 4});
  run_subinterval(0.0, 1.0);
  ASSERT_FALSE(vz::is_error(e)) << e.view();
  for (i32 j = nx + 1; j <= ncomp; ++j)
    for (std::size_t c = 0; c < 3; ++c)
      EXPECT_LT(std::fabs(dxinc5::endsol(j) - exact(j, 1.0)), std::fabs(error(single[c], j))) << j;
  const std::vector<i32> euler_figures = vnpfig;

  set_up_run("gragg", {2, 4, 6});
  run_subinterval(0.0, 1.0);
  const i32 euler_face = accuracy_face(euler_figures, 6, e), gragg_face = accuracy_face(vnpfig, 6, e);
  EXPECT_GE(gragg_face, 7);
  EXPECT_LT(euler_face, gragg_face);
}

// With one subtotal per x, every pass of Euler's method splits the whole solution among the
// subtotals exactly, so the subtotals add up to the whole solution.
TEST_F(ClosedForm, SubtotalsAddUpToTheWholeSolution) {
  subtotals = true;
  set_up_run("euler", {1, 2, 4});
  run_subinterval(0.0, 1.0);
  ASSERT_FALSE(vz::is_error(e)) << e.view();
  for (i32 c = 1; c <= 3; ++c)
    for (i32 j = 1; j <= ncomp; ++j) {
      double sum = 0.0;
      for (i32 s = 2; s <= nx + 1; ++s) sum += dxinc5::mstsol(j, s, c);
      EXPECT_NEAR(sum, dxinc5::mstsol(j, 1, c), 1e-4 * (1.0 + std::fabs(sum))) << c << " " << j;
    }
  // y1 = x1^2 depends on x1 alone: its subtotal 1 is the whole result, the others are 0.
  EXPECT_FLOAT_EQ(dxinc5::mstsol(nx + 1, 2, 3), dxinc5::mstsol(nx + 1, 1, 3));
  EXPECT_EQ(dxinc5::mstsol(nx + 1, 3, 3), 0.0F);
  EXPECT_TRUE(said("(Extrapolating - Subtotal 3.)"));
}

// Two equal subintervals without automatic accuracy: the second compounds with the first
// (through the PNS work file) to the same answer as one subinterval.
TEST_F(ClosedForm, TwoSubintervalsCompound) {
  set_up_run("gragg", {2, 4, 6});
  open_work_files();
  kvrun1::nsint = 2;
  for (i32 k = 1; k <= 2; ++k) {
    kvrun1::ksint = k;
    kvceps(false, false, k, e);
    run_subinterval(0.5 * (k - 1), 0.5);
    ASSERT_FALSE(vz::is_error(e)) << e.view();
  }
  for (i32 j = 1; j <= ncomp; ++j) EXPECT_LE(std::fabs(dxinc5::endsol(j) - exact(j, 1.0)), 2e-6 * std::fabs(exact(j, 1.0))) << j;
}

// Automatic accuracy with a sharp bend (x3 falls by 90 %, y3 = x3^-2 rises a hundredfold): the
// subintervals are cut back where the bend is sharp and grow where it is not, each new length as
// the measured accuracy says, and the accepted results have the accuracy asked for.
TEST_F(ClosedForm, AutomaticAccuracyFollowsASharpBend) {
  p = {10.0, 10.0, -90.0};
  set_up_run("gragg", {2, 4, 6});
  write_cnd_work_file({nx, ny}, {}, {0, ny}, {});  // only y is tested
  open_work_files();
  kvrcw1::autacc = true;
  kvrun1::nsint = 1;
  accuracy_settings acc;
  acc.acctst = 's';
  acc.accfig = 4;
  acc.accpc = 80.0F;
  accuracy_test_settings tests;
  const std::vector<i32> none(21, 0);
  double sidone = 0.0, silen = 1.0, sitot = 1.0;
  i32 ksinta = 0, redone = 0, grown = 0;
  kvrun1::ksint = 1;
  while (ksinta < 60) {
    ++ksinta;
    kvceps(true, false, kvrun1::ksint, e);
    const double start = sidone, length = silen;
    run_subinterval(start, length, true);
    ASSERT_FALSE(vz::is_error(e)) << e.view();
    i32 total = 0, ok = 0;
    for (i32 k = 0; k <= 6; ++k) {
      total += vnpfig[static_cast<std::size_t>(k)];
      if (k >= 4) ok += vnpfig[static_cast<std::size_t>(k)];
    }
    ASSERT_EQ(total, ny);
    const float pcok = static_cast<float>(ok) * 100.0F / static_cast<float>(total);
    bool accok = false, accstp = false;
    kvacok(kvrun1::ksint, ksinta, acc, sidone, silen, sitot, none, vnpfig, true, "gragg", accok, accstp, tests, e);
    ASSERT_FALSE(accstp);
    kvcrmv(true, accok, accstp, kvrun1::ksint, start, length, e);
    if (accok) {
      EXPECT_GE(pcok, 80.0F);
      EXPECT_DOUBLE_EQ(sidone, start + length);
      for (i32 j = nx + 1; j <= ncomp; ++j)
        EXPECT_LE(std::fabs(dxinc5::endsol(j) - exact(j, sidone)), 1e-3 * (100.0 + std::fabs(exact(j, sidone)))) << j;
      if (sidone >= 1.0) break;
      const double grow = std::min(2.0, 1.0 + (pcok - 80.0) / 100.0);
      if (start + length * (1.0 + grow) <= 1.0) { EXPECT_NEAR(silen, length * grow, 1e-6 * length); }
      if (silen > length) ++grown;
      ++kvrun1::ksint;
    } else {
      EXPECT_LT(pcok, 80.0F);
      EXPECT_DOUBLE_EQ(sidone, start);
      EXPECT_NEAR(silen, std::max(length / 2.5, pcok / 80.0 * length / 1.5), 1e-6 * length);
      ++redone;
    }
  }
  EXPECT_DOUBLE_EQ(sidone, 1.0);
  EXPECT_GT(redone, 0);
  EXPECT_GT(grown, 0);
  for (i32 j = 1; j <= ncomp; ++j)
    EXPECT_LE(std::fabs(dxinc5::endsol(j) - exact(j, 1.0)), 1e-3 * std::fabs(exact(j, 1.0))) << j;
  EXPECT_TRUE(said("not sufficient - accuracy was"));
  EXPECT_TRUE(said("Increasing subinterval length from"));
  EXPECT_TRUE(said("(Now have completed the whole simulation.)"));
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::multistep_test
