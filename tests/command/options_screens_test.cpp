// The options screens driven by typed lines and by Stored-input files, and their help texts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "command/option_help.hpp"
#include "command/options_screens.hpp"
#include "run/command_line.hpp"
#include "core/kvdebg.hpp"
#include "run/options_dialogue.hpp"
#include "core/vzrun.hpp"
#include "core/state.hpp"
#include "manref/vzmanref.hpp"
#include "model/kvrun1.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

class ScreensTest : public vz::test::VzTest {
 protected:
  void screen(const std::vector<std::string>& lines) {
    feed_terminal(lines);
    kvcop("kv", o, "test program", kvdebg::mmdebg, std::span<std::int32_t>(kvdebg::debg.data(), 400), errmes);
  }
  // Opens name as the Stored-input file, as the start-up does for "-sti name".
  void stored_input(const std::string& name, const std::string& text) {
    write_file(name, text);
    vzbas1_variables::sticml = true;
    vzbas1_variables::stifil = name;
    bool bat = false, bpr = false, tsif = false, tlog = false, tlogop = false, trpt = false, kptlog = false;
    char tsti = 'n';
    vz::ftext<70> mes;
    vzpbop('+', "sti", bat, bpr, tsti, tsif, tlog, mes, "test program", tlogop, trpt, kptlog, errmes);
    ASSERT_EQ(tsti, 'u');
    clear_output();
  }
  std::size_t count(const std::string& s) const {
    std::size_t n = 0;
    for (std::size_t p = out().find(s); p != std::string::npos; p = out().find(s, p + 1)) ++n;
    return n;
  }
  bool has(const std::string& s) const { return out().find(s) != std::string::npos; }
  run_options o;
  vz::errmes_t errmes;
};


TEST_F(ScreensTest, EmptyLineKeepsTheEntryValues) {
  o.rcpu = false;
  o.tneq = true;
  screen({""});
  EXPECT_TRUE(o.rcpu && o.rupiv && o.itref);
  EXPECT_FALSE(o.tneq || o.tnds || o.tnwr || o.tnud || o.tnsm || o.tnas || o.usenwt || o.suvfi);
  EXPECT_TRUE(o.use48);
  EXPECT_EQ(kvrun1::wtmo, "row");
  EXPECT_FALSE(o.dspanp);
  EXPECT_TRUE(o.d1drow);
  EXPECT_TRUE(o.wrnens);
  EXPECT_EQ(o.ceaa, ' ');
  EXPECT_EQ(o.reqf, 0);
  EXPECT_EQ(o.dsppw, 132);
  EXPECT_EQ(o.dsppl, 58);
  EXPECT_EQ(o.dspdec, 6);
  EXPECT_EQ(kvrun1::nsint, 1);
  EXPECT_EQ(kvchel::chstel, "wynn");
  EXPECT_FALSE(o.iscmdf);
  EXPECT_EQ(count("KAVRO-GENERATED PROGRAM OPTIONS"), 1u);
}

