// The report of an arithmetic problem ends with its manual reference, which the manual reference
// table prints for the arithmetic checks below it.
#include <gtest/gtest.h>

#include <cfenv>
#include <string>

#include "core/arith_checks.hpp"
#include "core/vzbas1_variables.hpp"
#include "manref/vzmanref.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

constexpr int all_flags = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;

class ArithReference : public vz::test::VzTest {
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

TEST_F(ArithReference, ProblemReportEndsWithTheManualReference) {
  vz::errmes_t e;
  vzmanref::manreftt("vzd9.7.4", "[See section 7.4 of VZD-9 about arithmetic problems.]", e);
  const std::string reference = out();
  ASSERT_TRUE(e.blank()) << e.view();
  ASSERT_NE(reference.find("7.4"), std::string::npos) << reference;
  clear_output();

  vzbas1_variables::arithmeticproblemfatal = false;
  std::feraiseexcept(FE_DIVBYZERO);
  vzaprw(" before calculating formula for coefficient \"C1\"", "at line 5 in the KAV file", e);
  EXPECT_EQ(e.trimmed(), "W-Arithmetic problem - division by zero");
  const std::string report = out();
  ASSERT_GE(report.size(), reference.size());
  EXPECT_EQ(report.substr(report.size() - reference.size()), reference) << report;
  EXPECT_NE(report.find("at line 5 in the KAV file"), std::string::npos) << report;
}

}  // namespace VZ_TEST_FILE
}  // namespace
