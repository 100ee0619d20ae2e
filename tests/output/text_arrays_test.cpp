// Text arrays of up to ten dimensions: the written layouts (column and row lists, labelled and
// plain spreadsheets, strings) as golden files built from their column rules, every file read
// back with the same values, every spreadsheet parsed by an independent CSV parser, and the
// checks of the arguments.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "csv_check.hpp"
#include "output/text_array_readers.hpp"
#include "output/text_arrays.hpp"
#include "output/value_writer.hpp"
#include "output_support.hpp"
#include "text_sets_fixture.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace vz::output_test;

std::string plus_after(const std::string& text, std::size_t blanks) {
  return text + std::string(blanks, ' ') + std::string(78 - text.size() - blanks, '+');
}

class TextArrays : public OutputTest {
 protected:
  static constexpr std::int32_t u = 51;
  small_sets ss;
  vz::errmes_t e;

  // Values v(i, j, k) = 100 k + 10 i + j in an array of the given extents.
  static std::vector<float> values3(std::int64_t n1, std::int64_t n2, std::int64_t n3) {
    std::vector<float> v(static_cast<std::size_t>(n1 * n2 * n3));
    for (std::int64_t k = 1; k <= n3; ++k)
      for (std::int64_t j = 1; j <= n2; ++j)
        for (std::int64_t i = 1; i <= n1; ++i)
          v[static_cast<std::size_t>((i - 1) + n1 * (j - 1) + n1 * n2 * (k - 1))] =
              static_cast<float>(100 * k + 10 * i + j);
    return v;
  }
  // Values v(i, j) = 10 i + j.
  static std::vector<float> values2(std::int64_t n1, std::int64_t n2) {
    std::vector<float> v = values3(n1, n2, 1);
    for (auto& x : v) x -= 100.0F;
    return v;
  }
  text_array_shape shape(std::initializer_list<std::int64_t> dims) {
    text_array_shape s;
    s.csdim = static_cast<std::int32_t>(dims.size());
    std::size_t i = 0;
    for (auto d : dims) {
      s.dimarray[i] = d;
      s.hmto[i] = d;
      ++i;
    }
    return s;
  }
  text_array_labels labels(bool usesei, bool neltx, std::initializer_list<std::int32_t> sets = {}) {
    text_array_labels l;
    l.usesei = usesei;
    l.neltx = neltx;
    l.csname = "V";
    std::size_t i = 0;
    for (auto s : sets) l.setnoarray[i++] = s;
    l.sets = ss.sets();
    return l;
  }
  static text_array_values singles(std::vector<float>& v) {
    text_array_values x;
    x.usesingle = true;
    x.sizesingle = static_cast<std::int64_t>(v.size());
    x.single = v.data();
    return x;
  }
  // Writes the array to a new file and returns its lines.
  std::vector<std::string> written(const std::string& name, text_array_shape s, const text_array_values& v,
                                   std::string_view order, const text_array_labels& l, char sep = ',',
                                   std::int32_t mcprow = 0, bool fixdim = false, bool direct = true) {
    open_text(u, name);
    vz::ftext<3> opt(order);
    bool doneok = false;
    rwrictx("w", u, true, fixdim, direct, s, v, opt, sep, false, mcprow, l, false, doneok, false, "", "", e);
    EXPECT_TRUE(doneok);
    return file_lines(u, name);
  }
  // Reads the array of the file back into a new vector of n values.
  std::vector<float> read_back(const std::string& name, text_array_shape s, std::int64_t n, bool knosz = true) {
    open_old_text(u, name);
    std::vector<float> got(static_cast<std::size_t>(n), -1.0F);
    text_array_values v = singles(got);
    vz::ftext<3> opt;
    bool doneok = false;
    rwrictx("r", u, knosz, false, false, s, v, opt, ',', false, 0, labels(false, true), false, doneok, false, "", "",
            e);
    EXPECT_TRUE(doneok) << out();
    vz::io::close(u);
    return got;
  }
};

