// Every start-up word and every Command-file value that a run reads is checked where it is read:
// both programs, run as separate processes on copies of their kit examples, end a run given a value
// that can never be right with exit 1 and a LOG that names the word (or statement) and the value,
// and still run to the end with each good value. With "-los" or "-lon" nothing of a run reaches
// the terminal; "--help" and "--version" answer at once.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/os_process.hpp"
#include "driver/model_program.hpp"
#include "driver/program_words.hpp"
#include "models/agrolat/program.hpp"
#include "models/agrolat_noAdapt_ghg/program.hpp"
#include "support/run_program.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;
using vz::test::slurp_file;

struct program_case {
  const vz::model_program* p;
  fs::path binary() const { return fs::path(VZ_MODELS_BINARY_DIR) / p->name / p->name; }
  fs::path examples() const { return fs::path(VZ_SOURCE_DIR) / "models" / p->name / "examples"; }
};
const program_case agrolat{&agrolat_program::description};
const program_case noadapt{&agrolat_noadapt_ghg_program::description};

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// The last "(E-...)" line of a LOG, without the blanks before it.
std::string last_error(const std::string& log) {
  const std::size_t at = log.rfind("(E-");
  if (at == std::string::npos) return {};
  return log.substr(at, log.find('\n', at) - at);
}

class StartupWords : public vz::test::VzTest {
 protected:
  // A fresh copy of the program's kit examples in the working directory, with the Command file
  // `cmf` edited (each "from" replaced by its "to") into case.cmf.
  void examples(const program_case& c, const std::string& cmf = "johansen.cmf",
                const std::vector<std::pair<std::string, std::string>>& edits = {}) {
    for (const auto& e : fs::directory_iterator(dir())) fs::remove_all(e.path());
    for (const auto& e : fs::directory_iterator(c.examples()))
      fs::copy_file(e.path(), dir() / e.path().filename(), fs::copy_options::overwrite_existing);
    std::string text = slurp_file(dir() / cmf);
    for (const auto& [from, to] : edits) {
      const std::size_t at = text.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      text.replace(at, from.size(), to);
    }
    std::ofstream(dir() / "case.cmf", std::ios::binary) << text;
  }
  // The program run on case.cmf with the words, its LOG to run.log only.
  vz::test::program_run run(const program_case& c, const std::vector<std::string>& words, double limit = 120.0) {
    std::vector<std::string> args{"-cmf", "case.cmf"};
    args.insert(args.end(), words.begin(), words.end());
    args.insert(args.end(), {"-los", "run.log"});
    return vz::test::run_program(c.binary().string(), args, {dir(), limit});
  }
  std::string log() const { return slurp_file(dir() / "run.log"); }
};

// A start-up word whose value can never be right.
struct bad_word {
  std::string word;
  std::string said;     // in the LOG: names the word and the value
  std::string message;  // the run's error
};

const std::string long_value(10000, 'x');

