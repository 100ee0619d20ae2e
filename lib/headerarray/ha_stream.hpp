// Byte streams under Header Array files: the stream-access (byte-addressed) files on which the
// data-block routines read and write their own record frames, the little-endian field codecs,
// and the lookup from a unit number to the stream open on it.
#pragma once

#include <bit>
#include <cstdint>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "core/io_runtime.hpp"

namespace vz::ha {

static_assert(std::endian::native == std::endian::little,
              "Header Array records are little-endian; this build assumes a little-endian host");

// Little-endian fields in a byte buffer.
template <class T>
inline void put_le(unsigned char* p, T v) {
  std::memcpy(p, &v, sizeof(T));
}
template <class T>
inline T get_le(const unsigned char* p) {
  T v;
  std::memcpy(&v, p, sizeof(T));
  return v;
}

// A byte stream positioned at its current byte. Status values follow the I/O run time:
// 0 success, > 0 an error, < 0 the end of the file.
class stream {
 public:
  virtual ~stream() = default;
  virtual int write(const void* p, std::size_t n) = 0;
  virtual int read(void* p, std::size_t n) = 0;
  // Bytes from the current position to the end of the file.
  virtual std::int64_t remaining() = 0;
  // The file's name, for messages.
  virtual std::string name() const = 0;
  // Streams that hold the file's bytes in a buffer of their own lend the next n bytes in place
  // instead of copying them: p points at them until the next operation on the stream.
  virtual bool can_lend() const { return false; }
  virtual int lend(const unsigned char*& p, std::size_t n) {
    p = nullptr;
    (void)n;
    return 1;
  }
  // Shows the next n bytes at p without taking them (until the next operation on the stream);
  // false when the stream cannot or fewer are left. Streams that can also take the next bytes
  // with lend().
  virtual bool peek(const unsigned char*& p, std::size_t n) {
    p = nullptr;
    (void)n;
    return false;
  }
  // Reads the next bytes into the places in turn, straight from the file where the stream can,
  // and with them up to `ahead` of the bytes that follow into the stream's own buffer (for a
  // peek). Status as read().
  virtual int read_into(const vz::io::byte_piece* pieces, std::size_t count, std::size_t ahead);
  // Gives back the last n bytes taken, so that they are taken again next; false when the stream
  // cannot.
  virtual bool step_back(std::size_t n) {
    (void)n;
    return false;
  }
  // The smallest read_into worth making instead of lending from the stream's buffer.
  virtual std::size_t direct_min() const { return SIZE_MAX; }
  // The byte offset in the file (from 0) at which the next write goes; -1 when the stream does
  // not know it.
  virtual std::int64_t offset() const { return -1; }
};

// A stream over bytes held in memory; the byte-exact tests use it.
class memory_stream final : public stream {
 public:
  memory_stream() = default;
  explicit memory_stream(std::string bytes) : bytes_(std::move(bytes)) {}
  int write(const void* p, std::size_t n) override;
  int read(void* p, std::size_t n) override;
  std::int64_t remaining() override {
    return static_cast<std::int64_t>(bytes_.size()) - static_cast<std::int64_t>(pos_);
  }
  std::string name() const override { return name_; }
  bool can_lend() const override { return true; }
  int lend(const unsigned char*& p, std::size_t n) override;
  bool peek(const unsigned char*& p, std::size_t n) override;
  bool step_back(std::size_t n) override;
  std::size_t direct_min() const override { return 0; }
  std::int64_t offset() const override { return static_cast<std::int64_t>(pos_); }
  void set_name(std::string n) { name_ = std::move(n); }

  const std::string& bytes() const { return bytes_; }
  std::size_t position() const { return pos_; }  // 0-based
  void seek(std::size_t pos0) { pos_ = pos0; }
  // Makes the next write fail (tests of write errors).
  void fail_writes(bool on) { fail_writes_ = on; }

