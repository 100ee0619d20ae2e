// The GAMS preamble and the strings form, set element writers, the GAMS parameter writer, mapping
// text files and the history text of created files.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "core/clocks.hpp"
#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "core/unit_pool.hpp"
#include "core/vzrun.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_close.hpp"
#include "output/gams_parameters.hpp"
#include "run/gams_text.hpp"
#include "run/history_text.hpp"
#include "output/mapping_text.hpp"
#include "output/set_writers.hpp"
#include "output/text_arrays.hpp"
#include "output_support.hpp"
#include "run/command_line.hpp"
#include "run/open_files.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace vz::output_test;

class SmallWriters : public OutputTest {
 protected:
  static constexpr std::int32_t u = 54;
  vz::errmes_t e;
  // Sets: 1 REG (AUS, USA), 2 COM (AGR, MFG, SVC), 3 EMPTY (no elements), 4 SEC (names unknown),
  // 5 POST (post-simulation, header "SETA"), 6 DUP (header "seta"), 7 NOHD (no header).
  std::array<vz::ftext<12>, 7> stnam{vz::ftext<12>("REG"), vz::ftext<12>("COM"), vz::ftext<12>("EMPTY"),
                                     vz::ftext<12>("SEC"), vz::ftext<12>("POST"), vz::ftext<12>("DUP"),
                                     vz::ftext<12>("NOHD")};
  std::array<std::int32_t, 7> ssz{2, 3, 0, 2, 1, 1, 1};
  std::array<vz::ftext<1>, 7> stelst{vz::ftext<1>("k"), vz::ftext<1>("k"), vz::ftext<1>("k"), vz::ftext<1>("u"),
                                     vz::ftext<1>("k"), vz::ftext<1>("k"), vz::ftext<1>("k")};
  std::array<std::int32_t, 7> stadd{1, 3, 6, 6, 8, 9, 10};
  std::array<vz::ftext<80>, 7> stlb{vz::ftext<80>("Regions"), vz::ftext<80>(std::string(80, 'L')), vz::ftext<80>(""),
                                    vz::ftext<80>(""), vz::ftext<80>(""), vz::ftext<80>(""), vz::ftext<80>("")};
  std::array<vz::ftext<4>, 7> stelhd{vz::ftext<4>("REG"), vz::ftext<4>(""), vz::ftext<4>(""), vz::ftext<4>(""),
                                     vz::ftext<4>("SETA"), vz::ftext<4>("seta"), vz::ftext<4>("0003")};
  std::array<vz::ftext<1>, 7> stpostsim{vz::ftext<1>("n"), vz::ftext<1>("n"), vz::ftext<1>("n"), vz::ftext<1>("n"),
                                        vz::ftext<1>("y"), vz::ftext<1>("n"), vz::ftext<1>("n")};
  std::array<vz::ftext<12>, 10> stel{vz::ftext<12>("AUS"), vz::ftext<12>("USA"), vz::ftext<12>("AGR"),
                                     vz::ftext<12>("MFG"), vz::ftext<12>("SVC"), vz::ftext<12>(""),
                                     vz::ftext<12>(""),    vz::ftext<12>("P1"),  vz::ftext<12>("D1"),
                                     vz::ftext<12>("N1")};
  set_tables tables() {
    return set_tables{7, 7, stnam, ssz, stelst, stadd, stlb, stelhd, stpostsim, 10, stel};
  }
  std::int32_t new_har(const std::string& name) {
    std::int32_t unit = 0;
    vzuni2("new", unit, "HAFILE", e);
    bool ok = false;
    opflpn(unit, name, "new", "header", ok, e);
    EXPECT_TRUE(ok);
    return unit;
  }
  std::int32_t old_har(const std::string& name) {
    std::int32_t unit = 0;
    vzuni2("new", unit, "HAFILE", e);
    bool ok = false;
    opflpn(unit, name, "old", "header", ok, e);
    EXPECT_TRUE(ok);
    return unit;
  }
  std::vector<std::string> strings_of(std::int32_t unit, std::string_view header, std::int32_t n) {
    std::vector<vz::ftext<12>> got(static_cast<std::size_t>(std::max(n, 1)));
    vz::ftext<70> ln;
    getcvc(unit, header, vz::text_array_ref(got[0].data(), 12, static_cast<std::int64_t>(got.size())),
           static_cast<std::int32_t>(got.size()), 1, n, 12, ln, e);
    std::vector<std::string> s;
    for (std::int32_t k = 0; k < n; ++k) s.emplace_back(got[static_cast<std::size_t>(k)].trimmed());
    return s;
  }
};

