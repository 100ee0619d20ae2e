// The extra SUBSET statement on the tiny model: relations by elements and by element numbers
// added to the subset table with their EXS records, and the errors, after which no relation is
// added.
#include <gtest/gtest.h>

#include "extras_support.hpp"

namespace vz::test {
namespace VZ_TEST_FILE {
namespace {

using namespace kxkvcom1;

// Three sets with listed elements made by SET statements before the SUBSET statements.
const std::string sets_abc =
    "xset a (a1 - a3) ;\nxset b (A1 - a5, b1) ;\nxset c (a1 - a5, b1, c1) ;\nxset u size 2 ;\n";

TEST_F(ExtrasTest, SubsetByElementsIsAddedWithItsRecord) {
  start(sets_abc + "xsubset a is subset of b ;\n");
  const std::int32_t subsets_before = numss;
  ASSERT_EQ(run(), 0) << out();
  ASSERT_EQ(numss, subsets_before + 1);
  EXPECT_EQ(stnam(ssltsn(numss)).trimmed(), "a");
  EXPECT_EQ(stnam(ssbgsn(numss)).trimmed(), "b");
  EXPECT_EQ(sstp(numss).view(), "e");
  EXPECT_EQ(ssenfn(numss), 0);
  EXPECT_EQ(ssenhd(numss).view(), "    ");
  EXPECT_EQ(sspostsim(numss).view(), "n");
  EXPECT_EQ(igtp(numig).view(), "ss");
  EXPECT_EQ(igtbn(numig), numss);
  EXPECT_EQ(ncsrig(numig), 0);
  EXPECT_EQ(out().find("Information only"), std::string::npos);
}

TEST_F(ExtrasTest, SubsetByNumbersRemembersFileAndHeader) {
  start("xset a (a1 - a3) ;\nxset u size 2 ;\n"
        "xsubset (by_numbers) u is subset of a read element numbers from file data header \"ABCD\" ;\n");
  ASSERT_EQ(run(), 0) << out();
  EXPECT_EQ(sstp(numss).view(), "n");
  EXPECT_EQ(ssenfn(numss), 1);
  EXPECT_EQ(ssenhd(numss).view(), "ABCD");
}

TEST_F(ExtrasTest, ImpliedSubsetIsInformationOnlyAndStillAdded) {
  start(sets_abc + "xsubset a is subset of b ;\nxsubset b is subset of c ;\nxsubset a is subset of c ;\n"
                   "xsubset a is subset of a ;\n");
  const std::int32_t subsets_before = numss;
  ASSERT_EQ(run(), 0) << out();
  EXPECT_EQ(numss, subsets_before + 4);
  EXPECT_EQ(count_out("This subset relation is a consequence of earlier subset declarations."), 2u) << out();
}

TEST_F(ExtrasTest, SubsetInsidePostsimStretchIsPostSimulation) {
  start(sets_abc + "xpostsim (begin) ;\nxsubset a is subset of b ;\nxpostsim (end) ;\n");
  ASSERT_EQ(run(), 0) << out();
  EXPECT_EQ(sspostsim(numss).view(), "y");
}

struct subset_error {
  std::string statement;
  std::string reason;
  std::size_t reports;
};

class SubsetErrors : public ExtrasTest, public ::testing::WithParamInterface<subset_error> {};

TEST_P(SubsetErrors, FaultyStatementAddsNoRelation) {
  const subset_error& c = GetParam();
  start(sets_abc + c.statement + "\n");
  const std::int32_t subsets_before = numss;
  EXPECT_EQ(run(), 1);
  EXPECT_NE(out().find(c.reason), std::string::npos) << out();
  EXPECT_EQ(count_out("Semantic error in Command file statement number"), c.reports) << out();
  EXPECT_EQ(numss, subsets_before);
}

INSTANTIATE_TEST_SUITE_P(
    Extras, SubsetErrors,
    ::testing::Values(
        subset_error{"xsubset c is subset of a ;", " Element \"a4\" of the first set \"c\" is not in this set \"a\".", 4},
        subset_error{"xsubset nosuch is subset of a ;", " Unknown set.", 1},
        subset_error{"xsubset u is subset of a ;",
                     " Cannot be a subset (BY_ELEMENTS) as no elements of it have been specified.", 1},
        subset_error{"xsubset (by_numbers) a is subset of b read element numbers from file data header \"ABCD\" ;",
                     " Cannot be 'BY_NUMBERS' as both sets have elements specified.", 1},
        subset_error{"xsubset (BY_NUMBERS) u is subset of a ;", " Expecting 'READ'.", 1},
        subset_error{"xsubset a is subset of b read element numbers from file data header \"ABCD\" ;",
                     " Expecting ';'.", 1},
        subset_error{"xsubset (by_elements) (by_numbers) a is subset of b ;", " Expecting name of the small set.", 1},
        subset_error{"xsubset (sideways) a is subset of b ;",
                     " Expecting a SUBSET qualifier (BY_ELEMENTS or BY_NUMBERS).", 1},
        subset_error{"xsubset (by_numbers a is subset of b ;", " Expecting ')'.", 1},
        subset_error{"xsubset a is part of b ;", " Expecting 'SUBSET'.", 1},
        subset_error{"xsubset a is subset of ;", " Expecting name of the big set.", 1}));

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::test
