// Paged matrix display: row labels and value fields, blocks of columns with totals, runs of
// identical rows, pages with headings and footings, pauses; and the display of arrays as
// labelled submatrices (3x4, 3x4x2, 3x1x4) as golden files built from the column rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/ftext.hpp"
#include "output/paged_matrix.hpp"
#include "output/submatrix_display.hpp"
#include "output_support.hpp"
#include "text_sets_fixture.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace vz::output_test;

// A label of 17 characters with the number in characters 6 to 10.
std::string plain_label(int row) { return cols(17, {{6, rjust(std::to_string(row), 5)}}) + std::string(17 - 10, ' '); }
std::string label17(std::string s) {
  s.resize(17, ' ');
  return s;
}

class PagedMatrix : public OutputTest {
 protected:
  static constexpr std::int32_t u = 53;
  small_sets ss;
  std::array<std::int32_t, 3> elad4{1, 4, 8};
  heading_sets sets() { return heading_sets{3, ss.stnm, ss.stelst, elad4, 9, ss.stel}; }
  vz::errmes_t e;
  vz::ftext<70> result;
  bool intflg = false;
  char intres = ' ';
  // Templates: page heading "Page %1 head", footing "Foot of page %1", matrix headings.
  std::array<vz::ftext<80>, 2> phead{vz::ftext<80>("Page %1 head"), vz::ftext<80>("")};
  std::array<vz::ftext<80>, 2> pfoot{vz::ftext<80>("Foot of page %1"), vz::ftext<80>("")};
  std::array<vz::ftext<80>, 4> mhead{};
  display_templates tmpl(std::int32_t nph = 0, std::int32_t npf = 0, std::int32_t nmh = 0) {
    display_templates t;
    t.mphead = 2;
    t.mpfoot = 2;
    t.mmhead = 4;
    t.nphead = nph;
    t.npfoot = npf;
    t.nmhead = nmh;
    t.phead = phead;
    t.pfoot = pfoot;
    t.mhead = vz::text_array_ref(mhead);
    return t;
  }
  display_formats formats(std::int32_t pagelen, std::int32_t width, std::int32_t mode, std::int32_t content,
                          std::int32_t valwid, std::int32_t ndec, std::int32_t threshold) {
    display_formats f;
    f.pgefmt = {pagelen, width, 0, mode, 0, 2};
    f.cntfmt = {content, 1, 1, 1};
    f.valfmt = {valwid, ndec, 1, threshold, 1};
    return f;
  }
  // wr2dmt of an n1 x n2 real array to the file.
  void show(const std::vector<float>& a, std::int32_t n1, std::int32_t n2, display_formats& f, display_templates& t,
            std::int32_t unit = u) {
    const double one = 0;
    const std::int32_t ione = 0;
    wr2dmt('r', a.data(), &ione, std::max(n1, 1), std::max(n2, 1), 1, 1, 1, 1, &one, n1, n2, 1, 1, f, t, unit, result,
           intflg, intres, false, 0, false, 0, 0, 0, 0, sets(), e);
  }
};

