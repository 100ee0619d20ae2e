// Template lines with parameters and justified fields; data-type codes; element positions.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/ftext.hpp"
#include "output/array_positions.hpp"
#include "output/data_types.hpp"
#include "output/template_lines.hpp"
#include "output_support.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace vz::output_test;

class TemplateLines : public OutputTest {
 protected:
  std::array<vz::ftext<10>, 2> pars{vz::ftext<10>("7"), vz::ftext<10>("abcdef")};
  std::array<std::int32_t, 2> lenpar{1, 3};
  vz::errmes_t e;
  std::string line(std::string_view t, std::int32_t numpar = 2, std::int32_t linlen = 80) {
    return wrparl_line(t, pars, numpar, lenpar, linlen, e);
  }
};

TEST_F(TemplateLines, ReferencesAndFieldsFollowTheColumnRules) {
  struct row {
    std::string tmpl;
    std::int32_t numpar;
    std::int32_t linlen;
    std::string want;
  };
  const std::vector<row> rows{
      {"Page %1 of Display", 2, 80, "Page 7 of Display"},
      // Left field in columns 1-4; right field "Page 7 " ends at column 80, which is not written.
      {"%L(Left%L)%R(Page %1 %R)", 2, 80, cols(80, {{1, "Left"}, {74, "Page 7"}})},
      {"                    ", 2, 80, ""},
      {"%1 x", 0, 80, "%1 x"},               // no parameters: copied as it stands
      {"a %3 b", 2, 80, "a %3 b"},            // out of range
      {"a %1x b", 2, 80, "a %1x b"},          // not an integer
      {"% b", 2, 80, "% b"},
      {"end %", 2, 80, "end %"},
      {"%2 !", 2, 80, "abc !"},               // three characters of parameter 2
      {"%L(x%1%L)", 2, 80, "x7"},             // a reference ending the field, inserted once
      // "%R(" is found first: the text before it (with its reference) is copied literally; the
      // one-character right field takes column 80, which is cut.
      {"x %1 y %R(z%R)", 2, 80, "x %1 y"},
      {"x %1 y %R(z %R)", 2, 80, cols(80, {{1, "x %1 y"}, {79, "z"}})},
      // "%L(" is searched first: "%C(ab%C)" and the blank before the left field are literal.
      {"%C(ab%C) %L(x%L)", 2, 80, "%C(ab%C) x"},
      {"a%L(%L)b", 2, 80, "ab"},              // empty field
      {"%C(Title%C)", 2, 20, cols(20, {{8, "Title"}})},  // (20 - 5) / 2 + 1
      {"%R(z%R)", 2, 10, ""},                 // one character in the last column, which is cut
      // Fields of one letter do not nest: the outer opener pairs with the first closer.
      {"%L(a%C(b%R(c%L(d%L)%R)%C)%L)", 2, 20, "a%C(b%R(c%L(d%R)%C)"},
      {"%L(unclosed", 2, 80, "%L(unclosed"},
      {"ab %L(", 2, 80, "ab %L("},            // fewer than five characters after the opener's %
      {std::string(85, 'x'), 2, 80, std::string(79, 'x')},
  };
  for (const auto& r : rows) EXPECT_EQ(line(r.tmpl, r.numpar, r.linlen), r.want) << r.tmpl;
}

TEST_F(TemplateLines, FourNestedOpenersLeaveTheFourthAsText) {
  // Levels: the line, %L( (2), %C( (3), %R( (4); the opener at level 4 is copied literally into
  // that field, which is right-justified beyond the write position of level 3 and so not shown;
  // level 3 ("bbbb") is centred at column 9 of level 2, whose first 10 characters count.
  EXPECT_EQ(line("%L(aaaaaaaaaa%C(bbbb%R(c%R(dddd%R)%C)%L)", 2, 20), "aaaaaaaabb");
  // "%L(" is searched first inside the left field; it has no closer there, so it is literal, and
  // the field fills the 12 columns.
  EXPECT_EQ(line("%L(a%R(b%C(c%L(d%C)%R)%L)", 2, 12), "a%R(b%C(c%L");
}

