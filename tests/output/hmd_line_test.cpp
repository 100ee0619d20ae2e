// The how-much-data line of text data files: its reader over the cases of the statement's
// grammar, the coefficient check, and the stops outside recovery mode.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "core/vzrun.hpp"
#include "output/hmd_line.hpp"
#include "output_support.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace vz::output_test;

struct hmd_case {
  std::string name;
  std::string text;
  bool knowtp = false;
  char dattp_in = ' ';
  // Expected results.
  bool isok = true;
  bool imeof = false;
  std::vector<std::int32_t> sizes;  // numdim = its length
  char dattp = 'r';
  std::string dftopt = "row";
  std::int32_t lengthstrings = 0;
  std::string header;
  std::string lname;
  std::string said;       // a text the terminal shows
  std::string next_line;  // the line read after the statement
};

class HmdLine : public OutputTest {
 protected:
  static constexpr std::int32_t u = 41;
  struct result {
    std::array<std::int32_t, 15> dimsz{};
    std::int32_t numdim = -1;
    char dattp = ' ';
    vz::ftext<3> dftopt;
    bool imeof = false, isok = false, hdfnd = false, lnfnd = false, cffnd = false;
    std::int32_t lengthstrings = -1;
    vz::ftext<4> header;
    vz::ftext<10> lname;
    vz::ftext<12> csname;
    std::string next;
    vz::errmes_t e;
  };
  result read(const std::string& text, bool knowtp, char dattp) {
    write_file("h.txt", text);
    open_old_text(u, "h.txt");
    result r;
    r.dattp = dattp;
    std::array<vz::ftext<12>, 1> stnm{};
    std::array<std::int32_t, 15> arg{};
    std::array<vz::ftext<12>, 15> arge{};
    txhmdf(u, r.dimsz, r.numdim, knowtp, r.dattp, r.dftopt, r.imeof, r.isok, r.lengthstrings, r.hdfnd, r.header,
           r.lnfnd, r.lname, false, r.cffnd, 1, 0, stnm, r.csname, arg, arge, r.e);
    vz::io::read_line(u, r.next);
    vz::io::close(u);
    return r;
  }
};

