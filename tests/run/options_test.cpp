// Start-up options: the option codes, their messages, the menu, the help texts and the debug
// switches.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "run/command_line.hpp"
#include "core/ftext.hpp"
#include "core/kvdebg.hpp"
#include "run/options_dialogue.hpp"
#include "core/state.hpp"
#include "run/temp_log.hpp"
#include "core/vzrun.hpp"
#include "run/answers.hpp"
#include "core/io_runtime.hpp"
#include "core/vz_output.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

class OptionsTest : public vz::test::VzTest {
 protected:
  bool optbat = false, optbpr = false, tsif = false, tlog = false, trpt = false;
  bool tlogop = false, kptlog = false;
  char tsti = 'n';
  vz::ftext<70> mes;
  vz::errmes_t e;
  std::string apply(char onoff, std::string_view code) {
    vzpbop(onoff, code, optbat, optbpr, tsti, tsif, tlog, mes, "prog", tlogop, trpt, kptlog, e);
    return std::string(mes.trimmed());
  }
};

TEST_F(OptionsTest, CodesAndMessages) {
  struct Case {
    char onoff;
    std::string code;
    std::string message;
  };
  const std::vector<Case> cases = {
      {'+', "bat", "Running in batch"},
      {'-', "bat", "Not running in batch"},
      {'+', "bpr", "Brief prompts"},
      {'-', "bpr", "Full prompts"},
      {'+', "klg", "Keeping temporary log file"},
      {'-', "klg", "Not keeping temporary log file"},
      {'-', "whs", "Not writing Header Arrays in sparse format"},
      {'+', "whs", "Writing Header Arrays in sparse format"},
      {'+', "esh", "Echoing sparse header reads and writes"},
      {'-', "esh", "Not echoing sparse header reads and writes"},
      {'+', "rh2", "Never writing V2 header arrays"},
      {'+', "rh3", "Only writing V3 header arrays if needed"},
      {'-', "sti", "Not taking inputs from a Stored-input file"},
      {'-', "asi", "Not adding to an incomplete Stored-input file"},
      {'-', "sif", "Not storing inputs on a file"},
      {'-', "log", "Not sending output to a log file"},
      {'-', "rpt", "Not writing a Report file"},
      {'+', "xyz", "Invalid option"},
      {'-', "rh2", "Invalid option"},
      {'-', "dro", "Invalid option"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.onoff) + c.code);
    EXPECT_EQ(apply(c.onoff, c.code), c.message);
  }
  EXPECT_TRUE(kptlog == false && vzbas1_variables::writesparseha && !vzbas1_variables::echosparseheaderreadswrites);
}

TEST_F(OptionsTest, OptionCodeList) {
  const std::vector<std::string> codes = {"bat", "bpr", "asi", "sti", "sif", "log", "rpt", "klg",
                                          "dro", "dre", "sh2", "rh2", "sh3", "rh3", "whs", "esh"};
  for (const auto& c : codes) {
    bool isbop = false;
    vzbop(c, isbop, e);
    EXPECT_TRUE(isbop) << c;
  }
  for (const char* c : {"xyz", "ba", "bat1", "BAT", ""}) {
    bool isbop = true;
    vzbop(c, isbop, e);
    EXPECT_FALSE(isbop) << c;
  }
}

TEST_F(OptionsTest, BadOptionInBatchStops) {
  optbat = true;
  vzsrec(false, e);
  EXPECT_EQ(exit_code_of([&] { apply('+', "xyz"); }), 1);
  EXPECT_NE(out().find(" \n  Invalid option\n"), std::string::npos);
  EXPECT_NE(out().find("(E-Unexpected input in non-recovery mode)"), std::string::npos);
}

TEST_F(OptionsTest, InternalErrors) {
  EXPECT_EQ(exit_code_of([&] { apply('x', "bat"); }), 4);
  EXPECT_NE(out().find("(E-Unexpcted ONOFF)"), std::string::npos);
  EXPECT_EQ(exit_code_of([&] { vzdbop("P", "mid", false, false, 'n', false, false, e); }), 4);
}

TEST_F(OptionsTest, StoreInputsFileStartsWithBatch) {
  feed_terminal({"answers.sif"});
  EXPECT_EQ(apply('+', "sif"), "Storing inputs on a file");
  EXPECT_TRUE(optbat);
  bool rec = true;
  vzrec(rec, e);
  EXPECT_FALSE(rec);
  // The answer "answers.sif" itself went to the terminal echo, not to the new file.
  vz_output::vz_to_out_1('t', 0, "later");
  EXPECT_EQ(apply('-', "sif"), "Not storing inputs on a file");
  EXPECT_FALSE(std::filesystem::exists(dir() / "answers.sif"));  // deselected: deleted
}

TEST_F(OptionsTest, SifFirstLine) {
  feed_terminal({"keep.sif", "bpr"});
  apply('+', "sif");
  vz::ftext<10> a;
  vzincs(a, e);
  char c = 'x';
  std::int32_t u = 0;
  bool sif = false;
  vzsif(sif, u, e);
  ASSERT_TRUE(sif);
  vz::io::close(u);
  EXPECT_EQ(read_file(dir() / "keep.sif"), "bat  !  This runs the program in \"batch\" mode\nbpr\n");
  (void)c;
}

TEST_F(OptionsTest, DeleteAtEndChosenOnce) {
  write_file("scratch.txt", "x\n");
  feed_terminal({"scratch.txt"});
  EXPECT_EQ(apply('+', "dro"), "Deleting specified file if run ok");
  EXPECT_EQ(apply('+', "dro"), "DRO already chosen");
  bool set = false;
  std::int32_t unit = 0;
  vz::ftext<512> name;
  vzdfro("?o", set, unit, name, e);
  EXPECT_TRUE(set);
  EXPECT_EQ(name, "scratch.txt");
}