TEST_F(ScreensTest, Choices) {
  struct Case {
    std::vector<std::string> lines;
    std::function<bool(const run_options&)> check;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{"-eaa"}, [](const run_options& o) { return o.ceaa == 'n'; }, " Not echoing all activity\n"},
      {{"EAAX"}, [](const run_options& o) { return o.ceaa == 'y'; }, " Echoing all activity\n"},
      {{"neq"}, [](const run_options& o) { return o.tneq; }, " Not doing equations\n"},
      {{"NEQ", "-neq"}, [](const run_options& o) { return !o.tneq; }, " Doing equations\n"},
      {{"-iz1"}, [](const run_options& o) { return o.kzc1; }, " Not ignoring zero coefficients in step 1\n"},
      {{"nrp", "nir"}, [](const run_options& o) { return !o.rupiv && !o.itref; }, " Not doing iterative refinement\n"},
      {{"-cpu"}, [](const run_options& o) { return !o.rcpu; }, " Not reporting CPU times\n"},
      {{"nas"}, [](const run_options& o) { return o.tnas; }, " Not checking assertions\n"},
      {{"nwt"}, [](const run_options& o) { return o.usenwt; }, " Will use Newton's method to solve equations\n"},
      {{"m28"}, [](const run_options& o) { return !o.use48; }, " Will use MA28 routines to solve equations\n"},
      {{"nwe"}, [](const run_options& o) { return !o.wrnens; },
       " Warnings will not be given re how well equations are solved\n"},
      {{"rqf", "4"}, [](const run_options& o) { return o.reqf == 4; }, " Default figures of accuracy changed\n"},
      {{"rqf", "-3"}, [](const run_options& o) { return o.reqf == 0; }, " Default figures of accuracy changed\n"},
      {{"ssi", "1", "3"}, [](const run_options&) { return kvrun1::nsint == 3; },
       "Your response must be greater than or equal to 2."},
      {{"ssi", "3", "-ssi"}, [](const run_options&) { return kvrun1::nsint == 1; }, " Only one subinterval\n"},
      {{"crw"}, [](const run_options&) { return kvchel::chstel == "wwwn"; },
       " Check-on-read discrepancies generate warnings\n"},
      {{"crf", "-crn"}, [](const run_options&) { return kvchel::chstel == "wynn"; },
       " Check-on-read reverts to the default checks\n"},
      {{"-cmf"}, [](const run_options& o) { return !o.iscmdf; }, " Not taking inputs from a Command file\n"},
      {{"cr", "?crw"}, [](const run_options&) { return kvchel::chstel == "wynn"; },
       "    CRW       Check-on-read discrepancies generate warnings\n     CRF       Check-on-read discrepancies are fatal\n"},
      {{" neq"}, [](const run_options& o) { return !o.tneq; }, "\n  Invalid option code\n"},
      {{"-cr"}, [](const run_options&) { return true; }, "\n  Invalid option code\n"},
      {{"-deb"}, [](const run_options&) { return true; }, "\n  Invalid option code\n"},
      {{"deb", "2", "3 999"}, [](const run_options&) { return kvdebg::debg(3) == 1; }, " Debug options selected\n"},
      {{"dto", "dws", "twc", "d1c", "doi", "nel", "-dpn", ""},
       [](const run_options& o) {
         return o.dsalls && o.wtalls && kvrun1::wtmo == "col" && !o.d1drow && o.dspoim && kvrun1::neltx && o.dspanp;
       },
       " Each coefficient displayed will start on a new page\n"},
  };
  for (const auto& c : cases) {
    vz::state::reset_all();
    o = run_options{};
    errmes = vz::errmes_t{};
    clear_output();
    auto lines = c.lines;
    lines.push_back("");
    screen(lines);
    EXPECT_TRUE(c.check(o)) << c.lines.front();
    EXPECT_TRUE(has(c.message)) << c.lines.front() << out();
  }
  // The check-on-read explanation was shown for both "cr" and "?crw".
}

TEST_F(ScreensTest, MarkersChangeOnlyWhenDrawnAgain) {
  screen({"neq", "rqf", "-2", "/", ""});
  EXPECT_EQ(count("   --> NEQ Do no equations"), 1u);
  EXPECT_EQ(count("       NEQ Do no equations"), 1u);
  EXPECT_EQ(count("--> RQF"), 0u);  // a negative answer leaves the default
}

TEST_F(ScreensTest, CheckOnReadExplanationForCrAndQuestionCr) {
  screen({"cr", "?crn", ""});
  EXPECT_EQ(count("There are several options related to how check-on-read"), 2u);
  EXPECT_EQ(kvchel::chstel, "wynn");
}

TEST_F(ScreensTest, StoppedCodes) {
  struct Case {
    std::string line;
    const char* shown;
  };
  const Case cases[] = {
      {"nax", "E-Option NAX no longer supported"},
      {"nsc", "See section 14.4 of the Release 8 version of VZD-3."},
      {"nse", "E-Options NSC/NSE no longer available"},
      {"?nsc", "E-Options NSC/NSE no longer available"},
  };
  for (const auto& c : cases) {
    vz::state::reset_all();
    clear_output();
    errmes = vz::errmes_t{};
    EXPECT_EQ(exit_code_of([&] { screen({c.line}); }), 1) << c.line;
    EXPECT_TRUE(has(c.shown)) << c.line << out();
  }
}

TEST_F(ScreensTest, InvalidCodeFromStoredInputStops) {
  stored_input("s.sti", "neq\nxyz\n\n");
  vzsrec(false, errmes);
  EXPECT_EQ(exit_code_of([&] { screen({}); }), 1);
  EXPECT_TRUE(has("\n  Invalid option code\n"));
  EXPECT_TRUE(has("ERROR RETURN FROM ROUTINE:KVCOP"));
}

