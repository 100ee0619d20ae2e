// Single-precision text arrays of up to seven dimensions: written layouts (golden lines from the
// column rules), reading into vectors and arrays, and the capacity explanations.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "csv_check.hpp"
#include "output/text_arrays7.hpp"
#include "output_support.hpp"
#include "text_sets_fixture.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace vz::output_test;
using a7 = std::array<std::int32_t, 7>;

std::string field15(const std::string& text) { return rjust(text, 11) + "    "; }

class TextArrays7 : public OutputTest {
 protected:
  static constexpr std::int32_t u = 52;
  small_sets ss;
  std::array<std::int32_t, 3> elad4{1, 4, 8};
  heading_sets sets() { return heading_sets{3, ss.stnm, ss.stelst, elad4, 9, ss.stel}; }
  vz::errmes_t e;

  struct call {
    std::string act = "w";
    std::string avch = "a";
    bool knosz = true, fixdim = false, neltx = true, usesei = false;
    std::int32_t csdim = 2;
    a7 d{1, 1, 1, 1, 1, 1, 1}, s{1, 1, 1, 1, 1, 1, 1}, n{1, 1, 1, 1, 1, 1, 1};
    a7 stn{}, eln{};
    std::string order = "row";
    char datsep = ',';
    std::int32_t mcprow = 0;
    std::int32_t dvect = 100, vectst = 1;
  };
  bool run(call& c, std::int32_t unit, std::vector<float>& arr, std::vector<float>& vect) {
    vz::ftext<3> opt(c.order);
    bool doneok = false;
    rwr7tx(c.act, unit, c.avch, c.knosz, c.fixdim, c.csdim, c.d, arr.data(), c.s, c.dvect, "MMVECT", vect.data(),
           c.vectst, c.n, opt, c.datsep, false, c.mcprow, c.neltx, c.usesei, "V", c.stn, c.eln, sets(), false, doneok,
           false, "", "", e);
    c.order = std::string(opt.trimmed());
    return doneok;
  }
  std::vector<std::string> written(call c, std::vector<float> arr, const std::string& name = "w.txt") {
    open_text(u, name);
    std::vector<float> vect(static_cast<std::size_t>(c.dvect), 0.0F);
    EXPECT_TRUE(run(c, u, arr, vect));
    return file_lines(u, name);
  }
  static std::vector<float> values(std::int32_t n1, std::int32_t n2, std::int32_t n3 = 1) {
    std::vector<float> v;
    for (std::int32_t k = 1; k <= n3; ++k)
      for (std::int32_t j = 1; j <= n2; ++j)
        for (std::int32_t i = 1; i <= n1; ++i) v.push_back(static_cast<float>(100 * (k - 1) + 10 * i + j));
    return v;
  }
};

TEST_F(TextArrays7, ColumnListsOfA3x4Array) {
  call c;
  c.order = "col";
  c.d = {3, 4, 1, 1, 1, 1, 1};
  c.n = c.d;
  const auto lines = written(c, values(3, 4));
  std::vector<std::string> want{"", " ! (Entries are written one \"column\" at a time - maximum of 5 per line.)", "",
                                " 3 4  real col_order;", ""};
  const std::string heading = "! The (%1, %2) submatrix with %1=1-3, %2=1-4.";
  want.push_back(heading + "  " + std::string(78 - heading.size() - 2, '+'));
  for (int j = 1; j <= 4; ++j) {
    want.push_back(cols(60, {{1, field15("1" + std::to_string(j) + ".000000")},
                             {17, field15("2" + std::to_string(j) + ".000000")},
                             {33, "  3" + std::to_string(j) + ".000000"}}));
  }
  want.push_back("");
  EXPECT_EQ(lines, want);
}

TEST_F(TextArrays7, RowListsOfA3x4x2ArrayAndReadBack) {
  call c;
  c.csdim = 3;
  c.d = {3, 4, 2, 1, 1, 1, 1};
  c.n = c.d;
  const auto v = values(3, 4, 2);
  const auto lines = written(c, v);
  ASSERT_GE(lines.size(), 9U);
  EXPECT_EQ(lines[5], " ! (This array is shown as 2 matrices - each of size 3x4.)");
  EXPECT_EQ(lines[6], " ");
  EXPECT_EQ(lines[7].substr(0, 50), "! The (%1, %2, 1) submatrix with %1=1-3, %2=1-4.  ");
  EXPECT_EQ(lines[8], cols(80, {{1, field15("11.000000")}, {17, field15("12.000000")}, {33, field15("13.000000")},
                                {49, "  14.000000"}}));
  EXPECT_EQ(lines.size(), 7U + 2U * 5U);
  // Read back into an array with the block at (1, 1, 1).
  open_old_text(u, "w.txt");
  call r;
  r.act = "r";
  r.csdim = 3;
  r.d = c.d;
  r.n = c.d;
  std::vector<float> arr(24, 0.0F), vect(30, 0.0F);
  EXPECT_TRUE(run(r, u, arr, vect));
  vz::io::close(u);
  EXPECT_EQ(arr, v);
}

