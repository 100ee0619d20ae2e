// Start of a run: the command line, the temporary log and the LOG file, the banner and the exit
// codes of whole start-ups.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "run/command_line.hpp"
#include "run/program_start.hpp"
#include "core/state.hpp"
#include "run/temp_log.hpp"
#include "core/termination.hpp"
#include "core/vzrun.hpp"
#include "core/vz_output.hpp"
#include "core/internal_stop.hpp"
#include "core/io_runtime.hpp"
#include "core/log_heading.hpp"
#include <functional>
#include "core/descriptor_limit.hpp"
#include "support/vz_test.hpp"

extern char** environ;

namespace {

namespace v = vzbas1_variables;

class StartupTest : public vz::test::VzTest {
 protected:
  // The start-up of a model program with these arguments.
  static void start(const std::vector<std::string>& args, vz::errmes_t& e, bool optionsforced = false) {
    vz::set_process_arguments(args);
    v::pgmaxotherwordscommandline = 15;
    vzstrt("<agrolat 04-NOV-2024 (a KAVRO-generated program)>", optionsforced, "KVPROG", 41000, e);
  }
  // A whole run of a model program that starts and ends: its exit code.
  int run_program(const std::vector<std::string>& args, bool optionsforced = false) {
    return exit_code_of([&] {
      vz::errmes_t e;
      start(args, e, optionsforced);
      termination::vzstop(e);
    });
  }
  // The names of the files in the test's directory, sorted.
  std::vector<std::string> files_here() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The text without the start-up lines that depend on the machine and the build.
  static std::string portable(const std::string& text, const std::string& dir) {
    std::istringstream in(text);
    std::string line, out;
    for (; std::getline(in, line);) {
      for (const char* p : {"  Full path name", "  Compiler = ", "  BLAS", "  OPENMP", "  Built on",
                            "  Operating System"})
        if (line.rfind(p, 0) == 0) line = "<machine line>";
      if (line == " " + dir) line = " <dir>";
      if (line.empty()) line = " ";  // an empty line of the log file and of its copy alike
      out += line + "\n";
    }
    return out;
  }
  std::string log_of(const std::string& name) { return portable(read_file(dir() / name), dir().string()); }
};

const char* const heading =
    " \n"
    " This ORVANTE log file was created at 12:00:00 on 16-DEC-2026 by the program\n"
    "  <agrolat 04-NOV-2024 (a KAVRO-generated program)>\n"
    " which accesses some of the routines in the ORVANTE software release\n"
    "  <ORVANTE Release 12.0.002   December 2018>\n"
    " \n";

const char* const banner_and_report =
    " \n"
    " <agrolat 04-NOV-2024 (a KAVRO-generated program)>\n"
    "   This program accesses some of the routines in the ORVANTE software release\n"
    " <ORVANTE Release 12.0.002   December 2018>\n"
    "  \n"
    " \n"
    "  Current directory is: \n"
    " <dir>\n"
    "  \n"
    " \n"
    "<machine line>\n"
    "<machine line>\n"
    "<machine line>\n"
    "<machine line>\n"
    "<machine line>\n"
    "<machine line>\n"
    "<machine line>\n";  // the path, compiler, BLAS library, OpenMP and BLAS threads, build, system

const char* const closing =
    " \n"
    "  (The program has completed without error.)\n"
    "  (The program has completed without warnings.)\n"
    "  \n"
    "  Total elapsed time is: less than one second.\n"
    " \n"
    " This run ended at 12:00:00 on 16-DEC-2026\n";

TEST_F(StartupTest, StoredInputSessionWithSilentLog) {
  write_file("answers.sti", "bat ! run in batch\n");
  EXPECT_EQ(run_program({"-sti", "answers.sti", "-los", "run.log"}), 0);
  EXPECT_EQ(out(), "");  // a silent run writes to the LOG only
  const std::string expected = std::string(heading) +
                               " \n"
                               "  (Processing command line options.)\n"
                               " \n"
                               " \n"
                               "  (Opening log file 'run.log')\n"
                               " (Opened new text file 'run.log'.)\n"
                               " Sending output just to a log file\n"
                               "  \n"
                               " \n"
                               "  (Opening Stored-input file 'answers.sti')\n"
                               " (Opened, as text, existing file 'answers.sti'.)\n"
                               " Taking inputs from a Stored-input file\n"
                               "  \n" +
                               banner_and_report + closing;
  EXPECT_EQ(log_of("run.log"), expected);
  EXPECT_FALSE(std::filesystem::exists(dir() / "vzxx1.log"));  // the temporary log is gone
}

TEST_F(StartupTest, CommandFileStartKeepsTheTemporaryLogUntilTheEnd) {
  vz::errmes_t e;
  start({"-cmf", "sim.cmf"}, e);
  EXPECT_EQ(v::cmdfil, "sim.cmf");
  bool rec = true;
  vzrec(rec, e);
  EXPECT_FALSE(rec);
  // No options stage: the temporary log stays the log file until the Command file names one.
  char logch = 'n';
  std::int32_t logun = 0;
  vzlog(logch, logun, e);
  EXPECT_EQ(logch, 'b');
  vz::io::flush(logun);
  const std::string log = log_of("vzxx1.log");
  EXPECT_EQ(log.substr(0, std::string(heading).size()), heading);
  EXPECT_NE(log.find(std::string(banner_and_report)), std::string::npos);
  EXPECT_EQ(log.find("Processing command line options"), std::string::npos);
  EXPECT_NE(out().find(" <agrolat 04-NOV-2024 (a KAVRO-generated program)>\n"), std::string::npos);
  // None was named: the end of the run deletes it, and does not point the user to it.
  EXPECT_EQ(exit_code_of([&] { termination::vzstop(e); }), 0);
  EXPECT_FALSE(std::filesystem::exists(dir() / "vzxx1.log"));
  EXPECT_NE(out().find("  (The program has completed without error.)\n"), std::string::npos);
  EXPECT_EQ(out().find("Output has also been written to log file"), std::string::npos);
}

TEST_F(StartupTest, CommandFileWithLogCopiesTheTemporaryLog) {
  EXPECT_EQ(run_program({"-cmf", "sim.cmf", "-log", "%cmf"}), 0);
  EXPECT_EQ(v::logfil, "sim.log");
  const std::string expected = std::string(heading) +
                               " \n"
                               "  (Processing command line options.)\n"
                               " \n"
                               " \n"
                               "  (Opening log file 'sim.log')\n"
                               " (Opened new text file 'sim.log'.)\n"
                               " Sending output to a log file (and the terminal)\n"
                               "  \n" +
                               banner_and_report + closing;
  EXPECT_EQ(log_of("sim.log"), expected);
  EXPECT_FALSE(std::filesystem::exists(dir() / "vzxx1.log"));
  // Output went to the terminal as well.
  EXPECT_NE(out().find("  (The program has completed without error.)"), std::string::npos);
}

TEST_F(StartupTest, RepeatedCommandFileStopsWithTwoLines) {
  EXPECT_EQ(run_program({"-cmf", "a.cmf", "-cmf", "b.cmf"}), 1);
  EXPECT_NE(out().find(" %% \"-cmf\" appears twice on the command line.\n"
                       "     First with 'a.cmf', then with 'b.cmf'.\n"
                       " \n"
                       " (ERROR RETURN FROM ROUTINE:VZPCML)\n"
                       " (E-Repeated key on command line)\n"),
            std::string::npos);
}

TEST_F(StartupTest, ForcedOptionsFromStoredInputFile) {
  write_file("opts.sti", "bpr ! brief prompts\n\n");
  EXPECT_EQ(run_program({"-sti", "opts.sti"}, true), 0) << out();
  EXPECT_NE(out().find(" Brief prompts\n"), std::string::npos);
  EXPECT_NE(out().find("ORVANTE OPTIONS"), std::string::npos);
  bool full = true;
  vz::errmes_t e;
  // The run has ended; the flags still show the options chosen.
  vzfprt(full, e);
  EXPECT_FALSE(full);
}

TEST_F(StartupTest, BadOptionFromStoredInputFileEndsTheRun) {
  write_file("opts.sti", "xyz\n");
  EXPECT_EQ(run_program({"-sti", "opts.sti"}, true), 1);
  EXPECT_NE(out().find(" Invalid option\n"), std::string::npos);
  EXPECT_NE(out().find("(E-Unexpected input in non-recovery mode)"), std::string::npos);
}

TEST_F(StartupTest, EndOfTerminalInputIsFatal) {
  // The options stage forced with no command line: the menu waits for the terminal, which ends.
  EXPECT_EQ(run_program({}, true), 1);
  EXPECT_NE(out().find("  **STOP since end of file reached during\n"
                       "     a read statement from default input unit *."),
            std::string::npos);
  EXPECT_NE(out().find("(E--END OF FILE DURING READ)"), std::string::npos);
}

TEST_F(StartupTest, ProgramNameIsStoredInUpperCase) {
  vzsprn("kvprog");
  vz::ftext<12> longer;
  vzprn(longer);
  EXPECT_EQ(longer.view(), "KVPROG      ");
  vz::ftext<6> shorter;
  vzprn(shorter);
  EXPECT_EQ(shorter.view(), "KVPROG");
}

// ---- Command line -----------------------------------------------------------------------

struct cml_case {
  std::vector<std::string> args;
  std::string message;  // the stop message; empty when the line is accepted
  std::function<void()> check;
};

class CommandLineTest : public StartupTest {
 protected:
  void run(const cml_case& c) {
    vz::state::reset_all();
    clear_output();
    vz::set_process_arguments(c.args);
    v::pgmaxotherwordscommandline = 15;
    vz::errmes_t e;
    vztlog("test", e);
    if (c.message.empty()) {
      vzpcml("KVPROG", e);
      c.check();
    } else {
      EXPECT_GE(exit_code_of([&] { vzpcml("KVPROG", e); }), 1);
      EXPECT_NE(out().find("(" + c.message + ")"), std::string::npos) << out();
    }
  }
};

TEST_F(CommandLineTest, WordsAndErrors) {
  const std::vector<cml_case> cases = {
      {{"-cmf", "sim.cmf"}, "", [] {
         EXPECT_TRUE(v::cmfcml);
         EXPECT_EQ(v::cmdfil, "sim.cmf");
         EXPECT_EQ(v::pgnumotherwordscommandline, 0);
       }},
      {{"-CMF", "Sim.CMF"}, "", [] { EXPECT_EQ(v::cmdfil, "Sim.CMF"); }},
      {{"-sti", "a.sti", "-log", "%sti"}, "", [] {
         EXPECT_TRUE(v::logcml);
         EXPECT_EQ(v::logfil, "a.log");
       }},
      {{"-sti", "a.sti", "-lon", "#sti-a.txt"}, "", [] { EXPECT_EQ(v::logfil, "a-a.txt"); }},
      {{"-los", "run.log"}, "", [] {
         EXPECT_TRUE(v::loncml);
         EXPECT_EQ(vzrun::vzrcon.at(8), 's');
         EXPECT_EQ(vzrun::vzrcon.at(19), 'l');
       }},
      {{"steps=4", "-deb=5", "--trace=3"}, "", [] {
         EXPECT_EQ(v::pgnumotherwordscommandline, 2);
         EXPECT_EQ(v::pgotherwordscommandline[1], "steps=4");
         EXPECT_EQ(v::pgotherwordscommandline[2], "-deb=5");
         EXPECT_EQ(v::lenpgotherwordscmdline[2], 6);
       }},
      {{"-cmf", "my sim.cmf"}, "", [] { EXPECT_EQ(v::cmdfil, "my sim.cmf"); }},
      {{"-logx", "y"}, "", [] { EXPECT_EQ(v::pgnumotherwordscommandline, 2); }},
      {{"-log", "%sti", "-sti", "a.sti"}, "E-Need \"-sti\" first", {}},
      {{"-sti", "a.sti", "-cmf", "b.cmf"}, "E-sti and cmf both on command line", {}},
      {{"-log", "a.log", "-lon", "b.log"}, "E-log and lon both on command line", {}},
      {{"-sti", "a.sti", "-sti", "b.sti"}, "E-Repeated key on command line", {}},
      {{"-cmf"}, "E-File name missing on command line", {}},
      {{"-in=x.har"}, "E-No -in=<filename> allowed on the Command line here", {}},
      {{"-out=y.har"}, "E-No -out=<filename> allowed on the Command line here", {}},
      {{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p"},
       "E-Too many extra words on the Command line", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.empty() ? std::string() : c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    run(c);
  }
}

TEST_F(CommandLineTest, CmfIsRefusedForOtherPrograms) {
  vz::set_process_arguments({"-cmf", "x.cmf"});
  vz::errmes_t e;
  EXPECT_EQ(exit_code_of([&] { vzpcml("OTHER", e); }), 1);
  EXPECT_NE(out().find("(E-\"-cmf\" not allowed here on command line)"), std::string::npos);
}

TEST_F(CommandLineTest, JoinedLineQuotesWordsWithBlanksAndIsCut) {
  vz::set_process_arguments({"-cmf", "my sim.cmf", "--trace=2", std::string(600, 'x'), std::string(500, 'z')});
  vz::ftext<1024> line;
  vz::errmes_t e;
  vzcml(line, e);
  EXPECT_EQ(line.view().substr(0, 20), "  -cmf \"my sim.cmf\" ");
  EXPECT_EQ(line.view().substr(20, 512), std::string(512, 'x'));  // an argument is read into 512
  EXPECT_EQ(line.view().substr(533), std::string(491, 'z'));
  EXPECT_EQ(line.len_trim(), 1024u);
}

TEST_F(CommandLineTest, QuotedKeyValueKeepsItsBlanks) {
  // Arguments split inside a quoted value are joined again.
  vz::set_process_arguments({"-deb=\"4", "5\"", "-cmf=\"x\"y"});
  vz::errmes_t e;
  v::pgmaxotherwordscommandline = 15;
  vzpcml("KVPROG", e);
  EXPECT_EQ(v::pgnumotherwordscommandline, 3);
  EXPECT_EQ(v::pgotherwordscommandline[1], "-deb=4 5");
  EXPECT_NE(out().find("LenThisWord for word '-deb=4 5' is 8 [2]"), std::string::npos);
  EXPECT_EQ(v::pgotherwordscommandline[2], "-cmf=x");
  EXPECT_EQ(v::pgotherwordscommandline[3], "y");
}

// ---- Temporary log ---------------------------------------------------------------------

TEST_F(StartupTest, TemporaryNamesSkipExistingFiles) {
  vz::ftext<30> name;
  vz::errmes_t e;
  vztmpn(".tmp", name, e);
  EXPECT_EQ(name, "vzxx1.tmp");
  write_file("vzxx1.log", "");
  write_file("vzxx2.log", "");
  vztmpn(".log", name, e);
  EXPECT_EQ(name, "vzxx3.log");
  vztmn2(".log", "VZXX3.LOG", name, e);
  EXPECT_EQ(name, "vzxx4.log");
  for (int i = 1; i <= 99; ++i) {
    const std::string d = std::to_string(i);
    write_file(std::string("vzxxx").substr(0, 5 - d.size()) + d + ".log", "");
  }
  vztmpn(".log", name, e);
  EXPECT_EQ(name, "vzxxx.log");
}

TEST_F(StartupTest, TemporaryLogIsClaimedByCreatingItExclusively) {
  vz::errmes_t e;
  vztlog("first", e);
  write_file("vzxx2.log", "another run's log");
  vz::state::reset_all();
  vztlog("second", e);
  // vzxx1.log is open by the first run's unit here, vzxx2.log belongs to someone else.
  EXPECT_TRUE(std::filesystem::exists(dir() / "vzxx3.log"));
  EXPECT_EQ(read_file(dir() / "vzxx2.log"), "another run's log");
}

TEST_F(StartupTest, CopyCutsLongLinesAndDropsTheMarker) {
  vz::errmes_t e;
  vztlog("prog", e);
  vz_output::vz_to_out_1('t', 0, std::string(1500, 'y'));
  write_file("final.log", "");
  vz::io::open_spec how;
  how.file = "final.log";
  how.status = vz::io::status_t::replace;
  ASSERT_EQ(vz::io::open(70, how), 0);
  vzplog(70, e);
  vz::io::close(70);
  const std::string log = read_file(dir() / "final.log");
  EXPECT_NE(log.find(" " + std::string(1023, 'y') + "\n"), std::string::npos);
  EXPECT_EQ(log.find("$$$XYXYXY$$$"), std::string::npos);
  EXPECT_EQ(log.find(std::string(1024, 'y')), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir() / "vzxx1.log"));
}

// ---- The temporary log at the end of the run ----------------------------------------------

struct run_end_case {
  std::string name;
  std::vector<std::string> args;
  std::function<void(vz::errmes_t&)> ending;  // what ends the run once its start-up is done
  int code;
  std::string log;          // the LOG file named on the command line, "" when none
  std::string log_line;     // a line that the LOG file holds at the end ("" none)
  std::string screen_line;  // a line on the terminal or the error stream ("" none)
};

// Every way a run can end leaves no temporary log behind; what was printed before a LOG file was
// named is in that LOG file.
TEST_F(StartupTest, NoWayOfEndingLeavesTheTemporaryLogBehind) {
  const auto normal_end = [](vz::errmes_t& e) { termination::vzstop(e); };
  const auto error_stop = [](vz::errmes_t& e) {
    e = "E-Missing data";
    termination::error_stop("MAIN", e.view(), termination::user_err_id);
  };
  const auto e2_end = [](vz::errmes_t& e) {
    e = "E2-Bad closure";
    termination::vzstop(e);
  };
  const auto internal_error = [](vz::errmes_t& e) {
    e = "E-Broken table";
    termination::error_stop("MAIN", e.view(), termination::prog_err_id);
  };
  const auto internal_stop = [](vz::errmes_t&) { vz::internal_stop("FILE_TERMINATION: start not be associated"); };
  const auto bad_warning = [](vz::errmes_t&) { termination::vzwrn("xx", 1); };
  const std::string ok = "  (The program has completed without error.)";
  const std::string failed = "  (The program terminated with an error.)";
  const std::string stop = "STOP FILE_TERMINATION: start not be associated";
  const std::vector<std::string> sti_log = {"-sti", "a.sti", "-log", "%sti"};
  const std::vector<std::string> sti_los = {"-sti", "a.sti", "-los", "run.log"};
  const std::vector<run_end_case> cases = {
      {"normal end after -cmf", {"-cmf", "sim.cmf"}, normal_end, 0, "", "", ok},
      {"normal end without words", {}, normal_end, 0, "", "", ok},
      {"error stop", {"-cmf", "sim.cmf"}, error_stop, 1, "", "", " (E-Missing data)"},
      {"end with an E2 message", {"-cmf", "sim.cmf"}, e2_end, 2, "", "", failed},
      {"internal error", {"-cmf", "sim.cmf"}, internal_error, 4, "", "", " (E-Broken table)"},
      {"internal stop", {"-cmf", "sim.cmf"}, internal_stop, 4, "", "", stop},
      {"unknown warning action", {"-cmf", "sim.cmf"}, bad_warning, 4, "", "",
       "Unknown argumnet in VZWRN for action: xx"},
      {"bad word on the command line", {"-cmf"}, normal_end, 1, "", "",
       " (E-File name missing on command line)"},
      {"Stored-input file missing", {"-sti", "none.sti"}, normal_end, 1, "", "",
       " (E-Unexpected input in non-recovery mode)"},
      {"Stored-input file without a LOG file", {"-sti", "a.sti"}, normal_end, 0, "", "", ok},
      {"LOG file, normal end", sti_log, normal_end, 0, "a.log", ok, ok},
      {"LOG file, error stop", sti_log, error_stop, 1, "a.log", " (E-Missing data)", " (E-Missing data)"},
      {"LOG file after -cmf, E2 message", {"-cmf", "sim.cmf", "-log", "%cmf"}, e2_end, 2, "sim.log", failed,
       failed},
      {"LOG file only, internal error", sti_los, internal_error, 4, "run.log", " (E-Broken table)", ""},
      {"LOG file only, internal stop", sti_los, internal_stop, 4, "run.log", "", stop},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& f : files_here()) std::filesystem::remove_all(dir() / f);
    vz::state::reset_all();
    clear_output();
    write_file("a.sti", "bat ! run in batch\n");
    EXPECT_EQ(exit_code_of([&] {
                vz::errmes_t e;
                start(c.args, e);
                c.ending(e);
              }),
              c.code)
        << out();
    vz::io::flush_all();  // what a program's exit writes out
    std::vector<std::string> expected = {"a.sti"};
    if (!c.log.empty()) expected.push_back(c.log);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files_here(), expected);
    if (!c.screen_line.empty()) {
      EXPECT_NE((out() + err()).find(c.screen_line + "\n"), std::string::npos) << out();
    }
    if (c.log.empty()) continue;
    const std::string log = log_of(c.log);
    EXPECT_EQ(log.substr(0, std::string(heading).size()), heading);
    EXPECT_NE(log.find(std::string(banner_and_report)), std::string::npos) << log;
    if (!c.log_line.empty()) {
      EXPECT_NE(log.find(c.log_line + "\n"), std::string::npos) << log;
    }
  }
}

