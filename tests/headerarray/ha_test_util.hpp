// Helpers of the Header Array block tests: records built field by field from the format tables
// (independently of the writers), walks, and a fixture with a memory file on a unit.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "headerarray/ha_stream.hpp"
#include "headerarray/indexing_types.hpp"
#include "headerarray/read_write_error_handler.hpp"
#include "support/vz_test.hpp"

namespace vz::ha::test {

// The beginning of the line that the error stop prints for a stop with this message: "(E-" and the
// message without its "E-" and its trailing blanks (the stop may add to it, as a file's name).
inline std::string stop_line(std::string_view message) {
  if (message.substr(0, 2) == "E-") message.remove_prefix(2);
  while (!message.empty() && message.back() == ' ') message.remove_suffix(1);
  return "(E-" + std::string(message);
}

// Little-endian fields appended one by one.
struct bytes {
  std::string s;
  template <class T>
  bytes& put(T v) {
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    s.append(b, sizeof(T));
    return *this;
  }
  bytes& i4(std::int32_t v) { return put(v); }
  bytes& i8(std::int64_t v) { return put(v); }
  bytes& r4(float v) { return put(v); }
  bytes& r8(double v) { return put(v); }
  bytes& text(std::string_view t) {
    s.append(t);
    return *this;
  }
  bytes& blanks(int n) {
    s.append(static_cast<std::size_t>(n), ' ');
    return *this;
  }
  // Appends a framed record holding the payload p.
  bytes& rec(const bytes& p) {
    i4(static_cast<std::int32_t>(p.s.size()));
    s += p.s;
    i4(static_cast<std::int32_t>(p.s.size()));
    return *this;
  }
};

// The payload start of a version-3 data record.
inline bytes v3(std::int64_t nrec, std::int64_t count, std::int64_t first) {
  bytes b;
  b.blanks(8).i8(nrec).i8(count).i8(first);
  return b;
}

// Bytes from a hex text (blanks ignored).
inline std::string hex(std::string_view h) {
  std::string out;
  int hi = -1;
  for (const char c : h) {
    if (c == ' ') continue;
    const int v = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    if (hi < 0) {
      hi = v;
    } else {
      out.push_back(static_cast<char>(hi * 16 + v));
      hi = -1;
    }
  }
  return out;
}

// A walk over the whole of an array of the given extents.
inline indexing_types::indexer* whole(std::vector<std::int32_t> dims) {
  indexing_types::indexer* d = nullptr;
  std::vector<std::int32_t> one(dims.size(), 1);
  indexing_types::indexer_init(d, dims, one, dims);
  return d;
}

inline indexing_types::indexer* part(std::vector<std::int32_t> dims, std::vector<std::int32_t> offset,
                                     std::vector<std::int32_t> ntodo,
                                     const std::vector<indexing_types::mappings>* maps = nullptr) {
  indexing_types::indexer* d = nullptr;
  indexing_types::indexer_init(d, dims, offset, ntodo, maps);
  return d;
}

// Owns an indexer for the length of a test.
struct walk {
  indexing_types::indexer* p;
  explicit walk(indexing_types::indexer* q) : p(q) {}
  ~walk() { indexing_types::indexer_release(p); }
  walk(const walk&) = delete;
  walk& operator=(const walk&) = delete;
  operator indexing_types::indexer*() const { return p; }  // NOLINT
  indexing_types::indexer* operator->() const { return p; }
};

// Positions a walk visits, in order (the walk is restarted afterwards).
inline std::vector<std::int64_t> positions(indexing_types::indexer* ix) {
  std::vector<std::int64_t> out;
  while (!ix->at_end) {
    out.push_back(ix->offset);
    ix->do_increment(1);
  }
  indexing_types::indexer_restart(ix);
  return out;
}

template <class T>
hview<T> view(std::vector<T>& v, std::int64_t stride = 1) {
  return hview<T>{v.data(), static_cast<std::int64_t>((v.size() + static_cast<std::size_t>(stride) - 1) /
                                                      static_cast<std::size_t>(stride)),
                  stride};
}
template <class T>
hview<const T> cview(const std::vector<T>& v, std::int64_t stride = 1) {
  return hview<const T>{v.data(),
                        static_cast<std::int64_t>((v.size() + static_cast<std::size_t>(stride) - 1) /
                                                  static_cast<std::size_t>(stride)),
                        stride};
}

inline constexpr std::int32_t unit = 41;

class HaTest : public vz::test::VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    attach_unit(unit, &file);
  }
  // Starts reading the file from its first byte.
  void rewind() { file.seek(0); }
  // Replaces the file's bytes and starts reading them.
  void load(const std::string& b) {
    file = memory_stream(b);
    attach_unit(unit, &file);
  }
  const read_write_error_handler::failure& failure() const {
    return read_write_error_handler::last_failure;
  }
  memory_stream file;
};

}  // namespace vz::ha::test
