// Answer lines from the terminal and Stored-input files, typed number lists and one-letter
// choices.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "run/answers.hpp"
#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "core/state.hpp"
#include "run/typed_answers.hpp"
#include "core/unit_pool.hpp"
#include "core/vzrun.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

class AnswersTest : public vz::test::VzTest {
 protected:
  std::int32_t sti_unit = 0;
  // Answers come from a Stored-input file holding text, in state 'u' (or 'a').
  void use_stored_input(const std::string& text, char state = 'u') {
    write_file("answers.sti", text);
    vz::errmes_t pe;
    vzunit("new", sti_unit, pe);
    vz::io::open_spec how;
    how.file = "answers.sti";
    how.status = vz::io::status_t::old_file;
    ASSERT_EQ(vz::io::open(sti_unit, how), 0);
    vz::errmes_t e;
    vzssti(state, sti_unit, e);
    vzsrec(false, e);
  }
  std::string answer() {
    vz::ftext<20> a;
    vz::errmes_t e;
    vzincs(a, e);
    return std::string(a.view());
  }
  static std::string pad(const std::string& s) { return s + std::string(20 - s.size(), ' '); }
};

TEST_F(AnswersTest, CommentsBlankLinesAndTabs) {
  struct Case {
    std::string file;
    std::string answer;
  };
  const std::vector<Case> cases = {
      {"abc ! comment\n", "abc"},      // the blank before "!" is kept, the field pads
      {"!only a comment\nnext\n", "next"},
      {" ! note\n", ""},               // one blank
      {"\n", ""},
      {"a\tb\n", "a b"},
      {"x!!y\n", "x!y"},               // "!!" stands for one "!"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    vz::state::reset_all();
    clear_output();
    use_stored_input(c.file);
    EXPECT_EQ(answer(), pad(c.answer));
  }
  // The echo shows the whole line with its comment.
  vz::state::reset_all();
  clear_output();
  use_stored_input("abc ! comment\n");
  answer();
  EXPECT_EQ(out(), " abc ! comment\n");
}

