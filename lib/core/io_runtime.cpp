#include "core/io_runtime.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/file_gate.hpp"
#include "core/held_folders.hpp"
#include "core/io_shortages.hpp"
#include "core/io_units.hpp"
#include "core/output_files.hpp"
#include "core/state.hpp"

namespace vz::io {

using namespace units;
using namespace outputs;
using namespace folders;
using namespace shortages;

namespace {

const bool registered = vz::state::register_reset(&reset);

namespace fs = std::filesystem;

std::int32_t get_le32(const unsigned char* b) {
  const std::uint32_t v = std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) |
                          (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[3]} << 24);
  return static_cast<std::int32_t>(v);
}
void put_le32(unsigned char* b, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  b[0] = static_cast<unsigned char>(u);
  b[1] = static_cast<unsigned char>(u >> 8);
  b[2] = static_cast<unsigned char>(u >> 16);
  b[3] = static_cast<unsigned char>(u >> 24);
}

std::int32_t corrupt(const unit_file& u) {
  return fail(ios_corrupt_record, "Corrupt unformatted sequential file '" + u.name + "'");
}

std::int32_t start_record(unit_file& u) {
  if (u.after_endfile) return fail(ios_past_endfile);
  unsigned char m[4];
  std::size_t got = 0;
  if (const std::int32_t s = read_raw(u, m, 4, got); s != 0) return s;
  if (got == 0) {
    u.after_endfile = true;
    return fail(ios_end_of_file);
  }
  if (got < 4) return corrupt(u);
  const std::int32_t len = get_le32(m);
  if (len < 0) return corrupt(u);
  u.rec = rec_state::reading;
  u.rec_len = len;
  u.rec_left = len;
  return ios_ok;
}

std::int32_t finish_record(unit_file& u) {
  u.rec = rec_state::none;
  u.pos += u.rec_left;
  u.rec_left = 0;
  unsigned char m[4];
  std::size_t got = 0;
  if (const std::int32_t s = read_raw(u, m, 4, got); s != 0) return s;
  if (got < 4 || get_le32(m) != u.rec_len) return corrupt(u);
  return ios_ok;
}

std::int32_t take_item(unit_file& u, void* data, std::size_t n) {
  const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(
      static_cast<std::int64_t>(n), u.rec_left));
  std::size_t got = 0;
  if (const std::int32_t s = read_raw(u, data, want, got); s != 0) return s;
  u.rec_left -= static_cast<std::int64_t>(got);
  if (got < want) {
    u.rec = rec_state::none;
    return corrupt(u);
  }
  if (want < n) {
    const std::int32_t s = finish_record(u);
    return s != 0 ? s : fail(ios_short_record);
  }
  return ios_ok;
}

// Disconnects; unless forced, a unit whose output cannot be written stays connected.
std::int32_t disconnect(std::int32_t unit, close_t fate, bool force) {
  unit_file* u = find(unit);
  if (u == nullptr) return ios_ok;
  const bool remove = fate == close_t::remove && !u->scratch;
  // A file to be removed needs none of its buffered output: also one that could not be written.
  std::int32_t s = remove ? ios_ok : flush_buf(*u);
  if (s != 0 && !force) return s;
  if (::close(u->fd) != 0 && s == 0 && u->owned) s = output_fail("closing", u->name, u->path, errno);
  pending_file* p = u->owned ? pending_of(u->key) : nullptr;
  if (remove) {
    if (p != nullptr) {
      at_unlink(p->temp);
      p->temp.clear();
      p->unit = -1;
    } else if (!u->key.empty()) {
      // Not this process's file: gone from the run's view only, unless the removal was asked for
      // or it is a file this process made and put in place itself.
      const bool made = std::any_of(g_made.begin(), g_made.end(), [&](const made_file& m) {
        return m.key == u->key && m.dev == u->dev && m.ino == u->ino;
      });
      if (u->may_remove || made) {
        if (at_unlink(u->key) != 0 && errno != ENOENT && s == 0) {
          s = os_fail("Cannot delete file '" + u->name + "'", errno);
        }
      } else {
        record(u->key, u->name, std::string(), false, -1);
      }
    }
    if (u->may_remove && p != nullptr && at_unlink(u->key) != 0 && errno != ENOENT && s == 0) {
      s = os_fail("Cannot delete file '" + u->name + "'", errno);
    }
  } else if (p != nullptr) {
    p->unit = -1;
    if (p->publish == publish_t::at_close || (!g_run && p->publish == publish_t::at_any_end)) {
      std::string why;
      if (const std::int32_t published = publish(*p, why); published == ios_ok) {
        forget(*p);
      } else if (s == 0) {
        s = fail(published, why);
        if (g_write_failure.empty()) g_write_failure = why;
      }
    }
  }
  // The LOG closed: the run has ended, and its name is no longer kept from other outputs.
  if (!u->key.empty() && u->key == g_log_key) {
    g_log_key.clear();
    g_log_waits = false;
  }
  g_open.erase(std::find(g_open.begin(), g_open.end(), unit));
  if (unit >= 0 && unit < k_table) {
    g_small[static_cast<std::size_t>(unit)].reset();
  } else {
    g_big.erase(unit);
  }
  return s;
}

}  // namespace