TEST_F(PagedMatrix, RowLabelsAndValueFields) {
  vz::ftext<17> l;
  wr2drs(l, 7, 0, 0, false, sets(), e);
  EXPECT_EQ(l.view(), plain_label(7));
  wr2drs(l, 12, 1, 0, false, sets(), e);  // names not asked for
  EXPECT_EQ(l.view(), cols(17, {{9, "12"}}) + std::string(7, ' '));
  // Names of REG (aus, usa, eu) and of a set holding a 12-character name.
  wr2drs(l, 2, 1, 0, true, sets(), e);
  EXPECT_EQ(l.view(), label17("   2 usa"));
  std::array<vz::ftext<12>, 1> longname{vz::ftext<12>("ABCDEFGHIJKL")};
  std::array<vz::ftext<1>, 1> k{vz::ftext<1>("k")};
  std::array<std::int32_t, 1> ad{-1232};
  const heading_sets one{1, ss.stnm, k, ad, 1, longname};
  wr2drs(l, 1234, 1, 0, true, one, e);
  EXPECT_EQ(l.view(), label17(" 1234 ABCDEFGHI.."));
  wr2drs(l, 1, 1, 5, true, sets(), e);  // a fixed element: no names
  EXPECT_EQ(l.view(), plain_label(1));

  open_text(u, "v.txt");
  const std::string lab = plain_label(1);
  const std::vector<float> r{12.5F, 150000.0F, 0.00002F, 0.0F, -0.0004F};
  wr2d1r('r', u, 4, 10, lab, 101, r, {}, {}, 5, e);
  const std::vector<std::int32_t> iv{0, -17};
  wr2d1r('i', u, 0, 11, lab, 101, {}, iv, {}, 2, e);
  const std::vector<double> d{0.0, 12.0, 1.5e9, -2.5e-7, -2.5e-7};
  wr2d1r('d', u, 0, 8, lab, 101, {}, {}, d, 4, e);
  wr2d1r('d', u, 0, 6, lab, 101, {}, {}, std::vector<double>{-2.5e-7}, 1, e);
  const auto lines = file_lines(u, "v.txt");
  EXPECT_EQ(lines[0], lab + "   12.5000 " + "0.1500E+06 " + "0.2000E-04 " + " 0.00*     " + "   -0.0004");
  EXPECT_EQ(lines[1], lab + "          0 " + "        -17");
  // With no decimals the zero is marked in the separator position.
  // Large and small values take the exponent form without digits; the 0 before the point goes
  // when the field is one character short.
  EXPECT_EQ(lines[2], lab + "  0.E+00*" + "     12. " + "  0.E+10 " + " -0.E-06");
  EXPECT_EQ(lines[3], lab + "-.E-06");
}

TEST_F(PagedMatrix, RowFieldFaults) {
  const std::vector<float> r(12, 1.0F);
  EXPECT_EQ(stop_code([&] { wr2d1r('r', 0, 4, 18, std::string(17, ' '), 101, r, {}, {}, 10, e); }), 4);
  EXPECT_TRUE(said("E-TMPLIN too short"));
  EXPECT_EQ(stop_code([&] { wr2d1r('r', 0, 4, 40, "", 101, r, {}, {}, 1, e); }), 4);
  EXPECT_TRUE(said("E-VALWID problem"));
  EXPECT_EQ(stop_code([&] { wr2d1r('x', 0, 4, 10, "", 101, r, {}, {}, 1, e); }), 4);
  EXPECT_TRUE(said("E-Unexpected DTYPE: x"));
  vz::ftext<17> l;
  EXPECT_EQ(stop_code([&] { wr2drs(l, 0, 0, 0, false, sets(), e); }), 4);
  EXPECT_TRUE(said("E-ROWINT problem"));
}

TEST_F(PagedMatrix, BlocksAndTotalsOfTwentyFiveColumns) {
  // Width 132, field 9 with 3 decimals: 11 columns a block, lsp = rsp = 3.
  std::vector<float> a(2 * 25);
  for (int j = 0; j < 25; ++j) {
    a[static_cast<std::size_t>(2 * j)] = static_cast<float>(j + 1);
    a[static_cast<std::size_t>(2 * j + 1)] = 1.0F;
  }
  open_text(u, "b.txt");
  auto f = formats(200, 132, 0, 1, 9, 3, 0);
  auto t = tmpl();
  show(a, 2, 25, f, t);
  const auto lines = file_lines(u, "b.txt");
  std::vector<std::string> heads, totals;
  for (const auto& l : lines) {
    if (l.rfind("  COLUMN", 0) == 0) heads.push_back(l);
    if (l.rfind("   TOTALS", 0) == 0) totals.push_back(l);
  }
  ASSERT_EQ(heads.size(), 3U);
  std::string h1 = label17("  COLUMN");
  for (int c = 1; c <= 11; ++c) h1 += "   " + rjust(std::to_string(c), 4) + "   ";
  EXPECT_EQ(heads[0], vz::trim_right(h1));
  std::string h3 = label17("  COLUMN");
  for (int c = 23; c <= 25; ++c) h3 += "   " + rjust(std::to_string(c), 4) + "   ";
  EXPECT_EQ(heads[2], h3 + "   ROW");
  // The last block: 3 data columns, then the row totals; its column totals end with the matrix
  // total over all columns (sum 1..25 + 25 = 350).
  ASSERT_EQ(totals.size(), 3U);
  EXPECT_EQ(totals[2], label17("   TOTALS") + "   24.000 " + "   25.000 " + "   26.000 " + "  350.000");
  EXPECT_EQ(f.cntfmt[0], 1);  // handed back as passed
}

