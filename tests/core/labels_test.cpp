// Component numbering, component names, element tuples, set-and-element texts, size texts,
// element-name splitting and Header Array set information.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ftext.hpp"
#include "core/labels.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

// A small model table: set 1 REG (known: aus, eu), set 2 COM (known: crops, meat), set 3 IND
// (elements known by number only).
class Labels : public vz::test::VzTest {
 protected:
  vz::errmes_t errmes;
  std::vector<vz::ftext<12>> stnm{"REG", "COM", "IND"};
  std::vector<vz::ftext<1>> stelst{"k", "k", "u"};
  std::vector<std::int32_t> ssz{2, 2, 5};
  std::vector<std::int32_t> elad{1, 3, 5};
  std::vector<vz::ftext<12>> stel{"aus", "eu", "crops", "meat"};
};

TEST_F(Labels, ComponentNumberToElements) {
  const std::vector<std::int32_t> sz = {2, 3};
  struct c {
    std::int32_t cmp;
    std::vector<std::int32_t> args;
  };
  for (const c& k : std::vector<c>{{1, {1, 1}}, {2, {2, 1}}, {3, {1, 2}}, {6, {2, 3}}}) {
    std::vector<std::int32_t> arg(2, 0);
    vzcnta(k.cmp, 2, 7, sz, arg, errmes);
    EXPECT_EQ(arg, k.args) << k.cmp;
  }
  std::vector<std::int32_t> arg(2, 0);
  EXPECT_EQ(exit_code_of([&] { vzcnta(7, 2, 7, sz, arg, errmes); }), 4);
  EXPECT_NE(out().find("CMPNO=7, NARG=2, N1="), std::string::npos);
  EXPECT_NE(out().find("E-CMPNO too big"), std::string::npos);
  EXPECT_EQ(exit_code_of([&] { vzcnta(1, 8, 8, sz, arg, errmes); }), 4);
  const std::vector<std::int32_t> zero = {0, 3};
  EXPECT_EQ(exit_code_of([&] { vzcnta(1, 2, 7, zero, arg, errmes); }), 4);
  EXPECT_NE(out().find("E-Cannot divide by DIV here"), std::string::npos);
}

TEST_F(Labels, ElementTuples) {
  struct c {
    std::vector<std::int32_t> args, sets;
    const char* sep;
    bool quote;
    const char* text;
  };
  const std::vector<c> cases = {
      {{2, 5}, {1, 3}, ",", false, "(eu,5)"},
      {{2, 5}, {1, 3}, ",", true, "(\"eu\",5)"},
      {{1, 2}, {1, 2}, ", ", false, "(aus, meat)"},  // the separator is used with its full length
      {{2}, {2}, ",", false, "meat"},                // one argument: no parentheses
      {{}, {}, ",", false, "1"},
  };
  for (const c& k : cases) {
    std::string text(20, '?');
    std::int32_t l = 0;
    vzatc2(static_cast<std::int32_t>(k.args.size()), 7, k.args, k.sets, 3, stelst, elad, 4, stel, k.sep, k.quote,
           text, l, errmes);
    EXPECT_EQ(text.substr(0, static_cast<std::size_t>(l)), k.text);
    EXPECT_EQ(vz::trim_right(text), k.text);
  }
  std::string small(5, ' ');
  std::int32_t l = 0;
  const std::vector<std::int32_t> args = {1, 2}, sets = {1, 2};
  EXPECT_EQ(exit_code_of([&] { vzatc2(2, 7, args, sets, 3, stelst, elad, 4, stel, ",", false, small, l, errmes); }), 1);
  EXPECT_NE(out().find("E-CHAR too short"), std::string::npos);
  EXPECT_EQ(exit_code_of([&] { vzatc2(2, 1, args, sets, 3, stelst, elad, 4, stel, ",", false, small, l, errmes); }), 1);
  EXPECT_NE(out().find("DARG < NARG"), std::string::npos);
}

