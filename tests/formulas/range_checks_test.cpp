// Range checks of coefficient values: the restrictions and their edges, the echo limits, the
// flags by moment and setting, the check of the initial values through the model's storage, and
// the end-of-run summary.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "command/run_areas.hpp"
#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "formulas/range_checks.hpp"
#include "model/kvbas1.hpp"
#include "output/model_fixture.hpp"

namespace {
namespace VZ_TEST_FILE {

class RangeChecks : public vz::output_test::ModelTest {
 protected:
  // CU (coefficient 6, over REG) restricted by text, e.g. "GE0" or "GE0LE5".
  static void restrict(std::int32_t c, const std::string& text, bool two = false) {
    using namespace kxkvcom1;
    if (!csvrst.allocated()) csvrst.allocate({vz::fdim(64)});
    const std::int32_t start = tpcsvr + 1;
    for (std::size_t k = 0; k < text.size(); ++k) csvrst(start + static_cast<std::int32_t>(k)) = std::string(1, text[k]);
    tpcsvr += static_cast<std::int32_t>(text.size());
    csvrp(c) = two ? -start : start;
  }
  struct result {
    bool rtsiok, contsi;
  };
  // kvcuv of CU's three values.
  result check(char when, std::vector<float> v) {
    result r{true, false};
    const std::array<std::int32_t, 7> dims{3, 1, 1, 1, 1, 1, 1};
    kvcuv(6, when, dims, v.data(), dims, 1.0, 0.5F, 'c', r.rtsiok, r.contsi, e);
    return r;
  }
};

TEST_F(RangeChecks, RestrictionsAndTheirEdges) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* text;
    bool two;
    std::vector<float> values;
    bool fails;
  };
  const std::vector<Case> cases{
      {"GE0", false, {0.0F, 1.0F, 2.0F}, false},
      {"GE0", false, {0.0F, -1.0e-9F, 2.0F}, true},
      {"GT0", false, {1.0F, 0.0F, 2.0F}, true},
      {"GT0", false, {1.0F, 1.0e-30F, 2.0F}, false},
      {"LE2.5", false, {2.5F, 0.0F, -3.0F}, false},
      {"LT2.5", false, {2.5F, 0.0F, -3.0F}, true},
      {"GE0", false, {nan, nan, 1.0F}, false},
      // Two restrictions: a value that breaks either counts.
      {"GE0LE5", true, {1.0F, 6.0F, 2.0F}, true},
      {"GE0LE5", true, {-1.0F, 3.0F, 2.0F}, true},
      {"GE0LE5", true, {0.0F, 5.0F, 2.0F}, false},
      {"GE-1.5E+01LT1.0E2", true, {-15.0F, 99.0F, 0.0F}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + std::string(" ") + std::to_string(c.values[1]));
    kxkvcom1::tpcsvr = 0;
    restrict(6, c.text, c.two);
    kvrcw2::inrtst = 'y';
    const result r = check('s', c.values);
    EXPECT_EQ(r.rtsiok, !c.fails);
    EXPECT_EQ(r.contsi, !c.fails);
  }
  // No restriction: nothing touched.
  kxkvcom1::csvrp(6) = 0;
  const result r = check('s', {-1.0F, -1.0F, -1.0F});
  EXPECT_TRUE(r.rtsiok);
  EXPECT_FALSE(r.contsi);
}