TEST_F(PagedMatrix, TwentyTwoColumnsEndWithATotalsOnlyBlock) {
  std::vector<float> a(22, 2.0F);
  open_text(u, "t.txt");
  auto f = formats(200, 132, 0, 1, 9, 3, 0);
  auto t = tmpl();
  show(a, 1, 22, f, t);  // one row: code 1 becomes 5 (values and row totals)
  const auto lines = file_lines(u, "t.txt");
  std::vector<std::string> heads;
  for (std::size_t k = 0; k < lines.size(); ++k)
    if (lines[k].find("ROW") != std::string::npos && lines[k].find("COLUMN") == std::string::npos &&
        lines[k] != "  ROW")
      heads.push_back(lines[k]);
  // The totals-only heading: 17 blanks, lsp blanks and ROW; then ROW and TOTALS.
  ASSERT_EQ(heads.size(), 2U);
  EXPECT_EQ(heads[0], std::string(17 + 3, ' ') + "ROW");
  EXPECT_EQ(heads[1], label17("  ROW") + "   TOTALS");
  EXPECT_EQ(lines.back(), plain_label(1) + "   44.000");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "   MATRIX"), 0);  // code 5 shows no matrix total
}

TEST_F(PagedMatrix, IntegerColumnsAndMatrixTotal) {
  std::vector<std::int32_t> a(2 * 10);
  for (int k = 0; k < 20; ++k) a[static_cast<std::size_t>(k)] = k;
  open_text(u, "i.txt");
  auto f = formats(200, 132, 0, 4, 0, 0, 0);
  auto t = tmpl();
  const float one = 0;
  const double dd = 0;
  wr2dmt('i', &one, a.data(), 1, 1, 2, 10, 1, 1, &dd, 2, 10, 1, 1, f, t, u, result, intflg, intres, false, 0, false, 0,
         0, 0, 0, sets(), e);
  const auto lines = file_lines(u, "i.txt");
  std::string h = label17("  COLUMN");
  for (int c = 1; c <= 9; ++c) h += "    " + rjust(std::to_string(c), 4) + "    ";  // 9 columns of 12
  EXPECT_EQ(lines[1], vz::trim_right(h));
  std::string row1 = plain_label(1);
  for (int c = 0; c < 9; ++c) row1 += rjust(std::to_string(2 * c), 11) + " ";
  EXPECT_EQ(lines[3], vz::trim_right(row1));
  // Column totals (code 4) of the first block: 1, 5, 9, ...
  std::string tot = label17("   TOTALS");
  for (int c = 0; c < 9; ++c) tot += rjust(std::to_string(4 * c + 1), 11) + " ";
  EXPECT_EQ(lines[6], vz::trim_right(tot));
}

TEST_F(PagedMatrix, RunsOfIdenticalRows) {
  struct row {
    std::int32_t threshold;
    std::vector<float> rows;  // one value per row
    std::vector<std::string> want;  // the lines after the column heading
  };
  auto value = [](const std::string& v) { return rjust(v, 10); };  // field width max(9, 6, 4 + 6)
  const std::vector<row> cases{
      {2, {1, 2, 3, 3, 3, 3, 3, 3, 3, 4},
       {plain_label(1) + value("1.0000"), plain_label(2) + value("2.0000"), plain_label(3) + value("3.0000"),
        "                      NEXT 6 ROWS ARE IDENTICAL WITH ROW 3.", plain_label(10) + value("4.0000")}},
      {3, {1, 3, 3, 3, 5},
       {plain_label(1) + value("1.0000"), plain_label(2) + value("3.0000"), plain_label(3) + value("3.0000"),
        plain_label(4) + value("3.0000"), plain_label(5) + value("5.0000")}},
      {5, {1, 7, 7, 7},
       {plain_label(1) + value("1.0000"), plain_label(2) + value("7.0000"), plain_label(3) + value("7.0000"),
        plain_label(4) + value("7.0000")}},
      {0, {1, 1, 1},
       {plain_label(1) + value("1.0000"), plain_label(2) + value("1.0000"), plain_label(3) + value("1.0000")}},
  };
  for (const auto& c : cases) {
    open_text(u, "r.txt");
    auto f = formats(200, 80, 0, 2, 9, 4, c.threshold);
    auto t = tmpl();
    show(c.rows, static_cast<std::int32_t>(c.rows.size()), 1, f, t);
    auto lines = file_lines(u, "r.txt");
    ASSERT_GE(lines.size(), 3U);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end()), c.want) << "threshold " << c.threshold;
  }
}

