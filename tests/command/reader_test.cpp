// Reading the Command file: line scanning, prototypes, the statement store and parameters.
#include <gtest/gtest.h>

#include "run/cmf_keys.hpp"
#include "run/line_scan.hpp"
#include "command_support.hpp"
#include "core/kvdebg.hpp"
#include "core/state.hpp"
#include "core/vzrun.hpp"
#include "model/kvbas1.hpp"
#include "run/mslave.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::test::CommandTest;

TEST(LineScan, CommentsAndDoubledBangs) {
  struct {
    const char* in;
    const char* out;
    int newlen;
  } cases[] = {
      {"!", " ", 0},          {"!!", "! ", 1},          {"a!!!b", "a!   ", 2},
      {"a!!b ! note", "a!b        ", 4}, {"abc!", "abc ", 3},  {"no comment  ", "no comment  ", 12},
  };
  for (const auto& c : cases) {
    std::string line = c.in;
    std::int32_t n = -1;
    vz::errmes_t e;
    vzisex(line, n, e);
    EXPECT_EQ(line, c.out) << c.in;
    EXPECT_EQ(n, c.newlen) << c.in;
  }
}

TEST(LineScan, ControlCharacters) {
  std::string out(6, '#');
  bool any = false;
  std::int32_t first = 0, count = 0;
  vz::errmes_t e;
  vzrmcc2(std::string("a\tb\x7f" "c\x01", 6), "\t", "\x01", '*', true, out, any, first, count, e);
  EXPECT_EQ(out, std::string("a b*c\x01", 6));
  EXPECT_TRUE(any);
  EXPECT_EQ(first, 4);
  EXPECT_EQ(count, 1);
  std::string untouched = "xyz";
  vzrmcc2(std::string("\x02\x03", 2), "", "", '*', false, untouched, any, first, count, e);
  EXPECT_EQ(untouched, "xyz");
  EXPECT_EQ(count, 2);
}

