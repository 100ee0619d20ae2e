// The terminal dialogues of the closure on the tiny model (3 regions, 2 commodities; p_VALUE and
// p_PRICE over COM x REG, p_TOTAL over REG; 9 equations, 15 components), answered by typed
// (piped) lines in recovery mode and from a Stored-input file outside it: the choice of the
// closure's source, the prompts, the editor, the menu of choices and the lists dialogue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "closure/closure_editor.hpp"
#include "closure/closure_step.hpp"
#include "closure/closure_tables.hpp"
#include "memory/dxinc5.hpp"
#include "closure/terminal_choice.hpp"
#include "closure_support.hpp"
#include "core/state.hpp"
#include "core/unit_pool.hpp"
#include "core/vzrun.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc6.hpp"
#include "run/open_files.hpp"
#include "run/options_dialogue.hpp"
#include "tiny/model_description.hpp"

namespace {
namespace VZ_TEST_FILE {

using ints = std::vector<std::int32_t>;

class Dialogue : public vz::test::VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    vz::test::fill_model_tables(tiny_model::description, tiny_model::example);
    dxinc1::pgdsim = true;
    vzscmf(false, e);
  }
  // Answers come from a Stored-input file, as after "-sti name" (recovery mode off).
  void stored_input(const std::string& text) {
    write_file("s.sti", text);
    vzbas1_variables::sticml = true;
    vzbas1_variables::stifil = "s.sti";
    bool bat = false, bpr = false, tsif = false, tlog = false, tlogop = false, trpt = false, kptlog = false;
    char tsti = 'n';
    vz::ftext<70> mes;
    vzpbop('+', "sti", bat, bpr, tsti, tsif, tlog, mes, "test program", tlogop, trpt, kptlog, e);
    ASSERT_EQ(tsti, 'u') << out();
    clear_output();
  }
  // The closure step at the terminal; the exit code, or 0 when it returned.
  int step() {
    try {
      std::int32_t envun = 0;
      vzunit("new", envun, e);
      kven("kv", false, "test program", 8000, 8000, 30000, envun, false, uma28, luop, savelu, saveun,
           std::span<char>(dxinc5::bgset1.data(), dxinc5::bgset1.size()),
           std::span<char>(dxinc5::sbset1.data(), dxinc5::sbset1.size()), abtsim, true, e);
    } catch (const vz::ProcessExit& x) {
      return x.code;
    }
    return 0;
  }
  ints exogenous() const { return ints(dxinc1::excmp.data(), dxinc1::excmp.data() + 3); }
  bool has(const std::string& s) const { return out().find(s) != std::string::npos; }
  std::size_t count(const std::string& s) const {
    std::size_t n = 0;
    for (std::size_t p = out().find(s); p != std::string::npos; p = out().find(s, p + 1)) ++n;
    return n;
  }
  vz::errmes_t e;
  std::int32_t saveun = 0;
  float uma28 = 0;
  bool luop = false, savelu = false, abtsim = false;
};

TEST_F(Dialogue, PipedSessionReasksAndEdits) {
  bool isrec = false;
  vzrec(isrec, e);
  ASSERT_TRUE(isrec);
  feed_terminal({"q",                                // not a choice: asked again
                 "x",                                // every component exogenous: not valid
                 "",                                 // modify
                 "?", "? sw zz", "zz",               // help, detailed help, not a command
                 "f",                                // not valid yet
                 "sn p_TOTAL p_PRICE", "wx p_VALUE", "sw p_VALUE p_TOTAL", "sw p_VALUE p_PRICE",
                 "sw p_PRICE p_VALUE",               // and back again
                 "f",
                 "",                                 // use it
                 "",                                 // save nothing
                 "0.5"});                            // the pivot threshold
  ASSERT_EQ(step(), 0) << out();
  EXPECT_EQ(exogenous(), (ints{6, 0, 0}));
  EXPECT_EQ(dxinc1::endcmp(3), 6);
  EXPECT_TRUE(has(" Your choice 'q' is not one of those expected."));
  EXPECT_TRUE(has("Please enter your choice again."));
  EXPECT_TRUE(has("\n How do you want to start specifying your closure ?"));
  EXPECT_TRUE(has(vz::test::screen({"", "Type a CARRIAGE RETURN (or [m]) if you wish",
                                    " to modify the current exogenous/endogenous split.",
                                    "(Alternativly, type [s] to start again"})));
  EXPECT_TRUE(has("(Starting modifying your current closure.)"));
  EXPECT_TRUE(has("sw <v1> <v2>      SWap v1 and v2 (two variables)."));
  EXPECT_TRUE(has("To SWAP two variables."));
  EXPECT_TRUE(has(" There is no command called 'zz'."));
  EXPECT_TRUE(has("This is not one of the expected commands."));
  EXPECT_TRUE(has("(Enter '?' for a list of legal commands)"));
  EXPECT_TRUE(has("(Because your current closure is invalid,"));
  EXPECT_TRUE(has(" All of the 6 component(s) of 'p_VALUE' are exogenous."));
  EXPECT_TRUE(has("'p_VALUE' does not have the same number of components as 'p_TOTAL'."));
  EXPECT_TRUE(has(" All 6 component(s) of variable 'p_VALUE' set endogenous.."));
  EXPECT_TRUE(has(" All 6 component(s) of variable 'p_PRICE' set exogenous.."));
  EXPECT_TRUE(has("(Finished specifying closure.)"));
  EXPECT_TRUE(has("Do you wish to USE this closure?      [U]   (the default)"));
  EXPECT_TRUE(has("(Completed specifying a closure.)"));
  EXPECT_TRUE(has("Do you wish to save an"));
  EXPECT_FLOAT_EQ(uma28, 0.5F);
}

