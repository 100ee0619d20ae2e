// What precedes an array on a text data file: required sizes, comment lines, the written
// how-much-data line and its reading; the row-or-column question; submatrix headings; size lists.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "output/size_lists.hpp"
#include "output/text_array_header.hpp"
#include "output_support.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace vz::output_test;

using sizes15 = std::array<std::int32_t, 15>;

sizes15 sz(std::initializer_list<std::int32_t> v) {
  sizes15 s{};
  s.fill(1);
  std::size_t i = 0;
  for (auto x : v) s[i++] = x;
  return s;
}

class TextArrayHeader : public OutputTest {
 protected:
  static constexpr std::int32_t u = 42;
  struct outcome {
    bool isrd = false, iswr = false, isterm = false, perfm = false, doneok = false;
    sizes15 rqsz{}, rqmap{};
    std::int32_t rqdim = -1;
    std::int32_t strlen = 0;
    vz::ftext<3> dftopt;
    vz::errmes_t e;
  };
  outcome write(const sizes15& orsz, std::string_view order, char type = 'r', bool fixdim = false,
                bool usesei = false, bool solnfl = false, bool wras = false, std::string_view sep = ",",
                bool wrhdln = false, std::int32_t strlen = 0) {
    outcome o;
    o.dftopt = order;
    o.strlen = strlen;
    txphmd2("w", u, type, true, fixdim, o.dftopt, sep, solnfl, wras, orsz, o.isrd, o.iswr, o.isterm, o.rqsz, o.rqdim,
            o.rqmap, o.strlen, usesei, o.perfm, o.doneok, wrhdln, "ABCD", "A long name", o.e);
    return o;
  }
  outcome read(const std::string& text, bool knowsz, const sizes15& orsz = sz({})) {
    write_file("r.txt", text);
    open_old_text(u, "r.txt");
    outcome o;
    txphmd2("r", u, 'r', knowsz, false, o.dftopt, ",", false, false, orsz, o.isrd, o.iswr, o.isterm, o.rqsz, o.rqdim,
            o.rqmap, o.strlen, false, o.perfm, o.doneok, false, "", "", o.e);
    vz::io::close(u);
    return o;
  }
};

TEST_F(TextArrayHeader, RequiredSizesDropOrKeepTheOnes) {
  open_text(u, "w.txt");
  outcome a = write(sz({3, 1, 4}), "row");
  EXPECT_EQ(a.rqdim, 2);
  EXPECT_EQ(a.rqsz, sz({3, 4}));
  EXPECT_EQ(a.rqmap[0], 1);
  EXPECT_EQ(a.rqmap[1], 3);
  EXPECT_EQ(a.rqmap[2], 0);
  outcome b = write(sz({3, 1, 4}), "row", 'r', true);
  EXPECT_EQ(b.rqdim, 3);
  EXPECT_EQ(b.rqsz, sz({3, 1, 4}));
  EXPECT_EQ(b.rqmap[2], 3);
  outcome c = write(sz({}), "row");
  EXPECT_EQ(c.rqdim, 1);
  EXPECT_EQ(c.rqsz[0], 1);
  outcome d = write(sz({2, 0}), "row");
  EXPECT_EQ(d.rqdim, 2);  // a size 0 is kept
  vz::io::close(u);
}

TEST_F(TextArrayHeader, WrittenLinesFollowTheCanonicalForms) {
  open_text(u, "w.txt");
  write(sz({3, 4}), "row");
  write(sz({}), "row");
  write(sz({3, 4}), "col", 'r', false, true);  // labelled reals: 4 a line
  write(sz({3, 4}), "col", 'i', false, true);
  write(sz({2, 3, 4}), "sso");
  write(sz({2, 3}), "sse", 'r', false, true);  // labelled spreadsheet: nothing at all
  write(sz({2, 3, 4}), "sse");                  // plain: the matrices comment only
  write(sz({3, 1}), "row", 'r', false, false, true, true, ",", true);
  write(sz({5}), "col", 'c', false, false, false, false, ",", false, 12);
  write(sz({3, 4}), "row", 'r', false, false, true);
  const std::string row5 = " ! (Entries are written one \"row\" at a time - maximum of 5 per line.)";
  const std::string matrices = "! (The next array is shown as 4 matrices - each of size 2x3.)";
  const std::vector<std::string> want{
      "", row5, "", " 3 4  real row_order;", "",
      "", " 1  real ;", "",
      "", " ! (Entries are written one \"column\" at a time - maximum of 4 per line.)", "", " 3 4  real col_order;", "",
      "", " ! (Entries are written one \"column\" at a time - maximum of 5 per line.)", "", " 3 4  integer col_order;",
      "",
      "", matrices, "", " 2,3,4, real spreadsheet;", "",
      "", matrices,
      "", " ! Showing this as an array of size 3", "", " 3  real  header \"ABCD\" longname", " \"A long name\" ;", "",
      "", " 5  strings length 12 ;",
      "", " ! Solutions in columns (max of 5/line) - each row is a different component", "", " 3 4  real row_order;",
      "",
  };
  EXPECT_EQ(file_lines(u, "w.txt"), want);
}