 private:
  std::string bytes_;
  std::size_t pos_ = 0;
  std::string name_ = "memory";
  bool fail_writes_ = false;
};

// A stream over an open C file in binary mode. It keeps its own position and size, so that
// remaining() costs nothing.
class file_stream final : public stream {
 public:
  // mode "r" (existing file, read), "w" (new file), "a" (existing file, read and write at its end).
  file_stream(const std::string& path, const char* mode);
  ~file_stream() override;
  file_stream(const file_stream&) = delete;
  file_stream& operator=(const file_stream&) = delete;

  bool ok() const { return f_ != nullptr; }
  int write(const void* p, std::size_t n) override;
  int read(void* p, std::size_t n) override;
  std::int64_t remaining() override { return size_ - pos_; }
  std::string name() const override { return path_; }
  // Moves to a 1-based byte position.
  bool seek(std::int64_t pos1);
  std::int64_t position() const { return pos_ + 1; }  // 1-based
  std::int64_t offset() const override { return pos_; }
  int close();

 private:
  std::FILE* f_ = nullptr;
  std::string path_;
  std::int64_t pos_ = 0;  // 0-based
  std::int64_t size_ = 0;
  bool last_was_write_ = false;
};

// A unit of the I/O run time connected for stream access, seen as a stream. Reading goes ahead
// in large blocks into a buffer of its own, from which records are lent in place; when the
// stream is done, the unit is left just after the last byte taken.
class io_unit_stream final : public stream {
 public:
  explicit io_unit_stream(std::int32_t unit);
  ~io_unit_stream() override;
  io_unit_stream(const io_unit_stream&) = delete;
  io_unit_stream& operator=(const io_unit_stream&) = delete;
  int write(const void* p, std::size_t n) override;
  int read(void* p, std::size_t n) override;
  std::int64_t remaining() override { return size_ - (pos_ - 1); }
  std::string name() const override { return name_; }
  bool can_lend() const override { return true; }
  int lend(const unsigned char*& p, std::size_t n) override;
  bool peek(const unsigned char*& p, std::size_t n) override;
  int read_into(const vz::io::byte_piece* pieces, std::size_t count, std::size_t ahead) override;
  bool step_back(std::size_t n) override;
  // Below this, a system call costs more than passing the bytes through the buffer.
  std::size_t direct_min() const override { return std::size_t{16} << 10; }
  std::int64_t offset() const override { return pos_ - 1; }

 private:
  // Makes the next n bytes available in the buffer, reading at least `ahead` bytes when it reads.
  int fill(std::size_t n, std::size_t ahead);
  void drop_ahead();

  std::int32_t unit_;
  std::int64_t pos_ = 1;  // 1-based position of the next byte taken
  std::int64_t size_ = 0;
  std::string name_;
  std::vector<unsigned char> ahead_;  // bytes read ahead
  std::size_t at_ = 0;               // next byte of ahead_
  std::size_t have_ = 0;             // bytes held in ahead_
};

// Streams attached to unit numbers in place of the I/O run time's units (memory files).
// What a stream over a unit starts from: the file's size and name and the unit's position
// (1-based); the size counts the output the unit still holds in its buffer.
struct unit_state {
  std::int64_t size = 0;
  std::string name;
  std::int64_t pos = 1;
};
unit_state look_at_unit(std::int32_t unit);

void attach_unit(std::int32_t unit, stream* s);
void detach_unit(std::int32_t unit);
// The stream attached to the unit; null when none.
stream* unit_stream(std::int32_t unit);

// The stream of a unit for the length of one block: the attached one, or else the I/O run
// time's unit when it is connected; get() is null when the unit has neither.
class unit_io {
 public:
  explicit unit_io(std::int32_t unit);
  stream* get() const { return s_; }

 private:
  stream* s_ = nullptr;
  std::unique_ptr<io_unit_stream> own_;
};

}  // namespace vz::ha