std::vector<bad_word> bad_words() {
  const auto value = [](const std::string& key, const std::string& v) {
    return "The word \"-" + key + "=\" has the value \"" + v + "\".";
  };
  const auto flag = [](const std::string& key, const std::string& v) {
    return "The word \"-" + key + "\" takes no value, but has the value \"" + v + "\".";
  };
  const std::string method = "(E-Unexpected method after -meth= on command line)";
  const std::string steps = "(E-Expect up to 3 integers after \"-steps=\" on command line)";
  const std::string trace = "(E-cmd has to be --trace=info_level)";
  std::vector<bad_word> t = {
      {"-meth=zz", value("meth", "zz"), method},
      {"-meth=", value("meth", ""), method},
      {"-meth=-3", value("meth", "-3"), method},
      {"-meth=NaN", value("meth", "NaN"), method},
      // The start-up keeps 512 characters of a word; the message shows the first 60.
      {"-meth=" + long_value, "The word \"-meth=\" has the value \"" + long_value.substr(0, 60) + "...\" (506 characters).",
       method},
      {"-ac=zz", value("ac", "zz"), "(E-Unexpected accuracy criterion after -ac=)"},
      {"-ac=", value("ac", ""), "(E-Unexpected accuracy criterion after -ac=)"},
      {"-ap=-3", value("ap", "-3"), "(E-Unexpected Accuracy percent after -ap=)"},
      {"-ap=101", value("ap", "101"), "(E-Unexpected Accuracy percent after -ap=)"},
      {"-ap=0", value("ap", "0"), "(E-Unexpected Accuracy percent after -ap=)"},
      {"-ap=nan", value("ap", "nan"), "(E-ap string not a positive integer)"},
      // A percentage is a number alone: not after a blank, nor followed by a comma, "/" or a second
      // number, though the number reader would take each of them.
      {"-ap= 2", value("ap", " 2"), "(E-ap string not a positive integer)"},
      {"-ap=2,", value("ap", "2,"), "(E-ap string not a positive integer)"},
      {"-ap=2/", value("ap", "2/"), "(E-ap string not a positive integer)"},
      {"-ap=2 3", value("ap", "2 3"), "(E-ap string not a positive integer)"},
      {"-ap=.", value("ap", "."), "(E-ap string not a positive integer)"},
      {"-ap=1e", value("ap", "1e"), "(E-ap string not a positive integer)"},
      {"-af=0", value("af", "0"), "(E-Unexpected Accuracy figures after -af=)"},
      {"-af=99", value("af", "99"), "(E-Unexpected Accuracy figures after -af=)"},
      {"-af=x", value("af", "x"), "(E-af string not a positive integer)"},
      {"-si=0", value("si", "0"), "(E-si string not a positive integer)"},
      {"-si=2147483648", value("si", "2147483648"), "(E-si string not a positive integer)"},
      {"-si=", value("si", ""), "(E-si string not a positive integer)"},
      {"-steps=0", value("steps", "0"), steps},
      {"-steps=-7", value("steps", "-7"), steps},
      {"-steps=NaN", value("steps", "NaN"), steps},
      {"-steps=2147483648", value("steps", "2147483648"), steps},
      {"-steps=6,4", value("steps", "6,4"), steps},
      {"-steps=2,4,6,8", value("steps", "2,4,6,8"), steps},
      {"-steps=2,,4", value("steps", "2,,4"), steps},
      {"-steps=" + std::string(300, '9'), "The word \"-steps=\" has the value \"" + std::string(60, '9') + "...\" (300 characters).",
       steps},
      {"-msc=4", value("msc", "4"), "(E-Unexpected value after \"msc=\" on command line)"},
      {"-msc=123", value("msc", "123"), "(E-Unexpected value after \"msc=\" on command line)"},
      {"-deb=0", value("deb", "0"), "(E-\"-deb=\" value out of range)"},
      {"-deb=401", value("deb", "401"), "(E-\"-deb=\" value out of range)"},
      {"-minvf=zz", value("minvf", "zz"), "(E-Unexpected value of -minvf= on command line)"},
      {"-minoalldf=11", value("minoalldf", "11"), "(E-Unexpected value of -minoalldf= on command line)"},
      {"-aaflsi=0", value("aaflsi", "0"), "(E-aaflsi string not a positive integer)"},
      {"-csifludexsi=0", value("csifludexsi", "0"), "(E-csifludexsi string not a positive integer)"},
      {"-csiflud=1,4", value("csiflud", "1,4"), "(E-Expect two integers after \"-csiflud=\")"},
      {"-newcmf=", value("newcmf", ""), "(E-No file name after -newcmf= on command line)"},
      {"--trace=", "The word '--trace=' is not a trace level.", trace},
      {"--trace=-3", "The word '--trace=-3' is not a trace level.", trace},
      {"--trace=0", "The word '--trace=0' is not a trace level.", trace},
      {"--trace=5", "The word '--trace=5' is not a trace level.", trace},
      {"--trace=99999999999999999999", "The word '--trace=99999999999999999999' is not a trace level.", trace},
  };
  // A word that takes no value, given one.
  for (const char* key : {"aa", "nrp", "udc", "nps", "m28", "nosim", "tr", "aafllast", "serv1", "likeserv2"})
    t.push_back({"-" + std::string(key) + "=5", flag(key, "5"),
                 "(E-Command-line word -" + std::string(key) + " takes no value)"});
  // The key of a word with "=" is read in lower case: "-NRP=1" is "-nrp" given a value.
  t.push_back({"-NRP=1", flag("nrp", "1"), "(E-Command-line word -nrp takes no value)"});
  return t;
}

TEST_F(StartupWords, EachBadValueIsAUserErrorNamingTheWordAndTheValue) {
  for (const program_case* c : {&agrolat, &noadapt}) {
    for (const bad_word& b : bad_words()) {
      SCOPED_TRACE(std::string(c->p->name) + " " + b.word.substr(0, 40));
      examples(*c);
      const auto r = run(*c, {b.word}, 60.0);
      EXPECT_FALSE(r.timed_out);
      EXPECT_EQ(r.exit_code, 1);
      const std::string text = log();
      EXPECT_TRUE(has(text, b.said)) << b.said << "\n" << text.substr(text.size() > 3000 ? text.size() - 3000 : 0);
      EXPECT_EQ(last_error(text), b.message);
      EXPECT_FALSE(fs::exists(dir() / "case.sl4"));
      EXPECT_EQ(r.out, "");
    }
  }
}