TEST_F(StartupTest, ManyFailingRunsLeaveNothingBehind) {
  write_file("a.sti", "bat ! run in batch\n");
  const std::vector<std::vector<std::string>> bad = {
      {"-cmf"},
      {"-in=x.har"},
      {"-sti", "a.sti", "-cmf", "b.cmf"},
      {"-log", "%sti", "-sti", "a.sti"},
      {"-sti", "none.sti"},
      {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p"},
  };
  for (int run = 0; run < 150; ++run) {
    vz::state::reset_all();
    clear_output();
    ASSERT_EQ(run_program(bad[static_cast<std::size_t>(run) % bad.size()]), 1) << "run " << run << "\n" << out();
  }
  EXPECT_EQ(files_here(), std::vector<std::string>{"a.sti"});
  // The next run starts as in an empty folder: its temporary log is the first name.
  vz::state::reset_all();
  clear_output();
  vz::errmes_t e;
  start({"-cmf", "sim.cmf"}, e);
  EXPECT_TRUE(std::filesystem::exists(dir() / "vzxx1.log"));
  EXPECT_EQ(exit_code_of([&] { termination::vzstop(e); }), 0);
  EXPECT_NE(out().find("  (The program has completed without error.)\n"), std::string::npos);
  EXPECT_EQ(files_here(), std::vector<std::string>{"a.sti"});
}

TEST_F(StartupTest, TemporaryLogThatCannotBeOpenedIsAUserError) {
  // Every name the temporary log may take is in use (by files the run must not touch).
  std::vector<std::string> taken = {"vzxxx.log"};
  for (int i = 1; i <= 99; ++i) {
    const std::string d = std::to_string(i);
    taken.push_back(write_file(std::string("vzxxx").substr(0, 5 - d.size()) + d + ".log", "another run"));
  }
  write_file("vzxxx.log", "another run");
  std::sort(taken.begin(), taken.end());
  EXPECT_EQ(run_program({"-cmf", "sim.cmf"}), 1);
  EXPECT_NE(out().find(" \n (ERROR RETURN FROM ROUTINE:VZTLOG)\n (E-Unable to open temporary log file)\n"),
            std::string::npos)
      << out();
  EXPECT_EQ(out().find("Internal error"), std::string::npos);
  EXPECT_EQ(out().find("internal program error"), std::string::npos);
  EXPECT_EQ(files_here(), taken);
  EXPECT_EQ(read_file(dir() / "vzxx1.log"), "another run");
}

TEST_F(StartupTest, TemporaryLogKeptByChoiceOutlivesTheRun) {
  write_file("opts.sti", "klg ! keep the temporary log\n\n");
  EXPECT_EQ(run_program({"-sti", "opts.sti"}, true), 0) << out();
  EXPECT_NE(out().find(" Keeping temporary log file\n"), std::string::npos);
  EXPECT_NE(out().find("Output has also been written to log file"), std::string::npos);
  vz::io::flush_all();
  const std::string log = log_of("vzxx1.log");
  EXPECT_EQ(log.substr(0, std::string(heading).size()), heading);
  EXPECT_NE(log.find("  (The program has completed without error.)\n"), std::string::npos);
}

// A LOG replaces a file only when the file is a LOG of these programs: its first lines are a LOG's
// as the programs write them (not the words of its heading elsewhere, in a comment or in a data
// file's header), and never the Command or Stored-input file.
TEST_F(StartupTest, ALogReplacesOnlyALogOfThesePrograms) {
  ASSERT_EQ(run_program({"-los", "made.log"}), 0);
  EXPECT_TRUE(log_may_replace("made.log")) << "a LOG the start-up wrote";
  EXPECT_TRUE(log_may_replace("none.log")) << "no file";
  const std::string first = " This ORVANTE log file was created at 09:00:00 on 01-JAN-2026 by the program";
  struct Case {
    const char* what;
    std::string bytes;
    bool replaced;
  };
  const std::vector<Case> cases = {
      {"a LOG's heading", " \n" + first + "\n  <agrolat 04-NOV-2024>\n", true},
      {"a LOG's first lines alone", " \n" + first, true},
      {"another time and month", " \n This ORVANTE log file was created at 23:59:59 on 31-DEC-1999 by the program\n", true},
      // An empty file holds nothing the LOG could lose (it is no LOG's heading all the same).
      {"an empty file", "", true},
      {"no blank line first", first + "\n", false},
      {"an empty first line", "\n" + first + "\n", false},
      {"line ends of another system", " \r\n" + first + "\r\n", false},
      {"the heading in a comment", "!" + first + "\n", false},
      {"the heading after other text", "file SETS = sets.har ;\n \n" + first + "\n", false},
      {"the words in a data file's header",
       std::string("\x04\0\0\0SETS\x04\0\0\0", 12) + "    1CFULL" + first.substr(1, 70), false},
      {"a month that is none", " \n This ORVANTE log file was created at 09:00:00 on 01-JUX-2026 by the program\n",
       false},
      {"a time that is none", " \n This ORVANTE log file was created at 09:0x:00 on 01-JAN-2026 by the program\n",
       false},
      {"more words", " \n" + first + " again\n", false},
      {"another spelling", " \n This Orvante log file was created at 09:00:00 on 01-JAN-2026 by the program\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file("at.log", c.bytes);
    EXPECT_EQ(log_may_replace("at.log"), c.replaced);
    EXPECT_EQ(vz::log_heading::begins_as_log(c.bytes), c.replaced && !c.bytes.empty());
  }
  // Never the run's Command or Stored-input file, a LOG's heading or not.
  write_file("at.log", " \n" + first + "\n");
  for (vz::ftext<512>* input : {&v::cmdfil, &v::stifil}) {
    *input = "./at.log";
    EXPECT_FALSE(log_may_replace("at.log"));
    input->clear();
  }
  EXPECT_TRUE(log_may_replace("at.log"));
}

// An earlier LOG at the LOG's name that cannot be read for want of a descriptor (the limit on open
// files reached) is not taken for a file that is not a LOG: the run stops naming the limit as
// what ran short, and the earlier file stays as it was.
TEST_F(StartupTest, AnEarlierLogThatCannotBeReadForWantOfADescriptorNamesTheLimit) {
  const std::string earlier = " \n This ORVANTE log file was created at 09:00:00 on 01-JAN-2026 by the program\n";
  write_file("at.log", earlier);
  int error = 0;
  log_name_check why = log_name_check::may;
  int limit = -1;
  {
    const vz::test::no_free_descriptor none;
    limit = none.limit();
    why = check_log_name("at.log", error);
  }
  EXPECT_EQ(why, log_name_check::unreadable);
  EXPECT_EQ(error, EMFILE);
  EXPECT_GT(limit, 0);
  EXPECT_EQ(check_log_name("at.log", error), log_name_check::may) << "with a descriptor to read it";
  EXPECT_EQ(check_log_name("none.log", error), log_name_check::may);
  write_file("data.txt", "not a LOG\n");
  EXPECT_EQ(check_log_name("data.txt", error), log_name_check::not_a_log);
  vz::errmes_t e;
  EXPECT_EQ(exit_code_of([&] { refuse_log_name("VZPBOP", "at.log", log_name_check::unreadable, EMFILE, e); }), 1);
  EXPECT_NE(err().find("Too many open files: file 'at.log' cannot be opened"), std::string::npos) << err();
  EXPECT_NE(err().find("(ulimit -n)"), std::string::npos) << err();
  EXPECT_NE(err().find("(E-Too many open files)"), std::string::npos) << err();
  EXPECT_EQ(err().find("not a LOG"), std::string::npos) << err();
  EXPECT_EQ(read_file(dir() / "at.log"), earlier);
}

// A LOG named on the command line that cannot be opened ends the run also when no Stored-input
// or Command file follows (the run would have gone on with nothing to log to).
TEST_F(StartupTest, ACommandLineLogThatCannotBeOpenedEndsTheRun) {
  for (const std::string key : {"-los", "-lon", "-log"}) {
    SCOPED_TRACE(key);
    vz::state::reset_all();
    clear_output();
    EXPECT_EQ(run_program({key, "nodir/run.log"}), 1);
    vz::io::flush_all();
    // A silent run printed to its temporary log alone, which it keeps; the other to the terminal.
    const bool silent = key != "-log";
    const std::string text = silent ? log_of("vzxx1.log") : out();
    EXPECT_NE(text.find(" Cannot open file 'nodir/run.log': No such file or directory\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" (E-Cannot open the LOG file named on the command line)\n"), std::string::npos) << text;
    std::filesystem::remove(dir() / "vzxx1.log");
  }
}

TEST_F(StartupTest, SilentRunWhoseLogCannotBeOpenedKeepsTheTemporaryLog) {
  // The run printed to the temporary log alone: it is the only account of why it failed.
  write_file("a.sti", "bat ! run in batch\n");
  EXPECT_EQ(run_program({"-sti", "a.sti", "-los", "nodir/run.log"}), 1);
  EXPECT_EQ(out(), "");
  vz::io::flush_all();
  const std::string log = log_of("vzxx1.log");
  EXPECT_NE(log.find(" Cannot open file 'nodir/run.log': No such file or directory\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" (E-Unexpected input in non-recovery mode)\n"), std::string::npos);
  EXPECT_NE(log.find("  (The program terminated with an error.)\n"), std::string::npos);
}

// A silent run that stops after its command line was read but before the LOG it names was open
// keeps its temporary log, the only account of what it printed: at the LOG's name, where the LOG
// could have taken that name (no file there, or an earlier LOG); else under its own name.
TEST_F(StartupTest, ASilentRunThatStopsBeforeItsLogIsOpenLeavesTheAccountAtTheLogsName) {
  const std::string earlier_log = " \n This ORVANTE log file was created at 09:00:00 on 01-JAN-2026 by the program\n";
  struct row {
    const char* what;
    const char* there;  // what stands at the LOG's name before the run (nullptr: nothing)
    bool placed;
  };
  const row rows[] = {{"no file of the name", nullptr, true},
                      {"an earlier LOG", earlier_log.c_str(), true},
                      {"a file that is not a LOG", "the user's data\n", false}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    for (const auto& f : files_here()) std::filesystem::remove_all(dir() / f);
    vz::state::reset_all();
    clear_output();
    if (r.there != nullptr) write_file("run.log", r.there);
    vz::set_process_arguments({"-cmf", "sim.cmf", "-los", "run.log"});
    vz::errmes_t e;
    vztlog("<agrolat 04-NOV-2024 (a KAVRO-generated program)>", e);
    vzpcml("KVPROG", e);
    vz_output::vz_to_out_1('t', 0, " %% Unable to allocate sufficient memory.");
    EXPECT_EQ(exit_code_of([&] {
                termination::error_stop("KVPROG", "E-Insufficient memory", termination::user_err_id);
              }),
              1);
    EXPECT_EQ(out(), "");
    const std::string log = log_of(r.placed ? "run.log" : "vzxx1.log");
    EXPECT_EQ(log.substr(0, std::string(heading).size()), heading);
    EXPECT_NE(log.find(" (E-Insufficient memory)\n"), std::string::npos) << log;
    EXPECT_NE(log.find("  (The program terminated with an error.)\n"), std::string::npos) << log;
    const std::vector<std::string> left =
        r.placed ? std::vector<std::string>{"run.log"} : std::vector<std::string>{"run.log", "vzxx1.log"};
    EXPECT_EQ(files_here(), left);
    if (!r.placed) {
      EXPECT_EQ(read_file(dir() / "run.log"), r.there);
    }
    EXPECT_EQ(err(), std::string("The run failed: Unable to allocate sufficient memory. (E-Insufficient memory) - see "
                                 "the LOG file '") +
                         (r.placed ? "run.log" : "vzxx1.log") + "'\n");
  }
}

// A run whose LOG cannot be written (the disk is full: every write fails once a budget of bytes is
// spent, at each point of the start-up in turn: the temporary log's first line, its later lines,
// the copy into the LOG, the LOG's own lines) stops at that first failure, removes the LOG files,
// so that nothing is left, and says on the standard error stream, in one line, that the disk is
// full and which. Nothing that follows the failure is reported as another error.
TEST_F(StartupTest, ARunWhoseLogCannotBeWrittenLeavesNothingAndSaysWhyInOneLine) {
  const std::string disk = [&] {
    // The disk the test's folder is on: its highest folder on the same device.
    std::filesystem::path p = std::filesystem::canonical(dir());
    struct stat here {};
    ::stat(p.c_str(), &here);
    while (p.has_relative_path()) {
      struct stat up {};
      if (::stat(p.parent_path().c_str(), &up) != 0 || up.st_dev != here.st_dev) break;
      p = p.parent_path();
    }
    return p.string();
  }();
  int failed = 0;
  std::vector<std::string> files_named;
  for (std::int64_t budget = 0; budget <= 20000; budget += 97) {
    SCOPED_TRACE(budget);
    for (const auto& f : files_here()) std::filesystem::remove_all(dir() / f);
    vz::state::reset_all();
    clear_output();
    write_file("a.sti", "bat ! run in batch\n");
    vz::io::fail_writes_after(budget, ENOSPC);
    const int code = exit_code_of([&] {
      vz::errmes_t e;
      start({"-sti", "a.sti", "-los", "run.log"}, e);
      termination::vzstop(e);
    });
    vz::io::fail_writes_after(-1, 0);
    if (code == 0) break;
    ++failed;
    EXPECT_EQ(code, 1) << out();
    EXPECT_EQ(files_here(), std::vector<std::string>{"a.sti"});
    const std::string lead = "The run failed: The disk is full: no room to write file '";
    ASSERT_EQ(err().rfind(lead, 0), 0U) << err() << "\n" << out();
    EXPECT_EQ(std::count(err().begin(), err().end(), '\n'), 1) << err();
    const std::string file = err().substr(lead.size(), err().find('\'', lead.size()) - lead.size());
    if (std::find(files_named.begin(), files_named.end(), file) == files_named.end()) files_named.push_back(file);
    EXPECT_NE(err().find("' on the disk mounted at '" + disk + "' (E-The disk is full) (no LOG file was written)\n"),
              std::string::npos)
        << err();
    for (const char* later : {"REWINDING", "ERROR RETURN FROM ROUTINE: CLSEQ", "While the run was stopping",
                              "internal", "Internal"})
      EXPECT_EQ(out().find(later), std::string::npos) << later << "\n" << out();
  }
  EXPECT_GE(failed, 5);
  // The temporary log and the LOG each failed first at some budget.
  std::sort(files_named.begin(), files_named.end());
  EXPECT_EQ(files_named, (std::vector<std::string>{"run.log", "vzxx1.log"}));
}

// Runs a built program in the current directory with the system's temporary directory set to
// tmp; its output is dropped. Returns its exit status (-1: it did not start, -2: it did not exit).
int run_built_program(const std::filesystem::path& prog, const std::vector<std::string>& args,
                      const std::filesystem::path& tmp) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view var(*e);
    if (var.rfind("TMPDIR=", 0) != 0 && var.rfind("TEMP=", 0) != 0) env.emplace_back(var);
  }
  env.push_back("TMPDIR=" + tmp.string());
  env.push_back("TEMP=" + tmp.string());
  std::vector<char*> envp;
  for (auto& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  const std::string path = prog.string();
  std::vector<std::string> words = args;
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (auto& a : words) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, path.c_str(), &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

// The two model programs as built: runs that end well or badly leave nothing in their folder
// or in the system's temporary directory.
TEST_F(StartupTest, BuiltProgramsLeaveNoTemporaryFiles) {
  const std::filesystem::path models = std::filesystem::path(VZ_TOOLS_DIR).parent_path() / "models";
  const std::filesystem::path tmp = dir() / "tmp";
  std::filesystem::create_directory(tmp);
  write_file("startup.sti", "bpr ! brief prompts\n\n");
  struct program_run {
    std::vector<std::string> args;
    int code;
  };
  // After the start-up the programs go on to their Command file: a missing one, and a run
  // without one (these models have equations), end with an error.
  const std::vector<program_run> runs = {
      {{"-cmf", "sim.cmf"}, 1},
      {{}, 1},
      {{"-cmf"}, 1},
      {{"-in=x.har"}, 1},
      {{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p"}, 1},
      {{"-sti", "startup.sti", "-cmf", "sim.cmf"}, 1},
      {{"-sti", "startup.sti", "-los", "startup.log"}, 1},
  };
  for (const char* name : {"agrolat", "agrolat_noAdapt_ghg"}) {
    const std::filesystem::path prog = models / name / name;
    ASSERT_TRUE(std::filesystem::exists(prog)) << prog << " is built with the programs";
    for (int round = 0; round < 2; ++round) {
      for (const auto& r : runs) {
        SCOPED_TRACE(std::string(name) + " " + (r.args.empty() ? std::string() : r.args[0]));
        EXPECT_EQ(run_built_program(prog, r.args, tmp), r.code);
      }
    }
    EXPECT_EQ(files_here(), (std::vector<std::string>{"startup.log", "startup.sti", "tmp"}));
    EXPECT_TRUE(std::filesystem::is_empty(tmp));
    EXPECT_NE(read_file(dir() / "startup.log").find("(E-Must use Command file)"), std::string::npos);
    std::filesystem::remove(dir() / "startup.log");
  }
}

}  // namespace
