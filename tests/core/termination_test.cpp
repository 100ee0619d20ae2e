#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/clocks.hpp"
#include "core/dicts.hpp"
#include "core/io_runtime.hpp"
#include "core/io_errors.hpp"
#include "core/seq_files.hpp"
#include "core/unit_pool.hpp"
#include "core/program_messages.hpp"
#include "core/dup_headers.hpp"
#include "core/end_before_results.hpp"
#include "core/kxunits.hpp"
#include "core/vzjobs.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/termination_types.hpp"
#include "core/vz_output.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/vzrun.hpp"
#include "descriptor_limit.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;
using termination::error_stop;

class TerminationTest : public vz::test::VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    start_the_clock();
  }
  // The run starts now (as at program start-up), so the elapsed time at its end is 0.
  static void start_the_clock() {
    vz::errmes_t e;
    vzielaps(vzbas1_variables::runstartyear, vzbas1_variables::runstartdayno,
             vzbas1_variables::runstartsecondsno, e);
    vzbas1_variables::arithmeticproblemfatal = false;
  }
  static bool open_unit(std::int32_t unit, std::string_view name) {
    // The run's files are on units handed out by the pool.
    vzbas1_variables::unitalloc[static_cast<std::size_t>(unit - 50)] = true;
    vzbas1_variables::istempcopyopen[static_cast<std::size_t>(unit - 50)] = 'n';
    vz::io::open_spec how;
    how.file = name;
    how.status = vz::io::status_t::replace;
    return vz::io::open(unit, how) == 0;
  }
  void open_log(std::int32_t unit = 70) {
    ASSERT_TRUE(open_unit(unit, "run.log"));
    vz::errmes_t e;
    vzslog(true, unit, 'b', e);
  }
  static std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> v;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
  }
  std::vector<std::string> lines() const { return lines_of(out()); }
  // The lines of the terminal from the first one equal to `from`.
  std::vector<std::string> lines_from(const std::string& from) const {
    auto all = lines();
    auto it = std::find(all.begin(), all.end(), from);
    return std::vector<std::string>(it, all.end());
  }
  bool printed(const std::string& line) const {
    auto all = lines();
    return std::find(all.begin(), all.end(), line) != all.end();
  }
  int stop_with(std::string_view message) {
    return exit_code_of([&] {
      vz::errmes_t e(message);
      termination::vzstop(e);
    });
  }
};

TEST_F(TerminationTest, FatalErrorShowsTheTwoLineFormAndEndsTheRun) {
  EXPECT_EQ(exit_code_of([] { error_stop("NAME", "oops", termination::user_err_id); }), 1);
  // A stop that told nothing before it gives its own "%%" line first.
  EXPECT_EQ(out(),
            "  %% Routine NAME stopped the run: oops.\n"
            " \n"
            " (ERROR RETURN FROM ROUTINE:NAME)\n"
            " (E-oops)\n"
            " \n"
            "  (The program terminated with an error.)\n"
            "  Total elapsed time is: less than one second.\n");
  bool stopping = false;
  vzistp(stopping);
  EXPECT_TRUE(stopping);
}

// A failure that comes up while the run is stopping after an error (here from the last thing the
// stop does) is shown, but the run still ends with the first error: the one the user has to act on
// is the last "(E-" line, and the exit code is the first error's.
TEST_F(TerminationTest, ASecondErrorWhileStoppingDoesNotHideTheFirst) {
  const auto saved = termination::servant_hooks::run_finished;
  termination::servant_hooks::run_finished = [](std::string&) {
    error_stop("LATE", "E-Header FM07 not on file", termination::prog_err_id);
  };
  const int code = exit_code_of([] { error_stop("READ", "E-Damaged data file", termination::user_err_id); });
  termination::servant_hooks::run_finished = saved;
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(printed("  (While the run was stopping after the error below, routine LATE also reported: "
                      "E-Header FM07 not on file)"))
      << out();
  std::string last;
  for (const std::string& l : lines())
    if (l.rfind(" (E", 0) == 0) last = l;
  EXPECT_EQ(last, " (E-Damaged data file)") << out();
  EXPECT_FALSE(printed("   A fatal error has occurred while running this program."));
}

struct exit_case {
  std::int32_t code;
  std::string message;
  int exit;
  std::string shown;  // the last line of the two-line form
};