// A word that the start-up refuses as it reads the command line ("-in=", "-out=", a sixteenth of the
// program's own words), in a run that asks for its output in the LOG alone: the terminal stays
// silent, one line on the standard error stream names the error and the LOG, and the LOG's name
// holds what the run printed, wherever the LOG word stands. With "-log" the terminal shows it.
TEST_F(StartupWords, ARefusalOfTheCommandLineInASilentRunIsSilent) {
  struct refused {
    std::vector<std::string> words;
    std::string message;
  };
  const std::vector<std::string> sixteen(16, "-nrp");
  const std::vector<refused> cases = {
      {{"-in=x.har"}, "(E-No -in=<filename> allowed on the Command line here)"},
      {{"-out=x.har"}, "(E-No -out=<filename> allowed on the Command line here)"},
      {sixteen, "(E-Too many extra words on the Command line)"},
  };
  for (const program_case* c : {&agrolat, &noadapt}) {
    for (const auto& rc : cases) {
      for (const char* key : {"-los", "-lon", "-log"}) {
        for (const bool log_first : {false, true}) {
          SCOPED_TRACE(std::string(c->p->name) + " " + rc.words.front() + " " + key + (log_first ? " first" : " last"));
          examples(*c);
          std::vector<std::string> args{"-cmf", "case.cmf"};
          if (log_first) args.insert(args.end(), {key, "run.log"});
          args.insert(args.end(), rc.words.begin(), rc.words.end());
          if (!log_first) args.insert(args.end(), {key, "run.log"});
          const auto r = vz::test::run_program(c->binary().string(), args, {dir(), 60.0});
          EXPECT_EQ(r.exit_code, 1);
          EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
          EXPECT_TRUE(has(r.err, rc.message)) << r.err;
          for (const auto& e : fs::directory_iterator(dir()))
            EXPECT_NE(e.path().filename().string().substr(0, 4), "vzxx") << e.path();
          if (std::string(key) == "-log") {
            // Shown on the terminal; no LOG was opened.
            EXPECT_TRUE(has(r.out, rc.message)) << r.out;
            EXPECT_TRUE(has(r.err, "(no LOG file was written)")) << r.err;
            EXPECT_FALSE(fs::exists(dir() / "run.log"));
            continue;
          }
          EXPECT_EQ(r.out, "");
          EXPECT_TRUE(has(r.err, "- see the LOG file 'run.log'")) << r.err;
          ASSERT_TRUE(fs::exists(dir() / "run.log"));
          const std::string text = log();
          EXPECT_TRUE(has(text, "%% Found " + rc.words.front() + " on the Command line")) << text;
          EXPECT_EQ(last_error(text), rc.message);
          EXPECT_TRUE(has(text, "(The program terminated with an error.)"));
          // It begins as every LOG does: the next run given that LOG replaces it.
          if (!log_first && std::string(key) == "-los") {
            const auto next = run(*c, {});
            EXPECT_EQ(next.exit_code, 0) << next.err;
            EXPECT_TRUE(has(log(), "(The program has completed without error.)"));
          }
        }
      }
    }
  }
}

// Every routine of the programs is traced at level 1, so that the trace levels 1 to 4 give the same
// trace lines (the routines entered and left, in the same order), as the help and docs/runs.md say.
TEST_F(StartupWords, TheTraceLevelsGiveTheSameTrace) {
  auto trace = [&](const std::string& word) {
    examples(agrolat);
    const auto r = run(agrolat, {word});
    EXPECT_EQ(r.exit_code, 0);
    std::istringstream in(log());
    std::vector<std::string> lines;
    static const std::regex entry(R"(^ \d+ (>>>|<<<)+\S.*)");
    for (std::string l; std::getline(in, l);) {
      if (!std::regex_match(l, entry)) continue;
      lines.push_back(l.substr(0, l.find(" Time: ")));  // the times differ from run to run
    }
    return lines;
  };
  const std::vector<std::string> one = trace("--trace=1");
  EXPECT_GT(one.size(), 100u);
  for (const char* level : {"--trace=2", "--trace=4"}) EXPECT_EQ(trace(level), one) << level;
  std::string help;
  for (const auto& e : program_words::help_entries())
    if (e.word.substr(0, 7) == "--trace") help = std::string(e.what);
  EXPECT_TRUE(has(help, "the four give the same LOG")) << help;
  EXPECT_TRUE(has(slurp_file(fs::path(VZ_SOURCE_DIR) / "docs" / "runs.md"), "the levels 1 to 4 give the same LOG"));
}

