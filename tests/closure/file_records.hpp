// An independent reader of the files that the writers of records make: the records of a file as
// their 4-byte lengths frame them, the headers of a Header Array file (version 1: "1C" strings and
// "2I" integers), and the arrays of the older "4b" layout (a blank prefix, the records still to
// come, the total and the count of each record, then the values). The tests check the writers'
// bytes with it, so that a writer and its reader cannot share a mistake.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace vz::test::file_records {

using ints = std::vector<std::int32_t>;

inline std::vector<std::string> records(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  const std::string b((std::istreambuf_iterator<char>(f)), {});
  std::vector<std::string> r;
  std::size_t p = 0;
  while (p + 4 <= b.size()) {
    std::int32_t n = 0, m = 0;
    std::memcpy(&n, b.data() + p, 4);
    if (n < 0 || p + 8 + static_cast<std::size_t>(n) > b.size()) break;
    std::memcpy(&m, b.data() + p + 4 + n, 4);
    EXPECT_EQ(n, m) << "record framing at byte " << p;
    r.push_back(b.substr(p + 4, static_cast<std::size_t>(n)));
    p += 8 + static_cast<std::size_t>(n);
  }
  EXPECT_EQ(p, b.size()) << path << " does not end with a whole record";
  return r;
}

inline std::int32_t i4(const std::string& s, std::size_t at) {
  std::int32_t v = 0;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}

inline float r4(const std::string& s, std::size_t at) {
  float v = 0;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}

// One version-1 header of a Header Array file: 1C strings, 2I integers or 2R reals.
struct header {
  std::string type, longname;
  std::vector<std::int32_t> dims;
  std::vector<std::string> strings;
  ints values;
  std::vector<float> reals;
};

// The header whose name record is r[k - 1]: its description r[k] and data records; k moves past
// them.
inline header ha_header(const std::vector<std::string>& r, std::size_t& k) {
  header h;
  const std::string& t = r[k++];
  h.type = t.substr(4, 2);
  h.longname = t.substr(10, 70);
  for (std::int32_t d = 0; d < i4(t, 80); ++d) h.dims.push_back(i4(t, 84 + 4 * static_cast<std::size_t>(d)));
  for (;;) {
    const std::string& d = r[k++];
    if (h.type == "1C") {
      const std::int32_t count = i4(d, 12), clen = h.dims[1];
      for (std::int32_t s = 0; s < count; ++s)
        h.strings.push_back(d.substr(16 + static_cast<std::size_t>(s * clen), static_cast<std::size_t>(clen)));
    } else {
      const std::int32_t count = (i4(d, 20) - i4(d, 16) + 1) * (i4(d, 28) - i4(d, 24) + 1);
      for (std::int32_t s = 0; s < count; ++s) {
        if (h.type == "2R") {
          h.reals.push_back(r4(d, 32 + 4 * static_cast<std::size_t>(s)));
        } else {
          h.values.push_back(i4(d, 32 + 4 * static_cast<std::size_t>(s)));
        }
      }
    }
    if (i4(d, 4) <= 1) return h;
  }
}

// Headers in file order (name, header).
inline std::vector<std::pair<std::string, header>> ha_headers(const std::string& path) {
  const auto r = records(path);
  std::vector<std::pair<std::string, header>> out;
  for (std::size_t k = 0; k < r.size();) {
    EXPECT_EQ(r[k].size(), 4u);
    const std::string name = r[k++];
    out.emplace_back(name, ha_header(r, k));
  }
  return out;
}

// The values of one "4b" record array (blank prefix, records to come, total, count, values).
inline ints int_array(const std::vector<std::string>& r, std::size_t& k) {
  ints v;
  for (;;) {
    const std::string& d = r[k++];
    EXPECT_EQ(d.substr(0, 4), "    ");
    const std::int32_t left = i4(d, 4), count = i4(d, 12);
    for (std::int32_t s = 0; s < count; ++s) v.push_back(i4(d, 16 + 4 * static_cast<std::size_t>(s)));
    if (left == 1) return v;
  }
}

inline std::vector<float> real_array(const std::vector<std::string>& r, std::size_t& k) {
  std::vector<float> v;
  for (;;) {
    const std::string& d = r[k++];
    const std::int32_t left = i4(d, 4), count = i4(d, 12);
    for (std::int32_t s = 0; s < count; ++s) v.push_back(r4(d, 16 + 4 * static_cast<std::size_t>(s)));
    if (left == 1) return v;
  }
}

inline std::vector<std::string> char_array(const std::vector<std::string>& r, std::size_t& k, std::size_t len) {
  std::vector<std::string> v;
  for (;;) {
    const std::string& d = r[k++];
    const std::int32_t left = i4(d, 4), count = i4(d, 12);
    for (std::int32_t s = 0; s < count; ++s) v.push_back(d.substr(16 + len * static_cast<std::size_t>(s), len));
    if (left == 1) return v;
  }
}

}  // namespace vz::test::file_records
