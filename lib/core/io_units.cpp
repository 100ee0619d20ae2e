#include "core/io_units.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/held_folders.hpp"
#include "core/io_shortages.hpp"
#include "core/output_files.hpp"

namespace vz::io {
namespace units {

using namespace shortages;
using namespace folders;
using namespace outputs;


std::int32_t fail(std::int32_t code) {
  g_msg = std::string(status_text(code));
  return code;
}
std::int32_t fail(std::int32_t code, std::string msg) {
  g_msg = std::move(msg);
  return code;
}
std::int32_t os_fail(std::string_view what, int err) {
  g_msg = std::string(what) + ": " + std::strerror(err);
  return ios_os_error;
}

std::int32_t write_fail(const unit_file& u, int err) { return output_fail("writing", u.name, u.path, err); }

unit_file* find(std::int32_t unit) {
  if (unit >= 0 && unit < k_table) return g_small[static_cast<std::size_t>(unit)].get();
  if (g_big.empty()) return nullptr;
  const auto it = g_big.find(unit);
  return it == g_big.end() ? nullptr : it->second.get();
}

std::unique_ptr<unit_file>& slot(std::int32_t unit) {
  if (unit >= 0 && unit < k_table) return g_small[static_cast<std::size_t>(unit)];
  return g_big[unit];
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return s;
}


// ---- raw transfers ---------------------------------------------------------------------------

// Reads up to n bytes at off; returns the count (short only at the end of the file) or -1.
std::int64_t pread_full(int fd, char* dst, std::size_t n, std::int64_t off) {
  std::size_t done = 0;
  while (done < n) {
    const ssize_t r = ::pread(fd, dst + done, n - done, static_cast<off_t>(off + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) break;
    done += static_cast<std::size_t>(r);
  }
  return static_cast<std::int64_t>(done);
}

// The test seam's budget of bytes before writes fail (-1: none).
bool pwrite_full(int fd, const char* src, std::size_t n, std::int64_t off) {
  if (g_fail_budget >= 0) {
    const std::size_t room = static_cast<std::size_t>(std::min<std::int64_t>(g_fail_budget, static_cast<std::int64_t>(n)));
    g_fail_budget -= static_cast<std::int64_t>(room);
    if (room < n) {
      if (room > 0) (void)::pwrite(fd, src, room, static_cast<off_t>(off));
      errno = g_fail_errno;
      return false;
    }
  }
  std::size_t done = 0;
  while (done < n) {
    const ssize_t r = ::pwrite(fd, src + done, n - done, static_cast<off_t>(off + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(r);
  }
  return true;
}

std::int32_t flush_buf(unit_file& u) {
  if (!u.dirty) return ios_ok;
  if (u.buf_len > 0 && !pwrite_full(u.fd, u.buf.get(), u.buf_len, u.buf_off)) {
    return write_fail(u, errno);  // output kept for a retry
  }
  u.dirty = false;
  return ios_ok;  // the window stays valid as read-ahead
}

// Forgets buffered bytes from file offset off on (the file was cut there or rewritten).
void drop_window_from(unit_file& u, std::int64_t off) {
  if (u.dirty) return;
  if (off <= u.buf_off) {
    u.buf_len = 0;
  } else if (off < u.buf_off + static_cast<std::int64_t>(u.buf_len)) {
    u.buf_len = static_cast<std::size_t>(off - u.buf_off);
  }
}

bool in_window(const unit_file& u, std::int64_t off) {
  return off >= u.buf_off && off < u.buf_off + static_cast<std::int64_t>(u.buf_len);
}

// The size of the window's next fill at u.pos: reading on widens the read-ahead; reading
// elsewhere (a seek, as to the next header of an index) starts small again, so that scattered
// small reads do not each bring in a whole window.
std::size_t next_fill(const unit_file& u) {
  if (u.pos == u.buf_off + static_cast<std::int64_t>(u.buf_len)) {
    return std::min(k_buffer, u.fill_size * 2);
  }
  return k_small_fill;
}

// Refills the window at u.pos; buf_len 0 afterwards means the end of the file.
std::int32_t fill(unit_file& u) {
  u.fill_size = next_fill(u);
  const std::int64_t r = pread_full(u.fd, u.buf.get(), u.fill_size, u.pos);
  if (r < 0) {
    u.buf_len = 0;
    return os_fail("Error reading file '" + u.name + "'", errno);
  }
  u.buf_off = u.pos;
  u.buf_len = static_cast<std::size_t>(r);
  return ios_ok;
}

// Reads n bytes at u.pos into dst; got receives how many (fewer only at the end of the file).
std::int32_t read_raw(unit_file& u, void* dst, std::size_t n, std::size_t& got) {
  got = 0;
  if (u.dirty) {
    if (const std::int32_t s = flush_buf(u); s != 0) return s;
  }
  char* d = static_cast<char*>(dst);
  while (got < n) {
    if (in_window(u, u.pos)) {
      const std::size_t at = static_cast<std::size_t>(u.pos - u.buf_off);
      const std::size_t take = std::min(n - got, u.buf_len - at);
      std::memcpy(d + got, u.buf.get() + at, take);
      got += take;
      u.pos += static_cast<std::int64_t>(take);
    } else if (n - got >= next_fill(u)) {
      // At least what a fill would bring (never more than a whole window): straight into the
      // caller's memory; after a read of a whole window or more, the read-ahead starts small.
      const bool large = n - got >= k_buffer;
      const std::int64_t r = pread_full(u.fd, d + got, n - got, u.pos);
      if (r < 0) return os_fail("Error reading file '" + u.name + "'", errno);
      got += static_cast<std::size_t>(r);
      u.pos += r;
      if (large) u.fill_size = k_small_fill;
      break;
    } else {
      if (const std::int32_t s = fill(u); s != 0) return s;
      if (u.buf_len == 0) break;
    }
  }
  return ios_ok;
}

std::int32_t write_raw(unit_file& u, const void* src, std::size_t n) {
  const char* s = static_cast<const char*>(src);
  if (!u.dirty || u.pos != u.buf_off + static_cast<std::int64_t>(u.buf_len)) {
    if (const std::int32_t st = flush_buf(u); st != 0) return st;
    u.buf_off = u.pos;
    u.buf_len = 0;
    u.dirty = true;
  }
  if (u.buf_len + n <= k_buffer) {
    std::memcpy(u.buf.get() + u.buf_len, s, n);
    u.buf_len += n;
  } else {
    if (const std::int32_t st = flush_buf(u); st != 0) return st;
    if (n >= k_buffer) {
      u.buf_len = 0;
      if (!pwrite_full(u.fd, s, n, u.pos)) return write_fail(u, errno);
    } else {
      u.buf_off = u.pos;
      std::memcpy(u.buf.get(), s, n);
      u.buf_len = n;
      u.dirty = true;
    }
  }
  u.pos += static_cast<std::int64_t>(n);
  u.size = std::max(u.size, u.pos);
  return ios_ok;
}

std::int32_t truncate_at(unit_file& u, std::int64_t off) {
  if (u.cow) {
    if (const std::int32_t s = take_over(u); s != 0) return s;
  }
  if (const std::int32_t s = flush_buf(u); s != 0) return s;
  if (::ftruncate(u.fd, static_cast<off_t>(off)) != 0) {
    return output_fail("truncating", u.name, u.path, errno);
  }
  u.size = off;
  drop_window_from(u, off);
  return ios_ok;
}

// ---- checks ------------------------------------------------------------------------------------

std::int32_t get(std::int32_t unit, unit_file*& u) {
  if (unit < 0) return fail(ios_bad_unit);
  u = find(unit);
  if (u == nullptr) return fail(ios_not_connected);
  return ios_ok;
}

std::int32_t check_read(const unit_file& u, access_t access, form_t form) {
  if (!u.can_read) return fail(ios_bad_action, "Cannot read from file opened for WRITE");
  if (u.form != form) return fail(ios_wrong_form);
  if (u.access != access) return fail(ios_bad_operation);
  return ios_ok;
}

// Checks and prepares a write: a sequential write ends the file after what it writes.
std::int32_t begin_write(unit_file& u, access_t access, form_t form) {
  if (!u.can_write) return fail(ios_bad_action, "Cannot write to file opened for READ");
  if (u.form != form) return fail(ios_wrong_form, "Formatted and unformatted transfer mixed");
  if (u.access != access) return fail(ios_bad_operation);
  if (u.cow) {
    if (const std::int32_t s = take_over(u); s != 0) return s;
  }
  u.after_endfile = false;
  if (access == access_t::sequential && u.pos < u.size) return truncate_at(u, u.pos);
  return ios_ok;
}

std::int32_t make_unit(std::int32_t unit, const open_spec& how, int fd, const std::string& name,
                       const std::string& key, const std::string& path, bool can_read, bool can_write) {
  struct stat st{};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return open_fail(name, key, err);
  }
  // Memory that cannot be had leaves nothing open: the descriptor is closed and the failure goes
  // on to the caller, which removes the file it made for the unit.
  std::unique_ptr<unit_file> u;
  try {
    u = std::make_unique<unit_file>();
    u->name = name;
    u->key = key;
    u->path = path;
    u->buf.reset(new char[k_buffer]);  // no need to clear it
    // The unit's entry and its place in the list of open units made now, so that nothing below
    // can fail.
    if (unit >= k_table) g_big[unit];
    g_open.reserve(g_open.size() + 1);
  } catch (const std::bad_alloc&) {
    ::close(fd);
    throw;
  }
  u->fd = fd;
  u->dev = st.st_dev;
  u->ino = st.st_ino;
  u->access = how.access;
  u->form = how.form;
  u->can_read = can_read;
  u->can_write = can_write;
  u->scratch = how.status == status_t::scratch;
  u->status = how.status;
  u->recl = how.recl > 0 ? how.recl : 0;
  u->size = static_cast<std::int64_t>(st.st_size);
  u->pos = how.position == position_t::append ? u->size : 0;
  slot(unit) = std::move(u);
  g_open.push_back(unit);
  if (!g_atexit) {
    g_atexit = true;
    // A process that ends without the run's end (a tool, or an exit from elsewhere): files still
    // open are closed, and those waiting for the run's end are removed.
    std::atexit([] {
      close_all();
      finish_outputs(false);
    });
  }
  g_msg.clear();
  return ios_ok;
}

// make_unit for a file made for the unit at path: the file goes when the unit cannot be made,
// also for want of memory.
std::int32_t unit_or_unlink(std::int32_t unit, const open_spec& how, int fd, const std::string& name,
                            const std::string& key, const std::string& path, bool can_read, bool can_write) {
  std::int32_t s = ios_ok;
  try {
    s = make_unit(unit, how, fd, name, key, path, can_read, can_write);
  } catch (const std::bad_alloc&) {
    at_unlink(path);
    throw;
  }
  if (s != ios_ok) at_unlink(path);
  return s;
}

}  // namespace units

using namespace units;
using namespace shortages;
using namespace folders;
using namespace outputs;


// ---- status texts ------------------------------------------------------------------------------

std::string_view status_text(std::int32_t iostat) {
  switch (iostat) {
    case ios_ok: return "";
    case ios_end_of_file: return "end-of-file condition occurred";
    case ios_end_of_record: return "end-of-record condition occurred (?nonadvancing read?)";
    case ios_os_error: return "Operating system error";
    case ios_wrong_form: return "Tried formatted or unf read from opposite file type";
    case ios_bad_specifier: return "Invalid specifier in input/output statement";
    case ios_not_connected: return "Unit is not connected to a file";
    case ios_already_open: return "File already connected to another unit";
    case ios_bad_unit: return "Invalid unit number";
    case ios_file_not_found: return "File does not exist";
    case ios_bad_action: return "Transfer not allowed by the ACTION of the unit";
    case ios_past_endfile: return "Tried to read past end-of-file record";
    case ios_file_exists: return "File already exists";
    case ios_bad_operation: return "Operation not allowed for the access of the unit";
    case ios_record_too_long: return "Record longer than the record length";
    case ios_short_record: return "Attempted to read more data than exists in a record";
    case ios_corrupt_record: return "Corrupt unformatted sequential file";
    case ios_disk_full: return "The disk is full";
    case ios_not_regular: return "Not a regular file: cannot be written as an output";
    case ios_replaces_log: return "New file would replace the LOG file";
    case ios_refused: return "New file refused: it would replace a file the run reads";
    case ios_file_too_large: return "The limit on the size of a file is reached";
    case ios_no_descriptor: return "Too many open files";
    case ios_folder_moved: return "The folder of the file was moved or replaced";
    default: return "Unknown input/output status";
  }
}

const std::string& last_message() { return g_msg; }

void fail_writes_after(std::int64_t bytes, int err) {
  g_fail_budget = bytes;
  g_fail_errno = err;
}

}  // namespace vz::io
