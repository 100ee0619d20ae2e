// Internal consistency tests: passing checks are silent; failing ones show the values and stop
// as internal errors named by the decoded check code; malformed check codes are flagged.
#include <gtest/gtest.h>

#include <string>

#include "core/consistency_checks.hpp"
#include "core/ftext.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::test::VzTest;

class Consistency : public VzTest {};

TEST_F(Consistency, PassingChecksAreSilent) {
  vz::errmes_t e;
  tsteqi(5, 5, "E 1 110", e);
  tstlei(3, 3, "E 1 110", e);
  tstlei(-4, 3, "E 1 110", e);
  tsteqc("abc", "abc", "E 2 7", e);
  EXPECT_TRUE(e.blank());
  EXPECT_EQ(out(), "");
}

TEST_F(Consistency, FailuresStopWithTheDecodedCode) {
  struct row {
    const char* what;
    std::function<void(vz::errmes_t&)> call;
    const char* shown;
  };
  const std::vector<row> rows = {
      {"tsteqi", [](vz::errmes_t& e) { tsteqi(5, 6, "E 1 110", e); },
       "Two unequal integers should have been equal.\n   Their values are 5 and 6."},
      {"tstlei", [](vz::errmes_t& e) { tstlei(4, 3, "E 1 110", e); },
       "One integer with value 4  should not have been greater than 3."},
      {"tsteqc", [](vz::errmes_t& e) { tsteqc("abc", "abd", "E 1 110", e); },
       "Their values are 'abc' and 'abd'."},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    clear_output();
    vz::errmes_t e;
    EXPECT_EQ(exit_code_of([&] { r.call(e); }), 4);
    EXPECT_EQ(e.trimmed(), "E--TYPE: 1  POSITION: 110");
    EXPECT_NE(out().find(r.shown), std::string::npos) << out();
  }
}

TEST_F(Consistency, UnequalLengthsWarnButCompareWithoutBlanks) {
  vz::ftext<3> a("ABC");
  vz::ftext<4> b("ABC ");
  vz::errmes_t e;
  tsteqc(a, b, "E 1 110", e);
  EXPECT_EQ(e.trimmed(), "W-Warning in TSTEQC");
  EXPECT_NE(out().find("%%WARNING in subroutine 'TSTEQC'\n   Unequal lengths 3 and 4."),
            std::string::npos);
}

TEST_F(Consistency, MalformedCheckCodes) {
  for (bool equal_texts : {true, false}) {
    vz::errmes_t e("previous message");
    tsteqc("a", equal_texts ? "a" : "b", "X 1 1", e);
    EXPECT_EQ(e.trimmed(), "Erevious message");
  }
  vz::errmes_t e;
  tstlei(9, 1, "X 1 1", e);  // not compared
  EXPECT_EQ(e.at(1), 'E');
  EXPECT_NE(out().find("%%WARNING in subroutine 'TSTLEI'\n   ERRVAL is 'X 1 1'."),
            std::string::npos);

  vz::errmes_t e2;
  EXPECT_EQ(exit_code_of([&] { tsteqi(1, 1, "X 1 1", e2); }), 1);
  EXPECT_EQ(e2.trimmed(), "E-invalid third argument in TSTEQI");
}

}  // namespace VZ_TEST_FILE
}  // namespace