TEST_F(Dialogue, StoredInputSessionStopsOnBadInput) {
  stored_input("x\n\nzz\n");
  EXPECT_EQ(step(), 1);
  EXPECT_TRUE(has("This is not one of the expected commands."));
  EXPECT_TRUE(has("(E-Unexpected input in non-recovery mode)")) << out();
  EXPECT_FALSE(has("(Enter '?' for a list of legal commands)"));
}

TEST_F(Dialogue, PromptsVariableByVariable) {
  feed_terminal({"p",
                 "w", "a",           // p_VALUE: which, then all
                 "s", "1", "2",      // p_TOTAL: one component, number 2
                 "n",                // p_PRICE: none
                 "",                 // not valid (7 exogenous): modify
                 "sns p_TOTAL", "1", "2", "f",
                 "u", "n", "0.1"});
  ASSERT_EQ(step(), 0) << out();
  EXPECT_EQ(exogenous(), (ints{6, 0, 0}));
  EXPECT_TRUE(has("CHOICE OF WHICH  VARIABLES YOU WANT"));
  EXPECT_TRUE(has(" What follows is a list of all the  variables."));
  EXPECT_TRUE(has(" Variable 'p_VALUE' has 6 components."));
  EXPECT_TRUE(has(" Type in the NUMBER of components of 'p_TOTAL' you wish to set exogenous."));
  EXPECT_TRUE(has("   Total number (of components) chosen to\n    be exogenous is 7."));
  EXPECT_TRUE(has("(You require 1 more endogenous.)"));
}

TEST_F(Dialogue, GivingUpAndStartingAgain) {
  feed_terminal({"n", "s", "g", "n", "g", ""});
  ASSERT_EQ(step(), 0) << out();
  EXPECT_TRUE(abtsim);
  EXPECT_EQ(count("\n Are you sure?   [Y/n]"), 2u);
  // Outside recovery mode, g gives up at once.
  vz::state::reset_all();
  vz::test::fill_model_tables(tiny_model::description, tiny_model::example);
  vzscmf(false, e);
  stored_input("g\n");
  ASSERT_EQ(step(), 0) << out();
  EXPECT_TRUE(abtsim);
  EXPECT_FALSE(has("Are you sure?"));
}

TEST_F(Dialogue, ExistingClosureFromAnEnvironmentFile) {
  // A closure saved by the editor, then used.
  feed_terminal({"x", "m", "sn p_TOTAL p_PRICE", "save", "saved", "f", "", "", "0.1"});
  ASSERT_EQ(step(), 0) << out();
  EXPECT_TRUE(has("ENVIRONMENT FILE TO BE SAVED"));
  EXPECT_TRUE(has("(Environment saved.)"));
  vz::state::reset_all();
  vz::test::fill_model_tables(tiny_model::description, tiny_model::example);
  vzscmf(false, e);
  dxinc1::pgdsim = true;
  clear_output();
  feed_terminal({"e", "e", "saved", "u", "e", "copy", "0.2"});
  ASSERT_EQ(step(), 0) << out();
  EXPECT_EQ(exogenous(), (ints{6, 0, 0}));
  EXPECT_TRUE(has("\n ENVIRONMENT FILE TO BE USED"));
  EXPECT_TRUE(has(" Saved Environment file 'copy.en4'"));
  // An unknown file at the terminal in recovery mode goes back to the menu.
  vz::state::reset_all();
  vz::test::fill_model_tables(tiny_model::description, tiny_model::example);
  vzscmf(false, e);
  clear_output();
  feed_terminal({"e", "e", "none", "n", "g", "y"});
  ASSERT_EQ(step(), 0) << out();
  EXPECT_EQ(count("How do you want to start specifying your closure ?"), 2u);
  EXPECT_TRUE(abtsim);
}