TEST_F(AnswersTest, ControlZAtTheEndOfALine) {
  struct Case {
    std::string file;
    int reads;          // answers read before the stop
    std::string words;  // in the stop's output
    std::string message;
  };
  const std::vector<Case> cases = {
      // Accepted once, then the file ends: a Stored-input file in use stops at its end.
      {"1 2 3\x1a\n", 1, "(E--END OF FILE DURING READ)", ""},
      // More text after it: error A with the column and line of the Control-Z.
      {"1 2 3\x1a\n\n4\n", 2, "at character position 6 in line 1.",
       "(E-Control character in Stored-input file/terminal input)"},
      // Not at the end of the line: error B.
      {"1\x1a 2\n", 0, "Found a Control-Z character in the Stored-input file",
       "(E-Control character in Stored-input file/terminal input)"},
      // Another control character: error C with its code.
      {"ok\nabcd\x07x\n", 1, "at character position 5 in line 2\n abcd x",
       "[The offending character has ICHAR value 7.]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    vz::state::reset_all();
    clear_output();
    use_stored_input(c.file);
    for (int i = 0; i < c.reads; ++i) answer();
    EXPECT_EQ(exit_code_of([&] { answer(); }), 1);
    EXPECT_NE(out().find(c.words), std::string::npos) << out();
    EXPECT_NE(out().find(c.message), std::string::npos) << out();
  }
}

TEST_F(AnswersTest, AnswerLengthLimit) {
  use_stored_input(std::string(500, 'a') + "\n" + std::string(501, 'b') + "\n");
  vz::ftext<600> a;
  vz::errmes_t e;
  vzincs(a, e);
  EXPECT_EQ(a.len_trim(), 500u);
  EXPECT_EQ(exit_code_of([&] { vzincs(a, e); }), 1);
  EXPECT_NE(out().find("input line has at least 501 non-comment characters."), std::string::npos);
  EXPECT_NE(out().find("(E-Terminal input too long)"), std::string::npos);
}

TEST_F(AnswersTest, IncompleteStoredInputFileHandsOverToTheKeyboard) {
  use_stored_input("first\n", 'a');
  feed_terminal({"typed"});
  EXPECT_EQ(answer(), pad("first"));
  EXPECT_EQ(answer(), pad("typed"));
  EXPECT_NE(out().find("(Finished reading incomplete Stored-input file 'answers.sti'.)"), std::string::npos);
  char issti = '?';
  std::int32_t unit = 0;
  bool sif = false;
  vz::errmes_t e;
  vzsti(issti, unit, e);
  vzsif(sif, unit, e);
  EXPECT_EQ(issti, 'n');
  EXPECT_TRUE(sif);
  EXPECT_EQ(unit, sti_unit);
  vz::io::close(sti_unit);
  EXPECT_EQ(read_file(dir() / "answers.sti"), "first\ntyped\n");  // the answer completes the file
}

TEST_F(AnswersTest, EndOfKeyboardInputIsFatal) {
  EXPECT_EQ(exit_code_of([&] { answer(); }), 1);
  EXPECT_NE(out().find("  **STOP since end of file reached during\n     a read statement from default input unit *."),
            std::string::npos);
}

TEST_F(AnswersTest, LinesAreCountedPerSource) {
  feed_terminal({"a", "b"});
  answer();
  answer();
  char ch = ' ';
  std::int32_t l = 0, c = 0, cur = 0;
  vz::errmes_t e;
  vzstil("?", 'n', ch, l, c, cur, e);
  EXPECT_EQ(cur, 2);
  vzstil("L", 'u', ch, l, c, cur, e);
  EXPECT_EQ(cur, 0);
  EXPECT_EQ(exit_code_of([&] { vzstil("x", 'n', ch, l, c, cur, e); }), 4);
}

// ---- Typed number lists ------------------------------------------------------------------

struct list_case {
  std::vector<std::string> lines;  // typed at the terminal
  std::int32_t number;
  std::vector<std::int32_t> values;  // the result (empty: the run stops)
  std::string shown;                 // in the output
};

TEST_F(AnswersTest, IntegerListsInRecoveryMode) {
  const std::vector<list_case> cases = {
      {{"1,2 3*4"}, 5, {1, 2, 4, 4, 4}, ""},
      {{"1 2", "3"}, 3, {1, 2, 3}, ""},
      {{"0*7", "9"}, 1, {9}, ""},
      {{"1,2,"}, 2, {1, 2}, ""},
      {{"5*1", "7 8"}, 2, {7, 8},
       "  5*1\n    ?\n  Expecting 2 numbers but found (at least) 5.\n \n  Please input the 2 numbers again.\n"},
      {{"1.5", "3"}, 1, {3}, "  1.5\n  ?\n  Expecting one or more integers.\n \n  Please input the number again.\n"},
      {{"2*x", "4 4"}, 2, {4, 4}, "  2*x\n    ?\n"},
      {{"1,,2", "1 2"}, 2, {1, 2}, "  1,,2\n    ?\n"},
      {{",1", "1 2"}, 2, {1, 2}, "  ,1\n  ?\n"},
      {{"1 2 x", "5 6"}, 2, {5, 6}, "  1 2 x\n      ?\n"},
      {{"1001*1", std::string("1000*2")}, 1000, std::vector<std::int32_t>(1000, 2),
       "Expecting 1,000 numbers but found (at least) 1,001."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines[0]);
    vz::state::reset_all();
    clear_output();
    feed_terminal(c.lines);
    std::vector<std::int32_t> got(c.values.size(), -1);
    vz::errmes_t e;
    vzinia(static_cast<std::int32_t>(got.size()), got.data(), 1, c.number, 1, e);
    EXPECT_EQ(got, c.values);
    EXPECT_NE(out().find(c.shown), std::string::npos) << out();
  }
}

TEST_F(AnswersTest, EveryOtherElementAndReals) {
  feed_terminal({"1.5 2*2.25"});
  float a[6] = {0, 0, 0, 0, 0, 0};
  bool doneok = false;
  vz::errmes_t e;
  vzinra(0, "vz", 6, a, 2, 3, 2, doneok, e);
  EXPECT_TRUE(doneok);
  EXPECT_EQ(std::vector<float>(a, a + 6), (std::vector<float>{0, 1.5f, 0, 2.25f, 0, 2.25f}));
  // Nothing wanted: nothing read.
  vzinra(0, "vz", 6, a, 1, 0, 1, doneok, e);
  EXPECT_TRUE(doneok);
}

TEST_F(AnswersTest, BadListOutsideRecoveryModeStops) {
  vz::errmes_t e;
  vzsrec(false, e);
  feed_terminal({"5*1"});
  std::int32_t v[2] = {0, 0};
  EXPECT_EQ(exit_code_of([&] { vzinia(2, v, 1, 2, 1, e); }), 1);
  EXPECT_NE(out().find("(E-Unexpected input in non-recovery mode)"), std::string::npos);
}

TEST_F(AnswersTest, WrongArgumentsAreInternalErrors) {
  std::int32_t v[2] = {0, 0};
  bool doneok = false;
  vz::errmes_t e;
  EXPECT_EQ(exit_code_of([&] { vzini3(0, "vz", 2, v, 1, 3, 1, doneok, e); }), 4);
  EXPECT_NE(out().find("DimIntArray=2, JUMP=1"), std::string::npos);
  EXPECT_EQ(exit_code_of([&] { vzini3(0, "ft", 2, v, 1, 1, 1, doneok, e); }), 4);
}

TEST_F(AnswersTest, IntegerBetweenBounds) {
  feed_terminal({"0", "4", "2"});
  std::int32_t v = 0;
  vz::errmes_t e;
  vzbet(1, 3, v, e);
  EXPECT_EQ(v, 2);
  EXPECT_NE(out().find("Your input 0 is lower than expected.\n   It must be at least 1."), std::string::npos);
  EXPECT_NE(out().find("Your input 4 is larger than expected.\n   It must not be more than 3."), std::string::npos);
  EXPECT_EQ(exit_code_of([&] { vzbet(4, 3, v, e); }), 4);

  clear_output();
  feed_terminal({"0", "1"});
  vz::errmes_t e2;
  vzinim(v, 1, e2);
  EXPECT_EQ(v, 1);
  EXPECT_NE(out().find("Your response must be greater than or equal to 1."), std::string::npos);
}

// ---- One-letter choices -------------------------------------------------------------------

TEST_F(AnswersTest, Choices) {
  struct Case {
    std::string list;
    std::vector<std::string> typed;
    char result;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"yn", {"y"}, 'y', ""},
      {"yn", {"Y"}, 'y', ""},
      {"yn", {"yes"}, 'y', ""},
      {"YN", {"y"}, 'Y', ""},
      {"yn", {"x", "n"}, 'n',
       "  Your choice 'x' is not one of those expected.\n  Your choice must be one of the following:\n   y  n\n "
       "Please enter your choice again.\n"},
      {"yn", {"", "n"}, 'n', " Your choice '' is not one of those expected."},
      {"abcdefghijklmnopqrstu", {"z", "a"}, 'a', "not one of those expected.\n Please enter"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list + " " + c.typed[0]);
    vz::state::reset_all();
    clear_output();
    feed_terminal(c.typed);
    vz::ftext<1> choice;
    vz::errmes_t e;
    ansck(choice, c.list, e);
    EXPECT_EQ(choice.at(1), c.result);
    EXPECT_NE(out().find(c.shown), std::string::npos) << out();
  }
}

