// The part of each shock that belongs to a pass and to a span of the simulation: the even levels
// partition of percentage-change shocks, the even split of change shocks, the checks against a
// levels value of zero before a pass, and the Gragg check.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "command/run_areas.hpp"
#include "closure/shock_partition.hpp"
#include "core/ftext.hpp"
#include "core/kvdebg.hpp"
#include "core/termination.hpp"
#include "core/text_array.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

// One closure variable per shock, of the types given.
struct variables {
  std::vector<vz::ftext<15>> names;
  std::vector<vz::ftext<1>> types;
  std::vector<std::int32_t> counts;
  explicit variables(const std::string& tp, std::int32_t per = 1) {
    for (std::size_t k = 0; k < tp.size(); ++k) {
      names.emplace_back("v" + std::to_string(k + 1));
      types.emplace_back(std::string(1, tp[k]));
      counts.push_back(per);
    }
  }
  std::int32_t n() const { return static_cast<std::int32_t>(names.size()); }
};

class ShockPartition : public vz::test::VzTest {
 protected:
  // Each value of `shocks` partitioned for one pass; the method (for the checks) is meth.
  std::vector<float> pass(const variables& v, std::vector<float> shocks, std::int32_t kstep, std::int32_t nstep,
                          std::int32_t ksint = 1, std::int32_t nsint = 1, std::int32_t kstepa = 0,
                          std::vector<std::int32_t> mstsl = {}) {
    if (mstsl.empty()) mstsl = {0, nstep, 0, 0};
    vz::errmes_t e;
    kvpshk(kstep, kstepa == 0 ? kstep : kstepa, nstep, ksint, nsint, v.n(), v.counts, v.types,
           static_cast<std::int32_t>(shocks.size()), static_cast<std::int32_t>(shocks.size()), shocks, 1, mstsl, 1,
           v.names, false, 0.0, 1.0, e);
    return shocks;
  }
  bool has(const std::string& s) const { return out().find(s) != std::string::npos; }
};

TEST_F(ShockPartition, PercentageShockOverTwoStepsCompoundsToTheWhole) {
  const variables v("p");
  const float p1 = pass(v, {10.0F}, 1, 2)[0];
  const float p2 = pass(v, {10.0F}, 2, 2)[0];
  EXPECT_FLOAT_EQ(p1, 5.0F);
  EXPECT_NEAR(p2, 4.7619F, 1e-4);
  EXPECT_NEAR((1 + p1 / 100.0) * (1 + p2 / 100.0), 1.10, 1e-6);
}

TEST_F(ShockPartition, ChangeShockOverSubintervalsAndSteps) {
  const variables v("c");
  for (std::int32_t ksint = 1; ksint <= 2; ++ksint)
    for (std::int32_t kstep = 1; kstep <= 5; ++kstep)
      EXPECT_FLOAT_EQ(pass(v, {10.0F}, kstep, 5, ksint, 2, kstep + 5 * (ksint - 1))[0], 1.0F) << ksint << " " << kstep;
}

TEST_F(ShockPartition, PercentageShockAcrossSubintervalsUsesAllEarlierSteps) {
  // 3 steps in each of 2 subintervals: the levels value grows by 10/6 of the original each step.
  const variables v("p");
  double level = 1.0;
  for (std::int32_t ksint = 1; ksint <= 2; ++ksint)
    for (std::int32_t kstep = 1; kstep <= 3; ++kstep)
      level *= 1 + pass(v, {10.0F}, kstep, 3, ksint, 2, kstep + 3 * (ksint - 1))[0] / 100.0;
  EXPECT_NEAR(level, 1.10, 1e-6);
}

TEST_F(ShockPartition, TypeNLeftAndMixedVariablesWalkedInOrder) {
  variables v("cnp");
  v.counts = {2, 1, 1};
  const auto s = pass(v, {4.0F, 8.0F, 7.0F, 10.0F}, 1, 2);
  EXPECT_EQ(s, (std::vector<float>{2.0F, 4.0F, 7.0F, 5.0F}));
}

