// The update step of one coefficient (rules E, L and S, with and without the guard against negative
// values of debug switch 11) and the Data Work file that carries the values of the step before.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/kvdebg.hpp"
#include "core/unit_pool.hpp"
#include "headerarray/ha_4b.hpp"
#include "model/dxinc1.hpp"
#include "model/kxkvcom1.hpp"
#include "output/model_fixture.hpp"
#include "memory/argument_queries.hpp"
#include "run/open_files.hpp"
#include "simulation/update_step.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace kxkvcom1;

class UpdateStep : public vz::output_test::ModelTest {
 protected:
  std::int32_t dwk = 0;
  void open_dwk() {
    vzuni2("new", dwk, "DWKUN ", e);
    bool ok = false;
    opdpfn(dwk, "run.dwk", "new", "unformatted", 0, 0, 200, ok, e);
    ASSERT_TRUE(ok);
  }
  std::vector<float> cu_values() const {
    const vz::fview<float> v = storage->coefficients().array(6).view<float>();
    return {v.data(), v.data() + v.size()};
  }
};

// The rule of each pass.
TEST_F(UpdateStep, RuleOfEachPass) {
  struct Case {
    std::int32_t kstep, nstep;
    const char* method;
    update_rule rule;
  };
  const Case cases[] = {
      {1, 4, "gragg ", update_rule::euler},    {2, 4, "gragg ", update_rule::leapfrog},
      {4, 4, "gragg ", update_rule::leapfrog}, {5, 4, "gragg ", update_rule::average},
      {1, 3, "midpt", update_rule::euler},     {3, 3, "midpt", update_rule::leapfrog},
      {3, 5, "euler", update_rule::euler},     {1, 1, "johansen", update_rule::euler},
      {2, 1, "gragg", update_rule::average},
  };
  for (const Case& c : cases) EXPECT_EQ(update_rule_of(c.kstep, c.nstep, c.method), c.rule) << c.kstep << c.method;
}

// Each rule on a table of values: the expected value worked out here in single precision from the
// rule's formula; the guard leaves a non-negative test value alone and otherwise gives cx / 100.
TEST_F(UpdateStep, ValuesOfEachRule) {
  struct Case {
    update_rule rule;
    float cx, px, ux;
    bool guard;
    float expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      // change, levels and percentage-like changes under rule E
      {update_rule::euler, 10.0F, 0.0F, 2.5F, false, 10.0F + 2.5F},
      {update_rule::euler, 0.0F, 0.0F, 0.0F, false, 0.0F},
      {update_rule::euler, 0.0F, 0.0F, 3.0F, true, 3.0F},
      {update_rule::euler, 10.0F, 0.0F, -12.0F, false, -2.0F},
      {update_rule::euler, 10.0F, 0.0F, -12.0F, true, 10.0F / 100.0F},
      {update_rule::euler, 10.0F, 0.0F, -10.0F, true, 0.0F},
      {update_rule::euler, 10.0F, 0.0F, nan, true, 10.0F / 100.0F},
      // leapfrog: the test is on px + ux, the value stored px + 2 ux
      {update_rule::leapfrog, 7.0F, 10.0F, -6.0F, true, 10.0F + 2.0F * -6.0F},
      {update_rule::leapfrog, 7.0F, 10.0F, -11.0F, true, 7.0F / 100.0F},
      {update_rule::leapfrog, 7.0F, 10.0F, -11.0F, false, 10.0F + 2.0F * -11.0F},
      {update_rule::leapfrog, 3.0F, 1.5F, 0.25F, false, 1.5F + 2.0F * 0.25F},
      // Gragg's final average
      {update_rule::average, 4.0F, 2.0F, 0.5F, false, (4.0F + 2.0F + 0.5F) * 0.5F},
      {update_rule::average, 4.0F, 2.0F, -9.0F, true, 4.0F / 100.0F},
      {update_rule::average, 4.0F, 2.0F, -9.0F, false, (4.0F + 2.0F - 9.0F) * 0.5F},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(updated_value<float>(c.rule, c.cx, c.px, c.ux, c.guard), c.expected)
        << static_cast<int>(c.rule) << " " << c.cx << " " << c.px << " " << c.ux << " " << c.guard;
  }
}