TEST_F(TerminationTest, ExitCodesFollowTheErrorAndItsMessage) {
  const std::vector<exit_case> cases = {
      {termination::user_err_id, "E-bad data", 1, " (E-bad data)"},
      {termination::user_err_id, "E2-bad data", 2, " (E2-bad data)"},
      {termination::prog_err_id, "E-internal", 4, " (E-internal)"},
      {termination::prog_err_id, "E2-internal", 4, " (E2-internal)"},
      {termination::inp_non_recov_err_id, "E-typed wrong", 1,
       " (E-Unexpected input in non-recovery mode)"},
      {12345, "  E-leading blanks", 1, " (E-E-leading blanks)"},
      {termination::user_err_id, "W-only a warning", 1, " (E-W-only a warning)"},
      {termination::user_err_id, "", 1, " (E-)"},
  };
  for (const auto& c : cases) {
    vz::state::reset_all();
    clear_output();
    vz::errmes_t e;
    if (c.code == termination::inp_non_recov_err_id) vzsrec(false, e);
    EXPECT_EQ(exit_code_of([&] { error_stop("R", c.message, c.code); }), c.exit) << c.message;
    const auto after = lines_from(" (ERROR RETURN FROM ROUTINE:R)");
    ASSERT_GE(after.size(), 2u) << c.message;
    EXPECT_EQ(after[1], c.shown);
  }
}

TEST_F(TerminationTest, InternalErrorShowsTheBannerAndGivesExitCodeFour) {
  EXPECT_EQ(exit_code_of([] { error_stop("R", "E-broken", termination::prog_err_id); }), 4);
  const std::string percent = "   " + std::string(56, '%');
  EXPECT_EQ(lines()[1], percent);
  EXPECT_TRUE(printed("   A fatal error has occurred while running this program."));
  EXPECT_TRUE(vzbas1_variables::vzinternalerroroccurred);
}

// After each shortage the run can meet (vz::io::shortage_t: the disk full, the limit on a file's
// size, no descriptor left, a folder of the run's files moved away), the failure that follows is
// the shortage's doing, also where the routine that meets it would report an internal error: exit
// 1, no banner, the LOG's last error line names the shortage, the line above it and the line on
// the standard error stream say what ran short.
TEST_F(TerminationTest, AfterAShortageEveryFailureEndsTheRunAsThatShortage) {
  namespace io = vz::io;
  const auto make_shortage = [](io::shortage_t kind) {
    io::open_spec how;
    how.file = "a.txt";
    how.status = io::status_t::replace;
    switch (kind) {
      case io::shortage_t::none: break;
      case io::shortage_t::disk_full:
      case io::shortage_t::file_size:
        io::fail_writes_after(0, kind == io::shortage_t::disk_full ? ENOSPC : EFBIG);
        ASSERT_EQ(io::open(20, how), 0);
        ASSERT_EQ(io::write_line(20, "a line"), 0);
        EXPECT_TRUE(io::is_shortage(io::flush(20)));
        io::fail_writes_after(-1, 0);
        break;
      case io::shortage_t::descriptors: {
        vz::test::no_free_descriptor none;
        ASSERT_GE(none.limit(), 0);
        const std::int32_t s = io::open(20, how);
        none.restore();
        EXPECT_TRUE(io::is_shortage(s));
        break;
      }
      case io::shortage_t::folder_moved:
        fs::create_directory("sub");
        how.file = "sub/a.txt";
        ASSERT_EQ(io::open(20, how), 0);
        fs::rename("sub", "sub.moved");
        fs::create_directory("sub");
        how.file = "sub/b.txt";
        EXPECT_TRUE(io::is_shortage(io::open(21, how)));
        break;
    }
  };
  const struct {
    io::shortage_t kind;
    const char* error;
    const char* cause;  // the beginning of what ran short
    const char* noun;
  } kinds[] = {
      {io::shortage_t::disk_full, " (E-The disk is full)", "The disk is full: no room to write file 'a.txt' on the disk",
       "the full disk"},
      {io::shortage_t::file_size, " (E-The limit on the size of a file is reached)",
       "File 'a.txt' is too large for its file system", "the limit on the size of a file"},
      {io::shortage_t::descriptors, " (E-Too many open files)", "Too many open files: file 'a.txt' cannot be opened",
       "the limit on open files"},
      {io::shortage_t::folder_moved, " (E-A folder of the run was moved away)", "The folder '",
       "the moved folder"},
  };
  // Every kind the run time knows is here.
  ASSERT_EQ(std::size(kinds), static_cast<std::size_t>(io::shortage_t::folder_moved));
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.error);
    vz::state::reset_all();
    for (const char* folder : {"sub", "sub.moved"}) fs::remove_all(folder);
    fs::remove("a.txt");
    clear_output();
    start_the_clock();
    vzbas1_variables::logcml = true;
    io::begin_run();
    make_shortage(k.kind);
    ASSERT_EQ(io::shortage(), k.kind);
    EXPECT_EQ(exit_code_of([] { error_stop("KVX", "E-Internal error in KVX", termination::prog_err_id); }), 1);
    EXPECT_FALSE(vzbas1_variables::vzinternalerroroccurred);
    EXPECT_EQ(out().find("A fatal error has occurred"), std::string::npos) << out();
    EXPECT_TRUE(printed("  (Routine KVX reported E-Internal error in KVX, which came of " + std::string(k.noun) + ".)"))
        << out();
    const auto after = lines_from(" (ERROR RETURN FROM ROUTINE:KVX)");
    ASSERT_GE(after.size(), 2u) << out();
    EXPECT_EQ(after[1], k.error);
    EXPECT_EQ(err().rfind("The run failed: " + std::string(k.cause), 0), 0u) << err();
    EXPECT_NE(err().find(std::string(k.error).substr(1)), std::string::npos) << err();
    EXPECT_EQ(std::count(err().begin(), err().end(), '\n'), 1) << err();
  }
}

