// Arithmetic-problem checks: descriptions of the raised flags, counting, fatal stops with the
// statement report, and warnings that fall silent after twenty.
#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

#include "core/arith_checks.hpp"
#include "core/ftext.hpp"
#include "core/vzbas1_variables.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::test::VzTest;
namespace v = vzbas1_variables;

constexpr int all_flags = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;

class Arith : public VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    std::feclearexcept(all_flags);
  }
  void TearDown() override {
    std::feclearexcept(all_flags);
    VzTest::TearDown();
  }
};

TEST_F(Arith, DescriptionsOfTheRaisedFlags) {
  struct row {
    int flags;
    std::int32_t intproblem;
    const char* desc;
  };
  const std::vector<row> rows = {
      {FE_OVERFLOW | FE_INVALID, 0, "arithmetic overflow, invalid operation"},
      {all_flags, 0, "arithmetic overflow, division by zero, invalid operation"},
      {FE_DIVBYZERO, 0, "division by zero"},
      {all_flags, 1, "arithmetic overflow, division by zero, invalid operation, integer overflow"},
      {0, 1, "integer overflow"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.desc);
    v::reset();
    v::arithmeticproblemfatal = false;
    v::intarithproblem = r.intproblem;
    if (r.flags) std::feraiseexcept(r.flags);
    vz::errmes_t e;
    vzaprw(" before calculating formula for coefficient \"C1\"", "at line 5 in the KAV file", e);
    EXPECT_EQ(e.view(), vz::errmes_t("W-Arithmetic problem - " + std::string(r.desc)).view());
    EXPECT_EQ(std::fetestexcept(all_flags), 0);  // reported once
    EXPECT_EQ(v::numberarithmeticproblemsfound, 1);
  }
}

TEST_F(Arith, NothingHappened) {
  vz::errmes_t e("unchanged");
  vzaprw("line one", "line two", e);
  bool found = true;
  vzapw2("a", "b", true, found, e);
  EXPECT_FALSE(found);
  EXPECT_EQ(e.trimmed(), "unchanged");
  EXPECT_EQ(v::numberarithmeticproblemsfound, 0);
  EXPECT_EQ(out(), "");

  bool isprob = true;
  vz::ftext<20> desc("kept");
  vzaprb(true, isprob, desc, e);
  EXPECT_FALSE(isprob);
  EXPECT_EQ(desc.trimmed(), "kept");
}

TEST_F(Arith, ReadingWithoutResetKeepsTheFlags) {
  std::feraiseexcept(FE_DIVBYZERO);
  bool isprob = false;
  vz::ftext<10> desc;
  vz::errmes_t e;
  vzaprb(false, isprob, desc, e);
  EXPECT_TRUE(isprob);
  EXPECT_EQ(desc.view(), "division b");
  EXPECT_NE(std::fetestexcept(FE_DIVBYZERO), 0);
}

TEST_F(Arith, WarningsFallSilentAfterTwenty) {
  v::arithmeticproblemfatal = false;
  for (int i = 1; i <= 21; ++i) {
    SCOPED_TRACE(i);
    clear_output();
    std::feraiseexcept(FE_OVERFLOW);
    vz::errmes_t e;
    vzaprw(" before calculating formula for coefficient \"C\"", "", e);
    EXPECT_EQ(e.trimmed(), "W-Arithmetic problem - arithmetic overflow");
    EXPECT_EQ(v::numberarithmeticproblemsfound, i);
    if (i <= 20) {
      EXPECT_NE(out().find("%%WARNING. Have encountered the following arithmetic problem(s)"
                           "\n    arithmetic overflow"),
                std::string::npos);
      EXPECT_NE(out().find("This problem occurred   before calculating formula"),
                std::string::npos);
    } else {
      EXPECT_EQ(out(), "");
    }
  }
}

TEST_F(Arith, FatalFromAFormulaStops) {
  // The check's own stop, without the statement's report (which lies above this layer and is tested
  // with it).
  const auto report = vz::arith_hooks::arithmetic_error_report;
  vz::arith_hooks::arithmetic_error_report = nullptr;
  struct restore {
    vz::arith_hooks::arithmetic_error_report_fn fn;
    ~restore() { vz::arith_hooks::arithmetic_error_report = fn; }
  } restore_report{report};
  v::arithmeticproblemfatal = true;
  std::feraiseexcept(FE_INVALID);
  vz::errmes_t e;
  EXPECT_EQ(exit_code_of([&] {
              vzaprw2(true, 7, false, 0, " while calculating formula for coefficient \"C\"",
                      "at line 9", e);
            }),
            1);
  EXPECT_EQ(e.trimmed(), "E-Arithmetic problem - invalid operation");
  const std::string o = out();
  const auto heading = o.find("Arithmetic error report");
  const auto problem = o.find("%% Have encountered the following arithmetic problem(s)");
  ASSERT_NE(heading, std::string::npos);
  ASSERT_NE(problem, std::string::npos);
  EXPECT_LT(heading, problem);
  EXPECT_EQ(o.find("This problem occurred"), std::string::npos);
  EXPECT_EQ(v::numberarithmeticproblemsfound, 1);
}

TEST_F(Arith, FatalLeftToTheCaller) {
  v::arithmeticproblemfatal = true;
  std::feraiseexcept(FE_OVERFLOW);
  vz::errmes_t e;
  bool found = false;
  vzapw2(" while combining solutions", "", false, found, e);
  EXPECT_TRUE(found);
  EXPECT_TRUE(e.blank());
  EXPECT_NE(out().find("This problem occurred   while combining solutions"),
            std::string::npos);
}

