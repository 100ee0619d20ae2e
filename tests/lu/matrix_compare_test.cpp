// The comparison of two sparse matrices in compressed-column form: what counts as a discrepancy,
// how each is reported, and when the run stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lu/matrix_compare.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using ints = std::vector<std::int32_t>;

struct csc {
  std::vector<float> v;
  ints row, colpt;  // colpt: one start per column
};

// Counts the occurrences of text in s.
std::size_t count(const std::string& s, const std::string& text) {
  std::size_t n = 0;
  for (std::size_t p = s.find(text); p != std::string::npos; p = s.find(text, p + 1)) ++n;
  return n;
}

class MatrixCompare : public vz::test::VzTest {
 protected:
  // The exit code of the comparison of 3-column matrices (0 when it returned).
  int compare(const csc& m1, const csc& m2) {
    vz::errmes_t e;
    try {
      kvcsp(3, 0, static_cast<std::int32_t>(m1.v.size()), m1.v.data(), m1.row.data(), m1.colpt.data(), 0,
            static_cast<std::int32_t>(m2.v.size()), m2.v.data(), m2.row.data(), m2.colpt.data(), e);
    } catch (const vz::ProcessExit& x) {
      return x.code;
    }
    return 0;
  }
};

// Columns {1: rows 1, 3}, {2: row 2}, {3: rows 1, 3}.
const csc base{{1.0F, 2.0F, 3.0F, 4.0F, 5.0F}, {1, 3, 2, 1, 3}, {1, 3, 4}};

TEST_F(MatrixCompare, Cases) {
  struct one_case {
    const char* what;
    csc m1, m2;
    int code;
    std::size_t different, missing;
    const char* text;
  };
  const std::vector<one_case> cases = {
      {"identical", base, base, 0, 0, 0, ""},
      {"the same entries in another order within a column", base,
       {{2.0F, 1.0F, 3.0F, 5.0F, 4.0F}, {3, 1, 2, 3, 1}, {1, 3, 4}}, 0, 0, 0, ""},
      {"another value in a row found once: reported twice", base,
       {{1.0F, 2.5F, 3.0F, 4.0F, 5.0F}, {1, 3, 2, 1, 3}, {1, 3, 4}}, 4, 1, 1,
       " This entry is equal to 2.000000 in matrix 1 but to 2.500000 in matrix 2."},
      {"an explicit zero of matrix 1 is not looked for", {{0.0F, 2.0F, 3.0F, 4.0F, 5.0F}, {2, 3, 2, 1, 3}, {1, 3, 4}},
       {{2.0F, 3.0F, 4.0F, 5.0F}, {3, 2, 1, 3}, {1, 2, 3}}, 0, 0, 0, ""},
      {"the surplus of matrix 1 is missing", base, {{1.0F, 3.0F, 4.0F, 5.0F}, {1, 2, 1, 3}, {1, 2, 3}}, 4, 0, 1,
       " This entry is in row 3 and column 1 of matrix 1."},
      {"matrix 2 larger", {{1.0F, 3.0F}, {1, 2}, {1, 2, 3}}, base, 4, 0, 0, "E-NZ problem"},
  };
  for (const one_case& c : cases) {
    SCOPED_TRACE(c.what);
    clear_output();
    EXPECT_EQ(compare(c.m1, c.m2), c.code);
    EXPECT_EQ(count(out(), "has a different value  in matrix 2."), c.different);
    EXPECT_EQ(count(out(), "is not in matrix 2."), c.missing);
    if (c.code == 0) {
      EXPECT_EQ(out(), "");
    } else {
      EXPECT_NE(out().find(c.text), std::string::npos) << out();
    }
  }
}

// The twentieth discrepancy stops the run at once; fewer are all reported before the stop.
TEST_F(MatrixCompare, StopsAtTheTwentiethDiscrepancy) {
  for (const std::int32_t entries : {25, 19}) {
    SCOPED_TRACE(entries);
    clear_output();
    csc m1, m2{{9.0F}, {1}, {1, 2, 2}};
    for (std::int32_t k = 1; k <= entries; ++k) {
      m1.v.push_back(static_cast<float>(k));
      m1.row.push_back(k + 1);
    }
    m1.colpt = {1, entries + 1, entries + 1};
    EXPECT_EQ(compare(m1, m2), 4);
    EXPECT_EQ(count(out(), "is not in matrix 2."), static_cast<std::size_t>(std::min(entries, 20)));
    EXPECT_NE(out().find("E-Matrices not equal"), std::string::npos);
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
