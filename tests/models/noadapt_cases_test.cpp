// agrolat_noAdapt_ghg's formula routines at the cases their rules single out, on the small
// instance: the ZERODIVIDE defaults of the land and water shares, the strict divisions and their
// first-failure records, empty sets and unmapped elements, and values that the single- and
// double-precision steps fix to the last bit (the guarded logarithm: program_cases_test.cpp).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "command/run_areas.hpp"
#include "core/vzbas1_variables.hpp"
#include "models/shared/formula_shapes.hpp"
#include "noadapt_support.hpp"
#include "routine_cases.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace noadapt_test;
using vz::generated::map1;
using vz::test::arithmetic_report;
using vz::test::reports;
using A = agrolat_noadapt_ghg_storage::arrays;

class NoAdaptCases : public vz::test::RoutineCases {
 protected:
  A& s = agrolat_noadapt_ghg_storage::storage();
  void SetUp() override {
    RoutineCases::SetUp();
    load(noadapt(), small_instance());
  }
};

// ---- The ZERODIVIDE defaults ----

TEST_F(NoAdaptCases, ZeroOverZeroTakesTheDefaultOfItsStatement) {
  // VCROPgl = VLANDgl = 0: SHR_LANDgl is the default 0.2 in force, counted and noted.
  s.c<10>()(1, 1) = s.c<5>()(1, 1) = 0.0F;
  dxinc1::zdzval = 0.2F;
  dxinc1::echo1 = true;
  run(4);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(s.c<13>()(1, 1)), 0x3E4CCCCDU);
  EXPECT_TRUE(reports.empty());
  EXPECT_NE(out().find(" (Number of ZERO DIVIDED BY ZERO operations was 1.)"), std::string::npos) << out();
  // Both waters 0: each share of their sum is the default 0.5.
  s.c<8>()(2, 1) = s.c<9>()(2, 1) = 0.0F;
  dxinc1::zdzval = 0.5F;
  run(7);
  run(8);
  EXPECT_EQ(s.c<17>()(2, 1), 0.5F);
  EXPECT_EQ(s.c<18>()(2, 1), 0.5F);
  EXPECT_TRUE(reports.empty());
}

TEST_F(NoAdaptCases, TheDefaultsOfTheSequencerAreLeftAloneInPostSimulationPassesTwoAndThree) {
  // The ZERODIVIDE statements of m00001, run alone: 0.5, the second, is in force afterwards.
  std::vector<vz::generated::step> defaults;
  for (const auto& st : agrolat_noadapt_ghg_formulas::statements(1))
    if (st.kind == vz::generated::step_kind::zerodivide) defaults.push_back(st);
  ASSERT_EQ(defaults.size(), 2u);
  EXPECT_EQ(defaults[0].value, 0.2F);
  vz::pass_arguments pass;
  dxinc1::zdzval = 0.0F;
  vz::generated::run_steps(defaults, pass, e);
  EXPECT_EQ(dxinc1::zdzval, 0.5F);
  for (bool* post : {&psimmod1::postsimpass2, &psimmod1::postsimpass3}) {
    *post = true;
    dxinc1::zdzval = 0.0F;
    vz::generated::run_steps(defaults, pass, e);
    EXPECT_EQ(dxinc1::zdzval, 0.0F);
    *post = false;
  }
}

TEST_F(NoAdaptCases, ANonzeroOverZeroUnderADefaultIsAnErrorOfKindFour) {
  s.c<10>()(1, 1) = 0.0F;  // VCROPgl
  s.c<5>()(1, 1) = 3.0F;   // VLANDgl
  dxinc1::zdzval = 0.2F;
  run(4);
  EXPECT_EQ(s.c<13>()(1, 1), 1.0F);
  ASSERT_EQ(reports.size(), 1u);
  const arithmetic_report& r = reports[0];
  EXPECT_EQ(r.ier, 4);
  EXPECT_EQ(r.names, (std::vector<std::string>{"g", "l"}));
  EXPECT_EQ(r.sets, (std::vector<std::int32_t>{6, 7}));
  EXPECT_EQ(r.values, (std::vector<std::int32_t>{1, 1}));
  EXPECT_EQ(r.value1, 3.0F);
  EXPECT_EQ(r.value2, 0.0F);
  EXPECT_EQ(r.division, 1);
  EXPECT_EQ(aritherror::currentaction.trimmed(), "formula for coefficient \"SHR_LANDgl\"");
  EXPECT_EQ(aritherror::currentaction2.trimmed(), "at line 322 in the KAV file");
  EXPECT_EQ(aritherror::currentigno, 77);
  EXPECT_EQ(aritherror::currentigtp.trimmed(), "fm");
  EXPECT_EQ(aritherror::currentactno1, 4);
}

