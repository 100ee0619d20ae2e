// Finding statements, their words and values, the error display, and the kinds of work.
#include <gtest/gtest.h>

#include "command/kinds_of_work.hpp"
#include "command/stmt_access.hpp"
#include "command/stmt_values.hpp"
#include "command_support.hpp"
#include "core/kvdebg.hpp"
#include "core/state.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::test::CommandTest;

class AccessTest : public CommandTest {};

TEST_F(AccessTest, LookupFindsTheLowestUnusedStatementAndMarksIt) {
  load("METHOD = euler ;\nmodel = m ;\nfile a = a.har ;\nmethod = gragg ;\nfile b = b.har ;\n");
  std::int32_t n = -1;
  vz::errmes_t e;
  cmgnck("method =", n, e);
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(vzcm::used(1));
  cmgnck("method =", n, e);
  EXPECT_EQ(n, 4);
  cmgnck("method =", n, e);
  EXPECT_EQ(n, 0);
  cmgnck("file b", n, e);
  EXPECT_EQ(n, 5);
  cmgnck("meth", n, e);  // whole words only
  EXPECT_EQ(n, 0);
  cmgnck("", n, e);  // a blank phrase takes the first statement not yet used
  EXPECT_EQ(n, 2);
  cmgnck("file", n, e);
  EXPECT_EQ(n, 3);
  cmgnck("nothing here", n, e);
  EXPECT_EQ(n, 0);
}

TEST_F(AccessTest, WordsOfAStatement) {
  load("method = euler ;\nfile data = \"my data.har\" ;\n");
  std::string w(20, ' ');
  std::int32_t next = 0;
  vz::errmes_t e;
  cmgnwc(1, 1, 2, w, next, e);
  EXPECT_EQ(vz::trim_right(w), "euler");
  EXPECT_EQ(next, 15);
  cmgnwc(2, 1, 3, w, next, e);
  EXPECT_EQ(vz::trim_right(w), "\"my data.har\"");
  // A statement of the user's that ends before the word its reader needs: the user's error, shown.
  EXPECT_EQ(exit_code_of([&] { cmgnwc(1, 1, 4, w, next, e); }), 1);
  EXPECT_NE(out().find(" method = euler ;\n"), std::string::npos) << out();
  EXPECT_NE(out().find(" %% This statement ends before a word that it needs."), std::string::npos);
  EXPECT_NE(out().find("E-Word not found"), std::string::npos);
}

TEST_F(AccessTest, ErrorDisplayWindows) {
  std::string body = "verbal description = ";
  while (body.size() < 198) body += "abcdefghij";
  body.resize(198);
  load(body + " ;\n");
  ASSERT_EQ(vzcm::statement(1).size(), 200u);
  const std::string st(vzcm::statement(1));
  struct {
    int at;
    int from;
    int col;
  } cases[] = {{10, 1, 10}, {190, 125, 66}, {100, 63, 38}};
  vz::errmes_t e;
  for (const auto& c : cases) {
    clear_output();
    cmsep("sy", 1, c.at, e);
    const std::string window = st.substr(c.from - 1, 76);
    EXPECT_NE(out().find("  " + window + "\n  " + std::string(c.col - 1, ' ') + "?\n"), std::string::npos) << c.at;
    EXPECT_NE(out().find("%% Syntax error in Command file statement number 1 near\n       character number " +
                         std::to_string(c.at) + "."),
              std::string::npos)
        << out();
  }
  clear_output();
  cmsep("sm", 1, 202, e);  // past the end: the last character
  EXPECT_NE(out().find("Semantic error in Command file statement number 1 near\n       character number 200."),
            std::string::npos);
  EXPECT_EQ(exit_code_of([&] { cmsep("sm", 1, 204, e); }), 4);
  EXPECT_NE(out().find("E-CMCHPS is out of range"), std::string::npos);
}

class ValueTest : public CommandTest {
 protected:
  struct result {
    bool found = false;
    std::string word;
    std::int32_t ival = 0;
    float rval = 0;
  };
  result value(const char* phrase, char type, int wrdno) {
    result r;
    std::string w(256, ' ');
    vz::errmes_t e;
    cmpsc(phrase, type, wrdno, r.found, w, r.ival, r.rval, e);
    r.word = vz::trim_right(w);
    return r;
  }
};

