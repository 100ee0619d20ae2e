// Subtotals on agrolat's example instance: the count of subtotal statements, the component lists
// they name (variables, "%" commands, argument sets, descriptions), the subtotal work file with its
// five parts per subtotal read back (and its records as an independent reader sees them), the
// automatic subtotal of a complementarity run, and the statements' refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "closure/subtotal_setup.hpp"
#include "closure/subtotal_statements.hpp"
#include "core/kvdebg.hpp"
#include "core/seq_files.hpp"
#include "run/open_files.hpp"
#include "shock_support.hpp"

namespace {
namespace VZ_TEST_FILE {

using ints = std::vector<std::int32_t>;

// The file's records as their length fields frame them.
std::vector<std::string> records(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  const std::string b((std::istreambuf_iterator<char>(f)), {});
  std::vector<std::string> r;
  for (std::size_t p = 0; p + 8 <= b.size();) {
    std::int32_t n = 0;
    std::memcpy(&n, b.data() + p, 4);
    r.push_back(b.substr(p + 4, static_cast<std::size_t>(n)));
    p += 8 + static_cast<std::size_t>(n);
  }
  return r;
}

struct subtotal {
  std::int32_t number = 0;
  std::string description;
  ints counts, list;
};

class Subtotals : public vz::test::KitShocks {
 protected:
  const std::string shocks = "shock p_POP = uniform 10 ;\nshock p_INC_PC 1-5 = uniform 1 ;\n";
  // Shocks and subtotal statements read, then the subtotals set up; 0 or the exit code.
  int set_up(const std::string& statements, char cpapprox = ' ', bool twice = false) {
    EXPECT_EQ(run(shocks + statements), 0) << out();
    clear_output();
    try {
      vz::errmes_t e;
      vzunit("new", sbtuni, e);
      for (int k = 0; k < (twice ? 2 : 1); ++k) {
        if (k == 1) {
          clseq(sbtuni, "keep", e);
          nsubto = 0;
        }
        pzuist("kv", true, sbtope, sbtuni, "sim.sl4", "sln", nsubto, dxinc1::numcvc, dxinc1::cvcnam, cvcncp(),
               dxinc5::mmlist, {counts(dxinc1::shcomp), dxinc5::tshlst, counts(dxinc5::shlst)},
               {span(dxinc1::sbcomp), dxinc5::tsubli, span(dxinc5::sblist)},
               {counts(dxinc1::excmp), dxinc5::texlst, counts(dxinc5::exlst)}, 80,
               static_cast<std::int32_t>(dxinc5::bgset1.size()), chars(dxinc5::bgset1), chars(dxinc5::sbset1),
               dxinc5::mmcomp, tables, sbtdes, cpapprox, twice, e);
      }
    } catch (const vz::ProcessExit& x) {
      return x.code;
    }
    return 0;
  }
  // The subtotals on the file, read back by the reader of the shock columns.
  std::vector<subtotal> read_back() {
    vz::errmes_t e;
    vzrew(sbtuni, e);
    std::vector<subtotal> all;
    for (std::int32_t k = 1; k <= nsubto; ++k) {
      subtotal s;
      s.counts.assign(static_cast<std::size_t>(dxinc1::numcvc), -1);
      s.list.assign(static_cast<std::size_t>(dxinc5::mmlist), -1);
      std::int32_t tsubli = 0;
      vz::ftext<77> desc;
      vz::read_subtotal(sbtuni, k, dxinc1::numcvc, s.counts, dxinc5::mmlist, s.list, tsubli, desc, e);
      s.number = k;
      s.description = std::string(desc.trimmed());
      s.list.resize(static_cast<std::size_t>(tsubli));
      all.push_back(s);
    }
    return all;
  }
  std::int32_t count_of(const subtotal& s, const std::string& name) const {
    return s.counts[static_cast<std::size_t>(var(name) - 1)];
  }
  std::int32_t sbtuni = 0, nsubto = 0;
  bool sbtope = false;
  // The description's work space the caller gives (the set-up's own length unless a test changes it).
  std::string sbtdes = std::string(77, ' ');
};

TEST_F(Subtotals, TwoStatementsAndTheAutomaticOneLast) {
  ASSERT_EQ(set_up("subtotal p_POP = population ;\nSubtotal p_INC_PC = income and more ;\n", 'l'), 0) << out();
  EXPECT_TRUE(sbtope);
  EXPECT_EQ(nsubto, 3);
  const auto s = read_back();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].description, "population");
  EXPECT_EQ(count_of(s[0], "p_POP"), 17);
  EXPECT_EQ(count_of(s[0], "p_INC_PC"), 0);
  EXPECT_TRUE(s[0].list.empty());
  EXPECT_EQ(s[1].description, "income and more");
  EXPECT_EQ(count_of(s[1], "p_INC_PC"), 5);
  EXPECT_EQ(s[1].list, (ints{1, 2, 3, 4, 5}));
  EXPECT_EQ(s[2].description, "Cumulative solution from approximate run");
  EXPECT_EQ(count_of(s[2], "p_POP"), 17);
  EXPECT_EQ(count_of(s[2], "p_INC_PC"), 5);
  EXPECT_TRUE(has(" SHOCKED VARIABLES DEFINING SUBTOTAL NUMBER 2 \n")) << out();
  EXPECT_TRUE(has(" (Subtotal description is 'income and more'.)"));
  EXPECT_TRUE(has("  Total number (of components) chosen to\n    be summed over is 17."));
  EXPECT_TRUE(has(" SUBTOTAL NUMBER 3 will be the cumulative\n     solution from the approximate run."));
  // The records as written: number, description, list length, then the arrays.
  vz::errmes_t e;
  clseq(sbtuni, "keep", e);
  const auto r = records("sim.sbt");
  ASSERT_GE(r.size(), 5u);
  EXPECT_EQ(r[0].size(), 8u);
  EXPECT_EQ(r[0].substr(0, 4), "    ");
  std::int32_t n = 0;
  std::memcpy(&n, r[0].data() + 4, 4);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(r[1].size(), 81u);
  EXPECT_EQ(r[1].substr(4, 11), "population ");
  EXPECT_EQ(r[2].size(), 8u);
  std::memcpy(&n, r[3].data() + 8, 4);
  EXPECT_EQ(n, dxinc1::numcvc);  // the counts' total
  std::memcpy(&n, r[4].data() + 12, 4);
  EXPECT_EQ(n, 0);  // an empty list: one record of count 0
}

