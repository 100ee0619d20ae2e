// The division-by-zero summary of a formula: which lines each combination of counts and statement
// type prints.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/m_str.hpp"
#include "formulas/division_summary.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

class DivisionSummary : public vz::test::VzTest {};

std::string re(float v) { return std::string(m_str::str_from_re(v).view()); }

TEST_F(DivisionSummary, LinesForEachCase) {
  struct Case {
    std::int32_t nzdz;
    float zdz;
    std::int32_t nndz;
    float ndz;
    const char* type;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases{
      {0, 0.5F, 0, 7.0F, "fm", {}},
      {-1, 0.5F, -3, 7.0F, "fm", {}},
      {3, 0.5F, 0, 7.0F, "fm",
       {" (Number of ZERO DIVIDED BY ZERO operations was 3.)", "   ( Default value used was " + re(0.5F) + ". )"}},
      {0, 0.5F, 2, 7.0F, "fm ",
       {"  < Number of NONZERO DIVIDED BY ZERO operations was 2. >   < Default value used was " + re(7.0F) + ". >"}},
      {1, 0.0F, 12, -2.5F, "fm",
       {" (Number of ZERO DIVIDED BY ZERO operations was 1.)", "   ( Default value used was " + re(0.0F) + ". )",
        "  < Number of NONZERO DIVIDED BY ZERO operations was 12. >   < Default value used was " + re(-2.5F) + ". >"}},
      {4, 1.0F, 0, 7.0F, "st",
       {"%%WARNING. Number of ZERO DIVIDED BY ZERO operations was 4.", "   ( Default value used was " + re(1.0F) + ". )"}},
      // Another type prints the fixed replacement whatever value was used.
      {0, 1.0F, 5, 123.0F, "ud",
       {"%%WARNING. Number of NONZERO DIVIDED BY ZERO operations was 5. ", "   < Zero value replaced by 0.00001 >"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.nzdz) + " " + std::to_string(c.nndz));
    clear_output();
    vz::errmes_t e;
    kxedz(c.nzdz, c.zdz, c.nndz, c.ndz, c.type, e);
    std::string expected;
    // The terminal puts one blank before every line.
    for (const auto& l : c.lines) expected += " " + l + "\n";
    EXPECT_EQ(out(), expected);
    EXPECT_FALSE(vz::is_error(e));
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