TEST_F(TextArrayHeader, WrittenLinesAreReadBack) {
  open_text(u, "w.txt");
  write(sz({2, 3, 4}), "sso");
  vz::io::close(u);
  open_old_text(u, "w.txt");
  outcome o;
  txphmd2("r", u, 'r', true, false, o.dftopt, ",", false, false, sz({2, 3, 4}), o.isrd, o.iswr, o.isterm, o.rqsz,
          o.rqdim, o.rqmap, o.strlen, false, o.perfm, o.doneok, false, "", "", o.e);
  vz::io::close(u);
  EXPECT_TRUE(o.doneok);
  EXPECT_TRUE(o.perfm);
  EXPECT_EQ(o.rqdim, 3);
  EXPECT_EQ(o.dftopt, "sso");
}

TEST_F(TextArrayHeader, ReadingFromAFile) {
  outcome a = read("3 4 real ;\n", false);
  EXPECT_TRUE(a.doneok);
  EXPECT_EQ(a.rqdim, 2);
  EXPECT_EQ(a.rqsz, sz({3, 4}));
  EXPECT_EQ(a.dftopt, "row");
  outcome b = read("3 4 ;\n", true, sz({3, 1, 4}));  // sizes above 1 agree: accepted, not perfect
  EXPECT_TRUE(b.doneok);
  EXPECT_FALSE(b.perfm);
  outcome c = read("3 5 ;\n", true, sz({3, 4}));
  EXPECT_FALSE(c.doneok);
  clear_output();
  outcome d = read("! nothing\n", true, sz({3}));
  EXPECT_FALSE(d.doneok);
  EXPECT_TRUE(said(" There is no \"how much data\" information on the file."));
  outcome e = read("3 header \"TOOLONG\" ;\n", false);  // the work text holds 4 characters
  EXPECT_FALSE(e.doneok);
}

TEST_F(TextArrayHeader, TerminalAndMisuse) {
  outcome o;
  feed_terminal({""});
  txphmd2("r", 0, 'r', true, false, o.dftopt, ",", false, false, sz({3, 4}), o.isrd, o.iswr, o.isterm, o.rqsz,
          o.rqdim, o.rqmap, o.strlen, false, o.perfm, o.doneok, false, "", "", o.e);
  EXPECT_TRUE(o.isterm && o.doneok);
  EXPECT_TRUE(said(" Expecting input of an array of size 3x4"));
  auto misuse = [&](std::string_view act, char type, bool knowsz, std::int32_t unit, std::string_view order) {
    vz::ftext<3> opt(order);
    return stop_code([&] {
      txphmd2(act, unit, type, knowsz, false, opt, ",", false, false, sz({3}), o.isrd, o.iswr, o.isterm, o.rqsz,
              o.rqdim, o.rqmap, o.strlen, false, o.perfm, o.doneok, false, "", "", o.e);
    });
  };
  EXPECT_EQ(misuse("x", 'r', true, 0, "row"), 4);
  EXPECT_TRUE(said("E-Unexpected ACTTP"));
  EXPECT_EQ(misuse("r", 'd', true, 0, "row"), 4);
  EXPECT_TRUE(said("E-Unexpected RQDTP"));
  EXPECT_EQ(misuse("r", 'r', false, 0, "row"), 4);
  EXPECT_TRUE(said("E-Unexpected KNOWSZ"));
  EXPECT_EQ(misuse("w", 'r', false, 0, "row"), 4);
  open_text(u, "x.txt");
  EXPECT_EQ(misuse("w", 'r', true, u, "xyz"), 4);
  EXPECT_TRUE(said("E-Unexpected DFTOPT"));
  vz::io::close(u);
}

