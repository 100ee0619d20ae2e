#include "core/output_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/file_gate.hpp"
#include "core/held_folders.hpp"
#include "core/io_shortages.hpp"

namespace vz::io {
namespace outputs {

using namespace units;
using namespace folders;
using namespace shortages;


namespace fs = std::filesystem;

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

std::int32_t open_output(std::int32_t unit, const open_spec& how, const std::string& name, const std::string& key,
                         pending_file* removed, bool can_read, bool writes) {
  if (const std::int32_t s = ask_gate(name); s != 0) return s;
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
    if (removed != nullptr) forget(*removed);
    const unit_file* u = find(unit);
    g_made.push_back(made_file{key, u->dev, u->ino});
    return ios_ok;
  }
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

void reset_outputs() {
  for (pending_file& p : g_pending) discard(p);
  g_pending.clear();
  g_run = false;
  g_log_key.clear();
  g_log_waits = false;
  g_handover.clear();
  g_made.clear();
}

}  // namespace outputs

using namespace outputs;
using namespace units;
using namespace folders;
using namespace shortages;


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


bool run_begun() { return g_run; }

namespace {
// A file kept at any end from now on: held until the run knows every file it reads, when it does
// not yet (the LOG apart, which waits by its own rule: set_log).
void keep_at(pending_file& p, publish_t when) {
  p.publish = when;
  p.held = when == publish_t::at_any_end && vz::file_gate::awaiting_inputs() && p.key != g_log_key;
}
}  // namespace

void set_publish(std::int32_t unit, publish_t when) {
  const unit_file* u = find(unit);
  if (u == nullptr || !u->owned) return;
  // Outside a run a file is published when closed, whatever the end: already as early as any end.
  if (!g_run && when == publish_t::at_any_end) return;
  if (pending_file* p = pending_of(u->key); p != nullptr) keep_at(*p, when);
}

void set_publish_file(std::string_view file, publish_t when) {
  if (!g_run && when == publish_t::at_any_end) return;
  if (pending_file* p = pending_of(key_of(std::string(trimmed(file)))); p != nullptr) keep_at(*p, when);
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
  // Kept at any end: the LOG, the report; not a file held while the run does not yet know every
  // file it reads (a failure then is one before that).
  const bool inputs_known = !vz::file_gate::awaiting_inputs();
  const auto any_end = [&](const pending_file& p) {
    return p.publish == publish_t::at_any_end && (inputs_known || !p.held);
  };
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
    if (success || any_end(p)) go.push_back(&p);
  }
  // No result is put in place where a folder of the results has moved away: none of them then.
  for (const pending_file* p : go) {
    const folder_ref* f = folder_by_path(p->key);
    if (!success || any_end(*p) || f == nullptr || !moved(*f)) continue;
    folder_moved_fail(p->name, f->path);
    r.failures.push_back(g_msg);
    if (g_write_failure.empty()) g_write_failure = g_msg;
    success = false;
    break;
  }
  bool ready = true;
  for (pending_file* p : go) {
    if (!p->away || (!success && !any_end(*p))) continue;
    std::string why;
    // An away file is copied and renamed in one step; the others follow only when all copies work.
    if (publish(*p, why) != ios_ok) {
      r.failures.push_back(why);
      ready = false;
      discard(*p);
      p->temp.clear();
      (any_end(*p) ? r.not_made : r.kept_earlier).push_back(p->name);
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
    const bool now = success || any_end(p);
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

}  // namespace vz::io