TEST_F(Dialogue, EditorSavesOnlyValidClosuresUnderNewNames) {
  feed_terminal({"x", "", "save", "sn p_TOTAL p_PRICE", "save", "t", "a", "n", "f", "", "", "0.1"});
  ASSERT_EQ(step(), 0) << out();
  EXPECT_TRUE(has("(Your current closure cannot be used,"));
  // t.en4 does not exist yet; the Stored-input file of another test would be refused.
  EXPECT_TRUE(has("(Environment saved.)"));
  EXPECT_TRUE(has("\n Do you still wish to abort?  [Y/n]"));
  EXPECT_TRUE(has("(Continuing to modify your current closure.)"));
}

TEST_F(Dialogue, EditorRefusesToSaveOverAFileInUse) {
  write_file("data.en4", "data");
  std::int32_t u = 0;
  vzunit("new", u, e);
  bool ok = false;
  opflpn(u, "data.en4", "old", "formatted", ok, e);
  ASSERT_TRUE(ok);
  feed_terminal({"x", "", "sn p_TOTAL p_PRICE", "save", "data", "f", "", "", "0.1"});
  ASSERT_EQ(step(), 0) << out();
  EXPECT_TRUE(has("  That file is in use in this run and would be lost."));
  EXPECT_TRUE(has("(Current closure NOT saved to an Environment file.)"));
  EXPECT_EQ(read_file("data.en4"), "data");
}

TEST_F(Dialogue, BriefPrompts) {
  vzsfpr(false, e);
  feed_terminal({"x", "g", "", "g", "y"});
  ASSERT_EQ(step(), 0) << out();
  EXPECT_TRUE(has("\n  E(xisting) P(rompts) X(exogenous) N(endogenous) G(ive up)\n"));
  EXPECT_FALSE(has("Please enter your choice now."));
  EXPECT_TRUE(abtsim);
}

// The menu of choices as the shock set-up uses it: exogenous components of the closure.
class Choice : public Dialogue {
 protected:
  void choose(const std::string& globan, const ints& oldcom, std::int32_t totold, const ints& oldlis) {
    vz::closure_tables t = vz::condensed_tables();
    t.vcnind = vcnind;
    t.vcstn = vcstn;
    t.dvcstn = 5;
    std::vector<char> bset(16), sset(16);
    newcom.assign(3, 0);
    newlis.assign(16, 0);
    std::int32_t nvch = 0;
    ints vord(3);
    try {
      chss("exogenous", "shocked", globan, 3, vz::text_array(dxinc1::cvcnam), ncomp, 16, "MMLIST", oldcom, totold,
           oldlis, newcom, totnew, newlis, totalc, 80, 16, bset, 16, sset, t, false, 1, vord, nvch, e);
    } catch (const vz::ProcessExit& x) {
      code = x.code;
    }
  }
  ints ncomp{6, 3, 6}, vcnind{2, 1, 2}, vcstn{2, 1, 1, 2, 1}, newcom, newlis;
  std::int32_t totnew = 0, totalc = 0, code = 0;
};