TEST_F(OptionsTest, HeaderArrayVersionQuestion) {
  feed_terminal({"A", ""});
  EXPECT_EQ(apply('+', "sh2"), "Set WriteHAV2Char=a");
  EXPECT_EQ(apply('+', "rh2"), "Always writing V2 header arrays");
  EXPECT_EQ(apply('+', "sh3"), "Set WriteHAV3Char=y");
}

TEST_F(OptionsTest, LogCannotBeTurnedOffWhenNamedOnTheCommandLine) {
  vzbas1_variables::loncml = true;
  EXPECT_EQ(apply('-', "log"), "Cannot turn off since -LOG or -LON was on command line");
}

TEST_F(OptionsTest, InteractiveMenu) {
  vztlog("prog", e);
  feed_terminal({"bat", "-bat", "xyz", "/", "?bat", ""});
  vzcbop("prog", false, false, e);
  const std::string& o = out();
  EXPECT_NE(o.find(" Running in batch\n"), std::string::npos);
  EXPECT_NE(o.find(" Not running in batch\n"), std::string::npos);
  EXPECT_NE(o.find(" Invalid option\n"), std::string::npos);
  EXPECT_NE(o.find("\n  ============== BAT  Run in batch ="), std::string::npos);
  EXPECT_NE(o.find("  End of help - Returned to main menu\n"), std::string::npos);
  // The menu was shown twice: at the start and after "/".
  EXPECT_NE(o.find("ORVANTE OPTIONS", o.find("ORVANTE OPTIONS") + 1), std::string::npos);
  // The stage ended without a LOG file: the temporary log is gone.
  EXPECT_FALSE(std::filesystem::exists(dir() / "vzxx1.log"));
}

TEST_F(OptionsTest, InteractiveLogReceivesTheTemporaryLog) {
  vztlog("prog", e);
  vz_output::vz_to_out_1('t', 0, "before the LOG was named");
  feed_terminal({"log", "my.log", ""});
  vzcbop("prog", false, false, e);
  vz_output::vz_to_out_1('t', 0, "after");
  char logch = ' ';
  std::int32_t logun = 0;
  vzlog(logch, logun, e);
  EXPECT_EQ(logch, 'b');
  vz::io::close(logun);
  const std::string log = read_file(dir() / "my.log");
  EXPECT_EQ(log.rfind(" \n This ORVANTE log file was created at 12:00:00 on 16-DEC-2026 by the program\n  prog\n", 0), 0u);
  EXPECT_NE(log.find(" before the LOG was named\n"), std::string::npos);
  EXPECT_NE(log.find(" Sending output to a log file (and the terminal)\n"), std::string::npos);
  EXPECT_NE(log.find(" after\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir() / "vzxx1.log"));
}

TEST_F(OptionsTest, HelpRequests) {
  struct Case {
    std::string request;  // after the first "?"
    std::vector<std::string> typed;
    std::vector<std::string> shown;
    std::vector<std::string> not_shown;
  };
  const std::vector<Case> cases = {
      {"bat", {}, {"BAT  Run in batch", "End of help"}, {"Enter <Carriage Return>"}},
      {"logfile", {}, {"LOG  Output to a log file"}, {"BAT  Run"}},
      {"rpt", {}, {"End of help - Returned to main menu"}, {"RPT  "}},
      {"xyz", {}, {" Either 'xyz' is not an option or no help is available yet."}, {"End of help"}},
      {"", {"bpr"}, {"Please enter help option", "BPR  Brief Prompts"}, {}},
      {"?", {"", "x"}, {"BAT  Run in batch", "BPR  Brief Prompts", "End of help"}, {"LOG  Output"}},
      {"?", {"", "", "", "", "", "", "", "", ""}, {"ASI  Add to a Stored-Input file", "RH2  Report"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    vz::state::reset_all();
    clear_output();
    feed_terminal(c.typed);
    vz::ftext<3> option;
    vzhop(c.request, 3, option, e);
    for (const auto& s : c.shown) EXPECT_NE(out().find(s), std::string::npos) << s << "\n" << out();
    for (const auto& s : c.not_shown) EXPECT_EQ(out().find(s), std::string::npos) << s;
  }
}

TEST_F(OptionsTest, HelpHeading) {
  std::vector<vz::ftext<79>> m(3);
  vzbhm("BAT", "Run in batch", 79, m, e);
  EXPECT_TRUE(m[0].blank());
  EXPECT_EQ(m[1].view(), " " + std::string(14, '=') + " BAT  Run in batch " + std::string(79 - 34, '='));
  EXPECT_TRUE(m[2].blank());
}

TEST_F(OptionsTest, DebugSwitches) {
  feed_terminal({"2", "5 401"});
  std::vector<std::int32_t> debug(400, 1);
  vzdbsl(400, debug, e);
  EXPECT_EQ(debug[4], 1);
  EXPECT_EQ(debug[0], 0);
  EXPECT_NE(out().find(" DEBUG option number 401 is invalid and has been ignored."), std::string::npos);

  vz::state::reset_all();
  vzsrec(false, e);
  feed_terminal({"1", "401"});
  EXPECT_EQ(exit_code_of([&] { vzdbsl(400, debug, e); }), 1);
}

}  // namespace VZ_TEST_FILE
}  // namespace
