// agrolat's formula routines at the cases their rules single out, on the small instance: the
// ZERODIVIDE defaults, the strict divisions and their first-failure records, the limits of the
// normal distribution, empty sets, and values that the single- and double-precision steps fix to
// the last bit (the guarded logarithm: program_cases_test.cpp).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "agrolat_support.hpp"
#include "core/vzbas1_variables.hpp"
#include "models/shared/formula_shapes.hpp"
#include "routine_cases.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace agrolat_test;

using vz::test::arithmetic_report;
using vz::test::reports;

class Cases : public vz::test::RoutineCases {
 protected:
  agrolat_storage::arrays& s = agrolat_storage::storage();
  void SetUp() override {
    RoutineCases::SetUp();
    load(agrolat(), small_instance());
  }
};

// ---- The ZERODIVIDE defaults ----

TEST_F(Cases, ZeroOverZeroUnderADefaultTakesTheDefaultInForce) {
  s.c<6>()(1, 1) = 0.0F;   // VLANDgl
  s.c<11>()(1, 1) = 0.0F;  // VCROPgl
  dxinc1::zdzval = 0.2F;
  dxinc1::echo1 = true;
  run(7);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(s.c<16>()(1, 1)), 0x3E4CCCCDU);  // SHR_LANDgl
  EXPECT_TRUE(reports.empty());
  EXPECT_NE(out().find("ZERO DIVIDED BY ZERO operations was 1"), std::string::npos) << out();
  // In the second and third pass of a post-simulation job the defaults keep the main program's 0.
  dxinc1::zdzval = 0.0F;
  run(7);
  EXPECT_EQ(s.c<16>()(1, 1), 0.0F);
  // Both waters zero: each share of the sum is the default 0.5.
  s.c<9>()(2, 1) = s.c<10>()(2, 1) = 0.0F;
  dxinc1::zdzval = 0.5F;
  run(15);
  run(16);
  EXPECT_EQ(s.c<31>()(2, 1), 0.5F);
  EXPECT_EQ(s.c<32>()(2, 1), 0.5F);
}

TEST_F(Cases, NonzeroOverZeroUnderADefaultIsAnErrorRecordedOnce) {
  s.c<6>()(2, 1) = 3.0F;
  s.c<11>()(2, 1) = 0.0F;
  s.c<6>()(3, 2) = 4.0F;
  s.c<11>()(3, 2) = 0.0F;
  s.c<6>()(1, 1) = s.c<11>()(1, 1) = 0.0F;  // also a zero over zero: no summary after an error
  dxinc1::echo1 = true;
  run(7);
  EXPECT_EQ(s.c<16>()(2, 1), 1.0F);
  EXPECT_EQ(s.c<16>()(3, 2), 1.0F);
  ASSERT_EQ(reports.size(), 1u);
  const arithmetic_report& r = reports[0];
  EXPECT_EQ(r.ier, 4);
  EXPECT_EQ(r.names, (std::vector<std::string>{"g", "l"}));
  EXPECT_EQ(r.sets, (std::vector<std::int32_t>{6, 7}));
  EXPECT_EQ(r.values, (std::vector<std::int32_t>{2, 1}));
  EXPECT_EQ(r.value1, 3.0F);
  EXPECT_EQ(r.value2, 0.0F);
  EXPECT_EQ(r.division, 1);
  EXPECT_EQ(out().find("ZERO DIVIDED BY ZERO"), std::string::npos);
  EXPECT_EQ(aritherror::currentaction.trimmed(), "formula for coefficient \"SHR_LANDgl\"");
  EXPECT_EQ(aritherror::currentaction2.trimmed(), "at line 355 in the KAV file");
  EXPECT_EQ(aritherror::currentigno, 91);
  EXPECT_EQ(aritherror::currentactno1, 7);
}

// ---- Strict divisions: 1.0 in place of the quotient and the first failure's record ----

struct strict_case {
  const char* what;
  std::int32_t routine;
  std::function<void(agrolat_storage::arrays&)> set_up;
  std::function<float(agrolat_storage::arrays&)> value;  // an element the zero divisor gives
  float expected;
  std::vector<std::string> names;
  std::vector<std::int32_t> values;
  float value1, value2;
  std::int32_t division;
};

