// The cause of a failed run, as its line on the standard error stream gives it: the error's own
// message gathered from what the run prints, the Command file's line where a routine gives it,
// and the line of a run that ends with warnings.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/clocks.hpp"
#include "core/io_runtime.hpp"
#include "core/nonfinite_writes.hpp"
#include "core/run_cause.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/vzrun.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace cause = vz::run_cause;
using vz::test::VzTest;

class RunCause : public VzTest {};

// What a sequence of printed lines (and the calls of the routines that know the place of an
// error) leaves as the cause.
TEST_F(RunCause, TheMessageIsGatheredFromWhatTheRunPrints) {
  struct Case {
    const char* what;
    std::function<void()> run;
    std::string message;
    std::string file;
    std::int32_t line;
  };
  const auto print = [](std::vector<std::string> lines) {
    return [lines] {
      for (const std::string& l : lines) cause::line_printed(l);
    };
  };
  const Case cases[] = {
      {"a message over two lines, its note left out",
       print({" ", "  %% No components of 'p_Q' are exogenous.", "  Hence none can be chosen to be shocked.",
              "  (No change made to components of 'p_Q'.)"}),
       "No components of 'p_Q' are exogenous. Hence none can be chosen to be shocked.", "", 0},
      {"a blank line ends it", print({" %% First part.", " ", " not part of it"}), "First part.", "", 0},
      {"a note in brackets ends it", print({" %% Bad value.", " [See Section 3.]", " later"}), "Bad value.", "", 0},
      {"a later message replaces an earlier one", print({" %% Earlier.", " ", " %% Later one."}), "Later one.", "",
       0},
      {"a warning neither starts nor replaces one",
       print({" %% The error.", " %%WARNING. Something else.", "  more of the warning"}), "The error.", "", 0},
      {"a note for information neither starts nor replaces one",
       print({" %% The error.", " %% INFORMATION. Ignoring servants statement in Command file.",
              "   [Will not be a master.]"}),
       "The error.", "", 0},
      {"a line that only mentions %% starts nothing", print({" (Search for %% in this LOG file.)"}), "", "", 0},
      {"nothing printed", [] {}, "", "", 0},
      {"the place of an error: the lines after it are its message",
       [] {
         cause::line_printed("  %% Semantic error in Command file statement number 16 near");
         cause::line_printed("       character number 7.");
         cause::line_printed("   (Line 28 of Command file 'run.cmf'.)");
         cause::at_command_line("run.cmf", 28);
         cause::line_printed("  'p_X' is not one of the variables (linear or levels).");
         cause::line_printed("  Is a ';' missing at the end of the statement before 'rest'?");
         cause::line_printed(" ");
       },
       "'p_X' is not one of the variables (linear or levels). Is a ';' missing at the end of the statement "
       "before 'rest'?",
       "run.cmf", 28},
      {"a place whose message is a message of its own",
       [] {
         cause::line_printed("  %% Syntax error in Command file statement number 2 near");
         cause::at_command_line("run.cmf", 5);
         cause::line_printed(" ");
         cause::line_printed("  %% This statement ends before a word that it needs.");
       },
       "This statement ends before a word that it needs.", "run.cmf", 5},
      {"a place given after its message",
       [] {
         cause::line_printed("  %% UNABLE TO OPEN FILE 'setz.har'.");
         cause::line_printed("   It seems that the file does not exist.");
         cause::at_command_line("run.cmf", 5, false);
       },
       "UNABLE TO OPEN FILE 'setz.har'. It seems that the file does not exist.", "run.cmf", 5},
      {"a new message after a place's own forgets the place",
       [] {
         cause::at_command_line("run.cmf", 3);
         cause::line_printed(" Bad word.");
         cause::line_printed(" ");
         cause::line_printed(" %% Something else went wrong.");
       },
       "Something else went wrong.", "", 0},
      {"a message that the routine gives replaces what was gathered",
       [] {
         cause::line_printed(" %% E-Environment not ok for using.");
         cause::at_command_line("run.cmf", 17, false);
         cause::set("Closure is not yet valid.");
       },
       "Closure is not yet valid.", "run.cmf", 17},
      {"too many lines after it: no longer the error's",
       [] {
         cause::at_command_line("run.cmf", 9);
         cause::line_printed(" 'x' is wrong.");
         for (int i = 0; i < 13; ++i) cause::line_printed(" (a later line)");
       },
       "", "", 0},
      {"twelve lines after it: still the error's",
       [] {
         cause::line_printed(" %% 'x' is wrong.");
         for (int i = 0; i < 12; ++i) cause::line_printed(" (a later line)");
       },
       "'x' is wrong.", "", 0},
      {"a message soon after a statement was taken is about it",
       [] {
         cause::statement_taken("run.cmf", 12);
         cause::line_printed(" (Reading the statement.)");
         cause::line_printed(" %% Its value is wrong.");
       },
       "Its value is wrong.", "run.cmf", 12},
      {"a message after more lines than the taking allows is not",
       [] {
         cause::statement_taken("run.cmf", 12);
         for (int i = 0; i < 3; ++i) cause::line_printed(" (another line)");
         cause::line_printed(" %% Something later.");
       },
       "Something later.", "", 0},
      {"a statement held in hand places every message until it is let go",
       [] {
         cause::statement_taken("run.cmf", 30, 1000);
         for (int i = 0; i < 50; ++i) cause::line_printed(" (working on it)");
         cause::line_printed(" %% Argument number 1 is wrong.");
       },
       "Argument number 1 is wrong.", "run.cmf", 30},
      {"a statement let go places nothing",
       [] {
         cause::statement_taken("run.cmf", 30, 1000);
         cause::statement_taken({}, 0);
         cause::line_printed(" %% Elsewhere.");
       },
       "Elsewhere.", "", 0},
      {"the place a routine gives wins over the statement taken",
       [] {
         cause::statement_taken("run.cmf", 12);
         cause::at_command_line("run.cmf", 14);
         cause::line_printed(" %% The marked word is wrong.");
       },
       "The marked word is wrong.", "run.cmf", 14},
      {"a stop with no message soon after a statement was taken is about it",
       [] {
         cause::statement_taken("run.cmf", 7);
         cause::line_printed(" Found at least two of them.");
         cause::freeze();
       },
       "", "run.cmf", 7},
      {"a held message outlives the references printed after it",
       [] {
         cause::line_printed(" %% Unexpected word.");
         cause::line_printed("    It takes yes or no there.");
         cause::hold();
         for (int i = 0; i < 20; ++i) cause::line_printed("   [See a chapter of the manual.]");
       },
       "Unexpected word. It takes yes or no there.", "", 0},
      // The internal error's notice is framed by rows of '%' signs: neither row is a message, and
      // the notice's lines are no message either.
      {"the frame of the internal error's notice is no message",
       print({" ", "  " + std::string(56, '%'), "  A fatal error has occurred while running this program.",
              " This is probably the result of an internal program error.", "  " + std::string(56, '%'), "  "}),
       "", "", 0},
      {"a message before the internal error's notice stays the error's",
       print({" %% Table XYZ is broken.", " ", "  " + std::string(56, '%'),
              "  A fatal error has occurred while running this program.", "  " + std::string(56, '%')}),
       "Table XYZ is broken.", "", 0},
      {"a message the routine gives while a statement is in hand is placed there",
       [] {
         cause::statement_taken("run.cmf", 44, 1000);
         cause::line_printed(" (Opened, as text, existing file 'sh.txt'.)");
         cause::set("Expected real data but found integer data on the file.");
       },
       "Expected real data but found integer data on the file.", "run.cmf", 44},
      {"nothing after the error stop changes it",
       [] {
         cause::line_printed(" %% The cause.");
         cause::freeze();
         cause::line_printed(" %% The stop's own line.");
         cause::at_command_line("run.cmf", 4);
         cause::set("other");
       },
       "The cause.", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vz::state::reset_all();
    c.run();
    EXPECT_EQ(cause::message(), c.message);
    EXPECT_EQ(cause::command_file(), c.file);
    EXPECT_EQ(cause::command_line(), c.line);
  }
}

// The LOG gives the place of an error that came from a statement taken (no routine printed it),
// and not again one that a routine printed.
TEST_F(RunCause, ThePlaceNoteIsForAPlaceTheLogHasNotGiven) {
  cause::statement_taken("run.cmf", 12);
  cause::line_printed(" %% Its value is wrong.");
  EXPECT_EQ(cause::place_note(), "(Line 12 of Command file 'run.cmf'.)");
  vz::state::reset_all();
  cause::at_command_line("run.cmf", 14);
  cause::line_printed(" %% The marked word is wrong.");
  EXPECT_EQ(cause::place_note(), "");
  vz::state::reset_all();
  cause::line_printed(" %% Not in the Command file.");
  EXPECT_EQ(cause::place_note(), "");
}

// A message that runs on and on is cut.
TEST_F(RunCause, ALongMessageIsCut) {
  cause::line_printed(" %% " + std::string(300, 'a'));
  cause::line_printed(" " + std::string(300, 'b'));
  const std::string m = cause::message();
  EXPECT_EQ(m.size(), 400u);
  EXPECT_EQ(m.substr(0, 300), std::string(300, 'a'));
  EXPECT_EQ(m.substr(397), "...");
}

TEST_F(RunCause, TheFailureLine) {
  struct Case {
    const char* what;
    std::function<void()> run;
    const char* errmes;
    const char* log;
    std::string line;
  };
  const Case cases[] = {
      {"message and place",
       [] {
         cause::at_command_line("johansen.cmf", 28);
         cause::line_printed("  No components of 'p_Q' are exogenous.");
       },
       "E-Unexpected input in non-recovery mode", "johansen.log",
       "The run failed: Command file 'johansen.cmf', line 28: No components of 'p_Q' are exogenous. (E-Unexpected "
       "input in non-recovery mode) - see the LOG file 'johansen.log'"},
      {"message only", [] { cause::line_printed(" %% The disk is full."); }, "E-Disk full", "run.log",
       "The run failed: The disk is full. (E-Disk full) - see the LOG file 'run.log'"},
      {"no message", [] {}, "E-Run stopped by a signal", "run.log",
       "The run failed: E-Run stopped by a signal - see the LOG file 'run.log'"},
      {"a message that only repeats the error's", [] { cause::line_printed(" %% E-Environment not ok for using."); },
       "E-Environment not ok for using", "run.log",
       "The run failed: E-Environment not ok for using - see the LOG file 'run.log'"},
      {"a place with no message", [] { cause::at_command_line("a.cmf", 3); }, "E-Error in command file input",
       "run.log", "The run failed: Command file 'a.cmf', line 3: E-Error in command file input - see the LOG file 'run.log'"},
      {"a place in a Command file of no known name", [] { cause::at_command_line("", 3); }, "E-Bad", "run.log",
       "The run failed: Command file, line 3: E-Bad - see the LOG file 'run.log'"},
      {"no LOG", [] { cause::line_printed(" %% Bad."); }, "E-Bad thing", "",
       "The run failed: Bad. (E-Bad thing) (no LOG file was written)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vz::state::reset_all();
    c.run();
    EXPECT_EQ(cause::failure_line(c.errmes, c.log), c.line);
  }
  EXPECT_EQ(cause::warnings_line("2 accuracy warnings", "run.log"),
            "The run completed with warnings: 2 accuracy warnings - search for '%%W' in the LOG file 'run.log'");
  EXPECT_EQ(cause::warnings_line("1 general warning", ""), "The run completed with warnings: 1 general warning");
}

// What the run prints reaches the gatherer line by line, whatever the form of the text; what is
// written to a file of the run's own does not.
TEST_F(RunCause, EveryLinePrintedIsSeen) {
  vz_output::vz_to_out('t', 0, "\\\\n %% The first line of it,\\\\n   and its second line.");
  EXPECT_EQ(cause::message(), "The first line of it, and its second line.");
  vz::state::reset_all();
  vz_output::vz_to_out_1('t', 0, " %% Shown.");
  vz_output::vz_to_out_1('t', 0, " ");
  // Lines written to a file of the run's only are not printed: they do not make it stale.
  vz::io::open_spec how;
  how.file = "other.txt";
  how.status = vz::io::status_t::replace;
  ASSERT_EQ(vz::io::open(60, how), 0);
  for (int i = 0; i < 20; ++i) vz_output::vz_to_out_1('f', 60, "a line of the file");
  EXPECT_EQ(cause::message(), "Shown.");
  for (int i = 0; i < 20; ++i) vz_output::vz_to_out_1('t', 0, "a line printed");
  EXPECT_EQ(cause::message(), "");
  vz::io::close(60);
}

// In-process run ends: the line on the standard error stream of a run whose output goes to its
// LOG alone, and of a run that ends with warnings.
class RunEndLines : public VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    vz::errmes_t e;
    vzielaps(vzbas1_variables::runstartyear, vzbas1_variables::runstartdayno, vzbas1_variables::runstartsecondsno,
             e);
    vzbas1_variables::arithmeticproblemfatal = false;
  }
  int stop_with(std::string_view message) {
    return exit_code_of([&] {
      vz::errmes_t e(message);
      termination::vzstop(e);
    });
  }
};

