// The nonzero-count lines of a submatrix.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory/nonzero_counts.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

class NonzeroCounts : public vz::test::VzTest {};

TEST_F(NonzeroCounts, Lines) {
  struct Case {
    std::int32_t lhs, rhs;
    const char* line;
  };
  const std::vector<Case> cases{
      {12, 0, "    (Number of nonzeros is 12, all on the LHS.)"},
      {12, 3, "    (There are 12 nonzeros on the LHS and 3 corresponding to shocks.)"},
      {0, 3, "    (Number of nonzeros is 3, all corresponding to shocks.)"},
      {0, 0, "    (Number of nonzeros is 0.)"},
      {-1, -2, "    (Number of nonzeros is 0.)"},
  };
  vz::errmes_t e;
  for (const Case& c : cases) {
    clear_output();
    kvenz2(c.lhs, c.rhs, e);
    EXPECT_EQ(out(), std::string(" ") + c.line + "\n");
  }
  for (const std::int32_t n : {0, 7, 2000000000}) {
    clear_output();
    kxecnz(n, e);
    EXPECT_EQ(out(), "     (Number of nonzeros is " + std::to_string(n) + ".)\n");
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