// The first pass of any method, and Euler's method at any step, read nothing and add the change.
TEST_F(UpdateStep, EulerStepsNeverTouchTheFile) {
  const std::vector<float> cx{1.0F, -2.0F, 3.0F};
  for (const char* method : {"euler", "gragg", "midpt"}) {
    std::vector<float> ux{0.5F, 0.25F, -4.0F};
    kvuda2(0, 1, method == std::string("euler") ? 3 : 1, 4, method, 3, cx.data(), ux.data(), true, "p", e);
    EXPECT_EQ(ux, (std::vector<float>{1.5F, -1.75F, -1.0F})) << method;
  }
  EXPECT_FALSE(vz::is_error(e));
}

// The first step over many values, odd in number, with signed zeros, infinities, NaN and values
// that round: each result is the single-precision sum worked out here, bit for bit; with the
// guard on, a negative sum still becomes cx / 100.
TEST_F(UpdateStep, FirstStepOverManyValuesIsTheSum) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const float specials[] = {0.0F, -0.0F, inf, -inf, nan, 1.0e30F, -3.0e-39F, 16777217.0F, 0.1F, -7.5F};
  const std::size_t n = 1031;
  std::vector<float> cx(n), ux(n);
  for (std::size_t i = 0; i < n; ++i) {
    cx[i] = specials[i % 10] * (i % 3 == 0 ? 1.0F : 0.37F);
    ux[i] = specials[(i * 7 + 3) % 10] - static_cast<float>(i) / 8.0F;
  }
  auto bits = [](float v) {
    std::uint32_t b = 0;
    std::memcpy(&b, &v, 4);
    return b;
  };
  for (const bool guard : {false, true}) {
    kvdebg::debg(11) = guard ? 1 : 0;
    std::vector<float> got = ux;
    kvuda2(0, 1, 1, 1, "euler", static_cast<std::int64_t>(n), cx.data(), got.data(), true, "p", e);
    for (std::size_t i = 0; i < n; ++i) {
      const float sum = cx[i] + ux[i];
      const float want = guard && !(sum >= 0.0F) ? cx[i] / 100.0F : sum;
      ASSERT_EQ(bits(got[i]), bits(want)) << i << " guard " << guard;
    }
  }
  kvdebg::debg(11) = 0;
}

// Debug switch 11 guards only updates of type "p".
TEST_F(UpdateStep, GuardNeedsSwitchAndTypeP) {
  const std::vector<float> cx{10.0F};
  struct Case {
    std::int32_t debug;
    const char* type;
    float expected;
  };
  for (const Case& c : {Case{0, "p", -2.0F}, Case{1, "p", 0.1F}, Case{1, "c", -2.0F}}) {
    kvdebg::debg(11) = c.debug;
    std::vector<float> ux{-12.0F};
    kvuda2(0, 1, 1, 1, "euler", 1, cx.data(), ux.data(), true, c.type, e);
    EXPECT_EQ(ux[0], c.expected) << c.debug << c.type;
  }
}

// A midpoint calculation of three passes on CU: each pass's values go to the file after the pass,
// and from the second pass the new value is the value two steps back plus twice the change.
TEST_F(UpdateStep, MidpointLeapfrogThroughTheDataWorkFile) {
  open_dwk();
  dwkpos(1) = 1;  // C1, 12 values: a block of 2 records
  dwkpos(6) = 3;  // CU
  const std::vector<std::vector<float>> changes{{0.5F, -1.0F, 2.0F}, {0.25F, 0.25F, -0.5F}, {1.0F, 2.0F, 3.0F}};
  std::vector<std::vector<float>> used;  // the values each pass used
  for (std::int32_t kstep = 1; kstep <= 3; ++kstep) {
    used.push_back(cu_values());
    std::vector<float> ux = changes[static_cast<std::size_t>(kstep - 1)];
    kvuda2(dwk, dwkpos(6), kstep, 3, "midpt ", 3, used.back().data(), ux.data(), true, "p", e);
    std::vector<float> expected(3);
    for (std::size_t i = 0; i < 3; ++i) {
      const float change = changes[static_cast<std::size_t>(kstep - 1)][i];
      expected[i] = kstep == 1 ? used[0][i] + change : used[static_cast<std::size_t>(kstep - 2)][i] + 2.0F * change;
    }
    EXPECT_EQ(ux, expected) << kstep;
    if (kstep < 3) kvwdwk(dwk, true, 200, e);  // not after the last pass
    cu = ux;                                    // the next pass uses the new values
    to_storage();
  }
  // The block of C1 holds its values.
  std::vector<float> back(12);
  rdvda(dwk, 1, 12, true, 12, back.data(), false, 0, nullptr, e);
  EXPECT_EQ(back, c1);
  EXPECT_FALSE(vz::is_error(e));
}

