// The argument lists of the Command file on the model's own tables: the tiny model started from
// its auxiliary files, its sets formed and its subset S@food of COM checked, then arguments of its
// variables (sets, subsets, elements, a levels name) turned into component numbers through the
// view of the model tables.
#include <gtest/gtest.h>

#include <array>

#include "command/component_numbers.hpp"
#include "model/dxinc6.hpp"
#include "sets/subset_statements.hpp"
#include "sets/subset_checks.hpp"
#include "sets_support.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace kxkvcom1;
using ints = std::vector<std::int32_t>;

class ModelArgumentLists : public vz::test::SetsTest {
 protected:
  void SetUp() override {
    SetsTest::SetUp();
    form_tiny_sets();
    // SUBSET S@food is subset of COM (relation 1: set 3 within set 2).
    kvniss2(1, e);
    kvssel(3, 2, ssmpst(1) - 1, e);
    dxinc6::setupssi4(e);
  }
  ints components(std::string_view var, std::string_view args, bool levok = true) {
    const model_tables_view t = model_view();
    std::int32_t narg = 0, endpos = 0;
    std::array<std::int32_t, 7> arg{};
    std::array<vz::ftext<12>, 7> arge;
    bool syntok = false, argok = false, fndend = false;
    clas('w', args, numst, t.stnam, true, 7, false, narg, arg, arge, syntok, argok, fndend, endpos, e);
    EXPECT_TRUE(syntok && argok) << args;
    ints comps(10, 0);
    std::int32_t n = 0;
    bool isinc = false;
    clcmpa(var, 7, narg, arg, arge, t, 10, "MMCOMP", 0, levok, comps, n, argok, isinc, e);
    comps.resize(static_cast<std::size_t>(argok ? n : 0));
    return comps;
  }
};

TEST_F(ModelArgumentLists, SetsSubsetsAndElementsOfTheModel) {
  // p_PRICE(COM,REG): COM = (food, fibre), REG = (r001, r002, r003).
  EXPECT_EQ(components("p_PRICE", "(COM,REG)"), (ints{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(components("p_PRICE", "(COM,\"r002\")"), (ints{3, 4}));
  EXPECT_EQ(components("p_PRICE", "(S@food,\"r003\")"), (ints{5}));
  EXPECT_EQ(components("p_TOTAL", "(\"R001\")"), (ints{1}));
}

TEST_F(ModelArgumentLists, ALevelsVariableByItsLevelsName) {
  EXPECT_EQ(components("VALUE", "(\"fibre\",REG)"), (ints{2, 4, 6}));
}

TEST_F(ModelArgumentLists, ASetThatIsNoSubsetOfTheArgumentSetStops) {
  EXPECT_EQ(exit_code_of([&] { components("p_TOTAL", "(COM)"); }), 1);
  EXPECT_NE(out().find("  %% Argument number 1 of variable 'p_TOTAL' is 'COM'.\n   This is not a subset of the required "
                       "set 'REG'."),
            std::string::npos)
      << out();
}

}  // namespace VZ_TEST_FILE
}  // namespace