TEST_F(Subtotals, AutomaticFirst) {
  ASSERT_EQ(set_up("subtotal p_POP = population ;\n", 'f'), 0) << out();
  const auto s = read_back();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].description, "Cumulative solution from approximate run");
  EXPECT_EQ(s[1].description, "population");
}

TEST_F(Subtotals, OnlyShockedComponentsCount) {
  ASSERT_EQ(set_up("subtotal p_AOCROPgl p_INC_PC = unshocked and partly shocked ;\n"), 0) << out();
  const auto s = read_back();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(count_of(s[0], "p_AOCROPgl"), 0);
  EXPECT_EQ(count_of(s[0], "p_INC_PC"), 5);
  EXPECT_EQ(s[0].list, (ints{1, 2, 3, 4, 5}));
}

TEST_F(Subtotals, NoSubtotalNoFile) {
  ASSERT_EQ(set_up(""), 0);
  EXPECT_FALSE(sbtope);
  EXPECT_EQ(nsubto, 0);
  EXPECT_FALSE(std::ifstream("sim.sbt").good());
}

TEST_F(Subtotals, ReexaminedStatementsAreNumberedAgain) {
  ASSERT_EQ(set_up("subtotal p_POP = population ;\n", ' ', true), 0) << out();
  EXPECT_EQ(nsubto, 1);
  const auto s = read_back();
  EXPECT_EQ(s[0].description, "population");
}

TEST_F(Subtotals, PercentCommandsAndSets) {
  ASSERT_EQ(set_up("subtotal %all = everything ;\n"
                   "subtotal p_POP %none p_INC_PC = only income ;\n"
                   "subtotal (REG) = over regions ;\n"),
            0)
      << out();
  const auto s = read_back();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(count_of(s[0], "p_POP"), 17);
  EXPECT_EQ(count_of(s[0], "p_INC_PC"), 5);
  EXPECT_EQ(count_of(s[1], "p_POP"), 0);
  EXPECT_EQ(count_of(s[1], "p_INC_PC"), 5);
  EXPECT_EQ(count_of(s[2], "p_POP"), 17);
}

TEST_F(Subtotals, DescriptionLength) {
  const std::string d77(77, 'd');
  ASSERT_EQ(set_up("subtotal p_POP = " + d77 + " ;\n"), 0) << out();
  EXPECT_EQ(read_back()[0].description, d77);
  EXPECT_EQ(set_up("subtotal p_POP = " + d77 + "e ;\n"), 1);
  EXPECT_TRUE(has(" Subtotal description is too long.\n   (Subtotal descriptions cannot exceed 77 characters.)"))
      << out();
  EXPECT_TRUE(has("E-Subtotal too long"));
  // The limit is the system's, not the length of the caller's work space: a caller with a shorter
  // one is the program's fault, never a description refused or cut.
  sbtdes = std::string(70, ' ');
  EXPECT_EQ(set_up("subtotal p_POP = " + d77 + " ;\n"), 4);
  EXPECT_TRUE(has("E-Subtotal description buffer shorter than the descriptions")) << out();
  EXPECT_FALSE(has("Subtotal description is too long.")) << out();
}

