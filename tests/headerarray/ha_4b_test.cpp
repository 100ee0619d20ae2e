// Arrays over several records in the older layout, the write-style markers and vectors on
// direct-access work files.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <limits>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

#include "core/io_runtime.hpp"
#include "core/text_array.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/ha_calls.hpp"
#include "ha_file_util.hpp"
#include "ha_test_util.hpp"

namespace vz::ha::test {
namespace VZ_TEST_FILE {
namespace {

class Ha4b : public vz::test::VzTest {
 public:
  static constexpr std::int32_t u = 64;
  vz::errmes_t e;
  vz::ftext<4> tf;
  void open_unit(const std::string& path, vz::io::access_t access, bool old, std::int64_t recl = 0) {
    vz::io::open_spec how;
    how.file = path;
    how.status = old ? vz::io::status_t::old_file : vz::io::status_t::replace;
    how.access = access;
    how.form = vz::io::form_t::unformatted;
    how.action = vz::io::action_t::readwrite;
    how.recl = recl;
    ASSERT_EQ(vz::io::open(u, how), 0);
  }
  // Runs read on the file `name` holding `file` from the start state: a damaged file is the user's
  // error (exit 1), its message naming the file. Gives what was said, for the caller's message.
  template <class F>
  std::string refused(const std::string& name, const std::string& file, vz::io::access_t access, F read,
                      const char* what) {
    vz::state::reset_all();
    vz::throw_on_exit();
    e.clear();
    write_bytes(name, file);
    open_unit(name, access, true);
    const std::size_t before = out().size();
    EXPECT_EQ(exit_code_of(read), 1) << what;
    const std::string said = out().substr(before) + std::string(e.view());
    EXPECT_NE(said.find("'" + name + "'"), std::string::npos) << what << "\n" << said;
    vz::io::close(u);
    return said;
  }
};

TEST_F(Ha4b, RecordsOfAnArray) {
  std::vector<std::int32_t> a(7997);
  std::iota(a.begin(), a.end(), 1);
  open_unit("a.dat", vz::io::access_t::sequential, false);
  vz::io::write_record(u, "HEAD", 4);
  wr1i1b(u, 7997, a.data(), 1, 7997, 8000, "    ", e);
  wr1i1b(u, 1, a.data(), 1, 0, 5, "    ", e);
  wr1i1(u, 1, a.data(), 1, 0, 4, e);
  vz::io::close(u);
  bytes want;
  want.rec(bytes().text("HEAD"));
  bytes r1;
  r1.blanks(4).i4(2).i4(7997).i4(7996);
  for (int k = 1; k <= 7996; ++k) r1.i4(k);
  want.rec(r1).rec(bytes().blanks(4).i4(1).i4(7997).i4(1).i4(7997));
  want.rec(bytes().blanks(4).i4(1).i4(0).i4(0)).rec(bytes().i4(1).i4(0).i4(0));
  EXPECT_EQ(file_bytes("a.dat"), want.s);

  open_unit("a.dat", vz::io::access_t::sequential, true);
  std::vector<char> head(4);
  vz::io::read_record(u, head.data(), 4);
  std::vector<std::int32_t> b(8000, 0);
  std::int32_t total = 0;
  r1i1bd(u, 8000, "MMB", b.data(), 2, total, "    ", tf, e);
  EXPECT_EQ(total, 7997);
  EXPECT_EQ(b[1], 1);
  EXPECT_EQ(b[7997], 7997);
  r1i1bd(u, 8000, "MMB", b.data(), 1, total, "    ", tf, e);
  EXPECT_EQ(total, 0);
  rd1i1(u, 8000, b.data(), 1, total, e);
  EXPECT_EQ(total, 0);
}

// Read into storage that holds zeros, an array comes back exactly as written, bit for bit: runs
// of zeros longer and shorter than a piece, single values between them, negative zeros and the
// smallest subnormals, over records of the writer's length and at an offset.
TEST_F(Ha4b, ArraysReadIntoZerosComeBackAsWritten) {
  constexpr std::int32_t n = 50000;
  std::vector<float> f(n, 0.0f);
  std::vector<std::int32_t> k(n, 0);
  for (std::int32_t i = 0; i < n; ++i) {
    const bool lone = i % 3001 == 17;                  // one value in a long zero run
    const bool run = (i / 2500) % 4 == 1;              // runs of values across pieces
    if (lone || run) {
      f[static_cast<std::size_t>(i)] = static_cast<float>(i) * 0.25f - 7.0f;
      k[static_cast<std::size_t>(i)] = i - 20000;
    }
  }
  f[1023] = -0.0f;
  f[1024] = std::numeric_limits<float>::denorm_min();
  f[n - 1] = -std::numeric_limits<float>::denorm_min();
  k[n - 1] = -1;
  struct Case {
    std::int32_t start, mrecl;
  } cases[] = {{1, 8000}, {1, 1000}, {5, 8000}, {3, 1003}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " " + std::to_string(c.mrecl));
    open_unit("z.dat", vz::io::access_t::sequential, false);
    wr1r1(u, n, f.data(), 1, n, c.mrecl, e);
    wr1i1(u, n, k.data(), 1, n, c.mrecl, e);
    vz::io::close(u);
    open_unit("z.dat", vz::io::access_t::sequential, true);
    std::vector<float> g(static_cast<std::size_t>(n + c.start), 0.0f);
    std::vector<std::int32_t> h(static_cast<std::size_t>(n + c.start), 0);
    std::int32_t total = 0;
    rd1r1_into_zeros(u, n + c.start, g.data(), c.start, total, e);
    EXPECT_EQ(total, n);
    rd1i1_into_zeros(u, n + c.start, h.data(), c.start, total, e);
    EXPECT_EQ(total, n);
    vz::io::close(u);
    const auto off = static_cast<std::size_t>(c.start - 1);
    EXPECT_EQ(std::memcmp(g.data() + off, f.data(), sizeof(float) * n), 0);
    EXPECT_EQ(std::memcmp(h.data() + off, k.data(), sizeof(std::int32_t) * n), 0);
    for (std::size_t i = 0; i < off; ++i) EXPECT_EQ(h[i], 0);
  }
}

TEST_F(Ha4b, ReaderChecks) {
  struct row {
    const char* what;
    std::string file;
    std::int32_t dimarr;
    std::string message;
  };
  auto rec = [](bytes p) { return bytes().rec(p).s; };
  const std::vector<row> rows{
      {"non-blank prefix", rec(bytes().text("xx  ").i4(1).i4(1).i4(1).i4(5)), 4, "a record without its leading blanks"},
      {"records missing", rec(bytes().blanks(4).i4(3).i4(2).i4(1).i4(5)) + rec(bytes().blanks(4).i4(1).i4(2).i4(1).i4(6)), 4,
       "records of the array missing or out of order"},
      {"totals differ", rec(bytes().blanks(4).i4(2).i4(2).i4(1).i4(5)) + rec(bytes().blanks(4).i4(1).i4(3).i4(1).i4(6)), 4,
       "records that disagree on the size of the array"},
      {"no room", rec(bytes().blanks(4).i4(1).i4(3).i4(3).i4(5).i4(6).i4(7)), 2,
       "holds 3 values where at most 2 are expected (MMB)"},
      {"fewer values than the total", rec(bytes().blanks(4).i4(1).i4(2).i4(1).i4(5)), 4,
       "fewer or more values than the array's size"},
      {"negative count", rec(bytes().blanks(4).i4(1).i4(2).i4(-1)), 4, "a negative count of values"},
      // The last element the total reaches passes the 4-byte range.
      {"total at the 4-byte limit", rec(bytes().blanks(4).i4(1).i4(2147483647).i4(2).i4(5).i4(6)), 4,
       "holds 2147483647 values where at most 4 are expected"},
  };
  for (const auto& r : rows) {
    std::vector<std::int32_t> b(4, 0);
    std::int32_t total = 0;
    const std::string said = refused(
        "r.dat", r.file, vz::io::access_t::sequential,
        [&] { r1i1bd(u, r.dimarr, "MMB", b.data(), 1, total, "    ", tf, e); }, r.what);
    EXPECT_NE(said.find(r.message), std::string::npos) << r.what << "\n" << said;
  }
}

TEST_F(Ha4b, SkippingAndStreamReading) {
  std::vector<std::int32_t> a(10);
  std::iota(a.begin(), a.end(), 1);
  const std::string names = "ab  cd  ef  ";
  open_unit("s.dat", vz::io::access_t::stream, false);
  wr1i1b(u, 10, a.data(), 1, 10, 7, "    ", e);  // 4 records of 3, 3, 3, 1
  wr1c1b(u, 3, names.data(), 4, 1, 3, 12, "    ", e);
  vz::io::rewind(u);
  skarb(u, 1, "    ", tf, e);
  std::string got(3 * 6, '#');
  std::int32_t total = 0;
  xmrcbd(u, 3, "MMS", got.data(), 6, 1, 4, total, "    ", tf, e);
  EXPECT_EQ(total, 3);
  EXPECT_EQ(got, "ab  ##cd  ##ef  ##");
  vz::io::close(u);
}

// Skipping an array whose records break the layout stops as the user's error (exit 1) with the
// routine's message and the file's name; only the caller's own arguments stop as the program's.
TEST_F(Ha4b, SkippingDamagedArrays) {
  struct row {
    const char* what;
    bool stream;
    std::string file;
    std::string message;
  };
  auto rec = [](bytes p) { return bytes().rec(p).s; };
  const std::vector<row> rows{
      {"prefix not blank", false, rec(bytes().text("ab  ").i4(1).i4(1).i4(1).i4(5)),
       "Header Corrupted: Non blank at start:ab"},
      {"counter does not fall", false,
       rec(bytes().blanks(4).i4(3).i4(3).i4(1).i4(5)) + rec(bytes().blanks(4).i4(1).i4(3).i4(1).i4(6)),
       "E-Records-left counter does not fall by one"},
      {"later prefix not blank", false,
       rec(bytes().blanks(4).i4(2).i4(2).i4(1).i4(5)) + rec(bytes().text("zz  ").i4(1).i4(2).i4(1).i4(6)),
       "Header Corrupted: Non blank at start"},
      {"negative count of records", false, rec(bytes().blanks(4).i4(-3).i4(1).i4(1).i4(5)),
       "E-Unexpected negative NREC"},
      {"8-byte counters on a sequential file", false, rec(bytes().blanks(4).i4(-1)), "E-V3-Header not allowed on 4B file"},
      {"8-byte count below 1", true, rec(bytes().blanks(4).i4(-1)) + rec(bytes().blanks(4).i8(0)),
       "E-Expect NRECI8 to be at least 1"},
      {"8-byte counter does not fall", true,
       rec(bytes().blanks(4).i4(-1)) + rec(bytes().blanks(4).i8(3)) + rec(bytes().blanks(4).i8(1)),
       "E-Expect KRECI8 to decrease by 1 [1]"},
  };
  for (const auto& r : rows) {
    const std::string said =
        refused("k.dat", r.file, r.stream ? vz::io::access_t::stream : vz::io::access_t::sequential,
                [&] { skarb(u, 1, "    ", tf, e); }, r.what);
    EXPECT_NE(said.find(r.message), std::string::npos) << r.what << "\n" << said;
  }
  vz::state::reset_all();
  vz::throw_on_exit();
  write_bytes("k.dat", rec(bytes().blanks(4).i4(1).i4(1).i4(1).i4(5)));
  open_unit("k.dat", vz::io::access_t::sequential, true);
  EXPECT_EQ(exit_code_of([&] { skarb(u, 0, "    ", tf, e); }), 4);
  vz::io::close(u);
}

TEST_F(Ha4b, WriteStyleMarkers) {
  struct row {
    const char* what;
    bool ha;
    std::string type;
  };
  for (const row& r : {row{"Header Array file", true, "ha"}, row{"older layout", false, "4b"}}) {
    vz::ftext<8> wt;
    if (r.ha) {
      open_har(u, "w.har");
      wt = "ha";
      vzflwt("wr", u, wt, e);
      std::int32_t nb = 6;
      vzflnb("wr", u, nb, e);
      close_har(u);
      open_har(u, "w.har", true);
    } else {
      open_unit("w.dat", vz::io::access_t::sequential, false);
      wt = "4b";
      vzflwt("wr", u, wt, e);
      vz::io::rewind(u);
    }
    wt = "??";
    vzflwt("rd", u, wt, e);
    EXPECT_EQ(std::string(wt.trimmed()), r.type) << r.what;
    if (r.ha) {
      std::int32_t nb = 0;
      vzflnb("rd", u, nb, e);
      EXPECT_EQ(nb, 6);
      close_har(u);
    } else {
      vz::io::close(u);
    }
  }
  EXPECT_EQ(out().find("written"), std::string::npos);
  // Without markers: "4b", and 4 blanks.
  open_har(u, "none.har");
  std::int32_t k = 1;
  for (const char* h : {"AAAA", "BBBB", "CCCC", "DDDD", "EEEE", "FFFF"}) putim(u, h, &k, 1, 1, 1, 1, "", e);
  vz::ftext<2> ha = "ha";
  vzflwt("wr", u, ha, e);  // the seventh header
  vz::ftext<2> wt;
  vzflwt("rd", u, wt, e);
  EXPECT_EQ(std::string(wt.view()), "4b");
  std::int32_t nb = 0;
  vzflnb("rd", u, nb, e);
  EXPECT_EQ(nb, 4);
  EXPECT_EQ(exit_code_of([&] { vzflwt("xx", u, wt, e); }), 4);
  EXPECT_NE(out().find("E-Unexpected ACTION:xx"), std::string::npos);
}

TEST_F(Ha4b, UnknownMarkerOnFileIsUserError) {
  // A marker whose value this system never writes: a damaged or foreign file, exit 1.
  open_unit("m.dat", vz::io::access_t::sequential, false);
  vz::ftext<2> wt = "4b";
  vzflwt("wr", u, wt, e);
  vz::io::close(u);
  std::string bytes;
  {
    std::ifstream f("m.dat", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(f), {});
  }
  const std::size_t at = bytes.find("4b", bytes.find("XXWT") + 4);
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, 2, "zz");
  std::ofstream("m.dat", std::ios::binary | std::ios::trunc) << bytes;
  open_unit("m.dat", vz::io::access_t::sequential, true);
  EXPECT_EQ(exit_code_of([&] { vzflwt("rd", u, wt, e); }), 1);
  EXPECT_NE(out().find("E-Unexpected WriteType:zz"), std::string::npos) << out();
}

TEST_F(Ha4b, MarkerWithADamagedTotalIsUserError) {
  // The marker of a file of named records whose array claims two values (a 38-byte file): the count
  // comes from the file, so it is checked as the user's input and the file is named, never as a
  // program parameter (which would be an internal error).
  open_unit("t.dat", vz::io::access_t::sequential, false);
  vz::ftext<2> wt = "4b";
  vzflwt("wr", u, wt, e);
  vz::io::close(u);
  std::string bytes;
  {
    std::ifstream f("t.dat", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(f), {});
  }
  ASSERT_EQ(bytes.size(), 38u);
  // The array record: length 18, four blanks, records to come, total, count, "4b".
  const std::size_t total_at = 12 + 4 + 4 + 4;
  ASSERT_EQ(bytes[total_at], 1);
  bytes[total_at] = 2;
  std::ofstream("t.dat", std::ios::binary | std::ios::trunc) << bytes;
  open_unit("t.dat", vz::io::access_t::sequential, true);
  EXPECT_EQ(exit_code_of([&] { vzflwt("rd", u, wt, e); }), 1);
  EXPECT_NE(out().find("'t.dat'"), std::string::npos) << out();
  EXPECT_EQ(out().find("Parameter"), std::string::npos) << out();
}

TEST_F(Ha4b, MarkerLengthBeyondAnyRecordIsRefused) {
  // The string length in the marker header's type record is the file's word: a damaged one that
  // claims more characters than a record can hold is refused (exit 1), with no room made for it.
  open_har(u, "l.har");
  vz::ftext<2> wt = "ha";
  vzflwt("wr", u, wt, e);
  close_har(u);
  std::string b = file_bytes("l.har");
  const std::size_t name = b.find("XXWT");
  ASSERT_NE(name, std::string::npos);
  const std::size_t type_rec = name + 4 + 4;  // past the name and its closing length
  ASSERT_EQ(get_le<std::int32_t>(reinterpret_cast<const unsigned char*>(b.data() + type_rec)), 92);
  const std::size_t length_at = type_rec + 4 + 88;
  ASSERT_EQ(get_le<std::int32_t>(reinterpret_cast<const unsigned char*>(b.data() + length_at)), 2);
  for (const std::int32_t claimed : {30000, 0x7fffffff}) {
    SCOPED_TRACE(claimed);
    for (int k = 0; k < 4; ++k) b[length_at + static_cast<std::size_t>(k)] = static_cast<char>((claimed >> (8 * k)) & 0xff);
    write_bytes("l.har", b);
    open_har(u, "l.har", true);
    EXPECT_EQ(exit_code_of([&] { vzflwt("rd", u, wt, e); }), 1);
    EXPECT_NE(out().find("E-ATTEMPT TO READ TOO MANY CHARACTERS"), std::string::npos) << out();
    EXPECT_NE(out().find("LENTOREAD = " + std::to_string(claimed)), std::string::npos);
    close_har(u);
  }
  // A negative length is refused before any characters are copied, also where the write type is
  // asked for before the file's index is made (as when a file is opened to find whether it is a
  // Header Array file).
  for (const std::int32_t claimed : {-1, -5}) {
    SCOPED_TRACE(claimed);
    for (int k = 0; k < 4; ++k) b[length_at + static_cast<std::size_t>(k)] = static_cast<char>((claimed >> (8 * k)) & 0xff);
    write_bytes("l.har", b);
    vz::io::open_spec how;
    how.file = "l.har";
    how.status = vz::io::status_t::old_file;
    how.access = vz::io::access_t::stream;
    how.form = vz::io::form_t::unformatted;
    how.action = vz::io::action_t::read;
    ASSERT_EQ(vz::io::open(u, how), 0);
    clear_output();
    EXPECT_EQ(exit_code_of([&] { vzflwt("rd", u, wt, e); }), 1);
    EXPECT_NE(out().find("Header Corrupted: String length too small"), std::string::npos) << out();
    vz::io::close(u);
  }
}

TEST_F(Ha4b, DirectAccessVectors) {
  struct row {
    std::int64_t n;
    std::vector<std::int64_t> heads;  // KREC, N, FIRST of each data record
  };
  const std::vector<row> rows{{0, {1, 0, 1}}, {180, {1, 180, 1}}, {181, {2, 180, 1, 1, 1, 181}},
                              {360, {2, 180, 1, 1, 180, 181}}};
  for (const auto& r : rows) {
    open_unit("d.dat", vz::io::access_t::direct, false, 20 + 180 * 8);
    std::vector<double> v(static_cast<std::size_t>(r.n));
    std::iota(v.begin(), v.end(), 0.5);
    wrvda(u, 3, r.n, false, 0, nullptr, true, r.n, v.data(), e);
    std::vector<char> rec(20 + 180 * 8);
    vz::io::read_direct(u, 3, rec.data(), 16);
    EXPECT_EQ(get_le<std::int64_t>(reinterpret_cast<unsigned char*>(rec.data())), static_cast<std::int64_t>(r.heads.size() / 3 + 1));
    EXPECT_EQ(get_le<std::int64_t>(reinterpret_cast<unsigned char*>(rec.data() + 8)), r.n);
    for (std::size_t k = 0; k < r.heads.size() / 3; ++k) {
      vz::io::read_direct(u, 4 + static_cast<std::int64_t>(k), rec.data(), 20);
      const auto* p = reinterpret_cast<unsigned char*>(rec.data());
      EXPECT_EQ(get_le<std::int64_t>(p), r.heads[3 * k]) << r.n;
      EXPECT_EQ(get_le<std::int32_t>(p + 8), r.heads[3 * k + 1]) << r.n;
      EXPECT_EQ(get_le<std::int64_t>(p + 12), r.heads[3 * k + 2]) << r.n;
    }
    std::vector<double> w(static_cast<std::size_t>(r.n), -1.0);
    rdvda(u, 3, r.n, false, 0, nullptr, true, r.n, w.data(), e);
    EXPECT_EQ(w, v);
    vz::io::close(u);
  }
}

TEST_F(Ha4b, DirectAccessErrors) {
  open_unit("e.dat", vz::io::access_t::direct, false, 20 + 180 * 4);
  std::vector<float> v(200, 1.0f);
  wrvda(u, 1, 200, true, 200, v.data(), false, 0, nullptr, e);
  wrvda(u, 3, 10, true, 10, v.data(), false, 0, nullptr, e);  // overwrites the first run's second data record
  struct row {
    const char* what;
    std::function<void()> call;
    std::string message;
  };
  std::vector<float> w(200);
  const std::vector<row> rows{
      {"both flags", [&] { rdvda(u, 1, 200, true, 200, w.data(), true, 200, nullptr, e); }, "E-Error specifying logicals"},
      {"size of the single vector", [&] { wrvda(u, 1, 200, true, 199, v.data(), false, 0, nullptr, e); },
       "E-Size error, single case"},
      {"other total", [&] { rdvda(u, 1, 150, true, 150, w.data(), false, 0, nullptr, e); },
       "E-Expect TotalNumHere=TotalSizeVectorToRead"},
      {"broken chain", [&] { rdvda(u, 1, 200, true, 200, w.data(), false, 0, nullptr, e); }, "E-Expect KREC to decrease by 1"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(exit_code_of(r.call), 4) << r.what;
    EXPECT_NE(out().find(r.message), std::string::npos) << r.what;
  }
  EXPECT_NE(out().find("TotalNumHere=200, TotalSizeVectorToRead=150"), std::string::npos);
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::ha::test