TEST_F(SmallWriters, GamsPreambleAndStringsForm) {
  open_text(u, "g.txt");
  txtbgf("top", u, e);
  const std::array<vz::ftext<12>, 3> names{vz::ftext<12>("alpha"), vz::ftext<12>("b!c"), vz::ftext<12>("gamma")};
  txwcar(u, names, 3, 2, 2, 12, false, "", "", e);
  txwcar(u, names, 3, 1, 0, 12, true, "ABCD", "Names of it", e);
  txwcar(u, names, 3, 1, 1, 3, false, "", "", e);
  const std::vector<std::string> want{"*",
                                      "* In what follows, any part of a line beginning with !",
                                      "* is treated as a comment.",
                                      "* [This is the ORVANTE comment style.]",
                                      "*",
                                      " ",
                                      "$offeolcom",
                                      "$eolcom !",
                                      " ",
                                      " 2 strings length 12 ;",
                                      "b!!c",
                                      "gamma",
                                      " 0 strings length 12 header \"ABCD\"  longname",
                                      "  \"Names of it\" ;",
                                      " 1 strings length 3 ;",
                                      "alp"};
  EXPECT_EQ(file_lines(u, "g.txt"), want);
  // The strings are read back by the text-array reader.
  write_file("s.txt", " 2 strings length 12 ;\nb!!c\ngamma\n");
  open_old_text(u, "s.txt");
  std::vector<char> back(24, '#');
  text_array_values v;
  v.usechar = true;
  v.sizechar = 24;
  v.chars = back.data();
  v.lenstringsinmemory = 12;
  v.lenstrings = 12;
  text_array_shape s;
  s.csdim = 1;
  s.dimarray[0] = 2;
  s.hmto[0] = 2;
  vz::ftext<3> opt;
  bool doneok = false;
  rwrictx("r", u, true, false, false, s, v, opt, ',', false, 0, text_array_labels{}, false, doneok, false, "", "", e);
  vz::io::close(u);
  EXPECT_TRUE(doneok);
  EXPECT_EQ(std::string(back.begin(), back.end()), "b!c         gamma       ");
  EXPECT_EQ(stop_code([&] { txtbgf("TOP", 0, e); }), 4);
  EXPECT_TRUE(said("E-Unexpected ACTION"));
  EXPECT_EQ(stop_code([&] { txwcar(0, names, 3, 2, 2, 13, false, "", "", e); }), 1);
  EXPECT_TRUE(said("E 1 120"));
  EXPECT_EQ(stop_code([&] { txwcar(0, names, 3, 3, 2, 12, false, "", "", e); }), 1);
  EXPECT_TRUE(said("E 1 160"));
}

TEST_F(SmallWriters, SetsAsTextGamsAndHeaders) {
  open_text(u, "s.txt");
  const auto t = tables();
  kvwse('t', u, 1, t, "", "", e);
  kvwse('g', u, 1, t, "", "", e);
  kvwse('g', u, 3, t, "", "", e);
  kvwse('t', u, 3, t, "", "", e);
  const std::vector<std::string> want{" 2 strings length 12 ;", "AUS", "USA", "", "SET REG /", " ", "AUS", "USA",
                                      "", "/;", "", "SET EMPTY /", " ", "", "/;", " 0 strings length 12 ;"};
  EXPECT_EQ(file_lines(u, "s.txt"), want);
  const std::int32_t h = new_har("sets.har");
  kvwse('h', h, 2, t, "COMS", "Set COM", e);
  kvwse('h', h, 3, t, "EMPT", "", e);
  clnwhf(h, "keep", e);
  const std::int32_t r = old_har("sets.har");
  EXPECT_EQ(strings_of(r, "COMS", 3), (std::vector<std::string>{"AGR", "MFG", "SVC"}));
  EXPECT_EQ(stop_code([&] { kvwse('t', 0, 4, t, "", "", e); }), 4);
  EXPECT_TRUE(said("E-Unexpected STELST u"));
  EXPECT_EQ(stop_code([&] { kvwse('x', 0, 1, t, "", "", e); }), 4);
  EXPECT_TRUE(said("E-Unexpected FLFORM: x"));
}