TEST_F(ShockPartition, CompoundingUnderDebugSwitch43) {
  kvdebg::debg(43) = 1;
  const variables v("p");
  const float p = pass(v, {21.0F}, 2, 2)[0];
  EXPECT_NEAR(p, 10.0F, 1e-4);  // 1.1 * 1.1 = 1.21
}

// A shock below -100 per cent asks for a negative levels value: the run stops and says so, for
// every split of the shock into passes (-200 over 4 steps would pass through zero at pass 3; -150
// over 2 steps would not, but end at a negative value all the same), one Johansen step too. A shock
// of -100 per cent in one step takes the levels value to zero and is not refused.
TEST_F(ShockPartition, BelowMinusOneHundredSaysTheLevelWouldBeNegative) {
  const variables v("p");
  struct split {
    float shock;
    std::int32_t nstep, nsint;
    const char* method;
  };
  for (const split& c : {split{-200.0F, 4, 1, "euler"}, split{-150.0F, 2, 1, "euler"}, split{-100.5F, 1, 2, "euler"},
                         split{-101.0F, 1, 1, "gragg"}, split{-200.0F, 1, 1, "euler"}, split{-100.01F, 1, 1, "euler"}}) {
    SCOPED_TRACE(c.shock);
    vz::state::reset_all();
    clear_output();
    cpch1::meth0 = c.method;
    EXPECT_EQ(exit_code_of([&] { pass(v, {c.shock}, 1, c.nstep, 1, c.nsint); }), 1);
    EXPECT_TRUE(has("per cent to one of the components of 'v1'\n   would make the levels value of that variable "
                    "negative")) << out();
    EXPECT_TRUE(has("E-Shock would make a levels value negative"));
    EXPECT_FALSE(has("change the shock slightly"));
  }
  vz::state::reset_all();
  clear_output();
  cpch1::meth0 = "euler";
  EXPECT_FLOAT_EQ(pass(v, {-100.0F}, 1, 1)[0], -100.0F);
  EXPECT_FALSE(has("negative"));
}

TEST_F(ShockPartition, MinusOneHundredPassesEulerButNotGraggsLastPass) {
  const variables v("p");
  cpch1::meth0 = "euler";
  const auto s = pass(v, {-100.0F}, 1, 3);
  EXPECT_NEAR(s[0], -33.3333F, 1e-4);
  EXPECT_NEAR(pass(v, {-100.0F}, 3, 3, 1, 1, 3)[0], -100.0F, 1e-4);  // the last third of what is left
  clear_output();
  cpch1::meth0 = "gragg";
  EXPECT_EQ(exit_code_of([&] { pass(v, {-100.0F}, 1, 3); }), 1);
  EXPECT_TRUE(has("after 3 passes of the 4-pass simulation.")) << out();
  EXPECT_TRUE(has("on pass number 4."));
  EXPECT_TRUE(has("midpoint method rather than Gragg's method."));
}

TEST_F(ShockPartition, ZeroDuringALaterSubintervalNamesIt) {
  const variables v("p");
  cpch1::meth0 = "gragg";
  // 2 subintervals of 3 Gragg steps (4 passes): J = 600 + (3 (i - 1) + j - 1) v is 0 for v = -100 at
  // i = 2, j = 4.
  EXPECT_EQ(exit_code_of([&] { pass(v, {-100.0F}, 1, 3, 1, 2); }), 1);
  EXPECT_TRUE(has("during subinterval number 2,\n")) << out();
  EXPECT_TRUE(has("  after 3 passes of the 4-pass simulation."));
  EXPECT_TRUE(has("on pass number 4."));
}

