// The look at the Command file before the closure and the shocks are set up, the echo of a
// closure grouped by argument types, and the verbal description.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "closure/closure_echo.hpp"
#include "closure/closure_tables.hpp"
#include "closure/statement_scan.hpp"
#include "closure/verbal_description.hpp"
#include "closure_support.hpp"
#include "command/stmt_access.hpp"
#include "command/vzcm.hpp"
#include "core/state.hpp"
#include "model/kvbas1.hpp"
#include "run/command_line.hpp"

namespace {
namespace VZ_TEST_FILE {

using ints = std::vector<std::int32_t>;

class Scan : public vz::test::VzTest {
 protected:
  bool has(const std::string& s) const { return out().find(s) != std::string::npos; }
};

struct scan_case {
  const char* name;
  std::string cmf;
  bool doclos, doshck, isfnlv;
};

TEST_F(Scan, ClosureAndShockStatements) {
  const scan_case cases[] = {
      {"shocks only", "shock p_x = uniform 1 ;\n", false, false, false},
      {"equations file only", "use equations file e ;\n", true, false, false},
      {"closure and levels shock", "exogenous p_x ;\npercent_change p_y = 3 ;\nshock p_x = 1 ;\n", true, true, true},
      {"rate shock", "exogenous p_x ;\nshock p_x = rate% 3 from file f.har ;\n", true, true, true},
      {"rate in an ashock", "exogenous p_x ;\nashock p_x = rate% 3 from file f.har ;\n", true, true, false},
      {"coefficient shock", "exogenous p_x ;\nshock p_x = coefficient c ;\n", true, true, true},
      {"select coefficient", "rest endogenous ;\nshock p_x = select from coefficient c ;\n", true, true, true},
      {"select file", "rest endogenous ;\nshock p_x = select from file f.har ;\n", true, true, false},
      {"only an ashock", "swap p_x = p_y ;\nashock p_x = 2 ;\n", true, true, false},
      {"capital letters", "EXOGENOUS p_x ;\nSHOCK p_x = COEFFICIENT c ;\n", true, true, true},
  };
  for (const auto& c : cases) {
    vz::state::reset_all();
    vz::test::load_command_file(*this, c.cmf);
    std::vector<std::int32_t> marks(vzcm::cmst.data(), vzcm::cmst.data() + vzcm::ncm);
    bool doclos = false, doshck = false, isfnlv = false;
    vz::errmes_t e;
    kvclos(doclos, doshck, isfnlv, e);
    EXPECT_EQ(doclos, c.doclos) << c.name;
    EXPECT_EQ(doshck, c.doshck) << c.name;
    EXPECT_EQ(isfnlv, c.isfnlv) << c.name;
    // The store's use marks are as they were, and later searches still find every statement.
    EXPECT_EQ(std::vector<std::int32_t>(vzcm::cmst.data(), vzcm::cmst.data() + vzcm::ncm), marks) << c.name;
    for (const char* w : {"shock", "ashock"}) {
      std::int32_t n = 0;
      cmgnck(w, n, e);
      const bool there = std::string(c.cmf).find(std::string(w) + " ") != std::string::npos &&
                         (std::string(w) != "shock" || c.cmf.find("\nshock") != std::string::npos ||
                          c.cmf.find("\nSHOCK") != std::string::npos);
      if (there) {
        EXPECT_GT(n, 0) << c.name << " " << w;
      }
    }
  }
}

TEST_F(Scan, AutomatedHomogeneitySimulation) {
  vz::test::load_command_file(*this, "shock p_x = 1 ;\n");
  kvbas1::autohomosimtodo = 'r';
  bool doclos = false, doshck = false, isfnlv = false;
  vz::errmes_t e;
  kvclos(doclos, doshck, isfnlv, e);
  EXPECT_TRUE(doclos && doshck && isfnlv);
}

// The echo over hand-made tables: sets A (4 elements), B (2); variables and condensed blocks.
class Echo : public Scan {
 protected:
  void run(const ints& endcmp, ints exlst, ints endlst) {
    exlst.resize(20);
    endlst.resize(20);
    vz::closure_tables t;
    t.numst = 2;
    t.stnam = sets;
    t.ssz = ssz;
    t.vcnind = vcnind;
    t.vcstn = vcstn;
    t.numeq = 4;
    t.eqnind = eqnind;
    t.eqstat = eqstat;
    t.eqstn = eqstn;
    ints excmp(ncomp.size());
    for (std::size_t k = 0; k < ncomp.size(); ++k) excmp[k] = ncomp[k] - endcmp[k];
    vz::errmes_t e;
    enecl(static_cast<std::int32_t>(names.size()), names, ncomp, t, excmp, endcmp, 20, exlst, endlst, e);
  }
  std::vector<vz::ftext<12>> sets{"A", "B"};
  ints ssz{4, 2};
  std::vector<vz::ftext<15>> names{"u", "v", "w", "s"};
  ints ncomp{4, 4, 4, 1};
  ints vcnind{1, 1, 1, 0}, vcstn{1, 1, 1};
  // Blocks over A, A, A*B (not condensed) and a scalar one.
  ints eqnind{1, 1, 2, 0}, eqstn{1, 1, 1, 2};
  std::vector<vz::ftext<1>> eqstat{"c", "c", "b", "c"};
};

TEST_F(Echo, PartlyEndogenousVariablesBalance) {
  // Two blocks over A (8 rows): u all endogenous, v and w two of four each: "? ".
  run({4, 2, 2, 1}, {3, 4, 1, 2}, {1, 2, 3, 4});
  EXPECT_TRUE(has(vz::test::screen({"", "! A  [Size: 4.]", "!2 equations", "!1 variables with ALL components endogenous",
                                    "!2 var with SOME endog components.  (Total these endog comps is 4.)",
                                    "!Total equations here is 8. Total endog comps here is 8.", "Endogenous", "u",
                                    "v", " 1, 2", "w", " 3, 4", " ;", "Exogenous", "v", " 3, 4", "w", " 1, 2", " ;"})))
      << out();
  EXPECT_FALSE(has("Possible closure problem"));
  EXPECT_FALSE(has("There may be a problem"));
}

TEST_F(Echo, SuspectTypesAreNamedAgain) {
  // Only v partly endogenous: 8 equations against 6, and the scalar s exogenous against one block.
  run({4, 2, 0, 0}, {3, 4}, {1, 2});
  EXPECT_TRUE(has("!Total equations here is 8. Total endog comps here is 6."));
  EXPECT_TRUE(has(vz::test::screen({"", " There may be a problem with the following 2 argument types:",
                                    "  SCALARS (ie MACROS)", "  A", " Of course there may be problems with other "
                                                                    "argument types."})))
      << out();
  // The type of the block that is not condensed takes no part.
  EXPECT_FALSE(has("A*B"));
}

class Verbal : public Scan {
 protected:
  std::string lines() const {
    std::string s;
    for (std::int32_t k = 1; k <= verbal_description::numdes; ++k)
      s += std::string(verbal_description::desc(k).trimmed()) + "|";
    return s;
  }
  vz::errmes_t e;
};

TEST_F(Verbal, FromTheCommandFile) {
  vz::test::load_command_file(*this, "verbal description =\nFirst line\nsecond line\nthird ;\n");
  pzvdcf("euler", 3, ints{0, 2, 4, 6}, 1, false, e);
  EXPECT_EQ(verbal_description::mmdesc, 6);
  EXPECT_EQ(lines(), "First line|second line|third|[Solution method is euler. Steps = 2,4,6.]|[CMF file: t.cmf]|");
  EXPECT_TRUE(has(" VERBAL DESCRIPTION IS AS FOLLOWS:"));
}

TEST_F(Verbal, AutomaticLines) {
  vz::farray<vz::ftext<79>> d({vz::fdim(6)});
  std::int32_t n = 0;
  vz::test::load_command_file(*this, "method = gragg ;\n");
  vbdsce(6, n, d, "gragg", 2, ints{0, 3, 5}, 1, true, e);
  EXPECT_EQ(d(1), "[Solution method is gragg. Steps = 3,5. Automatic accuracy.]");
  n = 0;
  kvbas1::autohomosimtodo = 'r';
  vbdsce(6, n, d, "euler", 1, ints{0, 4}, 5, false, e);
  EXPECT_EQ(d(1), "[Solution method is euler. Steps = 4. 5 subintervals.]");
  EXPECT_EQ(d(2), "[Automated real homogeneity simulation.]");
  EXPECT_EQ(d(3), "[CMF file: t.cmf]");
  // Names of 60 and 70 characters: one line, then two; lines that do not all fit are left out.
  vzbas1_variables::cmdfil = std::string(60, 'a');
  n = 0;
  vbdsce(3, n, d, "euler", 1, ints{0, 1}, 1, false, e);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(d(3), "[CMF file: " + std::string(60, 'a') + "]");
  vzbas1_variables::cmdfil = std::string(68, 'a') + "bc";
  n = 0;
  vbdsce(4, n, d, "euler", 1, ints{0, 1}, 1, false, e);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(d(3), "[CMF file: " + std::string(68, 'a'));
  EXPECT_EQ(d(4), "bc]");
  n = 0;
  vbdsce(3, n, d, "euler", 1, ints{0, 1}, 1, false, e);
  EXPECT_EQ(n, 2);
}

TEST_F(Verbal, EmptyLongAndRepeatedStatements) {
  vz::test::load_command_file(*this, "verbal description = ;\n");
  pzvdcf("euler", 1, ints{0, 1}, 1, false, e);
  EXPECT_EQ(verbal_description::mmdesc, 4);
  EXPECT_EQ(verbal_description::desc(1), " ");
  vz::state::reset_all();
  vz::test::load_command_file(*this, "verbal description = " + std::string(100, 'z') + " ;\n");
  pzvdcf("euler", 1, ints{0, 1}, 1, false, e);
  EXPECT_EQ(verbal_description::desc(1).trimmed().size(), 79u);
  vz::state::reset_all();
  vz::test::load_command_file(*this, "verbal description = one ;\nverbal description = two ;\n");
  EXPECT_EQ(exit_code_of([&] { pzvdcf("euler", 1, ints{0, 1}, 1, false, e); }), 1);
  EXPECT_TRUE(has(" Found at least two lots of verbal description."));
  vz::state::reset_all();
  clear_output();
  vz::test::load_command_file(*this, "method = euler ;\n");
  EXPECT_EQ(exit_code_of([&] { pzvdcf("euler", 1, ints{0, 1}, 1, false, e); }), 1);
  EXPECT_TRUE(has(" Verbal description missing."));
}

TEST_F(Verbal, FromTheTerminal) {
  feed_terminal({"An experiment", "with two lines", "**END"});
  vbdsc("euler", 1, ints{0, 1}, 1, false, e);
  EXPECT_EQ(lines(), "An experiment|with two lines|[Solution method is euler. Steps = 1.]|");
  EXPECT_TRUE(has("**end               (followed by RETURN)"));
  vz::state::reset_all();
  feed_terminal({"**end"});
  vbdsc("euler", 1, ints{0, 1}, 1, false, e);
  EXPECT_EQ(lines(), "[Solution method is euler. Steps = 1.]|");
}

}  // namespace VZ_TEST_FILE
}  // namespace