// Good values: the run goes to its end. The kit examples are of the same form in both programs.
struct good_word {
  const program_case* c;
  std::string cmf;
  std::vector<std::string> words;
  std::string said;  // in the LOG
  std::vector<std::pair<std::string, std::string>> edits = {};
  std::string solution = "case.sl4";  // named after the Command file the run reads
};

TEST_F(StartupWords, EachGoodValueStillRuns) {
  const std::vector<good_word> table = {
      {&agrolat, "gragg.cmf", {"-meth=johansen"}, "(Using Johansen's method.)"},
      {&noadapt, "gragg.cmf", {"-meth=EU"}, "(Method is euler.)"},
      {&agrolat, "gragg.cmf", {"-meth=midpoint"}, "(Method is midpt.)"},
      {&noadapt, "johansen.cmf", {"-meth=gragg", "-steps=1,3,5"}, "(Extrapolating from 1, 3 and 5-step solutions.)"},
      {&agrolat, "gragg.cmf", {"-msc=13", "-si=2"}, "(Extrapolating from 2 and 6-step solutions.)"},
      {&noadapt, "autoacc.cmf", {"-aa", "-ap=2.5", "-af=6", "-ac=Both"}, "(Accuracy criterion is both DATA and the SOLUTION.)"},
      {&agrolat, "autoacc.cmf", {"-ap=9.5E1"}, "[Automatic accuracy percent set to 95.00000 (command line).]"},
      {&noadapt,
       "johansen.cmf",
       {"-p0=land"},
       "[Have translated parameters <px> occurring in the original Command file \"case.cmf\".]",
       {{"file LANDDATA = landdata.har ;", "file LANDDATA = <p0>data.har ;"}}},
      {&agrolat, "johansen.cmf", {"-deb=400", "-minvf=0", "-nrp"}, "[DEBG(400) set (from command line)]"},
      {&noadapt, "johansen.cmf", {"--trace=1"}, "TIMING INFORMATION"},
      {&agrolat,
       "johansen.cmf",
       {"-p1=land", "-newcmf=new.cmf"},
       "New Command file (contains translated parameters passed in) is:",
       {{"file LANDDATA = landdata.har ;", "file LANDDATA = <p1>data.har ;"}},
       "new.sl4"},
      // "-shm" is taken with a value too, and changes nothing.
      {&agrolat, "johansen.cmf", {"-shm=3"}, "(The program has completed without error.)"},
      {&noadapt, "johansen.cmf", {"-shm"}, "(The program has completed without error.)"},
      // The LOG says that the outputs named after the Command file take the new file's name.
      {&noadapt, "johansen.cmf", {"-newcmf=new"},
       "among them, are named after 'new', not after 'case'.)",
       {}, "new.sl4"},
  };
  for (const good_word& g : table) {
    SCOPED_TRACE(std::string(g.c->p->name) + " " + g.words.front());
    examples(*g.c, g.cmf, g.edits);
    const auto r = run(*g.c, g.words);
    EXPECT_EQ(r.exit_code, 0);
    const std::string text = log();
    EXPECT_TRUE(has(text, g.said)) << g.said << "\n" << text.substr(text.size() > 3000 ? text.size() - 3000 : 0);
    EXPECT_TRUE(has(text, "(The program has completed without error.)"));
    EXPECT_TRUE(fs::exists(dir() / g.solution));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
  }
}

// A Command-file value that can never be right, also where the method does not use it.
struct bad_statement {
  const program_case* c;
  std::string cmf;
  std::vector<std::pair<std::string, std::string>> edits;
  std::string said;     // in the LOG: names the statement or the value
  std::string message;  // the run's error
};

