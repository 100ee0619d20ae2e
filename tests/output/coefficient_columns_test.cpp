// The column-order writer of one coefficient: the sizes line, one line per element with the value
// and its label in fixed columns, blocks over subsets and fixed elements, integers, strings and
// scalars; and the file reads back.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "model_fixture.hpp"
#include "output/coefficient_columns.hpp"
#include "output/text_arrays.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace vz::output_test;
using args15 = std::array<std::int32_t, 15>;

class CoefficientColumns : public ModelTest {
 protected:
  static constexpr std::int32_t u = 56;
  std::vector<std::string> write(std::int32_t csno, args15 args, args15 eltin = {}) {
    to_storage();
    open_text(u, "cc.txt");
    kvwctxa(csno, 15, args, eltin, u, kxkvcom1::numss, e);
    return file_lines(u, "cc.txt");
  }
  // A value line of a single-precision real: the edited value in columns 3-17, "!" in 18 and the
  // label from 23.
  static std::string real_line(std::string_view value, std::string_view label) {
    return cols(0, {{3, value}, {18, "!"}, {23, label}});
  }
};

TEST_F(CoefficientColumns, RealCoefficientFirstArgumentFastest) {
  const auto lines = write(1, {1, 2});
  ASSERT_EQ(lines.size(), 3U + 12U);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], " 3  4  real col_order coefficient C1 ;");
  EXPECT_EQ(lines[2], " ");  // a text ending in a line break ends with a blank line
  // 1PG15.8E2 of 11: F-form with 6 decimals in 11 columns, then 4 blanks.
  EXPECT_EQ(lines[3], "    11.000000    !    (\"aus\",\"agr\")");
  EXPECT_EQ(lines[3], real_line("  11.000000    ", "(\"aus\",\"agr\")"));
  EXPECT_EQ(lines[4], real_line("  21.000000    ", "(\"usa\",\"agr\")"));
  EXPECT_EQ(lines[5], real_line("  31.000000    ", "(\"eu\",\"agr\")"));
  EXPECT_EQ(lines[6], real_line("  12.000000    ", "(\"aus\",\"mfg\")"));
  EXPECT_EQ(lines[14], real_line("  34.000000    ", "(\"eu\",\"food\")"));
}

TEST_F(CoefficientColumns, LargeAndSmallValuesTakeTheExponentForm) {
  c1[0] = 1.5e9F;
  c1[1] = -2.5e-3F;
  const auto lines = write(1, {1, 2});
  EXPECT_EQ(lines[3], real_line(" 1.50000000E+09", "(\"aus\",\"agr\")"));
  EXPECT_EQ(lines[4], real_line("-2.49999994E-03", "(\"usa\",\"agr\")"));
}

TEST_F(CoefficientColumns, BlockOverASubsetAndAFixedElement) {
  // Rows of SUB (usa, eu), the column fixed at svc (position 3 of COM).
  auto lines = write(1, {3, -3}, {0, 2});
  ASSERT_EQ(lines.size(), 3U + 2U);
  EXPECT_EQ(lines[1], " 2  1  real col_order coefficient C1 ;");
  EXPECT_EQ(lines[3], real_line("  23.000000    ", "(\"usa\",\"svc\")"));
  EXPECT_EQ(lines[4], real_line("  33.000000    ", "(\"eu\",\"svc\")"));
  // A fixed element counted in a subset: position 2 of COM3 is mfg.
  lines = write(1, {-1, -2}, {3, 4});
  ASSERT_EQ(lines.size(), 4U);
  EXPECT_EQ(lines[1], " 1  1  real col_order coefficient C1 ;");
  EXPECT_EQ(lines[3], real_line("  22.000000    ", "(\"usa\",\"mfg\")"));
}

TEST_F(CoefficientColumns, DoublePrecision) {
  c1_in_double_precision();
  const auto lines = write(1, {1, 2});
  // 1PG20.11E2: F-form with 9 decimals in 16 columns, then 4 blanks; "!" in 23, label from 28.
  EXPECT_EQ(lines[3], cols(0, {{3, "    11.123456789    "}, {23, "!"}, {28, "(\"aus\",\"agr\")"}}));
}