TEST_F(ScreensTest, InvalidCodeInBatchStopsAndReturnsInRecoveryMode) {
  vzsrec(false, errmes);
  EXPECT_EQ(exit_code_of([&] { screen({"bat", "xyz"}); }), 1);
  // In recovery mode the stop returns and the screen is finished.
  vz::state::reset_all();
  clear_output();
  errmes = vz::errmes_t{};
  vzsrec(true, errmes);
  screen({"bat", "neq", "qqq", "nds", ""});
  EXPECT_TRUE(o.tneq);
  EXPECT_FALSE(o.tnds);
  EXPECT_TRUE(has("Invalid option code"));
}

TEST_F(ScreensTest, CommandFileFromTheCommandLine) {
  write_file("run.cmf", "method = euler ;\n");
  vzbas1_variables::cmfcml = true;
  vzbas1_variables::cmdfil = "run.cmf";
  screen({});
  EXPECT_TRUE(o.iscmdf);
  EXPECT_GT(o.cmdfun, 0);
  EXPECT_TRUE(has(" (Taking inputs from a command file.)"));
  EXPECT_FALSE(has("Your selection >"));
  EXPECT_FALSE(has("Command file to use"));
  EXPECT_EQ(count("KAVRO-GENERATED PROGRAM OPTIONS"), 1u);
  bool iscmdf = false;
  vzcmdf(iscmdf, errmes);
  EXPECT_TRUE(iscmdf);

  vz::state::reset_all();
  vzbas1_variables::cmfcml = true;
  vzbas1_variables::cmdfil = "missing.cmf";
  EXPECT_EQ(exit_code_of([&] { screen({}); }), 1);
  EXPECT_TRUE(has("E-Unable to open Command file"));
}

TEST_F(ScreensTest, CommandFileAtThePrompt) {
  write_file("run.cmf", "method = euler ;\n");
  screen({"eaa", "cmf", "run.cmf"});
  EXPECT_TRUE(o.iscmdf);
  EXPECT_EQ(o.ceaa, 'y');
  EXPECT_EQ(vzbas1_variables::cmdfil.trimmed(), "run.cmf");
  EXPECT_TRUE(has("\n  Command file to use\n"));
  EXPECT_TRUE(has(" (Taking inputs from a command file.)"));
}

TEST_F(ScreensTest, DisplayScreenNumbers) {
  struct Case {
    std::vector<std::string> lines;
    std::function<bool(const run_options&)> check;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{"dpw", "200"}, [](const run_options& o) { return o.dsppw == 200; }, " Display page width changed to 200\n"},
      {{"dpw", "201", "69", "70"}, [](const run_options& o) { return o.dsppw == 70; }, "It must not be more than 200"},
      {{"dpw", "150", "-dpw"}, [](const run_options& o) { return o.dsppw == 132; },
       " Resetting display page width to its default value of 132\n"},
      {{"dpl", "19", "20"}, [](const run_options& o) { return o.dsppl == 20; },
       "Your response must be greater than or equal to 20."},
      {{"dpl", "500", "-dpl"}, [](const run_options& o) { return o.dsppl == 58; },
       " Resetting display page length to its default value of 58\n"},
      {{"ddc", "0"}, [](const run_options& o) { return o.dspdec == 0; },
       " Resetting number of figures after decimal point indisplays to 0\n"},
      {{"ddc", "10", "-ddc"}, [](const run_options& o) { return o.dspdec == 6; },
       " Resetting number of figures after decimal point in displays to 6\n"},
      {{"nel"}, [](const run_options&) { return kvrun1::neltx; },
       " Element labels will be not written onROW_ORDER or COL_ORDER text files\n"},
      {{"-nel"}, [](const run_options&) { return !kvrun1::neltx; },
       " Element labels will be written onROW_ORDER or COL_ORDER text files.\n"},
      {{"xyz"}, [](const run_options&) { return true; }, "\n  Invalid option code\n"},
      {{"?eaa"}, [](const run_options&) { return true; }, " Either 'eaa' is not an option or help is not available yet."},
      {{"?log"}, [](const run_options&) { return true; }, " Either 'log' is not an option or help is not available yet."},
  };
  for (const auto& c : cases) {
    vz::state::reset_all();
    o = run_options{};
    errmes = vz::errmes_t{};
    clear_output();
    std::vector<std::string> lines{"dto"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    lines.push_back("");
    lines.push_back("");
    screen(lines);
    EXPECT_TRUE(c.check(o)) << c.lines.front() << out();
    EXPECT_TRUE(has(c.message)) << c.lines.front() << out();
  }
}