TEST_F(TextArrays7, VectorsInRowOrder) {
  call c;
  c.csdim = 1;
  c.d = {5, 1, 1, 1, 1, 1, 1};
  c.n = c.d;
  const std::vector<float> v{1, 2, 3, 4, 5};
  const auto a = written(c, v, "a.txt");
  ASSERT_EQ(a.size(), 5U);
  EXPECT_EQ(a[3], cols(80, {{1, field15("1.0000000")}, {17, field15("2.0000000")}, {33, field15("3.0000000")},
                            {49, field15("4.0000000")}, {65, "  5.0000000"}}));
  c.fixdim = true;
  const auto b = written(c, v, "b.txt");
  ASSERT_EQ(b.size(), 9U);
  EXPECT_EQ(b[3], "  1.0000000");
  EXPECT_EQ(b[7], "  5.0000000");
  EXPECT_EQ(b[8], "");
}

TEST_F(TextArrays7, LabelledSpreadsheetOfFixedWidthCells) {
  call c;
  c.order = "sse";
  c.usesei = true;
  c.neltx = false;
  c.d = {2, 3, 1, 1, 1, 1, 1};
  c.n = c.d;
  c.stn = {1, 2, 0, 0, 0, 0, 0};
  const auto lines = written(c, values(2, 3), "l.csv");
  const std::vector<std::string> want{
      "V(REG:COM),agr         ,mfg         ,svc",
      "aus         ," + field15("11.000000") + "," + field15("12.000000") + ",  13.000000",
      "usa         ," + field15("21.000000") + "," + field15("22.000000") + ",  23.000000",
      ""};
  EXPECT_EQ(lines, want);
  for (const auto& rows : csv_parses((dir() / "l.csv").string(), ',')) {
    ASSERT_EQ(rows.size(), 4U);
    EXPECT_EQ(rows[1].size(), 4U);
    EXPECT_EQ(vz::trim_right(rows[1][0]), "aus");
    EXPECT_EQ(std::stod(rows[2][3]), 23.0);
  }
}

TEST_F(TextArrays7, SpreadsheetLineWidths) {
  call c;
  c.order = "sso";
  c.d = {1, 10, 1, 1, 1, 1, 1};
  c.n = c.d;
  c.mcprow = 100;  // (100 - 1) / 16 = 6 values a line
  std::vector<float> v(10);
  for (int k = 0; k < 10; ++k) v[static_cast<std::size_t>(k)] = static_cast<float>(k + 1);
  auto plain = written(c, v, "p.csv");
  // The 1 x 10 array is a vector of 10 rows (sizes of 1 dropped, announced): one value each.
  EXPECT_EQ(plain[1], " ! Showing this as an array of size 10");
  EXPECT_EQ(plain.size(), 5U + 10U + 1U);
  c.d = {2, 10, 1, 1, 1, 1, 1};
  c.n = c.d;
  std::vector<float> w(20, 1.0F);
  plain = written(c, w, "p2.csv");
  ASSERT_EQ(plain.size(), 3U + 4U + 1U);
  EXPECT_EQ(std::count(plain[3].begin(), plain[3].end(), ','), 5);
  EXPECT_EQ(std::count(plain[4].begin(), plain[4].end(), ','), 3);
  c.order = "sse";
  c.usesei = true;
  c.neltx = false;
  c.d = {2, 4, 1, 1, 1, 1, 1};
  c.n = c.d;
  c.stn = {1, 2, 0, 0, 0, 0, 0};
  std::vector<float> x(8, 1.0F);
  auto lab = written(c, x, "l.csv");  // (100 - 52) / 16 = 3 values a line
  ASSERT_EQ(lab.size(), 2U + 4U + 1U);
  EXPECT_EQ(lab[0], "V(REG:COM),agr         ,mfg         ,svc");
  EXPECT_EQ(lab[1], "V(REG:COM),food");
  EXPECT_EQ(lab[3], "            ,  1.0000000");
  c.mcprow = 60;  // (60 - 52) / 16 = 0, raised to 1
  lab = written(c, x, "m.csv");
  EXPECT_EQ(lab.size(), 4U + 8U + 1U);
}