TEST_F(StartupWords, EachBadCommandFileValueIsAUserErrorNamingTheStatement) {
  const std::string johansen_steps = "steps = 1 ;";
  const auto steps = [&](const std::string& to) { return std::vector<std::pair<std::string, std::string>>{{johansen_steps, to}}; };
  const std::vector<bad_statement> table = {
      // Johansen's method takes no steps, but a steps statement must still be one.
      {&agrolat, "johansen.cmf", steps("steps = NaN ;"), "Number of steps must be integer and at least 1: \"NaN\" is not.",
       "(E-Integer steps >= 1 expected)"},
      {&noadapt, "johansen.cmf", steps("steps = -7 ;"), "Number of steps must be integer and at least 1: \"-7\" is not.",
       "(E-Integer steps >= 1 expected)"},
      {&agrolat, "johansen.cmf", steps("steps = 0 ;"), "Number of steps must be at least 1.", "(E-number of steps at least 1)"},
      {&noadapt, "johansen.cmf", steps("steps = 2147483648 ;"),
       "Number of steps must be integer and at least 1: \"2147483648\" is not.", "(E-Integer steps >= 1 expected)"},
      {&agrolat, "johansen.cmf", steps("steps = " + std::string(300, '9') + " ;"),
       "Number of steps must be integer and at least 1: \"" + std::string(40, '9') + "\" is not.",
       "(E-Integer steps >= 1 expected)"},
      {&noadapt, "johansen.cmf", steps("steps = 1 2 3 4 ;"), "At most 3 separate solutions are allowed.",
       "(E-Too many solutions requested)"},
      {&agrolat, "johansen.cmf", steps("steps = 1 ;\nsubintervals = 0 ;"), "Number of subintervals must be at least 1.",
       "(E-Subinterval number problem)"},
      // A missing ";" runs the steps statement on into the next one: the marker is under the word.
      {&agrolat, "johansen.cmf", steps("steps = 1"), "Is a ';' missing at the end of the statement before 'shock'?",
       "(E-Integer steps >= 1 expected)"},
      {&noadapt, "gragg.cmf", {{"steps = 2 4 6 ;", "steps = 2 4"}},
       "Is a ';' missing at the end of the statement before 'subintervals'?", "(E-Integer steps >= 1 expected)"},
      // Accuracy values: a percentage is more than 0 and at most 100, figures 1 to 6, also without
      // automatic accuracy.
      {&agrolat, "johansen.cmf", steps("steps = 1 ;\naccuracy percent = 0 ;"),
       "Accuracy percent must be positive and not more than 100 (not 0.000000).", "(E-Unexpected Accuracy percent)"},
      {&noadapt, "autoacc.cmf", {{"accuracy percent = 90 ;", "accuracy percent = 101 ;"}},
       "Accuracy percent must be positive and not more than 100 (not 101.0000).", "(E-Unexpected Accuracy percent)"},
      {&agrolat, "johansen.cmf", steps("steps = 1 ;\naccuracy figures = 7 ;"), "Accuracy figures must be between 1 and 6 (not 7).",
       "(E-Unexpected Accuracy figures)"},
      {&noadapt, "johansen.cmf", steps("steps = 1 ;\naccuracy criterion = zz ;"), "Unexpected accuracy criterion \"zz\"",
       "(E-Unexpected accuracy criterion)"},
      {&agrolat, "autoacc.cmf", {{"steps = 2 4 6 ;", "steps = 2 4 6 ;\nminimum subinterval length = nan ;"}},
       "Expected real number after \"minimum subinterval length =\".",
       "(E-Expected real number in Command file statement)"},
      {&noadapt, "johansen.cmf", {{"method = johansen ;", "method = johansen ;\nmethod = euler ;"}},
       "Only one such statement is allowed in a Command file.", "(E-Repeated command not allowed here)"},
      // A file name left out, or given by a parameter that no "-p2=" sets.
      {&agrolat, "johansen.cmf", {{"updated file LANDDATA = <cmf>-landdata.upd ;", "updated file LANDDATA = ;"}},
       "%% Expected a file name after \"updated file LANDDATA =\".", "(E-Expected file name in Command file statement)"},
      {&noadapt, "johansen.cmf", {{"file LANDDATA = landdata.har ;", "file LANDDATA = ;"}},
       "%% Expected a file name after \"file LANDDATA =\".", "(E-Expected file name in Command file statement)"},
      {&agrolat, "johansen.cmf", {{"updated file LANDDATA = <cmf>-landdata.upd ;", "updated file LANDDATA = <p2>.upd ;"}},
       "%% The Command file uses the parameter <p2>, but no \"-p2=\" on the command line gives its value.",
       "(E-Command-file parameter <p2> not set on command line)"},
      // A shock that would make a levels value negative says so, under every method.
      {&agrolat, "gragg.cmf", {{"uniform 10 ;", "uniform -200 ;"}},
       "would make the levels value of that variable negative", "(E-Shock would make a levels value negative)"},
      {&agrolat, "johansen.cmf", {{"shock p_POP = uniform 10 ;", "shock p_INC_PC = uniform -200 ;"}},
       "The shock of -200.0000 per cent to one of the components of 'p_INC_PC'",
       "(E-Shock would make a levels value negative)"},
      {&noadapt, "johansen.cmf", {{"uniform 10 ;", "uniform -100.5 ;"}},
       "would make the levels value of that variable negative", "(E-Shock would make a levels value negative)"},
      {&noadapt, "johansen.cmf", {{"method = johansen ;", "method = euler ;"}, {"uniform 10 ;", "uniform -150 ;"}},
       "would make the levels value of that variable negative", "(E-Shock would make a levels value negative)"},
      // Step numbers in increasing order, also under Johansen's method, which takes no steps.
      {&agrolat, "johansen.cmf", steps("steps = 6 4 2 ;"), "%% Numbers of steps must be in increasing order.",
       "(E-Step numbers not in increasing order)"},
      {&noadapt, "johansen.cmf", steps("steps = 2 2 2 ;"), "%% Numbers of steps must be in increasing order.",
       "(E-Step numbers not in increasing order)"},
      {&agrolat, "gragg.cmf", {{"steps = 2 4 6 ;", "steps = 2 2 2 ;"}}, "%% Numbers of steps must be in increasing order.",
       "(E-Step numbers not in increasing order)"},
      // An element that is not one of its set's: marked for the user to find.
      {&noadapt, "johansen.cmf", {{"shock p_POP = uniform 10 ;", "shock p_POP(\"zzz\") = 10 ;"}},
       "%% Argument number 1 of variable 'p_POP' is '\"zzz\"'.", "(E-Unexpected input in non-recovery mode)"},
  };
  for (const bad_statement& b : table) {
    SCOPED_TRACE(std::string(b.c->p->name) + " " + b.edits.front().second.substr(0, 60));
    examples(*b.c, b.cmf, b.edits);
    const auto r = run(*b.c, {}, 120.0);
    EXPECT_EQ(r.exit_code, 1);
    const std::string text = log();
    EXPECT_TRUE(has(text, b.said)) << b.said << "\n" << text.substr(text.size() > 3000 ? text.size() - 3000 : 0);
    EXPECT_EQ(last_error(text), b.message);
    // The line on the standard error stream names the Command file and the statement's line.
    EXPECT_TRUE(has(r.err, "The run failed: Command file 'case.cmf', line ")) << r.err;
    EXPECT_FALSE(fs::exists(dir() / "case.sl4"));
    // No file named by an empty parameter ("<p2>.upd" would be the hidden ".upd").
    EXPECT_FALSE(fs::exists(dir() / ".upd"));
    EXPECT_EQ(r.out, "");
  }
}