// ---- connection --------------------------------------------------------------------------------

std::int32_t open(std::int32_t unit, const open_spec& how) {
  if (unit < 0) return fail(ios_bad_unit);
  const bool scratch = how.status == status_t::scratch;
  const std::string name(trimmed(how.file));
  if (!scratch && name.empty()) return fail(ios_bad_specifier, "File name is blank");
  if (how.access == access_t::direct && how.recl <= 0) {
    return fail(ios_bad_specifier, "Direct access needs a positive record length");
  }
  if (how.access == access_t::stream && how.form == form_t::formatted) {
    return fail(ios_bad_specifier, "Stream access is unformatted only");
  }
  if (find(unit) != nullptr) {
    if (const std::int32_t s = close(unit, close_t::keep); s != 0) return s;
  }
  const bool can_read = how.action != action_t::write;
  const bool writes = how.action != action_t::read;

  if (scratch) {
    // Made once, exclusively, removed from its folder at once and used through its descriptor.
    std::error_code ec;
    std::string tmpl = (fs::temp_directory_path(ec) / "vzscrXXXXXX").string();
    if (ec) tmpl = "vzscrXXXXXX";
    const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0 && (errno == EMFILE || errno == ENFILE)) return descriptor_fail("(a scratch file)", errno);
    if (fd < 0) return os_fail("Cannot create scratch file", errno);
    ::unlink(tmpl.c_str());
    return make_unit(unit, how, fd, std::string(), std::string(), std::string(), true, true);
  }

  const std::string key = key_of(name);
  pending_file* p = pending_of(key);
  const bool mine = p != nullptr && !p->temp.empty();  // this process's own version
  const bool removed = p != nullptr && p->temp.empty();
  struct stat st{};
  // What the name stands for in the run's view (links followed).
  const bool exists = mine ? at_stat(p->temp, st) == 0 : !removed && ::stat(name.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return fail(ios_os_error, "'" + name + "' is a directory");
  // An existing file that is read must be a regular file (a named pipe would block the open and
  // never end a read).
  if (exists && !S_ISREG(st.st_mode) && !writes) return fail(ios_os_error, "'" + name + "' is not a regular file");
  if (writes) {
    if (const std::int32_t s = check_output(name, key, false); s != 0) return s;
  }
  // Before the run knows every file it reads, a file of its own read by name may be one that a
  // writer took early (an option's file over the Command file): the gate says whether it may be.
  if (mine && how.status == status_t::old_file && vz::file_gate::awaiting_inputs()) {
    if (std::string why; !vz::file_gate::reads(name, why)) {
      return fail(ios_refused, why.empty() ? "File '" + name + "' is one this run writes" : why);
    }
  }
  if (const std::int32_t other = unit_of_file(name); other >= 0) {
    return fail(ios_already_open, "File '" + name + "' already connected to unit " + std::to_string(other));
  }
  if (how.status == status_t::old_file && !exists) {
    return fail(ios_file_not_found, "File '" + name + "' does not exist");
  }
  // A new file is refused where a file or a link stands, as an exclusive create would be.
  struct stat ls{};
  if (how.status == status_t::new_file && (mine || (!removed && ::lstat(name.c_str(), &ls) == 0))) {
    return fail(ios_file_exists, "File '" + name + "' already exists");
  }
  if (writes) {
    if (exists && !S_ISREG(st.st_mode)) {
      return fail(ios_not_regular, "'" + name + "' is not a regular file: it is not written over");
    }
  }

  const bool creates = how.status == status_t::new_file || how.status == status_t::replace ||
                       (how.status == status_t::unknown && !exists);
  if (creates) return open_output(unit, how, name, key, removed ? p : nullptr, can_read, writes);
  if (mine) {
    // The run's own version, where the run made it.
    if (const folder_ref* f = folder_by_path(p->key); f != nullptr && moved(*f)) return folder_moved_fail(name, f->path);
    const int fd = at_open(p->temp, (writes ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) return open_fail(name, key, errno);
    if (const std::int32_t s = make_unit(unit, how, fd, name, key, p->temp, can_read, writes); s != 0) return s;
    p->unit = unit;
    find(unit)->owned = true;
    return ios_ok;
  }
  // Another's file: read in place; one that may be written is copied before its first change.
  bool may_write = writes;
  if (writes && ::access(name.c_str(), W_OK) != 0) {
    const int err = errno;
    if (how.action != action_t::readwrite_or_read || (err != EACCES && err != EROFS && err != EPERM)) {
      return open_fail(name, key, err);
    }
    may_write = false;
  }
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT && how.status == status_t::old_file) {
      return fail(ios_file_not_found, "File '" + name + "' does not exist");
    }
    return open_fail(name, key, err);
  }
  if (const std::int32_t s = make_unit(unit, how, fd, name, key, name, can_read, may_write); s != 0) return s;
  find(unit)->cow = may_write;
  return ios_ok;
}

