#include <string>
#include <vector>

#include "core/io_runtime.hpp"
#include "core/io_errors.hpp"
#include "core/seq_files.hpp"
#include "core/unit_pool.hpp"
#include "core/state.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz_output::vz_to_out_1;

class OutputTest : public vz::test::VzTest {
 protected:
  static constexpr std::int32_t log_unit = 70;
  static constexpr std::int32_t file_unit = 7;

  void open_log(char state) {
    ASSERT_TRUE(open_unit(log_unit, "run.log"));
    vz::errmes_t e;
    vzslog(true, log_unit, state, e);
  }
  void open_file() { ASSERT_TRUE(open_unit(file_unit, "out.txt")); }
  static bool open_unit(std::int32_t unit, std::string_view name) {
    vz::io::open_spec how;
    how.file = name;
    how.status = vz::io::status_t::replace;
    return vz::io::open(unit, how) == 0;
  }
  // Closes the unit and returns what was written to its file.
  std::string contents(std::int32_t unit, const std::string& name) {
    vz::io::close(unit);
    return read_file(dir() / name);
  }
};

std::string rep(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

struct escape_case {
  std::string text;
  std::string terminal;
};

TEST_F(OutputTest, EscapesAndLineBreaksGiveTheGoldenLines) {
  const std::vector<escape_case> cases = {
      {"abc", " abc\n"},
      {"abc   ", " abc\n"},
      {"", " \n"},
      {"a\\\\nb", " a\n b\n"},
      {"a\\\\n", " a\n  \n"},
      {"\\\\na", " \n a\n"},
      {"\\\\n", " \n  \n"},
      {"50\\\\%", " 50%\n"},
      {"x\\\\ty", " x\ty\n"},
      {"p\\\\fq", " p\fq\n"},
      {"\\\\\\x", " \\x\n"},
      {"a\\\\qb", " a\\\\qb\n"},
      {"ab\\\\", " ab\\\\\n"},
      {"! abc\\\\ndef", " ! abc\n  !def\n"},
      {" ! abc\\\\ndef", "  ! abc\n  !def\n"},
      {"abc\\\\n!def", " abc\n !def\n"},
      {"! abc\\\\n !def", " ! abc\n  !def\n"},
      {"abc\\\\b", " abc\n"},
      // A removed optional break does not hide the escape that moves into its place.
      {"a\\\\b\\\\%", " a%\n"},
  };
  for (const auto& c : cases) {
    clear_output();
    vz_to_out_1('t', 0, c.text);
    EXPECT_EQ(out(), c.terminal) << "text: " << c.text;
  }
}

TEST_F(OutputTest, OptionalBreaksCountFromTheLastBreakTaken) {
  // Breaks reached at positions 100 (removed), 150 (taken: 150 - 0 > 110) and 202 (removed:
  // 202 - 150 <= 110), positions counted in the partly processed text.
  const std::string text = rep('a', 99) + "\\\\b" + rep('b', 50) + "\\\\b" + rep('c', 49) +
                           "\\\\b" + rep('d', 5);
  vz_to_out_1('t', 0, text);
  EXPECT_EQ(out(), " " + rep('a', 99) + rep('b', 50) + "\n " + rep('c', 49) + rep('d', 5) + "\n");
}

TEST_F(OutputTest, BrokenCommentLinesStayComments) {
  const std::string text = "! " + rep('x', 150) + "\\\\bmore\\\\b!already";
  vz_to_out_1('t', 0, text);
  // The first break is taken and continues the comment; the second is within 110 characters.
  EXPECT_EQ(out(), " ! " + rep('x', 150) + "\n  !more!already\n");

  clear_output();
  vz_to_out_1('t', 0, "! a" + rep('y', 120) + "\\\\b!b");
  EXPECT_EQ(out(), " ! a" + rep('y', 120) + "\n !b\n");
}

TEST_F(OutputTest, CommentContinuationsAreNeverCutOff) {
  std::string text = "!c0";
  std::string expected = " !c0\n";
  for (int i = 1; i <= 8; ++i) {
    text += "\\\\nc" + std::to_string(i);
    expected += "  !c" + std::to_string(i) + "\n";
  }
  vz_to_out_1('t', 0, text);
  EXPECT_EQ(out(), expected);
}

TEST_F(OutputTest, NulCharactersAreShownAfterAWarningLine) {
  vz_to_out_1('t', 0, std::string("a\0b\\\\nc\0", 8));
  const std::string mark = "\xC2\xA4";
  const std::string warning =
      " Found control character NULL in the following line. Replaced them with " + mark + "\n";
  EXPECT_EQ(out(), warning + " a" + mark + "b\n" + warning + " c" + mark + "\n");
}

struct route_case {
  char mode;
  std::int32_t unit;
  char log;  // 'n', 'b' or 'l'
  bool terminal, log_file, unit_file;
};

TEST_F(OutputTest, ModeAndLogStateChooseTheDestinations) {
  const std::vector<route_case> cases = {
      {'t', 0, 'n', true, false, false},  {'t', 0, 'b', true, true, false},
      {'t', 0, 'l', false, true, false},  {'t', 7, 'n', true, false, false},
      {'b', 7, 'b', true, true, true},    {'b', 7, 'l', false, true, true},
      {'b', 7, 'n', true, false, true},   {'f', 7, 'b', false, false, true},
      {'u', 7, 'b', false, false, true},  {'u', 0, 'l', false, true, false},
      {'u', 0, 'n', true, false, false},
  };
  for (const auto& c : cases) {
    vz::state::reset_all();
    clear_output();
    if (c.log != 'n') open_log(c.log);
    open_file();
    vz_to_out_1(c.mode, c.unit, "abc");
    vz_to_out_1(c.mode, c.unit, "d\\\\ne");
    const std::string what = std::string("mode ") + c.mode + " log " + c.log;
    EXPECT_EQ(out(), c.terminal ? " abc\n d\n e\n" : "") << what;
    if (c.log != 'n') {
      EXPECT_EQ(contents(log_unit, "run.log"), c.log_file ? " abc\n d\n e\n" : "") << what;
    }
    EXPECT_EQ(contents(file_unit, "out.txt"), c.unit_file ? "abc\nd\ne\n" : "") << what;
  }
}

TEST_F(OutputTest, BothModeWritesTheLogBeforeTheUnit) {
  open_log('b');
  vz_to_out_1('b', log_unit, "abc");
  EXPECT_EQ(contents(log_unit, "run.log"), " abc\nabc\n");
  EXPECT_EQ(out(), " abc\n");
}

TEST_F(OutputTest, OutputFollowsTheLogStateAtOnce) {
  open_log('b');
  vz_to_out_1('t', 0, "one");
  vz::errmes_t e;
  vzslog(false, log_unit, 'n', e);
  vz_to_out_1('t', 0, "two");
  vzslog(true, log_unit, 'l', e);
  vz_to_out_1('t', 0, "three");
  EXPECT_EQ(out(), " one\n two\n");
  EXPECT_EQ(contents(log_unit, "run.log"), " one\n three\n");
}

TEST_F(OutputTest, MultiPieceAndDebugFormsJoinTheirPieces) {
  vz_output::vz_to_out('t', 0, "a", std::string("b"), m_str::str("c"), vz::ftext<3>("d"), "\\\\ne");
  vz_output::vz_to_out_3('t', 0, "x", "y", "z");
  vz_output::vz_to_debug2("value ", "7");
  // A fixed-length piece keeps its blanks; only the end of the whole text is trimmed.
  EXPECT_EQ(out(), " abcd  \n e\n xyz\n >>>DEBUG: value 7\n");
}

struct bad_mode_case {
  char mode;
  std::int32_t unit;
  std::string message;
};

TEST_F(OutputTest, BadModesStopAsInternalErrors) {
  const std::vector<bad_mode_case> cases = {
      {'f', 0, "unit 0 and output type f causes fatal error"},
      {'b', 0, "unit 0 and output type b causes fatal error"},
      {'x', 7, "ERROR: unknown output mode in vz_output"},
  };
  for (const auto& c : cases) {
    clear_output();
    EXPECT_EQ(exit_code_of([&] { vz_to_out_1(c.mode, c.unit, "abc"); }), 4);
    EXPECT_EQ(err(), "STOP " + c.message + "\n");
    EXPECT_EQ(out(), "");
  }
}

TEST_F(OutputTest, AFailedLogWriteIsAFatalWriteError) {
  vz::errmes_t e;
  vzslog(true, 99, 'b', e);  // unit 99 has no file
  EXPECT_EQ(exit_code_of([] { vz_to_out_1('t', 0, "abc"); }), 1);
  EXPECT_NE(out().find("(E-WRITE ERROR)"), std::string::npos);
}

}  // namespace VZ_TEST_FILE
}  // namespace
