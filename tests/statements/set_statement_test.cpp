// The extra SET statement on the tiny model: the forms accepted with the set tables, the element
// file and the EXS records they give, and the errors, after which the tables are unchanged.
#include <gtest/gtest.h>

#include "command/run_areas.hpp"
#include "extras_support.hpp"

namespace vz::test {
namespace VZ_TEST_FILE {
namespace {

using namespace kxkvcom1;

struct set_case {
  std::string statement;
  std::string name;
  std::int32_t size;
  std::string elst;   // element status
  std::string szst;   // how the size is known
  std::string elements;  // listed elements, "" when not listed
  std::string label;
};

class SetForms : public ExtrasTest, public ::testing::WithParamInterface<set_case> {};

TEST_P(SetForms, AcceptedStatementAddsTheSet) {
  const set_case& c = GetParam();
  start(c.statement + "\n");
  const std::int32_t sets_before = numst, tpstel_before = dxinc1::tpstel;
  ASSERT_EQ(run(), 0) << out();
  ASSERT_EQ(numst, sets_before + 1);
  const std::int32_t s = numst;
  EXPECT_EQ(stnam(s).trimmed(), c.name);
  EXPECT_EQ(stszub(s), c.size);
  EXPECT_EQ(stelst(s).view(), c.elst);
  EXPECT_EQ(stszst(s).view(), c.szst);
  EXPECT_EQ(stlb(s).trimmed(), c.label);
  EXPECT_EQ(stpostsim(s).view(), "n");
  if (c.elst == "f") {
    EXPECT_EQ(stadd(s), tpstel_before + 1);
    EXPECT_EQ(dxinc1::tpstel, tpstel_before + c.size);
    EXPECT_EQ(elements_of(s), c.elements);
  } else {
    EXPECT_EQ(dxinc1::tpstel, tpstel_before);
  }
  EXPECT_EQ(igtp(numig).view(), "st");
  EXPECT_EQ(igtbn(numig), s);
  EXPECT_TRUE(exsuse);
}

INSTANTIATE_TEST_SUITE_P(
    Extras, SetForms,
    ::testing::Values(
        set_case{"xset reg2 size 3 ;", "reg2", 3, "u", "f", "", ""},
        set_case{"xset (non_intertemporal) reg3 #three regions# (north, south, rest) ;", "reg3", 3, "f", "f",
                 "north south rest", "three regions"},
        set_case{"xset yr (y1990 - y1993, extra) ;", "yr", 5, "f", "f", "y1990 y1991 y1992 y1993 extra", ""},
        set_case{"xset y (y1 - y10) ;", "y", 10, "f", "f", "y1 y2 y3 y4 y5 y6 y7 y8 y9 y10", ""},
        set_case{"xset z (z08 - z11) ;", "z", 4, "f", "f", "z08 z09 z10 z11", ""},
        set_case{"xset x (x1 - x3 - x5) ;", "x", 5, "f", "f", "x1 x2 x3 x4 x5", ""},
        set_case{"xset none () ;", "none", 0, "f", "f", "", ""},
        set_case{"xset com2 maximum size 50 read elements from file data header \"COM\" ;", "com2", 50, "r", "e", "",
                 ""},
        set_case{"xset com3 read elements from file data header \"COM\" ;", "com3", 0, "r", "e", "", ""}));

TEST_F(ExtrasTest, SetReadFromAFileRemembersFileAndHeader) {
  start("xset com2 read elements from file data header \"COM\" ;\n");
  ASSERT_EQ(run(), 0) << out();
  EXPECT_EQ(stelfn(numst), 1);
  EXPECT_EQ(stelhd(numst).view(), "COM ");
}

TEST_F(ExtrasTest, SizeCoefficientIsCheckedAndAttachedToTheStatement) {
  start("xset reg4 size elas ;\nxset reg5 maximum size 10 size elas ;\n");
  cstp(4) = "i";
  csas(4) = "a";
  const std::int32_t tcsrig_before = tcsrig;
  ASSERT_EQ(run(), 0) << out();
  EXPECT_EQ(stszcn(numst), 4);
  EXPECT_EQ(stszst(numst).view(), "c");
  EXPECT_EQ(stszub(numst), 10);
  EXPECT_EQ(stszst(numst - 1).view(), "c");
  EXPECT_EQ(ncsrig(numig), 1);
  EXPECT_EQ(tcsrig, tcsrig_before + 2);
  EXPECT_EQ(csrig(tcsrig), 4);
}

TEST_F(ExtrasTest, SizeCoefficientWithoutValuesStopsTheRunAfterTheStatements) {
  start("xset reg4 size elas ;\n");
  cstp(4) = "i";
  csas(4) = "n";
  EXPECT_EQ(run(), 1);
  EXPECT_NE(out().find("No values have been assigned to this coefficient."), std::string::npos) << out();
}

TEST_F(ExtrasTest, SetStatementsWriteTheirRecordsAndTheEndRecord) {
  start("xset a (a1 - a3) ;\nxfile f ;\nxset b size 2 ;\n");
  ASSERT_EQ(run(), 0) << out();
  ASSERT_TRUE(exsuse);
  // The records read back as the run reads them.
  std::vector<std::pair<std::string, std::int32_t>> got;
  for (int k = 0; k < 3; ++k) {
    char head[6];
    std::int32_t value = -1;
    ASSERT_EQ(vz::io::begin_read_record(exsun), 0);
    ASSERT_EQ(vz::io::read_item(exsun, head, sizeof head), 0);
    ASSERT_EQ(vz::io::read_item(exsun, &value, sizeof value), 0);
    ASSERT_EQ(vz::io::end_read_record(exsun), 0);
    EXPECT_EQ(std::string(head, 4), "    ");
    got.emplace_back(std::string(head + 4, 2), value);
  }
  const std::vector<std::pair<std::string, std::int32_t>> expected{
      {"st", groups_before + 1}, {"st", groups_before + 3}, {"dn", 0}};
  EXPECT_EQ(got, expected);
  EXPECT_EQ(elements_of(numst - 1), "a1 a2 a3");
}

struct set_error {
  std::string statement;
  std::string reason;
};

class SetErrors : public ExtrasTest, public ::testing::WithParamInterface<set_error> {};

TEST_P(SetErrors, FaultyStatementLeavesTheTablesAsTheyWere) {
  const set_error& c = GetParam();
  start(c.statement + "\n");
  const std::int32_t sets_before = numst, subsets_before = numss, tpstel_before = dxinc1::tpstel;
  EXPECT_EQ(run(), 1);
  EXPECT_NE(out().find(c.reason), std::string::npos) << out();
  EXPECT_NE(out().find("E-Errors found in \"extra\" statements on Command file"), std::string::npos) << out();
  EXPECT_EQ(numst, sets_before);
  EXPECT_EQ(numss, subsets_before);
  EXPECT_EQ(dxinc1::tpstel, tpstel_before);
}

INSTANTIATE_TEST_SUITE_P(
    Extras, SetErrors,
    ::testing::Values(
        set_error{"xset reg size 3 ;", " This has already been used as a set."},
        set_error{"xset ; ", " is reserved as an operator. It cannot be used as a SET name."},
        set_error{"xset (sometimes) s size 3 ;", " Unexpected SET qualifier."},
        set_error{"xset s size 0 ;", " At present, size zero is not allowed."},
        set_error{"xset s size 1234567890 ;", " Set sizes are restricted to 9 characters."},
        set_error{"xset s size 2.5 ;", " Set sizes cannot contain a decimal point."},
        set_error{"xset s size nosuch ;", " Unknown coefficient."},
        set_error{"xset s size value ;", " This is not an integer coefficient."},
        set_error{"xset s #a# #b# size 2 ;", " More than one lot of information given."},
        set_error{"xset s maximum size 10 ;", "Expecting 'SIZE <coef>' or 'READ ELEMENTS FROM ...'."},
        set_error{"xset s (a, \"b\") ;", " Quoted strings not allowed as set elements."},
        set_error{"xset s (c, a, C) ;", "\"C\" has been used for"},
        set_error{"xset s (y5 - y5) ;", " After the common stem, expected first integer to be less than the second."},
        set_error{"xset s (a1 - b2) ;", " Element names before and after this have no common stem."},
        set_error{"xset s (ab1 - ab) ;", " Expected at least one digit after common stem"},
        set_error{"xset s (ab1 - abx) ;", " Expected digits only after common stem"},
        set_error{"xset s (y001 - y10) ;", "   Expected 'y1 - y10' or 'y01 - y10'"},
        set_error{"xset s (y1 - y3, y2) ;", "\"y2\" has been used for"},
        set_error{"xset s (y0 - y20000000) ;", " A range of elements may give at most 10000000 elements."},
        set_error{"xset s (y1 - y12345678901) ;", " The numbers after the common stem are restricted to 9 digits."},
        set_error{"xset s (a b) ;", "Expecting ',' or '-' or ')' as part of list of fixed set elements."},
        set_error{"xset s (a, ) ;", "Expecting a set element name."},
        set_error{"xset s size 3 x ;", "Expecting ';' or 'READ ELEMENTS FROM ...'."},
        set_error{"xset s read items ;", " Expecting 'ELEMENTS'."},
        set_error{"xset (intertemporal) t size 3 ;", "Expecting '(', ';' or 'READ ELEMENTS FROM ...'."}));

TEST_F(ExtrasTest, SetInsidePostsimStretchIsPostSimulation) {
  start("xpostsim (begin) ;\nxset p (p1 - p2) ;\nxpostsim (end) ;\n");
  ASSERT_EQ(run(), 0) << out();
  EXPECT_EQ(stpostsim(numst).view(), "y");
  EXPECT_EQ(igpostsim(groups_before + 2).view(), "y");
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::test

namespace vz::test {
namespace VZ_TEST_FILE {
namespace {

using namespace kxkvcom1;

TEST_F(ExtrasTest, EqualSetCopiesTheElementsAndImpliesTwoSubsets) {
  start("xset a (a1 - a4) ;\nxset b = a ;\n");
  const std::int32_t subsets_before = numss;
  ASSERT_EQ(run(), 0) << out();
  const std::int32_t a = numst - 1, b = numst;
  EXPECT_EQ(stelst(b).view(), "f");
  EXPECT_EQ(stszub(b), 4);
  EXPECT_EQ(elements_of(b), "a1 a2 a3 a4");
  EXPECT_EQ(stiscn(b), -130);
  EXPECT_EQ(stisin(b), a);
  ASSERT_EQ(numss, subsets_before + 2);
  EXPECT_EQ(ssltsn(numss - 1), a);
  EXPECT_EQ(ssbgsn(numss - 1), b);
  EXPECT_EQ(ssltsn(numss), b);
  EXPECT_EQ(ssbgsn(numss), a);
  EXPECT_EQ(sstp(numss).view(), "e");
  EXPECT_EQ(igtp(numig).view(), "ss");
  EXPECT_EQ(igtp(numig - 2).view(), "st");
}

TEST_F(ExtrasTest, ProductOfListedSetsIsListedAndOfReadSetsIsSizedLater) {
  start("xset a (a1 - a3) ;\nxset b (b1 - b2) ;\nxset ab = a x b ;\nxset rc = reg X com ;\n");
  const std::int32_t subsets_before = numss;
  ASSERT_EQ(run(), 0) << out();
  const std::int32_t ab = numst - 1, rc = numst;
  EXPECT_EQ(stelst(ab).view(), "f");
  EXPECT_EQ(stszub(ab), 6);
  EXPECT_EQ(stszst(ab).view(), "p");
  EXPECT_EQ(stiscn(ab), -140);
  const std::string first = std::string(vz::statements::element_of_set(ab, 1, e).trimmed());
  EXPECT_NE(first.find("a1"), std::string::npos) << first;
  EXPECT_NE(first.find("b1"), std::string::npos) << first;
  EXPECT_EQ(stelst(rc).view(), "p");
  EXPECT_EQ(numss, subsets_before) << "a product implies no subset";
}

TEST_F(ExtrasTest, RankedSetByAOneArgumentCoefficient) {
  start("xset r = com ranked down by total ;\n");
  ASSERT_EQ(run(), 1) << "TOTAL ranges over REG, not COM";
  EXPECT_NE(out().find(" The argument of this Coefficient does not range over the set \"COM\"."), std::string::npos)
      << out();
}

TEST_F(ExtrasTest, RankedSetIsAcceptedOverTheCoefficientsSet) {
  start("xset r = reg ranked down by total ;\n");
  const std::int32_t subsets_before = numss;
  ASSERT_EQ(run(), 0) << out();
  EXPECT_EQ(stelst(numst).view(), "R");
  EXPECT_EQ(stistm(numst).trimmed(), "d");
  EXPECT_EQ(stiein(numst), 2);
  EXPECT_EQ(numss, subsets_before + 2);
}

TEST_F(ExtrasTest, EqualSetNeedsKnownElements) {
  start("xset u size 2 ;\nxset b = u ;\n");
  const std::int32_t sets_before = numst;
  EXPECT_EQ(run(), 1);
  EXPECT_NE(out().find(" Sets in set equality statements must have element names."), std::string::npos) << out();
  EXPECT_EQ(numst, sets_before + 1) << "only u";
}

TEST_F(ExtrasTest, FailedDefinitionLeavesNoImpliedSubsets) {
  start("xset a (a1 - a2) ;\nxset b = a ;\nxset b = a ;\n");
  const std::int32_t subsets_before = numss;
  EXPECT_EQ(run(), 1);
  EXPECT_NE(out().find(" This has already been used as a set."), std::string::npos) << out();
  EXPECT_EQ(numss, subsets_before + 2) << "only the first equality's subsets";
}

class DefinitionErrors : public ExtrasTest, public ::testing::WithParamInterface<set_error> {};

TEST_P(DefinitionErrors, FaultyDefinitionIsReported) {
  const set_error& c = GetParam();
  start(c.statement + "\n");
  const std::int32_t sets_before = numst, subsets_before = numss;
  EXPECT_EQ(run(), 1);
  EXPECT_NE(out().find(c.reason), std::string::npos) << out();
  EXPECT_EQ(numst, sets_before);
  EXPECT_EQ(numss, subsets_before);
}

INSTANTIATE_TEST_SUITE_P(
    Extras, DefinitionErrors,
    ::testing::Values(
        set_error{"xset b = nosuch ;", " Unknown set."},
        set_error{"xset c = reg x ;", "Expecting second set name as part of set product statement."},
        set_error{"xset c = reg y com ;", "Expecting \"x\", \"ranked\" or \";\"  in set product/ranked/equality."},
        set_error{"xset c = reg ranked sideways by total ;", "Expecting \"UP\" or \"DOWN\" as part of Set Ranked statement."},
        set_error{"xset c = reg ranked up total ;", " Expecting 'BY'."},
        set_error{"xset c = reg ranked up by p_total ;", " This variable \"p_TOTAL\" is only allowed in Postsim statements."},
        set_error{"xset c = reg ranked up by value ;", " Only Coefficients with one argument are allowed here"},
        set_error{"xset c = reg ranked up by nosuch ;", " Unknown coefficient or variable."},
        set_error{"xset c = (all,r,reg) ;", " At present, sets defined by a condition are not"},
        set_error{"xset c = ;", "Expecting first set name as part of set complement statement."}));

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::test

namespace vz::test {
namespace VZ_TEST_FILE {
namespace {

using namespace kxkvcom1;

struct expression_case {
  std::string statement;
  std::vector<std::pair<std::string, std::string>> subsets;  // implied (small, big)
};

class SetExpressions : public ExtrasTest, public ::testing::WithParamInterface<expression_case> {};

TEST_P(SetExpressions, ExpressionIsStoredWithItsImpliedSubsets) {
  const expression_case& c = GetParam();
  start("xset a (a1 - a4) ;\nxset b (a1 - a2) ;\nxset d (a3, x9) ;\nxset u size 3 ;\n"
        "xsubset b is subset of a ;\n" + c.statement + "\n");
  const std::int32_t subsets_before = numss;
  ASSERT_EQ(run(), 0) << out();
  const std::int32_t s = numst;
  EXPECT_EQ(stnam(s).trimmed(), "c");
  EXPECT_GT(kvbas1::ntermssetexp(s), 0);
  ASSERT_EQ(numss, subsets_before + 1 + static_cast<std::int32_t>(c.subsets.size())) << out();
  for (std::size_t k = 0; k < c.subsets.size(); ++k) {
    const std::int32_t r = subsets_before + 2 + static_cast<std::int32_t>(k);
    EXPECT_EQ(stnam(ssltsn(r)).trimmed(), c.subsets[k].first) << k;
    EXPECT_EQ(stnam(ssbgsn(r)).trimmed(), c.subsets[k].second) << k;
    EXPECT_EQ(igtp(numig - static_cast<std::int32_t>(c.subsets.size()) + 1 + static_cast<std::int32_t>(k)).view(), "ss");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Extras, SetExpressions,
    ::testing::Values(expression_case{"xset c = a + d ;", {{"a", "c"}, {"d", "c"}}},
                      expression_case{"xset c = a intersect b intersect d ;", {{"c", "a"}, {"c", "b"}, {"c", "d"}}},
                      expression_case{"xset c = a - b ;", {{"c", "a"}}},
                      expression_case{"xset c = a - (b union d) ;", {{"c", "a"}}},
                      expression_case{"xset c = (a union b) - d ;", {}},
                      expression_case{"xset c = (a) ;", {{"a", "c"}}},
                      expression_case{"xset c = a + \"z1\" ;", {{"a", "c"}}}));

// A quoted element in a set expression is the element of that name, whole: it is stored as the
// singleton of the expression that the run evaluates.
TEST_F(ExtrasTest, QuotedElementsOfAnExpressionAreTakenWhole) {
  start("xset a (a1 - a4) ;\nxset c = a - \"a2\" ;\nxset d = a + \"z12\" ;\nxset e = \"a3\" + \"b7\" ;\n");
  ASSERT_EQ(run(), 0) << out();
  auto singletons = [](std::int32_t set) {
    std::int32_t skip = 0;
    for (std::int32_t s = 1; s < set; ++s) skip += kvbas1::numsetsingleton(s);
    std::string v;
    for (std::int32_t k = 1; k <= kvbas1::numsetsingleton(set); ++k)
      v += (k > 1 ? " " : "") + std::string(kvbas1::setsingletonarray(skip + k).trimmed());
    return v;
  };
  EXPECT_EQ(singletons(numst - 2), "a2");
  EXPECT_EQ(singletons(numst - 1), "z12");
  EXPECT_EQ(singletons(numst), "a3 b7");
}

TEST_F(ExtrasTest, DeferredComplementWaitsForTheElementsOfTheSecondSet) {
  start("xset a (a1 - a4) ;\nxset u size 3 ;\nxsubset (by_numbers) u is subset of a read element numbers from file data "
        "header \"UNUM\" ;\nxset c = a - u ;\n");
  ASSERT_EQ(run(), 0) << out();
  const std::int32_t c = numst;
  EXPECT_EQ(stelst(c).view(), "u");
  EXPECT_EQ(stiscn(c), -100);
  EXPECT_EQ(stisin(c), c - 2);
  EXPECT_EQ(stiein(c), c - 1);
  EXPECT_EQ(sstp(numss).view(), "C");
  EXPECT_EQ(ssltsn(numss), c);
  EXPECT_EQ(ssbgsn(numss), c - 2);
}

class ExpressionErrors : public ExtrasTest, public ::testing::WithParamInterface<set_error> {};

TEST_P(ExpressionErrors, FaultyExpressionIsNotCommitted) {
  const set_error& c = GetParam();
  start("xset a (a1 - a4) ;\nxset d (a3, x9) ;\nxset u size 3 ;\n" + c.statement + "\n");
  EXPECT_EQ(run(), 1);
  EXPECT_NE(out().find(c.reason), std::string::npos) << out();
}

INSTANTIATE_TEST_SUITE_P(
    Extras, ExpressionErrors,
    ::testing::Values(
        set_error{"xset c = a - d ;", " Set 'd' is not a subset of set 'a'."},
        set_error{"xset c = a + u ;", " Sets in set expression statements must have element names."},
        set_error{"xset c = (a ;", " Bracket mismatch problem in set expression."},
        set_error{"xset c = (a) - d) ;", " Is no earlier matching \"(\""},
        set_error{"xset c = a + ;", "Expecting set name or element or ( as part of set expression."},
        set_error{"xset c = a + d d ;", "Expecting set operator or ) as part of set expression."}));

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::test

namespace vz::test {
namespace VZ_TEST_FILE {
namespace {

TEST_F(ExtrasTest, FailedSetInsidePostsimStretchLeavesEarlierFlagsAlone) {
  start("xset a (a1 - a2) ;\nxpostsim (begin) ;\nxset a size 2 ;\nxsubset a is subset of nosuch ;\nxpostsim (end) ;\n");
  const std::int32_t subsets_before = kxkvcom1::numss;
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(kxkvcom1::stpostsim(kxkvcom1::numst).view(), "n");
  if (subsets_before > 0) {
    EXPECT_EQ(kxkvcom1::numss, subsets_before);
    EXPECT_EQ(kxkvcom1::sspostsim(subsets_before).view(), "n");
  }
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::test

namespace vz::test {
namespace VZ_TEST_FILE {
namespace {

using namespace kxkvcom1;

struct intertemporal_case {
  std::string statement;
  std::int32_t size;
  std::string szst;
  std::int32_t iscn, isin, iecn, iein;
};

class IntertemporalSets : public ExtrasTest, public ::testing::WithParamInterface<intertemporal_case> {};

TEST_P(IntertemporalSets, ElementSpecificationIsKept) {
  const intertemporal_case& c = GetParam();
  start(c.statement + "\n");
  cstp(4) = "i";  // ELAS as an integer parameter: the number of periods
  csas(4) = "a";
  const std::int32_t tpstel_before = dxinc1::tpstel;
  ASSERT_EQ(run(), 0) << out();
  const std::int32_t s = numst;
  EXPECT_EQ(sttp(s).view(), "i");
  EXPECT_EQ(stelst(s).view(), "i");
  EXPECT_EQ(stszub(s), c.size);
  EXPECT_EQ(stszst(s).view(), c.szst);
  EXPECT_EQ(stistm(s).trimmed(), "p");
  EXPECT_EQ(stiscn(s), c.iscn);
  EXPECT_EQ(stisin(s), c.isin);
  EXPECT_EQ(stiecn(s), c.iecn);
  EXPECT_EQ(stiein(s), c.iein);
  EXPECT_EQ(stadd(s), tpstel_before + 1);
  EXPECT_EQ(dxinc1::tpstel, tpstel_before + c.size);
}

TEST_F(ExtrasTest, IntertemporalElementsOfARunWithAPreliminaryPassHaveNoRecordsYet) {
  start("xset (intertemporal) t maximum size 20 (p[0] - p[elas - 1]) ;\n");
  cstp(4) = "i";
  csas(4) = "a";
  dxinc1::dopre = true;
  const std::int32_t tpstel_before = dxinc1::tpstel;
  const std::int32_t stadd_before = stadd(numst + 1);
  ASSERT_EQ(run(), 0) << out();
  EXPECT_EQ(stelst(numst).view(), "i");
  EXPECT_EQ(stadd(numst), stadd_before);
  EXPECT_EQ(dxinc1::tpstel, tpstel_before);
}

INSTANTIATE_TEST_SUITE_P(
    Extras, IntertemporalSets,
    ::testing::Values(intertemporal_case{"xset (intertemporal) t (p[0] - p[9]) ;", 10, "f", 0, 0, 0, 9},
                      intertemporal_case{"xset (intertemporal) t size 10 (p[1] - p[10]) ;", 10, "f", 0, 1, 0, 10},
                      intertemporal_case{"xset (intertemporal) t maximum size 20 (p[0] - p[elas - 1]) ;", 20, "i", 0, 0,
                                         4, -1},
                      intertemporal_case{"xset (intertemporal) t (p[0]) ;", 1, "f", 0, 0, 0, 0},
                      intertemporal_case{"xset (intertemporal) t (p[-1] - p[elas + 1]) ;", 0, "i", 0, -1, 4, 1}));

class IntertemporalErrors : public ExtrasTest, public ::testing::WithParamInterface<set_error> {};

TEST_P(IntertemporalErrors, FaultySpecificationIsReported) {
  const set_error& c = GetParam();
  start(c.statement + "\n");
  cstp(4) = "i";
  csas(4) = "a";
  const std::int32_t sets_before = numst;
  EXPECT_EQ(run(), 1);
  EXPECT_NE(out().find(c.reason), std::string::npos) << out();
  EXPECT_EQ(numst, sets_before);
}

INSTANTIATE_TEST_SUITE_P(
    Extras, IntertemporalErrors,
    ::testing::Values(
        set_error{"xset (intertemporal) t size 10 (p[0] - p[10]) ;", " Number of elements 11 does not agree with set size 10 specified."},
        set_error{"xset (intertemporal) t size 10 (p[0] - p[elas - 1]) ;", " Set size fixed but not a fixed number of elements."},
        set_error{"xset (intertemporal) t maximum size 20 (p[0] - p[9]) ;", " The fixed number 10 of elements does not agree with the"},
        set_error{"xset (intertemporal) t (p[elas] - q[elas]) ;", " Intertemporal elements stems are different."},
        set_error{"xset (intertemporal) t (period1[0]) ;", " Intertemporal element stem names are restricted to 6 characters."},
        set_error{"xset (intertemporal) t (p[-elas]) ;", "Expecting integer as part of intertemporal element."},
        set_error{"xset (intertemporal) t (p[1 + elas]) ;", "Expecting ']' as part of intertemporal element specification."},
        set_error{"xset (intertemporal) t (p[value]) ;", " This is not an integer coefficient."},
        set_error{"xset (intertemporal) t (p[0] ;", "Expecting '-' or ')' as part of intertemporal element specification."},
        set_error{"xset (intertemporal) t read elements from file data header \"T\" ;",
                  " \"READ ELEMENTS\" is not allowed for intertemporal sets."}));

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::test
