// Component lists and status characters, compact printing of component numbers and the closure
// summary.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "closure/closure_summary.hpp"
#include "closure/compact_print.hpp"
#include "closure/component_lists.hpp"
#include "core/ftext.hpp"
#include "closure_support.hpp"
#include "core/state.hpp"

namespace {
namespace VZ_TEST_FILE {

using ints = std::vector<std::int32_t>;

class Lists : public vz::test::VzTest {
 protected:
  bool has(const std::string& s) const { return out().find(s) != std::string::npos; }
  vz::errmes_t e;
};

// A list from status characters, with the counts it must match.
struct from_chars {
  std::string chars;
  ints ncomp;
  char member;
  ints counts;
  ints numbers;
};

TEST_F(Lists, StatusCharactersToListTable) {
  const from_chars cases[] = {
      {"xnx", {3}, 'x', {2}, {1, 3}},
      {"xnx", {3}, 'n', {1}, {2}},
      {"xxx", {3}, 'x', {3}, {}},
      {"nnn", {3}, 'x', {0}, {}},
      {"x", {1}, 'x', {1}, {}},
      {"n", {1}, 'x', {0}, {}},
      // A variable without components is skipped and its count is not compared.
      {"xnnx", {2, 0, 2}, 'x', {1, 99, 1}, {1, 2}},
      {"nnxxnx", {3, 3}, 'x', {1, 2}, {3, 1, 3}},
  };
  for (const auto& c : cases) {
    std::vector<char> chars(c.chars.begin(), c.chars.end());
    ints list(10, -1);
    std::int32_t total = -1;
    ssctl(c.member, static_cast<std::int32_t>(chars.size()), 1, chars, static_cast<std::int32_t>(c.ncomp.size()),
          c.ncomp, static_cast<std::int32_t>(c.counts.size()), 0, c.counts, 10, "MMLIST", 0, list, total, e);
    EXPECT_EQ(total, static_cast<std::int32_t>(c.numbers.size())) << c.chars;
    EXPECT_EQ(ints(list.begin(), list.begin() + total), c.numbers) << c.chars;
  }
}

// Long variables: one whose characters are all alike is counted whole and not listed; one
// character different anywhere (first, middle, last) lists every member by number. The numbers
// are worked out here from the characters.
TEST_F(Lists, LongVariablesAllAlikeOrNot) {
  const std::int32_t n = 3001;
  for (const std::int32_t odd : {0, 1, 1500, n}) {
    for (const char member : {'x', 'n'}) {
      SCOPED_TRACE(std::to_string(odd) + member);
      std::vector<char> chars(static_cast<std::size_t>(n), 'x');
      if (odd > 0) chars[static_cast<std::size_t>(odd - 1)] = 'n';
      ints want;
      for (std::int32_t j = 1; j <= n; ++j)
        if (chars[static_cast<std::size_t>(j - 1)] == member) want.push_back(j);
      const bool alike = odd == 0;
      const ints counts{static_cast<std::int32_t>(want.size())};
      ints list(static_cast<std::size_t>(n), -1);
      std::int32_t total = -1;
      ssctl(member, n, 1, chars, 1, ints{n}, 1, 0, counts, n, "MMLIST", 0, list, total, e);
      EXPECT_FALSE(vz::is_error(e));
      if (alike) {
        EXPECT_EQ(total, 0);
        EXPECT_EQ(list[0], -1);
      } else {
        EXPECT_EQ(ints(list.begin(), list.begin() + total), want);
      }
    }
  }
}

// Counting one status character and giving the unset components a status, over lengths below,
// at and across the blocks the loops take, with every kind of character: the outcome worked
// out here character by character.
TEST_F(Lists, StatusCountsAndUnsetComponentsOverManyLengths) {
  const std::string kinds = "xn t?Nxx";
  for (const std::int32_t n : {0, 1, 63, 64, 65, 200, 4097}) {
    std::string chars;
    for (std::int32_t j = 0; j < n; ++j) chars += kinds[static_cast<std::size_t>(j * j + j / 3) % kinds.size()];
    for (const char c : {'x', 'n', ' '}) {
      EXPECT_EQ(count_status(chars.data(), n, c), std::count(chars.begin(), chars.end(), c)) << n << c;
    }
    for (const char ch1 : {'x', 'n'}) {
      std::string got = chars, want = chars;
      std::int32_t unset = 0;
      for (char& w : want)
        if (w != 'x' && w != 'n') {
          w = ch1;
          ++unset;
        }
      // The characters after the n given stay as they are.
      got += "??";
      EXPECT_EQ(mark_unset(got.data(), n, ch1), unset) << n << ch1;
      EXPECT_EQ(got, want + "??") << n << ch1;
    }
  }
}

TEST_F(Lists, SkipsLetSeveralListsShareArrays) {
  const std::string chars = "..xnxn";
  ints counts{7, 7, 1, 1}, list{5, 5, 5, 0, 0};
  std::int32_t total = 0;
  ssctl('x', 6, 3, std::span<const char>(chars.data(), chars.size()), 2, ints{2, 2}, 4, 2, counts, 5, "MMLIST", 3,
        list, total, e);
  EXPECT_EQ(total, 2);
  EXPECT_EQ(list, (ints{5, 5, 5, 1, 1}));
}

TEST_F(Lists, CountMismatchAndFullListStop) {
  std::vector<char> chars{'x', 'n'};
  ints list(4);
  std::int32_t total = 0;
  EXPECT_EQ(exit_code_of([&] { ssctl('x', 2, 1, chars, 1, ints{2}, 1, 0, ints{2}, 4, "MMLIST", 0, list, total, e); }), 4);
  EXPECT_TRUE(has("E-Count mismatch"));
  vz::state::reset_all();
  clear_output();
  std::vector<char> many{'x', 'n', 'x', 'n', 'x'};
  EXPECT_EQ(exit_code_of([&] { ssctl('x', 5, 1, many, 1, ints{5}, 1, 0, ints{3}, 2, "MMLIST", 0, list, total, e); }), 4);
  EXPECT_TRUE(has("Parameter problem with 'MMLIST'"));
}

TEST_F(Lists, ListToStatusCharactersAndBack) {
  // Numbers not in increasing order come back sorted; a whole variable needs no numbers.
  const ints ncomp{3, 4, 1, 0, 2};
  const ints counts{2, 4, 1, 0, 1};
  const ints numbers{3, 1, 2};
  std::vector<char> chars(12, '?');
  ssltc('y', 'n', counts, numbers, ncomp, 10, 5, 3, 12, 2, chars, e);
  EXPECT_EQ(std::string(chars.begin(), chars.end()), "?ynyyyyyyny?");
  ints back(3);
  std::int32_t total = 0;
  ssctl('y', 12, 2, chars, 5, ncomp, 5, 0, counts, 3, "MMLIST", 0, back, total, e);
  EXPECT_EQ(total, 3);
  EXPECT_EQ(back, (ints{1, 3, 2}));
  // Only the members' characters with justspecial.
  std::vector<char> keep(10, 'z');
  ssltc2(true, 'y', 'n', counts, numbers, ncomp, 10, 5, 3, 10, 1, keep, e);
  EXPECT_EQ(std::string(keep.begin(), keep.end()), "yzyyyyyyzy");
}

TEST_F(Lists, ListNumbersAreChecked) {
  std::vector<char> chars(4);
  struct bad {
    ints counts, numbers;
    std::int32_t mmlist;
  } cases[] = {
      {{1}, {0}, 1},       // below 1
      {{1}, {5}, 1},       // beyond the variable
      {{2}, {1, 2}, 1},    // more numbers than the list holds
      {{5}, {}, 0},        // a count above the components
  };
  for (const auto& c : cases) {
    EXPECT_EQ(exit_code_of([&] { ssltc('y', 'n', c.counts, c.numbers, ints{4}, 4, 1, c.mmlist, 4, 1, chars, e); }), 4);
    vz::state::reset_all();
  }
  // A range longer than the array: the value test.
  clear_output();
  EXPECT_EQ(exit_code_of([&] { ssltc('y', 'n', ints{0}, ints{}, ints{4}, 4, 1, 0, 3, 1, chars, e); }), 4);
  EXPECT_TRUE(has("should not have been greater than 3"));
}

// The sorted per-variable form of a list selects, column for column, what the status characters
// of the same list mark.
TEST_F(Lists, ListedComponentsSelectWhatTheStatusCharactersMark) {
  struct one_case {
    ints ncomp, counts, numbers;
  } cases[] = {
      {{3, 4, 1, 0, 2}, {2, 4, 1, 0, 1}, {3, 1, 2}},  // numbers out of order, whole and empty variables
      {{5}, {3}, {5, 2, 4}},                         // one variable, out of order
      {{6, 2}, {2, 0}, {6, 1}},                      // the last and the first component
      {{4, 4}, {1, 2}, {4, 1, 2}},                   // partly listed variables one after the other
      {{3}, {0}, {}},
      {{2, 3}, {2, 3}, {}},                          // all whole
  };
  for (const auto& c : cases) {
    std::int32_t ncol = 0;
    for (const std::int32_t n : c.ncomp) ncol += n;
    const auto nvar = static_cast<std::int32_t>(c.ncomp.size());
    const auto mmlist = std::max<std::int32_t>(static_cast<std::int32_t>(c.numbers.size()), 1);
    std::vector<char> chars(static_cast<std::size_t>(std::max(ncol, 1)), '?');
    ssltc('y', 'n', c.counts, c.numbers, c.ncomp, ncol, nvar, mmlist, std::max(ncol, 1), 1, chars, e);
    const vz::listed_components lists(c.counts, c.numbers, c.ncomp, nvar, mmlist, e);
    ASSERT_TRUE(lists.ok());
    std::int32_t col = 0;
    for (std::int32_t v = 1; v <= nvar; ++v) {
      const std::int32_t n = c.ncomp[static_cast<std::size_t>(v - 1)];
      vz::listed_components::cursor whole_count = lists.of(v), cursor = lists.of(v);
      std::int64_t marked = 0;
      for (std::int32_t j = 1; j <= n; ++j) {
        const bool flag = chars[static_cast<std::size_t>(col + j - 1)] == 'y';
        marked += flag ? 1 : 0;
        EXPECT_EQ(cursor.has(j), flag) << "variable " << v << " component " << j;
      }
      EXPECT_EQ(whole_count.count(n), marked) << "variable " << v;
      col += n;
    }
  }
}

// A bad list stops as the status characters of it do, with the same message.
TEST_F(Lists, ListedComponentsRefuseWhatTheStatusCharactersRefuse) {
  struct bad {
    ints counts, numbers;
    std::int32_t mmlist;
    const char* message;
  } cases[] = {
      {{1}, {0}, 1, "E-Component number out of range in list"},
      {{1}, {5}, 1, "E-Component number out of range in list"},
      {{2}, {1, 2}, 1, "E-List shorter than its counts"},
      {{5}, {}, 0, "E-Count outside the variable's components"},
  };
  for (const auto& c : cases) {
    std::vector<char> chars(4);
    clear_output();
    EXPECT_EQ(exit_code_of([&] { ssltc('y', 'n', c.counts, c.numbers, ints{4}, 4, 1, c.mmlist, 4, 1, chars, e); }), 4);
    const std::string from_chars = out();
    EXPECT_TRUE(has(c.message)) << c.message;
    vz::state::reset_all();
    clear_output();
    EXPECT_EQ(exit_code_of([&] { vz::listed_components(c.counts, c.numbers, ints{4}, 1, c.mmlist, e); }), 4);
    EXPECT_TRUE(has(c.message)) << c.message;
    EXPECT_EQ(out(), from_chars);
    vz::state::reset_all();
  }
}

TEST_F(Lists, CopyMacrosAndEmpty) {
  ints newnum(3), newlis(3);
  std::int32_t totnew = 0, navmac = 0;
  eqptr(3, ints{1, 2, 0}, 3, 2, ints{4, 7}, newnum, totnew, newlis, e);
  EXPECT_EQ(newnum, (ints{1, 2, 0}));
  EXPECT_EQ(totnew, 2);
  EXPECT_EQ(ints(newlis.begin(), newlis.begin() + 2), (ints{4, 7}));
  // A wholly listed two-component variable is no macro.
  mcptr(4, ints{1, 2, 1, 1}, ints{1, 2, 0, 1}, newnum = ints(4), totnew, navmac, e);
  EXPECT_EQ(newnum, (ints{1, 0, 0, 1}));
  EXPECT_EQ(navmac, 2);
  EXPECT_EQ(totnew, 0);
  zroptr(4, newnum, totnew, e);
  EXPECT_EQ(newnum, (ints{0, 0, 0, 0}));
}

TEST_F(Lists, RebuildFromSavedCharacters) {
  const std::string x = "xnxxx", y = "nynnn";
  ints excmp(2), endcmp(2), shcomp(2), exlst(5), endlst(5), shlst(5);
  std::int32_t texlst = 0, tndlst = 0, tshlst = 0;
  kvcpep(5, std::span<const char>(x.data(), 5), std::span<const char>(y.data(), 5), 2, 2, ints{3, 2}, 5, excmp, endcmp,
         texlst, exlst, tndlst, endlst, shcomp, tshlst, shlst, e);
  EXPECT_EQ(excmp, (ints{2, 2}));
  EXPECT_EQ(endcmp, (ints{1, 0}));
  EXPECT_EQ(ints(exlst.begin(), exlst.begin() + texlst), (ints{1, 3}));
  EXPECT_EQ(ints(endlst.begin(), endlst.begin() + tndlst), (ints{2}));
  EXPECT_EQ(shcomp, (ints{1, 0}));
  EXPECT_EQ(ints(shlst.begin(), shlst.begin() + tshlst), (ints{2}));
  // A copy never saved is blank.
  const std::string blank = "xn xx";
  EXPECT_EQ(exit_code_of([&] {
              kvcpep(5, std::span<const char>(blank.data(), 5), std::span<const char>(y.data(), 5), 2, 2, ints{3, 2}, 5,
                     excmp, endcmp, texlst, exlst, tndlst, endlst, shcomp, tshlst, shlst, e);
            }),
            4);
  EXPECT_TRUE(has("(E-Unexpected CPXNAP character)"));
}

// Compact printing: the lines written for entries nignor + 1 .. nignor + total.
struct printed {
  ints numbers;
  std::int32_t total, nignor, width;
  std::vector<std::string> lines;
};

TEST_F(Lists, CompactPrintingTable) {
  const printed cases[] = {
      {{1, 2, 3, 4, 7, 9, 10}, 7, 0, 78, {" 1 - 4, 7, 9, 10"}},
      {{5, 6}, 2, 0, 78, {" 5, 6"}},
      {{5, 6, 7}, 3, 0, 78, {" 5 - 7"}},
      {{4, 3, 2}, 3, 0, 78, {" 4, 3, 2"}},
      {{1, 2, 3, 8, 9, 10}, 2, 3, 78, {" 8, 9"}},
      // A number that would fill the last free position goes to the next line.
      {{11, 22, 33}, 3, 0, 8, {" 11, 22,", " 33"}},
      {{11, 22, 3}, 3, 0, 9, {" 11, 22,", " 3"}},
      {{11, 22, 3}, 3, 0, 10, {" 11, 22, 3"}},
      // A range that does not fit moves whole to the next line.
      {{7, 20, 21, 22}, 4, 0, 9, {" 7,", " 20 - 22"}},
      // Widths above 200 behave as 200.
      {{1, 2, 3}, 3, 0, 500, {" 1 - 3"}},
  };
  for (const auto& c : cases) {
    clear_output();
    prcmp(0, static_cast<std::int32_t>(c.numbers.size()), c.numbers, c.total, c.nignor, c.width, e);
    EXPECT_EQ(out(), vz::test::screen(c.lines)) << c.lines.front();
  }
}

TEST_F(Lists, CompactPrintingLongListsAndErrors) {
  ints many;
  for (std::int32_t k = 1; k <= 60; ++k) many.push_back(3 * k);
  prcmp(0, 60, many, 60, 0, 78, e);
  std::size_t lines = 0;
  for (std::size_t p = out().find('\n'); p != std::string::npos; p = out().find('\n', p + 1)) ++lines;
  EXPECT_GT(lines, 1u);
  std::size_t start = 0;
  for (std::size_t k = 1; k < lines; ++k) {
    const std::size_t end = out().find('\n', start);
    const std::string line = out().substr(start, end - start);
    EXPECT_EQ(line.back(), ',') << line;
    EXPECT_LE(line.size(), 79u);
    start = end + 1;
  }
  EXPECT_EQ(exit_code_of([&] { prcmp(0, 2, ints{1000, 2000}, 0, 0, 78, e); }), 4);
  vz::state::reset_all();
  clear_output();
  ints range;
  for (std::int32_t k = 1000; k <= 2000; ++k) range.push_back(k);
  EXPECT_EQ(exit_code_of([&] { prcmp(0, 1001, range, 1001, 0, 8, e); }), 1);
  EXPECT_TRUE(has("E-No room to write next part"));
}

TEST_F(Lists, WhichListsWholeAndPartVariables) {
  const std::vector<vz::ftext<15>> names{"a", "bb", "c"};
  whichc(0, 3, names, ints{2, 5, 3}, ints{2, 3, 0}, 3, 3, ints{1, 2, 3}, "exogenous", 78, e);
  EXPECT_EQ(out(), vz::test::screen({"", "  TOTAL NUMBER OF exogenous VARIABLES IS 5.", "    THEY ARE AS FOLLOWS:", " ",
                                      " All 2 components of 'a",
                                      " Just 3 of the 5 components of 'bb -- namely components:", " 1 - 3"}));
}

struct summary {
  std::int32_t ncol, nequat;
  ints exog;
  bool valid;
  std::vector<std::string> lines;
};

TEST_F(Lists, ClosureSummaryTable) {
  const summary cases[] = {
      {10, 7, {1, 2}, true, {"", " [ Current closure is valid, namely,", "   there are 3 exogenous and 7 endogenous.]", ""}},
      {10, 7, {2},
       false,
       {"", " [ Closure is not yet valid.", "   Current closure : 2 exog, 8 endog.",
        "   You require     : 3 exog, 7 endog.  ]", "   (You require 1 more exogenous.)", ""}},
      {10, 7, {5},
       false,
       {"", " [ Closure is not yet valid.", "   Current closure : 5 exog, 5 endog.",
        "   You require     : 3 exog, 7 endog.  ]", "   (You require 2 more endogenous.)", ""}},
      {4, 6, {1},
       false,
       {"", " [ Closure is not yet valid.", "   Current closure : 1 exog, 3 endog.",
        "   You require     : -2 exog, 6 endog.  ]", "   (You require 3 more endogenous.)", ""}},
      {5, 5, {}, true, {"", " [ Current closure is valid, namely,", "   there are 0 exogenous and 5 endogenous.]", ""}},
  };
  for (const auto& c : cases) {
    clear_output();
    bool enok = !c.valid;
    ensum(c.ncol, c.nequat, static_cast<std::int32_t>(c.exog.size()), c.exog, enok, e);
    EXPECT_EQ(enok, c.valid);
    EXPECT_EQ(out(), vz::test::screen(c.lines));
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
