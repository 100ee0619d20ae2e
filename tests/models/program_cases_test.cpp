// The formula routines that both programs have, at the cases their rules single out, on each
// program's small instance: the income elasticity with an income of zero (the guarded logarithm).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "agrolat_support.hpp"
#include "core/vzbas1_variables.hpp"
#include "noadapt_support.hpp"
#include "routine_cases.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::test::arithmetic_report;
using vz::test::reports;

class ProgramCases : public vz::test::RoutineCases {};

struct elasticity_case {
  const char* program;
  const vz::test::tested_program& (*tested)();
  modelkit::instance_values (*instance)();
  std::int32_t routine, income, elasticity;  // the routine, INC_PC and the elasticity it computes
};

TEST_F(ProgramCases, ALogarithmOfZeroIsReportedOnceForTheWholeCallAndTakenAllTheSame) {
  const elasticity_case table[] = {
      {"agrolat (adhocEINC)", &agrolat_test::agrolat, &agrolat_test::small_instance, 27, 48, 53},
      {"agrolat_noAdapt_ghg (adhocEINC)", &noadapt_test::noadapt, &noadapt_test::small_instance, 13, 27, 31},
  };
  for (const elasticity_case& c : table) {
    SCOPED_TRACE(c.program);
    restart();
    load(c.tested(), c.instance());
    vzbas1_variables::arithmeticproblemfatal = false;  // the logarithm of 0 raises a division flag
    auto& coefficients = c.tested().storage().coefficients();
    const auto income = coefficients.array(c.income).view<float>();
    income(1) = 0.0F;  // INC_PC of two regions
    income(3) = 0.0F;
    run(c.routine);
    ASSERT_EQ(reports.size(), 1u);
    const arithmetic_report& r = reports[0];
    EXPECT_EQ(r.ier, 32);
    EXPECT_EQ(r.names, (std::vector<std::string>{"i", "r"}));
    EXPECT_EQ(r.sets, (std::vector<std::int32_t>{2, 1}));
    EXPECT_EQ(r.values, (std::vector<std::int32_t>{1, 1}));
    EXPECT_EQ(r.value1, 0.0F);
    EXPECT_EQ(r.logarithm, 1);
    const auto e = coefficients.array(c.elasticity).view<float>();
    EXPECT_EQ(e(1, 1), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(e(5, 3), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isfinite(e(1, 2)));
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