std::int32_t close(std::int32_t unit, close_t fate) {
  if (unit < 0) return fail(ios_bad_unit);
  return disconnect(unit, fate, false);
}

std::int32_t withdraw(std::int32_t unit) {
  const unit_file* u = unit >= 0 ? find(unit) : nullptr;
  if (u == nullptr) return ios_ok;
  const std::string key = u->key;
  const bool stood = pending_of(key) != nullptr;
  const bool owned = u->owned;
  const std::int32_t s = disconnect(unit, close_t::remove, true);
  // The name stands again for the file on disk: the earlier file, untouched, or none.
  if (pending_file* p = key.empty() ? nullptr : pending_of(key); p != nullptr && p->temp.empty() && (owned || !stood))
    forget(*p);
  return s;
}

bool is_open(std::int32_t unit) { return unit >= 0 && find(unit) != nullptr; }

bool is_log(std::int32_t unit) {
  const unit_file* u = unit >= 0 ? find(unit) : nullptr;
  return u != nullptr && !u->key.empty() && u->key == g_log_key;
}

std::int32_t flush(std::int32_t unit) {
  unit_file* u = nullptr;
  if (const std::int32_t s = get(unit, u); s != 0) return s;
  return flush_buf(*u);
}

std::int32_t flush_all() {
  std::int32_t first = ios_ok;
  for (const std::int32_t n : g_open) {
    const std::int32_t s = flush_buf(*find(n));
    if (first == ios_ok) first = s;
  }
  return first;
}

void close_all() {
  while (!g_open.empty()) disconnect(g_open.back(), close_t::keep, true);
}


void reset() {
  close_all();
  reset_outputs();
  reset_folders();
  reset_shortages();
  g_fail_budget = -1;
}

// ---- inquiry -----------------------------------------------------------------------------------

std::int32_t inquire_unit(std::int32_t unit, inquiry& r) {
  r = inquiry{};
  if (unit < 0) return ios_ok;  // exists false
  r.exists = true;
  const unit_file* u = find(unit);
  if (u == nullptr) return ios_ok;
  r.opened = true;
  r.unit = unit;
  r.name = u->name;
  r.path = u->path;
  r.size = u->size;
  r.access = u->access == access_t::sequential ? "SEQUENTIAL"
             : u->access == access_t::stream   ? "STREAM"
                                               : "DIRECT";
  r.form = u->form == form_t::formatted ? "FORMATTED" : "UNFORMATTED";
  r.action = u->can_read && u->can_write ? "READWRITE" : u->can_read ? "READ" : "WRITE";
  r.recl = u->recl;
  r.pos = u->access == access_t::stream ? u->pos + 1 : 0;
  r.nextrec = u->access == access_t::direct ? u->nextrec : 0;
  static constexpr const char* statuses[] = {"OLD", "NEW", "REPLACE", "SCRATCH", "UNKNOWN"};
  r.open_status = statuses[static_cast<int>(u->status)];
  return ios_ok;
}

std::int32_t unit_of_file(std::string_view file) {
  const std::string name(trimmed(file));
  if (name.empty() || g_open.empty()) return -1;
  const std::string key = key_of(name);
  for (const std::int32_t n : g_open) {
    const unit_file* u = find(n);
    if (!u->scratch && !key.empty() && u->key == key) return n;
  }
  // The same existing file under another name (a link, another path), unless the run's view of
  // this name is a file of the process's own.
  if (pending_of(key) != nullptr) return -1;
  struct stat st{};
  if (::stat(name.c_str(), &st) != 0) return -1;
  for (const std::int32_t n : g_open) {
    const unit_file* u = find(n);
    if (!u->scratch && !u->owned && u->dev == st.st_dev && u->ino == st.st_ino) return n;
  }
  return -1;
}

