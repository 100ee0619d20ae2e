// One framed record of a Header Array file: a 4-byte length n, n bytes of payload, n again.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "headerarray/ha_stream.hpp"

namespace vz::ha {

// A record buffer laid out as on the file: 4 bytes of length, the payload, 4 bytes of length.
class record_buffer {
 public:
  // Makes room for a payload of n bytes and returns the payload's first byte.
  unsigned char* payload(std::size_t n) {
    if (bytes_.size() < n + 8) bytes_.resize(n + 8);
    return bytes_.data() + 4;
  }
  unsigned char* payload() { return bytes_.data() + 4; }
  // The payload of the record taken last (in the stream's own buffer where it lends one).
  const unsigned char* in() const { return in_; }
  // Fills both length fields and writes the whole frame in one transfer; then checks the write.
  void write(stream& s, std::size_t n, std::string_view caller, std::int32_t line,
             std::int32_t unit);
  // Takes the next record into the buffer: its leading length, payload and trailing length in
  // one read, then the record checks. `prefix` is the number of leading payload bytes that must
  // be blank (4 or 8). Returns false when a check failed (and the error stop came back).
  bool read(stream& s, std::size_t prefix, std::string_view caller, std::int32_t line,
            std::int32_t unit);
  std::int32_t length() const { return len_; }

 private:
  std::vector<unsigned char> bytes_ = std::vector<unsigned char>(64);
  std::int32_t len_ = 0;
  const unsigned char* in_ = nullptr;
};

}  // namespace vz::ha