TEST_F(RunEndLines, AFailedRunNamesItsCause) {
  vzbas1_variables::logcml = true;
  const int code = exit_code_of([] {
    vz_output::vz_to_out('t', 0, "\\\\n %% No components of 'p_Q' are exogenous.\\\\n  Hence none can be chosen.");
    termination::error_stop("CAI1V2", "E-Unexpected input in non-recovery mode", termination::user_err_id);
  });
  EXPECT_EQ(code, 1);
  EXPECT_EQ(err(),
            "The run failed: No components of 'p_Q' are exogenous. Hence none can be chosen. (E-Unexpected input in "
            "non-recovery mode) (no LOG file was written)\n");
}

// An internal error's line carries its message, not the frame of its notice; a message printed
// before it stays the cause. A stop that told nothing before it names its routine.
TEST_F(RunEndLines, AnInternalErrorsLineCarriesItsMessage) {
  EXPECT_EQ(exit_code_of([] { termination::error_stop("MAIN", "E-Broken table", termination::prog_err_id); }), 4);
  EXPECT_NE(out().find(std::string(56, '%')), std::string::npos) << out();
  // With no message of its own, the stop names its routine, in its own "%%" line and on the
  // standard error stream.
  EXPECT_NE(out().find(" %% Routine MAIN stopped the run: Broken table."), std::string::npos) << out();
  EXPECT_EQ(err(), "The run failed: Routine MAIN stopped the run: Broken table. (E-Broken table) (no LOG file was written)\n");
  vz::state::reset_all();
  clear_output();
  EXPECT_EQ(exit_code_of([] {
              vz_output::vz_to_out('t', 0, " %% Table XYZ has 3 rows, not 4.");
              termination::error_stop("MAIN", "E-Broken table", termination::prog_err_id);
            }),
            4);
  EXPECT_EQ(err(), "The run failed: Table XYZ has 3 rows, not 4. (E-Broken table) (no LOG file was written)\n");
}