TEST_F(Subtotals, Refusals) {
  struct row {
    const char* statements;
    int code;
    const char* message;
  };
  const row rows[] = {
      {"subtotal p_POP p_POP = twice ;", 1, "E-NOTNEW > 0 after CHAI1V called."},
      {"subtotal p_POP(REG) p_POP(\"EEU\") = twice ;", 1, "E-NOTNEW > 0 after CLCMPA called."},
      {"subtotal %what = unknown ;", 1, "E-Unknown % command"},
      {"subtotal %macro = scalars ;", 1, "E-No macros chosen"},
      {"subtotal (FCOM) = no variable ;", 1, "E-None chosen from set specification"},
      {"subtotal p_CALORIES = endogenous ;", 1, "E-Nothing summed over"},
  };
  for (const row& r : rows) {
    EXPECT_EQ(set_up(std::string(r.statements) + "\n"), r.code) << r.statements << "\n" << out();
    EXPECT_TRUE(has(r.message)) << r.statements << "\n" << out();
  }
  EXPECT_TRUE(has(" %% No exogenous components chosen to be summed over: a subtotal sums the effects of shocks"));
}

TEST_F(Subtotals, CountOfStatements) {
  ASSERT_EQ(run(shocks + "subtotal p_POP = a ;\nSUBTOTAL p_POP = b ;\n"), 0) << out();
  std::int32_t n = -1;
  vz::errmes_t e;
  kvcsbt(true, true, n, e);
  EXPECT_EQ(n, 2);
  kvcsbt(true, false, n, e);
  EXPECT_EQ(n, 0);
  kvcsbt(false, true, n, e);
  EXPECT_EQ(n, 0);
  kvdebg::debg(81) = 1;
  clear_output();
  kvcsbt(true, true, n, e);
  EXPECT_TRUE(has(" NSUBTO=2"));
}

TEST_F(Subtotals, OtherKeywordsMergeEveryStatement) {
  ASSERT_EQ(run(shocks + "cumulatively-retained endogenous p_CALORIES ;\ncumulatively-retained endogenous p_QCROPm ;\n"),
            0)
      << out();
  const std::int32_t nvar = dxinc1::numcvc;
  ints newcom(static_cast<std::size_t>(nvar)), newlis(static_cast<std::size_t>(dxinc5::mmlist));
  std::int32_t nnewls = 0, totalc = 0;
  std::vector<std::int32_t> comps(static_cast<std::size_t>(dxinc5::mmcomp));
  vz::errmes_t e;
  clear_output();
  cmchss("endogenous", "cumulatively-retained endogenous", 'n', nvar, dxinc1::cvcnam, cvcncp(), dxinc5::mmlist,
         "MMLIST", counts(dxinc1::endcmp), dxinc5::tndlst, counts(dxinc5::endlst), counts(dxinc1::endcmp),
         dxinc5::tndlst, counts(dxinc5::endlst), newcom, nnewls, newlis, totalc, 80,
         static_cast<std::int32_t>(dxinc5::bgset1.size()), chars(dxinc5::bgset1),
         static_cast<std::int32_t>(dxinc5::sbset1.size()), chars(dxinc5::sbset1), dxinc5::mmcomp, "MMCOMP", comps,
         tables, sbtdes, e);
  EXPECT_EQ(newcom[static_cast<std::size_t>(var("p_CALORIES") - 1)], 17);
  EXPECT_GT(newcom[static_cast<std::size_t>(var("p_QCROPm") - 1)], 0);
  EXPECT_TRUE(has("be cumulatively-retained endogenous is ")) << out();
  // No statement left: the default.
  cmchss("endogenous", "cumulatively-retained endogenous", 'n', nvar, dxinc1::cvcnam, cvcncp(), dxinc5::mmlist,
         "MMLIST", counts(dxinc1::endcmp), dxinc5::tndlst, counts(dxinc5::endlst), counts(dxinc1::endcmp),
         dxinc5::tndlst, counts(dxinc5::endlst), newcom, nnewls, newlis, totalc, 80,
         static_cast<std::int32_t>(dxinc5::bgset1.size()), chars(dxinc5::bgset1),
         static_cast<std::int32_t>(dxinc5::sbset1.size()), chars(dxinc5::sbset1), dxinc5::mmcomp, "MMCOMP", comps,
         tables, sbtdes, e);
  EXPECT_EQ(totalc, 0);
  EXPECT_EQ(exit_code_of([&] {
              cmchss("endogenous", "cumulatively-retained endogenous", '?', nvar, dxinc1::cvcnam, cvcncp(),
                     dxinc5::mmlist, "MMLIST", counts(dxinc1::endcmp), dxinc5::tndlst, counts(dxinc5::endlst),
                     counts(dxinc1::endcmp), dxinc5::tndlst, counts(dxinc5::endlst), newcom, nnewls, newlis, totalc,
                     80, static_cast<std::int32_t>(dxinc5::bgset1.size()), chars(dxinc5::bgset1),
                     static_cast<std::int32_t>(dxinc5::sbset1.size()), chars(dxinc5::sbset1), dxinc5::mmcomp,
                     "MMCOMP", comps, tables, sbtdes, e);
            }),
            1);
  EXPECT_TRUE(has(" The cumulatively-retained endogenous variables have not been specified."));
}

}  // namespace VZ_TEST_FILE
}  // namespace