TEST_F(TextArrayHeader, RowOrColumnQuestion) {
  struct row {
    std::string answer;
    std::string order;
  };
  for (const row& r : std::vector<row>{{"R", "row"}, {"", "row"}, {"c", "col"}, {"C", "col"}}) {
    feed_terminal({r.answer});
    vz::ftext<3> opt;
    vz::errmes_t e;
    txortr(2, opt, e);
    EXPECT_EQ(opt, r.order) << r.answer;
  }
  EXPECT_TRUE(said("Are you going to input the data in row order [R]"));
  clear_output();
  vz::ftext<3> opt;
  vz::errmes_t e;
  txortr(1, opt, e);
  EXPECT_EQ(opt, "col");
  EXPECT_EQ(out(), "");
}

class SubmatrixHeading : public OutputTest {
 protected:
  std::array<vz::ftext<12>, 3> stnm{vz::ftext<12>("REG"), vz::ftext<12>("COM"), vz::ftext<12>("SEC")};
  std::array<vz::ftext<1>, 3> stelst{vz::ftext<1>("k"), vz::ftext<1>("k"), vz::ftext<1>("k")};
  std::array<std::int32_t, 3> elad{1, 3, 5};
  std::array<vz::ftext<12>, 6> stel{vz::ftext<12>("aus"), vz::ftext<12>("usa"),  vz::ftext<12>("agr"),
                                    vz::ftext<12>("mfg"), vz::ftext<12>("food"), vz::ftext<12>("svc")};
  heading_sets sets() { return heading_sets{3, stnm, stelst, elad, 6, stel}; }
  vz::errmes_t e;
  vz::ftext<128> csexp;
  std::int32_t lcsexp = 0;
};

TEST_F(SubmatrixHeading, WithoutLabels) {
  open_text(31, "h.txt");
  std::array<std::int32_t, 16> stn{0, 1, 1, 1};
  std::array<std::int32_t, 16> meln{0, 0, 0, 3};
  txsmhd(true, 31, 3, false, "V", ",", stn, meln, sz({1, 2}), sz({10, 5}), sets(), csexp, lcsexp, e);
  const std::string text = "! The (%1, %2, 3) submatrix with %1=1-10, %2=1-5.";
  EXPECT_EQ(file_lines(31, "h.txt"),
            std::vector<std::string>{text + "  " + std::string(78 - text.size() - 2, '+')});
  EXPECT_EQ(meln[1], -1);
  EXPECT_EQ(meln[2], -1);
}

TEST_F(SubmatrixHeading, WithLabelsAndTheCoefficientExpression) {
  open_text(31, "h.txt");
  std::array<std::int32_t, 16> stn{0, 1, 2, 3};
  std::array<std::int32_t, 16> meln{0, 0, 0, 1};
  txsmhd(true, 31, 3, true, "V", ",", stn, meln, sz({1, 2}), sz({2, 2}), sets(), csexp, lcsexp, e);
  const std::string text = "! The matrix V(%1,%2,\"food\")  with %1 in REG and %2 in COM.";
  EXPECT_EQ(file_lines(31, "h.txt"),
            std::vector<std::string>{text + " " + std::string(78 - text.size() - 1, '+')});
  EXPECT_EQ(csexp, "V(REG,COM,\"food\")");
  EXPECT_EQ(lcsexp, 17);
  EXPECT_EQ(meln[1], 0);
}

TEST_F(SubmatrixHeading, LongHeadingIsSplitAndBlankNameIsOneBlank) {
  open_text(31, "h.txt");
  std::array<std::int32_t, 16> stn{0, 1, 2, 3, 3};
  std::array<std::int32_t, 16> meln{0, 0, 0, 1, 2};
  txsmhd(true, 31, 4, true, "A_LONG_NAME1", ",", stn, meln, sz({1, 2}), sz({2, 2}), sets(), csexp, lcsexp, e);
  txsmhd(false, 31, 4, true, "", ":", stn, meln, sz({1, 2}), sz({2, 2}), sets(), csexp, lcsexp, e);
  const std::string second = "!   with %1 in REG and %2 in COM.";
  EXPECT_EQ(file_lines(31, "h.txt"),
            (std::vector<std::string>{"! The matrix A_LONG_NAME1(%1,%2,\"food\",\"svc\")",
                                      second + " " + std::string(78 - second.size() - 1, '+')}));
  EXPECT_EQ(csexp, " (REG:COM:\"food\":\"svc\")");
}

