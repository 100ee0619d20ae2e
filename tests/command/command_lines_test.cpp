// The Command file's lines behind the statement store: every stored character knows the line it
// came from, a complaint of the reader gives the line, a word that would begin a statement where
// none may begin asks whether a ';' is missing, and the reader's first complaint is the run's cause.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "command/stmt_access.hpp"
#include "command_support.hpp"
#include "core/run_cause.hpp"
#include "core/state.hpp"
#include "core/vz_output.hpp"
#include "model/kvbas1.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::test::CommandTest;

class CommandLines : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    kvbas1::origcmfname = "t.cmf";
  }
  // The line of the word `word` of statement i (its first occurrence there).
  static std::int32_t line_of_word(std::int32_t i, std::string_view word) {
    const std::string_view st = vzcm::statement(i);
    const std::size_t at = st.find(word);
    EXPECT_NE(at, std::string_view::npos) << word;
    return vzcm::line_of(std::abs(vzcm::cmst(i)) + static_cast<std::int32_t>(at));
  }
};

TEST_F(CommandLines, EveryStoredWordKnowsItsLine) {
  load(
      "! A comment\n"                                  // 1
      "\n"                                             // 2
      "file base = base.har ; file sets = sets.har ;\n"  // 3
      "exogenous pop\n"                                // 4
      "   ! a comment inside the list\n"               // 5
      "\n"                                             // 6
      "    landarea ;\n"                               // 7
      "verbal description = First\n"                   // 8
      "second line ;\n"                                // 9
      "rest\n"                                         // 10
      "endogenous ;\n"                                 // 11
      "method = euler ; steps = 2 4 6 ;\n");           // 12
  ASSERT_EQ(vzcm::ncm, 7);
  struct Case {
    std::int32_t statement;
    const char* word;
    std::int32_t line;
  };
  const Case cases[] = {
      {1, "file", 3},       {1, "base.har", 3},    {2, "file", 3},     {2, "sets.har", 3}, {3, "exogenous", 4},
      {3, "pop", 4},        {3, "landarea", 7},    {3, ";", 7},        {4, "verbal", 8},   {4, "second", 9},
      {5, "rest", 10},      {5, "endogenous", 11}, {6, "method", 12},  {7, "steps", 12},   {7, "6", 12},
  };
  for (const Case& c : cases) EXPECT_EQ(line_of_word(c.statement, c.word), c.line) << c.statement << " " << c.word;
  EXPECT_EQ(vzcm::line_of(0), 0);
  // The first statement that begins with the words, whatever case they are written in.
  EXPECT_EQ(statement_line("file sets"), 3);
  EXPECT_EQ(statement_line("FILE BASE"), 3);
  EXPECT_EQ(statement_line("rest endogenous"), 10);
  EXPECT_EQ(statement_line("steps"), 12);
  EXPECT_EQ(statement_line("shock"), 0);
  EXPECT_EQ(statement_line("file other"), 0);
  EXPECT_EQ(statement_line(""), 0);
}