TEST_F(ScreensTest, DisplayScreenNumberOutOfRangeOutsideRecovery) {
  vzsrec(false, errmes);
  EXPECT_EQ(exit_code_of([&] { screen({"dto", "dpw", "201"}); }), 1);
  EXPECT_TRUE(has("E-INVALID INPUT IN NON-RECOVERY MODE"));
}

TEST_F(ScreensTest, DisplayScreenInvalidCodeFromStoredInputStops) {
  stored_input("d.sti", "dto\nzzz\n\n\n");
  vzsrec(false, errmes);
  EXPECT_EQ(exit_code_of([&] { screen({}); }), 1);
  EXPECT_TRUE(has("ERROR RETURN FROM ROUTINE:KVCXO1"));
}

// A Stored-input session through both screens: the whole transcript.
TEST_F(ScreensTest, StoredInputSessionTranscript) {
  stored_input("session.sti", "nds\ndto\ndpw\n100\n/\n\n-nrp\n\n");
  screen({});
  EXPECT_EQ(o.dsppw, 100);
  EXPECT_TRUE(o.tnds);
  const std::string expected = R"GOLD( 
 
  ++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++
 
 
                    KAVRO-GENERATED PROGRAM OPTIONS
               ( --> indicates those in effect )
 
       BAT Run in batch          --> STI Take inputs from a Stored-input file
       BPR Brief prompts             SIF Store inputs on a file
       LOG Output to log file        ASI Add to incomplete Stored-input file
                                     CMF Take inputs from a Command file
       EAA Echo all activity           SVX Select variables on XAC file (later)
   --> CPU Report CPU times            RQF Required figures agreement (extrap)
       NRP Don't reuse pivots        NIR Don't do solution iterative refinement
                                 --> IZ1 Ignore zero coefficients in step 1
                                     KZ2 Keep zero coefficients in steps 2,3 etc
       NEQ Do no equations           NWE Don't warn how well equations solved
       NDS Do no displays            SSI Several subintervals; extrap after each
       NWR Do no writes              M28 Use MA28 routines (rather than MA48)
       NAS Do no assertions          SUI Save updated formula(initial) data
       NUD Do no final updates              Extra Options Screen
       NSM Don't do simulation              --------------------
       NWT Use Newton's method      DTO Display, Terminal/Text write Options
       CR  Check-on-read options
 
  Select an option   :  <opt>      Deselect an option      : -<opt>
  Help for an option : ?<opt>      Help on all options     : ??
  Redisplay options  : /           Finish option selection : Carriage return
  
 Your selection >
 nds
 Not doing displays
 Your selection >
 dto
 
 
  ++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++
 
 
               DISPLAY/TERMINAL/TEXT FILE OPTIONS
               ( --> indicates those in effect )
 
  
         DWS Displays, terminal writes at all steps of a multi-step sim
         TWC Terminal writes in column order
         DPW Change page width of display file
         DPL Change page length of display file
         DDC Change number of figures after decimal point in displays
     --> DPN New page in display files only if needed
         D1C In display files, show 1-dimensional array as a column
         DOI In display files, omit "identical" row messages
         NEL No element labels on ROW_ORDER or COL_ORDER text files
 
   Select an option   :  <opt>      Deselect an option      : -<opt>
   Help for an option : ?<opt>      Help on all options     : ??
   Redisplay options  : /           Return to other Options : Carriage return
 
 Your selection >
 dpw
 
  Please enter new page width (between 70 and 200).
   (Current value is 132.)
 100
 Display page width changed to 100
 
 Your selection >
 /
 
 
  ++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++
 
 
               DISPLAY/TERMINAL/TEXT FILE OPTIONS
               ( --> indicates those in effect )
 
  
         DWS Displays, terminal writes at all steps of a multi-step sim
         TWC Terminal writes in column order
     --> DPW Change page width of display file
         DPL Change page length of display file
         DDC Change number of figures after decimal point in displays
     --> DPN New page in display files only if needed
         D1C In display files, show 1-dimensional array as a column
         DOI In display files, omit "identical" row messages
         NEL No element labels on ROW_ORDER or COL_ORDER text files
 
   Select an option   :  <opt>      Deselect an option      : -<opt>
   Help for an option : ?<opt>      Help on all options     : ??
   Redisplay options  : /           Return to other Options : Carriage return
 
 Your selection >
 
 
 
  ++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++
 
 
                    KAVRO-GENERATED PROGRAM OPTIONS
               ( --> indicates those in effect )
 
       BAT Run in batch          --> STI Take inputs from a Stored-input file
       BPR Brief prompts             SIF Store inputs on a file
       LOG Output to log file        ASI Add to incomplete Stored-input file
                                     CMF Take inputs from a Command file
       EAA Echo all activity           SVX Select variables on XAC file (later)
   --> CPU Report CPU times            RQF Required figures agreement (extrap)
       NRP Don't reuse pivots        NIR Don't do solution iterative refinement
                                 --> IZ1 Ignore zero coefficients in step 1
                                     KZ2 Keep zero coefficients in steps 2,3 etc
       NEQ Do no equations           NWE Don't warn how well equations solved
   --> NDS Do no displays            SSI Several subintervals; extrap after each
       NWR Do no writes              M28 Use MA28 routines (rather than MA48)
       NAS Do no assertions          SUI Save updated formula(initial) data
       NUD Do no final updates              Extra Options Screen
       NSM Don't do simulation              --------------------
       NWT Use Newton's method      DTO Display, Terminal/Text write Options
       CR  Check-on-read options
 
  Select an option   :  <opt>      Deselect an option      : -<opt>
  Help for an option : ?<opt>      Help on all options     : ??
  Redisplay options  : /           Finish option selection : Carriage return
  
 Your selection >
 -nrp
 Reusing pivots
 Your selection >
 
)GOLD";
  EXPECT_EQ(out(), expected);
}