TEST_F(PagedMatrix, PagesOnAFileWithHeadingsAndFootings) {
  // Page length 15 with one heading and one footing line: 11 lines a page, of which 4 take the
  // page heading, a blank line and the column heading.
  std::vector<float> a(10);
  for (int k = 0; k < 10; ++k) a[static_cast<std::size_t>(k)] = static_cast<float>(k + 1);
  open_text(u, "p.txt");
  auto f = formats(15, 80, 3, 2, 9, 4, 0);
  auto t = tmpl(1, 1, 0);
  show(a, 10, 1, f, t);
  const auto lines = file_lines(u, "p.txt");
  const std::string ff(1, '\f');
  auto row = [](int r) { return plain_label(r) + rjust(std::to_string(r) + ".0000", 10); };
  std::vector<std::string> want{ff, "Page 1 head", "", label17("  COLUMN") + "      1", "  ROW"};
  for (int r = 1; r <= 7; ++r) want.push_back(row(r));
  // The page is full: 11 - 11 + 2 blank lines, the footing of page 1, the form feed and the
  // heading of page 2.
  want.insert(want.end(), {"", "", "Foot of page 1", ff, "Page 2 head", "", label17("  COLUMN") + "      1", "  ROW"});
  for (int r = 8; r <= 10; ++r) want.push_back(row(r));
  // Mode 3 closes the last page: 11 - 7 + 2 blank lines and its footing; the line count is the
  // page's.
  for (int k = 0; k < 6; ++k) want.push_back("");
  want.push_back("Foot of page 2");
  EXPECT_EQ(lines, want);
  EXPECT_EQ(f.pgefmt[2], 2);
  EXPECT_EQ(f.pgefmt[4], 11);
}

TEST_F(PagedMatrix, PausesOnTheTerminal) {
  std::vector<float> a(10, 1.0F);
  intflg = true;
  feed_terminal({"c", "F"});
  auto f = formats(15, 80, 1, 2, 9, 4, 0);
  auto t = tmpl(1, 1, 0);
  show(a, 10, 1, f, t, 0);
  EXPECT_EQ(intres, 'f');
  EXPECT_TRUE(said("Foot of page 1"));
  EXPECT_FALSE(said("Page 2 head"));
  clear_output();
  intflg = true;
  feed_terminal({"n"});
  auto g = formats(15, 80, 1, 2, 9, 4, 0);
  auto t2 = tmpl(1, 1, 0);
  show(a, 10, 1, g, t2, 0);
  EXPECT_EQ(intres, 'c');
  EXPECT_FALSE(intflg);
  EXPECT_EQ(t2.npfoot, 0);
  EXPECT_FALSE(said("Foot of page"));
}