TEST_F(TextArrays, ColumnListsWithElementLabels) {
  auto v = values2(3, 4);
  const auto lines = written("col.txt", shape({3, 4}), singles(v), "col", labels(true, false, {1, 2}));
  const auto value_line = [](int j, const char* name) {
    return cols(90, {{1, "  1" + std::to_string(j) + ".000000"}, {17, "  2" + std::to_string(j) + ".000000"},
                     {33, "  3" + std::to_string(j) + ".000000"}, {48, std::string("! %2=") + name}});
  };
  const std::vector<std::string> want{
      "",
      "! Coefficient V(REG,COM)",
      "",
      " ! (Entries are written one \"column\" at a time - maximum of 4 per line.)",
      "",
      " 3 4  real col_order;",
      "",
      plus_after("! The matrix V(%1,%2)  with %1 in REG and %2 in COM.", 1),
      "",
      cols(60, {{1, "! %1="}, {6, "aus"}, {22, "usa"}, {38, "eu"}}),
      value_line(1, "agr"),
      value_line(2, "mfg"),
      value_line(3, "svc"),
      value_line(4, "food"),
      "",
  };
  EXPECT_EQ(lines, want);
  EXPECT_EQ(read_back("col.txt", shape({3, 4}), 12), v);
}

TEST_F(TextArrays, RowListsOfAThreeDimensionalArray) {
  auto v = values3(3, 4, 2);
  const auto lines = written("row.txt", shape({3, 4, 2}), singles(v), "row", labels(false, true));
  std::vector<std::string> want{"",
                                " ! (Entries are written one \"row\" at a time - maximum of 5 per line.)",
                                "",
                                " 3 4 2  real row_order;",
                                "",
                                "! (This array is shown as 2 matrices - each of size 3x4.)",
                                " "};
  for (int k = 1; k <= 2; ++k) {
    want.push_back(plus_after("! The (%1, %2, " + std::to_string(k) + ") submatrix with %1=1-3, %2=1-4.", 2));
    for (int i = 1; i <= 3; ++i) {
      const std::string r = std::to_string(k) + std::to_string(i);
      want.push_back(cols(80, {{1, "  " + r + "1.00000"}, {17, "  " + r + "2.00000"}, {33, "  " + r + "3.00000"},
                               {49, "  " + r + "4.00000"}}));
    }
    want.push_back("");
  }
  EXPECT_EQ(lines, want);
  EXPECT_EQ(read_back("row.txt", shape({3, 4, 2}), 24), v);
  // Without known sizes the reader gives the sizes on the file.
  text_array_shape s = shape({3, 4, 2});
  s.hmto = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  open_old_text(u, "row.txt");
  std::vector<float> got(24, 0.0F);
  text_array_values tv = singles(got);
  vz::ftext<3> opt;
  bool doneok = false;
  rwrictx("r", u, false, false, false, s, tv, opt, ',', false, 0, labels(false, true), false, doneok, false, "", "", e);
  vz::io::close(u);
  EXPECT_TRUE(doneok);
  EXPECT_EQ(s.hmto[0], 3);
  EXPECT_EQ(s.hmto[1], 4);
  EXPECT_EQ(s.hmto[2], 2);
  EXPECT_EQ(got, v);
}

TEST_F(TextArrays, VectorInRowOrderIsOneColumnListUnlessDimensionsAreFixed) {
  std::vector<float> v{1, 2, 3, 4, 5};
  const auto a = written("v1.txt", shape({5}), singles(v), "row", labels(false, true));
  ASSERT_EQ(a.size(), 5U);
  EXPECT_EQ(a[1], " 5  real ;");
  EXPECT_EQ(a[3], cols(80, {{1, "  1.0000000"}, {17, "  2.0000000"}, {33, "  3.0000000"}, {49, "  4.0000000"},
                            {65, "  5.0000000"}}));
  text_array_shape s = shape({5, 1});
  const auto b = written("v2.txt", s, singles(v), "row", labels(false, true), ',', 0, true);
  // Fixed dimensions: five row lists of one value each.
  EXPECT_EQ(b.size(), 2U + 3U + 5U + 1U);
  EXPECT_EQ(b.back(), "");
  EXPECT_EQ(b[b.size() - 2], "  5.0000000");
  EXPECT_EQ(read_back("v1.txt", shape({5}), 5), v);
}