TEST_F(Arith, IntegerOverflowReportsOnEveryCheck) {
  v::arithmeticproblemfatal = false;
  v::intarithproblem = 1;
  for (int i = 1; i <= 3; ++i) {
    vz::errmes_t e;
    vzaprw("x", "", e);
    EXPECT_EQ(e.trimmed(), "W-Arithmetic problem - integer overflow");
  }
  EXPECT_EQ(v::numberarithmeticproblemsfound, 3);
  EXPECT_EQ(v::intarithproblem, 1);
}

TEST_F(Arith, LongDescriptionIsCutToTheErrorBuffer) {
  v::arithmeticproblemfatal = true;
  v::intarithproblem = 1;
  std::feraiseexcept(all_flags);
  vz::errmes_t e;
  EXPECT_EQ(exit_code_of([&] { vzaprw("x", "", e); }), 1);
  const std::string full =
      "E-Arithmetic problem - arithmetic overflow, division by zero, invalid operation";
  EXPECT_EQ(e.view(), full.substr(0, 70));
}

TEST_F(Arith, WholeArrayCopy) {
  std::vector<float> a(2 * 3 * 4);
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<float>(i) + 0.5f;
  std::vector<float> b(a.size() + 1, -1.0f);
  vz::errmes_t e;
  vzeqr7(2, 3, 1, 4, 1, 1, 1, a.data(), b.data(), e);
  EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin()));
  EXPECT_EQ(b.back(), -1.0f);  // nothing beyond the shape
}

// Copies over several blocks of the copy: a target of zeros (fresh storage) or of old values, the
// source zero, partly set across a block's end, or with a negative zero and a NaN (copied bit for
// bit); the entries beyond the shape keep their values.
TEST_F(Arith, WholeArrayCopyBitForBit) {
  const std::int32_t n = 2 * 1024 + 7;
  std::uint32_t payload = 0x7fa00001u;  // a NaN with a payload
  float nan = 0.0f;
  std::memcpy(&nan, &payload, sizeof nan);
  struct row {
    const char* name;
    float target;  // the target's value before the copy
    std::vector<std::pair<std::int32_t, float>> set;  // source entries other than zero
  };
  const row rows[] = {
      {"zeros into zeros", 0.0f, {}},
      {"zeros over old values", 3.0f, {}},
      {"values across a block's end", 0.0f, {{1023, 1.5f}, {1024, -2.0f}, {n - 1, 7.0f}}},
      {"a negative zero and a NaN", 0.0f, {{5, -0.0f}, {2048, nan}}},
      {"one value over old values", -1.0f, {{2050, 4.0f}}},
  };
  for (const row& r : rows) {
    std::vector<float> a(static_cast<std::size_t>(n), 0.0f);
    for (const auto& [k, v] : r.set) a[static_cast<std::size_t>(k)] = v;
    std::vector<float> b(static_cast<std::size_t>(n) + 3, r.target);
    vz::errmes_t e;
    vzeqr7(n, 1, 1, 1, 1, 1, 1, a.data(), b.data(), e);
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0) << r.name;
    for (std::size_t k = a.size(); k < b.size(); ++k) EXPECT_EQ(b[k], r.target) << r.name;
  }
  // A dimension of zero copies nothing.
  std::vector<float> a(4, 1.0f), b(4, 2.0f);
  vz::errmes_t e;
  vzeqr7(2, 0, 2, 1, 1, 1, 1, a.data(), b.data(), e);
  EXPECT_EQ(b, std::vector<float>(4, 2.0f));
}

}  // namespace VZ_TEST_FILE
}  // namespace

namespace {
namespace VZ_TEST_FILE {

// Variables v0, p(COM), qo(REG,COM) over REG (aus, eu) and COM (crops, meat).
class ArithComponent : public Arith {
 protected:
  bool check(std::int32_t vc, std::int32_t cmp, bool stop, vz::errmes_t& e) {
    bool found = false;
    vzapsc(stop, vc, cmp, " while combining solutions", "for component", 3, 3, vcnam, vcnind, 3,
           vcstn, 3, stelst, ssz, elad, 4, stel, {}, "/", false, found, e);
    return found;
  }
  std::vector<vz::ftext<20>> vcnam{"v0", "p", "qo"};
  std::vector<std::int32_t> vcnind{0, 1, 2};
  std::vector<std::int32_t> vcstn{2, 1, 2};
  std::vector<vz::ftext<1>> stelst{"k", "k", "u"};
  std::vector<std::int32_t> ssz{2, 2, 5};
  std::vector<std::int32_t> elad{1, 3, 5};
  std::vector<vz::ftext<12>> stel{"aus", "eu", "crops", "meat"};
};

TEST_F(ArithComponent, NamesTheComponentInTheReport) {
  vz::errmes_t e;
  EXPECT_FALSE(check(3, 3, true, e));  // nothing happened
  EXPECT_EQ(out(), "");

  v::arithmeticproblemfatal = true;
  std::feraiseexcept(FE_OVERFLOW);
  EXPECT_TRUE(check(3, 3, false, e));
  EXPECT_TRUE(e.blank());
  EXPECT_NE(out().find(" for component qo(\"aus\",\"meat\")."), std::string::npos) << out();

  std::feraiseexcept(FE_OVERFLOW);
  EXPECT_EQ(exit_code_of([&] { check(2, 2, true, e); }), 1);
  EXPECT_EQ(e.trimmed(), "E-Arithmetic problem - arithmetic overflow");
}

}  // namespace VZ_TEST_FILE
}  // namespace
