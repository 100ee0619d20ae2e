// Call-level reading and writing of whole arrays by header name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "core/ftext.hpp"
#include "core/nonfinite_writes.hpp"
#include "core/text_array.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/dup_headers.hpp"
#include "core/state.hpp"
#include "headerarray/ha_calls.hpp"
#include "ha_file_util.hpp"
#include "ha_test_util.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace vz::ha::test;

class HaCalls : public vz::test::VzTest {
 public:
  static constexpr std::int32_t u = 61;
  vz::errmes_t e;
  vz::ftext<70> ln;
  // Writes with f on a new file, closes it and opens it again for reading.
  template <class F>
  void written(F&& f, const std::string& name = "t.har") {
    open_har(u, name);
    f();
    close_har(u);
    open_har(u, name, true);
  }
  bool said(const std::string& text) const { return out().find(text) != std::string::npos; }
};

std::vector<std::int32_t> iota_i(int n, int from = 1) {
  std::vector<std::int32_t> v(static_cast<std::size_t>(n));
  std::iota(v.begin(), v.end(), from);
  return v;
}

TEST_F(HaCalls, MatrixReadersPlaceTheHeaderAtTheirStart) {
  // A 3 x 2 integer header read into a 5 x 4 array of -1 through each reader.
  const auto h = iota_i(6, 11);
  written([&] { putim(u, "IMAT", h.data(), 3, 2, 3, 2, "int", e); });
  struct row {
    const char* what;
    std::function<void(std::vector<std::int32_t>&)> read;
    std::vector<std::int32_t> want;
  };
  const int X = -1;
  const std::vector<row> rows{
      {"getisc at (2,3)", [&](auto& a) { getisc(u, "IMAT", a.data(), 5, 4, 2, 3, 0, 0, ln, e); },
       {X, X, X, X, X, X, X, X, X, X, X, 11, 12, 13, X, X, 14, 15, 16, X}},
      {"getimc", [&](auto& a) { getimc(u, "imat", a.data(), 5, 4, 0, 0, ln, e); },
       {11, 12, 13, X, X, 14, 15, 16, X, X, X, X, X, X, X, X, X, X, X, X}},
  };
  for (const auto& r : rows) {
    std::vector<std::int32_t> a(20, X);
    r.read(a);
    EXPECT_EQ(a, r.want) << r.what;
  }
  EXPECT_TRUE(said("  (Integer matrix with 3 rows and 2 columns read. Header 'IMAT')"));
}