TEST_F(Labels, ElementTuplesWithSuppliedNames) {
  const std::vector<vz::ftext<1>> status{"k", "e", "u"};
  const std::vector<vz::ftext<8>> given{"first", "second"};
  const std::vector<std::int32_t> sets = {1, 2, 2, 3};
  const std::vector<std::int64_t> pos8 = {2, 9, 9, 4}, elad8 = {1, 3, 5};
  std::string text(40, ' ');
  std::int32_t l = 0;
  vzatc3i8(4, pos8, true, sets, 3, status, elad8, 4, 12, stel, ",", true, true, given, text, l, errmes);
  EXPECT_EQ(text.substr(0, static_cast<std::size_t>(l)), "(\"eu\",\"first\",\"second\",4)");
  vzatc3i8(4, pos8, false, sets, 3, status, elad8, 4, 12, stel, ",", true, true, given, text, l, errmes);
  EXPECT_EQ(text.substr(0, static_cast<std::size_t>(l)), "(2,9,9,4)");
  const std::vector<std::int32_t> pos4 = {1, 9}, elad4 = {1, 3, 5};
  vzatc3i4(2, pos4, true, sets, 3, status, elad4, 4, 12, stel, "/", false, true, given, text, l, errmes);
  EXPECT_EQ(text.substr(0, static_cast<std::size_t>(l)), "(aus/first)");
  EXPECT_FALSE(vz::is_error(errmes));
  EXPECT_EQ(exit_code_of([&] {
              vzatc3i4(2, pos4, true, sets, 3, status, elad4, 4, 12, stel, "/", false, false, given, text, l, errmes);
            }),
            4);
  EXPECT_NE(out().find("E-STELST=\"e\" not allowed here"), std::string::npos);
  EXPECT_EQ(exit_code_of([&] {
              vzatc3i4(2, pos4, true, sets, 3, status, elad4, 4, 41, stel, "/", false, true, given, text, l, errmes);
            }),
            4);
  EXPECT_NE(out().find("E-ELTNAM is too short"), std::string::npos);
}

TEST_F(Labels, ComponentNamesOfVariables) {
  // Variables: v0 without arguments, p(COM), qo(REG,COM).
  const std::vector<vz::ftext<20>> vcnam{"v0", "p", "qo"};
  const std::vector<std::int32_t> vcnind{0, 1, 2};
  const std::vector<std::int32_t> vcstn{2, 1, 2};
  struct c {
    std::int32_t vc, cmp;
    const char* text;
  };
  for (const c& k : std::vector<c>{{1, 1, "v0"}, {2, 2, "p(meat)"}, {3, 3, "qo(aus,meat)"}, {3, 2, "qo(eu,crops)"}}) {
    std::string text(30, ' ');
    std::int32_t l = 0;
    vzcta2(k.vc, k.cmp, 3, 3, vcnam, vcnind, 3, vcstn, 3, stelst, ssz, elad, 4, stel, ",", false, text, l, errmes);
    EXPECT_EQ(text.substr(0, static_cast<std::size_t>(l)), k.text);
  }
  std::string text(30, ' ');
  std::int32_t l = 0;
  EXPECT_EQ(exit_code_of([&] {
              vzcta2(4, 1, 3, 3, vcnam, vcnind, 3, vcstn, 3, stelst, ssz, elad, 4, stel, ",", false, text, l, errmes);
            }),
            4);
  EXPECT_NE(out().find("E-VCNO out of range"), std::string::npos);
}

