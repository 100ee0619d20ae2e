// Indexing files that are not sound Header Array files: each stops with its message and exit code;
// sound oddities (an empty file, sparse real headers) are accepted.
#include <gtest/gtest.h>

#include <csignal>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/stop_signals.hpp"
#include "core/termination.hpp"
#include "headerarray/read_write_error_handler.hpp"
#include "ha_file_util.hpp"
#include "ha_test_util.hpp"

namespace vz::ha::test {
namespace VZ_TEST_FILE {
namespace {

constexpr std::string_view rweh_not_a_header = read_write_error_handler::msg_not_a_header;

bytes type_rec(const std::string& type, const std::string& store, std::vector<std::int32_t> dims) {
  bytes p;
  p.blanks(4).text(type).text(store).text(std::string(70, ' ')).i4(static_cast<std::int32_t>(dims.size()));
  for (auto d : dims) p.i4(d);
  return p;
}

bytes name_rec(const std::string& n) { return bytes().text(n); }

// A sound 2R header of 2 x 1 values.
bytes good_2r(const std::string& name) {
  bytes f;
  f.rec(name_rec(name)).rec(type_rec("2R", "FULL", {2, 1}));
  f.rec(bytes().blanks(4).i4(1).i4(2).i4(1).i4(1).i4(2).i4(1).i4(1).r4(1.0f).r4(2.0f));
  return f;
}

// A version-3 header of 4 reals whose DATA records carry the given counts.
bytes v3_header(const std::string& name, std::vector<std::int64_t> counts, const std::string& sub = "DATA") {
  bytes f;
  f.rec(name_rec(name));
  bytes t;
  t.blanks(4).text("V4").text("Ver4").text(std::string(70, ' ')).i4(0);
  f.rec(t);
  f.rec(bytes().blanks(4).text(sub));
  f.rec(bytes().blanks(8).text("r").text("t").text("FULL").text("DATA      ").i4(1).i4(4));
  f.rec(bytes().blanks(8).i4(0));
  std::int64_t first = 1;
  for (auto c : counts) {
    f.rec(v3(c, 1, first).r4(1.0f));
    ++first;
  }
  f.rec(bytes().blanks(4).text("END "));
  return f;
}

// An RE header over one set REG of 2 elements, with the set/element record's fields given.
bytes re_header(std::int32_t nunique, char status, int lists) {
  bytes f;
  f.rec(name_rec("COEF")).rec(type_rec("RE", "FULL", {2, 1, 1, 1, 1, 1, 1}));
  bytes se;
  se.blanks(4).i4(nunique).i4(1).i4(1).text("VAL         ").i4(1).text("REG         ").text(std::string(1, status)).i4(0).i4(0);
  f.rec(se);
  for (int k = 0; k < lists; ++k) f.rec(bytes().blanks(4).i4(1).i4(2).i4(2).text("usa         eu          "));
  return f;
}

// A 2R header of one column of `records` x 3 values, one record per block of 3 rows (counts
// records, records - 1, ..., 1).
bytes long_2r(const std::string& name, std::int32_t records) {
  bytes f;
  f.rec(name_rec(name)).rec(type_rec("2R", "FULL", {3 * records, 1}));
  for (std::int32_t k = 1; k <= records; ++k)
    f.rec(bytes().blanks(4).i4(records - k + 1).i4(3 * records).i4(1).i4(3 * k - 2).i4(3 * k).i4(1).i4(1).r4(1.0f).r4(
        2.0f).r4(3.0f));
  return f;
}

// A sparse RL header of 2 values, one of them nonzero: the block's head record (no count) and one
// nonzero record.
bytes sparse_rl(const std::string& name) {
  bytes f;
  f.rec(name_rec(name)).rec(type_rec("RL", "SPSE", {2, 1, 1, 1, 1, 1, 1}));
  f.rec(bytes().blanks(4).i4(1).i4(4).i4(4).blanks(80));
  f.rec(bytes().blanks(4).i4(1).i4(1).i4(1).i4(2).r4(5.0f));
  return f;
}

const std::string zeros(std::size_t n) { return std::string(n, '\0'); }

struct bad_file {
  const char* what;
  std::string bytes;
  std::string message;
  int exit_code;
};

class HaMalformed : public vz::test::VzTest {};

TEST_F(HaMalformed, EachStopsWithItsMessage) {
  bytes l92;
  l92.rec(type_rec("2R", "FULL", {2, 1}));
  bytes v5;
  v5.rec(name_rec("ABCD")).rec(type_rec("V5", "Ver5", {}));
  bytes vx;
  vx.rec(name_rec("ABCD")).rec(type_rec("VX", "FULL", {}));
  bytes dl;
  dl.rec(name_rec("ABCD")).rec(type_rec("DL", "FULL", {}));
  bytes d3;
  d3.rec(name_rec("ABCD")).rec(type_rec("2R", "FULL", {2, 1, 1}));
  bytes sp;
  sp.rec(name_rec("ABCD")).rec(type_rec("2I", "SPSE", {2, 1}));
  bytes st;
  st.rec(name_rec("ABCD")).rec(type_rec("RL", "HUGE", {2, 1, 1, 1, 1, 1, 1}));
  std::string mism = good_2r("ABCD").s;
  mism[8] = 5;  // the name record's closing length
  std::string cut = good_2r("ABCD").s;
  cut.resize(cut.size() - 6);
  bytes badlen;
  badlen.rec(name_rec("ABCD"));
  bytes tr = type_rec("2R", "FULL", {2, 1});
  tr.i4(7);  // one more dimension than it says
  badlen.rec(tr);
  std::string nonblank = good_2r("ABCD").s;
  nonblank[12 + 4] = 'x';  // the type record's blank prefix
  const std::vector<bad_file> cases{
      {"first record not a name record", l92.s, "Not a header array file or corrupted file ", 1},
      {"later version", v5.s, "This program is too old to deal with files header Type V5", 1},
      {"unknown version", vx.s, "Unknown Header Type VX", 1},
      {"earlier attempted version", dl.s, "Found previous attempted version DL", 1},
      {"matrix of three dimensions", d3.s, "Number of dimensions on Header /= 2", 1},
      {"sparse integer matrix", sp.s, "Storage Type /= FULL", 1},
      {"unknown storage", st.s, "Storage Type Unknown", 1},
      {"record counts 3, 2, 2", v3_header("ABCD", {3, 2, 2}).s, "nrec problem", 1},
      {"blank subheader name", v3_header("ABCD", {1}, "    ").s, "Problem blanks when subhead expected", 1},
      {"length fields differ", mism, "E-Record length mismatch", 1},
      {"file cut inside a record", good_2r("ABCD").s + cut, "E-End of file during read", 1},
      {"type record longer than its dimensions", badlen.s, "E-Record length mismatch", 1},
      {"non-blank prefix", nonblank, "E-Nonblank at start of record", 1},
      {"fewer element lists than announced", re_header(2, 'k', 1).s, "nunique /= nread", 1},
      {"unknown argument status", re_header(1, 'x', 1).s, "Bad ArgStatus", 1},
      // Nothing but the next header may follow the end of a header: a file followed by zero bytes
      // (records of length 0), or by any other record, is damaged.
      {"zero bytes after the last header", good_2r("ABCD").s + zeros(8), std::string(rweh_not_a_header), 1},
      {"many zero bytes after the last header", good_2r("ABCD").s + zeros(4096), std::string(rweh_not_a_header), 1},
      {"zero bytes after a version-3 header", v3_header("ABCD", {2, 1}).s + zeros(8), std::string(rweh_not_a_header),
       1},
      {"zero bytes after a sparse header", sparse_rl("SPAR").s + zeros(8), std::string(rweh_not_a_header), 1},
      {"zero bytes after a header of many records", long_2r("LONG", 5).s + zeros(16),
       std::string(rweh_not_a_header), 1},
      {"zero bytes between two headers", good_2r("ABCD").s + zeros(8) + good_2r("EFGH").s,
       std::string(rweh_not_a_header), 1},
      {"a record after the end of a header", good_2r("ABCD").s + bytes().rec(bytes().blanks(4).i4(1).i4(0)).s,
       std::string(rweh_not_a_header), 1},
      {"a record after the end of a version-3 header",
       v3_header("ABCD", {1}).s + bytes().rec(bytes().blanks(8).i8(1)).s, std::string(rweh_not_a_header), 1},
      {"a record of 3 bytes inside a header",
       bytes().rec(name_rec("ABCD")).rec(type_rec("2R", "FULL", {2, 1})).rec(bytes().blanks(3)).s,
       std::string(rweh_not_a_header), 1},
      // Bytes too few for a record after the last header are no header either: 1 to 7 of them.
      {"one zero byte after the last header", good_2r("ABCD").s + zeros(1), std::string(rweh_not_a_header), 1},
      {"three zero bytes after the last header", good_2r("ABCD").s + zeros(3), std::string(rweh_not_a_header), 1},
      {"five zero bytes after the last header", good_2r("ABCD").s + zeros(5), std::string(rweh_not_a_header), 1},
      {"seven zero bytes after the last header", good_2r("ABCD").s + zeros(7), std::string(rweh_not_a_header), 1},
      {"five zero bytes after a version-3 header", v3_header("ABCD", {2, 1}).s + zeros(5),
       std::string(rweh_not_a_header), 1},
  };
  for (const auto& c : cases) {
    vz::state::reset_all();
    vz::throw_on_exit();
    read_write_error_handler::last_failure = {};
    write_bytes("bad.har", c.bytes);
    const std::size_t before = out().size();
    const int code = exit_code_of([&] { open_har(63, "bad.har", true); });
    EXPECT_EQ(code, c.exit_code) << c.what;
    // Every stop ends with its own message, as printed (the record checks' too, after their
    // report of the file and the header).
    const std::string said = out().substr(before);
    EXPECT_NE(said.find(stop_line(c.message)), std::string::npos) << c.what << "\n" << said;
    vz::io::close(63);
  }
  EXPECT_NE(out().find("bad.har"), std::string::npos);
}

// The damaged tail is named in the report: the file, and the header after whose end it begins.
TEST_F(HaMalformed, BytesAfterTheLastHeaderNameTheFileAndTheHeader) {
  write_bytes("tail.har", good_2r("GOOD").s + good_2r("LAST").s + zeros(64));
  EXPECT_EQ(exit_code_of([&] { open_har(63, "tail.har", true); }), 1);
  const std::string said =
      "%% File 'tail.har' is damaged: it holds bytes after the end of header 'LAST' that are not a header.";
  EXPECT_NE(out().find(said), std::string::npos) << out();
  EXPECT_EQ(read_write_error_handler::last_failure.message, rweh_not_a_header);
}

// A file of 200 MB of zero bytes after its headers (a hole: no disk space) is refused at its first
// zero record, without walking the rest.
TEST_F(HaMalformed, ALongTailOfZeroBytesIsRefusedAtOnce) {
  write_bytes("tail.har", good_2r("ABCD").s);
  std::filesystem::resize_file("tail.har", std::filesystem::file_size("tail.har") + (std::uintmax_t{200} << 20));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(exit_code_of([&] { open_har(63, "tail.har", true); }), 1);
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2.0);
  EXPECT_EQ(read_write_error_handler::last_failure.message, rweh_not_a_header);
}

// A stop signal that comes while a file is indexed stops the run at the next record the walk over
// the file's records takes (nothing else on the way notices it), over a version-1 header's data
// records and over a version-3 header's data block alike: the damage at the end of each file is
// never reached.
TEST_F(HaMalformed, AStopSignalStopsTheWalkOverAFilesRecords) {
  std::vector<std::int64_t> counts;
  for (std::int64_t k = 500; k >= 2; --k) counts.push_back(k);
  counts.push_back(2);
  struct row {
    const char* what;
    std::string file;
    std::string damage;
  };
  const row rows[] = {{"a version-1 header followed by zero bytes", long_2r("LONG", 2000).s + zeros(8),
                       std::string(rweh_not_a_header)},
                      {"a version-3 header whose last count is wrong", v3_header("V3HD", counts).s, "nrec problem"}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    write_bytes("long.har", r.file);
    for (const bool signal : {false, true}) {
      vz::state::reset_all();
      vz::throw_on_exit();
      read_write_error_handler::last_failure = {};
      const std::size_t before = out().size();
      if (signal) vz::stop_signals::pending = SIGTERM;
      EXPECT_EQ(exit_code_of([&] { open_har(63, "long.har", true); }), 1);
      const bool stopped = out().find("The run was stopped by signal 15 (SIGTERM).", before) != std::string::npos;
      EXPECT_EQ(stopped, signal) << out().substr(before);
      EXPECT_EQ(read_write_error_handler::last_failure.message, signal ? "" : r.damage);
      EXPECT_EQ(vz::stop_signals::pending, 0);
      vz::io::close(63);
    }
  }
}

TEST_F(HaMalformed, ReportsOfRecordChecksNameTheFileAndHeader) {
  std::string mism = good_2r("GOOD").s + good_2r("ABCD").s;
  mism[mism.size() - 4] = 5;  // the closing length of ABCD's data record
  write_bytes("m.har", mism);
  EXPECT_EQ(exit_code_of([&] { open_har(63, "m.har", true); }), 1);
  EXPECT_NE(out().find("Encountered error while reading file"), std::string::npos);
  EXPECT_NE(out().find("m.har\""), std::string::npos);
  EXPECT_NE(out().find("at header \"ABCD\""), std::string::npos);
  EXPECT_EQ(read_write_error_handler::last_failure.code, read_write_error_handler::damaged_file_code);
  EXPECT_NE(out().find("(E-Record length mismatch)"), std::string::npos) << out();
}

TEST_F(HaMalformed, SoundOdditiesAreAccepted) {
  // Headers of many records, a sparse one among them, each followed directly by the next header
  // or by the end of the file.
  write_bytes("many.har", long_2r("LONG", 7).s + sparse_rl("SPAR").s + v3_header("V3HD", {2, 1}).s + good_2r("LAST").s);
  open_har(63, "many.har", true);
  EXPECT_EQ(har_files::get_headers_on_file(63), (std::vector<std::string>{"LONG", "SPAR", "V3HD", "LAST"}));
  close_har(63);
  write_bytes("empty.har", "");
  open_har(63, "empty.har", true);
  EXPECT_TRUE(har_files::get_headers_on_file(63).empty());
  close_har(63);
  bytes rl;
  rl.rec(name_rec("SPAR")).rec(type_rec("RL", "SPSE", {2, 1, 1, 1, 1, 1, 1}));
  rl.rec(bytes().blanks(4).i4(1).i4(2).i4(1));
  write_bytes("rl.har", rl.s + v3_header("V3HD", {3, 2, 1}).s);
  open_har(63, "rl.har", true);
  EXPECT_EQ(har_files::get_headers_on_file(63), (std::vector<std::string>{"SPAR", "V3HD"}));
  close_har(63);
  // An RE header whose set information is unknown reads no lists, whatever nunique says.
  bytes re = re_header(7, 'k', 0);
  std::string s = re.s;
  s[12 + 120 + 4 + 28] = 0;  // know_sets false
  write_bytes("re.har", s);
  open_har(63, "re.har", true);
  EXPECT_TRUE(har_files::file_has_header(63, "COEF"));
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::ha::test