TEST_F(ValueTest, WordsIntegersAndReals) {
  load("steps = 007 ;\nRQF = 1e-6 ;\nsubintervals = 2147483647 ;\nmodel = agrolat ;\nRQF = x ;\n");
  EXPECT_EQ(value("steps =", 'i', 3).ival, 7);
  EXPECT_EQ(value("subintervals =", 'i', 3).ival, 2147483647);
  EXPECT_EQ(value("model =", 'c', 3).word, "agrolat");
  const result absent = value("version =", 'c', 3);
  EXPECT_FALSE(absent.found);
  EXPECT_EQ(absent.ival, -1);
  EXPECT_EQ(absent.rval, -1.0F);
  EXPECT_EQ(absent.word, "");
  EXPECT_EQ(exit_code_of([&] { value("RQF =", 'r', 3); }), 1);  // two RQF statements
  EXPECT_NE(out().find("Found more than one command beginning with"), std::string::npos);
  EXPECT_NE(out().find("E-Repeated command not allowed here"), std::string::npos);
}

TEST_F(ValueTest, BadValues) {
  struct {
    const char* text;
    const char* phrase;
    char type;
    const char* error;
  } cases[] = {
      {"steps = -5 ;\n", "steps =", 'i', "E-Expected integer in Command file statement"},
      {"steps = 5.0 ;\n", "steps =", 'i', "E-Expected integer in Command file statement"},
      {"steps = 2147483648 ;\n", "steps =", 'i', "E-Integer is too large"},
      {"RQF = abc ;\n", "RQF =", 'r', "E-Expected real number in Command file statement"},
      {"model = ;\n", "model =", 'c', "E-Expected word in Command file statement"},
      {"steps = 2 4 ;\n", "steps =", 'i', "E-Error in Command file statement"},
  };
  for (const auto& c : cases) {
    vz::state::reset_all();
    load(c.text);
    clear_output();
    EXPECT_EQ(exit_code_of([&] { value(c.phrase, c.type, 3); }), 1) << c.text;
    EXPECT_NE(out().find(c.error), std::string::npos) << out();
  }
  EXPECT_NE(out().find(" Expected ';' but found '4'."), std::string::npos);
}

TEST_F(ValueTest, RealsAccepted) {
  for (const char* v : {"1e-6", "3", "-2.5"}) {
    vz::state::reset_all();
    load(std::string("RQF = ") + v + " ;\n");
    EXPECT_FLOAT_EQ(value("RQF =", 'r', 3).rval, std::stof(v)) << v;
  }
}

TEST_F(ValueTest, OptionsAndYesNo) {
  load("SSL = last ;\nEAA = Yes ;\nNWT = no ;\nNDS = n ;\nRQF = maybe ;\n");
  bool found = false;
  char opt = '?';
  vz::errmes_t e;
  cmpsoc("SSL =", 3, "aln", found, opt, e);
  EXPECT_TRUE(found);
  EXPECT_EQ(opt, 'l');
  bool log = false;
  cmpyn("EAA", "Echoing all activity", "", log, e);
  EXPECT_TRUE(log);
  EXPECT_NE(out().find(" (Echoing all activity.)"), std::string::npos);
  log = true;
  cmpyn("NWT", "Performing no simulations but optimize the LU parameters", "", log, e);
  EXPECT_FALSE(log);
  EXPECT_NE(out().find(" (Not performing no simulations but optimize the LU parameters.)"), std::string::npos);
  cmpyn("NDS", "No displays", "Displays", log, e);
  EXPECT_NE(out().find(" (Displays.)"), std::string::npos);
  log = true;
  clear_output();
  cmpyn("NEQ", "No equations", "", log, e);
  EXPECT_TRUE(log);  // absent: untouched, nothing printed
  EXPECT_EQ(out(), "");
  EXPECT_EQ(exit_code_of([&] { cmpsoc("RQF =", 3, "yen", found, opt, e); }), 1);
  EXPECT_NE(out().find("Unexpected word number 3 \"maybe\" in Command file"), std::string::npos);
  EXPECT_NE(out().find("E-Unexpected option maybe in Command file statement"), std::string::npos);
}

