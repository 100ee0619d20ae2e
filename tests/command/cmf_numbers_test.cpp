// Which words the one reader of Command-file numbers refuses as numbers cut short at a comma or
// "/", and the hint it gives: a free-format read ends a number there, so "10,5" would be read as 10.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/cmf_numbers.hpp"
#include "core/conversions.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

class CmfNumbers : public vz::test::VzTest {};

TEST_F(CmfNumbers, ANumberCutShortIsOneWithDigitsAfterItsCommaOrSlash) {
  const struct {
    const char* word;
    bool cut;
  } cases[] = {
      {"10,5", true},   {"1,5", true},    {"2/3", true},      {"-0,25", true},   {"1.5e3,2", true},
      {"5,,3", true},   {"3*1,5", true},  {"10,a5", true},    {"1,000", true},
      // As a free-format read reads them: the number, and nothing after it that could be meant.
      {"5,", false},    {"5,,,", false},  {"5/", false},      {"5,a", false},    {"10", false},
      {"10.5", false},  {"-1e-3", false},
      // Not numbers before the comma: the statement's own message refuses (or takes) them.
      {",5", false},    {"/3", false},    {"a,5", false},     {"p_P(crops,REG)", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(cmf_numbers::cut_short(c.word), c.cut) << c.word;
  // What the free-format read makes of the ones refused: the number before the comma or "/".
  for (const char* w : {"10,5", "2/3", "1.5e3,2"}) {
    bool isok = false;
    float v = 0;
    vz::errmes_t e;
    vzchtr(w, isok, v, e);
    EXPECT_TRUE(isok) << w;
    EXPECT_NE(v, 10.5F) << w;
  }
}

TEST_F(CmfNumbers, TheHintShowsThePointWhereItCan) {
  using cmf_numbers::taking;
  const auto joined = [](const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += (s.empty() ? "" : " ") + l;
    return s;
  };
  const std::string head = " is not a number as it stands: a comma or \"/\" ends a number, and the digits after it "
                           "would be dropped.";
  EXPECT_EQ(joined(cmf_numbers::cut_short_message("10,5", taking::real)),
            "\"10,5\"" + head + " The decimal mark is a point, as in 10.5.");
  EXPECT_EQ(joined(cmf_numbers::cut_short_message("-0,25", taking::real_list)),
            "\"-0,25\"" + head + " The decimal mark is a point, as in -0.25; the values of a list are separated by blanks.");
  // No single decimal comma between digits: no number to show.
  EXPECT_EQ(joined(cmf_numbers::cut_short_message("2/3", taking::real)), "\"2/3\"" + head + " The decimal mark is a point.");
  EXPECT_EQ(joined(cmf_numbers::cut_short_message("1,000,5", taking::real)),
            "\"1,000,5\"" + head + " The decimal mark is a point.");
  EXPECT_EQ(joined(cmf_numbers::cut_short_message("1,5", taking::whole)),
            "\"1,5\"" + head + " The statement takes a whole number there.");
  EXPECT_EQ(joined(cmf_numbers::cut_short_message("2,4,6", taking::whole_list)),
            "\"2,4,6\"" + head + " The statement takes whole numbers there, separated by blanks.");
}

}  // namespace VZ_TEST_FILE
}  // namespace