TEST_F(Choice, ListsDialogue) {
  // Old list: p_VALUE wholly, p_PRICE components 1 3 5.
  feed_terminal({"",                         // L, the default
                 "?", "? a q all",           // help
                 "a p_VALUE(COM,\"r002\")",  // two components by arguments
                 "c",
                 "s p_PRICE", "2", "1 5",    // two of p_PRICE's old components
                 "m",                        // no macros
                 "a (REG)",                  // no variable with one argument is old
                 "w", "zz", "n", "f"});
  dxinc6::setupssi4(e);
  choose("am1fsLw", {6, 0, 3}, 3, {1, 3, 5});
  ASSERT_EQ(code, 0) << out();
  EXPECT_EQ(newcom, (ints{2, 0, 2})) << out();
  EXPECT_EQ(totnew, 4);
  EXPECT_EQ(ints(newlis.begin(), newlis.begin() + 4), (ints{3, 4, 1, 5}));
  EXPECT_EQ(totalc, 4);
  EXPECT_TRUE(has("  L     LISTS of variables, all or some of whose"));
  EXPECT_TRUE(has(" Enter your choice now. ('L' is the default.)"));
  EXPECT_TRUE(has("a <list>         All  exogenous components of"));
  EXPECT_TRUE(has(" TO CHOOSE ALL exogenous COMPONENTS OF A VARIABLE"));
  EXPECT_TRUE(has(" TO QUIT THIS ATTEMPT AT CHOOSING A SET OF VARIABLES"));
  EXPECT_TRUE(has(" There is no command called 'all'."));
  EXPECT_TRUE(has("   TOTAL NUMBER OF shocked VARIABLES (SO FAR) IS 2."));
  EXPECT_TRUE(has("  Just 2 of the 6 components of 'p_VALUE' -- namely components:\n  3-4"));
  EXPECT_TRUE(has(" There are no macro variables available for selection."));
  EXPECT_TRUE(has(" There are no variables of the form\n  '(REG)'\n  available for selection."));
  EXPECT_TRUE(has("  Just 3 of the 6 components of 'p_PRICE -- namely components:\n  1, 3, 5"));
  EXPECT_TRUE(has(" Do you want a list of the legal commands?   [Y/n]"));
  EXPECT_TRUE(has("   Total number (of components) chosen to\n    be shocked is 4."));
}

TEST_F(Choice, FewAndOneAndAll) {
  feed_terminal({"f", "2", "p_VALUE", "p_VALUE", "1", "p_PRICE"});
  choose("am1fsLw", {6, 0, 3}, 3, {1, 3, 5});
  // The repetition is refused and the choice asked again; then one variable.
  EXPECT_TRUE(has(" Enter the NAME of the firstvector to be shocked."));
  EXPECT_TRUE(has(" Enter the NAME of the lastvector to be shocked."));
  EXPECT_TRUE(has("   This is a repetition since vector 'p_VALUE' has\n     already been chosen to be shocked."));
  EXPECT_TRUE(has(" Enter the NAME of thevector to be shocked."));
  EXPECT_EQ(newcom, (ints{0, 0, 3}));
  EXPECT_EQ(totalc, 3);
  EXPECT_TRUE(has("  (6 of these components were already shocked.)"));
}

TEST_F(Choice, BriefMenuAndEmptyChoices) {
  vzsfpr(false, e);
  feed_terminal({"m", "a"});
  choose("am1fsLw", {0, 0, 0}, 0, {});
  EXPECT_TRUE(has("\n   L(ists - the default) A(ll) M(acros) 1(one) F(ew) S(ome) W(hich)\n"));
  EXPECT_TRUE(has("  None of the exogenous variables are macros."));
  EXPECT_TRUE(has("This is not a valid choice since there must be at least one."));
  EXPECT_EQ(count("CHOICE OF WHICH exogenous VARIABLES YOU WANT"), 3u);
  EXPECT_NE(code, 0);  // the typed lines ran out at the third menu
}

TEST_F(Choice, OneLetterReturnsWhatItChose) {
  // No menu and nothing read; an empty choice goes back to the caller instead of round again.
  choose("a", {0, 0, 0}, 0, {});
  EXPECT_EQ(code, 0);
  EXPECT_EQ(totalc, 0);
  EXPECT_EQ(out(), vz::test::screen({""}));
}

TEST_F(Choice, FewWithoutOldComponents) {
  // In recovery mode the choice is asked again; from a Stored-input file the run stops (exit 1).
  feed_terminal({"f", "a"});
  choose("afsw", {0, 0, 0}, 0, {});
  EXPECT_TRUE(has("  None of the exogenous variables has a component that can be chosen."));
  EXPECT_TRUE(has(" Please make your choice again."));
  EXPECT_NE(code, 0);  // the typed lines ran out: no choice can be valid
}

TEST_F(Choice, FewWithoutOldComponentsFromStoredInput) {
  stored_input("f\n");
  choose("afsw", {0, 0, 0}, 0, {});
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(has("(E-Unexpected input in non-recovery mode)"));
}

TEST_F(Choice, FailedChoiceOutsideRecoveryModeStops) {
  // Outside recovery mode a failed choice stops the run.
  stored_input("m\n");
  choose("am1fsLw", {0, 0, 0}, 0, {});
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(has("(E-Unexpected input in non-recovery mode)"));
}

}  // namespace VZ_TEST_FILE
}  // namespace
