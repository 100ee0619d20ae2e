// Start of a run: the command line, the temporary log and the LOG file, the banner and the exit
// codes of whole start-ups.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "run/command_line.hpp"
#include "run/startup.hpp"
#include "core/state.hpp"
#include "run/temp_log.hpp"
#include "core/termination.hpp"
#include "core/vzrun.hpp"
#include "core/vz_output.hpp"
#include "core/io_runtime.hpp"
#include <functional>
#include "support/vz_test.hpp"

namespace {

namespace v = vzbas1_variables;

class StartupTest : public vz::test::VzTest {
 protected:
  // A whole run of a model program that starts and ends: its exit code.
  int run_program(const std::vector<std::string>& args, bool optionsforced = false) {
    return exit_code_of([&] {
      vz::errmes_t e;
      vz::set_process_arguments(args);
      v::pgmaxotherwordscommandline = 15;
      vzstrt("<agrolat 04-NOV-2024 (a KAVRO-generated program)>", optionsforced, "KVPROG", 41000, e);
      termination::vzstop(e);
    });
  }
  // The text without the start-up lines that depend on the machine and the build.
  static std::string portable(const std::string& text, const std::string& dir) {
    std::istringstream in(text);
    std::string line, out;
    for (; std::getline(in, line);) {
      for (const char* p : {"  Full path name", "  Compiler = ", "  BLAS", "  OPENMP", "  Orvante source",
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
    "<machine line>\n";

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

TEST_F(StartupTest, CommandFileStartKeepsTheTemporaryLog) {
  EXPECT_EQ(run_program({"-cmf", "sim.cmf"}), 0);
  EXPECT_EQ(v::cmdfil, "sim.cmf");
  bool rec = true;
  vz::errmes_t e;
  vzrec(rec, e);
  EXPECT_FALSE(rec);
  // No options stage: the temporary log stays the log file until the Command file names one.
  const std::string log = log_of("vzxx1.log");
  EXPECT_EQ(log.substr(0, std::string(heading).size()), heading);
  EXPECT_NE(log.find(std::string(banner_and_report)), std::string::npos);
  EXPECT_EQ(log.find("Processing command line options"), std::string::npos);
  EXPECT_NE(out().find(" <agrolat 04-NOV-2024 (a KAVRO-generated program)>\n"), std::string::npos);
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

}  // namespace