TEST_F(TerminationTest, BadInputInRecoveryModeReturnsWithNothingPrinted) {
  error_stop("ASK", "E-not a number", termination::inp_non_recov_err_id);
  EXPECT_EQ(out(), "");
  bool stopping = true;
  vzistp(stopping);
  EXPECT_FALSE(stopping);  // later failures are still reported
  EXPECT_EQ(exit_code_of([] { error_stop("NEXT", "E-real failure", termination::user_err_id); }), 1);
}

TEST_F(TerminationTest, ClosureOnlyContextHandsTheErrorBack) {
  termination_types::activate_error_handling("kvdxen1clos");
  error_stop("R", "E-no closure", termination::user_err_id);
  EXPECT_EQ(out(),
            " \n"
            "  %% Since you have \"simulation = closure-only ;\" in your Command file,\n"
            "    will ignore the above errors and continue to write\n"
            "  out SLC and Solution files you can load into Dissectra..\n");
  bool stopping = true;
  vzistp(stopping);
  EXPECT_FALSE(stopping);

  termination_types::deactivate_error_handling("KVDXEN1CLOS");
  EXPECT_EQ(exit_code_of([] { error_stop("R", "E-again", termination::user_err_id); }), 1);
}

TEST_F(TerminationTest, SingularMatrixContextReturnsOnlyForLhsMessages) {
  termination_types::activate_error_handling("kvdxeqb1_sing");
  error_stop("PZSOLV", "E-LHS structurally singular", termination::user_err_id);
  EXPECT_EQ(out(),
            " \n"
            " (ERROR RETURN FROM ROUTINE:KVSIM)\n"
            " (E-LHS structurally singular)\n");
  clear_output();
  EXPECT_EQ(exit_code_of([] { error_stop("PZSOLV", "E-out of memory", termination::user_err_id); }),
            1);
  EXPECT_TRUE(printed(" (ERROR RETURN FROM ROUTINE:PZSOLV)"));
}

TEST_F(TerminationTest, ContextKeysMatchExactlyInErrorStop) {
  termination_types::activate_error_handling("KVDXEN1CLOS");
  EXPECT_EQ(exit_code_of([] { error_stop("R", "E-x", termination::user_err_id); }), 1);
}

TEST_F(TerminationTest, FatalStopKeepsOrDeletesRegisteredFiles) {
  open_log();
  termination_types::add_file_handle(70, "created", "delete", "run.log");  // the LOG is kept anyway
  ASSERT_TRUE(open_unit(60, "keep.txt"));
  ASSERT_TRUE(open_unit(61, "delete.txt"));
  ASSERT_TRUE(open_unit(62, "other.txt"));
  termination_types::add_file_handle(60, "created", "keep", "keep.txt");
  termination_types::add_file_handle(61, "created", "delete", "delete.txt");
  // The fate is cut to 10 characters and is then no longer "delete": the file is left alone.
  termination_types::add_file_handle(62, "created", "deleteabcdefg", "other.txt");
  EXPECT_EQ(exit_code_of([] { error_stop("R", "E-oops", termination::user_err_id); }), 1);

  EXPECT_TRUE(fs::exists(dir() / "keep.txt"));
  EXPECT_FALSE(fs::exists(dir() / "delete.txt"));
  EXPECT_TRUE(fs::exists(dir() / "other.txt"));
  EXPECT_FALSE(vz::io::is_open(62));  // closed, kept, at the very end
  const auto log = lines_of(read_file(dir() / "run.log"));
  ASSERT_GE(log.size(), 3u);
  EXPECT_NE(std::find(log.begin(), log.end(), " (E-oops)"), log.end());
  EXPECT_EQ(log.back().rfind(" This run ended ", 0), 0u);
  EXPECT_EQ(log[log.size() - 2], "");
}