// Good Command-file values still run: an accuracy percent of 2.5 is a percentage.
TEST_F(StartupWords, GoodCommandFileValuesStillRun) {
  examples(agrolat, "autoacc.cmf", {{"accuracy figures = 4 ;", "accuracy figures = 6 ;"},
                                     {"accuracy percent = 90 ;", "accuracy percent = 2.5 ;"}});
  const auto r = run(agrolat, {});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(has(log(), "(Accuracy percent set at 2.500000.)")) << log();
  EXPECT_TRUE(has(log(), "(Accuracy figures set at 6.)"));
  EXPECT_TRUE(has(log(), "(The program has completed without error.)"));
}

// The edges of the values refused above still run: a shock of -100 per cent (the levels value
// taken to zero, not below), and increasing step numbers under Johansen's method.
TEST_F(StartupWords, TheEdgesOfRefusedCommandFileValuesStillRun) {
  const std::vector<std::pair<const program_case*, std::vector<std::pair<std::string, std::string>>>> table = {
      {&agrolat, {{"shock p_POP = uniform 10 ;", "shock p_INC_PC = uniform -100 ;"}}},
      {&noadapt, {{"steps = 1 ;", "steps = 1 2 3 ;"}}},
  };
  for (const auto& [c, edits] : table) {
    SCOPED_TRACE(std::string(c->p->name) + " " + edits.front().second);
    examples(*c, "johansen.cmf", edits);
    const auto r = run(*c, {});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(has(log(), "(The program has completed without error.)")) << log();
    EXPECT_TRUE(fs::exists(dir() / "case.sl4"));
  }
}