TEST_F(SubmatrixHeading, TooLongWithoutLabelsAndTooShortExpression) {
  std::array<std::int32_t, 16> stn{};
  std::array<std::int32_t, 16> meln{0, 0, 0, 123456789, 123456789, 123456789};
  EXPECT_EQ(stop_code([&] {
              txsmhd(true, 0, 5, false, "V", ",", stn, meln, sz({1, 2}), sz({10, 5}), sets(), csexp, lcsexp, e);
            }),
            4);
  EXPECT_TRUE(said("E-Line too long"));
  std::array<std::int32_t, 16> stn2{0, 1, 2, 3};
  std::array<std::int32_t, 16> meln2{0, 0, 0, 1};
  vz::ftext<8> small;
  EXPECT_EQ(stop_code([&] {
              txsmhd(false, 0, 3, true, "V", ",", stn2, meln2, sz({1, 2}), sz({2, 2}), sets(), small, lcsexp, e);
            }),
            4);
  EXPECT_TRUE(said("E-CSEXP too short"));
}

TEST(SizeLists, ItemsAndErrors) {
  vz::errmes_t e;
  struct row {
    std::int32_t acdim;
    std::vector<std::int32_t> s, n;
    std::string want;
  };
  const std::vector<row> rows{
      {2, {1, 2}, {3, 1}, "(1-3, 2)"},
      {1, {1}, {0}, "(0)"},
      {3, {-1, -5, -2}, {1, 1, 9}, "(%1, %2, %3)"},
      {2, {-1, 5}, {4, 1}, "(%1, 5)"},
      {2, {2, 1}, {1, 4}, "(2, 1-4)"},
  };
  for (const auto& r : rows) {
    vz::ftext<40> t;
    std::int32_t l = 0;
    vzcpsz2(r.acdim, 15, r.s, r.n, t, l, e);
    EXPECT_EQ(t.trimmed(), r.want);
    EXPECT_EQ(l, static_cast<std::int32_t>(r.want.size()));
    std::vector<std::int64_t> s8(r.s.begin(), r.s.end()), n8(r.n.begin(), r.n.end());
    vzcpsz3(r.acdim, 15, s8, n8, t, l, e);
    EXPECT_EQ(t.trimmed(), r.want);
    vzcpsz(r.acdim, r.s, r.n, t, l, e);
    EXPECT_EQ(t.trimmed(), r.want);
  }
}

TEST_F(TextArrayHeader, SizeListErrors) {
  vz::errmes_t e;
  std::int32_t l = 0;
  vz::ftext<4> small;
  const std::vector<std::int32_t> s{1, 2}, n{3, 1};
  EXPECT_EQ(stop_code([&] { vzcpsz2(2, 15, s, n, small, l, e); }), 1);
  EXPECT_TRUE(said("E-CHAR not long enough"));
  vz::ftext<40> t;
  EXPECT_EQ(stop_code([&] { vzcpsz2(0, 15, s, n, t, l, e); }), 4);
  EXPECT_TRUE(said("E-Expected ACDIM at least 1"));
  const std::vector<std::int32_t> neg{3, -1};
  EXPECT_EQ(stop_code([&] { vzcpsz2(2, 15, s, neg, t, l, e); }), 4);
  EXPECT_TRUE(said("E-Unexpected SizeArray value"));
  EXPECT_EQ(stop_code([&] { vzcpsz(2, s, neg, t, l, e); }), 4);
  EXPECT_TRUE(said("E-Unexpected N value"));
  const std::vector<std::int32_t> eight(8, 1);
  EXPECT_EQ(stop_code([&] { vzcpsz(8, eight, eight, t, l, e); }), 4);
  EXPECT_TRUE(said("E-Cannot handle ACDIM>7. Use VZCPSZ2 instead?"));
}

}  // namespace VZ_TEST_FILE
}  // namespace