TEST_F(RangeChecks, EchoLimitsAndCounts) {
  restrict(6, "GE0");
  // Initial values: every failure counted, the first five echoed.
  check('s', {-1.0F, -2.0F, -3.0F});
  check('s', {-4.0F, -5.0F, -6.0F});
  EXPECT_EQ(kvrcw1::ninrw, 6);
  EXPECT_EQ(e.trimmed(), "W-Initial value out of range");
  const auto echoes = [this] {
    std::size_t n = 0;
    for (std::size_t at = out().find("%% Test that initial values of CU GE 0 fails since"); at != std::string::npos;
         at = out().find("%% Test that initial values of CU", at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(echoes(), 5U);
  EXPECT_TRUE(said("   CU(\"usa\")=" + std::string(m_str::str_from_re(-2.0F).view())));
  EXPECT_FALSE(said(std::string(m_str::str_from_re(-6.0F).view())));
  kvdebg::debg(76) = 1;
  check('s', {-7.0F, 1.0F, 1.0F});
  EXPECT_EQ(echoes(), 6U);
  kvdebg::debg(76) = 0;
  // Updated values: the first failing value of the restriction only.
  clear_output();
  check('u', {-1.0F, -2.0F, -3.0F});
  EXPECT_EQ(kvrcw1::nudrw, 1);
  EXPECT_TRUE(said("%% Test that updated values of CU GE 0 fails since"));
  EXPECT_EQ(e.trimmed(), "W-Updated value out of range");
  check('e', {-1.0F, -2.0F, -3.0F});
  EXPECT_EQ(kvrcw1::nexrw, 1);
  EXPECT_TRUE(said("%% Test that extrapolated values of CU GE 0 fails since"));
}

TEST_F(RangeChecks, FlagsByMomentAndSetting) {
  struct Case {
    char when;
    char inrtst, udrtst;
    bool autac0;
    double silen;
    bool rtsiok, contsi;
    const char* said;
  };
  const std::vector<Case> cases{
      {'s', 'w', 'b', false, 1.0, true, false, ""},  // a warning only: flags untouched
      {'s', 'y', 'b', false, 1.0, false, false, ""},
      {'s', 'y', 'b', true, 1.0, false, false, ""},
      {'u', 'y', 'b', false, 1.0, false, false, " Redoing this subinterval."},
      {'u', 'y', 'e', false, 1.0, true, false, " Redoing this subinterval."},  // soft
      {'e', 'y', 'b', false, 1.0, false, false, " (Will redo this subinterval.)"},
      {'e', 'y', 'u', false, 1.0, true, false, " (Will redo this subinterval.)"},
      // Automatic accuracy at the minimum subinterval length, continuing there.
      {'e', 'y', 'b', true, 0.5, false, true, "(But continuing since subinterval length is minimum.)"},
      {'e', 'y', 'w', true, 0.25, true, true, "(But continuing since subinterval length is minimum.)"},
      {'e', 'y', 'b', true, 1.0, false, false, " (Will redo this subinterval.)"},
  };
  restrict(6, "GT0");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.when) + c.inrtst + c.udrtst + (c.autac0 ? " auto" : "") + std::to_string(c.silen));
    clear_output();
    kvrcw2::inrtst = c.inrtst;
    kvrcw2::udrtst = c.udrtst;
    cplog4::autac0 = c.autac0;
    result r{true, false};
    std::vector<float> v{1.0F, 0.0F, 1.0F};
    const std::array<std::int32_t, 7> dims{3, 1, 1, 1, 1, 1, 1};
    kvcuv(6, c.when, dims, v.data(), dims, c.silen, 0.5F, 'c', r.rtsiok, r.contsi, e);
    EXPECT_EQ(r.rtsiok, c.rtsiok);
    EXPECT_EQ(r.contsi, c.contsi);
    if (*c.said != 0) {
      EXPECT_TRUE(said(c.said)) << out();
    }
  }
}

TEST_F(RangeChecks, InitialValuesThroughTheStorage) {
  using namespace kxkvcom1;
  // C1 (REG x COM, 10 i + j) at least 12: C1("aus","agr") = 11 fails.
  restrict(1, "GE12");
  for (std::int32_t c = 1; c <= numcs; ++c) csrangecheckedthisstep(c) = "n";
  bool ovok = true, contsi = true;
  kvcaiv(1, 1, 1, false, false, 1.0, 0.5F, 'c', 'b', 'y', ovok, contsi, e);
  EXPECT_TRUE(said(" (Checking that values of 'C1' are in the required range.)"));
  EXPECT_TRUE(said("   C1(\"aus\",\"agr\")=" + std::string(m_str::str_from_re(11.0F).view())));
  EXPECT_FALSE(ovok);
  EXPECT_EQ(kvrcw1::ninrw, 1);
  // Once a step only; not on a later pass; not when the test is off.
  ovok = true;
  kvcaiv(1, 1, 1, false, false, 1.0, 0.5F, 'c', 'b', 'y', ovok, contsi, e);
  EXPECT_TRUE(ovok);
  csrangecheckedthisstep(1) = "n";
  kvcaiv(2, 1, 1, false, false, 1.0, 0.5F, 'c', 'b', 'y', ovok, contsi, e);
  kvcaiv(1, 1, 1, false, false, 1.0, 0.5F, 'c', 'b', 'n', ovok, contsi, e);
  EXPECT_TRUE(ovok);
  EXPECT_EQ(kvrcw1::ninrw, 1);
  // With "warn" the failure is counted and the flag given back.
  kvcaiv(1, 1, 1, false, false, 1.0, 0.5F, 'c', 'b', 'w', ovok, contsi, e);
  EXPECT_TRUE(ovok);
  EXPECT_EQ(kvrcw1::ninrw, 2);
  // Refusals.
  csrangecheckedthisstep(1) = "x";
  EXPECT_EQ(model_stop_code([&] { kvcaiv(1, 1, 1, false, false, 1.0, 0.5F, 'c', 'b', 'y', ovok, contsi, e); }), 4);
  EXPECT_TRUE(said("E-Unexpected value for csRangeCheckedThisStep: x"));
  EXPECT_EQ(model_stop_code([&] { kvpcuv(1, 'x', 1, 1, 1, false, false, 1.0, 0.5F, 'c', 'b', 'y', ovok, contsi, e); }),
            4);
  EXPECT_TRUE(said("E-Unexpected WHEN"));
}

