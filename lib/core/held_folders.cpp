#include "core/held_folders.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/io_shortages.hpp"
#include "core/io_units.hpp"
#include "core/output_files.hpp"

namespace vz::io::folders {

using namespace units;
using namespace shortages;
using namespace outputs;


namespace fs = std::filesystem;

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
  if (::stat(f.path.c_str(), &st) == 0 && st.st_dev == f.dev && st.st_ino == f.ino) {
    if (g_after_check != nullptr) g_after_check();
    return false;
  }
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
int at_open(const std::string& path, int flags, mode_t mode) {
  const folder_ref* f = folder_by_path(path);
  return f != nullptr ? ::openat(f->fd, base_of(path).c_str(), flags, mode) : ::open(path.c_str(), flags, mode);
}
int at_unlink(const std::string& path) {
  const folder_ref* f = folder_by_path(path);
  return f != nullptr ? ::unlinkat(f->fd, base_of(path).c_str(), 0) : ::unlink(path.c_str());
}
int at_stat(const std::string& path, struct stat& st, bool follow) {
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

void reset_folders() {
  g_after_check = nullptr;
  for (const folder_ref& f : g_folders)
    if (f.fd != AT_FDCWD) ::close(f.fd);
  g_folders.clear();
  g_run_folder.clear();
}

}  // namespace vz::io::folders