TEST_F(HaCalls, VectorWritersAndReaders) {
  // putiv of positions 4..10 of a 10-vector; getivn into positions 4..10 of another.
  const auto v = iota_i(10);
  const std::vector<float> r{1.5f, 2.5f, 3.5f, 4.5f};
  written([&] {
    putiv(u, "IVEC", v.data(), 10, 4, 7, 1, "ints", e);
    putrv(u, "RVEC", r.data(), 4, 2, 3, 1, "reals", e);
  });
  EXPECT_TRUE(said("  Integer matrix with 7 rows and 1 columns written. Header \"IVEC\""));
  EXPECT_TRUE(said("  Real matrix with 3 rows and 1 columns written. Header 'RVEC'"));
  std::vector<std::int32_t> a(10, 0);
  std::int32_t nr = 0;
  std::int32_t nc = 0;
  getivn(u, "IVEC", a.data(), 10, 4, nr, nc, ln, e);
  EXPECT_EQ(a, (std::vector<std::int32_t>{0, 0, 0, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(nr, 7);
  EXPECT_EQ(nc, 1);
  std::vector<float> b(5, 0.0f);
  getrvn(u, "RVEC", b.data(), 5, 1, nr, nc, ln, e);
  EXPECT_EQ(b, (std::vector<float>{2.5f, 3.5f, 4.5f, 0.0f, 0.0f}));
  EXPECT_EQ(std::string(ln.trimmed()), "reals");
}

TEST_F(HaCalls, RealMatrixSliceWrittenColumnByColumn) {
  // putrs of elements (2..4, 3..4) of a 5 x 4 array; getrsc back into a fresh 5 x 4 array at (1, 2).
  std::vector<float> a(20);
  std::iota(a.begin(), a.end(), 1.0f);
  written([&] { putrs(u, "ABCD", a.data(), 5, 4, 2, 3, 3, 2, "a slice", e); });
  std::vector<float> b(20, -1.0f);
  getrsc(u, "abcd", b.data(), 5, 4, 1, 2, 0, 0, ln, e);
  const std::vector<float> want{-1, -1, -1, -1, -1, 12, 13, 14, -1, -1, 17, 18, 19, -1, -1, -1, -1, -1, -1, -1};
  EXPECT_EQ(b, want);
  EXPECT_EQ(std::string(ln.trimmed()), "a slice");
  EXPECT_TRUE(said("  Real matrix with 3 rows and 2 columns written. Header 'ABCD'"));
  EXPECT_TRUE(said("  (Real matrix with 3 rows and 2 columns read. Header 'abcd')"));
}

// Real matrices of one record, of a record exactly full, of records that end where a column
// ends, inside columns and inside rows of one value, each a slice of a larger array. The file's
// records are read here byte by byte: records of at most 3996 values, counting down to 1, whose
// blocks (rows s1..e1 of columns s2..e2, first index fastest) hold every value of the slice once;
// and the reader gives the slice back.
TEST_F(HaCalls, RealMatrixRecordsAcrossColumnsAndRuns) {
  struct Case {
    std::int32_t rdim, cdim, rowst, colst, nrow, ncol;
  };
  const Case cases[] = {
      {7, 3, 2, 1, 5, 3},          {3996, 1, 1, 1, 3996, 1},    {2000, 3, 2, 2, 1998, 2},
      {5000, 8, 2, 3, 4998, 5},    {1, 9000, 1, 2, 1, 8997},    {4001, 2, 1, 1, 4001, 2},
  };
  const auto le32 = [](const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(k)]);
    return static_cast<std::int32_t>(v);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.nrow) + "x" + std::to_string(c.ncol));
    std::vector<float> a(static_cast<std::size_t>(c.rdim) * static_cast<std::size_t>(c.cdim));
    for (std::int32_t j = 1; j <= c.cdim; ++j)
      for (std::int32_t i = 1; i <= c.rdim; ++i)
        a[static_cast<std::size_t>((j - 1) * c.rdim + i - 1)] = static_cast<float>(i) + 0.5F * static_cast<float>(j);
    written([&] { putrs(u, "SLIC", a.data(), c.rdim, c.cdim, c.rowst, c.colst, c.nrow, c.ncol, "slice", e); });
    const std::string b = file_bytes("t.har");
    // Records after the one that holds the header's name.
    std::size_t at = 0;
    bool after_name = false;
    std::vector<int> seen(static_cast<std::size_t>(c.nrow) * static_cast<std::size_t>(c.ncol), 0);
    std::int32_t last_nrec = 0, blocks = 0;
    while (at + 8 <= b.size()) {
      const auto len = static_cast<std::size_t>(le32(b, at));
      ASSERT_LE(at + 8 + len, b.size());
      const std::size_t pay = at + 4;
      ASSERT_EQ(le32(b, pay + len), static_cast<std::int32_t>(len));
      if (len == 4 && b.compare(pay, 4, "SLIC") == 0) {
        after_name = true;
      } else if (after_name && len >= 32 && b.compare(pay, 4, "    ") == 0 && le32(b, pay + 8) == c.nrow &&
                 le32(b, pay + 12) == c.ncol) {
        const std::int32_t nrec = le32(b, pay + 4), s1 = le32(b, pay + 16), e1 = le32(b, pay + 20),
                           s2 = le32(b, pay + 24), e2 = le32(b, pay + 28);
        const std::size_t count = static_cast<std::size_t>(e1 - s1 + 1) * static_cast<std::size_t>(e2 - s2 + 1);
        if (len == 32 + 4 * count) {
          EXPECT_LE(count, 3996U);
          if (blocks > 0) {
            EXPECT_EQ(nrec, last_nrec - 1);
          }
          last_nrec = nrec;
          ++blocks;
          std::size_t k = 0;
          for (std::int32_t j = s2; j <= e2; ++j)
            for (std::int32_t i = s1; i <= e1; ++i, ++k) {
              float v = 0;
              std::memcpy(&v, b.data() + pay + 32 + 4 * k, 4);
              const float want = static_cast<float>(c.rowst + i - 1) + 0.5F * static_cast<float>(c.colst + j - 1);
              ASSERT_EQ(v, want) << i << "," << j;
              ++seen[static_cast<std::size_t>((j - 1) * c.nrow + i - 1)];
            }
        }
      }
      at += 8 + len;
    }
    EXPECT_EQ(last_nrec, 1);
    EXPECT_GE(blocks, (c.nrow * c.ncol + 3995) / 3996);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<std::ptrdiff_t>(seen.size()));
    std::vector<float> back(seen.size(), -1.0F);
    getrsc(u, "SLIC", back.data(), c.nrow, c.ncol, 1, 1, 0, 0, ln, e);
    for (std::int32_t j = 1; j <= c.ncol; ++j)
      for (std::int32_t i = 1; i <= c.nrow; ++i)
        ASSERT_EQ(back[static_cast<std::size_t>((j - 1) * c.nrow + i - 1)],
                  a[static_cast<std::size_t>((c.colst + j - 2) * c.rdim + c.rowst + i - 2)]);
    close_har(u);
    std::filesystem::remove("t.har");
  }
}