TEST_F(TextArrays, PlainSpreadsheetWithCommaAndSemicolon) {
  auto v = values3(2, 3, 2);
  const auto comma = written("sso.csv", shape({2, 3, 2}), singles(v), "sso", labels(false, true), ',');
  const std::vector<std::string> want_comma{"",
                                            "! (The next array is shown as 2 matrices - each of size 2x3.)",
                                            "",
                                            " 2,3,2, real spreadsheet;",
                                            "",
                                            "111.00000,112.00000,113.00000",
                                            "121.00000,122.00000,123.00000",
                                            "",
                                            "211.00000,212.00000,213.00000",
                                            "221.00000,222.00000,223.00000",
                                            ""};
  EXPECT_EQ(comma, want_comma);
  EXPECT_EQ(read_back("sso.csv", shape({2, 3, 2}), 12), v);
  const auto semi = written("sso2.csv", shape({2, 3, 2}), singles(v), "sso", labels(false, true), ';');
  EXPECT_EQ(semi[3], " 2 3 2  real spreadsheet;");
  EXPECT_EQ(semi[5], "111.00000;112.00000;113.00000");
  EXPECT_EQ(read_back("sso2.csv", shape({2, 3, 2}), 12), v);
  for (const auto& [file, sep] : std::vector<std::pair<std::string, char>>{{"sso.csv", ','}, {"sso2.csv", ';'}}) {
    for (const auto& rows : csv_parses((dir() / file).string(), sep)) {
      ASSERT_EQ(rows.size(), want_comma.size());
      for (int r : {5, 6, 8, 9}) {
        ASSERT_EQ(rows[static_cast<std::size_t>(r)].size(), 3U) << file << " record " << r;
        for (int c = 0; c < 3; ++c) {
          const int k = r < 8 ? 1 : 2, i = r < 8 ? r - 4 : r - 7;
          EXPECT_EQ(std::stod(rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]), 100 * k + 10 * i + c + 1);
        }
      }
    }
  }
}

TEST_F(TextArrays, LabelledSpreadsheetWithCornerAndPieces) {
  auto v = values2(3, 4);
  const auto one = written("sse.csv", shape({3, 4}), singles(v), "sse", labels(true, false, {1, 2}), ',');
  const std::vector<std::string> want_one{"",
                                          "! Coefficient V(REG,COM)",
                                          "V(REG:COM),agr,mfg,svc,food",
                                          "aus,11.000000,12.000000,13.000000,14.000000",
                                          "usa,21.000000,22.000000,23.000000,24.000000",
                                          "eu,31.000000,32.000000,33.000000,34.000000",
                                          ""};
  EXPECT_EQ(one, want_one);
  // 100 characters a line: (100 - 52) / 16 = 3 values, so each row takes two lines.
  const auto two = written("sse2.csv", shape({3, 4}), singles(v), "sse", labels(true, false, {1, 2}), ';', 100);
  const std::vector<std::string> want_two{"",
                                          "! Coefficient V(REG,COM)",
                                          "V(REG,COM);agr;mfg;svc",
                                          "V(REG,COM);food",
                                          "aus;11.000000;12.000000;13.000000",
                                          ";14.000000",
                                          "usa;21.000000;22.000000;23.000000",
                                          ";24.000000",
                                          "eu;31.000000;32.000000;33.000000",
                                          ";34.000000",
                                          ""};
  EXPECT_EQ(two, want_two);
  const auto parses = csv_parses((dir() / "sse.csv").string(), ',');
  EXPECT_EQ(parses.size(), python3_path() ? 2U : 1U);
  for (const auto& rows : parses) {
    ASSERT_EQ(rows.size(), want_one.size());
    EXPECT_EQ(rows[2], (std::vector<std::string>{"V(REG:COM)", "agr", "mfg", "svc", "food"}));
    const std::vector<std::string> regions{"aus", "usa", "eu"};
    for (int i = 1; i <= 3; ++i) {
      const auto& r = rows[static_cast<std::size_t>(i + 2)];
      ASSERT_EQ(r.size(), 5U);
      EXPECT_EQ(r[0], regions[static_cast<std::size_t>(i - 1)]);
      for (int j = 1; j <= 4; ++j) EXPECT_EQ(std::stod(r[static_cast<std::size_t>(j)]), 10 * i + j);
    }
  }
}