TEST(LineScan, Words) {
  auto words = [](std::string_view line, bool special, const char* spch, bool quotes) {
    std::vector<std::string> w;
    std::int32_t p = 1;
    vz::errmes_t e;
    for (;;) {
      bool found = false;
      std::int32_t s = 0, t = 0;
      vzgnw3(line, p, special, spch, quotes, found, s, t, e);
      if (!found) break;
      w.emplace_back(line.substr(s - 1, t - s + 1));
      p = t + 1;
    }
    return w;
  };
  EXPECT_EQ(words("a=b;", true, "=;", false), (std::vector<std::string>{"a", "=", "b", ";"}));
  EXPECT_EQ(words("file base=base.har;", true, "=;", true),
            (std::vector<std::string>{"file", "base", "=", "base.har", ";"}));
  EXPECT_EQ(words("x \"a b.har\" y", false, " ", true), (std::vector<std::string>{"x", "\"a b.har\"", "y"}));
  EXPECT_EQ(words("a\tb", false, " ", false), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(words("   ", false, " ", false).empty());
  bool found = true;
  std::int32_t s = 0, t = 0;
  vz::errmes_t e;
  vzgnw3("ab", 5, false, " ", false, found, s, t, e);
  EXPECT_FALSE(found);
  cmsubw("one  two\tthree", 2, found, s, t, e);
  EXPECT_TRUE(found);
  EXPECT_EQ(s, 6);
  EXPECT_EQ(t, 14);  // the tabulation character does not separate here
}

class ReaderTest : public CommandTest {};

TEST_F(ReaderTest, SampleCommandFileGivesCanonicalStore) {
  load(
      "! A sample experiment\n"
      "auxiliary files = agrolat ;\n"
      "file base = base.har ; file   sets=sets.har;\n"
      "updated file base = <cmf>.upd ;\n"
      "sol file = base.sl4 ; meth = eu ; steps = 2 4 6 ;\n"
      "verbal description = First\n"
      "second line\n"
      "\n"
      "! dropped\n"
      "last ;\n"
      "exogenous pop\n"
      "    landarea\n"
      "    \"quoted name\" ;\n"
      "rest endogenous ;\n"
      "shock pop = uniform 10 ;\n"
      "WriteHAV3 = i ;\n"
      "= yes ;\n"
      "EXOGENOUS ;\n");
  EXPECT_EQ(dump(),
            "Auxiliary files = agrolat ;\n"
            "file base = base.har ;\n"
            "file sets = sets.har ;\n"
            "updated file base = <cmf>.upd ;\n"
            "solution file = base.sl4 ;\n"
            "method = euler ;\n"
            "steps = 2 4 6 ;\n"
            "verbal description = Firstsecond line| |last ;\n"
            "exogenous pop landarea \"quoted name\" ;\n"
            "rest endogenous ;\n"
            "shock pop = uniform 10 ;\n"
            "WriteHAV3 = IfNeeded ;\n"
            "= YES ;\n"
            "exogenous ;\n");
  EXPECT_NE(out().find(" --> Reading the Command file."), std::string::npos);
  EXPECT_NE(out().find("(Finished reading the command file.)"), std::string::npos);
}

TEST_F(ReaderTest, StatementErrorsAreListedThenTheRunStops) {
  struct {
    const char* text;
    const char* line;
  } cases[] = {
      {"solutoin file = a ;\n", " %% Unknown keyword 'solutoin'"},
      {"ma48 compress = f ;\n", " %% Unexpected input 'f'"},
      {"s file = a ;\n", " %% Ambiguous keyword 's'"},
      {"method = path ;\n", " %% Unexpected input 'path'"},
      {"method = euler\n", " %% Last command not complete 'euler'"},
      {"; method = euler ;\n", " %% Unknown keyword ';'"},
  };
  for (const auto& c : cases) {
    vz::state::reset_all();
    clear_output();
    EXPECT_EQ(exit_code_of([&] { load(c.text); }), 1) << c.text;
    EXPECT_NE(out().find(c.line), std::string::npos) << out();
    EXPECT_NE(out().find("There is at least one error in your Command file."), std::string::npos);
    EXPECT_NE(out().find("E-Error in command file input"), std::string::npos);
    // An unknown keyword points to the reference of the statements; another error does not.
    const bool unknown = std::string_view(c.line).find("Unknown keyword") != std::string_view::npos;
    EXPECT_EQ(out().find("(The statements a Command file may hold: docs/statements.md.)") != std::string::npos, unknown)
        << out();
  }
}

TEST_F(ReaderTest, DebugSwitch130AllowsThePathMethod) {
  kvdebg::debg(130) = 1;
  load("method = path ;\n");
  EXPECT_EQ(dump(), "method = path ;\n");
}

TEST_F(ReaderTest, EmptyFileAndShortValues) {
  load("! nothing but a comment\n\n");
  EXPECT_EQ(vzcm::ncm, 0);
  EXPECT_EQ(vzcm::mmcmch, 0);
  vz::state::reset_all();
  load("solution file = ;\nexogenous ;\n");
  EXPECT_EQ(dump(), "solution file = ;\nexogenous ;\n");
}

TEST_F(ReaderTest, ControlCharacters) {
  // A Control-Z may end the last non-blank line.
  load("exogenous ;\x1a\n\n");
  EXPECT_EQ(dump(), "exogenous ;\n");
  vz::state::reset_all();
  clear_output();
  EXPECT_EQ(exit_code_of([&] { load("exogenous ;\x1a\n! later\n"); }), 1);
  EXPECT_NE(out().find("Found a Control-Z character in the Command file"), std::string::npos);
  EXPECT_NE(out().find("at character position 12 of line number 1."), std::string::npos);
  vz::state::reset_all();
  clear_output();
  EXPECT_EQ(exit_code_of([&] { load("exo\x7fgenous ;\n"); }), 1);
  EXPECT_NE(out().find("[The offending character has ICHAR value 127.]"), std::string::npos);
  vz::state::reset_all();
  load("exogenous\tpop ;\n");  // the tabulation character is a blank
  EXPECT_EQ(dump(), "exogenous pop ;\n");
}

TEST_F(ReaderTest, LineLengthLimit) {
  const std::string ok = "exogenous " + std::string(486, 'x') + " ;";  // 498 + 2 = 500 characters
  ASSERT_EQ(ok.size(), 498u);
  load(ok + "  ! comment\n");
  EXPECT_EQ(vzcm::ncm, 1);
  vz::state::reset_all();
  clear_output();
  EXPECT_EQ(exit_code_of([&] { load("exogenous " + std::string(489, 'x') + " ;\n"); }), 1);
  EXPECT_NE(out().find("E-Line too long"), std::string::npos);
}

TEST_F(ReaderTest, LongDescriptionLinesBreakWithoutLosingCharacters) {
  const std::string word(100, 'w');
  load("verbal description =\n" + word + " ;\n");
  const std::string st(vzcm::statement(1));
  std::string kept;
  for (char c : st)
    if (c != vzcm::line_break_marker) kept.push_back(c);
  EXPECT_EQ(kept, "verbal description =" + word + " ;");
  EXPECT_NE(st.find(vzcm::line_break_marker), std::string::npos);
}

class ParameterTest : public CommandTest {
 protected:
  static void param(int n, const std::string& v) {
    kvbas1::cmfparam[n] = v;
    kvbas1::cmfparamset[n] = true;
    kvbas1::lencmfparam[n] = static_cast<std::int32_t>(v.size());
  }
  std::string lines() {
    std::string s;
    for (std::int32_t i = 1; i <= vzcm::numcmflines; ++i) s += std::string(vzcm::cmflines(i).trimmed()) + "\n";
    return s;
  }
  std::string read_lines(const std::string& text) {
    write_file("t.cmf", text);
    vz::ftext<512> newname;
    vz::errmes_t errmes;
    kvrwcmf("t.cmf", newname, errmes);
    return lines();
  }
};

TEST_F(ParameterTest, MarkersAreReplacedFromTheCommandLine) {
  param(1, "10.5");
  EXPECT_EQ(read_lines("shock x = <p1> ;\n"), "shock x = 10.5 ;\n");
  EXPECT_NE(out().find("[Have translated parameters <px>"), std::string::npos);
  EXPECT_EQ(out().find("No such parameters"), std::string::npos);
  vz::state::reset_all();
  clear_output();
  // A parameter that no "-p2=" sets is removed where it does not matter, in a comment; in a
  // statement it is the user's error, named.
  EXPECT_EQ(read_lines("shock x = 1 ; ! <p2> not used\n"), "shock x = 1 ; !  not used\n");
  vz::state::reset_all();
  clear_output();
  EXPECT_EQ(exit_code_of([&] { read_lines("x = 1 ;\nupdated file LANDDATA = <p2>.upd ;\n"); }), 1);
  EXPECT_NE(out().find("%% The Command file uses the parameter <p2>, but no \"-p2=\" on the command line gives its value."),
            std::string::npos)
      << out();
  EXPECT_NE(out().find("updated file LANDDATA = <p2>.upd ;"), std::string::npos);
  EXPECT_NE(out().find("(E-Command-file parameter <p2> not set on command line)"), std::string::npos);
  vz::state::reset_all();
  param(1, "b");
  EXPECT_EQ(read_lines("file a = <p1>.har ; ! uses <p1>\n"), "file a = b.har ; ! uses b\n");
  EXPECT_TRUE(kvrwcmf_state::foundparamnoncommentpart);
  vz::state::reset_all();
  param(1, "b");
  EXPECT_EQ(read_lines("x = <p1> ; ! <px>\n"), "x = <p1> ; ! <px>\n");
  vz::state::reset_all();
  clear_output();
  param(1, "b");
  EXPECT_EQ(read_lines("x ; ! only <p1>\n"), "x ; ! only b\n");
  EXPECT_NE(out().find("[No such parameters were found in non-comment parts of the file.]"), std::string::npos);
  vz::state::reset_all();
  clear_output();
  vz::errmes_t echo;
  vzsefo(false, echo);  // no echo of the opening itself
  vzseci(false, echo);
  EXPECT_EQ(read_lines("exogenous ;\n"), "exogenous ;\n");
  EXPECT_EQ(out(), "");
}

TEST_F(ParameterTest, AValueNamingItsOwnMarkerIsTakenLiterally) {
  param(1, "<p1>");
  param(2, "<p1>x");
  EXPECT_EQ(read_lines("a <p2> <p1> ;\n"), "a <p1>x <p1> ;\n");
}

// The lines as the run reads them, parameters in place, are what a master writes as its servants'
// Command file; a servant reads that file as it stands, so that a value that names a marker stays
// text and a servant, which is given no "-pN=", reads what its master read.
TEST_F(ParameterTest, AServantReadsItsMastersLinesAsTheyStand) {
  param(1, "10");
  param(2, "<p1>");
  const std::string master = read_lines("shock x = uniform <p1> ; ! <p3> gone\nverbal description = <p2> ;\n");
  EXPECT_EQ(master, "shock x = uniform 10 ; !  gone\nverbal description = <p1> ;\n");
  EXPECT_EQ(kvrwcmf_state::translated, master);
  const std::string written = kvrwcmf_state::translated;
  vz::state::reset_all();
  clear_output();
  mslave::isslave = true;
  EXPECT_EQ(read_lines(written), written);
  EXPECT_EQ(kvrwcmf_state::translated, written);
  EXPECT_EQ(out().find("Have translated parameters"), std::string::npos) << out();
  // The same file outside a servant is refused: no "-p1=" gives <p1>.
  vz::state::reset_all();
  EXPECT_EQ(exit_code_of([&] { read_lines(written); }), 1);
  EXPECT_NE(out().find("(E-Command-file parameter <p1> not set on command line)"), std::string::npos) << out();
}

TEST_F(ParameterTest, NewCommandFile) {
  struct {
    const char* given;
    const char* written;
  } cases[] = {{"run2", "run2.cmf"}, {"RUN2.CMF", "RUN2.CMF"}, {"a", "a.cmf"}};
  for (const auto& c : cases) {
    vz::state::reset_all();
    clear_output();
    kvbas1::newcmfsetcommandline = true;
    kvbas1::newcmfnamecommandline = c.given;
    param(1, "7");
    write_file("t.cmf", "steps = <p1> ;   \n");
    vz::ftext<512> newname;
    vz::errmes_t errmes;
    kvrwcmf("t.cmf", newname, errmes);
    EXPECT_TRUE(kvbas1::newcmffilewritten);
    EXPECT_EQ(newname.trimmed(), c.written);
    EXPECT_EQ(read_file(dir() / c.written), "steps = 7 ;\n");
    EXPECT_NE(out().find("New Command file (contains translated parameters passed in) is:"), std::string::npos);
  }
  vz::state::reset_all();
  clear_output();
  kvbas1::newcmfsetcommandline = true;
  kvbas1::newcmfnamecommandline = "copy";
  write_file("t.cmf", "exogenous ;\n");
  vz::ftext<512> newname;
  vz::errmes_t errmes;
  kvrwcmf("t.cmf", newname, errmes);
  EXPECT_NE(out().find("INFORMATION. Did not find any parameters <px> in"), std::string::npos);
}

TEST_F(ParameterTest, LinesTooLong) {
  EXPECT_EQ(exit_code_of([&] { read_lines(std::string(501, 'x') + "\n"); }), 1);
  EXPECT_NE(out().find("E-Line too long"), std::string::npos);
  vz::state::reset_all();
  clear_output();
  param(1, std::string(10, 'y'));
  EXPECT_EQ(exit_code_of([&] { read_lines(std::string(495, 'x') + "<p1>\n"); }), 1);
  EXPECT_NE(out().find("E-New Line too long after command-line parameter substitution"), std::string::npos);
}

TEST_F(ParameterTest, MissingCommandFile) {
  vz::ftext<512> newname;
  vz::errmes_t errmes;
  EXPECT_EQ(exit_code_of([&] { kvrwcmf("absent.cmf", newname, errmes); }), 1);
  EXPECT_NE(out().find("E-Could not open original Command file"), std::string::npos);
}

class KeyTest : public CommandTest {};

TEST_F(KeyTest, CmfKeyReplacement) {
  struct {
    const char* in;
    const char* root;
    const char* out;
  } cases[] = {
      {"<cmf>.sl4", "runs/sim1", "runs/sim1.sl4"},
      {"<CMF>-up.har", "runs/sim1", "runs/sim1-up.har"},
      {"<cmf", "sim1", "<cmf"},
      {"<cm>", "sim1", "<cm>"},
      {"<<cmf>>", "sim1", "<sim1>"},
      {"x<cmf>y<cmf>z", "s", "xsysz"},
      {"\"<cmf> data.har\"", "s", "s data.har"},
      {"plain.har", "", "plain.har"},
  };
  for (const auto& c : cases) {
    vz::ftext<512> name = c.in;
    vz::errmes_t e;
    vzreps("cmf", true, c.root, name, e);
    EXPECT_EQ(name.trimmed(), c.out) << c.in;
  }
  vz::ftext<512> untouched = "data.har";
  vz::errmes_t e;
  vzreps("cmf", false, "", untouched, e);
  EXPECT_EQ(untouched.trimmed(), "data.har");
}

TEST_F(KeyTest, RefusedOrTooLongReplacementStops) {
  vz::ftext<512> name = "<cmf>.sl4";
  vz::errmes_t e;
  EXPECT_EQ(exit_code_of([&] { vzreps("cmf", false, "", name, e); }), 1);
  EXPECT_NE(out().find("as a replacement string in your"), std::string::npos);
  EXPECT_NE(out().find("E-<cmf> replacement not allowed here"), std::string::npos);
  clear_output();
  name = std::string(500, 'a') + "<cmf>";
  vz::errmes_t e2;
  EXPECT_EQ(exit_code_of([&] { vzreps("cmf", true, std::string(20, 'r'), name, e2, "file x = ... ;"); }), 1);
  EXPECT_NE(out().find("E-File name too long after replacement"), std::string::npos);
  EXPECT_NE(out().find("The statement is: file x = ... ;"), std::string::npos);
}

}  // namespace VZ_TEST_FILE
}  // namespace