TEST_F(Labels, SetAndElementTexts) {
  struct c {
    std::vector<std::int32_t> stn, eln;
    const char* text;
  };
  const std::vector<c> cases = {
      {{2, 1, 1}, {0, 2, -1}, "(COM,\"eu\",%1)"},
      {{1, 2}, {0, 0}, "(REG,COM)"},
      {{3, 1, 3}, {4, -1, -1}, "(4,%1,%2)"},
  };
  for (const c& k : cases) {
    std::string sech(30, ' ');
    std::int32_t l = 0;
    const auto n = static_cast<std::int32_t>(k.stn.size());
    vzses2(n, ",", k.stn, k.eln, 3, stnm, stelst, elad, 4, stel, sech, l, errmes);
    EXPECT_EQ(sech.substr(0, static_cast<std::size_t>(l)), k.text);
    vzses3(n, ",", n, k.stn, k.eln, 3, stnm, stelst, elad, 4, stel, sech, l, errmes);
    EXPECT_EQ(sech.substr(0, static_cast<std::size_t>(l)), k.text);
    const std::vector<std::int64_t> eln8(k.eln.begin(), k.eln.end()), elad8(elad.begin(), elad.end());
    vzses3i8(n, ",", n, k.stn, eln8, 3, stnm, stelst, elad8, 4, stel, sech, l, errmes);
    EXPECT_EQ(sech.substr(0, static_cast<std::size_t>(l)), k.text);
  }
  std::string sech(10, '?');
  std::int32_t l = 0;
  const std::vector<std::int32_t> none;
  vzses2(0, ",", none, none, 3, stnm, stelst, elad, 4, stel, sech, l, errmes);
  EXPECT_EQ(sech, "(         ");
  EXPECT_EQ(l, 1);
  vzses3(0, ",", 0, none, none, 3, stnm, stelst, elad, 4, stel, sech, l, errmes);
  EXPECT_EQ(sech, std::string(10, ' '));
  EXPECT_EQ(l, 1);
  const std::vector<std::int32_t> stn = {1, 2}, eln = {0, 0};
  vzses2(2, "", stn, eln, 3, stnm, stelst, elad, 4, stel, sech, l, errmes);
  EXPECT_EQ(sech.substr(0, static_cast<std::size_t>(l)), "(REG COM)");  // empty separator: a blank
  EXPECT_FALSE(vz::is_error(errmes));
}

TEST_F(Labels, SetAndElementTextErrors) {
  std::string sech(6, ' ');
  std::int32_t l = 0;
  const std::vector<std::int32_t> stn = {1, 2}, eln = {0, 0};
  EXPECT_EQ(exit_code_of([&] { vzses2(2, ",", stn, eln, 3, stnm, stelst, elad, 4, stel, sech, l, errmes); }), 4);
  EXPECT_EQ(sech, "(REG,C");
  EXPECT_NE(out().find("E-SECH too small"), std::string::npos);
  const std::vector<std::int32_t> eight(8, 1);
  EXPECT_EQ(exit_code_of([&] { vzses2(8, ",", eight, eight, 3, stnm, stelst, elad, 4, stel, sech, l, errmes); }), 4);
  EXPECT_NE(out().find("E-Cannot handle ACTDIM>7. Use VZSES3 instead?"), std::string::npos);
}

TEST_F(Labels, SizeTexts) {
  struct c {
    std::int32_t acdim;
    std::vector<std::int32_t> d;
    const char* text;
    std::int32_t acdim_after;
  };
  const std::vector<c> cases = {
      {-1, {4, 1, 3, 1, 1, 1, 1}, "4x1x3", 3},
      {-1, {1, 1, 1, 1, 1, 1, 1}, "1", 1},
      {-1, {5, 0, 1, 1, 1, 1, 1}, "5x0", 2},
      {3, {3, 4, 2, 9, 9, 9, 9}, "3x4x2", 3},
      {0, {3, 4, 2, 9, 9, 9, 9}, "1", 1},
  };
  for (const c& k : cases) {
    std::string text(12, ' ');
    std::int32_t a = k.acdim, l = 0;
    vzcxsz2(a, k.d, text, l, errmes);
    EXPECT_EQ(text.substr(0, static_cast<std::size_t>(l)), k.text);
    EXPECT_EQ(a, k.acdim_after);
    const std::vector<std::int64_t> d8(k.d.begin(), k.d.end());
    std::vector<std::int64_t> d15(15, 1);
    std::copy(d8.begin(), d8.end(), d15.begin());
    a = k.acdim;
    vzcxsz2i8(a, d15, text, l, errmes);
    EXPECT_EQ(text.substr(0, static_cast<std::size_t>(l)), k.text);
    a = k.acdim;
    vzcxsz3(a, 7, k.d, text, l, errmes);
    EXPECT_EQ(text.substr(0, static_cast<std::size_t>(l)), k.text);
  }
  std::string text(12, ' ');
  std::int32_t l = 0;
  const std::vector<std::int32_t> d = {5, 1, 1, 7, 7, 7, 7};
  vzcxsz(3, d, text, l, errmes);
  EXPECT_EQ(text.substr(0, static_cast<std::size_t>(l)), "5x1x1");  // trailing 1s kept
  std::string wide(40, ' ');
  std::vector<std::int64_t> big(15, 1);
  big[0] = 20000000000LL;
  big[9] = 3;
  std::int32_t a = -1;
  vzcxsz2i8(a, big, wide, l, errmes);
  EXPECT_EQ(wide.substr(0, static_cast<std::size_t>(l)), "20000000000x1x1x1x1x1x1x1x1x3");
  EXPECT_EQ(a, 10);
  EXPECT_FALSE(vz::is_error(errmes));
}