TEST_F(ShockPartition, GraggCloseToZeroWithFourStepsButNotEight) {
  const variables v("p");
  cpch1::meth0 = "gragg";
  EXPECT_EQ(exit_code_of([&] { pass(v, {-99.99F}, 1, 4); }), 1);
  EXPECT_TRUE(has("would result in that variable being very close to zero")) << out();
  EXPECT_TRUE(has("prior to the last Gragg step in subinterval number 1."));
  EXPECT_TRUE(has(" That would result in a very large shock of 2"));
  EXPECT_TRUE(has("E-Gragg not suitable this shock"));
  clear_output();
  const float p = pass(v, {-99.99F}, 1, 8)[0];
  EXPECT_FALSE(has("very close to zero")) << out();
  EXPECT_NEAR(p, -99.99 * 100 / 800, 1e-4);
}

TEST_F(ShockPartition, GraggCheckOnlyWarnsUnderDebugSwitch223) {
  kvdebg::debg(223) = 1;
  cpch1::meth0 = "gragg";
  const variables v("p");
  const float p = pass(v, {-99.99F}, 1, 4)[0];
  EXPECT_TRUE(has("very close to zero"));
  EXPECT_NEAR(p, -99.99 * 100 / 400, 1e-4);
}

TEST_F(ShockPartition, ChecksOnlyOnTheFirstPassOfTheRun) {
  const variables v("p");
  // kstepa 2: no check, the value is partitioned (and is then meaningless).
  EXPECT_NO_THROW(pass(v, {-200.0F}, 2, 4, 1, 1, 2));
}

TEST_F(ShockPartition, UnknownTypeStopsEvenWithoutShocks) {
  variables v("cx");
  v.counts = {1, 0};
  EXPECT_EQ(exit_code_of([&] { pass(v, {1.0F}, 1, 2); }), 1);
  EXPECT_TRUE(has("E-Cannot shock this type of variable"));
}

TEST_F(ShockPartition, AutomaticAccuracyAndReducedStepRules) {
  const variables v("pc");
  vz::errmes_t e;
  std::vector<float> s{10.0F, 10.0F};
  const std::vector<std::int32_t> m{0, 2, 0, 0};
  // Span 0.5 .. 1 of the simulation, pass 2 of 2.
  kvpshk(2, 2, 2, 1, 1, v.n(), v.counts, v.types, 2, 2, s, 1, m, 1, v.names, true, 0.5, 0.5, e);
  EXPECT_NEAR(s[0], (2.5 * 100) / (2.5 + 105), 1e-4);
  EXPECT_FLOAT_EQ(s[1], 2.5F);
  // Accurate complementarity run with automatic accuracy.
  cplog1::cpdoac = true;
  s = {10.0F, 10.0F};
  kvpshk(2, 2, 2, 1, 1, v.n(), v.counts, v.types, 2, 2, s, 1, m, 1, v.names, true, 0.5, 0.5, e);
  EXPECT_NEAR(s[0], (5.0 * 100) / (5.0 + 100), 1e-4);
  EXPECT_FLOAT_EQ(s[1], 5.0F);
  // A reduced step cannot be taken in the accurate run.
  EXPECT_EQ(exit_code_of([&] {
              cplog2::cpvrsl = true;
              kvpshk(2, 2, 2, 1, 1, v.n(), v.counts, v.types, 2, 2, s, 1, m, 1, v.names, false, 0.5, 0.5, e);
            }),
            4);
  // A reduced step: a quarter of a step after half of it.
  cplog1::cpdoac = false;
  cpdbl2::cpslen = 0.25;
  cpdbl2::cpsdon = 0.5;
  s = {10.0F, 10.0F};
  kvpshk(2, 2, 2, 1, 1, v.n(), v.counts, v.types, 2, 2, s, 1, m, 1, v.names, false, 0.0, 1.0, e);
  EXPECT_NEAR(s[0], (10 * 0.25 * 100) / (100 + 0.5 * 10), 1e-4);
  EXPECT_FLOAT_EQ(s[1], 2.5F);
}

}  // namespace VZ_TEST_FILE
}  // namespace