TEST_F(TemplateLines, WrittenOneLinePerTemplateAndNoneWhenTheRangeIsEmpty) {
  open_text(31, "t.txt");
  const std::array<vz::ftext<30>, 3> t{vz::ftext<30>("one %1"), vz::ftext<30>(""), vz::ftext<30>("%R(three%R)")};
  wrparl(31, 3, t, 1, 3, pars, 2, lenpar, 20, e);
  wrparl(31, 3, t, 3, 2, pars, 2, lenpar, 20, e);
  EXPECT_EQ(file_lines(31, "t.txt"), (std::vector<std::string>{"one 7", "", cols(20, {{16, "thre"}})}));
}

TEST(DataTypes, PredicatesAndDescriptions) {
  EXPECT_TRUE(datatpisreal("RE") && datatpisrealsingle("RE") && datatpis7dim("RE") && datatphasseteltinfo("RE"));
  EXPECT_FALSE(datatpisv3("RE"));
  EXPECT_TRUE(datatpisrealsingle("2R") && datatpis2dim("2R") && !datatphasseteltinfo("2R"));
  EXPECT_TRUE(datatpisint("ie") && datatpisv3("ie") && datatphasseteltinfo("ie"));
  EXPECT_TRUE(datatpisdouble("de") && datatpisreal("de") && !datatpisrealsingle("de"));
  EXPECT_TRUE(datatpischar("1C") && !datatpischar("1c"));
  vz::ftext<20> d("unchanged");
  std::int32_t l = -1;
  descdatatype("1c", d, l);
  EXPECT_EQ(d, "unchanged");
  EXPECT_EQ(l, -1);
  const std::vector<std::pair<std::string, std::string>> words{
      {"rl", "real (single)"}, {"dl", "real (double)"}, {"il", "integer"}, {"ce", "string-valued"}};
  for (const auto& [code, word] : words) {
    descdatatype(code, d, l);
    EXPECT_EQ(d, word);
    EXPECT_EQ(l, static_cast<std::int32_t>(word.size()));
  }
  vz::ftext<4> shortfield;
  descdatatype("RL", shortfield, l);
  EXPECT_EQ(shortfield, "real");
}

TEST(ArrayPositions, DirectAndIncremental) {
  vz::errmes_t e;
  const std::array<std::int64_t, 15> dims{2, 3, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(vzarrposi8(3, 15, std::array<std::int64_t, 3>{2, 3, 4}, dims, e), 24);
  EXPECT_EQ(vzarrposi8(3, 15, std::array<std::int64_t, 3>{1, 2, 3}, dims, e), 15);
  EXPECT_EQ(vzarrposi8(0, 15, std::array<std::int64_t, 1>{9}, dims, e), 1);
  EXPECT_EQ(vzarrposi4(1, 15, std::array<std::int32_t, 1>{5}, std::array<std::int32_t, 1>{0}, e), 5);
  EXPECT_EQ(vzarrposi4(2, 15, std::array<std::int32_t, 2>{1, 1}, std::array<std::int32_t, 2>{4, 4}, e), 1);
  std::array<std::int64_t, 15> twos{};
  twos.fill(2);
  std::array<std::int64_t, 15> mult{};
  vzcmultarr(15, twos, mult, e);
  for (int k = 0; k < 15; ++k) EXPECT_EQ(mult[static_cast<std::size_t>(k)], std::int64_t{1} << k);
  vzcmultarr(3, dims, mult, e);
  EXPECT_EQ(mult[1], 2);
  EXPECT_EQ(mult[2], 6);
  EXPECT_EQ(mult[3], 1);
  // Walking the 2 x 3 x 4 array with the bases gives every position in storage order.
  std::array<std::int64_t, 16> base{};
  std::array<std::int64_t, 15> apos{};
  apos.fill(1);
  std::int64_t expect = 0;
  for (std::int64_t k = 1; k <= 4; ++k) {
    apos[2] = k;
    vzcbpbase(3, 3, apos, mult, base, e);
    for (std::int64_t j = 1; j <= 3; ++j) {
      apos[1] = j;
      vzcbpbase(2, 3, apos, mult, base, e);
      for (std::int64_t i = 1; i <= 2; ++i) EXPECT_EQ(i + base[1], ++expect);
    }
  }
  const auto before = base;
  vzcbpbase(4, 3, apos, mult, base, e);
  EXPECT_EQ(base, before);
}

}  // namespace VZ_TEST_FILE
}  // namespace