TEST_F(SmallWriters, AllSetsWithTheirHeaders) {
  const auto t = tables();
  std::int32_t h = new_har("all.har");
  kvwase('h', h, true, false, t, e);
  clnwhf(h, "keep", e);
  // REG under its element header; COM (no header) under 0002; EMPTY under 0003 clashes with the
  // header of NOHD and goes to 0010; DUP's header SETA clashes with POST's (case ignored): 0013;
  // NOHD keeps "0003"; POST is of the post-simulation part.
  std::int32_t r = old_har("all.har");
  EXPECT_EQ(strings_of(r, "REG", 2), (std::vector<std::string>{"AUS", "USA"}));
  EXPECT_EQ(strings_of(r, "0002", 3), (std::vector<std::string>{"AGR", "MFG", "SVC"}));
  EXPECT_EQ(strings_of(r, "0010", 0), std::vector<std::string>{});
  EXPECT_EQ(strings_of(r, "0013", 1), std::vector<std::string>{"D1"});
  EXPECT_EQ(strings_of(r, "0003", 1), std::vector<std::string>{"N1"});
  EXPECT_TRUE(said(" (Set 'COM')"));
  EXPECT_FALSE(said(" (Set 'POST')"));
  vz::ftext<70> ln;
  std::array<vz::ftext<12>, 3> got;
  getcvc(r, "0002", vz::text_array_ref(got[0].data(), 12, 3), 3, 1, 3, 12, ln, e);
  EXPECT_EQ(ln.view(), ("Set COM          " + std::string(53, 'L')));
  // The third post-simulation pass writes the post-simulation sets only.
  h = new_har("post.har");
  kvwase('h', h, false, true, t, e);
  clnwhf(h, "keep", e);
  r = old_har("post.har");
  EXPECT_EQ(strings_of(r, "0012", 1), std::vector<std::string>{"P1"});
  EXPECT_EQ(stop_code([&] { kvwase('h', 0, false, false, t, e); }), 4);
  EXPECT_TRUE(said("E-Expect FSTPAS or PostsimPass3 to be true here"));
}

TEST_F(SmallWriters, GamsParameterBlocks) {
  open_text(u, "p.gms");
  txtbgf("top", u, e);
  const auto t = tables();
  std::vector<char> setdn(7, 'n');
  const std::array<std::int32_t, 7> d{2, 3, 1, 1, 1, 1, 1};
  // SUPPLY over REG x COM: zeros skipped, 0.1 as its 32-bit value.
  const std::vector<float> supply{1.5F, 0.0F, 0.0F, 0.1F, -2.0F, 0.0F};
  const std::vector<std::int32_t> none{0};
  kvwrig(u, 'r', 2, d, supply.data(), d, none.data(), "SUPPLY", {1, 2, 0, 0, 0, 0, 0}, t, false, true, 7, setdn,
         true, "Supply", e);
  // A scalar that is zero still gets its line; an array of zeros gets one line, for its last
  // element; a set of size zero gives no data line.
  const std::vector<float> zero(6, 0.0F);
  kvwrig(u, 'r', 0, d, zero.data(), d, none.data(), "S", {}, t, false, false, 7, setdn, false, "", e);
  kvwrig(u, 'r', 2, d, zero.data(), d, none.data(), "Z", {1, 2, 0, 0, 0, 0, 0}, t, false, true, 7, setdn, false, "",
         e);
  const std::vector<std::int32_t> ints{16777217, 0};
  kvwrig(u, 'i', 1, d, zero.data(), d, ints.data(), "LONGCOEFNAME", {1, 0, 0, 0, 0, 0, 0}, t, false, false, 7,
         setdn, true, "", e);
  kvwrig(u, 'r', 1, d, zero.data(), d, none.data(), "E", {3, 0, 0, 0, 0, 0, 0}, t, false, false, 7, setdn, false, "",
         e);
  const std::vector<float> special{std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()};
  kvwrig(u, 'r', 1, d, special.data(), d, none.data(), "SPEC", {1, 0, 0, 0, 0, 0, 0}, t, false, false, 7, setdn,
         false, "", e);
  const auto lines = file_lines(u, "p.gms");
  const std::vector<std::string> want{
      "",
      "SET REG /",
      " ",
      "AUS",
      "USA",
      "",
      "/;",
      "",
      "SET COM /",
      " ",
      "AGR",
      "MFG",
      "SVC",
      "",
      "/;",
      "",
      "PARAMETER SUPPLY(REG,COM) Supply /",
      " ",
      "\"AUS\".\"AGR\"     0.150000000000E+01",
      "\"USA\".\"MFG\"     0.100000001490E+00",
      "\"AUS\".\"SVC\"    -0.200000000000E+01",
      "",
      "/;",
      "",
      "SCALAR S   /",
      " ",
      "    0.000000000000E+00",
      "",
      "/;",
      "",
      "PARAMETER Z   /",
      " ",
      "\"USA\".\"SVC\"     0.000000000000E+00",
      "",
      "/;",
      "",
      "PARAMETER LONGCOEFNA(REG)   /",
      " ",
      "\"AUS\"     0.167772160000E+08",
      "",
      "/;",
      "",
      "PARAMETER E   /",
      " ",
      "",
      "/;",
      "",
      "PARAMETER SPEC   /",
      " ",
      "\"AUS\"" + std::string(3 + 18, ' ') + "NA",  // right-justified in the 20 columns of the value
      "\"USA\"" + std::string(3 + 16, ' ') + "-INF",
      "",
      "/;"};
  const std::vector<std::string> got(lines.begin() + 9, lines.end());
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_EQ(got[k], want[k]) << k;
  EXPECT_EQ(setdn[0], 'w');
  EXPECT_EQ(setdn[2], 'n');
}