TEST_F(ScreensTest, HelpPagesHaveTheirLayout) {
  struct Count {
    const char* heading;
    int lines;
  };
  const Count main_counts[] = {{"EAA", 18}, {"CPU", 12}, {"CMF", 22}, {"N**", 15}, {"NIR", 15},
                               {"NRP", 17}, {"IZ1 and KZ2", 20}, {"RQF", 18}, {"SVX", 21}, {"NWE", 15},
                               {"SSI", 16}, {"DTO", 10}, {"M28", 9}, {"SUI", 16}, {"NWT", 12}};
  const Count display_counts[] = {{"DPW", 6},  {"DPL", 6}, {"DDC", 8}, {"DWS", 14}, {"TWC", 11},
                                  {"DPN", 13}, {"D1C", 9}, {"DOI", 9}, {"NEL", 11}};
  auto check = [](std::span<const option_help::help_text> texts, std::span<const Count> counts) {
    ASSERT_EQ(texts.size(), counts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const auto& t = texts[i];
      EXPECT_EQ(t.heading, counts[i].heading);
      int lines = 3;
      for (std::size_t k = 0; k < t.nlines; ++k) {
        lines += !t.lines[k].empty() && t.lines[k].front() == '@' ? 2 : 1;
        EXPECT_LE(10 + t.lines[k].size(), 79u) << t.lines[k];
      }
      EXPECT_EQ(lines, counts[i].lines) << t.heading;
      EXPECT_LE(t.heading.size() + t.title.size() + 19, 79u);
    }
  };
  check(option_help::main_texts(), main_counts);
  check(option_help::display_texts(), display_counts);
}