TEST_F(Labels, SizeTextErrors) {
  const std::vector<std::int32_t> d = {3, 4, 2, 1, 1, 1, 1};
  std::int32_t l = 0;
  std::string three(3, ' ');
  std::int32_t a = 3;
  EXPECT_EQ(exit_code_of([&] { vzcxsz2(a, d, three, l, errmes); }), 4);
  EXPECT_NE(out().find("E-CHAR is not long enough (case 1)"), std::string::npos);
  std::string four(4, ' ');
  a = 3;
  EXPECT_EQ(exit_code_of([&] { vzcxsz2(a, d, four, l, errmes); }), 4);
  EXPECT_NE(out().find("E-CHAR is not long enough (case 2)"), std::string::npos);
  std::string f(12, ' ');
  EXPECT_EQ(exit_code_of([&] { vzcxsz(8, d, f, l, errmes); }), 4);
  EXPECT_NE(out().find("E-Cannot handle ACDIM>7. Use VZCXSZ3 instead?"), std::string::npos);
  EXPECT_EQ(exit_code_of([&] { vzcxsz(-1, d, f, l, errmes); }), 4);
  EXPECT_NE(out().find("E-ACDIM is out of range"), std::string::npos);
}

TEST_F(Labels, ShortAndLongElementNames) {
  struct c {
    const char* text;
    const char* shortname;
    const char* longname;
  };
  const std::vector<c> cases = {
      {"crops:::Crops and pasture", "crops", "Crops and pasture"},
      {"a::b", "a", "a:b"},
      {"abcdefghijklmno", "abcdefghijkl", "abcdefghijklmno"},
      {"x:::", "x", ""},
      {"a:b", "a:b", "a:b"},
  };
  for (const c& k : cases) {
    vz::ftext<12> s;
    vz::ftext<40> l;
    dxhlngelt(k.text, s, l, errmes);
    EXPECT_EQ(vz::trim_right(s.view()), k.shortname) << k.text;
    EXPECT_EQ(vz::trim_right(l.view()), k.longname) << k.text;
  }
}

TEST_F(Labels, HeaderArraySetInformation) {
  const std::vector<std::int32_t> setno = {9, 2, 2};  // the coefficient's sets start at position 2
  std::vector<std::int32_t> sizes(7, -1), numbers(7, -1), addr(7, -1), elts(7, -1);
  std::vector<vz::ftext<12>> names(7, vz::ftext<12>("?"));
  std::vector<vz::ftext<1>> status(7, vz::ftext<1>("?"));
  vzreinf(2, 2, 3, setno, 3, ssz, stnm, stelst, elad, 7, sizes, names, numbers, status, addr, elts, errmes);
  EXPECT_EQ(sizes, (std::vector<std::int32_t>{2, 2, 1, 1, 1, 1, 1}));
  EXPECT_EQ(numbers, (std::vector<std::int32_t>{1, 2, 0, 0, 0, 0, 0}));  // one set number per dimension
  EXPECT_EQ(addr, (std::vector<std::int32_t>{3, 3, 0, 0, 0, 0, 0}));
  EXPECT_EQ(elts, std::vector<std::int32_t>(7, 0));
  EXPECT_EQ(vz::trim_right(names[0].view()), "COM");
  EXPECT_EQ(vz::trim_right(names[2].view()), "");
  EXPECT_EQ(status[1].view(), "k");
  EXPECT_EQ(status[6].view(), "u");
  EXPECT_EQ(exit_code_of([&] {
              vzreinf(2, 2, 3, setno, 3, ssz, stnm, stelst, elad, 1, sizes, names, numbers, status, addr, elts, errmes);
            }),
            4);
  EXPECT_NE(out().find("ACDIM=2, DimOutputArrays=1"), std::string::npos);
  EXPECT_NE(out().find("E-DimOutputArrays too small"), std::string::npos);
}

}  // namespace VZ_TEST_FILE
}  // namespace