TEST_F(SmallWriters, GamsNamesCutToTenCharactersMustDiffer) {
  open_text(u, "c.gms");
  txtbgf("top", u, e);
  const auto t = tables();
  std::vector<char> setdn(7, 'n');
  const std::array<std::int32_t, 7> d{2, 1, 1, 1, 1, 1, 1};
  const std::vector<float> v{1.0F, 2.0F};
  const std::vector<std::int32_t> none{0};
  kvwrig(u, 'r', 1, d, v.data(), d, none.data(), "TRADEFLOW01", {1}, t, false, false, 7, setdn, false, "", e);
  // The same coefficient again is no clash; another whose first ten characters agree is.
  kvwrig(u, 'r', 1, d, v.data(), d, none.data(), "TRADEFLOW01", {1}, t, false, false, 7, setdn, false, "", e);
  EXPECT_EQ(stop_code([&] {
              kvwrig(u, 'r', 1, d, v.data(), d, none.data(), "tradeflow02", {1}, t, false, false, 7, setdn, false,
                     "", e);
            }),
            1);
  EXPECT_TRUE(said("E-Two coefficients with the same GAMS name"));
  EXPECT_TRUE(said("Coefficients TRADEFLOW01 and tradeflow02 would have the same GAMS name tradeflow0"));
  // A new file on the unit starts afresh.
  open_text(u, "d.gms");
  txtbgf("top", u, e);
  kvwrig(u, 'r', 1, d, v.data(), d, none.data(), "tradeflow02", {1}, t, false, false, 7, setdn, false, "", e);
  EXPECT_EQ(file_lines(u, "d.gms")[10], "PARAMETER tradeflow0   /");
  EXPECT_EQ(stop_code([&] {
              kvwrig(0, 'r', 1, d, v.data(), d, none.data(), "X", {4}, t, false, false, 7, setdn, false, "", e);
            }),
            4);
  EXPECT_TRUE(said("E-The elements of one of the sets have not been specified"));
}

TEST_F(SmallWriters, MappingTextFiles) {
  // DOM (REG: AUS, USA; set 1) to COD (COM: AGR, MFG, SVC; set 2); SEC (set 4) has no names.
  const std::array<std::int32_t, 7> elad{1, 3, 6, -1, 8, 9, 10};
  open_text(u, "m.txt");
  const std::vector<std::int32_t> map{2, 0};
  wrmptx('i', u, "MAP", 2, map, 0, 1, 2, 7, ssz, stnam, elad, 10, stel, e);
  const std::vector<std::int32_t> map2{3, 1};
  wrmptx('c', u, "MAP", 2, map2, 0, 1, 2, 7, ssz, stnam, elad, 10, stel, e);
  wrmptx('i', u, "M2", 2, map2, 0, 4, 4, 7, ssz, stnam, elad, 10, stel, e);
  wrmptx('i', u, "M3", 2, map2, 0, 1, 4, 7, ssz, stnam, elad, 10, stel, e);
  const std::vector<std::string> want{
      " 2 integer longname",
      " \"Mapping MAP from REG(2) to COM(3)\" ;",
      cols(80, {{1, "2"}, {11, "! AUS maps to MFG"}}),
      cols(80, {{1, "0"}, {11, "! %% Value not in the required range 1 to 3"}}),
      " 2 strings length 12 longname",
      " \"Mapping MAP from REG(2) to COM(3)\" ;",
      cols(80, {{1, "SVC"}, {16, "! AUS maps to SVC"}}),
      cols(80, {{1, "AGR"}, {16, "! USA maps to AGR"}}),
      " 2 integer longname",
      " \"Mapping M2 from SEC(2) to SEC(2)\" ;",
      cols(80, {{1, "3"}, {11, "! %% Value not in the required range 1 to 2"}}),
      cols(90, {{1, "1"}, {11, "! Element number 2 of set SEC maps to element number 1 of set SEC"}}),
      " 2 integer longname",
      " \"Mapping M3 from REG(2) to SEC(2)\" ;",
      cols(80, {{1, "3"}, {11, "! %% Value not in the required range 1 to 2"}}),
      cols(90, {{1, "1"}, {11, "! USA          maps to element number 1 of set SEC"}}),
  };
  EXPECT_EQ(file_lines(u, "m.txt"), want);
  const std::vector<std::int32_t> bad{4, 1};
  EXPECT_EQ(stop_code([&] { wrmptx('c', 0, "MAP", 2, bad, 0, 1, 2, 7, ssz, stnam, elad, 10, stel, e); }), 1);
  EXPECT_TRUE(said("E-Mapping value out of range"));
  EXPECT_EQ(stop_code([&] { wrmptx('c', 0, "MAP", 2, map2, 0, 1, 4, 7, ssz, stnam, elad, 10, stel, e); }), 4);
  EXPECT_TRUE(said("E-Unexpected CODESK for WRTP c"));
}