std::int32_t inquire_file(std::string_view file, inquiry& r) {
  r = inquiry{};
  const std::string name(trimmed(file));
  if (name.empty()) return ios_ok;
  const std::int32_t unit = unit_of_file(name);
  if (unit >= 0) {
    inquire_unit(unit, r);
    r.exists = true;
    r.name = name;
    return ios_ok;
  }
  r.name = name;
  r.path = disk_path(name);
  struct stat st{};
  r.exists = pending_of(key_of(name)) != nullptr ? r.path != name : ::stat(name.c_str(), &st) == 0;
  if (r.exists && at_stat(r.path, st) == 0) r.size = static_cast<std::int64_t>(st.st_size);
  return ios_ok;
}

// ---- positioning -------------------------------------------------------------------------------

std::int32_t rewind(std::int32_t unit) {
  unit_file* u = nullptr;
  if (const std::int32_t s = get(unit, u); s != 0) return s;
  if (u->access == access_t::direct) return fail(ios_bad_operation);
  const std::int32_t s = flush_buf(*u);
  u->pos = 0;
  u->after_endfile = false;
  u->rec = rec_state::none;
  return s;
}

std::int32_t endfile(std::int32_t unit) {
  unit_file* u = nullptr;
  if (const std::int32_t s = get(unit, u); s != 0) return s;
  if (u->access == access_t::direct) return fail(ios_bad_operation);
  if (!u->can_write) return fail(ios_bad_action, "Cannot end a file opened for READ");
  u->rec = rec_state::none;
  if (const std::int32_t s = truncate_at(*u, u->pos); s != 0) return s;
  if (u->access == access_t::sequential) u->after_endfile = true;
  return ios_ok;
}

std::int32_t backspace(std::int32_t unit) {
  unit_file* u = nullptr;
  if (const std::int32_t s = get(unit, u); s != 0) return s;
  if (u->access != access_t::sequential) return fail(ios_bad_operation);
  u->rec = rec_state::none;
  if (u->after_endfile) {
    u->after_endfile = false;
    return ios_ok;
  }
  if (u->pos == 0) return ios_ok;
  const std::int64_t end = u->pos;
  if (u->form == form_t::unformatted) {
    unsigned char m[4];
    std::size_t got = 0;
    u->pos = end - 4;
    if (u->pos < 0) {
      u->pos = end;
      return corrupt(*u);
    }
    if (const std::int32_t s = read_raw(*u, m, 4, got); s != 0) return s;
    const std::int32_t len = get_le32(m);
    const std::int64_t start = end - 8 - static_cast<std::int64_t>(len);
    if (got < 4 || len < 0 || start < 0) {
      u->pos = end;
      return corrupt(*u);
    }
    u->pos = start;
    if (const std::int32_t s = read_raw(*u, m, 4, got); s != 0) return s;
    if (got < 4 || get_le32(m) != len) {
      u->pos = end;
      return corrupt(*u);
    }
    u->pos = start;
    return ios_ok;
  }
  // Formatted: to the character after the line end that precedes the last line.
  if (const std::int32_t s = flush_buf(*u); s != 0) return s;
  std::int64_t p = end;
  char c = 0;
  if (pread_full(u->fd, &c, 1, p - 1) == 1 && c == '\n') --p;
  char chunk[4096];
  while (p > 0) {
    const std::int64_t from = std::max<std::int64_t>(0, p - static_cast<std::int64_t>(sizeof chunk));
    const std::size_t n = static_cast<std::size_t>(p - from);
    if (pread_full(u->fd, chunk, n, from) != static_cast<std::int64_t>(n)) {
      return os_fail("Error reading file '" + u->name + "'", errno);
    }
    const void* hit = nullptr;
    for (std::size_t i = n; i-- > 0;) {
      if (chunk[i] == '\n') {
        hit = chunk + i;
        break;
      }
    }
    if (hit != nullptr) {
      u->pos = from + (static_cast<const char*>(hit) - chunk) + 1;
      return ios_ok;
    }
    p = from;
  }
  u->pos = 0;
  return ios_ok;
}

// ---- formatted sequential ----------------------------------------------------------------------

std::int32_t write_line(std::int32_t unit, std::string_view line) {
  unit_file* u = nullptr;
  if (const std::int32_t s = get(unit, u); s != 0) return s;
  if (const std::int32_t s = begin_write(*u, access_t::sequential, form_t::formatted); s != 0) {
    return s;
  }
  if (u->recl > 0 && static_cast<std::int64_t>(line.size()) > u->recl) {
    return fail(ios_record_too_long);
  }
  if (u->buf_len + line.size() + 1 <= k_buffer && u->dirty &&
      u->pos == u->buf_off + static_cast<std::int64_t>(u->buf_len)) {
    char* d = u->buf.get() + u->buf_len;
    std::memcpy(d, line.data(), line.size());
    d[line.size()] = '\n';
    u->buf_len += line.size() + 1;
    u->pos += static_cast<std::int64_t>(line.size()) + 1;
    u->size = std::max(u->size, u->pos);
    return u->line_flush ? flush_buf(*u) : ios_ok;
  }
  if (const std::int32_t s = write_raw(*u, line.data(), line.size()); s != 0) return s;
  if (const std::int32_t s = write_raw(*u, "\n", 1); s != 0) return s;
  return u->line_flush ? flush_buf(*u) : ios_ok;
}