TEST_F(ScreensTest, HelpRequests) {
  struct Case {
    std::vector<std::string> lines;
    const char* shown;
    const char* not_shown;
  };
  const std::vector<Case> cases = {
      {{"?eaa"}, "  ============== EAA  Echo all activity ========================================\n", "End of help"},
      {{"? eaa"}, " EAA  Echo all activity ", "not an option"},
      {{"?eaax"}, " EAA  Echo all activity ", "not an option"},
      {{"?EAA"}, " EAA  Echo all activity ", "not an option"},
      {{"?", "EAA"}, " Either 'EAA' is not an option or help is not available yet.", "Echo all activity ="},
      {{"?", "eaa"}, "Please enter help option", "not an option"},
      {{"?nsm"}, " N**  Do no eq,displays,writes,assertions,updates,simulations ", "not an option"},
      {{"?kz2"}, " IZ1 and KZ2  Zero coefficients options ", "not an option"},
      {{"?dpw"}, " Either 'dpw' is not an option or help is not available yet.", "DPW  Change"},
      {{"?deb"}, " Either 'deb' is not an option or help is not available yet.", "DEB  "},
      {{"?rpt"}, " End of help - Returned to main menu", "RPT  "},
      {{"?nwt"},
       "\n            [See Section 26.5 of the ORVANTE Manual, \"Newton's\n             method for levels "
       "models\".][TopicID:vzd3.7.5]\n \n",
       "not an option"},
  };
  for (const auto& c : cases) {
    vz::state::reset_all();
    o = run_options{};
    errmes = vz::errmes_t{};
    clear_output();
    auto lines = c.lines;
    lines.push_back("");
    screen(lines);
    EXPECT_TRUE(has(c.shown)) << c.lines.front() << out();
    EXPECT_FALSE(has(c.not_shown)) << c.lines.front() << out();
  }
}

TEST_F(ScreensTest, HelpWithoutManualReferences) {
  vzmanref::use_vzmanref = false;
  screen({"?nwt", ""});
  EXPECT_TRUE(has("\n            [See Section 7.5 of VZD-3.]\n \n")) << out();
}

TEST_F(ScreensTest, HelpOnAllOptionsPausesAfterEachText) {
  std::vector<std::string> lines{"??"};
  for (int i = 0; i < 15; ++i) lines.push_back("");
  lines.push_back("x");  // stop within the start-up options' texts
  lines.push_back("");
  screen(lines);
  const char* order[] = {" EAA  ", " CPU  ", " CMF  ", " N**  ", " NIR  ", " NRP  ", " IZ1 and KZ2  ", " RQF  ",
                         " SVX  ", " NWE  ", " SSI  ", " DTO  ", " M28  ", " SUI  ", " NWT  "};
  std::size_t at = 0;
  for (const char* h : order) {
    const std::size_t p = out().find(std::string("==") + h, at);
    ASSERT_NE(p, std::string::npos) << h;
    at = p;
  }
  EXPECT_GE(count(" Enter <Carriage Return> to continue HELP information, or"), 16u);
  EXPECT_TRUE(has(" End of help - Returned to main menu"));

  vz::state::reset_all();
  clear_output();
  screen({"??", "", "stop", ""});
  EXPECT_TRUE(has("== CPU  "));
  EXPECT_FALSE(has("== CMF  "));
  EXPECT_EQ(count(" Enter <Carriage Return> to continue HELP information, or"), 2u);
  EXPECT_FALSE(has("End of help"));
}

TEST_F(ScreensTest, DisplayHelpOnAll) {
  std::vector<std::string> lines{"dto", "??"};
  for (int i = 0; i < 9; ++i) lines.push_back("");
  lines.push_back("");
  lines.push_back("");
  screen(lines);
  EXPECT_EQ(count(" Enter <Carriage Return> to continue HELP information, or"), 9u);
  EXPECT_LT(out().find("== DPW  "), out().find("== NEL  "));
  EXPECT_FALSE(has("End of help"));
}

}  // namespace VZ_TEST_FILE
}  // namespace
namespace {
namespace VZ_TEST_FILE {

// One page as it reaches the terminal: heading, paragraphs and a manual reference.
TEST_F(ScreensTest, HelpPageTranscript) {
  screen({"dto", "?twc", "", ""});
  const std::string page =
      " ?twc\n"
      " \n"
      "  ============== TWC  Terminal writes in column order ==========================\n"
      " \n"
      "            Option TWC selects column order for arrays written to\n"
      "            the terminal instead of the  default which is row order.\n"
      " \n"
      "            Column order is col_order as described in\n"
      "            the ORVANTE documentation.\n"
      "            [See Chapter 38 of the ORVANTE Manual, \"Syntax of\n"
      "             ORVANTE text data files\".][TopicID:vzd4.6]\n"
      " \n"
      " \n"
      " Your selection >\n";
  EXPECT_TRUE(has(page)) << out();
}

}  // namespace VZ_TEST_FILE
}  // namespace
