#include "core/io_runtime.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

#include "core/file_gate.hpp"
#include "core/state.hpp"

namespace vz::io {
namespace {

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

// A file of this process's own: a new file, a replaced one or a copy of another's that it
// writes, kept under a temporary name until it is published.
struct pending_file {
  std::string key;   // the final path (see unit_file)
  std::string name;  // the name as given (messages)
  // Where its bytes are. "" when the process removed the file: the name then stands for no file
  // in the run's view, while an earlier file of that name stays on disk untouched.
  std::string temp;
  publish_t publish = publish_t::at_close;
  std::int32_t unit = -1;  // the unit it is open on; -1 when closed
  bool away = false;       // the temporary is in the system's temporary folder (see make_temp)
};

std::string g_msg;
std::vector<std::unique_ptr<unit_file>> g_small(k_table);
std::unordered_map<std::int32_t, std::unique_ptr<unit_file>> g_big;
std::vector<std::int32_t> g_open;  // connected unit numbers
bool g_atexit = false;
std::vector<pending_file> g_pending;  // in the order they were made
bool g_run = false;
std::string g_log_key;
// The LOG replaces an earlier file and waits under its temporary name until release_log().
bool g_log_waits = false;
std::vector<std::string> g_handover;  // folder keys, each ending with '/'
std::string g_write_failure;
// The files this process made and put in place, as they were then: a removal of one of them (and
// of no other file) is real while it is still the file the process made.
struct made_file {
  std::string key;
  dev_t dev;
  ino_t ino;
};
std::vector<made_file> g_made;
// The folders that hold this process's files (the run's folder, resolved as the run begins, and
// every folder a file of its own was made in): each as it was first resolved, with a descriptor
// that holds it wherever it goes. The process's own files are made, renamed and removed there,
// so that a folder moved while the run goes still gets them (and loses them) as the run made them.
struct folder_ref {
  std::string path;  // its canonical path when first resolved
  // O_PATH | O_DIRECTORY; AT_FDCWD for the process's current folder, which the process holds
  // already (the library never changes it; where a test does, the path is used instead).
  int fd = -1;
  dev_t dev = 0;
  ino_t ino = 0;
  // The folder paths, as names spell them (made absolute from the run's folder, "." and ".."
  // taken lexically), that have led to it: a name spelt so still means this folder where the
  // path now leads elsewhere (the folder moved away or replaced by a link).
  std::vector<std::string> spellings;
  bool pinned = false;  // the run's folder: held for the whole run
};
std::vector<folder_ref> g_folders;
// The run's folder, as resolved when the run began ("" outside a run).
std::string g_run_folder;
// The first shortage met (see shortage()).
shortage_t g_shortage = shortage_t::none;
std::string g_shortage_cause;

const bool registered = vz::state::register_reset(&reset);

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

namespace fs = std::filesystem;

// The folder at the top of the file system that holds path: the disk a full-disk message names.
std::string disk_of(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(path), ec).parent_path();
  struct stat st{};
  while (!p.empty() && ::stat(p.c_str(), &st) != 0) p = p.parent_path();
  if (p.empty()) return "/";
  const dev_t dev = st.st_dev;
  while (p.has_relative_path()) {
    const fs::path up = p.parent_path();
    struct stat s2{};
    if (::stat(up.c_str(), &s2) != 0 || s2.st_dev != dev) break;
    p = up;
  }
  return p.string();
}

void note_shortage(shortage_t kind, const std::string& cause) {
  if (g_shortage != shortage_t::none) return;
  g_shortage = kind;
  g_shortage_cause = cause;
}

// The limit of a resource of the process as a number, "" where there is none.
std::string limit_text(int resource, unsigned long long unit) {
  rlimit l{};
  if (::getrlimit(resource, &l) != 0 || l.rlim_cur == RLIM_INFINITY) return {};
  return std::to_string(static_cast<unsigned long long>(l.rlim_cur) / unit);
}

// A write, flush or close of an output that failed: the message names the file, and for a full
// disk the disk, for the limit on the size of a file the limit. The first such failure is
// remembered for the end of the run.
std::int32_t output_fail(std::string_view what, const std::string& name, const std::string& path, int err) {
  std::int32_t code = ios_os_error;
  if (err == ENOSPC || err == EDQUOT) {
    g_msg = "The disk is full: no room to write file '" + name + "' on the disk mounted at '" + disk_of(path) +
            "' (" + std::strerror(err) + ")";
    code = ios_disk_full;
    note_shortage(shortage_t::disk_full, g_msg.substr(0, g_msg.rfind(" (")));
  } else if (err == EFBIG) {
    const std::string kb = limit_text(RLIMIT_FSIZE, 1024);
    const std::string cause = kb.empty() ? "File '" + name + "' is too large for its file system: it cannot grow further"
                                         : "The limit on the size of a file is reached: file '" + name +
                                               "' cannot grow beyond the " + kb +
                                               " KB the run may write to one file (ulimit -f)";
    g_msg = cause + " (" + std::strerror(err) + ")";
    code = ios_file_too_large;
    note_shortage(shortage_t::file_size, cause);
  } else {
    g_msg = "Error " + std::string(what) + " file '" + name + "': " + std::strerror(err);
  }
  if (g_write_failure.empty()) g_write_failure = g_msg;
  return code;
}

// An open or a creation that failed for want of a descriptor: the process's limit on its open
// files (ulimit -n), or the system's.
std::int32_t descriptor_fail(const std::string& name, int err) {
  if (err == EMFILE) {
    const std::string n = limit_text(RLIMIT_NOFILE, 1);
    g_msg = "Too many open files: file '" + name + "' cannot be opened, since the run may have only " +
            (n.empty() ? std::string("so many") : n) + " files open at once (ulimit -n)";
  } else {
    g_msg = "The system has too many open files: file '" + name + "' cannot be opened";
  }
  note_shortage(shortage_t::descriptors, g_msg);
  return ios_no_descriptor;
}

// The failure of an open or of a creation at name (the final path key): a shortage of descriptors,
// a full disk, a moved folder (err k_moved), else the system's reason.
constexpr int k_moved = -1;
std::string g_moved_folder;  // the folder of the last k_moved
std::int32_t folder_moved_fail(const std::string& name, const std::string& folder) {
  g_msg = "The folder '" + folder + "' of file '" + name +
          "' was moved or replaced while the run went on: the run's files there are not where it made them";
  note_shortage(shortage_t::folder_moved, g_msg);
  return ios_folder_moved;
}
std::int32_t open_fail(const std::string& name, const std::string& key, int err, std::string_view what = "Cannot open file") {
  if (err == EMFILE || err == ENFILE) return descriptor_fail(name, err);
  if (err == ENOSPC || err == EDQUOT) return output_fail("creating", name, key, err);
  if (err == k_moved) return folder_moved_fail(name, g_moved_folder);
  g_msg = std::string(what) + " '" + name + "': " + std::strerror(err);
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
std::int64_t g_fail_budget = -1;
int g_fail_errno = ENOSPC;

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

// Another's file open for writing becomes this process's own copy before its first change.
std::int32_t take_over(unit_file& u);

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

}  // namespace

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

// ---- connection --------------------------------------------------------------------------------

namespace {

// The held folder a folder path leads to now (by device and inode), or null.
folder_ref* held_folder(const std::string& folder) {
  if (g_folders.empty()) return nullptr;
  struct stat st{};
  if (::stat(folder.empty() ? "." : folder.c_str(), &st) != 0) return nullptr;
  for (folder_ref& f : g_folders)
    if (f.dev == st.st_dev && f.ino == st.st_ino) return &f;
  return nullptr;
}

// The folder of a name as the name spells it: absolute from the run's folder as it was resolved
// at the start (outside a run, from the current folder), "." and ".." taken lexically.
std::string spelt_folder(const fs::path& given) {
  fs::path folder = given.parent_path();
  if (folder.is_relative()) {
    std::error_code ec;
    const fs::path from = g_run_folder.empty() ? fs::current_path(ec) : fs::path(g_run_folder);
    if (ec) return {};
    folder = from / folder;
  }
  std::string s = folder.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// The final path of a name: its folder's canonical path (links followed, then "..", as the
// system resolves a path) and the name itself (a link there is not followed). "" for a name that
// ends in a folder ("x/", "x/.."). A folder that cannot be resolved (missing, or a file on the way)
// stays as written, so that creating the file there fails as the system says. A name in a held
// folder (by the folder it leads to, or by a spelling that led there before the folder went) is
// that folder's path as first resolved and the name.
std::string key_of(const std::string& name) {
  std::error_code ec;
  const fs::path given(name);
  const fs::path base = given.filename();
  if (base.empty() || base == "." || base == "..") return {};
  if (!g_folders.empty()) {
    const std::string spelt = spelt_folder(given);
    if (folder_ref* f = held_folder(given.parent_path().string()); f != nullptr) {
      if (!spelt.empty() && std::find(f->spellings.begin(), f->spellings.end(), spelt) == f->spellings.end())
        f->spellings.push_back(spelt);
      return (fs::path(f->path) / base).string();
    }
    // A spelling that led to a held folder before, which is no longer there (where it is still
    // there, the name leads to another folder as the system resolves it).
    for (const folder_ref& f : g_folders) {
      if (f.path != spelt && std::find(f.spellings.begin(), f.spellings.end(), spelt) == f.spellings.end()) continue;
      struct stat st{};
      if (::stat(f.path.c_str(), &st) != 0 || st.st_dev != f.dev || st.st_ino != f.ino)
        return (fs::path(f.path) / base).string();
    }
  }
  const fs::path p = fs::absolute(given, ec);
  if (ec) return {};
  fs::path folder = fs::canonical(p.parent_path(), ec);
  if (ec) folder = p.parent_path();
  return (folder / base).string();
}

std::string folder_of(const std::string& key) { return fs::path(key).parent_path().string(); }
std::string base_of(const std::string& path) { return fs::path(path).filename().string(); }

// The held folder of a path the run time made (a key or a temporary), by the folder's path as
// first resolved; null when the process holds no such folder.
const folder_ref* folder_by_path(const std::string& path) {
  if (g_folders.empty()) return nullptr;
  const std::string folder = folder_of(path);
  for (const folder_ref& f : g_folders) {
    if (f.path != folder) continue;
    if (f.fd != AT_FDCWD) return &f;
    struct stat here{};
    return ::stat(".", &here) == 0 && here.st_dev == f.dev && here.st_ino == f.ino ? &f : nullptr;
  }
  return nullptr;
}

// Whether a held folder is no longer at its path: moved away, or replaced there by another folder
// or a link to one. The folder is noted for the message (g_moved_folder).
bool moved(const folder_ref& f) {
  struct stat st{};
  if (::stat(f.path.c_str(), &st) == 0 && st.st_dev == f.dev && st.st_ino == f.ino) return false;
  g_moved_folder = f.path;
  return true;
}

// Whether the process has a file of its own in a held folder: a temporary, or a file open on a
// unit (a claimed work file among them).
bool holds_files(const folder_ref& f) {
  for (const pending_file& p : g_pending)
    if (!p.temp.empty() && (folder_of(p.temp) == f.path || folder_of(p.key) == f.path)) return true;
  for (const std::int32_t n : g_open) {
    const unit_file* u = find(n);
    if (u != nullptr && !u->key.empty() && folder_of(u->key) == f.path) return true;
  }
  return false;
}

// The held folder of a key where it is still there (true, held), or where it has moved away
// holding files of the run's own (false, err k_moved); one that has moved holding none (a folder
// the run made, emptied, removed and makes again) is let go (true).
bool held_folder_stays(const std::string& key, int& err, bool& held) {
  held = false;
  for (auto it = g_folders.begin(); it != g_folders.end(); ++it) {
    if (it->path != folder_of(key)) continue;
    if (!moved(*it)) {
      held = true;
      return true;
    }
    if (it->pinned || holds_files(*it)) {
      err = k_moved;
      return false;
    }
    if (it->fd != AT_FDCWD) ::close(it->fd);
    g_folders.erase(it);
    return true;
  }
  return true;
}

// Holds the folder of a key (a folder the process will make a file in, in a run): the folder now
// at its path where none is held there; false with err set where the folder cannot be opened, or
// k_moved (above).
bool hold_folder_of(const std::string& key, int& err) {
  if (!g_run) return true;
  bool held = false;
  if (!held_folder_stays(key, err, held)) return false;
  if (held) return true;
  const std::string folder = folder_of(key);
  struct stat st{}, here{};
  if (::stat(folder.empty() ? "." : folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::stat(".", &here) == 0 &&
      here.st_dev == st.st_dev && here.st_ino == st.st_ino) {
    g_folders.push_back(folder_ref{folder, AT_FDCWD, st.st_dev, st.st_ino, {}});
    return true;
  }
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return false;
  }
  if (::fstat(fd, &st) != 0) {
    err = errno;
    ::close(fd);
    return false;
  }
  g_folders.push_back(folder_ref{folder, fd, st.st_dev, st.st_ino, {}});
  return true;
}

// File operations on paths the run time made, in the held folder of the path where there is one.
int at_open(const std::string& path, int flags, mode_t mode = 0) {
  const folder_ref* f = folder_by_path(path);
  return f != nullptr ? ::openat(f->fd, base_of(path).c_str(), flags, mode) : ::open(path.c_str(), flags, mode);
}
int at_unlink(const std::string& path) {
  const folder_ref* f = folder_by_path(path);
  return f != nullptr ? ::unlinkat(f->fd, base_of(path).c_str(), 0) : ::unlink(path.c_str());
}
int at_stat(const std::string& path, struct stat& st, bool follow = true) {
  const folder_ref* f = folder_by_path(path);
  const int flags = follow ? 0 : AT_SYMLINK_NOFOLLOW;
  return f != nullptr ? ::fstatat(f->fd, base_of(path).c_str(), &st, flags)
                      : (follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st));
}
int at_rename(const std::string& from, const std::string& to) {
  const folder_ref* a = folder_by_path(from);
  const folder_ref* b = folder_by_path(to);
  return ::renameat(a != nullptr ? a->fd : AT_FDCWD, a != nullptr ? base_of(from).c_str() : from.c_str(),
                    b != nullptr ? b->fd : AT_FDCWD, b != nullptr ? base_of(to).c_str() : to.c_str());
}

// Six characters of a temporary name, from the letters and digits (as mkostemp takes them).
std::string six_characters() {
  static std::uint64_t state = 0;
  if (state == 0) {
    state = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
            (static_cast<std::uint64_t>(::getpid()) << 32) ^ 0x9e3779b97f4a7c15ULL;
  }
  static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // splitmix64
  state += 0x9e3779b97f4a7c15ULL;
  std::uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  z ^= z >> 31;
  std::string six(6, 'X');
  for (char& c : six) {
    c = letters[z % 62];
    z /= 62;
  }
  return six;
}

// Makes a new file of a name that begins with lead (a path whose folder is held, or any path)
// and ends in six characters of its own, exclusively (never a name that exists, never through a
// link); its path in made. Returns the descriptor, or -1 with errno set.
int make_exclusive(const std::string& lead, std::string& made) {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string path = lead + six_characters();
    const int fd = at_open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      made = path;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

pending_file* pending_of(const std::string& key) {
  if (key.empty()) return nullptr;
  for (pending_file& p : g_pending)
    if (p.key == key) return &p;
  return nullptr;
}

mode_t process_umask() {
  const mode_t m = ::umask(0);
  ::umask(m);
  return m;
}

// Creates the temporary file of an output beside its final path, exclusively (mkostemp: O_EXCL,
// never a name that exists, never through a link), with the mode a new file of the name would
// get. A folder that refuses it (read only) leaves it to the system's temporary folder: a work
// file can then still be written, and a result is copied into its folder when it is published,
// which fails there. Returns the descriptor, or -1 with err set.
int make_temp(const std::string& key, std::string& temp, bool& away, int& err) {
  std::string base = fs::path(key).filename().string();
  if (base.size() > 96) base.resize(96);
  away = false;
  std::string made;
  int fd = -1;
  if (hold_folder_of(key, err)) {
    fd = make_exclusive((fs::path(folder_of(key)) / ("." + base + ".vz")).string(), made);
    if (fd < 0) err = errno;
  }
  if (fd < 0 && (err == EACCES || err == EROFS || err == EPERM)) {
    std::error_code ec;
    const fs::path t = fs::temp_directory_path(ec);
    if (ec) return -1;
    const std::string lead = (t / ("vz" + base + ".")).string();
    int e = 0;
    if (!hold_folder_of(lead, e)) {
      if (e == EMFILE || e == ENFILE) err = e;
      return -1;
    }
    fd = make_exclusive(lead, made);
    if (fd < 0) {
      if (errno == EMFILE || errno == ENFILE) err = errno;
      return -1;
    }
    away = true;
  } else if (fd < 0) {
    return -1;
  }
  (void)::fchmod(fd, 0666 & ~process_umask());
  temp = made;
  return fd;
}

// Copies the whole of in to out from the start; false with err set on failure.
bool copy_bytes(int in, int out, int& err, bool& writing) {
  std::vector<char> b(k_buffer);
  std::int64_t off = 0;
  for (;;) {
    const std::int64_t r = pread_full(in, b.data(), b.size(), off);
    if (r < 0) {
      err = errno;
      writing = false;
      return false;
    }
    if (r == 0) return true;
    if (!pwrite_full(out, b.data(), static_cast<std::size_t>(r), off)) {
      err = errno;
      writing = true;
      return false;
    }
    off += r;
  }
}

bool in_handover_folder(const std::string& key) {
  for (const std::string& f : g_handover)
    if (key.compare(0, f.size(), f) == 0) return true;
  return false;
}

publish_t default_publish(const std::string& key) {
  if (in_handover_folder(key)) return publish_t::at_close;
  return g_run ? publish_t::at_success : publish_t::at_close;
}

// Records a new temporary of this process's for key, replacing (and removing) an earlier one.
pending_file& record(const std::string& key, const std::string& name, const std::string& temp, bool away,
                     std::int32_t unit) {
  pending_file* p = pending_of(key);
  if (p == nullptr) {
    g_pending.push_back(pending_file{});
    p = &g_pending.back();
    p->key = key;
    p->publish = default_publish(key);
  } else if (!p->temp.empty()) {
    at_unlink(p->temp);
  }
  p->name = name;
  p->temp = temp;
  p->away = away;
  p->unit = unit;
  return *p;
}

// The refusals of a name that is to be written: a name that names a folder, an existing name that
// is not a regular file or a link, a name too long for its folder, the LOG's name.
std::int32_t check_output(const std::string& name, const std::string& key, bool is_log_unit) {
  if (key.empty()) return fail(ios_not_regular, "'" + name + "' names a folder, not a file");
  struct stat ls{};
  if (::lstat(name.c_str(), &ls) == 0 && !S_ISREG(ls.st_mode) && !S_ISLNK(ls.st_mode)) {
    const char* what = S_ISDIR(ls.st_mode)    ? "a directory"
                       : S_ISFIFO(ls.st_mode) ? "a named pipe"
                       : S_ISSOCK(ls.st_mode) ? "a socket"
                                              : "a device";
    return fail(ios_not_regular, "'" + name + "' is " + what + ", not a regular file: it is not written over");
  }
  if (fs::path(key).filename().string().size() > NAME_MAX) {
    return os_fail("Cannot create file '" + name + "'", ENAMETOOLONG);
  }
  if (!is_log_unit && !g_log_key.empty() && key == g_log_key) {
    return fail(ios_replaces_log, "New file '" + name + "' would replace the LOG file");
  }
  return ios_ok;
}

// Puts a name that is about to be created or replaced to the gate (file_gate), which may also stop
// the run itself.
std::int32_t ask_gate(const std::string& name) {
  std::string why;
  if (vz::file_gate::allows(name, vz::file_gate::kind::file, why)) return ios_ok;
  return fail(ios_refused, why.empty() ? "New file '" + name + "' refused: it would replace a file the run reads" : why);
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

// Puts the file of an entry under its name. Its unit, when still open, is flushed and stays
// connected to the published file. Returns the status (ios_ok, or the failure's, with why its
// message: ios_disk_full for a full disk).
std::int32_t publish(pending_file& p, std::string& why) {
  // A file kept at any end (the LOG) is put in place in its folder wherever that has gone, as the
  // record of the run; a result is not (see moved).
  const bool anywhere = p.publish == publish_t::at_any_end;
  unit_file* u = p.unit >= 0 ? find(p.unit) : nullptr;
  if (u != nullptr) {
    if (const std::int32_t s = flush_buf(*u); s != ios_ok) {
      why = g_msg;
      return s;
    }
  }
  if (p.away) {
    // Copied into the final folder first; a folder that refuses it fails the publishing.
    std::string temp;
    bool away = false;
    int err = 0;
    const int out = make_temp(p.key, temp, away, err);
    if (out < 0 || away) {
      if (out >= 0) {
        ::close(out);
        at_unlink(temp);
      }
      if (!away && (err == ENOSPC || err == EDQUOT || err == EMFILE || err == ENFILE || err == k_moved)) {
        const std::int32_t s = open_fail(p.name, p.key, err);
        why = g_msg;
        return s;
      }
      why = "Cannot write file '" + p.name + "' in its folder: " + std::strerror(away ? EACCES : err);
      return ios_os_error;
    }
    const int in = at_open(p.temp, O_RDONLY | O_CLOEXEC);
    if (in < 0) err = errno;
    bool writing = false;
    const bool copied = in >= 0 && copy_bytes(in, out, err, writing);
    const int close_err = ::close(out) == 0 ? 0 : errno;
    if (!copied || close_err != 0) {
      const std::int32_t s = output_fail("writing", p.name, p.key, copied ? close_err : err != 0 ? err : EIO);
      why = g_msg;
      if (in >= 0) ::close(in);
      at_unlink(temp);
      return s;
    }
    ::close(in);
    at_unlink(p.temp);
    if (u != nullptr) {
      // The unit goes on with the copy.
      const int again = at_open(temp, (u->can_write ? O_RDWR : O_RDONLY) | O_CLOEXEC);
      if (again >= 0) {
        ::close(u->fd);
        u->fd = again;
      }
    }
    p.temp = temp;
    p.away = false;
  }
  // Not in a folder that has moved away meanwhile: there the file would be where nobody named it.
  if (const folder_ref* f = folder_by_path(p.key); !anywhere && f != nullptr && moved(*f)) {
    const std::int32_t s = folder_moved_fail(p.name, f->path);
    why = g_msg;
    return s;
  }
  struct stat st{};
  const bool known = at_stat(p.temp, st) == 0;
  if (at_rename(p.temp, p.key) != 0) {
    why = "Cannot put file '" + p.name + "' in place: " + std::strerror(errno);
    return ios_os_error;
  }
  if (known) g_made.push_back(made_file{p.key, st.st_dev, st.st_ino});
  if (u != nullptr) {
    u->owned = false;
    u->path = p.key;
  }
  return ios_ok;
}

// Removes an entry's temporary; its unit, when still open, stays connected to the removed file.
void discard(pending_file& p) {
  if (p.unit >= 0) {
    if (unit_file* u = find(p.unit); u != nullptr) {
      u->owned = false;
      u->dirty = false;
    }
  }
  if (!p.temp.empty()) at_unlink(p.temp);
}

void forget(const pending_file& p) {
  g_pending.erase(std::find_if(g_pending.begin(), g_pending.end(),
                               [&](const pending_file& q) { return &q == &p; }));
}

}  // namespace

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
  if (creates) {
    if (const std::int32_t s = ask_gate(name); s != 0) return s;
  }
  // A claim is made in the folder of the name (where a held folder has moved, in none). A folder
  // that refuses it (read only) holds no other run's claim either: the file is then made as any
  // other, under a temporary (in the system's temporary folder).
  const bool claims = how.claim && how.status == status_t::new_file && writes;
  if (int err = 0; claims) {
    bool held = false;
    if (!held_folder_stays(key, err, held)) return folder_moved_fail(name, g_moved_folder);
  }
  const int claimed = claims ? at_open(key, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666) : -1;
  const int claim_err = errno;
  if (claims && (claimed >= 0 || (claim_err != EACCES && claim_err != EROFS && claim_err != EPERM))) {
    const int fd = claimed;
    if (fd < 0 && claim_err == EEXIST) return fail(ios_file_exists, "File '" + name + "' already exists");
    if (fd < 0) return open_fail(name, key, claim_err);
    if (const std::int32_t s = unit_or_unlink(unit, how, fd, name, key, name, can_read, true); s != 0) return s;
    if (removed) forget(*p);
    const unit_file* u = find(unit);
    g_made.push_back(made_file{key, u->dev, u->ino});
    return ios_ok;
  }
  if (creates) {
    if (!writes) {
      // A new file that may only be read: an empty file of the run's.
      if (const std::int32_t s = check_output(name, key, false); s != 0) return s;
    }
    std::string temp;
    bool away = false;
    int err = 0;
    const int fd = make_temp(key, temp, away, err);
    if (fd < 0) return open_fail(name, key, err);
    if (const std::int32_t s = unit_or_unlink(unit, how, fd, name, key, temp, can_read, writes); s != 0) return s;
    record(key, name, temp, away, unit);
    find(unit)->owned = true;
    return ios_ok;
  }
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

namespace {

std::int32_t take_over(unit_file& u) {
  if (const std::int32_t s = ask_gate(u.name); s != 0) return s;
  std::string temp;
  bool away = false;
  int err = 0;
  const int fd = make_temp(u.key, temp, away, err);
  if (fd < 0) return open_fail(u.name, u.key, err, "Cannot write file");
  bool writing = false;
  if (!copy_bytes(u.fd, fd, err, writing)) {
    ::close(fd);
    at_unlink(temp);
    return writing ? output_fail("writing", u.name, temp, err) : os_fail("Error reading file '" + u.name + "'", err);
  }
  ::close(u.fd);
  u.fd = fd;
  u.path = temp;
  u.cow = false;
  u.owned = true;
  struct stat st{};
  if (::fstat(fd, &st) == 0) {
    u.dev = st.st_dev;
    u.ino = st.st_ino;
  }
  const std::int32_t unit = [&] {
    for (const std::int32_t n : g_open)
      if (find(n) == &u) return n;
    return -1;
  }();
  record(u.key, u.name, temp, away, unit);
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

std::int32_t close(std::int32_t unit, close_t fate) {
  if (unit < 0) return fail(ios_bad_unit);
  return disconnect(unit, fate, false);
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
  for (pending_file& p : g_pending) discard(p);
  g_pending.clear();
  g_run = false;
  g_log_key.clear();
  g_log_waits = false;
  g_handover.clear();
  g_write_failure.clear();
  g_made.clear();
  for (const folder_ref& f : g_folders)
    if (f.fd != AT_FDCWD) ::close(f.fd);
  g_folders.clear();
  g_run_folder.clear();
  g_shortage = shortage_t::none;
  g_shortage_cause.clear();
  g_moved_folder.clear();
  g_fail_budget = -1;
}

// ---- files the process writes ------------------------------------------------------------------

void begin_run() {
  if (g_run) return;
  g_run = true;
  // The run's folder: its files are made there, wherever it goes.
  std::error_code ec;
  const fs::path here = fs::current_path(ec);
  int err = 0;
  if (!ec) {
    g_run_folder = here.string();
    if (hold_folder_of((here / "x").string(), err) && !g_folders.empty()) g_folders.back().pinned = true;
  }
  if (const char* v = std::getenv("VZ_TEST_FAIL_WRITES_AFTER"); v != nullptr && *v != '\0') {
    char* end = nullptr;
    const long long bytes = std::strtoll(v, &end, 10);
    if (end != v && bytes >= 0) fail_writes_after(bytes, ENOSPC);
  }
}

void fail_writes_after(std::int64_t bytes, int err) {
  g_fail_budget = bytes;
  g_fail_errno = err;
}
bool run_begun() { return g_run; }

void set_publish(std::int32_t unit, publish_t when) {
  const unit_file* u = find(unit);
  if (u == nullptr || !u->owned) return;
  // Outside a run a file is published when closed, whatever the end: already as early as any end.
  if (!g_run && when == publish_t::at_any_end) return;
  if (pending_file* p = pending_of(u->key); p != nullptr) p->publish = when;
}

void set_log(std::int32_t unit) {
  unit_file* u = find(unit);
  if (u == nullptr || u->key.empty()) return;
  g_log_key = u->key;
  u->line_flush = true;
  // Also outside a run: an end that does not close the LOG first still puts it in place.
  if (!u->owned) return;
  pending_file* p = pending_of(u->key);
  if (p == nullptr) return;
  p->publish = publish_t::at_any_end;
  // A LOG that would replace an earlier file in a run waits: the run may yet find that file to
  // be one it reads (release_log, move_log).
  struct stat st{};
  if (g_run && at_stat(p->key, st, false) == 0) {
    g_log_waits = true;
    return;
  }
  // The LOG is read while the run goes on (followed with `tail -f`, or, for a servant's, by its
  // master), is kept at any end, and must outlive a process that is killed: it is put in place at
  // once and written there. One whose folder refuses it waits for the end like the other outputs.
  std::string why;
  if (publish(*p, why) == ios_ok) forget(*p);
}

bool log_waits() { return g_log_waits && pending_of(g_log_key) != nullptr; }

void release_log() {
  if (!g_log_waits) return;
  g_log_waits = false;
  pending_file* p = pending_of(g_log_key);
  if (p == nullptr || p->temp.empty()) return;
  std::string why;
  if (publish(*p, why) == ios_ok) forget(*p);
}

std::int32_t move_log(std::string_view other) {
  pending_file* p = log_waits() ? pending_of(g_log_key) : nullptr;
  if (p == nullptr) return fail(ios_bad_operation, "The LOG does not wait to be put in place");
  const std::string name(trimmed(other));
  const std::string key = key_of(name);
  if (key.empty() || folder_of(key) != folder_of(p->key)) {
    return fail(ios_bad_specifier, "'" + name + "' is not a name in the LOG's folder");
  }
  struct stat st{};
  if (pending_of(key) != nullptr || at_stat(key, st, false) == 0) {
    return fail(ios_file_exists, "File '" + name + "' already exists");
  }
  if (p->unit >= 0) {
    if (unit_file* u = find(p->unit); u != nullptr) {
      u->name = name;
      u->key = key;
    }
  }
  p->key = key;
  p->name = name;
  g_log_key = key;
  g_msg.clear();
  return ios_ok;
}

void hand_over_folder(std::string_view folder) {
  std::error_code ec;
  fs::path f = fs::weakly_canonical(fs::absolute(fs::path(std::string(trimmed(folder))), ec), ec);
  std::string k = f.string();
  if (k.empty()) return;
  if (k.back() != '/') k += '/';
  if (std::find(g_handover.begin(), g_handover.end(), k) == g_handover.end()) g_handover.push_back(k);
}

void allow_removal(std::int32_t unit) {
  if (unit_file* u = find(unit); u != nullptr) u->may_remove = true;
}

std::int32_t check_output_name(std::string_view file) {
  const std::string name(trimmed(file));
  if (name.empty()) return fail(ios_bad_specifier, "File name is blank");
  const std::string key = key_of(name);
  if (const std::int32_t s = check_output(name, key, false); s != 0) return s;
  struct stat st{};
  if (pending_of(key) == nullptr && ::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    return fail(ios_not_regular, "'" + name + "' is not a regular file: it is not written over");
  }
  g_msg.clear();
  return ios_ok;
}

std::string disk_path(std::string_view file) {
  const std::string name(trimmed(file));
  const pending_file* p = pending_of(key_of(name));
  return p != nullptr && !p->temp.empty() ? p->temp : name;
}

std::int32_t remove_file(std::string_view file) {
  const std::string name(trimmed(file));
  if (name.empty()) return fail(ios_bad_specifier, "File name is blank");
  if (const std::int32_t unit = unit_of_file(name); unit >= 0) return close(unit, close_t::remove);
  const std::string key = key_of(name);
  if (key.empty()) return fail(ios_not_regular, "'" + name + "' names a folder, not a file");
  struct stat st{};
  const bool made = pending_of(key) == nullptr && at_stat(key, st) == 0 &&
                    std::any_of(g_made.begin(), g_made.end(), [&](const made_file& m) {
                      return m.key == key && m.dev == st.st_dev && m.ino == st.st_ino;
                    });
  if (made) {
    if (at_unlink(key) != 0) return os_fail("Cannot delete file '" + name + "'", errno);
  } else {
    record(key, name, std::string(), false, -1);
  }
  g_msg.clear();
  return ios_ok;
}

bool exists(std::string_view file) {
  const std::string name(trimmed(file));
  if (name.empty()) return false;
  if (const pending_file* p = pending_of(key_of(name)); p != nullptr) return !p->temp.empty();
  struct stat st{};
  return ::stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::int32_t reserve_output(std::string_view file, std::string& path) {
  const std::string name(trimmed(file));
  const std::string key = key_of(name);
  if (const std::int32_t s = check_output(name, key, false); s != 0) return s;
  if (const pending_file* p = pending_of(key); p != nullptr && p->unit >= 0) {
    return fail(ios_already_open, "File '" + name + "' already connected to unit " + std::to_string(p->unit));
  }
  if (const std::int32_t s = ask_gate(name); s != 0) return s;
  std::string temp;
  bool away = false;
  int err = 0;
  const int fd = make_temp(key, temp, away, err);
  if (fd < 0) return open_fail(name, key, err);
  if (::close(fd) != 0) {
    const std::int32_t s = output_fail("closing", name, temp, errno);
    at_unlink(temp);
    return s;
  }
  record(key, name, temp, away, -1);
  path = temp;
  g_msg.clear();
  return ios_ok;
}

namespace {
// A new output of name filled by fill(fd, err, writing) and closed, then published as the rules say.
template <class F>
std::int32_t whole_output(const std::string& name, F&& fill) {
  const std::string key = key_of(name);
  if (const std::int32_t s = check_output(name, key, false); s != 0) return s;
  if (const pending_file* p = pending_of(key); p != nullptr && p->unit >= 0) {
    return fail(ios_already_open, "File '" + name + "' already connected to unit " + std::to_string(p->unit));
  }
  if (const std::int32_t s = ask_gate(name); s != 0) return s;
  struct stat st{};
  if (pending_of(key) == nullptr && ::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    return fail(ios_not_regular, "'" + name + "' is not a regular file: it is not written over");
  }
  std::string temp;
  bool away = false;
  int err = 0;
  const int out = make_temp(key, temp, away, err);
  if (out < 0) return open_fail(name, key, err);
  bool writing = true;
  const bool filled = fill(out, err, writing);
  if (!filled) {
    ::close(out);
    at_unlink(temp);
    return writing ? output_fail("writing", name, temp, err) : fail(ios_os_error, g_msg);
  }
  if (::close(out) != 0) {
    const std::int32_t s = output_fail("closing", name, temp, errno);
    at_unlink(temp);
    return s;
  }
  pending_file& p = record(key, name, temp, away, -1);
  if (p.publish == publish_t::at_close) {
    std::string why;
    if (const std::int32_t published = publish(p, why); published != ios_ok) {
      discard(p);
      forget(p);
      return fail(published, why);
    }
    forget(p);
  }
  g_msg.clear();
  return ios_ok;
}
}  // namespace

std::int32_t copy_file(std::string_view from, std::string_view to) {
  const std::string source = disk_path(from);
  const std::string shown(trimmed(from));
  const int in = at_open(source, O_RDONLY | O_CLOEXEC);
  if (in < 0) return open_fail(shown, source, errno);
  struct stat st{};
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return fail(ios_os_error, "'" + shown + "' is not a regular file");
  }
  const std::int32_t s = whole_output(std::string(trimmed(to)), [&](int out, int& err, bool& writing) {
    const bool ok = copy_bytes(in, out, err, writing);
    if (!ok && !writing) g_msg = "Error reading file '" + shown + "': " + std::strerror(err);
    return ok;
  });
  ::close(in);
  return s;
}

std::int32_t write_file(std::string_view file, std::string_view bytes) {
  return whole_output(std::string(trimmed(file)), [&](int out, int& err, bool& writing) {
    writing = true;
    if (pwrite_full(out, bytes.data(), bytes.size(), 0)) return true;
    err = errno;
    return false;
  });
}

finish_report finish_outputs(bool success) {
  finish_report r;
  if (!g_write_failure.empty()) {
    r.failures.push_back(g_write_failure);
    success = false;
  }
  // First the copies that publishing needs (the files whose folder refused their temporary), so
  // that a failure there publishes nothing.
  // A file published when closed waits for its close, whatever the end.
  const auto waits = [](const pending_file& p) { return p.publish == publish_t::at_close && p.unit >= 0; };
  std::vector<pending_file*> go;
  for (pending_file& p : g_pending) {
    if (p.temp.empty() || waits(p)) continue;
    if (success || p.publish == publish_t::at_any_end) go.push_back(&p);
  }
  // No result is put in place where a folder of the results has moved away: none of them then.
  for (const pending_file* p : go) {
    const folder_ref* f = folder_by_path(p->key);
    if (!success || p->publish == publish_t::at_any_end || f == nullptr || !moved(*f)) continue;
    folder_moved_fail(p->name, f->path);
    r.failures.push_back(g_msg);
    if (g_write_failure.empty()) g_write_failure = g_msg;
    success = false;
    break;
  }
  bool ready = true;
  for (pending_file* p : go) {
    if (!p->away || (!success && p->publish != publish_t::at_any_end)) continue;
    std::string why;
    // An away file is copied and renamed in one step; the others follow only when all copies work.
    if (publish(*p, why) != ios_ok) {
      r.failures.push_back(why);
      ready = false;
      discard(*p);
      p->temp.clear();
      (p->publish == publish_t::at_any_end ? r.not_made : r.kept_earlier).push_back(p->name);
    } else {
      r.published.push_back(p->name);
      p->temp.clear();
      p->unit = -1;
    }
  }
  if (!ready) success = false;
  std::vector<pending_file> waiting;
  for (pending_file& p : g_pending) {
    if (waits(p)) {
      waiting.push_back(p);
      continue;
    }
    if (p.temp.empty()) continue;
    const bool now = success || p.publish == publish_t::at_any_end;
    std::string why;
    if (now && publish(p, why) == ios_ok) {
      r.published.push_back(p.name);
      continue;
    }
    if (now) {
      r.failures.push_back(why);
      success = false;
    }
    discard(p);
    struct stat ls{};
    (at_stat(p.key, ls, false) == 0 ? r.kept_earlier : r.not_made).push_back(p.name);
  }
  g_pending = std::move(waiting);
  r.success = success;
  return r;
}

const std::string& write_failure() { return g_write_failure; }

bool is_shortage(std::int32_t iostat) {
  return iostat == ios_disk_full || iostat == ios_file_too_large || iostat == ios_no_descriptor ||
         iostat == ios_folder_moved;
}
shortage_t shortage() { return g_shortage; }
const std::string& shortage_cause() { return g_shortage_cause; }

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