struct summary_case {
  std::string name;
  std::function<void()> setup;
  std::string errmes;
  int exit;
  std::vector<std::string> expected;  // the lines after the completion line
};

TEST_F(TerminationTest, WarningSummaryLines) {
  const std::vector<summary_case> cases = {
      {"no warnings", [] { termination::vzwrn("st", 0); }, "", 0,
       {"  (The program has completed without warnings.)", "  "}},
      {"one category",
       [] {
         termination::vzwrn("st", 0);
         termination::vzwrn("in", 1, "input");
       },
       "", 0,
       {"  (There was 1 input warning.)",
        "  (If you have a LOG file, search for '%%W' to see them.)"}},
      {"case-blind categories and the last warning",
       [] {
         termination::vzwrn("in", 1, "Accuracy");
         termination::vzwrn("in", 2, "accuracy");
       },
       "W-Step too large", 0,
       {"  (There were 3 Accuracy warnings.)",
        "  (If you have a LOG file, search for '%%W' to see them.)", "  (The last was:",
        "   'Step too large')"}},
      {"set replaces", [] {
         termination::vzwrn("in", 4);
         termination::vzwrn("st", 2);
       },
       "E-failed", 1,
       {"  (There were 2 general warnings.)",
        "  (If you have a LOG file, search for '%%W' to see them.)"}},
      {"no counter", [] {}, "", 0, {}},
      // A failed run has not completed: no line says it did, with or without warnings.
      {"a failed run without warnings", [] { termination::vzwrn("st", 0); }, "E-failed", 1, {" "}},
  };
  for (const auto& c : cases) {
    vz::state::reset_all();
    start_the_clock();
    clear_output();
    c.setup();
    EXPECT_EQ(stop_with(c.errmes), c.exit) << c.name;
    const std::string done = c.exit == 0 ? "  (The program has completed without error.)"
                                         : "  (The program terminated with an error.)";
    auto after = lines_from(done);
    ASSERT_FALSE(after.empty()) << c.name;
    after.erase(after.begin());
    // The elapsed time follows the summary.
    ASSERT_FALSE(after.empty()) << c.name;
    EXPECT_EQ(after.back().rfind("  Total elapsed time is:", 0), 0u) << c.name;
    after.pop_back();
    EXPECT_EQ(after, c.expected) << c.name;
  }
}

TEST_F(TerminationTest, SeveralCategoriesGiveOneLineEach) {
  termination::vzwrn("st", 0);
  termination::vzwrn("in", 2, "accuracy");
  termination::vzwrn("in", 1, "input");
  EXPECT_EQ(stop_with(""), 0);
  // One line each, in the item order of the warnings dictionary; no line for a count of 0.
  auto reference = vz_dict_str_int::create_dict(20, "WARNINGS");
  vz_dict_str_int::dict_str_int_set(reference, "general", 0);
  vz_dict_str_int::dict_str_int_set(reference, "accuracy", 2);
  vz_dict_str_int::dict_str_int_set(reference, "input", 1);
  std::vector<vz_dict_str_int::str_int_key_val> items;
  vz_dict_str_int::dict_str_int_items(reference, items);
  std::vector<std::string> expected;
  for (const auto& it : items) {
    if (it.key.view() == "accuracy") expected.push_back("  (There were 2 accuracy warnings.)");
    if (it.key.view() == "input") expected.push_back("  (There was 1 input warning.)");
  }
  const auto after = lines_from("  (The program has completed without error.)");
  ASSERT_GE(after.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(after.begin() + 1, after.begin() + 3), expected);
  const auto all = lines();
  ASSERT_GE(all.size(), 2u);
  EXPECT_EQ(all[all.size() - 2], "  (If you have a LOG file, search for '%%W' to see them.)");
}

