// Full blocks of the file's type read straight into a contiguous array, several records at a
// time: the same values, checks and end position as records read one by one, from memory and
// from a unit of the I/O run time.
#include <gtest/gtest.h>

#include "core/io_runtime.hpp"
#include "core/termination.hpp"
#include "headerarray/har_data_numeric.hpp"
#include "ha_test_util.hpp"

namespace vz::ha::test {
namespace VZ_TEST_FILE {
namespace {

namespace rweh = read_write_error_handler;

// A version-3 full block of real records with the given counts, values 1, 2, 3... in order.
std::string block(const std::vector<std::int64_t>& counts) {
  bytes b;
  std::int64_t first = 1;
  auto nrec = static_cast<std::int64_t>(counts.size());
  for (const std::int64_t c : counts) {
    bytes p = v3(nrec--, c, first);
    for (std::int64_t k = 0; k < c; ++k) p.r4(static_cast<float>(first + k));
    first += c;
    b.rec(p);
  }
  return b.s;
}

// A block of one record with the single value 9, to read after the block under test.
std::string marker() { return bytes().rec(v3(1, 1, 1).r4(9.0f)).s; }

std::vector<float> ramp(std::int64_t n) {
  std::vector<float> v(static_cast<std::size_t>(n));
  for (std::int64_t i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = static_cast<float>(i + 1);
  return v;
}

class DirectRead : public HaTest, public ::testing::WithParamInterface<bool> {
 protected:
  static constexpr std::int32_t disk_unit = 24;
  // The file on the unit under test: the memory file, or a file on disk opened on a unit of the
  // I/O run time.
  std::int32_t put(const std::string& b) {
    if (!GetParam()) {
      load(b);
      return unit;
    }
    write_file("direct.har", b);
    vz::io::open_spec how;
    how.file = "direct.har";
    how.status = vz::io::status_t::old_file;
    how.access = vz::io::access_t::stream;
    how.form = vz::io::form_t::unformatted;
    EXPECT_EQ(vz::io::open(disk_unit, how), 0);
    return disk_unit;
  }
};

TEST_P(DirectRead, ValuesAndEndPositionOfEveryLayout) {
  struct layout {
    const char* what;
    std::vector<std::int64_t> counts;
  };
  const std::vector<layout> layouts{
      {"equal records and a short last one", {7996, 7996, 7996, 4012}},
      {"one record", {30000}},
      {"a record longer than the ones before", {6000, 6000, 9000, 9000}},
      {"records smaller than a transfer is worth", {10, 29980, 10}},
  };
  for (const layout& l : layouts) {
    std::int64_t n = 0;
    for (const auto c : l.counts) n += c;
    const std::int32_t u = put(block(l.counts) + marker());
    std::vector<float> dst(static_cast<std::size_t>(n), -1.0f);
    walk w(whole({static_cast<std::int32_t>(n)}));
    read_v3<'r', 'r'>(u, view(dst), w, false);
    EXPECT_EQ(dst, ramp(n)) << l.what;
    // The unit stands just after the block: the next block reads.
    std::vector<float> one(1);
    walk w1(whole({1}));
    read_v3<'r', 'r'>(u, view(one), w1, false);
    EXPECT_EQ(one[0], 9.0f) << l.what;
    if (GetParam()) vz::io::close(disk_unit);
  }
}

TEST_P(DirectRead, WalkOfSeveralRunsInsideALargerArray) {
  // Runs of 5000 elements of a 6000 x 6 array: records end inside runs and runs inside records.
  const std::int32_t u = put(block({7996, 7996, 7996, 6012}));
  std::vector<float> dst(36000, -1.0f);
  walk w(part({6000, 6}, {2, 1}, {5000, 6}));
  read_v3<'r', 'r'>(u, view(dst), w, false);
  for (std::size_t j = 0; j < 6; ++j) {
    EXPECT_EQ(dst[6000 * j], -1.0f);
    EXPECT_EQ(dst[6000 * j + 1], static_cast<float>(5000 * j + 1));
    EXPECT_EQ(dst[6000 * j + 5000], static_cast<float>(5000 * j + 5000));
    EXPECT_EQ(dst[6000 * j + 5001], -1.0f);
  }
}

TEST_P(DirectRead, BadRecordInsideATransferStopsWithItsMessage) {
  struct bad {
    const char* what;
    std::size_t at;  // byte to change
    char to;
    std::string_view message;
    std::int64_t sound;  // records before the bad one
  };
  const std::size_t rec = 4 + 32 + 4 * 7996 + 4;  // one whole record on file
  const std::vector<bad> cases{
      {"trailing length of the second record", 2 * rec - 4, 0x31, rweh::msg_length_mismatch, 1},
      {"count of records of the third record", 2 * rec + 4 + 8, 7, rweh::msg_record_count, 2},
      {"first position of the third record", 2 * rec + 4 + 24, 5, rweh::msg_value_count, 2},
      {"prefix of the second record", rec + 4, 'x', "E-Nonblank at start of record ", 1},
  };
  // Read into reals (straight from the file) and into doubles (through the record buffer).
  for (const bool wide : {false, true}) {
    for (const bad& c : cases) {
      std::string b = block({7996, 7996, 7996, 4012});
      b[c.at] = c.to;
      const std::int32_t u = put(b);
      std::vector<float> dst(28002, -1.0f);
      std::vector<double> dd(28002, -1.0);
      walk w(part({28002}, {2}, {28000}));
      const int code = exit_code_of([&] {
        if (wide) {
          read_v3<'r', 'd'>(u, view(dd), w, false);
        } else {
          read_v3<'r', 'r'>(u, view(dst), w, false);
        }
      });
      if (wide) dst.assign(dd.begin(), dd.end());
      EXPECT_EQ(code, 1) << c.what;
      EXPECT_EQ(failure().routine, wide ? "read_header_r_d_full" : "read_header_r_r_full") << c.what;
      EXPECT_EQ(failure().message, c.message) << c.what;
      EXPECT_EQ(failure().code, rweh::damaged_file_code) << c.what;
      EXPECT_NE(out().find(stop_line(c.message)), std::string::npos) << c.what;
      // The records before the bad one are in place, the rest of the walk holds zeros (no bytes
      // of the file), and nothing outside the walk changed.
      const std::int64_t in_place = 7996 * c.sound;
      for (std::int64_t i = 1; i <= 28000; ++i) {
        const float want = i <= in_place ? static_cast<float>(i) : 0.0f;
        ASSERT_EQ(dst[static_cast<std::size_t>(i)], want) << c.what << (wide ? " wide" : "") << " at " << i;
      }
      EXPECT_EQ(dst.front(), -1.0f) << c.what;
      EXPECT_EQ(dst.back(), -1.0f) << c.what;
      if (GetParam()) vz::io::close(disk_unit);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, DirectRead, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("UnitOnDisk") : std::string("Memory");
                         });

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::ha::test