TEST_F(Cases, AZeroDivisorGivesOneAndRecordsTheFirstFailure) {
  using A = agrolat_storage::arrays;
  const float sd = s.c<114>()(3);
  const strict_case table[] = {
      {"PCROPm with no quantity", 19, [](A& a) { a.c<37>()(2) = 0.0F; a.c<38>()(2) = 5.0F; a.c<37>()(4) = 0.0F; },
       [](A& a) { return a.c<36>()(2); }, 1.0F, {"m"}, {2}, 5.0F, 0.0F, 1},
      {"MAL_GAP with a zero index: division 3", 79, [](A& a) { a.c<116>()(3) = 0.0F; },
       [](A& a) { return a.c<118>()(3); }, 1.0F, {"g"}, {3}, s.c<121>()(3) * (s.c<117>()(3) / 100.0F), 0.0F, 3},
      {"QPC_GRAM of a region without population", 81, [](A& a) { a.c<49>()(2) = 0.0F; },
       [](A& a) { return a.c<122>()(3, 2); }, 1.0F, {"k", "g"}, {1, 2}, s.c<115>()(1, 2) * 1000.0F, 0.0F, 1},
      {"EM_INDEX below the distribution's limit: division 2", 89, [](A& a) { a.c<128>()(3) = -10.0F; },
       [](A& a) { return a.c<130>()(3); }, static_cast<float>(1.0 / sd), {"g"}, {3},
       static_cast<float>(std::exp(-50.0) * static_cast<double>(0.39894229F)), 0.0F, 2},
      {"OV_GAP_f above the distribution's limit: the value 0", 131,
       [](A& a) { a.c<186>()(1) = 9.0F; a.c<187>()(1) = 9.0F; }, [](A& a) { return a.c<189>()(1); }, 0.0F, {"g"}, {1},
       1.0F, 0.0F, 1},
      {"BMIfR of a region without adult women: one per age group", 110, [](A& a) { a.c<158>()(2) = 0.0F; },
       [](A& a) { return a.c<159>()(2); }, 2.0F, {"g", "a"}, {2, 1}, s.c<149>()(2, 1) * s.c<157>()(2, 1), 0.0F, 1},
      {"C00244 where the divisor is zero", 191, [](A& a) { a.c<26>()(4, 2) = 0.0F; },
       [](A& a) { return a.c<244>()(4, 2); }, 1.0F, {"g", "l"}, {4, 2}, -1.0F, 0.0F, 1},
      {"C00282 where the divisor is zero", 229, [](A& a) { a.c<27>()(5) = 1.0F; a.c<273>()(5) = -1.0F; },
       [](A& a) { return a.c<282>()(5); }, 1.0F, {"g"}, {5}, -1.0F, 0.0F, 1},
  };
  for (const strict_case& c : table) {
    SCOPED_TRACE(c.what);
    reports.clear();
    c.set_up(s);
    run(c.routine);
    EXPECT_EQ(c.value(s), c.expected);
    ASSERT_EQ(reports.size(), 1u);
    const arithmetic_report& r = reports[0];
    EXPECT_EQ(r.ier, 2);
    EXPECT_EQ(r.names, c.names);
    EXPECT_EQ(r.values, c.values);
    EXPECT_EQ(r.value1, c.value1);
    EXPECT_EQ(r.value2, c.value2);
    EXPECT_EQ(r.division, c.division);
  }
}

TEST_F(Cases, SumsOverAnEmptySetGiveOneWhereTheyDivide) {
  // With no region: PCROP and the malnutrition aggregates divide a zero sum by a zero sum; the
  // indicators' totals are 0.
  kxkvcom1::ssz(1) = 0;
  kxkvcom1::ssz(21) = 0;
  for (const std::int32_t k : {25, 93, 94}) run(k);
  EXPECT_EQ(s.c<47>()(1), 1.0F);    // PCROP
  EXPECT_EQ(s.c<134>()(1), 100.0F);  // MAL_INDEXW: the quotient 1 times 100
  EXPECT_EQ(s.c<135>()(1), 0.0F);    // CALORIC_GAPW
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_TRUE(reports[0].names.empty());
}

TEST_F(Cases, ARegionWithoutDemandHasEveryShareOne) {
  for (std::int32_t c = 1; c <= 3; ++c)
    for (std::int32_t m = 1; m <= 2; ++m) s.c<59>()(2, c, m) = 0.0F;  // QDCROPr of region 2
  run(32);
  EXPECT_EQ(s.c<62>()(2, 1), 1.0F);
  EXPECT_EQ(s.c<62>()(2, 2), 1.0F);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].values, (std::vector<std::int32_t>{2, 1}));
  // The shares of every other region add up to 1.
  EXPECT_NEAR(s.c<62>()(1, 1) + s.c<62>()(1, 2), 1.0F, 1.0e-6F);
}

TEST_F(Cases, AnIndexOverAllRegionsWithNoConsumptionIsThePlainSum) {
  const auto livestock = vz::generated::map1(13);
  for (std::int32_t y = 1; y <= 4; ++y) s.c<45>()(livestock, y) = 0.0F;
  run(62);
  float sum = 0.0F;
  double total = 0.0;
  for (std::int32_t y = 1; y <= 4; ++y) total += s.c<95>()(y);
  sum = static_cast<float>(total);
  EXPECT_EQ(s.c<96>()(1), sum);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].names, (std::vector<std::string>{"y"}));
  EXPECT_EQ(reports[0].values, (std::vector<std::int32_t>{1}));
}

