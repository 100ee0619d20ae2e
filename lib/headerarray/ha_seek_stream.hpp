// A read stream over a unit of the I/O run time that can be positioned: it reads ahead in pieces
// into a buffer of its own and lends records in place. While a seek_scope is alive the stream is
// attached to the unit, so that every reader of the unit's records goes through it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "headerarray/ha_stream.hpp"

namespace vz::ha {

class seek_stream final : public stream {
 public:
  explicit seek_stream(std::int32_t unit);
  ~seek_stream() override;
  seek_stream(const seek_stream&) = delete;
  seek_stream& operator=(const seek_stream&) = delete;
  int write(const void* p, std::size_t n) override;
  int read(void* p, std::size_t n) override;
  std::int64_t remaining() override { return size_ - (pos_ - 1); }
  std::string name() const override { return name_; }
  bool can_lend() const override { return true; }
  int lend(const unsigned char*& p, std::size_t n) override;
  void seek(std::int64_t pos1) { pos_ = pos1; }
  std::int64_t position() const { return pos_; }
  std::int64_t size() const { return size_; }
  std::int32_t unit() const { return unit_; }

 private:
  std::int32_t unit_;
  std::int64_t pos_ = 1;
  std::int64_t size_ = 0;
  std::string name_;
  std::vector<unsigned char> buf_;
  std::int64_t buf_start_ = 1;  // file position of buf_[0]
  std::size_t have_ = 0;
};

// Attaches a seek_stream to the unit for the scope's life (or uses the one already attached),
// positioned at pos (the unit's position when pos is 0 or less). On leaving, the unit is left at
// the stream's position.
class seek_scope {
 public:
  seek_scope(std::int32_t unit, std::int64_t pos);
  ~seek_scope();
  seek_scope(const seek_scope&) = delete;
  seek_scope& operator=(const seek_scope&) = delete;
  seek_stream& get() { return *s_; }

 private:
  std::int32_t unit_;
  seek_stream* s_ = nullptr;
  std::unique_ptr<seek_stream> own_;
  stream* before_ = nullptr;
};

// The file size of a unit (0 when unknown).
std::int64_t unit_file_size(std::int32_t unit);

}  // namespace vz::ha