TEST_F(RunEndLines, ARunThatEndsWithWarningsSaysSo) {
  struct Case {
    const char* what;
    std::function<void()> warn;
    const char* errmes;
    int exit;
    std::string line;  // on the standard error stream
  };
  const Case cases[] = {
      {"one kind", [] { termination::vzwrn("in", 2, "accuracy"); }, "", 0,
       "The run completed with warnings: 2 accuracy warnings\n"},
      {"one warning", [] { termination::vzwrn("in", 1, "convergence"); }, "W-Convergence problems", 0,
       "The run completed with warnings: 1 convergence warning\n"},
      {"counted and then set to none", [] {
         termination::vzwrn("in", 3);
         termination::vzwrn("st", 0);
       },
       "", 0, ""},
      {"no warnings", [] { termination::vzwrn("st", 0); }, "", 0, ""},
      // A failed run says it failed (whatever its output words), not that it had warnings.
      {"a failed run is no run with warnings", [] { termination::vzwrn("in", 1, "accuracy"); }, "E-failed", 1,
       "The run failed: E-failed (no LOG file was written)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vz::state::reset_all();
    clear_output();
    c.warn();
    EXPECT_EQ(stop_with(c.errmes), c.exit);
    EXPECT_EQ(err(), c.line);
  }
  // Two kinds: both, in one line.
  vz::state::reset_all();
  clear_output();
  termination::vzwrn("in", 2, "accuracy");
  termination::vzwrn("in", 1, "convergence");
  EXPECT_EQ(stop_with(""), 0);
  EXPECT_EQ(err().rfind("The run completed with warnings: ", 0), 0u) << err();
  EXPECT_NE(err().find("2 accuracy warnings"), std::string::npos) << err();
  EXPECT_NE(err().find("1 convergence warning"), std::string::npos) << err();
  EXPECT_EQ(std::count(err().begin(), err().end(), '\n'), 1) << err();
}

// A message printed before a run's normal end is no cause: a run that the end itself fails (values
// that are not finite numbers written) names its error alone.
TEST_F(RunEndLines, AMessageBeforeANormalEndIsNoCause) {
  vzbas1_variables::logcml = true;
  vz_output::vz_to_out_1('t', 0, " %% For information only. Nothing wrong.");
  vz::nonfinite_writes::count = 1;
  EXPECT_EQ(stop_with(""), 1);
  EXPECT_EQ(err(), "The run failed: E-Values that are not finite numbers written (no LOG file was written)\n");
}

}  // namespace VZ_TEST_FILE
}  // namespace