TEST_F(PagedMatrix, FaultsAndEdges) {
  std::vector<float> a(4, 1.0F);
  // No columns: the message only, formats untouched.
  open_text(u, "z.txt");
  auto f = formats(5, 10, 9, 7, 1, -1, -1);
  auto t = tmpl();
  show(a, 2, 0, f, t);
  EXPECT_EQ(file_lines(u, "z.txt"), (std::vector<std::string>{"", "", " This array has a zero dimension and hence contains no data.", " "}));
  EXPECT_EQ(f.pgefmt[0], 5);
  // A single value with code 1 shows no totals and hands back the code.
  open_text(u, "s.txt");
  auto g = formats(60, 80, 0, 1, 9, 4, 0);
  show(a, 1, 1, g, t);
  const auto s = file_lines(u, "s.txt");
  EXPECT_EQ(std::count(s.begin(), s.end(), "   COLUMN"), 0);
  EXPECT_EQ(g.cntfmt[0], 1);
  // Too short a page.
  auto p = formats(15, 80, 0, 1, 9, 4, 0);
  auto t5 = tmpl(5, 5, 2);
  t5.mphead = 5;
  EXPECT_EQ(stop_code([&] { show(a, 2, 2, p, t5, 0); }), 1);
  EXPECT_TRUE(said("E-Page length too small"));
  EXPECT_EQ(result, "E-Page length too small");
  // Too narrow a page for one column: an error, not an endless loop.
  auto n = formats(60, 40, 0, 2, 30, 4, 0);
  EXPECT_EQ(stop_code([&] { show(a, 2, 2, n, t, 0); }), 1);
  EXPECT_TRUE(said("E-Page too narrow for one column of values"));
  auto w = formats(60, 300, 0, 2, 9, 4, 0);
  EXPECT_EQ(stop_code([&] { show(a, 2, 2, w, t, 0); }), 1);
  EXPECT_TRUE(said("E-Page width above the 200 characters of a line"));
}

TEST_F(PagedMatrix, ColumnNumbersOfMoreThanFourDigitsAreAsterisks) {
  std::vector<float> a(1, 1.0F);
  open_text(u, "a.txt");
  auto f = formats(60, 80, 0, 2, 9, 4, 0);
  f.cntfmt[2] = 12345;
  auto t = tmpl();
  show(a, 1, 1, f, t);
  const auto lines = file_lines(u, "a.txt");
  EXPECT_EQ(lines[1], label17("  COLUMN") + "   ****");
}