TEST_F(ValueTest, DebugOptions) {
  load("debug options = 3 3 400 ;\n");
  vz::errmes_t e;
  cmdbop(e);
  EXPECT_EQ(kvdebg::debg(3), 1);
  EXPECT_EQ(kvdebg::debg(400), 1);
  EXPECT_EQ(kvdebg::debg(4), 0);
  EXPECT_NE(out().find("(3 debug options set.)"), std::string::npos);
  struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"debug options = 401 ;\n", "E-debug option too large"},
      {"debug options = 0 ;\n", "E-integer debug options expected"},
      {"debug options = ;\n", "E-No debug options listed"},
      {"debug options = 1 ;\ndebug options = 2 ;\n", "E-Two 'DEBUG OPTIONS =' statements"},
  };
  for (const auto& c : cases) {
    vz::state::reset_all();
    load(c.text);
    clear_output();
    vz::errmes_t e2;
    EXPECT_EQ(exit_code_of([&] { cmdbop(e2); }), 1) << c.text;
    EXPECT_NE(out().find(c.error), std::string::npos) << out();
  }
}

TEST(KindsOfWork, TableOfOutcomes) {
  struct {
    bool tneq, tnsm, tnud;
    char ceaa;
    bool pgdoeq, pgdsim, pgdoud, doud, echall, svef;
  } cases[] = {
      {true, false, false, 'y', false, false, false, false, true, false},
      {true, false, false, 'n', false, false, false, false, false, false},
      {false, true, false, '?', true, false, false, false, true, true},
      {false, false, false, 'y', true, true, true, true, true, false},
      {false, false, false, '?', true, true, true, true, false, false},
      {false, false, true, 'y', true, true, true, false, true, false},
  };
  for (const auto& c : cases) {
    bool pgdoeq = true, pgdods = false, pgdowr = false, pgdsim = true, pgdoud = true, pgdoas = false;
    bool doud = false, echall = false, svef = false;
    std::int32_t ndspg = 1, nwrpg = 0, naspg = 0;
    vz::errmes_t e;
    kvpop(pgdoeq, pgdods, pgdowr, pgdsim, pgdoud, pgdoas, false, c.tneq, false, false, c.tnsm, c.tnud, c.ceaa, doud,
          echall, svef, false, 3, 1, ndspg, 0, 0, nwrpg, 0, 0, naspg, 1, e);
    EXPECT_EQ(pgdoeq, c.pgdoeq);
    EXPECT_EQ(pgdsim, c.pgdsim);
    EXPECT_EQ(pgdoud, c.pgdoud);
    EXPECT_EQ(doud, c.doud);
    EXPECT_EQ(echall, c.echall);
    EXPECT_EQ(svef, c.svef);
    EXPECT_EQ(ndspg, 3);    // two extra displays
    EXPECT_TRUE(pgdowr);    // a TRANSFER statement alone makes the run do writes
    EXPECT_EQ(nwrpg, 0);
  }
}

class KindsOfWorkStop : public vz::test::VzTest {};

TEST_F(KindsOfWorkStop, ComplementaritiesNeedFinalUpdates) {
  bool pgdoeq = true, pgdods = false, pgdowr = false, pgdsim = true, pgdoud = true, pgdoas = false;
  bool doud = false, echall = false, svef = false;
  std::int32_t ndspg = 0, nwrpg = 0, naspg = 0;
  vz::errmes_t e;
  EXPECT_EQ(exit_code_of([&] {
              kvpop(pgdoeq, pgdods, pgdowr, pgdsim, pgdoud, pgdoas, true, false, true, false, false, true, 'n', doud,
                    echall, svef, false, 0, 0, ndspg, 0, 0, nwrpg, 0, 0, naspg, 0, e);
            }),
            1);
  EXPECT_NE(out().find("You must do final updates for models containing Complementarity"), std::string::npos);
  EXPECT_EQ(ndspg, 0);
}

}  // namespace VZ_TEST_FILE
}  // namespace