// Updated values that break a restriction: the flag that the range tests are acceptable is cleared
// when they are tested as updated values ("u", "b"), and given back true (whatever it was) when
// they are only warned about ("w") or tested as extrapolated values ("e").
TEST_F(RangeChecks, UpdatedValuesGiveTheFlagBackByTheirSetting) {
  restrict(6, "LE0.1");  // every updated value of CU breaks it
  struct Case {
    char udrtst;
    bool in, out;
  };
  const Case cases[] = {{'b', true, false}, {'u', true, false}, {'b', false, false}, {'u', false, false},
                        {'e', true, true},  {'w', true, true},  {'e', false, true},  {'w', false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.udrtst) + (c.in ? " true" : " false"));
    kxkvcom1::csrangecheckedthisstep(6) = "n";
    bool rtsiok = c.in, contsi = true;
    kvpcuv(6, 'u', 1, 1, 1, false, false, 1.0, 0.5F, 'c', c.udrtst, 'y', rtsiok, contsi, e);
    EXPECT_EQ(rtsiok, c.out);
  }
  // Not tested at all ("n"): the flag stays as it was.
  kxkvcom1::csrangecheckedthisstep(6) = "n";
  bool rtsiok = false, contsi = false;
  kvpcuv(6, 'u', 1, 1, 1, false, false, 1.0, 0.5F, 'c', 'n', 'y', rtsiok, contsi, e);
  EXPECT_FALSE(rtsiok);
  EXPECT_TRUE(contsi);
}

TEST_F(RangeChecks, MalformedRestrictionsStop) {
  for (const char* text : {"EQ1", "GEx"}) {
    kxkvcom1::tpcsvr = 0;
    restrict(6, text);
    clear_output();
    bool ok = true, cont = false;
    std::vector<float> v{1.0F, 1.0F, 1.0F};
    const std::array<std::int32_t, 7> dims{3, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(model_stop_code([&] { kvcuv(6, 's', dims, v.data(), dims, 1.0, 0.5F, 'c', ok, cont, e); }), 4);
    EXPECT_TRUE(said(text[0] == 'E' ? "E-Unexpected RSTOP" : "E-Not a real"));
  }
}

TEST_F(RangeChecks, SummaryAtTheEnd) {
  kvirwa(e);
  kverwa(e);
  EXPECT_EQ(out(), "");
  kvrcw1::ninrw = 3;
  kvrcw1::nexrw = 2;
  kvbas1::naswn = 4;
  kvbas1::assertfailfilename = "sim-assert-arith-fail.har";
  kverwa(e);
  EXPECT_TRUE(said("%%WARNING. There have been 5 range-check warnings."));
  EXPECT_TRUE(said("These warnings relate to the following types of values:\n  Initial Extrapolated\n"));
  EXPECT_TRUE(said("%%WARNING. There have been 4 warnings that an assertion failed."));
  EXPECT_TRUE(said("\"sim-assert-arith-fail.har\"."));
  kvirwa(e);
  EXPECT_EQ(kvrcw1::ninrw + kvrcw1::nudrw + kvrcw1::nexrw + kvbas1::naswn, 0);
  EXPECT_EQ(kvbas1::mxassfailpos, 20);
}

}  // namespace VZ_TEST_FILE
}  // namespace