TEST_F(TerminationTest, ManyArithmeticProblemsAreSummarisedAsAWarning) {
  termination::vzwrn("st", 0);
  vzbas1_variables::numberarithmeticproblemsfound = 25;
  EXPECT_EQ(stop_with(""), 0);
  EXPECT_EQ(lines(), (std::vector<std::string>{
                         " ",
                         "  %%WARNING. There have been 25 arithmetic problems.",
                         "  Search for \"arithmetic problem\" in your LOG file",
                         "   to see the first 20 of these.",
                         " ",
                         "  (The program has completed without error.)",
                         "  (There was 1 general warning.)",
                         "  (If you have a LOG file, search for '%%W' to see them.)",
                         "  (The last was:",
                         "   'Have been arithmetic problems')",
                         "  Total elapsed time is: less than one second.",
                     }));
}

TEST_F(TerminationTest, FewArithmeticProblemsPointToTheLog) {
  vzbas1_variables::numberarithmeticproblemsfound = 3;
  EXPECT_EQ(stop_with("E-failed"), 1);
  EXPECT_TRUE(printed("  Search for \"arithmetic problem\" in your LOG file to see them."));
}

TEST_F(TerminationTest, RaisedFloatingPointFlagIsReported) {
  volatile double zero = 0.0;
  volatile double r = 1.0 / zero;
  (void)r;
  EXPECT_EQ(stop_with(""), 0);
  EXPECT_TRUE(printed(" %%WARNING. Have encountered the arithmetic problem:"));
  EXPECT_TRUE(printed(" division by zero"));

  vz::state::reset_all();
  start_the_clock();
  clear_output();
  vzbas1_variables::arithmeticproblemfatal = true;
  r = 1.0 / zero;
  EXPECT_EQ(stop_with(""), 1);
  EXPECT_TRUE(printed(" %% Have encountered the arithmetic problem:"));
}

TEST_F(TerminationTest, UnknownWarningActionIsAnInternalStop) {
  EXPECT_EQ(exit_code_of([] { termination::vzwrn("xx", 1); }), 4);
  EXPECT_EQ(out(), " Unknown argumnet in VZWRN for action: xx\n");
}

TEST_F(TerminationTest, InternalErrorBannerMakesTheExitCodeFour) {
  vz::errmes_t e;
  vzpger(0, e);
  EXPECT_EQ(stop_with(""), 4);
}

// A run that ends as a success before it has results: exit 0, none of the files waiting for the end
// of the run put in place (an earlier file of a result's name keeps its bytes, a new result is not
// made), a registered work file removed, no temporary left; the LOG says what ended the run and
// names the results it did not write. With an error in the buffer it is the failed end.
TEST_F(TerminationTest, AnEndBeforeTheResultsWritesNoneOfThem) {
  for (const bool failed : {false, true}) {
    SCOPED_TRACE(failed ? "with an error" : "as a success");
    vz::state::reset_all();
    start_the_clock();
    clear_output();
    for (const auto& e : fs::directory_iterator(dir())) fs::remove(e.path());
    write_file("result.har", "the earlier result\n");
    vz::io::begin_run();
    open_log();
    ASSERT_TRUE(open_unit(60, "result.har"));
    ASSERT_TRUE(open_unit(61, "run.pwk"));
    ASSERT_TRUE(open_unit(62, "run.sl4"));
    termination_types::add_file_handle(61, "created", "delete", "run.pwk");
    for (const std::int32_t u : {60, 61, 62}) ASSERT_EQ(vz::io::write_line(u, "part of a run"), 0);
    ASSERT_EQ(vz::io::close(62), 0);  // closed, waiting for the end of the run
    const int code = exit_code_of([&] {
      vz::errmes_t e(failed ? "E-it failed" : "");
      termination::end_before_results("The test has ended the run.", e);
    });
    EXPECT_EQ(code, failed ? 1 : 0);
    EXPECT_EQ(read_file(dir() / "result.har"), "the earlier result\n");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"result.har", "run.log"})) << "a result, a work file or a temporary left";
    const std::string log = read_file(dir() / "run.log");
    const auto has = [&](const std::string& line) { return log.find("\n  " + line + "\n") != std::string::npos; };
    EXPECT_EQ(has("(The test has ended the run.)"), !failed) << log;
    EXPECT_EQ(has("(This run has no results: it writes none, and removes its work files.)"), !failed);
    EXPECT_EQ(has("(Not written: file 'result.har'; the file of this name from before is unchanged.)"), !failed);
    EXPECT_EQ(has("(Not written: file 'run.sl4'.)"), !failed);
    EXPECT_FALSE(has("(Not written: file 'run.pwk'.)"));
    EXPECT_EQ(has("(The program has completed without error.)"), !failed);
    EXPECT_EQ(has("(The program terminated with an error.)"), failed);
  }
}