TEST_F(HaCalls, CharacterVectors) {
  // Three strings of 8 characters into strings of 12: characters 9..12 keep what they held.
  const std::string src = "alpha   bravo   charlie ";
  written([&] {
    putcv(u, "CSTR", vz::text_array(src.data(), 8, 3), 3, 1, 3, 8, "names", e);
    putcv(u, "CEMP", vz::text_array(src.data(), 8, 3), 3, 1, 0, 8, "none", e);
  });
  EXPECT_TRUE(said("3 character strings, each of length 8 written. Header \"CSTR\"."));
  std::string mem(4 * 12, '#');
  getcvc(u, "CSTR", vz::text_array_ref(mem.data(), 12, 4), 4, 2, 0, 12, ln, e);
  EXPECT_EQ(mem, "############alpha   ####bravo   ####charlie ####");
  EXPECT_TRUE(said("  (3 character strings, each of length 12 read. Header \"CSTR\")"));
  std::int32_t ns = -1;
  std::int32_t cl = -1;
  std::string empty(12, '#');
  getcvn(u, "CEMP", vz::text_array_ref(empty.data(), 12, 1), 1, 1, ns, cl, ln, e);
  EXPECT_EQ(ns, 0);
  EXPECT_EQ(empty, std::string(12, '#'));
}

TEST_F(HaCalls, LongTextCutIntoPieces) {
  struct row {
    std::string text;
    std::int32_t maxlen;
    std::vector<std::string> pieces;
  };
  const std::string t2500 = std::string(1000, 'a') + std::string(1000, 'b') + std::string(500, 'c');
  const std::vector<row> rows{
      {t2500, 1000, {std::string(1000, 'a'), std::string(1000, 'b'), std::string(500, 'c') + std::string(500, ' ')}},
      {std::string(30, ' '), 5, {"     "}},
      {"abcdefg   ", 3, {"abc", "def", "g  "}},
  };
  int k = 0;
  for (const auto& r : rows) {
    const std::string f = "p" + std::to_string(k++) + ".har";
    written([&] { putcsha(r.text, u, "TEXT", "long text", r.maxlen, e); }, f);
    std::string mem(r.pieces.size() * static_cast<std::size_t>(r.maxlen), '#');
    std::int32_t ns = 0;
    std::int32_t cl = 0;
    getcvn(u, "TEXT", vz::text_array_ref(mem.data(), r.maxlen, static_cast<std::int32_t>(r.pieces.size())), static_cast<std::int32_t>(r.pieces.size()), 1, ns, cl, ln, e);
    EXPECT_EQ(ns, static_cast<std::int32_t>(r.pieces.size())) << r.text.size();
    EXPECT_EQ(cl, r.maxlen);
    std::string want;
    for (const auto& p : r.pieces) want += p;
    EXPECT_EQ(mem, want) << r.text.size();
    close_har(u);
  }
}

TEST_F(HaCalls, MarkerHeadersAndEchoSettingSilenceTheEcho) {
  const auto v = iota_i(4);
  open_har(u, "m.har");
  putiv(u, "XXNB", v.data(), 4, 1, 4, 1, "marker", e);
  putiv(u, "xxnc", v.data(), 4, 1, 4, 1, "marker", e);
  EXPECT_FALSE(said("written"));
  vzrun::vzrcon.at(13) = 'n';
  putiv(u, "NOEC", v.data(), 4, 1, 4, 1, "quiet", e);
  EXPECT_FALSE(said("written"));
  vzrun::vzrcon.at(13) = 'y';
  vzbas1_variables::putcv_write_log_report = false;
  putcv(u, "CV", vz::text_array("ab", 2, 1), 1, 1, 1, 2, "", e);
  EXPECT_FALSE(said("written"));
  vzrun::vzrcon.at(13) = 'y';
}