TEST_F(TextArrays7, EmptyArrayShowsNoData) {
  call c;
  c.d = {3, 0, 1, 1, 1, 1, 1};
  c.n = c.d;
  const auto lines = written(c, {0.0F});
  EXPECT_EQ(lines.back(), " ");
  EXPECT_EQ(lines[lines.size() - 2], " ! (Is no data to show.)");
}

TEST_F(TextArrays7, ReadingVectorsAndCapacities) {
  write_file("v.txt", "4 ;\n1 2 3 4\n");
  open_old_text(u, "v.txt");
  call r;
  r.act = "r";
  r.avch = "v";
  r.csdim = 1;
  r.n = {4, 1, 1, 1, 1, 1, 1};
  r.dvect = 3;
  std::vector<float> arr(1), vect(3, 0.0F);
  EXPECT_FALSE(run(r, u, arr, vect));
  vz::io::close(u);
  EXPECT_TRUE(said(" %% The vector array in subroutine 'RWR7TX' is not large "));
  EXPECT_TRUE(said(" For this to succeed, the value of the parameter 'MMVECT' would need to"));
  EXPECT_TRUE(said("  be increased from its present value of 3 to at least 4."));
  // Without known sizes the sizes come from the file.
  write_file("m.txt", "2 3 ;\n1 2 3\n4 5 6\n");
  open_old_text(u, "m.txt");
  call q;
  q.act = "r";
  q.avch = "v";
  q.knosz = false;
  q.dvect = 10;
  std::vector<float> vect2(10, 0.0F);
  EXPECT_TRUE(run(q, u, arr, vect2));
  vz::io::close(u);
  EXPECT_EQ(q.n, (a7{2, 3, 1, 1, 1, 1, 1}));
  EXPECT_EQ(vect2[0], 1.0F);
  EXPECT_EQ(vect2[1], 4.0F);
  EXPECT_EQ(vect2[5], 6.0F);
  EXPECT_EQ(vect2[6], 0.0F);
  // Sizes from the file whose product passes the 8-byte range ask for the largest such value.
  write_file("h.txt", "2000000000 2000000000 2000000000 ;\n1\n");
  open_old_text(u, "h.txt");
  call h;
  h.act = "r";
  h.avch = "v";
  h.knosz = false;
  h.csdim = 3;
  h.dvect = 10;
  std::vector<float> vect3(10, 0.0F);
  EXPECT_FALSE(run(h, u, arr, vect3));
  vz::io::close(u);
  EXPECT_TRUE(said("  be increased from its present value of 10 to at least 9223372036854775807."));
}

TEST_F(TextArrays7, BlockIsPackedInColumnMajorOrder) {
  // A 2 x 3 block from (2, 1) of a 4 x 3 array.
  call c;
  c.order = "sso";
  c.d = {4, 3, 1, 1, 1, 1, 1};
  c.s = {2, 1, 1, 1, 1, 1, 1};
  c.n = {2, 3, 1, 1, 1, 1, 1};
  std::vector<float> a(12);
  for (int k = 0; k < 12; ++k) a[static_cast<std::size_t>(k)] = static_cast<float>(k + 1);
  open_text(u, "b.csv");
  std::vector<float> vect(10, 0.0F);
  EXPECT_TRUE(run(c, u, a, vect));
  vz::io::close(u);
  EXPECT_EQ(std::vector<float>(vect.begin(), vect.begin() + 6), (std::vector<float>{2, 3, 6, 7, 10, 11}));
}

TEST_F(TextArrays7, RefusedCalls) {
  std::vector<float> arr(6, 0.0F), vect(10, 0.0F);
  call c;
  c.order = "sse";
  EXPECT_EQ(stop_code([&] { run(c, 0, arr, vect); }), 4);
  EXPECT_TRUE(said(" Terminal writes (unit 0) are not allowed for DFTOPT = 'sse'"));
  EXPECT_TRUE(said("E - bad call to RWR7TX"));
  open_text(u, "x.txt");
  call s0;
  s0.s = {0, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(stop_code([&] { run(s0, u, arr, vect); }), 4);
  EXPECT_TRUE(said("E-Start pos error"));
  open_text(u, "x.txt");
  call o;
  o.usesei = true;
  o.d = {3, 1, 1, 1, 1, 1, 1};
  o.n = {2, 1, 1, 1, 1, 1, 1};
  o.eln = {3, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(stop_code([&] { run(o, u, arr, vect); }), 4);
  EXPECT_TRUE(said("E-Expect ORSZ=1"));
  open_text(u, "x.txt");
  call b;
  b.avch = "x";
  EXPECT_EQ(stop_code([&] { run(b, u, arr, vect); }), 4);
  EXPECT_TRUE(said("E-Unexpected AVCH"));
}

}  // namespace VZ_TEST_FILE
}  // namespace