std::int32_t read_line(std::int32_t unit, std::string& line) {
  line.clear();
  unit_file* u = nullptr;
  if (const std::int32_t s = get(unit, u); s != 0) return s;
  if (const std::int32_t s = check_read(*u, access_t::sequential, form_t::formatted); s != 0) {
    return s;
  }
  if (u->after_endfile) return fail(ios_past_endfile);
  if (u->dirty) {
    if (const std::int32_t s = flush_buf(*u); s != 0) return s;
  }
  bool any = false;
  for (;;) {
    if (!in_window(*u, u->pos)) {
      if (const std::int32_t s = fill(*u); s != 0) return s;
      if (u->buf_len == 0) break;
    }
    const std::size_t at = static_cast<std::size_t>(u->pos - u->buf_off);
    const char* s = u->buf.get() + at;
    const std::size_t avail = u->buf_len - at;
    any = true;
    const void* nl = std::memchr(s, '\n', avail);
    if (nl != nullptr) {
      const std::size_t n = static_cast<std::size_t>(static_cast<const char*>(nl) - s);
      line.append(s, n);
      u->pos += static_cast<std::int64_t>(n) + 1;
      break;
    }
    line.append(s, avail);
    u->pos += static_cast<std::int64_t>(avail);
  }
  if (!any) {
    u->after_endfile = true;
    return fail(ios_end_of_file);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return ios_ok;
}

// ---- unformatted sequential --------------------------------------------------------------------

std::int32_t write_record(std::int32_t unit, const void* data, std::size_t n) {
  unit_file* u = nullptr;
  if (const std::int32_t s = get(unit, u); s != 0) return s;
  if (const std::int32_t s = begin_write(*u, access_t::sequential, form_t::unformatted); s != 0) {
    return s;
  }
  if (n > static_cast<std::size_t>(INT32_MAX)) return fail(ios_record_too_long);
  u->rec = rec_state::none;
  // A small record that follows the buffered writes and fits after them is framed in the buffer
  // at once (the bytes three write_raw calls would put there).
  if (n <= k_small_record && u->dirty && u->pos == u->buf_off + static_cast<std::int64_t>(u->buf_len) &&
      u->buf_len + n + 8 <= k_buffer) {
    auto* d = reinterpret_cast<unsigned char*>(u->buf.get() + u->buf_len);
    put_le32(d, static_cast<std::int32_t>(n));
    std::memcpy(d + 4, data, n);
    put_le32(d + 4 + n, static_cast<std::int32_t>(n));
    u->buf_len += n + 8;
    u->pos += static_cast<std::int64_t>(n) + 8;
    u->size = std::max(u->size, u->pos);
    return ios_ok;
  }
  unsigned char m[4];
  put_le32(m, static_cast<std::int32_t>(n));
  if (const std::int32_t s = write_raw(*u, m, 4); s != 0) return s;
  if (const std::int32_t s = write_raw(*u, data, n); s != 0) return s;
  return write_raw(*u, m, 4);
}

std::int32_t write_records(std::int32_t unit, const void* data, std::size_t n, std::size_t count) {
  unit_file* u = nullptr;
  if (const std::int32_t s = get(unit, u); s != 0) return s;
  if (const std::int32_t s = begin_write(*u, access_t::sequential, form_t::unformatted); s != 0) return s;
  if (n > static_cast<std::size_t>(INT32_MAX) - 8) return fail(ios_record_too_long);
  u->rec = rec_state::none;
  unsigned char m[4];
  put_le32(m, static_cast<std::int32_t>(n));
  // The framed records are gathered into chunks, each written at once.
  const std::size_t framed = n + 8;
  const std::size_t per_chunk = std::min(count, std::max<std::size_t>(1, k_buffer / framed));
  std::vector<char> chunk(per_chunk * framed);
  const char* src = static_cast<const char*>(data);
  for (std::size_t done = 0; done < count;) {
    const std::size_t k = std::min(per_chunk, count - done);
    char* d = chunk.data();
    for (std::size_t i = 0; i < k; ++i, d += framed, src += n) {
      std::memcpy(d, m, 4);
      std::memcpy(d + 4, src, n);
      std::memcpy(d + 4 + n, m, 4);
    }
    if (const std::int32_t s = write_raw(*u, chunk.data(), k * framed); s != 0) return s;
    done += k;
  }
  return ios_ok;
}

std::int32_t read_records(std::int32_t unit, void* data, std::size_t n, std::size_t count, std::size_t* done) {
  if (done != nullptr) *done = 0;
  unit_file* u = nullptr;
  if (const std::int32_t s = get(unit, u); s != 0) return s;
  if (const std::int32_t s = check_read(*u, access_t::sequential, form_t::unformatted); s != 0) return s;
  char* dst = static_cast<char*>(data);
  // Whole chunks of framed records are read at once while every record has the length n; the
  // first record that does not (or the end of the file) is read again one by one below.
  std::size_t i = 0;
  if (!u->after_endfile && u->rec == rec_state::none) {
    const std::size_t framed = n + 8;
    const std::size_t per_chunk = std::max<std::size_t>(1, k_buffer / framed);
    std::vector<char> chunk(per_chunk * framed);
    while (i < count) {
      const std::size_t k = std::min(per_chunk, count - i);
      const std::int64_t start = u->pos;
      std::size_t got = 0;
      if (const std::int32_t s = read_raw(*u, chunk.data(), k * framed, got); s != 0) return s;
      std::size_t whole = 0;
      for (const char* c = chunk.data(); whole < got / framed; ++whole, c += framed, dst += n) {
        if (get_le32(reinterpret_cast<const unsigned char*>(c)) != static_cast<std::int32_t>(n) ||
            get_le32(reinterpret_cast<const unsigned char*>(c + 4 + n)) != static_cast<std::int32_t>(n))
          break;
        std::memcpy(dst, c + 4, n);
      }
      i += whole;
      if (done != nullptr) *done = i;
      if (whole < k) {
        u->pos = start + static_cast<std::int64_t>(whole * framed);
        break;
      }
    }
  }
  for (; i < count; ++i, dst += n) {
    if (const std::int32_t s = start_record(*u); s != 0) return s;
    if (u->rec_len != static_cast<std::int64_t>(n)) {
      // Another length: read as read_record reads it, and say so.
      const std::int32_t s = take_item(*u, dst, n);
      if (s != 0) return s;
      if (u->rec != rec_state::none) {
        if (const std::int32_t f = finish_record(*u); f != 0) return f;
      }
      return fail(ios_record_too_long);
    }
    if (const std::int32_t s = take_item(*u, dst, n); s != 0) return s;
    if (const std::int32_t s = finish_record(*u); s != 0) return s;
    if (done != nullptr) *done = i + 1;
  }
  return ios_ok;
}

std::int32_t read_record(std::int32_t unit, void* data, std::size_t n, std::size_t* got,
                         std::int64_t* record_length) {
  if (got != nullptr) *got = 0;
  unit_file* u = nullptr;
  if (const std::int32_t s = get(unit, u); s != 0) return s;
  if (const std::int32_t s = check_read(*u, access_t::sequential, form_t::unformatted); s != 0) {
    return s;
  }
  if (const std::int32_t s = start_record(*u); s != 0) return s;
  if (record_length != nullptr) *record_length = u->rec_len;
  const std::int64_t before = u->rec_left;
  const std::int32_t s = take_item(*u, data, n);
  if (got != nullptr) *got = static_cast<std::size_t>(before - u->rec_left);
  if (s != 0 || u->rec == rec_state::none) return s;
  return finish_record(*u);
}

std::int32_t skip_record(std::int32_t unit) {
  unit_file* u = nullptr;
  if (const std::int32_t s = get(unit, u); s != 0) return s;
  if (const std::int32_t s = check_read(*u, access_t::sequential, form_t::unformatted); s != 0) {
    return s;
  }
  if (const std::int32_t s = start_record(*u); s != 0) return s;
  return finish_record(*u);
}

std::int32_t peek_record_length(std::int32_t unit, std::int64_t& length) {
  length = -1;
  unit_file* u = nullptr;
  if (const std::int32_t s = get(unit, u); s != 0) return s;
  if (const std::int32_t s = check_read(*u, access_t::sequential, form_t::unformatted); s != 0) {
    return s;
  }
  if (u->after_endfile) return fail(ios_past_endfile);
  unsigned char m[4];
  std::size_t got = 0;
  const std::int64_t at = u->pos;
  if (const std::int32_t s = read_raw(*u, m, 4, got); s != 0) return s;
  u->pos = at;
  if (got == 0) return fail(ios_end_of_file);
  if (got < 4 || get_le32(m) < 0) return corrupt(*u);
  // A length that runs past the end of the file is no record (callers size buffers by it).
  if (at + 8 + static_cast<std::int64_t>(get_le32(m)) > u->size) return corrupt(*u);
  length = get_le32(m);
  return ios_ok;
}

std::int32_t begin_write_record(std::int32_t unit) {
  unit_file* u = nullptr;
  if (const std::int32_t s = get(unit, u); s != 0) return s;
  if (const std::int32_t s = begin_write(*u, access_t::sequential, form_t::unformatted); s != 0) {
    return s;
  }
  u->rec = rec_state::writing;
  u->rec_start = u->pos;
  const unsigned char m[4] = {0, 0, 0, 0};
  return write_raw(*u, m, 4);
}

std::int32_t write_item(std::int32_t unit, const void* data, std::size_t n) {
  unit_file* u = nullptr;
  if (const std::int32_t s = get(unit, u); s != 0) return s;
  if (u->rec != rec_state::writing) return fail(ios_bad_operation, "No record is being written");
  if (u->pos - u->rec_start - 4 + static_cast<std::int64_t>(n) > INT32_MAX) {
    return fail(ios_record_too_long);
  }
  return write_raw(*u, data, n);
}

std::int32_t end_write_record(std::int32_t unit) {
  unit_file* u = nullptr;
  if (const std::int32_t s = get(unit, u); s != 0) return s;
  if (u->rec != rec_state::writing) return fail(ios_bad_operation, "No record is being written");
  u->rec = rec_state::none;
  unsigned char m[4];
  put_le32(m, static_cast<std::int32_t>(u->pos - u->rec_start - 4));
  if (u->dirty && u->rec_start >= u->buf_off &&
      u->rec_start + 4 <= u->buf_off + static_cast<std::int64_t>(u->buf_len)) {
    std::memcpy(u->buf.get() + (u->rec_start - u->buf_off), m, 4);
  } else {
    if (const std::int32_t s = flush_buf(*u); s != 0) return s;
    if (!pwrite_full(u->fd, reinterpret_cast<const char*>(m), 4, u->rec_start)) return write_fail(*u, errno);
    u->buf_len = 0;
  }
  return write_raw(*u, m, 4);
}

std::int32_t begin_read_record(std::int32_t unit, std::int64_t* length) {
  unit_file* u = nullptr;
  if (const std::int32_t s = get(unit, u); s != 0) return s;
  if (const std::int32_t s = check_read(*u, access_t::sequential, form_t::unformatted); s != 0) {
    return s;
  }
  if (const std::int32_t s = start_record(*u); s != 0) return s;
  if (length != nullptr) *length = u->rec_len;
  return ios_ok;
}

std::int32_t read_item(std::int32_t unit, void* data, std::size_t n) {
  unit_file* u = nullptr;
  if (const std::int32_t s = get(unit, u); s != 0) return s;
  if (u->rec != rec_state::reading) return fail(ios_bad_operation, "No record is being read");
  return take_item(*u, data, n);
}

std::int32_t end_read_record(std::int32_t unit) {
  unit_file* u = nullptr;
  if (const std::int32_t s = get(unit, u); s != 0) return s;
  if (u->rec != rec_state::reading) return ios_ok;  // already closed by a short read
  return finish_record(*u);
}

// ---- stream ------------------------------------------------------------------------------------

std::int32_t read_bytes(std::int32_t unit, void* data, std::size_t n, std::size_t* got) {
  if (got != nullptr) *got = 0;
  unit_file* u = nullptr;
  if (const std::int32_t s = get(unit, u); s != 0) return s;
  if (const std::int32_t s = check_read(*u, access_t::stream, form_t::unformatted); s != 0) {
    return s;
  }
  std::size_t n_got = 0;
  const std::int32_t s = read_raw(*u, data, n, n_got);
  if (got != nullptr) *got = n_got;
  if (s != 0) return s;
  return n_got < n ? fail(ios_end_of_file) : ios_ok;
}

std::int32_t read_bytes_scatter(std::int32_t unit, const byte_piece* pieces, std::size_t count,
                                std::size_t* got) {
  if (got != nullptr) *got = 0;
  unit_file* u = nullptr;
  if (const std::int32_t s = get(unit, u); s != 0) return s;
  if (const std::int32_t s = check_read(*u, access_t::stream, form_t::unformatted); s != 0) {
    return s;
  }
  if (u->dirty) {
    if (const std::int32_t s = flush_buf(*u); s != 0) return s;
  }
  std::size_t want = 0;
  std::size_t n_got = 0;
  // First what the window already holds, then the rest in one system call (per 1024 places).
  std::vector<iovec> rest;
  for (std::size_t i = 0; i < count; ++i) {
    char* d = static_cast<char*>(pieces[i].data);
    std::size_t n = pieces[i].n;
    want += n;
    if (rest.empty() && n > 0 && in_window(*u, u->pos)) {
      const std::size_t at = static_cast<std::size_t>(u->pos - u->buf_off);
      const std::size_t take = std::min(n, u->buf_len - at);
      std::memcpy(d, u->buf.get() + at, take);
      d += take;
      n -= take;
      n_got += take;
      u->pos += static_cast<std::int64_t>(take);
    }
    if (n > 0) rest.push_back(iovec{d, n});
  }
  std::size_t first = 0;
  while (first < rest.size()) {
    const int niov = static_cast<int>(std::min<std::size_t>(rest.size() - first, 1024));  // the system's limit of places
    const ssize_t r = ::preadv(u->fd, rest.data() + first, niov, static_cast<off_t>(u->pos));
    if (r < 0) {
      if (errno == EINTR) continue;
      if (got != nullptr) *got = n_got;
      return os_fail("Error reading file '" + u->name + "'", errno);
    }
    if (r == 0) break;
    auto left = static_cast<std::size_t>(r);
    n_got += left;
    u->pos += r;
    while (left > 0 && left >= rest[first].iov_len) left -= rest[first++].iov_len;
    if (left > 0) {
      rest[first].iov_base = static_cast<char*>(rest[first].iov_base) + left;
      rest[first].iov_len -= left;
    }
  }
  if (!rest.empty()) u->fill_size = k_small_fill;
  if (got != nullptr) *got = n_got;
  return n_got < want ? fail(ios_end_of_file) : ios_ok;
}

std::int32_t write_bytes(std::int32_t unit, const void* data, std::size_t n) {
  unit_file* u = nullptr;
  if (const std::int32_t s = get(unit, u); s != 0) return s;
  if (const std::int32_t s = begin_write(*u, access_t::stream, form_t::unformatted); s != 0) {
    return s;
  }
  return write_raw(*u, data, n);
}

std::int32_t set_pos(std::int32_t unit, std::int64_t pos) {
  unit_file* u = nullptr;
  if (const std::int32_t s = get(unit, u); s != 0) return s;
  if (u->access != access_t::stream) return fail(ios_bad_operation);
  if (pos < 1) return fail(ios_bad_specifier, "Stream position must be 1 or more");
  u->pos = pos - 1;
  return ios_ok;
}

std::int32_t get_pos(std::int32_t unit, std::int64_t& pos) {
  unit_file* u = nullptr;
  if (const std::int32_t s = get(unit, u); s != 0) return s;
  pos = u->pos + 1;
  return ios_ok;
}

// ---- direct access -----------------------------------------------------------------------------

std::int32_t write_direct(std::int32_t unit, std::int64_t rec, const void* data, std::size_t n) {
  unit_file* u = nullptr;
  if (const std::int32_t s = get(unit, u); s != 0) return s;
  if (const std::int32_t s = begin_write(*u, access_t::direct, u->form); s != 0) return s;
  if (rec < 1) return fail(ios_bad_specifier, "Record number must be 1 or more");
  if (static_cast<std::int64_t>(n) > u->recl) return fail(ios_record_too_long);
  u->pos = (rec - 1) * u->recl;
  if (const std::int32_t s = write_raw(*u, data, n); s != 0) return s;
  static const std::vector<char> zeros(4096, '\0');
  static const std::vector<char> blanks(4096, ' ');
  const std::vector<char>& pad = u->form == form_t::formatted ? blanks : zeros;
  std::int64_t left = u->recl - static_cast<std::int64_t>(n);
  while (left > 0) {
    const std::size_t k = static_cast<std::size_t>(std::min<std::int64_t>(left, 4096));
    if (const std::int32_t s = write_raw(*u, pad.data(), k); s != 0) return s;
    left -= static_cast<std::int64_t>(k);
  }
  u->nextrec = rec + 1;
  return ios_ok;
}

std::int32_t read_direct(std::int32_t unit, std::int64_t rec, void* data, std::size_t n) {
  unit_file* u = nullptr;
  if (const std::int32_t s = get(unit, u); s != 0) return s;
  if (const std::int32_t s = check_read(*u, access_t::direct, u->form); s != 0) return s;
  if (rec < 1) return fail(ios_bad_specifier, "Record number must be 1 or more");
  if (static_cast<std::int64_t>(n) > u->recl) return fail(ios_short_record);
  const std::int64_t off = (rec - 1) * u->recl;
  if (off + u->recl > u->size) return fail(ios_end_of_file);
  u->pos = off;
  std::size_t got = 0;
  if (const std::int32_t s = read_raw(*u, data, n, got); s != 0) return s;
  if (got < n) return fail(ios_end_of_file);
  u->nextrec = rec + 1;
  return ios_ok;
}

}  // namespace vz::io