TEST_F(AnswersTest, WrongChoiceInBatchStops) {
  vz::errmes_t e;
  vzsrec(false, e);
  feed_terminal({"x"});
  vz::ftext<1> choice;
  EXPECT_EQ(exit_code_of([&] { ansck(choice, "yn", e); }), 1);
  EXPECT_NE(out().find("(E-Unexpected choice in batch)"), std::string::npos);
}

TEST_F(AnswersTest, CaseSwap) {
  vz::ftext<4> f;
  vz::errmes_t e;
  chcs("aB1!", f, e);
  EXPECT_EQ(f.view(), "Ab1!");
}

}  // namespace VZ_TEST_FILE
}  // namespace

namespace {
namespace VZ_TEST_FILE {

TEST_F(AnswersTest, TextFileLines) {
  write_file("data.txt", "!c\nvalue ! note\n");
  std::int32_t u = 0;
  vz::errmes_t e;
  vzunit("new", u, e);
  vz::io::open_spec how;
  how.file = "data.txt";
  how.status = vz::io::status_t::old_file;
  ASSERT_EQ(vz::io::open(u, how), 0);
  vz::ftext<10> a;
  bool doneok = false;
  vzinc2(u, a, doneok, e);
  EXPECT_TRUE(doneok);
  EXPECT_EQ(a.view(), "value     ");
  EXPECT_EQ(out(), "");  // lines of a text file are not echoed
  // The end of a text file: in recovery mode the caller hears of it, otherwise the run stops.
  vzinc2(u, a, doneok, e);
  EXPECT_FALSE(doneok);
  EXPECT_NE(out().find(" Error reading from file."), std::string::npos);
  vzsrec(false, e);
  EXPECT_EQ(exit_code_of([&] { vzinc2(u, a, doneok, e); }), 1);
}

}  // namespace VZ_TEST_FILE
}  // namespace
