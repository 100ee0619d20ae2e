// The condensed and backsolved variable lists, and the component flags that two component lists
// give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "equations/component_selection.hpp"
#include "equations/variable_lists.hpp"
#include "equations_support.hpp"

namespace {
namespace VZ_TEST_FILE {

using ints = std::vector<std::int32_t>;
using strings = std::vector<std::string>;
using vz::test::texts;

class VariableLists : public vz::test::HeaderFileTest {
 protected:
  // The list of action from variables of the statuses given (names v1, v2, ...; v_k has k+1
  // components).
  std::pair<strings, ints> list(const std::string& action, const std::string& status, std::int32_t expected) {
    const auto n = static_cast<std::int32_t>(status.size());
    strings names;
    ints ncp;
    for (std::int32_t k = 1; k <= n; ++k) {
      names.push_back("v" + std::to_string(k));
      ncp.push_back(k + 1);
    }
    const std::string nam = texts(names, 15);
    std::string out(static_cast<std::size_t>(std::max(n, 1)) * 15, ' ');
    ints outncp(static_cast<std::size_t>(std::max(n, 1)), 0);
    kvcvc(action, n, vz::text_array(nam.data(), 15, n), ncp, vz::text_array(status.data(), 1, n), expected,
          vz::text_array_ref(out.data(), 15, std::max(n, 1)), outncp, e);
    strings got;
    for (std::int32_t k = 0; k < expected; ++k) got.emplace_back(vz::trim_right(out.substr(static_cast<std::size_t>(k) * 15, 15)));
    outncp.resize(static_cast<std::size_t>(expected));
    return {got, outncp};
  }
};

TEST_F(VariableLists, CondensedAndBacksolvedListsKeepTheModelsOrder) {
  EXPECT_EQ(list("c", "cbsoBc", 2), (std::pair{strings{"v1", "v6"}, ints{2, 7}}));
  EXPECT_EQ(list("b", "cbsoBc", 3), (std::pair{strings{"v1", "v2", "v6"}, ints{2, 3, 7}}));
  EXPECT_EQ(list("b", "ccc", 3), list("c", "ccc", 3));
  EXPECT_EQ(list("c", "bso", 0).first, strings{});
}

TEST_F(VariableLists, ListLengthAndActionAreChecked) {
  EXPECT_EQ(exit_code_of([&] { list("c", "cbc", 3); }), 4);
  EXPECT_TRUE(has("Two unequal integers should have been equal."));
  restart();
  EXPECT_EQ(exit_code_of([&] { list("x", "cbc", 2); }), 4);
  EXPECT_TRUE(has("E-Unexpected ACTION"));
}

// Three variables of 4, 3 and 5 components. Big list: all of the first, none of the second, and
// components 2 and 5 of the third. Sub list: components 1 and 3 of the first, all of the second
// (no entries), component 5 of the third. Flags, component by component of the big list: the
// first variable's four (1, 0, 1, 0), the third's two (component 2: 0, component 5: 1); the second
// variable is skipped and takes nothing from either list.
TEST_F(VariableLists, FlagsFromABigAndASubList) {
  const ints maxnum{4, 3, 5}, bignum{4, 0, 2}, biglis{2, 5}, subnum{2, 3, 1}, sublis{1, 3, 5};
  ints fun(10, -9), work(5, 0);
  std::int32_t nflags = 0, tsubse = 0;
  sbset(3, maxnum, bignum, 10, 2, biglis, subnum, 3, sublis, 10, 5, fun, nflags, tsubse, work, e);
  EXPECT_EQ(nflags, 6);
  EXPECT_EQ(ints(fun.begin(), fun.begin() + 6), (ints{1, 0, 1, 0, 0, 1}));
  EXPECT_EQ(tsubse, 3);
}

// A list that does not fit the work vector or the flags stops the run.
TEST_F(VariableLists, FlagsThatDoNotFitStop) {
  const ints maxnum{4}, bignum{4}, none{}, subnum{4};
  ints fun(10, 0), work(5, 0);
  std::int32_t nflags = 0, tsubse = 0;
  EXPECT_NE(exit_code_of([&] { sbset(1, maxnum, bignum, 1, 0, none, subnum, 0, none, 10, 3, fun, nflags, tsubse, work, e); }),
            0);
  EXPECT_TRUE(has("should not have been greater than"));
  restart();
  EXPECT_NE(exit_code_of([&] { sbset(1, maxnum, bignum, 1, 0, none, subnum, 0, none, 3, 5, fun, nflags, tsubse, work, e); }),
            0);
}

// The marking of one variable's part of a list, case by case.
TEST_F(VariableLists, MarkingOneVariable) {
  struct mark_case {
    std::int32_t nset;
    ints marks;
    std::int32_t position;
  };
  const ints list{9, 2, 4, 9};
  const std::vector<mark_case> cases{
      {4, {7, 7, 7, 7}, 1},  // all components, the list does not move
      {2, {0, 7, 0, 7}, 3},  // components 2 and 4 from after position 1
      {0, {0, 0, 0, 0}, 1},  // none
      {-1, {0, 0, 0, 0}, 0},  // the position moves back
      {5, {0, 0, 0, 0}, 1},  // more than the variable has: nothing
  };
  for (const mark_case& c : cases) {
    SCOPED_TRACE(c.nset);
    ints marks(4, 0);
    std::int32_t at = 1;
    vlset(4, c.nset, 7, 4, 4, list, at, marks, e);
    EXPECT_EQ(marks, c.marks);
    EXPECT_EQ(at, c.position);
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
