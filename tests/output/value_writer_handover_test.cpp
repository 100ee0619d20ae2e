// The value writer handing its text headings and Display blocks to the heading and Display
// writers (no test seam registered): what lands in the files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model_fixture.hpp"
#include "output/display_settings.hpp"
#include "output/mapping_writer.hpp"
#include "output/value_writer.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace vz::output_test;

class ValueWriterHandover : public ModelTest {
 protected:
  static constexpr std::int32_t u = 55;
  static bool has(const std::vector<std::string>& lines, const std::string& l) {
    return std::find(lines.begin(), lines.end(), l) != lines.end();
  }
};

TEST_F(ValueWriterHandover, TextHeadingBeforeTheValues) {
  struct Case {
    const char* name;
    std::int32_t csno;
    std::array<std::int32_t, 15> sets, elts;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases{
      {"whole real array", 1, {1, 2}, {}, {" ! Values of C1(REG,COM) - a real array of size 3x4"}},
      {"a subset and one element", 1, {3, 2}, {0, 2}, {" ! Values of C1(SUB,\"mfg\") - a real array of size 2x1"}},
      {"integer vector", 2, {1}, {}, {" ! Values of CI(REG) - an integer array of size 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_text(u, "h.txt");
    kvwcvva("cs", c.csno, false, "txt", u, "", " ", true, "row", ',', false, copy_targets{}, true, c.sets, c.elts,
            false, kxkvcom1::numss, e);
    const auto lines = file_lines(u, "h.txt");
    for (const auto& l : c.lines) EXPECT_TRUE(has(lines, l)) << l << "\n" << joined(lines);
  }
}

TEST_F(ValueWriterHandover, DisplayBlockOnTheDisplayFile) {
  open_text(u, "d.dsp");
  kvwcvva("cs", 1, false, "dsp", u, "", " ", true, "row", ',', false, copy_targets{}, true, {3, 2}, {}, false,
          kxkvcom1::numss, e);
  const std::string text = joined(file_lines(u, "d.dsp"));
  EXPECT_NE(text.find("C1"), std::string::npos) << text;
  // The rows of SUB (usa, eu) with their values 2j + 20 and 3j + 30 ... and not the row of aus.
  EXPECT_NE(text.find("usa"), std::string::npos) << text;
  EXPECT_NE(text.find("eu"), std::string::npos) << text;
  EXPECT_EQ(text.find("aus"), std::string::npos) << text;
  EXPECT_NE(text.find("21"), std::string::npos) << text;
  EXPECT_NE(text.find("34"), std::string::npos) << text;
  EXPECT_EQ(text.find("11.0"), std::string::npos) << text;
  EXPECT_GT(kvdspi::dspcln, 0);
}

}  // namespace VZ_TEST_FILE
}  // namespace