// "--help" lists every start-up word, also each that docs/runs.md gives in full; "--version" names
// the program, the library's release, the compiler and the commit the build was made from. Both
// exit 0 at once.
TEST_F(StartupWords, HelpAndVersion) {
  for (const program_case* c : {&agrolat, &noadapt}) {
    SCOPED_TRACE(c->p->name);
    const auto help = vz::test::run_program(c->binary().string(), {"--help"}, {dir(), 30.0});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_EQ(help.err, "");
    for (const auto& e : program_words::help_entries()) EXPECT_TRUE(has(help.out, std::string(e.word))) << e.word;
    // The start-up words in full, which the README points to: docs/runs.md, "More on the start-up
    // words", from "The start-up words in full:" on.
    const std::string runs = slurp_file(fs::path(VZ_SOURCE_DIR) / "docs" / "runs.md");
    const std::size_t from = runs.find("The start-up words in full:");
    const std::size_t to = runs.find("`-in=` and `-out=` are refused", from);
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    const std::string words = runs.substr(from, to - from);
    for (std::size_t at = words.find("`-"); at != std::string::npos; at = words.find("`-", at + 1)) {
      std::string w = words.substr(at + 1, words.find('`', at + 1) - at - 1);
      w = w.substr(0, w.find_first_of("<="));
      EXPECT_TRUE(has(help.out, w)) << w;
    }
    // And the other way: the start-up words in full and docs/runs.md's table name every word that
    // --help lists (each of the parameters' words, -p0= to -p9=, by the first and the last).
    const std::string full = runs.substr(from, runs.find("\n## ", from) - from);
    for (const auto& e : program_words::help_entries()) {
      const std::string word(e.word);
      for (std::string w : {word.substr(0, word.find(" ... ")), word.substr(word.find(" ... ") == std::string::npos
                                                                                 ? 0
                                                                                 : word.find(" ... ") + 5)}) {
        w = w.substr(0, w.find_first_of("<= "));
        EXPECT_TRUE(has(full, "`" + w)) << w << " is not in docs/runs.md's \"More on the start-up words\"";
        EXPECT_TRUE(has(runs, "`" + w) || has(runs, "| `" + word)) << w << " is not in docs/runs.md";
      }
    }
    EXPECT_FALSE(fs::exists(dir() / "run.log"));

    const auto version = vz::test::run_program(c->binary().string(), {"--version"}, {dir(), 30.0});
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_TRUE(has(version.out, std::string(c->p->name) + " <" + std::string(c->p->name) + " ")) << version.out;
    EXPECT_TRUE(has(version.out, "program version 41000"));
    EXPECT_TRUE(has(version.out, "library: vzlib <ORVANTE Release 12.0.002"));
#if defined(__GNUC__) && !defined(__clang__)
    EXPECT_TRUE(has(version.out, "compiler: g++ " + std::to_string(__GNUC__) + "." + std::to_string(__GNUC_MINOR__) + "." +
                                     std::to_string(__GNUC_PATCHLEVEL__) + "\n"))
        << version.out;
#endif
    std::smatch m;
    ASSERT_TRUE(std::regex_search(version.out, m, std::regex("commit: ([0-9a-f]{12}|unknown) \\(built (\\d{4}-\\d\\d-\\d\\d)\\)")))
        << version.out;
    // The commit is one of the source tree's, as git tells it (when the tree is a checkout and git
    // is there): its head, or an earlier commit when the tree has moved on since the build.
    const fs::path git = "/usr/bin/git";
    if (fs::exists(git) && fs::exists(fs::path(VZ_SOURCE_DIR) / ".git")) {
      vz::test::run_options o{dir(), 30.0};
      const auto head = vz::test::run_program(git.string(), {"-C", VZ_SOURCE_DIR, "rev-parse", "--short=12", "HEAD"}, o);
      ASSERT_EQ(head.exit_code, 0);
      if (m[1].str() + "\n" != head.out) {
        const auto ancestor = vz::test::run_program(
            git.string(), {"-C", VZ_SOURCE_DIR, "merge-base", "--is-ancestor", m[1].str(), "HEAD"}, o);
        EXPECT_EQ(ancestor.exit_code, 0) << m[1].str() << " is no commit of this tree; its head is " << head.out;
      }
    }
  }
}

// The LOG's build lines name this build's compiler, with the code that the files carry, and the
// build's date and commit.
TEST_F(StartupWords, TheLogNamesThisBuild) {
  examples(agrolat, "johansen.cmf");
  const auto r = run(agrolat, {"-nosim"});
  EXPECT_EQ(r.exit_code, 0);
  const std::string text = log();
  EXPECT_TRUE(std::regex_search(text, std::regex("  Compiler = (g\\+\\+|clang\\+\\+) [0-9.]+ 64 bit \\(compiler code in the "
                                                 "files it writes: GF64\\)\n")))
      << text.substr(0, 2000);
  EXPECT_TRUE(std::regex_search(text, std::regex("  Built on \\d{4}-\\d\\d-\\d\\d from commit ([0-9a-f]{12}|unknown)\\.\n")));
  EXPECT_FALSE(has(text, "6.4.0"));
}

// With "-los" or "-lon" nothing of the run reaches the terminal: not the start-up lines, not the
// closing summary, not the trace lines (they go to the LOG, after its head), not the servants'
// output (each has its own LOG).
TEST_F(StartupWords, ALogOnlyRunWritesNothingToTheTerminal) {
  for (const char* key : {"-los", "-lon"}) {
    SCOPED_TRACE(key);
    examples(noadapt, "gragg.cmf", {{"method = gragg ;", "method = gragg ;\nservants = 2 ;"}});
    const auto r = vz::test::run_program(noadapt.binary().string(),
                                         {"-cmf", "case.cmf", "--trace=1", key, "run.log"}, {dir(), 240.0});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    const std::string text = log();
    EXPECT_LT(text.find("This ORVANTE log file was created"), text.find(" 1 >>>KV_PROGRAM"));
    EXPECT_NE(text.find(" 1 >>>KV_PROGRAM"), std::string::npos);
    EXPECT_TRUE(has(text, "[Servant to do multi-step calculation 3 started"));
    EXPECT_TRUE(has(text, "(The program has completed without error.)"));
  }
}