class SubmatrixDisplay : public PagedMatrix {
 protected:
  std::vector<std::string> display(const std::vector<float>& v, std::array<std::int64_t, 15> dims, bool usesei,
                                   std::array<std::int32_t, 15> setno = {}) {
    open_text(u, "d.txt");
    auto f = formats(200, 80, 0, 2, 10, 4, 0);
    auto t = tmpl();
    const std::array<std::int64_t, 15> start{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const std::array<std::int64_t, 15> elts{};
    wrrimt(0, dims, start, true, static_cast<std::int64_t>(v.size()), v.data(), false, 1, nullptr, false, 1, nullptr,
           dims, f, t, u, result, intflg, intres, false, 0, usesei, "V", setno, elts, ss.sets(), false, e);
    EXPECT_EQ(t.nmhead, 0);  // restored
    return file_lines(u, "d.txt");
  }
  static std::string column_heading(int n) {
    std::string h = label17("  COLUMN");
    for (int c = 1; c <= n; ++c) h += "   " + rjust(std::to_string(c), 4) + "    ";
    return std::string(vz::trim_right(h));
  }
  static std::string row_line(const std::string& label, const std::vector<std::string>& values) {
    std::string l = label;
    for (const auto& v : values) l += rjust(v, 10) + " ";
    return std::string(vz::trim_right(l));
  }
};

TEST_F(SubmatrixDisplay, ThreeByFour) {
  std::vector<float> v;
  for (int j = 1; j <= 4; ++j)
    for (int i = 1; i <= 3; ++i) v.push_back(static_cast<float>(10 * i + j));
  const auto lines = display(v, {3, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, false);
  std::vector<std::string> want{"", "Next submatrix contains numbers from (1-3, 1-4)", "", column_heading(4), "  ROW"};
  for (int i = 1; i <= 3; ++i) {
    std::vector<std::string> vals;
    for (int j = 1; j <= 4; ++j) vals.push_back(std::to_string(10 * i + j) + ".0000");
    want.push_back(row_line(plain_label(i), vals));
  }
  EXPECT_EQ(lines, want);
}

TEST_F(SubmatrixDisplay, ThreeByFourByTwoAndThreeByOneByFour) {
  std::vector<float> v;
  for (int k = 1; k <= 2; ++k)
    for (int j = 1; j <= 4; ++j)
      for (int i = 1; i <= 3; ++i) v.push_back(static_cast<float>(100 * k + 10 * i + j));
  const auto lines = display(v, {3, 4, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, false);
  std::vector<std::string> want;
  for (int k = 1; k <= 2; ++k) {
    want.insert(want.end(), {"", "Next submatrix contains numbers from (1-3, 1-4, " + std::to_string(k) + ")", "",
                             column_heading(4), "  ROW"});
    for (int i = 1; i <= 3; ++i) {
      std::vector<std::string> vals;
      for (int j = 1; j <= 4; ++j) vals.push_back(std::to_string(100 * k + 10 * i + j) + ".0000");
      want.push_back(row_line(plain_label(i), vals));
    }
  }
  EXPECT_EQ(lines, want);
  // 3 x 1 x 4: the size-1 dimension is not effective; columns come from dimension 3.
  std::vector<float> w;
  for (int k = 1; k <= 4; ++k)
    for (int i = 1; i <= 3; ++i) w.push_back(static_cast<float>(10 * i + k));
  const auto l2 = display(w, {3, 1, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, false);
  ASSERT_GE(l2.size(), 6U);
  EXPECT_EQ(l2[1], "Next submatrix contains numbers from (1-3, 1, 1-4)");
  EXPECT_EQ(l2[5], row_line(plain_label(1), {"11.0000", "12.0000", "13.0000", "14.0000"}));
}

TEST_F(SubmatrixDisplay, LabelledHeadingsAndNames) {
  std::vector<float> v(12, 0.5F);
  const auto lines = display(v, {3, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, true, {1, 2});
  ASSERT_GE(lines.size(), 8U);
  EXPECT_EQ(lines[1], " Next submatrix contains numbers from V(REG,COM) part, which are");
  EXPECT_EQ(lines[2], "  positions (1-3, 1-4) of V(REG,COM).");
  EXPECT_EQ(lines[6], label17(" No. Name") + "    agr        mfg        svc       food");
  EXPECT_EQ(lines[7], row_line(label17("   1 aus"), {"0.5000", "0.5000", "0.5000", "0.5000"}));
}

TEST_F(SubmatrixDisplay, PartOfAnArrayAndErrors) {
  // Dimensions 5 x 6 from (2, 3), counts 2 and 2: rows 2-3, columns 3-4.
  std::vector<float> v;
  for (int j = 1; j <= 6; ++j)
    for (int i = 1; i <= 5; ++i) v.push_back(static_cast<float>(10 * i + j));
  open_text(u, "p.txt");
  auto f = formats(200, 80, 0, 2, 10, 4, 0);
  auto t = tmpl();
  const std::array<std::int64_t, 15> dims{5, 6, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  const std::array<std::int64_t, 15> start{2, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  const std::array<std::int64_t, 15> count{2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  const std::array<std::int64_t, 15> elts{};
  const std::array<std::int32_t, 15> setno{};
  wrrimt(0, dims, start, true, 30, v.data(), false, 1, nullptr, false, 1, nullptr, count, f, t, u, result, intflg,
         intres, false, 0, false, "V", setno, elts, ss.sets(), false, e);
  const auto lines = file_lines(u, "p.txt");
  EXPECT_EQ(lines[1], "Next submatrix contains numbers from (2-3, 3-4)");
  EXPECT_EQ(lines[5], row_line(plain_label(2), {"23.0000", "24.0000"}));
  EXPECT_EQ(lines[6], row_line(plain_label(3), {"33.0000", "34.0000"}));
  // Too many matrix headings already in use (two are needed with labels).
  auto t2 = tmpl(0, 0, 3);
  const std::array<std::int32_t, 15> sets2{1, 2};
  EXPECT_EQ(stop_code([&] {
              wrrimt(0, dims, start, true, 30, v.data(), false, 1, nullptr, false, 1, nullptr, count, f, t2, 0,
                     result, intflg, intres, false, 0, true, "V", sets2, elts, ss.sets(), false, e);
            }),
            1);
  EXPECT_TRUE(said("E-Too many matrix headers already defined"));
}

}  // namespace VZ_TEST_FILE
}  // namespace