TEST_F(TextArrays, DoublesAndIntegersInSpreadsheets) {
  std::vector<double> d{0.1, -2.5e-7, 123456789012.0, 1.0e120};
  text_array_values dv;
  dv.usedouble = true;
  dv.sizedouble = 4;
  dv.dbl = d.data();
  const auto plain = written("d.csv", shape({2, 2}), dv, "sso", labels(false, true));
  ASSERT_EQ(plain.size(), 6U);
  EXPECT_EQ(plain[3], "0.100000000000000,123456789012.000");
  EXPECT_EQ(plain[4], "-2.500000000000000E-007,1.000000000000000E+120");
  std::vector<std::int32_t> iv{-5, 12, 1234567890, -2147483647};
  text_array_values ivals;
  ivals.useint = true;
  ivals.sizeint = 4;
  ivals.ints = iv.data();
  const auto ints = written("i.csv", shape({2, 2}), ivals, "sso", labels(false, true));
  EXPECT_EQ(ints[1], " 2,2, integer spreadsheet;");
  EXPECT_EQ(ints[3], "        -5,1234567890");
  EXPECT_EQ(ints[4], "        12,-2147483647");
  const auto labelled = written("il.csv", shape({2, 2}), ivals, "sse", labels(true, false, {3, 2}));
  EXPECT_EQ(labelled[2], "V(SEC:COM),agr,mfg");
  EXPECT_EQ(labelled[3], "#1,-5,1234567890");
  EXPECT_EQ(labelled[4], "#2,12,-2147483647");
  // The doubles and integers are read back.
  for (const bool integers : {false, true}) {
    open_old_text(u, integers ? "i.csv" : "d.csv");
    std::vector<double> back(4, 0.0);
    std::vector<std::int32_t> iback(4, 0);
    text_array_values bv = integers ? ivals : dv;
    bv.dbl = back.data();
    bv.ints = iback.data();
    text_array_shape s = shape({2, 2});
    vz::ftext<3> opt;
    bool doneok = false;
    rwrictx("r", u, true, false, false, s, bv, opt, ',', false, 0, labels(false, true), false, doneok, false, "", "",
            e);
    vz::io::close(u);
    EXPECT_TRUE(doneok);
    for (std::size_t k = 0; k < 4; ++k) {
      if (integers) {
        EXPECT_EQ(iback[k], iv[k]);
      } else {
        EXPECT_NEAR(back[k], d[k], std::abs(d[k]) * 1e-14);
      }
    }
  }
}