// A servant ended by a signal ends the master's run as a failure the user can act on: exit 1, the
// servant and its LOG named.
TEST_F(StartupWords, AServantKilledByASignalIsNamedWithItsLog) {
  examples(agrolat, "gragg.cmf", {{"method = gragg ;", "method = gragg ;\nservants = 2 ;"}});
  // The master, and the servant of calculation 2 killed as soon as it runs (its running file). Their
  // temporary files (TEMP) in the test's folder: what the killed servant leaves goes with it.
  const char* temp = std::getenv("TEMP");
  const std::optional<std::string> old_temp = temp != nullptr ? std::optional<std::string>(temp) : std::nullopt;
  ::setenv("TEMP", dir().c_str(), 1);
  vz::os::child_process master(agrolat.binary().string(),
                               {agrolat.binary().string(), "-cmf", "case.cmf", "-los", "run.log"}, dir().string(),
                               (dir() / "terminal.txt").string());
  if (old_temp) {
    ::setenv("TEMP", old_temp->c_str(), 1);
  } else {
    ::unsetenv("TEMP");
  }
  ASSERT_TRUE(master.started());
  const fs::path running = dir() / "case-ms2" / "servant-running.ms0";
  bool killed = false;
  for (int i = 0; i < 60000 && !killed && !master.ended(); ++i) {
    if (fs::exists(running)) {
      // The servant's process: the child of the master whose command line names the folder.
      for (const auto& e : fs::directory_iterator("/proc")) {
        const std::string pid = e.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string cmdline = slurp_file(e.path() / "cmdline");
        if (cmdline.find("-servant2=") == std::string::npos) continue;
        const std::string stat = slurp_file(e.path() / "stat");
        const std::size_t close = stat.rfind(')');
        std::istringstream fields(stat.substr(close + 2));
        std::string state;
        long parent = 0;
        fields >> state >> parent;
        if (parent != master.pid()) continue;
        killed = ::kill(std::stoi(pid), SIGKILL) == 0;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(killed) << "the servant ended before it could be killed";
  EXPECT_EQ(master.wait(), 1);
  const std::string text = log();
  EXPECT_TRUE(has(text, "%% Sorry, it seems that the servant running multi-step calculation 2\n"
                        "    has terminated abnormally.")) << text.substr(text.size() - 2000);
  EXPECT_TRUE(has(text, " [It was ended by signal 9.]"));
  // The note names the file that tells why, and it is there: the servant's LOG where it had opened
  // one, else what it printed; killed as it starts, it may have left neither (what it printed
  // waits in its buffer), and the note says so.
  const std::string log_file = "see its LOG file \"case-ms2/servant-log.ms0\"";
  const std::string printed = "it stopped before its LOG file was open; what it printed is in "
                              "\"case-ms2/servant-stderror.ms0\"";
  const std::string nothing = "it left no LOG file";
  std::string note;
  if (has(text, log_file)) {
    note = log_file;
    EXPECT_GT(fs::file_size(dir() / "case-ms2" / "servant-log.ms0"), 0u);
  } else if (has(text, "what it printed is in \"case-ms2/servant-stderror.ms0\"")) {
    note = printed;
    EXPECT_GT(fs::file_size(dir() / "case-ms2" / "servant-stderror.ms0"), 0u);
  } else {
    note = nothing;
    EXPECT_TRUE(has(text, nothing)) << text;
    EXPECT_FALSE(fs::exists(dir() / "case-ms2"));
  }
  EXPECT_EQ(last_error(text), "(E-Servant job has terminated abnormally)");
  EXPECT_FALSE(has(text, "internal program error"));
  // With -los the terminal gets nothing but the one line that names the failure, with its message,
  // and the LOG.
  const std::string sep = note == nothing ? "; " : ": ";
  EXPECT_EQ(slurp_file(dir() / "terminal.txt"),
            "The run failed: Sorry, it seems that the servant running multi-step calculation 2 has terminated "
            "abnormally. [A run-time error of the servant may be the cause" + sep + note +
                ".] (E-Servant job has terminated abnormally) - see the LOG file 'run.log'\n");
}

}  // namespace VZ_TEST_FILE
}  // namespace