// ---- The action record of each kind of routine ----

TEST_F(NoAdaptCases, TheActionRecordNamesTheStatementOfEachKindOfRoutine) {
  struct row {
    std::int32_t routine;
    const char* action;
    const char* place;
    std::int32_t ig;
    const char* type;
  };
  const row table[] = {
      {1, "formula for coefficient \"VWATERgl\"", "at line 306 in the KAV file", 70, "fm"},
      {77, "formula for coefficient \"C00087\"", "introduced during condensation", 561, "fm"},
      {60, "formula for set \"EEU\"", "at line 985 in the KAV file", 415, "st"},
      {75, "formula for set \"JPK\"", "at line 1000 in the KAV file", 490, "st"},
  };
  for (const row& r : table) {
    SCOPED_TRACE(r.routine);
    run(r.routine);
    EXPECT_EQ(aritherror::currentaction.trimmed(), r.action);
    EXPECT_EQ(aritherror::currentaction2.trimmed(), r.place);
    EXPECT_EQ(aritherror::currentigno, r.ig);
    EXPECT_EQ(aritherror::currentigtp.trimmed(), r.type);
    EXPECT_EQ(aritherror::currentactno1, r.routine);
    EXPECT_EQ(aritherror::currentactno2, 0);
  }
}

// ---- Strict divisions: 1.0 in place of the quotient and the first failure's record ----

struct strict_case {
  const char* what;
  std::vector<std::int32_t> routines;  // run in order; the last one divides by zero
  std::function<void(A&)> set_up;
  std::function<float(A&)> value;  // an element the zero divisor gives
  float expected;
  std::vector<std::string> names;
  std::vector<std::int32_t> sets, values;
  std::function<float(A&)> value1;
};

TEST_F(NoAdaptCases, AZeroDivisorGivesOneAndRecordsTheFirstFailureOfKindTwo) {
  const strict_case table[] = {
      {"QPC of a region without population: every i is 1, the first named", {12},
       [](A& a) { a.c<28>()(2) = 0.0F; }, [](A& a) { return a.c<29>()(5, 2); }, 1.0F, {"i", "r"}, {2, 1}, {1, 2},
       [](A& a) { return a.c<24>()(1, 2); }},
      {"P of a consumption without quantity", {11}, [](A& a) { a.c<24>()(3, 4) = 0.0F; },
       [](A& a) { return a.c<26>()(3, 4); }, 1.0F, {"i", "r"}, {2, 1}, {3, 4}, [](A& a) { return a.c<25>()(3, 4); }},
      {"SHRCRPFEED of two regions without feed: a zero over zero is no different", {21},
       [](A& a) { a.c<41>()(2) = a.c<41>()(3) = a.c<22>()(2) = a.c<22>()(3) = 0.0F; },
       [](A& a) { return a.c<45>()(3); }, 1.0F, {"r"}, {1}, {2}, [](A&) { return 0.0F; }},
      {"TFP_LVSTOCK without consumption of livestock: (AFCRPFEED + AFNCRPFEED) * AOCRPFEED", {39},
       [](A& a) { a.c<25>()(map1(7), 3) = 0.0F; }, [](A& a) { return a.c<63>()(3); }, 2.0F, {"r"}, {1}, {3},
       [](A& a) { return a.c<26>()(map1(6), 3) * a.c<22>()(3); }},
      {"TFP_PROC_FD without consumption of processed food", {41}, [](A& a) { a.c<25>()(map1(8), 1) = 0.0F; },
       [](A& a) { return a.c<65>()(1); }, 2.0F, {"r"}, {1}, {1},
       [](A& a) { return a.c<26>()(map1(6), 1) * a.c<23>()(1); }},
      {"QYIELDrl of a region without grid cells: l outer, r inner", {43, 47, 52},
       [](A& a) { a.c<1>()(4) = 1; }, [](A& a) { return a.c<76>()(4, 3); }, 1.0F, {"r", "l"}, {1, 7}, {4, 1},
       [](A&) { return 0.0F; }},
      {"QYIELDr of a region without land", {53}, [](A& a) { a.c<72>()(2) = 0.0F; },
       [](A& a) { return a.c<77>()(2); }, 1.0F, {"r"}, {1}, {2}, [](A& a) { return a.c<19>()(2); }},
  };
  for (const strict_case& c : table) {
    SCOPED_TRACE(c.what);
    c.set_up(s);
    reports.clear();
    for (const std::int32_t k : c.routines) run(k);
    EXPECT_EQ(c.value(s), c.expected);
    ASSERT_EQ(reports.size(), 1u);
    const arithmetic_report& r = reports[0];
    EXPECT_EQ(r.ier, 2);
    EXPECT_EQ(r.names, c.names);
    EXPECT_EQ(r.sets, c.sets);
    EXPECT_EQ(r.values, c.values);
    EXPECT_EQ(r.value1, c.value1(s));
    EXPECT_EQ(r.value2, 0.0F);
    EXPECT_EQ(r.division, 1);
  }
}