TEST_F(TextArrays, StringsWithLabelsAreReadBack) {
  // 2 x 2 strings over REG(aus, usa) x COM(agr, mfg) of length 8, held in strings of 10 from the
  // second character (one spacing rule for writing and reading).
  std::vector<char> mem(40, '#');
  const char* texts[] = {"rice", "a!b", "c\\d", "wheat"};
  for (int k = 0; k < 4; ++k) {
    std::string t = texts[k];
    t.resize(8, ' ');
    std::copy(t.begin(), t.end(), mem.begin() + k * 10 + 1);
  }
  text_array_values cv;
  cv.usechar = true;
  cv.sizechar = 40;
  cv.chars = mem.data();
  cv.lenstringsinmemory = 10;
  cv.charstpos = 2;
  cv.lenstrings = 8;
  text_array_shape s = shape({3, 4});
  s.hmto[0] = 2;
  s.hmto[1] = 2;
  s.dimarray = {2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  const auto lines = written("s.txt", s, cv, "col", labels(true, false, {1, 2}));
  const std::vector<std::string> want{
      "",
      "! Coefficient V(REG,COM)",
      "",
      " 2 2  strings length 8 col_order;",
      plus_after("! The matrix V(%1,%2)  with %1 in REG and %2 in COM.", 1),
      "! The entries in column 1 of this matrix",
      "rice      !  (aus:agr)",
      "a!!b      !  (usa:agr)",
      "! The entries in column 2 of this matrix",
      "c\\d       !  (aus:mfg)",
      "wheat     !  (usa:mfg)",
  };
  EXPECT_EQ(lines, want);
  open_old_text(u, "s.txt");
  std::vector<char> back(40, '#');
  text_array_values rv = cv;
  rv.chars = back.data();
  vz::ftext<3> opt;
  bool doneok = false;
  rwrictx("r", u, true, false, false, s, rv, opt, ',', false, 0, labels(false, true), false, doneok, false, "", "", e);
  vz::io::close(u);
  EXPECT_TRUE(doneok) << out();
  EXPECT_EQ(std::string(back.begin(), back.end()), std::string(mem.begin(), mem.end()));
}

TEST_F(TextArrays, BlockOfALargerArrayIsGatheredAndScatteredInMemoryOrder) {
  // Rows 2-3, columns 2-4 of a 4 x 5 array.
  std::vector<float> a(20);
  for (int k = 0; k < 20; ++k) a[static_cast<std::size_t>(k)] = static_cast<float>(k + 1);
  text_array_shape s = shape({4, 5});
  s.stposarray[0] = 2;
  s.stposarray[1] = 2;
  s.hmto[0] = 2;
  s.hmto[1] = 3;
  const auto lines = written("b.csv", s, singles(a), "sso", labels(false, true), ',', 0, false, false);
  // (2,2)=6, (3,2)=7, (2,3)=10, (3,3)=11, (2,4)=14, (3,4)=15.
  EXPECT_EQ(lines[3], "6.0000000,10.000000,14.000000");
  EXPECT_EQ(lines[4], "7.0000000,11.000000,15.000000");
  // Read back into a clean array: only the block changes.
  open_old_text(u, "b.csv");
  std::vector<float> back(20, 0.0F);
  text_array_values bv = singles(back);
  vz::ftext<3> opt;
  bool doneok = false;
  rwrictx("r", u, true, false, false, s, bv, opt, ',', false, 0, labels(false, true), false, doneok, false, "", "", e);
  vz::io::close(u);
  EXPECT_TRUE(doneok);
  for (int k = 0; k < 20; ++k) {
    const bool in_block = (k % 4 == 1 || k % 4 == 2) && k / 4 >= 1 && k / 4 <= 3;
    EXPECT_EQ(back[static_cast<std::size_t>(k)], in_block ? a[static_cast<std::size_t>(k)] : 0.0F) << k;
  }
}

// Written directly, the caller's vector is the block itself, whatever the block's place in the
// array; the value writer hands over just that run of its array.
TEST_F(TextArrays, ADirectWriteTakesTheVectorAsTheBlock) {
  // Column 3 of a 4 x 5 array: positions 9 .. 12, values 10 i + 3.
  text_array_shape s = shape({4, 5});
  s.stposarray[1] = 3;
  s.hmto[1] = 1;
  std::vector<float> block{13, 23, 33, 43};
  const auto direct = written("d.csv", s, singles(block), "sso", labels(false, true));
  std::vector<float> whole = values2(4, 5);
  const auto gathered = written("g.csv", s, singles(whole), "sso", labels(false, true), ',', 0, false, false);
  EXPECT_EQ(direct, gathered);
  ASSERT_GE(direct.size(), 9U);
  EXPECT_EQ(direct[3], " 4, real spreadsheet;");
  EXPECT_EQ(direct[5], "13.000000");
  EXPECT_EQ(direct[8], "43.000000");
  // Through the value writer's entry, which finds that the block is one run of the array.
  open_text(u, "r.csv");
  vz::ftext<3> opt("sso");
  bool doneok = false;
  rwrictxss("w", u, true, false, s, singles(whole), opt, ',', false, 0, subset_steps{}, subset_maps{},
            labels(false, true), false, doneok, false, "", "", e);
  EXPECT_TRUE(doneok);
  EXPECT_EQ(file_lines(u, "r.csv"), gathered);
}

TEST_F(TextArrays, EmptyBlockWritesOnlyItsLines) {
  std::vector<float> v{1};
  text_array_shape s = shape({3, 0});
  s.dimarray[1] = 0;
  const auto lines = written("e.txt", s, singles(v), "row", labels(true, false, {1, 2}));
  const std::vector<std::string> want{"", "! Coefficient V(REG,COM)", "",
                                      " ! (Entries are written one \"row\" at a time - maximum of 4 per line.)",
                                      "", " 3 0  real row_order;", "", " ! (Is no data to show.)", " "};
  EXPECT_EQ(lines, want);
}

TEST_F(TextArrays, ArgumentChecks) {
  std::vector<float> v(16, 1.0F);
  auto call = [&](std::string_view act, std::int32_t unit, std::string_view order, text_array_values vals,
                  text_array_shape s) {
    vz::ftext<3> opt(order);
    bool doneok = false;
    rwrictx(act, unit, true, false, false, s, vals, opt, ',', false, 0, labels(false, true), false, doneok, false, "",
            "", e);
    return doneok;
  };
  text_array_values two = singles(v);
  two.useint = true;
  EXPECT_EQ(stop_code([&] { call("w", 0, "row", two, shape({4, 4})); }), 4);
  EXPECT_TRUE(said("NHERE=2"));
  EXPECT_TRUE(said("E-Problem with logicals"));
  clear_output();
  open_text(u, "x.txt");
  EXPECT_EQ(stop_code([&] { call("w", u, "SSE", singles(v), shape({4, 4})); }), 4);
  EXPECT_TRUE(said("DFTOPT=\"SSE\""));
  EXPECT_TRUE(said(" Allowed values of DFTOPT are row, col, sse or sso"));
  EXPECT_TRUE(said("E - bad call to RWRICTX"));
  clear_output();
  EXPECT_EQ(stop_code([&] { call("w", 0, "sso", singles(v), shape({4, 4})); }), 4);
  EXPECT_TRUE(said(" Terminal writes (unit 0) are not allowed for DFTOPT=\"sso\""));
  open_text(u, "x.txt");
  EXPECT_EQ(stop_code([&] { call("x", u, "row", singles(v), shape({4, 4})); }), 4);
  EXPECT_TRUE(said("E-Unexpected ACTTP"));
  clear_output();
  // A 3 x 4 block from (3, 1) of a 4 x 4 array passes its end.
  open_text(u, "x.txt");
  text_array_shape s = shape({4, 4});
  s.stposarray[0] = 3;
  s.hmto[0] = 3;
  EXPECT_FALSE(call("w", u, "row", singles(v), s));
  EXPECT_TRUE(said("I=1"));
  EXPECT_TRUE(said("EndPosArray(i)=5, DimArray(i)=4"));
  EXPECT_TRUE(said("[Is the amount of data on the file as expected?]"));
  s.stposarray[0] = 0;
  EXPECT_EQ(stop_code([&] { call("w", u, "row", singles(v), s); }), 4);
  EXPECT_TRUE(said("StposArray(1)=0"));
  EXPECT_TRUE(said("E-Start pos error"));
}

TEST_F(TextArrays, StringRefusalsComeBeforeAnythingIsWritten) {
  struct row {
    std::string what;
    std::string_view act, order;
    std::int32_t inmemory, start, length;
    std::string said;
  };
  const std::vector<row> rows{
      {"a string longer than a line", "w", "row", 501, 1, 501, "E-String too long for a line of a text file"},
      {"the longest string a line takes", "w", "row", 500, 1, 500, ""},
      {"strings in a spreadsheet", "w", "sso", 8, 1, 8, "E-Strings cannot be written in spreadsheet form"},
      {"a part past the stored string", "w", "row", 8, 2, 8, "E-Bad string length integers"},
      {"a part before the stored string", "r", "row", 8, 0, 8, "E-Bad string length integers"},
      {"a negative length", "w", "col", 8, 1, -1, "E-Bad string length integers"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    clear_output();
    std::vector<char> mem(static_cast<std::size_t>(2 * r.inmemory), 'a');
    text_array_values cv;
    cv.usechar = true;
    cv.sizechar = static_cast<std::int64_t>(mem.size());
    cv.chars = mem.data();
    cv.lenstringsinmemory = r.inmemory;
    cv.charstpos = r.start;
    cv.lenstrings = r.length;
    if (r.act == "r") {
      write_file("s.txt", "2 strings length 8 ;\nab\ncd\n");
      open_old_text(u, "s.txt");
    } else {
      open_text(u, "s.txt");
    }
    text_array_shape s = shape({2});
    vz::ftext<3> opt(r.order);
    bool doneok = false;
    auto call = [&] {
      rwrictx(r.act, u, true, false, false, s, cv, opt, ',', false, 0, labels(false, false), false, doneok, false, "",
              "", e);
    };
    if (r.said.empty()) {
      call();
      vz::io::close(u);
      EXPECT_TRUE(doneok);
      const auto lines = lines_of(read_file(dir() / "s.txt"));
      ASSERT_FALSE(lines.empty());
      // The label of a string array written without its sets is the position.
      EXPECT_EQ(lines.back(), std::string(500, 'a') + "  !  2");
      continue;
    }
    EXPECT_EQ(stop_code(call), 4);
    EXPECT_TRUE(said(r.said)) << out();
    if (r.act == "w") {
      EXPECT_EQ(read_file(dir() / "s.txt"), "");
    }
  }
}

// The order of a read is the file's: strings that a file gives in spreadsheet order are the
// user's error (exit 1), named with the file, not the program's.
TEST_F(TextArrays, StringsInASpreadsheetFileAreTheFilesFault) {
  write_file("ss.txt", "2 strings length 8 spreadsheet ;\nab\ncd\n");
  open_old_text(u, "ss.txt");
  std::vector<char> mem(16, ' ');
  text_array_values cv;
  cv.usechar = true;
  cv.sizechar = static_cast<std::int64_t>(mem.size());
  cv.chars = mem.data();
  cv.lenstringsinmemory = 8;
  cv.charstpos = 1;
  cv.lenstrings = 8;
  text_array_shape s = shape({2});
  vz::ftext<3> opt("row");
  bool doneok = false;
  EXPECT_EQ(stop_code([&] {
              rwrictx("r", u, false, false, false, s, cv, opt, ',', false, 0, labels(false, false), false, doneok, false,
                      "", "", e);
            }),
            1);
  vz::io::close(u);
  EXPECT_TRUE(said("The strings on file 'ss.txt' are in spreadsheet order")) << out();
  EXPECT_TRUE(said("E-When reading strings, DFTOPT cannot be \"sso\"")) << out();
}

TEST_F(TextArrays, FaultyFilesAreExplainedNotFatalInRecoveryMode) {
  struct row {
    std::string text;
    std::string said;
  };
  const std::vector<row> rows{
      {"2 3 real ;\n1 2 3\n4 5\n", " Error reading from file."},
      {"2 3 real ;\n1 2 x\n4 5 6\n", "Expecting one or more single precision real numbers."},
      {"2 3 real spreadsheet ;\n1,2,3\n4,!,6\n", "There was an error reading data from a text file."},
      {"2 4 real ;\n", "Mismatch"},
  };
  for (const auto& r : rows) {
    clear_output();
    write_file("f.txt", r.text);
    open_old_text(u, "f.txt");
    std::vector<float> got(6, 0.0F);
    text_array_values gv = singles(got);
    text_array_shape s = shape({2, 3});
    vz::ftext<3> opt;
    bool doneok = true;
    rwrictx("r", u, true, false, false, s, gv, opt, ',', false, 0, labels(false, true), false, doneok, false, "", "",
            e);
    vz::io::close(u);
    EXPECT_FALSE(doneok) << r.text;
    if (r.said != "Mismatch") {
      EXPECT_TRUE(said(r.said)) << r.text << out();
    }
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
