// The comparison of a description's section "What the given terms imply" with the effects measured
// from runs: where the section is found, how each effect is written, and every way the text can
// misstate an effect (a figure off by more than its rounding, a lead missing or given twice, an
// item missing, the wrong elements named), on small texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "implications.hpp"

namespace {
namespace VZ_TEST_FILE {

using modelkit::implication;

const char* const page =
    "# A model\n"
    "\n"
    "## What the given terms imply\n"
    "\n"
    "Some words.\n"
    "- Lower productivity (`shock p_A = uniform -20 ;`): the prices (p_P) +43.4 to +51.6 %, and\n"
    "  the land (p_L) -34.6 to\n"
    "  -0.4 %.\n"
    "- Higher productivity (`shock p_A = uniform 20 ;`): the prices (p_P) -28.0 to -25.0 %; spending\n"
    "  moves 0.77 to 1.15 times as much; below zero in SAS and CHN, the rest above.\n"
    "\n"
    "## The next section\n"
    "- (`shock p_A = uniform 20 ;`): the prices (p_P) +1.0 %.\n";

TEST(ImplicationsText, TheSectionRunsToTheNextHeadingOfItsLevel) {
  const std::string s = modelkit::implications_section(page);
  EXPECT_EQ(s.rfind("## What the given terms imply\n", 0), 0u);
  EXPECT_NE(s.find("SAS and CHN"), std::string::npos);
  EXPECT_EQ(s.find("The next section"), std::string::npos);
  EXPECT_EQ(modelkit::implications_section("# A model\n## Other\ntext\n"), "");
}

TEST(ImplicationsText, EffectsAreWrittenWithTheirSignsAndPlaces) {
  implication range{"s", "l", {43.44, 51.63}};
  EXPECT_EQ(modelkit::written(range), "+43.4 to +51.6 %");
  implication one{"s", "l", {-0.04}};
  EXPECT_EQ(modelkit::written(one), "+0.0 %");
  implication ratio{"s", "l", {0.7712, 1.1549}, 2, false};
  EXPECT_EQ(modelkit::written(ratio), "0.77 to 1.15");
  implication names{"s", "l", {}, 1, true, "SAS and CHN"};
  EXPECT_EQ(modelkit::written(names), "SAS and CHN");
}

TEST(ImplicationsText, EveryMisstatementIsFound) {
  const std::string section = modelkit::implications_section(page);
  const std::string down = "`shock p_A = uniform -20 ;`", up = "`shock p_A = uniform 20 ;`";
  struct row {
    const char* what;
    implication effect;
    bool stated;
  };
  const std::vector<row> table = {
      {"a range as written", {down, "the prices (p_P)", {43.36, 51.649}}, true},
      {"a range wrapped over lines", {down, "the land (p_L)", {-34.55, -0.44}}, true},
      {"the same lead in another item", {up, "the prices (p_P)", {-28.04, -24.96}}, true},
      {"a ratio without a sign", {up, "spending moves", {0.771, 1.154}, 2, false}, true},
      {"the elements named", {up, "below zero in", {}, 1, true, "SAS and CHN"}, true},
      {"a figure off by more than its rounding", {down, "the prices (p_P)", {43.46, 51.6}}, false},
      {"the second figure off", {down, "the prices (p_P)", {43.4, 51.7}}, false},
      {"a single figure where a range is written", {down, "the prices (p_P)", {43.4}}, false},
      {"a range where one figure is written", {up, "spending moves", {0.77, 1.15, 2.0}, 2, false}, false},
      {"a lead the item does not hold", {down, "the rents (p_R)", {1.0, 2.0}}, false},
      {"an item the section does not hold", {"`shock p_B = uniform 1 ;`", "the prices (p_P)", {1.0}}, false},
      {"a scope in two items", {"(`shock p_A = uniform", "the prices (p_P)", {43.4, 51.6}}, false},
      {"other elements named", {up, "below zero in", {}, 1, true, "SAS"}, false},
      {"elements in another order", {up, "below zero in", {}, 1, true, "CHN and SAS"}, false},
  };
  for (const row& r : table) {
    SCOPED_TRACE(r.what);
    const implication one[] = {r.effect};
    const auto wrong = modelkit::misstated(section, one);
    EXPECT_EQ(wrong.empty(), r.stated) << (wrong.empty() ? std::string() : wrong.front());
  }
  // A lead given twice in its item.
  const std::string twice = "## What the given terms imply\n- (`x`): the prices (p_P) +1.0 %, the prices (p_P) +1.0 %.\n";
  const implication p[] = {{"(`x`)", "the prices (p_P)", {1.0}}};
  EXPECT_EQ(modelkit::misstated(twice, p).size(), 1u);
}

}  // namespace VZ_TEST_FILE
}  // namespace