// Gragg's method with one step: pass 1 by rule E, then the extra pass averages the values after the
// step, those used in pass 1 and the extra pass's change.
TEST_F(UpdateStep, GraggWithOneStepAverages) {
  open_dwk();
  dwkpos(6) = 1;
  const std::vector<float> start = cu_values();
  std::vector<float> ux{1.0F, 1.0F, 1.0F};
  kvuda2(dwk, 1, 1, 1, "gragg", 3, start.data(), ux.data(), true, "p", e);
  kvwdwk(dwk, true, 200, e);
  const std::vector<float> after = ux;
  std::vector<float> extra{0.5F, -0.5F, 0.0F};
  kvuda2(dwk, 1, 2, 1, "gragg", 3, after.data(), extra.data(), true, "p", e);
  for (std::size_t i = 0; i < 3; ++i) {
    const float ch = i == 0 ? 0.5F : (i == 1 ? -0.5F : 0.0F);
    EXPECT_EQ(extra[i], (after[i] + start[i] + ch) * 0.5F) << i;
  }
}

// A coefficient without a block is not written; the echo line; the refusals.
TEST_F(UpdateStep, DataWorkFileWriterSkipsAndRefuses) {
  open_dwk();
  dwkpos(6) = 1;
  dxinc1::echo1 = true;
  kvwdwk(dwk, true, 200, e);
  EXPECT_NE(out().find(" (Writing the Data Work file.)"), std::string::npos);
  std::vector<float> back(3);
  rdvda(dwk, 1, 3, true, 3, back.data(), false, 0, nullptr, e);
  EXPECT_EQ(back, cu);

  EXPECT_EQ(model_stop_code([&] { kvwdwk(dwk, false, 200, e); }), 4);
  EXPECT_NE(out().find(" (Storing coefficient values for update at next step.)"), std::string::npos);
  EXPECT_NE(out().find("E-Expect PCSHM to be true"), std::string::npos);

  open_dwk();
  dwkpos(6) = 1;
  csow(6) = true;
  EXPECT_EQ(model_stop_code([&] { kvwdwk(dwk, true, 200, e); }), 4);
  EXPECT_NE(out().find("E-Expect CSOW false"), std::string::npos);

  std::vector<float> cx{1.0F}, ux{1.0F};
  EXPECT_EQ(model_stop_code([&] { kvuda2(0, 1, 1, 1, "euler", 1, cx.data(), ux.data(), false, "p", e); }), 4);
  EXPECT_NE(out().find("E-Expect PCSHM true"), std::string::npos);
}

// The double-precision twin reads 8-byte blocks.
TEST_F(UpdateStep, DoublePrecisionTwin) {
  std::int32_t u = 0;
  vzuni2("new", u, "DWKUN ", e);
  bool ok = false;
  opdpfn(u, "dbl.dwk", "new", "unformatted", 0, 0, 400, ok, e);
  ASSERT_TRUE(ok);
  const std::vector<double> prev{1.0, 2.0};
  wrvda(u, 1, 2, false, 0, nullptr, true, 2, prev.data(), e);
  const std::vector<double> cx{5.0, 6.0};
  std::vector<double> ux{0.125, -0.5};
  kvuda2dbl(u, 1, 2, 3, "gragg", 2, cx.data(), ux.data(), true, "p", e);
  EXPECT_EQ(ux, (std::vector<double>{1.0 + 2 * 0.125, 2.0 - 2 * 0.5}));
}

}  // namespace VZ_TEST_FILE
}  // namespace
