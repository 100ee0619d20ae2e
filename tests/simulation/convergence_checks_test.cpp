// Movement statistics of the result components over steps and subintervals, the convergence
// problems they reveal, and the summary at the end of the run.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "multistep_fixture.hpp"
#include "simulation/convergence_checks.hpp"

namespace vz::multistep_test {
namespace VZ_TEST_FILE {
namespace {

class ConvergenceChecks : public MultistepTest {
 protected:
  void steps_of(float scale) {
    for (i32 j = 1; j <= ncomp; ++j) dxinc5::fulsol(j) = scale * static_cast<float>(j);
  }
};

// The rate of a step is |result| / (silen / nstep); the mean is weighted by the length covered,
// the second calculation's steps counting after the whole of the first.
TEST_F(ConvergenceChecks, RatesOfMovement) {
  set_up_run("euler", {2, 4});
  for (i32 j = 1; j <= ncomp; ++j) dxinc5::mvsint(j) = 9;
  const double silen = 0.5;
  steps_of(1.0F);
  kvsmv(silen, 2, 1, 1, 1, 1, e);
  steps_of(3.0F);
  kvsmv(silen, 2, 2, 1, 1, 1, e);
  steps_of(0.125F);
  kvsmv(silen, 4, 1, 2, 1, 1, e);
  for (i32 j = 1; j <= ncomp; ++j) {
    const double r1 = 1.0 * j / 0.25, r2 = 3.0 * j / 0.25, r3 = 0.125 * j / 0.125;
    const double mean12 = (r2 * 0.25 + r1 * 0.25) / 0.5;
    const double mean = (r3 * 0.125 + mean12 * 0.5) / (0.5 + 0.125);
    EXPECT_FLOAT_EQ(dxinc5::mvmaxc(j), static_cast<float>(r2)) << j;
    EXPECT_NEAR(dxinc5::mvmeac(j), mean, 1e-5 * mean) << j;
    EXPECT_EQ(dxinc5::mvsint(j), 0) << j;  // cleared at the run's first step
  }
  // The first step of a later subinterval starts afresh and keeps mvsint.
  dxinc5::mvsint(1) = 2;
  dxinc5::mvxtpc(1) = 'b';
  steps_of(0.0F);
  kvsmv(silen, 2, 1, 1, 1, 3, e);
  EXPECT_EQ(dxinc5::mvmaxc(1), 0.0F);
  EXPECT_EQ(dxinc5::mvxtpc(1), ' ');
  EXPECT_EQ(dxinc5::mvsint(1), 2);
}

TEST_F(ConvergenceChecks, ProblemsAndTheRunningStatistics) {
  set_up_run("gragg", {2, 4, 6});
  for (i32 j = 1; j <= ncomp; ++j) {
    dxinc5::mvmaxc(j) = dxinc5::mvmeac(j) = 1.0F;
    dxinc5::mvxtpc(j) = ' ';
    dxinc5::mvsint(j) = 0;
  }
  kvcrmv(false, true, false, 1, 0.0, 0.5, e);
  EXPECT_EQ(dxinc5::mvmeap(3), 1.0F);
  struct row {
    i32 j;
    char mark;
    float past, now;
    bool problem;
  };
  const row rows[] = {
      {1, 'b', 0.0F, 0.1F, true},    // an earlier mean of 0: any movement
      {2, 'b', 0.0F, 0.0F, false},   // never moved
      {5, 'b', 1.0F, 21.0F, true},   // V2(mfg)
      {6, 'b', 1.0F, 20.0F, false},  // exactly 20 times: not more
      {7, ' ', 1.0F, 1000.0F, false},
  };
  for (const row& r : rows) {
    dxinc5::mvxtpc(r.j) = r.mark;
    dxinc5::mvmeap(r.j) = dxinc5::mvmaxp(r.j) = r.past;
    dxinc5::mvmaxc(r.j) = r.now;
    dxinc5::mvmeac(r.j) = 0.5F * r.now;
  }
  // A redone attempt with automatic accuracy changes nothing.
  kvcrmv(true, false, false, 2, 0.5, 0.25, e);
  EXPECT_FALSE(said("Convergence problem"));
  EXPECT_EQ(dxinc5::mvmeap(5), 1.0F);

  kvcrmv(false, true, false, 2, 0.5, 0.25, e);
  ASSERT_FALSE(vz::is_error(e)) << e.view();
  for (const row& r : rows) {
    EXPECT_EQ(dxinc5::mvsint(r.j), r.problem ? 2 : 0) << r.j;
    EXPECT_EQ(dxinc5::mvmaxp(r.j), std::max(r.past, r.now)) << r.j;
    const double mean = (r.past * 0.5 + 0.5 * r.now * 0.25) / 0.75;
    EXPECT_NEAR(dxinc5::mvmeap(r.j), mean, 1e-6 * (1.0 + mean)) << r.j;
  }
  EXPECT_TRUE(said(" %%Convergence problem with V2(mfg)."));
  EXPECT_TRUE(said("  [This subinterval moved by 21"));
  EXPECT_TRUE(said(" %%Convergence problem with V1(aus)."));

  e = " ";
  kvwmve(e);
  EXPECT_TRUE(said("%%WARNING. One or more convergence problems have been reported;"));
  EXPECT_TRUE(said(" %% V1(aus) in subinterval number 2."));
  EXPECT_TRUE(said(" %% V2(mfg) in subinterval number 2."));
  EXPECT_EQ(vz::trim_right(e.view()), "W-Convergence problems");

  // A subinterval that failed at the minimum length: its messages, then the stop.
  clear_output();
  dxinc5::mvmaxc(5) = 1000.0F;
  EXPECT_EQ(model_stop_code([&] { kvcrmv(true, false, true, 3, 0.75, 0.25, e); }), 1);
  EXPECT_TRUE(said(" %%Convergence problem with V2(mfg)."));
  EXPECT_TRUE(said("E-Insufficient accuracy"));
}

TEST_F(ConvergenceChecks, NoProblemsNoWarning) {
  set_up_run("euler", {1, 2});
  for (i32 j = 1; j <= ncomp; ++j) dxinc5::mvsint(j) = 0;
  e = " ";
  clear_output();
  kvwmve(e);
  EXPECT_EQ(out(), "");
  EXPECT_FALSE(e.view().starts_with("W-"));
  // A component beyond the list's variables.
  dxinc5::kxcol = ncomp + 1;
  dxinc5::mvsint(ncomp + 1) = 1;
  EXPECT_EQ(model_stop_code([&] { kvwmve(e); }), 4);
  EXPECT_TRUE(said("E-I,BVC problem"));
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::multistep_test
