// The extra WRITE and DISPLAY statements on the tiny model (sets REG, COM and S@food; coefficient
// VALUE over COM and REG; variable p_VALUE): the entries of the WRITE and DISPLAY tables, the
// instruction groups and EXS records, and the errors.
#include <gtest/gtest.h>

#include "core/names.hpp"
#include "extras_support.hpp"

namespace vz::test {
namespace VZ_TEST_FILE {
namespace {

using namespace kxkvcom1;

class WriteTest : public ExtrasTest {
 protected:
  void start_with(const std::string& text) {
    start("xfile (new) out1 \"out1.har\" ;\n" + text);
    for (std::int32_t c = 1; c <= numcs; ++c) csas(c) = "a";
  }
  std::int32_t set_no(const std::string& name) const {
    for (std::int32_t s = 1; s <= numst; ++s)
      if (vz::equal_ignoring_case(stnam(s).trimmed(), name)) return s;
    return 0;
  }
  std::int32_t out1() const { return files_before + 1; }
  // The EXS records written, kind and group.
  std::vector<std::pair<std::string, std::int32_t>> records() {
    std::vector<std::pair<std::string, std::int32_t>> got;
    for (;;) {
      char head[6];
      std::int32_t value = -1;
      if (vz::io::begin_read_record(exsun) != 0) break;
      if (vz::io::read_item(exsun, head, sizeof head) != 0 || vz::io::read_item(exsun, &value, sizeof value) != 0) {
        ADD_FAILURE() << "short EXS record";
        break;
      }
      vz::io::end_read_record(exsun);
      got.emplace_back(std::string(head + 4, 2), value);
      if (got.back().first == "dn") break;
    }
    return got;
  }
};

struct write_case {
  std::string statement;
  std::int32_t file;  // -1 terminal, 1 the file out1, 0 none
  std::string header;
  char vltp;
  std::vector<std::string> args;  // sets of the arguments, "-n" an element number
  std::string label;
  std::string longname;
};

class WriteForms : public WriteTest, public ::testing::WithParamInterface<write_case> {};

TEST_P(WriteForms, AcceptedStatementFillsTheWriteEntry) {
  const write_case& c = GetParam();
  start_with(c.statement + "\n");
  ASSERT_EQ(run(), 0) << out();
  ASSERT_EQ(numwr, 1);
  EXPECT_EQ(wrfln(1), c.file == 1 ? out1() : c.file);
  EXPECT_EQ(wrhd(1).trimmed(), c.header);
  EXPECT_EQ(wrvltp(1).view()[0], c.vltp);
  EXPECT_EQ(wrlb(1).trimmed(), c.label);
  EXPECT_EQ(wrln(1).trimmed(), c.longname);
  for (std::size_t k = 0; k < 7; ++k) {
    std::int32_t expected = 0;
    if (k < c.args.size()) expected = c.args[k][0] == '-' ? std::stoi(c.args[k]) : set_no(c.args[k]);
    EXPECT_EQ(wrarg(1, static_cast<std::int32_t>(k) + 1), expected) << "argument " << k + 1;
  }
  EXPECT_EQ(igtp(numig).view(), "wr");
  EXPECT_EQ(igtbn(numig), 1);
  EXPECT_EQ(ncsrig(numig), 1);
  EXPECT_EQ(csrig(tcsrig), wrcsn(1));
  EXPECT_EQ(igpostsim(numig).view(), c.statement.find("(postsim)") != std::string::npos ? "y" : "n");
}

INSTANTIATE_TEST_SUITE_P(
    Extras, WriteForms,
    ::testing::Values(
        write_case{"xwrite value to terminal ;", -1, "", 'c', {"COM", "REG"}, "", ""},
        write_case{"xwrite (all,r,REG) (all,c,COM) value(c,r) to file out1 header \"VR\" longname \"value by region\" ;",
                   1, "VR", 'c', {"COM", "REG"}, "", "value by region"},
        write_case{"xwrite value(S@food, reg) to file out1 header \"VF\" #food only# ;", 1, "VF", 'c', {"S@food", "REG"},
                   "food only", ""},
        write_case{"xwrite (set) S@food to file out1 header \"SF\" ;", 1, "SF", 's', {}, "", ""},
        write_case{"xwrite (allsets) to file out1 ;", 1, "xXaS", 'S', {}, "", ""},
        write_case{"xwrite (postsim) p_value to terminal ;", -1, "", 'v', {"COM", "REG"}, "", ""}));

TEST_F(WriteTest, ElementArgumentMakesASetAndSubsetBeforeTheWrite) {
  start_with("xwrite value(\"food\", reg) to file out1 header \"VF\" ;\n");
  const std::int32_t sets_before = numst, subsets_before = numss;
  ASSERT_EQ(run(), 0) << out();
  // xfile, then the one-element set, its subset relation and the write.
  ASSERT_EQ(numig, groups_before + 4);
  EXPECT_EQ(igtp(groups_before + 2).view(), "st");
  EXPECT_EQ(igtp(groups_before + 3).view(), "ss");
  EXPECT_EQ(igtp(groups_before + 4).view(), "wr");
  EXPECT_EQ(numst, sets_before + 1);
  EXPECT_EQ(numss, subsets_before + 1);
  EXPECT_EQ(igtbn(groups_before + 2), numst);
  EXPECT_EQ(igtbn(groups_before + 3), numss);
  EXPECT_EQ(ncsrig(groups_before + 2), 0);
  EXPECT_EQ(ncsrig(groups_before + 4), 1);
  EXPECT_LT(wrarg(1, 1), 0) << "an element";
  EXPECT_EQ(wrseteltisin(1, 1), numst);
  const std::vector<std::pair<std::string, std::int32_t>> expected{
      {"st", groups_before + 2}, {"ss", groups_before + 3}, {"wr", groups_before + 4}, {"dn", 0}};
  EXPECT_EQ(records(), expected);
}

TEST_F(WriteTest, PostsimQualifierMarksTheStatementAndIsNotCarriedToTheNext) {
  start_with("xwrite (postsim) value(\"food\", reg) to terminal ;\nxwrite value to terminal ;\n");
  ASSERT_EQ(run(), 0) << out();
  for (std::int32_t g = groups_before + 2; g <= groups_before + 4; ++g) EXPECT_EQ(igpostsim(g).view(), "y") << g;
  EXPECT_EQ(stpostsim(numst).view(), "y");
  EXPECT_EQ(sspostsim(numss).view(), "y");
  EXPECT_EQ(igpostsim(numig).view(), "n");
  EXPECT_EQ(kxsdec::currentpostsim.view(), "n") << "the qualifier holds for its own statement only";
}

TEST_F(WriteTest, PostsimSetIsRefusedInTheStatementAfterAPostsimWrite) {
  start_with("xpostsim (begin) ;\nxset p (p1 - p2) ;\nxpostsim (end) ;\nxwrite (postsim, set) p to terminal ;\n"
             "xsubset p is subset of p ;\n");
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(count_out("is a Postsim one, so is  only allowed in Postsim statements."), 2u) << out();
  EXPECT_EQ(numwr, 1) << "the POSTSIM write itself is taken";
}

TEST_F(WriteTest, DisplayOfAVariableInAPostsimStatement) {
  start_with("xdisplay (postsim) p_value #all of it# ;\n");
  ASSERT_EQ(run(), 0) << out();
  ASSERT_EQ(numds, 1);
  EXPECT_EQ(dscsn(1), -1);
  EXPECT_EQ(dslb(1).trimmed(), "all of it");
  EXPECT_EQ(igtp(numig).view(), "ds");
  EXPECT_EQ(igpostsim(numig).view(), "y");
}

TEST_F(WriteTest, SubstitutedVariableCannotBeWritten) {
  start_with("xwrite (postsim) p_total to terminal ;\n");
  vcstat(2) = "s";
  EXPECT_EQ(run(), 1);
  EXPECT_NE(out().find("Sorry, cannot write or display values of variable \"p_TOTAL        \""), std::string::npos)
      << out();
  EXPECT_NE(out().find("E-Cannot write subbed out variable"), std::string::npos);
}

struct write_error {
  std::string statement;
  std::string reason;
};

class WriteErrors : public WriteTest, public ::testing::WithParamInterface<write_error> {};

// A coefficient of more than 7 arguments cannot be written or displayed.
class SevenArguments : public WriteTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SevenArguments, ACoefficientOfEightArgumentsIsRefused) {
  start_with(GetParam());
  // "total" declared over set 1 eight times: its argument sets at the end of csstn.
  using namespace kxkvcom1;
  bool found = false;
  std::int32_t n = 0;
  vz::errmes_t e;
  gicfd("total", numcs, csnam, 1, numcs, found, n, e);
  ASSERT_TRUE(found);
  const std::int32_t old = static_cast<std::int32_t>(csstn.size());
  std::vector<std::int32_t> kept(csstn.data(), csstn.data() + old);
  csstn.deallocate();
  csstn.allocate({vz::fdim(old + 8)}, 1);
  std::copy(kept.begin(), kept.end(), csstn.data());
  csstnp(n) = old + 1;
  csnind(n) = 8;
  EXPECT_EQ(run(), 1);
  EXPECT_NE(out().find("with more than 7 arguments."), std::string::npos) << out();
}

INSTANTIATE_TEST_SUITE_P(Extras, SevenArguments, ::testing::Values("xwrite total to terminal ;\n", "xdisplay total ;\n"));

TEST_P(WriteErrors, FaultyStatementAddsNoEntry) {
  const write_error& c = GetParam();
  start_with(c.statement + "\n");
  EXPECT_EQ(run(), 1);
  EXPECT_NE(out().find(c.reason), std::string::npos) << out();
  EXPECT_NE(out().find("E-Errors found in \"extra\" statements on Command file"), std::string::npos) << out();
}

INSTANTIATE_TEST_SUITE_P(
    Extras, WriteErrors,
    ::testing::Values(
        write_error{"xwrite nosuch to terminal ;", " Unknown coefficient."},
        write_error{"xwrite value(\"a\",\"a\",\"a\",\"a\",\"a\",\"a\",\"a\",\"a\") to terminal ;",
                    " Number of arguments must not exceed 7."},
        write_error{"xwrite p_value to terminal ;", " Can only write/display a Variable in a post-sim statement."},
        write_error{"xdisplay p_value ;", " Can only write/display a Variable in a post-sim statement."},
        write_error{"xwrite (set, allsets) to file out1 ;",
                    " WRITE type [SET or ALLSETS or BY_ELEMENTS] has already been specified."},
        write_error{"xwrite (postsim, postsim) value to terminal ;", "Qualifier \"PostSim\" has already been specified."},
        write_error{"xwrite (sideways) value to terminal ;",
                    " Expecting a WRITE qualifier SET/ALLSETS/BY_ELEMENTS/POSTSIM."},
        write_error{"xwrite (set value to terminal ;", " Expecting ')' to end WRITE qualifier SET."},
        write_error{"xdisplay (set) value ;", " Expecting the DISPLAY qualifier POSTSIM."},
        write_error{"xdisplay (postsim value ;", " Expecting ')' to end a DISPLAY qualifier."},
        write_error{"xwrite (by_elements) value to file out1 header \"MP\" ;",
                    " Only set mappings can be read/written BY_ELEMENTS."},
        write_error{"xwrite value to file out1 header \"C1\" #first# #second# ;",
                    " More than one lot of information given.  All but the first are ignored."},
        write_error{"xwrite (allsets) to file out1 header \"AB\" ;",
                    " Expected labelling information or ';'."},
        write_error{"xwrite (set) nosuch to terminal ;", " Unknown set."},
        write_error{"xwrite (all,c,COM) (set) S@food to terminal ;", " No quantifiers are allowed when writing a set."},
        write_error{"xwrite (shortsetelt) value to terminal ;",
                    "\"ShortSetElt\", \"LongSetElt\" and \"NoFirstCol\" only allowed"},
        write_error{"xwrite value to file out1 header \"AB\" ;\nxwrite value to file out1 header \"ab\" ;",
                    " A previous WRITE statement writes to the"},
        write_error{"xwrite (allsets) to file out1 ;\nxwrite (allsets) to file out1 ;",
                    " Cannot WRITE(ALLSETS) to this file since is"},
        write_error{"xwrite + to terminal ;", " Looking for a quantifier or a coefficient name."},
        write_error{"xdisplay value #a# x ;", " Expected information or ';'."}));

TEST_F(WriteTest, AllSevenKindsOfExtraStatementFillTheTablesAndTheWorkFile) {
  start_with(
      "xfile (old) in1 \"in1.har\" ;\n"
      "xset reg2 #two regions# (north, south) ;\n"
      "xset reg3 (north, south, east) ;\n"
      "xsubset reg2 is subset of reg3 ;\n"
      "xpostsim (begin) ;\n"
      "xtransfer \"ABCD\" from file in1 to file out1 ;\n"
      "xwrite (set) reg3 to file out1 header \"R3\" ;\n"
      "xdisplay value ;\n"
      "xpostsim (end) ;\n"
      "xwrite value to terminal ;\n");
  const std::int32_t sets_before = numst, subsets_before = numss;
  ASSERT_EQ(run(), 0) << out();
  EXPECT_EQ(numfl, files_before + 2);
  EXPECT_EQ(numst, sets_before + 2);
  EXPECT_EQ(numss, subsets_before + 1);
  EXPECT_EQ(numtr, 1);
  EXPECT_EQ(numwr, 2);
  EXPECT_EQ(numds, 1);
  EXPECT_EQ(elements_of(numst), "north south east");
  const std::int32_t g = groups_before;
  const char* kinds[] = {"fl", "fl", "st", "st", "ss", "ps", "tr", "wr", "ds", "ps", "wr"};
  const char* flags[] = {"n", "n", "n", "n", "n", "n", "y", "y", "y", "y", "n"};
  ASSERT_EQ(numig, g + 11);
  for (int k = 0; k < 11; ++k) {
    EXPECT_EQ(igtp(g + 1 + k).view(), kinds[k]) << k;
    EXPECT_EQ(igpostsim(g + 1 + k).view(), flags[k]) << k;
  }
  const std::vector<std::pair<std::string, std::int32_t>> expected{
      {"st", g + 3}, {"st", g + 4}, {"ss", g + 5}, {"tr", g + 7}, {"wr", g + 8}, {"ds", g + 9}, {"wr", g + 11}, {"dn", 0}};
  EXPECT_EQ(records(), expected);
  EXPECT_EQ(wrcsn(1), -(numst));
  EXPECT_EQ(wrcsn(2), 1);
  EXPECT_EQ(dscsn(1), 1);
}

TEST_F(WriteTest, CoefficientWithoutValuesCannotBeWritten) {
  start_with("xwrite value to terminal ;\n");
  csas(1) = "n";
  EXPECT_EQ(run(), 1);
  EXPECT_NE(out().find("since no values have been assigned to it."), std::string::npos) << out();
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::test

namespace vz::test {
namespace VZ_TEST_FILE {
namespace {

using namespace kxkvcom1;

class TableTest : public WriteTest {
 protected:
  void start_table(const std::string& statement) {
    start("xfile (new, text, sse) t \"t.csv\" ;\nxfile (new) h \"h.har\" ;\n" + statement + "\n");
    for (std::int32_t c = 1; c <= numcs; ++c) csas(c) = "a";
  }
};

struct table_case {
  std::string statement;
  std::string type;
  std::vector<std::int32_t> names;  // coefficient numbers, minus variable numbers
};

class TableForms : public TableTest, public ::testing::WithParamInterface<table_case> {};

TEST_P(TableForms, AcceptedTableFillsItsNames) {
  const table_case& c = GetParam();
  start_table(c.statement);
  const std::int32_t total_before = totcvwritetable;
  ASSERT_EQ(run(), 0) << out();
  ASSERT_EQ(numwr, 1);
  EXPECT_EQ(wrtabletype(1).view(), c.type);
  EXPECT_EQ(wrvltp(1).view(), "T");
  EXPECT_EQ(wrcsn(1), std::abs(c.names.front()));
  EXPECT_EQ(static_cast<bool>(wrvar(1)), c.names.front() < 0);
  ASSERT_EQ(numcvwritetable(1), static_cast<std::int32_t>(c.names.size()));
  EXPECT_EQ(totcvwritetable, total_before + static_cast<std::int32_t>(c.names.size()));
  for (std::size_t k = 0; k < c.names.size(); ++k) EXPECT_EQ(cvwritetable(total_before + 1 + static_cast<std::int32_t>(k)), c.names[k]) << k;
}

INSTANTIATE_TEST_SUITE_P(
    Extras, TableForms,
    ::testing::Values(table_case{"xwrite (table) value : share to file t ;", "S", {1, 3}},
                      table_case{"xwrite (table, nofirstcol) value : share : value to file t ;", "N", {1, 3, 1}},
                      table_case{"xwrite (table, longsetelt, longsetelt) value : share to file t #both# ;", "L", {1, 3}},
                      table_case{"xwrite (table) value(S@food, reg) : share to file t ;", "S", {1, 3}},
                      table_case{"xwrite (postsim, table) p_value : value to file t ;", "S", {-1, 1}}));

class TableErrors : public TableTest, public ::testing::WithParamInterface<write_error> {};

TEST_P(TableErrors, FaultyTableIsReported) {
  const write_error& c = GetParam();
  start_table(c.statement);
  EXPECT_EQ(run(), 1);
  EXPECT_NE(out().find(c.reason), std::string::npos) << out();
}

INSTANTIATE_TEST_SUITE_P(
    Extras, TableErrors,
    ::testing::Values(
        write_error{"xwrite (table, table) value to file t ;", "Qualifier \"TABLE\" has already been specified."},
        write_error{"xwrite (table, shortsetelt, longsetelt) value to file t ;",
                    "At most one of \"ShortSetElt\", \"LongSetElt\", \"NoFirstCol\" is allowed ."},
        write_error{"xwrite (table) value : share to terminal ;", " Write(TABLE) to terminal is not allowed."},
        write_error{"xwrite (table) value : share to file h header \"VS\" ;",
                    " Write(TABLE) only allowed to a NEW, TEXT file with SPREADSHEET or SSE order."},
        write_error{"xwrite (all,c,COM) (table) value(c, reg) : share to file t ;",
                    " Quantifiers not allowed in WRITE(TABLE) statement."},
        write_error{"xwrite (table) value : share(com, reg) to file t ;",
                    " Argument are not allowed in WRITE(TABLE) after second or subsequent Coeff/Var names."},
        write_error{"xwrite (table) value : total to file t ;", " This Coeff/Var has 1 arguments but the first Coeff/Var"}));

TEST_F(TableTest, TableOfItemsWithMoreThanTwoArgumentsIsRefusedWhenParsed) {
  start_table("xwrite (table) value : share to file t ;");
  // VALUE taken as an array of three arguments (its third one over the next coefficient's set).
  csnind(1) = 3;
  EXPECT_EQ(run(), 1);
  EXPECT_NE(out().find(" WRITE(TABLE) can only write Coeff/Vars with at most 2 arguments."), std::string::npos) << out();
  EXPECT_EQ(totcvwritetable, 0) << "no names of a refused table";
}

TEST_F(TableTest, SubstitutedVariableInATableStopsTheRun) {
  start_table("xwrite (postsim, table) total : p_total to file t ;");
  vcstat(2) = "s";
  EXPECT_EQ(run(), 1);
  EXPECT_NE(out().find("E-Cannot write subbed out variable"), std::string::npos) << out();
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::test
