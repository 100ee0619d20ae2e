// The comment block before values written as text, on the terminal: title with the size or a size
// line, the rule, the label bracketed or not, scalars, and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model_fixture.hpp"
#include "output/text_headings.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace vz::output_test;

class TextHeadings : public ModelTest {
 protected:
  // The non-empty lines written, without the terminal's leading blank.
  std::vector<std::string> block() const {
    std::vector<std::string> v;
    for (const std::string& l : terminal_lines())
      if (l.size() > 1) v.push_back(l.substr(1));
    return v;
  }
};

TEST_F(TextHeadings, TitleRuleSizeAndLabel) {
  // C1 over REG and COM: size 3x4 on the title line; the rule as long as the name and arguments.
  const std::array<std::int32_t, 15> num{3, 4}, sets{1, 2}, elts{};
  kvhwct2(0, "C1", 'r', 2, num, ",", "  Price of goods ", sets, elts, model_heading_sets(), e);
  const std::string title = " ! Values of C1(REG,COM)";
  EXPECT_EQ(block(), (std::vector<std::string>{" !", title + " - a real array of size 3x4",
                                               " !" + std::string(title.size() - 2, '-'), " !",
                                               " ! [Price of goods]", " !"}));
  // A long name moves the size to its own line; a label of 75 characters loses its brackets.
  clear_output();
  const std::string name(50, 'N');
  const std::string label(75, 'x');
  kvhwct2(0, name, 'i', 2, num, ",", label, sets, elts, model_heading_sets(), e);
  const auto b = block();
  ASSERT_EQ(b.size(), 8U) << out();
  EXPECT_EQ(b[1], " ! Values of " + name + "(REG,COM)");
  EXPECT_EQ(b[4], " ! This integer array is of size 3x4");
  EXPECT_EQ(b[5], " !");
  EXPECT_EQ(b[6], " ! " + label);
  // 74 characters keep them.
  clear_output();
  kvhwct2(0, "C1", 's', 2, num, ",", std::string(74, 'y'), sets, elts, model_heading_sets(), e);
  EXPECT_TRUE(said(" ! [" + std::string(74, 'y') + "]"));
}

TEST_F(TextHeadings, ScalarsFixedElementsAndRefusals) {
  const std::array<std::int32_t, 15> none{};
  kvhwct2(0, "CSC", 'r', 0, none, ",", " ", none, none, model_heading_sets(), e);
  const std::string title = " ! Values of CSC";
  EXPECT_EQ(block(), (std::vector<std::string>{" !", title + "  (a single real)", " !" + std::string(title.size() - 2, '-'),
                                               " !"}));
  // A fixed element shows its name in place of its set (the older form of seven arguments).
  clear_output();
  const std::array<std::int32_t, 7> num{1, 4}, st{}, stn{1, 2}, eln{2, 0};
  kvhwct(0, "C1", 2, st, num, ",", " ", stn, eln, model_heading_sets(), e);
  EXPECT_TRUE(said(" ! Values of C1(\"usa\",COM) - an array of size 1x4")) << out();
  EXPECT_EQ(model_stop_code([&] {
              kvhwct2(0, "C1", 'x', 0, none, ",", " ", none, none, model_heading_sets(), e);
            }),
            4);
  EXPECT_TRUE(said("E-Unexpected type: x"));
  EXPECT_EQ(model_stop_code([&] { kvhwct(0, "C1", 8, st, num, ",", " ", stn, eln, model_heading_sets(), e); }), 4);
  EXPECT_TRUE(said("E-Cannot handle NIND>7. Use KVHWCT2 instead?"));
}

}  // namespace VZ_TEST_FILE
}  // namespace