TEST_F(HmdLine, EdgeCasesOfTheStatement) {
  const std::string c500 = std::string(500, ' ');
  // A row names the results up to the last one it checks; the rest keep their defaults.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
  const std::vector<hmd_case> cases = {
      {"blank and comment lines only", "\n   ! nothing here\n\n", false, ' ', true, true, {}, ' ', "", 0},
      {"over three lines with comments", "3 ! first\n 4 real ! type\n row_order ; ! end\nvalues\n", false, ' ', true,
       false, {3, 4}, 'r', "row", 0, "", "", "", "values"},
      {"commas", "3,4,real,spreadsheet;\n", false, ' ', true, false, {3, 4}, 'r', "sso"},
      {"sizes only", "3 4;\n", false, ' ', true, false, {3, 4}, 'r', "row"},
      {"integer", "5 INTEGER ;\n", false, ' ', true, false, {5}, 'i', "row"},
      {"col order", "2 col_order ;\n", false, ' ', true, false, {2}, 'r', "col"},
      {"strings form", "12 strings length 20 header \"ABCD\" ;\n", false, ' ', true, false, {12}, 'c', "row", 20,
       "ABCD"},
      {"string and longname", "1 STRING length 3 longname \"ab!!c\" ;\n", false, ' ', true, false, {1}, 'c', "row", 3,
       "", "ab!c"},
      {"size zero", "0 strings length 12 ;\n", false, ' ', true, false, {0}, 'c', "row", 12},
      {"tab as blank", "3\t4\treal ;\n", false, ' ', true, false, {3, 4}, 'r', "row"},
      {"values after the semicolon are lost", "2 ; 1.0 2.0\n3.0 4.0\n", false, ' ', true, false, {2}, 'r', "row", 0,
       "", "", "", "3.0 4.0"},
      {"long name excess only trailing blanks", "1 longname \"abcdefghij   \" ;\n", false, ' ', true, false, {1}, 'r',
       "row", 0, "", "abcdefghij"},
      {"twelve sizes", "1 1 1 1 1 1 1 1 1 1 1 2 ;\n", false, ' ', true, false, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2},
       'r', "row"},
      {"comment blanks columns past 500", "3 ; !" + c500 + "x\n", false, ' ', true, false, {3}, 'r', "row"},
      {"known type c checked", "4 strings length 2 ;\n", true, 'c', true, false, {4}, 'c', "row", 2},
      // Errors (recovery mode: isok false, type "x", order "xxx").
      {"size after type", "3 real 4 ;\n", false, ' ', false, false, {3}, 'x', "xxx", 0, "", "",
       "found an integer after one of order, type etc was specified"},
      {"thirteen sizes", "1 1 1 1 1 1 1 1 1 1 1 1 1 ;\n", false, ' ', false, false,
       {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 'x', "xxx", 0, "", "", "found more than 12 sizes"},
      {"type without size", "real ;\n", false, ' ', false, false, {}, 'x', "xxx", 0, "", "", "no sizes were specified"},
      {"strings without size", "strings length 3 ;\n", false, ' ', false, false, {}, 'x', "xxx", 0, "", "",
       "no sizes were specified"},
      {"strings without length", "3 strings 20 ;\n", false, ' ', false, false, {3}, 'x', "xxx", 0, "", "",
       "expecting 'length'"},
      {"length not a number", "3 strings length x ;\n", false, ' ', false, false, {3}, 'x', "xxx", 0, "", "",
       "expecting integer to indicate length of each string"},
      {"two types", "3 real integer ;\n", false, ' ', false, false, {3}, 'x', "xxx", 0, "", "",
       "type was specified twice"},
      {"two orders", "3 row_order col_order ;\n", false, ' ', false, false, {3}, 'x', "xxx", 0, "", "",
       "order found specified twice"},
      {"header without quotes", "3 header ABCD ;\n", false, ' ', false, false, {3}, 'x', "xxx", 0, "", "",
       "was expecting \""},
      {"header not closed", "3 header \"ABCD ;\n", false, ' ', false, false, {3}, 'x', "xxx", 0, "", "",
       "was expecting closing \""},
      {"adjacent quotes", "3 header \"\" ;\n", false, ' ', false, false, {3}, 'x', "xxx", 0, "", "",
       "did not expect two adjacent \""},
      {"header too long", "3 header \"ABCDE\" ;\n", false, ' ', false, false, {3}, 'x', "xxx", 0, "", "",
       "found header name with more than 4 characters"},
      {"long name too long", "3 longname \"abcdefghijk\" ;\n", false, ' ', false, false, {3}, 'x', "xxx", 0, "", "",
       "found a long name with more than 10 characters"},
      {"long name cut by a comment", "3 longname \"a!b\" ;\n", false, ' ', false, false, {3}, 'x', "xxx", 0, "", "",
       "was expecting closing \""},
      {"coefficient without name", "3 coefficient ;\n", false, ' ', false, false, {3}, 'x', "xxx", 0, "", "",
       "no coefficient name was specified"},
      {"empty brackets", "3 coefficient X() ;\n", false, ' ', false, false, {3}, 'x', "xxx", 0, "", "",
       " Did not expect adjacent brackets ()"},
      {"unknown word", "3 xyz ;\n", false, ' ', false, false, {3}, 'x', "xxx", 0, "", "",
       "encountered unexpected word 'xyz'"},
      {"text past column 500", "3 ;" + std::string(498, ' ') + "x\n", false, ' ', false, true, {}, 'x', "xxx", 0, "",
       "", "above line from the file has more than 500 characters"},
      {"file ends inside the statement", "3 4\n", false, ' ', false, false, {3, 4}, 'x', "xxx", 0, "", "",
       "End of file reached unexpectedly"},
      {"known type c, statement real", "4 ;\n", true, 'c', false, false, {4}, 'c', "xxx", 0, "", "", "Line: 4 ;"},
  };
#pragma GCC diagnostic pop

  for (const auto& c : cases) {
    clear_output();
    const result r = read(c.text, c.knowtp, c.dattp_in);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(r.isok, c.isok);
    EXPECT_EQ(r.imeof, c.imeof);
    EXPECT_EQ(r.numdim, static_cast<std::int32_t>(c.sizes.size()));
    for (std::size_t i = 0; i < 15; ++i)
      EXPECT_EQ(r.dimsz[i], i < c.sizes.size() ? c.sizes[i] : 1) << "size " << i + 1;
    if (c.dattp != ' ') {
      EXPECT_EQ(r.dattp, c.dattp);
    }
    if (!c.dftopt.empty()) {
      EXPECT_EQ(r.dftopt, c.dftopt);
    }
    EXPECT_EQ(r.lengthstrings, c.lengthstrings);
    EXPECT_EQ(r.header, c.header);
    EXPECT_EQ(r.hdfnd, !c.header.empty());
    EXPECT_EQ(r.lname, c.lname);
    if (!c.said.empty()) {
      EXPECT_TRUE(said(c.said)) << out();
    }
    if (!c.isok && c.said.rfind("Line", 0) != 0) {
      EXPECT_TRUE(said("Line: ")) << out();
    }
    if (!c.next_line.empty()) {
      EXPECT_EQ(r.next, c.next_line);
    }
  }
}