TEST_F(HaCalls, HistoryLines) {
  const std::string hist = std::string(60, 'h') + std::string(60, 'i');
  written([&] { wrhist(u, 2, vz::text_array(hist.data(), 60, 2), 2, e); });
  EXPECT_FALSE(said("written"));
  std::string mem(120, ' ');
  std::int32_t ns = 0;
  std::int32_t cl = 0;
  getcvn(u, "XXHS", vz::text_array_ref(mem.data(), 60, 2), 2, 1, ns, cl, ln, e);
  EXPECT_EQ(mem, hist);
  EXPECT_EQ(std::string(ln.trimmed()), "HISTORY OF THIS HEADER ARRAY FILE");
}

struct stop_case {
  const char* what;
  std::function<void(HaCalls&)> call;
  std::string message;
  int exit_code;
};

class HaCallStops : public HaCalls {};

// Data of a type the caller cannot take: the message names the header and the file, on the
// standard error stream too.
TEST_F(HaCallStops, ATypeMismatchNamesTheHeaderAndTheFile) {
  const auto v = iota_i(12);
  open_har(u, "s.har");
  putim(u, "IMAT", v.data(), 3, 4, 3, 4, "", e);
  putcv(u, "CHRS", vz::text_array("abcdefgh", 4, 2), 2, 1, 2, 4, "", e);
  std::vector<std::int32_t> a(12);
  EXPECT_EQ(exit_code_of([&] { getisc(u, "CHRS", a.data(), 12, 1, 1, 1, 0, 0, ln, e); }), 1);
  EXPECT_TRUE(said(" %% Can not read Character into array of type 4byte Integer: header 'CHRS' of file 's.har'.")) << out();
  EXPECT_EQ(err().rfind("The run failed: Can not read Character into array of type 4byte Integer: header 'CHRS' of file "
                        "'s.har'. (E-incompatible data types on file and demanded by user)",
                        0),
            0u)
      << err();
  close_har(u);
}

TEST_F(HaCallStops, ErrorsEndTheRunWithTheirMessage) {
  const auto v = iota_i(12);
  const std::vector<stop_case> cases{
      {"missing header", [&](HaCalls& t) { getisc(u, "ABCD", nullptr, 1, 1, 1, 1, 0, 0, t.ln, t.e); },
       "There is no header 'ABCD' on file 's.har'.", 1},
      {"header larger than the array", [&](HaCalls& t) {
         std::vector<std::int32_t> a(6);
         getisc(u, "IMAT", a.data(), 2, 3, 1, 1, 0, 0, t.ln, t.e);
       },
       "Mismatch between on file dimensions and coefficient dimensions", 1},
      {"header past the array's start", [&](HaCalls& t) {
         std::vector<float> a(12);
         std::int32_t nr = 0;
         std::int32_t nc = 0;
         getrvn(u, "IMAT", a.data(), 12, 2, nr, nc, t.ln, t.e);
       },
       "Mismatch between on file dimensions and coefficient dimensions", 1},
      {"longer strings than the array's", [&](HaCalls& t) {
         std::string a(8, ' ');
         getcvc(u, "CHRS", vz::text_array_ref(a.data(), 2, 4), 4, 1, 0, 2, t.ln, t.e);
       },
       "Mismatch between on file dimensions and coefficient dimensions", 1},
      {"integer header into reals", [&](HaCalls& t) {
         std::vector<float> a(12);
         getrsc(u, "IMAT", a.data(), 3, 4, 1, 1, 0, 0, t.ln, t.e);
       },
       "Can not read 4byte Integer into array of type 4byte Real", 1},
      {"character header into integers", [&](HaCalls& t) {
         std::vector<std::int32_t> a(12);
         getisc(u, "CHRS", a.data(), 12, 1, 1, 1, 0, 0, t.ln, t.e);
       },
       "incompatible data types on file and demanded by user", 1},
      {"two logicals", [&](HaCalls& t) {
         float s = 0;
         double d = 0;
         std::int32_t i = 0;
         get1vriap(true, 1, &s, true, 1, &d, false, 0, nullptr, 1, s, d, i, t.e);
       },
       "NHERE=2", 4},
      {"position beyond the array", [&](HaCalls& t) {
         float s = 0;
         double d = 0;
         std::int32_t i = 0;
         get1vriap(false, 0, nullptr, false, 0, nullptr, true, 12, v.data(), 13, s, d, i, t.e);
       },
       "E-ArrPosition error", 4},
      {"eleven pieces", [&](HaCalls& t) { putcsha(std::string(10001, 'x'), u, "LONG", "", 1000, t.e); },
       "E-LocalMaxNumStrings is too small", 4},
      {"history of 80 characters", [&](HaCalls& t) { const std::string h(80, ' ');
         wrhist(u, 1, vz::text_array(h.data(), 80, 1), 1, t.e); },
       "E-UNEXPECTED LENGTH OF HISTORY RECORDS", 1},
      {"string longer than declared", [&](HaCalls& t) { putcv(u, "CLNG", vz::text_array("abcd", 4, 1), 1, 1, 1, 5, "", t.e); },
       "", 1},
  };
  for (const auto& c : cases) {
    vz::state::reset_all();
    vz::throw_on_exit();
    open_har(u, "s.har");
    putim(u, "IMAT", v.data(), 3, 4, 3, 4, "", e);
    putcv(u, "CHRS", vz::text_array("abcdefgh", 4, 2), 2, 1, 2, 4, "", e);
    const int code = exit_code_of([&] { c.call(*this); });
    EXPECT_EQ(code, c.exit_code) << c.what;
    EXPECT_TRUE(said(c.message)) << c.what << "\n" << out();
    close_har(u);
  }
}