TEST_F(TerminationTest, ReportFileRecordsTheOutcome) {
  ASSERT_TRUE(open_unit(80, "run.rpt"));
  vz::errmes_t e;
  vzsrpt(true, 80, e);
  vzbas1_variables::currentdirectoryknown = true;
  vzbas1_variables::currentdirectory = "/work/here";
  EXPECT_EQ(stop_with("E-it failed"), 1);
  EXPECT_EQ(read_file(dir() / "run.rpt"),
            "TotalElapsedSeconds = 0\n"
            "Full path name of EXE known = no\n"
            "Current directory known = yes\n"
            "CurrentDirectory = /work/here\n"
            "Internal error = no\n"
            "Status = error\n"
            "Error = E-it failed\n");
}

TEST_F(TerminationTest, FilesToDeleteAtTheEndFollowTheOutcome) {
  for (const bool failed : {false, true}) {
    vz::state::reset_all();
    start_the_clock();
    clear_output();
    ASSERT_TRUE(open_unit(81, "dro.txt"));
    ASSERT_TRUE(open_unit(82, "dre.txt"));
    vz::errmes_t e;
    bool on = true;
    std::int32_t u = 81;
    vz::ftext<512> name("dro.txt");
    vzdfro("so", on, u, name, e);
    u = 82;
    name = "dre.txt";
    vzdfro("se", on, u, name, e);
    EXPECT_EQ(stop_with(failed ? "E-x" : ""), failed ? 1 : 0);
    EXPECT_EQ(fs::exists(dir() / "dro.txt"), failed);
    EXPECT_EQ(fs::exists(dir() / "dre.txt"), !failed);
    EXPECT_TRUE(printed(failed ? " (Ran with error so deleting specified file)"
                               : " (Ran ok so deleting specified file)"));
    EXPECT_TRUE(printed(failed ? " (Specified file is dre.txt" : " (Specified file is dro.txt"));
  }
}

TEST_F(TerminationTest, LogOnlyRunShowsTheClosingSummaryOnTheTerminal) {
  ASSERT_TRUE(open_unit(70, "run.log"));
  vz::errmes_t e;
  vzslog(true, 70, 'l', e);
  vz_output::vz_to_out_1('t', 0, "only in the log");
  EXPECT_EQ(stop_with(""), 0);
  // The summary reaches the terminal too; the LOG's name is given once the LOG is switched off.
  EXPECT_EQ(out(),
            " \n"
            "  (The program has completed without error.)\n"
            "  Total elapsed time is: less than one second.\n"
            " (Output has also been written to log file 'run.log'.)\n");
  const auto log = lines_of(read_file(dir() / "run.log"));
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(log[0], " only in the log");
  EXPECT_EQ(log[2], "  (The program has completed without error.)");
  EXPECT_EQ(log[4], "");
  EXPECT_EQ(log[5], " This run ended at 12:00:00 on 16-DEC-2026");
}

TEST_F(TerminationTest, RegisteredFilesList) {
  using namespace termination_types;
  add_file_handle(60, "created", "keep", "a");
  add_file_handle(60, "created", "keep", "a");
  delete_file_handle(60);
  ASSERT_EQ(file_list.size(), 1u);
  EXPECT_EQ(file_list.front().unit_nr, 60);

  delete_file_handle(60);
  EXPECT_TRUE(file_list.empty());
  delete_file_handle(60);  // not registered: silent
  add_file_handle(61, "", "keep", "b");
  ASSERT_EQ(file_list.size(), 1u);

  set_file_handle(61, "AXS split", "delete");
  EXPECT_EQ(file_list.front().faction, "delete");
  EXPECT_EQ(file_list.front().file_description, "AXS split");
  set_file_handle(99, "x", "delete");
  EXPECT_EQ(out(), " Unit Number           99 with description x not in list\n");
}

TEST_F(TerminationTest, ErrorContextList) {
  using namespace termination_types;
  EXPECT_EQ(extra_output_size(), -1);
  activate_error_handling("IsSlave");
  activate_error_handling("kvdxen1clos");
  deactivate_error_handling("nothing");
  EXPECT_EQ(extra_output_size(), 2);
  deactivate_error_handling("KVDXEN1CLOS");
  EXPECT_EQ(extra_output, std::vector<std::string>{"IsSlave"});
}

}  // namespace VZ_TEST_FILE
}  // namespace