TEST_F(NoAdaptCases, WithoutConsumptionOfLivestockTheAverageIndexIsThePlainSum) {
  for (std::int32_t y = 1; y <= 4; ++y) s.c<25>()(map1(7), y) = 0.0F;
  run(40);
  double total = 0.0;
  for (std::int32_t y = 1; y <= 4; ++y) total += s.c<63>()(y);
  EXPECT_EQ(s.c<64>()(1), static_cast<float>(total));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].names, (std::vector<std::string>{"y"}));
  EXPECT_EQ(reports[0].values, (std::vector<std::int32_t>{1}));
  EXPECT_EQ(reports[0].value1, 0.0F);
}

TEST_F(NoAdaptCases, FeedWithoutANonCropValueIsAllCrops) {
  s.c<41>()(1) = 0.0F;  // VNCRPFEED
  run(21);
  run(22);
  EXPECT_EQ(s.c<45>()(1), 1.0F);
  EXPECT_EQ(s.c<46>()(1), 0.0F);
  EXPECT_TRUE(reports.empty());
}

// ---- Empty sets and unmapped elements ----

TEST_F(NoAdaptCases, OverAnEmptySetTheSumsAreZeroAndTheFactorsOne) {
  // No region: the sums over set 1 are 0, the factors without argument still 1, and no division is
  // made.
  kxkvcom1::ssz(1) = 0;
  for (const std::int32_t c : {51, 54, 58, 61}) s.coefficients().array(c).view<float>()(1) = 7.0F;
  for (const std::int32_t k : {17, 31, 32, 33, 34, 40, 42, 44, 45, 46, 49, 50, 51, 54, 55, 56}) run(k);
  for (const std::int32_t c : {37, 64, 66, 68, 69, 70, 73, 74, 75}) EXPECT_EQ(s.coefficients().array(c).view<float>()(1), 0.0F) << c;
  for (const std::int32_t c : {51, 54, 58, 61}) EXPECT_EQ(s.coefficients().array(c).view<float>()(1), 1.0F) << c;
  EXPECT_EQ(s.c<82>()(1), 0.0F);
  EXPECT_EQ(s.c<84>()(2), 0.0F);
  kxkvcom1::ssz(1) = 4;
  // No commodity of set 3: no imports, and the trade is the supply plus 1.0E-9.
  kxkvcom1::ssz(3) = 0;
  run(15);
  run(18);
  for (std::int32_t r = 1; r <= 4; ++r) {
    EXPECT_EQ(s.c<35>()(r), 0.0F);
    EXPECT_EQ(s.c<38>()(r), static_cast<float>(static_cast<double>(s.c<34>()(r, map1(10))) + 1.0E-9F));
  }
  kxkvcom1::ssz(3) = 3;
  // No extra use: QXTR_all is 0.
  kxkvcom1::ssz(21) = 0;
  run(59);
  EXPECT_EQ(s.c<86>()(1), 0.0F);
  EXPECT_TRUE(reports.empty());
}

