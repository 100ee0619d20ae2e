// The units of the I/O run time (io_runtime): the table of numbered units, the file each is
// connected to and its one window of buffered bytes, and the transfers between that window and
// the file. The statements of io_runtime (open, close, the transfers of lines, records and bytes)
// work on these; the temporaries and their publishing (output_files) flush and hand over a unit's
// file through them. Every operation leaves the run time's text of a failure in g_msg.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/io_runtime.hpp"

namespace vz::io::units {

// Largest read-ahead and write-behind window of a unit.
constexpr std::size_t k_buffer = std::size_t{1} << 18;
// Records up to this many bytes are framed straight in the buffer when they fit after its contents.
constexpr std::size_t k_small_record = 256;
// Read-ahead after a read that went straight into the caller's memory: large records are then
// read mostly without passing through the buffer.
constexpr std::size_t k_small_fill = 4096;
// Units below this number are found by index; others in a map.
constexpr std::int32_t k_table = 4096;

enum class rec_state : std::uint8_t { none, reading, writing };

struct unit_file {
  int fd = -1;
  std::string name;  // as given, trailing blanks removed
  std::string key;   // the final path: the folder's canonical path and the name
  std::string path;  // the file on disk: a temporary while this process's version is unpublished
  bool owned = false;       // the file is one this process writes (it has an entry in g_pending)
  bool cow = false;         // another's file open for writing: copied on the first write
  bool may_remove = false;  // a removal by close removes the file itself
  dev_t dev = 0;
  ino_t ino = 0;
  access_t access = access_t::sequential;
  form_t form = form_t::formatted;
  bool can_read = false;
  bool can_write = false;
  bool scratch = false;
  status_t status = status_t::unknown;
  std::int64_t recl = 0;
  std::int64_t pos = 0;   // next byte, 0-based
  std::int64_t size = 0;  // file size including output still in the buffer
  bool after_endfile = false;
  rec_state rec = rec_state::none;
  std::int64_t rec_start = 0;
  std::int64_t rec_len = 0;
  std::int64_t rec_left = 0;
  std::int64_t nextrec = 1;
  // One window of the file: read-ahead, or output not yet written when dirty.
  std::unique_ptr<char[]> buf;
  std::int64_t buf_off = 0;
  std::size_t buf_len = 0;
  std::size_t fill_size = k_buffer;
  bool dirty = false;
  bool line_flush = false;  // every line is written to the file at once (the LOG, read as it grows)
};

// The message of the last failed operation (last_message).
inline std::string g_msg;
inline std::vector<std::unique_ptr<unit_file>> g_small(k_table);
inline std::unordered_map<std::int32_t, std::unique_ptr<unit_file>> g_big;
inline std::vector<std::int32_t> g_open;  // connected unit numbers
inline bool g_atexit = false;
// The test seam's budget of bytes before writes fail (-1: none), and the error they fail with.
inline std::int64_t g_fail_budget = -1;
inline int g_fail_errno = ENOSPC;

// A failure with the run time's text for its status, or with a message of its own.
std::int32_t fail(std::int32_t code);
std::int32_t fail(std::int32_t code, std::string msg);
// The operating system refused: what was tried and the system's reason.
std::int32_t os_fail(std::string_view what, int err);

unit_file* find(std::int32_t unit);
std::unique_ptr<unit_file>& slot(std::int32_t unit);
std::string_view trimmed(std::string_view s);

// Reads up to n bytes at off; returns the count (short only at the end of the file) or -1.
std::int64_t pread_full(int fd, char* dst, std::size_t n, std::int64_t off);
// Writes n bytes at off (the test seam's budget allowing); false with errno set on failure.
bool pwrite_full(int fd, const char* src, std::size_t n, std::int64_t off);
// A write of the unit's file that failed (output_fail).
std::int32_t write_fail(const unit_file& u, int err);
// Writes the unit's buffered output; on failure the output is kept for a retry.
std::int32_t flush_buf(unit_file& u);
bool in_window(const unit_file& u, std::int64_t off);
// Refills the window at u.pos; buf_len 0 afterwards means the end of the file.
std::int32_t fill(unit_file& u);
// Reads n bytes at u.pos into dst; got receives how many (fewer only at the end of the file).
std::int32_t read_raw(unit_file& u, void* dst, std::size_t n, std::size_t& got);
std::int32_t write_raw(unit_file& u, const void* src, std::size_t n);
// Ends the unit's file at off.
std::int32_t truncate_at(unit_file& u, std::int64_t off);

// The unit of a number (ios_bad_unit, ios_not_connected).
std::int32_t get(std::int32_t unit, unit_file*& u);
std::int32_t check_read(const unit_file& u, access_t access, form_t form);
// Checks and prepares a write: a sequential write ends the file after what it writes.
std::int32_t begin_write(unit_file& u, access_t access, form_t form);

// Connects the unit to the open descriptor fd of the file (name as given, key its final path,
// path where its bytes are).
std::int32_t make_unit(std::int32_t unit, const open_spec& how, int fd, const std::string& name,
                       const std::string& key, const std::string& path, bool can_read, bool can_write);
// make_unit for a file made for the unit at path: the file goes when the unit cannot be made,
// also for want of memory.
std::int32_t unit_or_unlink(std::int32_t unit, const open_spec& how, int fd, const std::string& name,
                            const std::string& key, const std::string& path, bool can_read, bool can_write);

}  // namespace vz::io::units
