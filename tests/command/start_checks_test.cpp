// Start-up resets, the checks of automatic accuracy, the Newton decision of each pass, the
// extra-statement counts and the actions report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/extra_counts.hpp"
#include "command/option_settings.hpp"
#include "command/start_checks.hpp"
#include "command_support.hpp"
#include "core/kvdebg.hpp"
#include "core/vzrun.hpp"

namespace {
namespace VZ_TEST_FILE {

class StartChecksTest : public vz::test::CommandTest {
 protected:
  bool has(const std::string& s) const { return out().find(s) != std::string::npos; }
  vz::errmes_t errmes;
};

TEST_F(StartChecksTest, RunFileFlagsCleared) {
  kvlg1::axsop = kvlg1::ensop = kvlg1::savelu = kvlg1::kpsmd = true;
  kvipfl();
  EXPECT_FALSE(kvlg1::axsop || kvlg1::ensop || kvlg1::savelu || kvlg1::kpsmd);
}

TEST_F(StartChecksTest, ElementStatusLetters) {
  std::string letters = "ukeux k";
  kvmels(10, 6, letters.data(), errmes);
  EXPECT_EQ(letters, "ukkukkk");  // the seventh is beyond numst
}

TEST_F(StartChecksTest, AutomaticAccuracyRefusals) {
  struct Case {
    bool usenwt, lowmem, scshm, ndewk, ucshm, doud;
    char sup, ssl;
    const char* message;  // empty: passes
  };
  const Case cases[] = {
      {true, false, false, false, false, true, 'n', 'a', "E-Aut acc and Newton incompatible"},
      {false, false, false, true, false, true, 'n', 'n', "E-Aut acc and low memory options incompatible"},
      {false, false, false, false, false, false, 'n', 'n', "E-Aut acc and NUD incompatible"},
      {false, false, false, false, false, true, 'l', 'n', "E-Aut acc and SUP,SSL incompatible"},
      {false, false, false, false, false, true, 'n', 'n', ""},
  };
  for (const auto& c : cases) {
    clear_output();
    const std::string message = c.message;
    if (message.empty()) {
      kvcaa(c.usenwt, c.lowmem, c.scshm, c.ndewk, c.ucshm, true, true, c.doud, c.sup, c.ssl, errmes);
      EXPECT_TRUE(out().empty()) << out();
      continue;
    }
    EXPECT_EQ(exit_code_of([&] {
                kvcaa(c.usenwt, c.lowmem, c.scshm, c.ndewk, c.ucshm, false, false, c.doud, c.sup, c.ssl, errmes);
              }),
              1);
    EXPECT_TRUE(has(message)) << out();
    EXPECT_EQ(out().find("Automatic accuracy cannot be used"), out().rfind("Automatic accuracy cannot be used"));
  }
}

struct NewtonPass {
  bool isextp = false, doeq = true, usenwt = true, prelim = false, pgdsim = true;
  std::int32_t kstepa = 1, npassa = 3, kmstsl = 1, nmstsl = 3;
  const char* method = "euler";
};

TEST_F(StartChecksTest, NewtonDecisionWithoutQuestions) {
  struct Case {
    NewtonPass p;
    bool dostep;
    char newtan;
    std::int32_t newtca, npassa;
  };
  std::vector<Case> cases;
  NewtonPass nosim;
  nosim.pgdsim = false;
  nosim.method = "gragg";  // no simulation: the method is not checked
  cases.push_back({nosim, true, 'u', 0, 3});
  NewtonPass nonewton;
  nonewton.usenwt = false;
  cases.push_back({nonewton, true, 'u', 0, 3});
  NewtonPass prelim;
  prelim.prelim = true;
  cases.push_back({prelim, true, 'u', 0, 3});
  NewtonPass extrap;
  extrap.isextp = true;
  cases.push_back({extrap, false, 'n', 0, 3});
  NewtonPass beyond;
  beyond.kmstsl = 4;
  cases.push_back({beyond, false, 'n', 0, 3});
  cases.push_back({NewtonPass{}, true, 'c', 2, 5});
  NewtonPass last;
  last.kstepa = 3;
  cases.push_back({last, true, 'c', 6, 9});
  for (const auto& c : cases) {
    bool dostep = false;
    char newtan = '?';
    std::int32_t newtca = -7, npassa = c.p.npassa;
    kvnewt(c.p.isextp, c.p.doeq, dostep, c.p.usenwt, newtan, newtca, c.p.kstepa, npassa, c.p.method, c.p.kmstsl,
           c.p.nmstsl, 1, 1, c.p.prelim, c.p.pgdsim, errmes);
    EXPECT_EQ(dostep, c.dostep);
    EXPECT_EQ(newtan, c.newtan);
    EXPECT_EQ(newtca, c.newtca);
    EXPECT_EQ(npassa, c.npassa);
  }
}

TEST_F(StartChecksTest, NewtonNeedsEuler) {
  bool dostep = false;
  char newtan = ' ';
  std::int32_t newtca = 0, npassa = 3;
  EXPECT_EQ(exit_code_of([&] {
              kvnewt(false, true, dostep, true, newtan, newtca, 1, npassa, "gragg", 1, 3, 1, 1, false, true, errmes);
            }),
            1);
  EXPECT_TRUE(has("For Newton solution, you must select Newton's  method or Euler's method."));
  EXPECT_TRUE(has("E - Newton solution needs Euler method"));
}

TEST_F(StartChecksTest, NewtonQuestions) {
  newtl::nwtask = true;
  feed_terminal({"c", "-2", "u", "3"});
  bool dostep = false;
  char newtan = ' ';
  std::int32_t newtca = 0, npassa = 3;
  kvnewt(false, true, dostep, true, newtan, newtca, 1, npassa, "euler", 1, 3, 1, 1, false, true, errmes);
  EXPECT_EQ(newtan, 'c');
  EXPECT_EQ(newtca, 0);  // a negative answer counts as none
  EXPECT_EQ(npassa, 3);
  EXPECT_TRUE(has("add a Newton correction to the usual shocks  [c], or"));
  EXPECT_TRUE(has("How many (if any) subsequent Newton corrections do you want?"));
  kvnewt(false, true, dostep, true, newtan, newtca, 2, npassa, "euler", 1, 3, 1, 1, false, true, errmes);
  EXPECT_EQ(newtan, 'u');
  EXPECT_EQ(newtca, 3);
  EXPECT_EQ(npassa, 6);
}

TEST_F(StartChecksTest, ExtraStatementCounts) {
  load("xfile (new) f1 ;\n"
       "xset s1 (a, b, c) ;\n"
       "xset s2 = s1 - s3 ;\n"
       "xset s4 s1 union s2 ;\n"
       "xset s5 (x-1, y) ;\n"
       "xsubset s1 is subset of s2 ;\n"
       "xwrite c1 to terminal ;\n"
       "xdisplay c1 ;\n"
       "xtransfer h1 from file f1 ;\n"
       "xtransfer h2 from file f1 ;\n"
       "XFILE f2 ;\n");
  std::vector<std::int32_t> debg(400, 0);
  debg[80] = 1;
  std::int32_t nexfl, nexst, nexss, nexwr, nexds, nexig, nextr;
  kvcexs(true, nexfl, nexst, nexss, nexwr, nexds, nexig, nextr, 400, debg, errmes);
  ASSERT_FALSE(vz::is_error(errmes)) << errmes.view() << out();
  EXPECT_EQ(nexfl, 2);  // the reader stores the keyword in lower case
  EXPECT_EQ(nexst, 4);
  EXPECT_EQ(nexss, 2 + 2 + 1 + 1);
  EXPECT_EQ(nexwr, 1);
  EXPECT_EQ(nexds, 1);
  EXPECT_EQ(nextr, 2);
  EXPECT_EQ(nexig, 2 + 4 + 6 + 1 + 1 + 2);
  EXPECT_TRUE(has("  NEXFL=2, NEXIG=16\n  NEXST=4, NEXSS=6\n  NEXWR=1, NEXDS=1\n  NEXTR=2\n")) << out();
  for (std::int32_t i = 1; i <= vzcm::ncm; ++i) EXPECT_FALSE(vzcm::used(i));

  clear_output();
  kvcexs(false, nexfl, nexst, nexss, nexwr, nexds, nexig, nextr, 400, debg, errmes);
  EXPECT_EQ(nexig, 0);
  EXPECT_EQ(nexst, 0);
  EXPECT_TRUE(out().empty());
}

TEST_F(StartChecksTest, UsedStatementsNotCounted) {
  load("xwrite c1 to terminal ;\nxwrite c2 to terminal ;\n");
  vzcm::cmst(1) = -vzcm::cmst(1);
  std::vector<std::int32_t> debg(400, 0);
  std::int32_t nexfl, nexst, nexss, nexwr, nexds, nexig, nextr;
  kvcexs(true, nexfl, nexst, nexss, nexwr, nexds, nexig, nextr, 400, debg, errmes);
  EXPECT_EQ(nexwr, 1);
}

TEST_F(StartChecksTest, ActionsReport) {
  struct Case {
    std::int32_t neqpg, tnumce, numeq, ndspg, nwrpg, naspg, ntrpg;
    bool pgdsim;
    const char* report;
  };
  const Case cases[] = {
      {1, 10, 10, 2, 3, 4, 0, false,
       "     o can create the Equations file\n     o can produce 2 DISPLAYs\n     o can carry out 3 WRITEs\n"
       "     o can check 4 ASSERTIONs\n"},
      {1, 8, 10, 0, 0, 0, 5, true,
       "     o can create the Equations file (for the condensed system)\n     o can carry out 5 TRANSFERs\n"
       "     o can carry out multi-step simulations\n"},
      {0, 0, 0, 0, 0, 0, 1, false, "     o can carry out 1 TRANSFERs\n"},
      {0, 0, 0, 0, 0, 0, 0, true, "     o can carry out multi-step simulations\n"},
  };
  for (const auto& c : cases) {
    clear_output();
    kxcdpd(0, c.neqpg, c.tnumce, c.numeq, c.ndspg, c.nwrpg, c.naspg, c.ntrpg, true, c.pgdsim, true, errmes);
    std::string expected;
    for (std::size_t p = 0, q; (q = std::string(c.report).find('\n', p)) != std::string::npos; p = q + 1)
      expected += " " + std::string(c.report).substr(p, q - p + 1);
    EXPECT_EQ(out(), expected);
  }
  clear_output();
  kxcdpd(0, 0, 0, 0, 0, 0, 0, 0, false, false, false, errmes);
  EXPECT_EQ(out(), "      o can carry out no actions (as yet)\n");
  EXPECT_EQ(exit_code_of([&] { kxcdpd(0, 0, 0, 0, 0, 0, 0, 0, true, false, true, errmes); }), 1);
  EXPECT_TRUE(has("%% Stopping because are no actions to carry out."));
  EXPECT_TRUE(has("E-No actions to carry out"));
  EXPECT_EQ(exit_code_of([&] { kxcdpd(0, 1, 0, 0, 0, 0, 0, 0, false, false, false, errmes); }), 4);
  EXPECT_TRUE(has("E-SKPSMD problem"));
}

}  // namespace VZ_TEST_FILE
}  // namespace