TEST_F(NoAdaptCases, AMarketOrRegionThatNoElementMapsToHasNoCrops) {
  s.c<2>()(3) = 1;  // cell 3 to market 1: market 3 has no cell
  run(9);
  EXPECT_EQ(s.c<20>()(3), 0.0F);
  EXPECT_GT(s.c<20>()(1), 0.0F);
  run(10);
  EXPECT_EQ(s.c<19>()(4), 0.0F);  // SAM: no market
  // The condensation coefficients: only the column of the cell's market is nonzero.
  for (const std::int32_t k : {77, 78, 79}) run(k);
  for (std::int32_t g = 1; g <= 5; ++g)
    for (std::int32_t m = 1; m <= 3; ++m) {
      const bool at = s.c<2>()(g) == m;
      EXPECT_EQ(s.c<87>()(g, m) < 0.0F, at) << g << " " << m;
      EXPECT_EQ(s.c<88>()(g, m) < 0.0F, at) << g << " " << m;
      EXPECT_EQ(s.c<89>()(g, m) < 0.0F, at) << g << " " << m;
      if (!at) { EXPECT_FALSE(std::signbit(s.c<88>()(g, m))); }
    }
  EXPECT_TRUE(reports.empty());
}

TEST_F(NoAdaptCases, ACellWithoutCropsOrRegimesHasMinusZeroAtItsMarket) {
  for (std::int32_t l = 1; l <= 3; ++l) s.c<16>()(2, l) = 0.0F;  // QCROPgl of cell 2
  run(78);
  const float x = s.c<88>()(2, s.c<2>()(2));
  EXPECT_TRUE(x == 0.0F && std::signbit(x));
  kxkvcom1::ssz(7) = 0;
  run(77);
  for (std::int32_t g = 1; g <= 5; ++g) {
    const float y = s.c<87>()(g, s.c<2>()(g));
    EXPECT_TRUE(y == 0.0F && std::signbit(y)) << g;
  }
}

// ---- Values fixed to the last bit ----

TEST_F(NoAdaptCases, ValuesOfSingleAndDoublePrecisionStepsToTheLastBit) {
  // QCRPTRADEr where supply equals demand: the single-precision constant 1.0E-9.
  const auto global = map1(10);
  s.c<33>()(2, 1, global) = s.c<34>()(2, global);
  s.c<33>()(2, 2, global) = s.c<33>()(2, 3, global) = 0.0F;
  run(18);
  EXPECT_EQ(static_cast<double>(s.c<38>()(2)), static_cast<double>(static_cast<float>(9.999999717180685E-10)));
  EXPECT_EQ(s.c<38>()(2), 1.0E-9F);
  // VWATERgl adds VWATGRDgl and VWATSRFgl first, in single precision.
  s.c<9>()(1, 1) = 1.0F;
  s.c<8>()(1, 1) = s.c<7>()(1, 1) = 0x1p-24F;
  run(1);
  EXPECT_EQ(s.c<11>()(1, 1), 1.0F);
  // QCRP_AVL = (QSCROPr(local) + QCROPr_imp) - QCRPBIOF in single precision.
  s.c<34>()(1, map1(11)) = 16777216.0F;
  s.c<35>()(1) = 1.0F;
  s.c<21>()(1) = 16777216.0F;
  run(16);
  EXPECT_EQ(s.c<36>()(1), 0.0F);
  // QXTR_FEED sums over the regions in double, rounded once.
  for (std::int32_t r = 1; r <= 4; ++r) s.c<78>()(r, 1) = r == 1 ? 16777216.0F : 1.0F;
  run(54);
  EXPECT_EQ(s.c<82>()(1), 16777220.0F);
  // TFP_LVSTOCKW with consumption 1 everywhere: the mean of the indices.
  for (std::int32_t y = 1; y <= 4; ++y) {
    s.c<25>()(map1(7), y) = 1.0F;
    s.c<63>()(y) = static_cast<float>(y);
  }
  run(40);
  EXPECT_EQ(s.c<64>()(1), 2.5F);
  EXPECT_TRUE(reports.empty());
}

}  // namespace VZ_TEST_FILE
}  // namespace