TEST_F(HaCalls, StopMessagesBreakTheirLines) {
  const auto v = iota_i(12);
  written([&] { putim(u, "IMAT", v.data(), 3, 4, 3, 4, "", e); });
  // A missing header: a blank line, then the message.
  EXPECT_EQ(exit_code_of([&] { getisc(u, "ABCD", nullptr, 1, 1, 1, 1, 0, 0, ln, e); }), 1);
  EXPECT_TRUE(said(" \n  %% There is no header 'ABCD' on file 't.har'.\n")) << out();
  // A header past the array's start: the dimensions, then a blank line.
  vz::state::reset_all();
  vz::throw_on_exit();
  open_har(u, "t.har", true);
  std::vector<float> a(12);
  std::int32_t nr = 0;
  std::int32_t nc = 0;
  EXPECT_EQ(exit_code_of([&] { getrvn(u, "IMAT", a.data(), 12, 2, nr, nc, ln, e); }), 1);
  EXPECT_TRUE(said("    Dimensions of coefficient: 11 x 1\n  \n")) << out();
  EXPECT_EQ(out().find('\\'), std::string::npos) << out();
}

TEST_F(HaCalls, OneValueByArgumentPositions) {
  std::vector<double> d(24);
  std::iota(d.begin(), d.end(), 1.0);
  const std::int32_t dims[3] = {4, 3, 2};
  const std::int32_t pos[3] = {2, 3, 2};
  float s = -1;
  double x = -1;
  std::int32_t i = -1;
  get1vria(false, 0, nullptr, true, 24, d.data(), false, 0, nullptr, 3, dims, pos, s, x, i, e);
  EXPECT_EQ(x, 22.0);
  EXPECT_EQ(s, 0.0f);
  EXPECT_EQ(i, 0);
}

}  // namespace VZ_TEST_FILE
}  // namespace

namespace {
namespace VZ_TEST_FILE {

// Reals that are not finite numbers are written as they are and counted with the first file and
// header that received them; the values a partial write leaves out do not count, nor do integers.
TEST_F(HaCalls, ValuesThatAreNotFiniteNumbersAreCounted) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  written([&] {
    const std::vector<float> good{1, 2, 3, 4};
    putrm(u, "GOOD", good.data(), 2, 2, 2, 2, "finite", e);
    EXPECT_EQ(vz::nonfinite_writes::count, 0);
    // A 3 x 2 array of which the 2 x 2 corner is written: its NaN and -Inf count, the Inf of row 3
    // does not.
    const std::vector<float> bad{nan, 1, inf, -inf, 2, 5};
    putrm(u, "BAD1", bad.data(), 3, 2, 2, 2, "not finite", e);
    putrm(u, "BAD2", bad.data(), 3, 2, 3, 2, "not finite", e);
    const std::vector<std::int32_t> ints{1, 2};
    putim(u, "INTS", ints.data(), 2, 1, 2, 1, "int", e);
  });
  EXPECT_EQ(vz::nonfinite_writes::count, 2 + 3);
  EXPECT_EQ(vz::nonfinite_writes::first_header, "BAD1");
  EXPECT_EQ(vz::nonfinite_writes::first_file, "t.har");
  std::vector<float> back(6, 0.0F);
  getrmc(u, "BAD2", back.data(), 3, 2, 0, 0, ln, e);
  EXPECT_TRUE(std::isnan(back[0]));
  EXPECT_EQ(back[2], inf);
  EXPECT_EQ(back[3], -inf);
}

}  // namespace VZ_TEST_FILE
}  // namespace
