// Files whose sizes, counts and dimensions lie: each ends with its message and exit code (never a
// crash, an uncaught exception or an allocation the file cannot justify), whether the lie is met
// while indexing, while reading a header's values or while printing them with ha_dump.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/ftext.hpp"
#include "core/termination.hpp"
#include "core/text_array.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/ha_calls.hpp"
#include "ha_file_util.hpp"
#include "ha_test_util.hpp"
#include "headerarray/read_write_error_handler.hpp"

namespace vz::ha::test {
namespace VZ_TEST_FILE {
namespace {

namespace rweh = read_write_error_handler;

bytes name_rec(const std::string& n) { return bytes().text(n); }

bytes type_rec(const std::string& type, const std::string& store, std::vector<std::int32_t> dims,
               std::int32_t said = -1) {
  bytes p;
  p.blanks(4).text(type).text(store).text(std::string(70, ' '));
  p.i4(said >= 0 || said < -1 ? said : static_cast<std::int32_t>(dims.size()));
  for (auto d : dims) p.i4(d);
  return p;
}

// The start of a version-3 header: name and type records.
bytes v3_start(const std::string& name) {
  bytes f;
  f.rec(name_rec(name)).rec(type_rec("V4", "Ver4", {}));
  return f;
}

// A version-3 subheader's name, information and friends records.
bytes v3_sub(const std::string& sub, char type, const std::string& store, std::vector<std::int32_t> dims,
             std::int32_t said_ndim = -1, std::vector<std::string> friends = {}, std::int32_t said_friends = -1) {
  bytes f;
  f.rec(bytes().blanks(4).text(sub));
  bytes info;
  info.blanks(8).text(std::string(1, type)).text("t").text(store).text("DATA      ");
  info.i4(said_ndim != -1 ? said_ndim : static_cast<std::int32_t>(dims.size()));
  for (auto d : dims) info.i4(d);
  f.rec(info);
  bytes fr;
  fr.blanks(8).i4(said_friends != -1 ? said_friends : static_cast<std::int32_t>(friends.size()));
  for (const auto& x : friends) fr.text(x);
  f.rec(fr);
  return f;
}

bytes end_rec() { return bytes().rec(bytes().blanks(4).text("END ")); }

struct bad_file {
  const char* what;
  std::string bytes;
  std::string message;
  int exit_code;
};

// Faults met while indexing.
std::vector<bad_file> indexing_cases() {
  std::vector<bad_file> c;
  {
    // 84 + 4 * 0x40000002 wraps to 92 in 4 bytes: a billion dimensions in a 92-byte record.
    bytes f;
    f.rec(name_rec("WRAP"));
    bytes t = type_rec("2R", "FULL", {2, 1}, 0x40000002);
    f.rec(t);
    c.push_back({"type record whose dimension count wraps the length check", f.s, "E-Record length mismatch", 1});
  }
  {
    bytes f = v3_start("INFO");
    f.s += v3_sub("DATA", 'r', "FULL", {1}, 0x40000001).s;
    c.push_back({"information record whose dimension count wraps", f.s, "E-Record length mismatch", 1});
  }
  {
    // A negative count whose 4-byte product with 4 wraps to the record's length.
    bytes f = v3_start("NEGD");
    f.s += v3_sub("DATA", 'r', "FULL", {1}, static_cast<std::int32_t>(0xC0000001)).s;
    c.push_back({"information record with a negative dimension count", f.s, "E-Record length mismatch", 1});
  }
  {
    bytes f = v3_start("FRND");
    f.s += v3_sub("DATA", 'r', "FULL", {1}, -1, {"0001"}, 0x40000001).s;
    c.push_back({"friends record whose count wraps", f.s, "E-Record length mismatch", 1});
  }
  {
    // An element-name list whose count times 12 wraps to the record's length.
    bytes f;
    f.rec(name_rec("COEF")).rec(type_rec("RE", "FULL", {2, 1, 1, 1, 1, 1, 1}));
    bytes se;
    se.blanks(4).i4(1).i4(1).i4(1).text("VAL         ").i4(1).text("REG         ").text("k").i4(0).i4(0);
    f.rec(se);
    f.rec(bytes().blanks(4).i4(1).i4(2).i4(0x15555556).text("usa     "));  // 24 bytes
    c.push_back({"element-name list whose count wraps", f.s, "E-Wrong value count in data block", 1});
  }
  {
    bytes f;
    f.rec(name_rec("NEG ")).rec(type_rec("2R", "FULL", {-3, 1}));
    c.push_back({"negative dimension of a matrix", f.s, std::string(rweh::msg_bad_dimension), 1});
  }
  {
    bytes f = v3_start("NEGV");
    f.s += v3_sub("DATA", 'r', "FULL", {2, -1}).s;
    c.push_back({"negative dimension of a version-3 array", f.s, std::string(rweh::msg_bad_dimension), 1});
  }
  {
    // A name header of 536 million strings of 4 characters in a file of a few hundred bytes.
    bytes f = v3_start("HUGE");
    f.s += v3_sub("HNAM", 'c', "FULL", {4, 536870912}).s;
    f.rec(v3(1, 1, 1).text("HUGE"));
    f.s += end_rec().s;
    c.push_back({"name header claiming 536 million strings", f.s, std::string(rweh::msg_beyond_file), 1});
  }
  {
    // The same claim in sparse storage: no more values than bytes left in the file.
    bytes f = v3_start("SPRS");
    f.s += v3_sub("0001", 'i', "SPSE", {536870912}).s;
    f.rec(v3(1, 0, 1));
    f.s += end_rec().s;
    c.push_back({"sparse subheader claiming 536 million values", f.s, std::string(rweh::msg_beyond_file), 1});
  }
  {
    // Dimensions whose product passes 8 bytes.
    bytes f = v3_start("OVER");
    f.s += v3_sub("DATA", 'r', "SPSE", {65536, 65536, 65536, 65536}).s;
    f.rec(v3(1, 0, 1));
    f.s += end_rec().s;
    c.push_back({"dimensions whose product passes 8 bytes", f.s, std::string(rweh::msg_beyond_file), 1});
  }
  return c;
}

class HaMalformedSizes : public vz::test::VzTest {};

// Faults met while reading a header's values through the call-level readers: the counters of a
// record are read only once the record is known to hold them, and in 8 bytes.
struct bad_read {
  const char* what;
  std::string bytes;
  char reader;  // 'r' real matrix, 'c' character vector
  std::string message;
  int exit_code;
};

std::vector<bad_read> reading_cases() {
  std::vector<bad_read> c;
  auto matrix = [](const bytes& data) {
    bytes f;
    f.rec(name_rec("MATR")).rec(type_rec("2R", "FULL", {2, 1}));
    f.rec(data);
    return f.s;
  };
  c.push_back({"matrix record too short for its counters", matrix(bytes().blanks(4).i4(1)), 'r',
               std::string(rweh::msg_value_count), 1});
  // Row range -2147483648 .. 2147483647: its length wraps in 4 bytes.
  c.push_back({"matrix record whose row range wraps",
               matrix(bytes().blanks(4).i4(1).i4(2).i4(1).i4(-2147483647 - 1).i4(2147483647).i4(1).i4(1).r4(1.0f)),
               'r', std::string(rweh::msg_value_count), 1});
  c.push_back({"matrix record whose ranges multiply past 8 bytes",
               matrix(bytes().blanks(4).i4(1).i4(2).i4(1).i4(-2147483647 - 1).i4(2147483647).i4(-2147483647 - 1)
                          .i4(2147483647).r4(1.0f)),
               'r', std::string(rweh::msg_value_count), 1});
  {
    bytes f;
    f.rec(name_rec("CHRS")).rec(type_rec("1C", "FULL", {2, 4}));
    f.rec(bytes().blanks(4).i4(1));
    c.push_back({"string record too short for its counters", f.s, 'c', std::string(rweh::msg_length_mismatch), 1});
  }
  return c;
}

TEST_F(HaMalformedSizes, ReadingStopsWithItsMessage) {
  for (const auto& c : reading_cases()) {
    SCOPED_TRACE(c.what);
    vz::state::reset_all();
    vz::throw_on_exit();
    rweh::last_failure = {};
    write_bytes("bad.har", c.bytes);
    open_har(63, "bad.har", true);
    const std::size_t before = out().size();
    vz::errmes_t e;
    vz::ftext<70> lname;
    const int code = exit_code_of([&] {
      if (c.reader == 'r') {
        std::vector<float> v(2, -1.0f);
        getrmc(63, "MATR", v.data(), 2, 1, 2, 1, lname, e);
      } else {
        std::string chars(8, '#');
        std::int32_t nread = 0, chl = 0;
        getcvn(63, "CHRS", vz::text_array_ref(chars.data(), 4, 2), 2, 1, nread, chl, lname, e);
      }
    });
    EXPECT_EQ(code, c.exit_code);
    const std::string said = out().substr(before) + rweh::last_failure.message;
    EXPECT_NE(said.find(c.message), std::string::npos) << said;
    close_har(63);
  }
}

// Vectors on direct-access work files whose counters sit at the 8-byte limits.
TEST_F(HaMalformedSizes, DirectAccessCountersAtTheLimits) {
  constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
  struct row {
    const char* what;
    std::int64_t krec0, krec1, first;
    std::string message;
  };
  const std::vector<row> rows{
      {"first position at the largest integer", 2, 1, most, "E-Too many numbers on the file"},
      {"records-left counter at the largest integer", std::numeric_limits<std::int64_t>::min(), most, 1,
       "E-Expect KREC to decrease by 1"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    vz::state::reset_all();
    vz::throw_on_exit();
    vz::io::open_spec how;
    how.file = "d.dat";
    how.status = vz::io::status_t::replace;
    how.access = vz::io::access_t::direct;
    how.form = vz::io::form_t::unformatted;
    how.action = vz::io::action_t::readwrite;
    how.recl = 20 + 180 * 4;
    ASSERT_EQ(vz::io::open(64, how), 0);
    std::string r1 = bytes().i8(r.krec0).i8(10).s;
    r1.resize(20 + 180 * 4, '\0');
    std::string r2 = bytes().i8(r.krec1).i4(10).i8(r.first).s;
    r2.resize(20 + 180 * 4, '\0');
    ASSERT_EQ(vz::io::write_direct(64, 1, r1.data(), r1.size()), 0);
    ASSERT_EQ(vz::io::write_direct(64, 2, r2.data(), r2.size()), 0);
    std::vector<float> v(10, -1.0f);
    vz::errmes_t e;
    const std::size_t before = out().size();
    EXPECT_EQ(exit_code_of([&] { rdvda(64, 1, 10, true, 10, v.data(), false, 0, nullptr, e); }), 4);
    EXPECT_NE(out().substr(before).find(r.message), std::string::npos) << out().substr(before);
    vz::io::close(64);
  }
}

// A record of the older "4b" layout whose length field claims a gigabyte in a file of a few
// bytes is refused before any buffer is made for it (sequential and stream units alike).
TEST_F(HaMalformedSizes, FourByteLayoutRecordBeyondTheFile) {
  for (const auto access : {vz::io::access_t::sequential, vz::io::access_t::stream}) {
    vz::state::reset_all();
    vz::throw_on_exit();
    bytes f;
    f.i4(0x40000000).blanks(4).i4(1).i4(1).i4(1).i4(5).i4(0x40000000);
    write_bytes("big.dat", f.s);
    vz::io::open_spec how;
    how.file = "big.dat";
    how.status = vz::io::status_t::old_file;
    how.access = access;
    how.form = vz::io::form_t::unformatted;
    how.action = vz::io::action_t::read;
    ASSERT_EQ(vz::io::open(64, how), 0);
    std::vector<std::int32_t> v(4, 0);
    std::int32_t total = 0;
    vz::ftext<4> tf;
    vz::errmes_t e;
    const std::size_t before = out().size();
    const int code = exit_code_of([&] { r1i1bd(64, 4, "MMI", v.data(), 1, total, "    ", tf, e); });
    EXPECT_EQ(code, 1);
    EXPECT_NE(out().substr(before).find("ROUTINE:R1I1BD"), std::string::npos) << out().substr(before);
    vz::io::close(64);
  }
}

TEST_F(HaMalformedSizes, IndexingStopsWithItsMessage) {
  for (const auto& c : indexing_cases()) {
    SCOPED_TRACE(c.what);
    vz::state::reset_all();
    vz::throw_on_exit();
    rweh::last_failure = {};
    write_bytes("bad.har", c.bytes);
    const std::size_t before = out().size();
    const int code = exit_code_of([&] { open_har(63, "bad.har", true); });
    EXPECT_EQ(code, c.exit_code);
    const std::string said = out().substr(before) + rweh::last_failure.message;
    EXPECT_NE(said.find(c.message), std::string::npos) << said;
    EXPECT_NE(said.find("bad.har"), std::string::npos) << said;
    vz::io::close(63);
  }
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::ha::test