TEST_F(HmdLine, StatementErrorsShowTheHelpAndTheManualReference) {
  const result r = read("3 xyz ;\n", false, ' ');
  EXPECT_FALSE(r.isok);
  EXPECT_TRUE(said(" For real or integer data, the expected format is"));
  EXPECT_TRUE(said(" For character string data, the expected format is"));
  EXPECT_TRUE(said(" In all cases a semicolon ';' is required at the end."));
  EXPECT_TRUE(said("  %% When reading \"amount of data\" information from text file 'h.txt',"));
  EXPECT_TRUE(said("  encountered unexpected word 'xyz'."));
  clear_output();
  // A caller who fixed the type "r" sees the help of real and integer data only.
  read("3 xyz ;\n", true, 'r');
  EXPECT_TRUE(said(" For real or integer data"));
  EXPECT_FALSE(said(" For character string data"));
}

TEST_F(HmdLine, ControlCharactersWarnButTheStatementIsRead) {
  const result r = read("3 4 ; \x01\n", false, ' ');
  EXPECT_TRUE(r.isok);
  EXPECT_EQ(r.numdim, 2);
  EXPECT_TRUE(said(" ?? The \"how much data\" line contains 1 control characters."));
  EXPECT_EQ(r.e, "W-Is this really a text file?");
}

TEST_F(HmdLine, OutsideRecoveryModeAFaultyStatementStops) {
  vz::errmes_t e;
  vzsrec(false, e);
  EXPECT_EQ(stop_code([&] { read("3 xyz ;\n", false, ' '); }), 1);
  EXPECT_TRUE(said("E-Unexpected input in non-recovery mode"));
}

TEST_F(HmdLine, ShortEntryStopsOnAMissingStatement) {
  write_file("h.txt", "! only a comment\n");
  open_old_text(u, "h.txt");
  std::array<std::int32_t, 15> dimsz{};
  std::int32_t numdim = 0;
  char dattp = ' ';
  vz::errmes_t e;
  EXPECT_EQ(stop_code([&] { txhmd2(u, false, dattp, numdim, dimsz, e); }), 1);
  EXPECT_TRUE(said("E-Error reading how much data is on text file"));
  vz::io::close(u);
  clear_output();
  write_file("g.txt", "2 3 integer ;\n");
  open_old_text(u, "g.txt");
  txhmd2(u, false, dattp, numdim, dimsz, e);
  EXPECT_EQ(numdim, 2);
  EXPECT_EQ(dattp, 'i');
  EXPECT_EQ(dimsz[1], 3);
  vz::io::close(u);
}

TEST_F(HmdLine, CoefficientCheckAgainstTheSetSizes) {
  std::array<vz::ftext<12>, 2> stnm{vz::ftext<12>("REG"), vz::ftext<12>("COM")};
  struct row {
    std::string text;
    std::vector<std::int64_t> sizes;
    int exit;  // -1: returns
    std::string said;
  };
  const std::vector<row> rows{
      {"2 3 coefficient V(REG,COM) ;\n", {2, 3}, -1, " Coefficient = V (REG,COM)."},
      {"2 1 coefficient V(REG,\"food\":COM) ;\n", {2, 3}, -1, " Coefficient = V (REG,\"food\":COM)."},
      {"2 3 coefficient V(REG,COM) ;\n", {2, 4}, 1, "E-Dimension and set size mismatch"},
      {"2 3 coefficient V(REG,\"food\":COM) ;\n", {2, 3}, 1, "E-set size mismatch for element argument"},
      {"2 3 coefficient V(REG) ;\n", {2, 3}, -1, "Error. Found 1 arguments and 2 dimensions."},
  };
  for (const auto& r : rows) {
    clear_output();
    write_file("c.txt", r.text);
    open_old_text(u, "c.txt");
    std::array<std::int32_t, 15> dimsz{}, arg{};
    std::array<vz::ftext<12>, 15> arge{};
    std::int32_t numdim = 0, lengthstrings = 0, narg = 0;
    char dattp = ' ';
    vz::ftext<3> dftopt;
    vz::ftext<4> header;
    vz::ftext<70> lname;
    vz::ftext<12> csname;
    vz::ftext<256> argstring;
    bool imeof = false, isok = false, hdfnd = false, lnfnd = false, cffnd = false, argfound = false, argok = false;
    vz::errmes_t e;
    auto call = [&] {
      txhmdf2(u, dimsz, numdim, false, dattp, dftopt, imeof, isok, lengthstrings, hdfnd, header, lnfnd, lname, true,
              cffnd, 2, 2, stnm, r.sizes, csname, argfound, argok, narg, arg, arge, argstring, e);
    };
    if (r.exit < 0) {
      call();
      EXPECT_TRUE(argfound);
      EXPECT_EQ(csname, "V");
      EXPECT_EQ(argstring.trimmed(), r.text.substr(r.text.find('('), r.text.find(')') - r.text.find('(') + 1));
    } else {
      EXPECT_EQ(stop_code(call), r.exit) << r.text;
    }
    EXPECT_TRUE(said(r.said)) << out();
    vz::io::close(u);
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