// A complaint of the reader names the line of the word it is about; where the word would begin a
// statement, it asks whether a ';' is missing. The first complaint is the cause of the run's stop.
TEST_F(CommandLines, TheReadersComplaintsGiveTheLine) {
  struct Case {
    const char* what;
    const char* text;
    std::vector<std::string> lines;  // printed after the complaint, in order
    std::string cause;
    std::int32_t line;
  };
  const Case cases[] = {
      {"a missing ';' after the method",
       "method = johansen\n"
       "steps = 1 ;\n",
       {"  %% Unexpected input 'steps'", "    Is a ';' missing at the end of the statement before 'steps'?",
        "    (Line 2 of Command file 't.cmf'.)"},
       "Unexpected input 'steps'. Is a ';' missing at the end of the statement before 'steps'?", 2},
      {"the same within one line, the keyword abbreviated",
       "exogenous a ;\n\nmethod = euler subint = 2 ;\n",
       {"  %% Unexpected input 'subint'", "    Is a ';' missing at the end of the statement before 'subint'?",
        "    (Line 3 of Command file 't.cmf'.)"},
       "Unexpected input 'subint'. Is a ';' missing at the end of the statement before 'subint'?", 3},
      {"a word that begins no statement, with what the statement takes there",
       "ma48 compress = f ;\n",
       {"  %% Unexpected input 'f'",
        "    The statement takes one of 'yes', 'no', 'few', 'slow', 'medium', 'fast' or 'veryfast' there.",
        "    (Line 1 of Command file 't.cmf'.)"},
       "Unexpected input 'f'. The statement takes one of 'yes', 'no', 'few', 'slow', 'medium', 'fast' or 'veryfast' "
       "there.",
       1},
      {"a method that is none of the methods",
       "method = rk4 ;\n",
       {"  %% Unexpected input 'rk4'",
        "    The statement takes one of 'johansen', 'euler', 'midpoint', 'gragg' or 'newton' there.",
        "    (Line 1 of Command file 't.cmf'.)"},
       "Unexpected input 'rk4'. The statement takes one of 'johansen', 'euler', 'midpoint', 'gragg' or 'newton' there.",
       1},
      {"a word in place of the ';' that the statement takes", "method = euler 5 ;\n",
       {"  %% Unexpected input '5'", "    The statement takes ';' there.", "    (Line 1 of Command file 't.cmf'.)"},
       "Unexpected input '5'. The statement takes ';' there.", 1},
      {"a misspelt keyword", "! first\nsolutoin file = a ;\n",
       {"  %% Unknown keyword 'solutoin'", "    (Line 2 of Command file 't.cmf'.)"}, "Unknown keyword 'solutoin'", 2},
      {"the last statement not ended", "method = euler ;\nsteps = 2\n\n! end\n",
       {"  %% Last command not complete '2'", "    (Line 2 of Command file 't.cmf'.)"},
       "Last command not complete '2'", 2},
      {"the first of two complaints is the cause", "methd = euler ;\nmethod = euler\nsteps = 2 ;\n",
       {"  %% Unknown keyword 'methd'", "    (Line 1 of Command file 't.cmf'.)"}, "Unknown keyword 'methd'", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vz::state::reset_all();
    kvbas1::origcmfname = "t.cmf";
    clear_output();
    EXPECT_EQ(exit_code_of([&] { load(c.text); }), 1);
    const std::string all = out();
    std::string expected;
    for (const std::string& l : c.lines) expected += l + "\n";
    EXPECT_NE(all.find(expected), std::string::npos) << all;
    EXPECT_EQ(vz::run_cause::message(), c.cause);
    EXPECT_EQ(vz::run_cause::command_file(), "t.cmf");
    EXPECT_EQ(vz::run_cause::command_line(), c.line);
    EXPECT_EQ(vz::run_cause::failure_line("E-Error in command file input", "t.log"),
              "The run failed: Command file 't.cmf', line " + std::to_string(c.line) + ": " + c.cause +
                  " (E-Error in command file input) - see the LOG file 't.log'");
  }
}

// In place of an unknown keyword the reader lists the words a statement may begin with, each once,
// in about a screenful.
TEST_F(CommandLines, AnUnknownKeywordIsAnsweredWithTheStatementsFirstWords) {
  kvbas1::origcmfname = "t.cmf";
  EXPECT_EQ(exit_code_of([&] { load("solutoin file = a ;\n"); }), 1);
  const std::string all = out();
  const std::size_t at = all.find("A statement begins with one of:");
  ASSERT_NE(at, std::string::npos) << all;
  const std::string list = all.substr(at, all.find(".\n", at) - at);
  std::vector<std::string> words;
  std::istringstream in(list.substr(std::string("A statement begins with one of:").size()));
  for (std::string w; in >> w;) words.push_back(w);
  for (const char* w : {"method", "shock", "solution", "ashock", "VZLUMaxColDense", "tshock", "xwrite", "final_level"})
    EXPECT_EQ(std::count(words.begin(), words.end(), std::string(w)), 1) << w << "\n" << list;
  EXPECT_LE(std::count(list.begin(), list.end(), '\n'), 20) << list;
  EXPECT_EQ(vz::run_cause::message(), "Unknown keyword 'solutoin'");
}

// Whether a word would begin a statement, by the reader's own rule: the first word of exactly one
// statement, written whole or as a leading part, in any case.
TEST(CommandWords, WordsThatWouldBeginAStatement) {
  struct Case {
    const char* word;
    bool starts;
  };
  const Case cases[] = {
      {"steps", true},  {"STEPS", true},     {"rest", true},    {"exogenous", true}, {"shock", true},
      {"subint", true}, {"method", true},    {"s", false},      {"e", false},        {"p_POP", false},
      {"10", false},    {"=", false},        {";", false},      {"", false},         {"uniform", false},
      {"endog", true},  {"landarea", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(starts_statement(c.word), c.starts) << c.word;
    EXPECT_EQ(missing_semicolon_note(c.word).empty(), !c.starts) << c.word;
  }
  EXPECT_EQ(missing_semicolon_note("rest"), "Is a ';' missing at the end of the statement before 'rest'?");
}

// The error shown in a statement gives the Command file's line in the LOG and as the place of the
// message that follows.
TEST_F(CommandLines, AnErrorShownInAStatementGivesItsLine) {
  load("method = euler ;\n\nshock p_POP\n   = uniform 10 ;\n");
  clear_output();
  vz::errmes_t e;
  const std::int32_t at = std::abs(vzcm::cmst(2)) + static_cast<std::int32_t>(vzcm::statement(2).find("uniform"));
  cmsep("sm", 2, at, e);
  EXPECT_NE(out().find("   (Line 4 of Command file 't.cmf'.)\n"), std::string::npos) << out();
  vz_output::vz_to_out_1('t', 0, " 'uniform' is wrong here.");
  EXPECT_EQ(vz::run_cause::message(), "'uniform' is wrong here.");
  EXPECT_EQ(vz::run_cause::command_line(), 4);
}

}  // namespace VZ_TEST_FILE
}  // namespace