TEST_F(Cases, WithoutCaloriesTheRatioIsOneAndTheFactorsAreHalfTheSpread) {
  s.c<126>()(2) = 0.0F;  // CALORIES
  for (const std::int32_t k : {86, 87, 88}) run(k);
  const float sd = s.c<114>()(2);
  EXPECT_EQ(s.c<127>()(2), 1.0F);
  EXPECT_EQ(s.c<128>()(2), sd * 0.5F);
  EXPECT_EQ(s.c<129>()(2), -(sd * 0.5F));
  ASSERT_EQ(reports.size(), 1u);  // MIN_RATIO's division only
}

// ---- Values fixed to the last bit ----

TEST_F(Cases, ValuesOfSingleAndDoublePrecisionStepsToTheLastBit) {
  // OV_CNT_m = AD_MPOPR * OV_IND_m / 100 wholly in single precision.
  s.c<173>()(1) = 0.1F;
  s.c<196>()(1) = 7.0F;
  run(138);
  EXPECT_EQ(s.c<199>()(1), static_cast<float>(0.00699999975040555));
  EXPECT_NE(s.c<199>()(1), static_cast<float>(0.1F * 7.0 / 100.0));
  // MAL_COUNT = 3 * 10 / 100: the single-precision number nearest 0.3.
  s.c<49>()(1) = 3.0F;
  s.c<116>()(1) = 10.0F;
  run(78);
  EXPECT_EQ(s.c<119>()(1), 0.3F);
  // slack_cal holds the single-precision 1.0E-7.
  run(76);
  EXPECT_EQ(static_cast<double>(s.c<113>()(3, 4)), static_cast<double>(1.00000001E-7F));
  // QCRPTRADEr where supply equals demand: the constant 1.0E-9 of single precision.
  const auto global = vz::generated::map1(9);
  s.c<60>()(2, global) = 0.0F;
  for (std::int32_t c = 1; c <= 3; ++c) s.c<60>()(2, global) += s.c<59>()(2, c, global);
  s.c<59>()(2, 1, global) = s.c<60>()(2, global);
  s.c<59>()(2, 2, global) = s.c<59>()(2, 3, global) = 0.0F;
  run(40);
  EXPECT_EQ(s.c<68>()(2), 1.0E-9F);
  // QCRPTOT adds in single precision, QCRPTOTW in double, one value after the other.
  for (std::int32_t g = 1; g <= 4; ++g) s.c<42>()(g) = s.c<43>()(g) = s.c<44>()(vz::generated::map1(11), g) = 0.0F;
  s.c<42>()(1) = 16777216.0F;
  s.c<43>()(1) = 1.0F;
  s.c<44>()(vz::generated::map1(11), 1) = 1.0F;
  run(98);
  run(99);
  EXPECT_EQ(s.c<139>()(1), 16777216.0F);
  EXPECT_EQ(s.c<140>()(1), 16777218.0F);
  // MAL_INDEXW with populations 1 and counts 0.25 over the regions with malnutrition data.
  for (std::int32_t g = 1; g <= 4; ++g) {
    s.c<49>()(g) = 1.0F;
    s.c<119>()(g) = 0.25F;
  }
  run(93);
  EXPECT_EQ(s.c<134>()(1), 25.0F);
}

TEST_F(Cases, WithoutRegimesTheCondensationSumsAreTheirEmptyValues) {
  kxkvcom1::ssz(7) = 0;
  for (std::int32_t k = 191; k <= 230; ++k) run(k);
  for (std::int32_t g = 1; g <= 5; ++g) {
    EXPECT_TRUE(std::signbit(s.c<246>()(g)) && s.c<246>()(g) == 0.0F) << g;  // -NEGSUM: -0
    EXPECT_EQ(s.c<249>()(g), 1.0F);
    EXPECT_FALSE(std::signbit(s.c<252>()(g)));  // SUM: +0
    EXPECT_EQ(s.c<251>()(g), s.c<246>()(g));
    EXPECT_EQ(s.c<257>()(g), s.c<249>()(g));
    const std::int32_t market = s.c<3>()(g);
    for (std::int32_t m = 1; m <= 4; ++m) {
      const float x = s.c<276>()(g, m);
      EXPECT_EQ(x, 0.0F);
      EXPECT_EQ(std::signbit(x), m == market) << g << " " << m;
    }
  }
  EXPECT_TRUE(reports.empty());
}

TEST_F(Cases, TheFlagsWriteOnlyTheirNamedElements) {
  // ISIRRI: 1 at irrigated, 0 at rainfed; the third regime keeps its value.
  s.c<2>()(3) = 7.0F;
  run(1);
  run(2);
  EXPECT_EQ(s.c<2>()(1), 1.0F);
  EXPECT_EQ(s.c<2>()(2), 0.0F);
  EXPECT_EQ(s.c<2>()(3), 7.0F);
  run(33);
  run(36);
  EXPECT_EQ(s.c<63>()(1), 1.0F);  // ISLOCAL(local)
  EXPECT_EQ(s.c<64>()(1), 0.0F);  // ISGLOBAL(local)
}

}  // namespace VZ_TEST_FILE
}  // namespace