TEST_F(CoefficientColumns, IntegersInTenColumns) {
  auto lines = write(2, {1});
  ASSERT_EQ(lines.size(), 6U);
  EXPECT_EQ(lines[1], " 3  integer col_order coefficient CI ;");
  EXPECT_EQ(lines[3], "  7         !    (\"aus\")");
  EXPECT_EQ(lines[4], "  -8        !    (\"usa\")");
  EXPECT_EQ(lines[5], cols(0, {{3, "9"}, {13, "!"}, {18, "(\"eu\")"}}));
  // Ten digits end in column 12, the "!" follows in 13.
  ci[0] = 1234567890;
  ci[1] = -1234567890;
  lines = write(2, {1});
  EXPECT_EQ(lines[3], "  1234567890!    (\"aus\")");
  // Eleven characters with the sign: the "!" moves one column on.
  EXPECT_EQ(lines[4], "  -1234567890!    (\"usa\")");
}

TEST_F(CoefficientColumns, StringsInQuotes) {
  const auto lines = write(3, {1});
  ASSERT_EQ(lines.size(), 6U);
  EXPECT_EQ(lines[1], " 3  strings length 8 col_order coefficient CS ;");
  // Quote in column 2, the string of length 8 from 3, quote in 11, "!" in 13, label from 16.
  EXPECT_EQ(lines[3], cols(0, {{2, "\"wheat   \""}, {13, "!"}, {16, "(\"aus\")"}}));
  EXPECT_EQ(lines[4], " \"rice    \" !  (\"usa\")");
  EXPECT_EQ(lines[5], " \"maize   \" !  (\"eu\")");
}

TEST_F(CoefficientColumns, ScalarHasNoSizes) {
  const auto lines = write(4, {});
  ASSERT_EQ(lines.size(), 4U);
  EXPECT_EQ(lines[1], " real col_order coefficient CSC ;");
  EXPECT_EQ(lines[3], "    42.000000    !");
}

TEST_F(CoefficientColumns, TheFileReadsBack) {
  write(1, {1, 2});
  open_old_text(u, "cc.txt");
  std::vector<float> back(12, 0.0F);
  text_array_values v;
  v.usesingle = true;
  v.sizesingle = 12;
  v.single = back.data();
  text_array_shape s;
  s.csdim = 2;
  s.dimarray[0] = s.hmto[0] = 3;
  s.dimarray[1] = s.hmto[1] = 4;
  vz::ftext<3> opt;
  bool doneok = false;
  rwrictx("r", u, true, false, false, s, v, opt, ',', false, 0, text_array_labels{}, false, doneok, false, "", "", e);
  vz::io::close(u);
  EXPECT_TRUE(doneok);
  EXPECT_EQ(back, c1);
}

TEST_F(CoefficientColumns, IntegersReadBack) {
  text_array_shape s;
  s.csdim = 1;
  s.dimarray[0] = s.hmto[0] = 3;
  vz::ftext<3> opt;
  bool doneok = false;
  ci = {1234567890, -1234567890, 0};
  write(2, {1});
  open_old_text(u, "cc.txt");
  std::vector<std::int32_t> ints(3, 5);
  text_array_values iv;
  iv.useint = true;
  iv.sizeint = 3;
  iv.ints = ints.data();
  rwrictx("r", u, true, false, false, s, iv, opt, ',', false, 0, text_array_labels{}, false, doneok, false, "", "", e);
  vz::io::close(u);
  EXPECT_TRUE(doneok);
  EXPECT_EQ(ints, ci);
  // (The strings of this form stand between double quotes, which the string reader, taking each
  // line's text before its "!", would keep: strings in this form are for other readers.)
}

TEST_F(CoefficientColumns, TooManyArgumentArrays) {
  std::array<std::int32_t, 16> a{};
  open_text(u, "cc.txt");
  EXPECT_NE(model_stop_code([&] { kvwctxa(1, 16, a, a, u, 0, e); }), 0);
  EXPECT_TRUE(said("E-DimArgArrays too large"));
}

}  // namespace VZ_TEST_FILE
}  // namespace