TEST_F(SmallWriters, HistoryLinesOfJohansenAndGragg) {
  vz::ftext<60> when;
  vztdc(when, e);
  const std::string at(when.trimmed());
  open_text(u, "h.txt");
  const std::array<std::int32_t, 4> johansen{0, 1, 0, 0}, gragg{0, 4, 8, 16};
  kvwhs(u, "text", "agrolat version 1.0", 3, 1, johansen, "xxxxx", e);
  vz::errmes_t e2;
  vzscmf(true, e2);
  vzbas1_variables::cmdfil = "sim.cmf";
  kvwhs(u, "text", "agrolat version 1.0", 3, 3, gragg, "gragg", e);
  kvwhs(u, "text", "prog", 3, 2, std::array<std::int32_t, 4>{0, 2, 4, 0}, "euler", e);
  const std::string name41(41, 'c');
  vzbas1_variables::cmdfil = name41;
  kvwhs(u, "text", "prog", 3, 1, std::array<std::int32_t, 4>{0, 3, 0, 0}, "midpt", e);
  vzbas1_variables::cmdfil = std::string(130, 'n');
  kvwhs(u, "text", "prog", 3, 1, johansen, "gragg", e);
  const std::vector<std::string> want{
      "",
      " ! This updated data file was created",
      " !  " + at + " by the program",
      " !   agrolat version 1.0.",
      " ! Simulation used Johansen's method.",
      "",
      "",
      " ! This updated data file was created",
      " !  " + at + " by the program",
      " !   agrolat version 1.0.",
      " ! A 4,8,16-step simulation using Gragg's method.",
      " ! Command file was \"sim.cmf\"",
      "",
      "",
      " ! This updated data file was created",
      " !  " + at + " by the program",
      " !   prog.",
      " ! A 2,4-step simulation using Euler's method.",
      " ! Command file was \"sim.cmf\"",
      "",
      "",
      " ! This updated data file was created",
      " !  " + at + " by the program",
      " !   prog.",
      " ! A 3-step simulation using the midpoint method.",
      " ! Command file was \"" + name41 + "\"",
      "",
      "",
      " ! This updated data file was created",
      " !  " + at + " by the program",
      " !   prog.",
      " ! Simulation used Johansen's method.",
      " ! Command file was:",
      " ! " + std::string(60, 'n'),
      " ! " + std::string(60, 'n'),
      " ! " + std::string(10, 'n'),
      ""};
  EXPECT_EQ(file_lines(u, "h.txt"), want);
}

TEST_F(SmallWriters, HistoryHeaderOfAnEquationsFile) {
  const std::int32_t h = new_har("e.har");
  const std::array<std::int32_t, 2> one{0, 1};  // one calculation of one step (entry 0 is not read)
  kvwhs(h, "eq4", "prog", 1, 1, one, "", e);
  clnwhf(h, "keep", e);
  EXPECT_EQ(stop_code([&] { kvwhs(0, "xyz", "prog", 1, 1, one, "", e); }), 4);
  EXPECT_TRUE(said("E-Unexpected FTYPE: xyz"));
  EXPECT_EQ(stop_code([&] { kvwhs(0, "sl4", "prog", 1, 1, std::array<std::int32_t, 2>{0, 2}, "rk4", e); }), 4);
  EXPECT_TRUE(said("E-Unexpected METHOD"));
}

}  // namespace VZ_TEST_FILE
}  // namespace
