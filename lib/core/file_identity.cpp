#include "core/file_identity.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "core/ftext.hpp"

namespace vz::file_identity {

namespace fs = std::filesystem;

namespace {

void lower(std::string& s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
}

}  // namespace

id of(std::string_view given, bool case_sensitive) {
  id r;
  const std::string name(vz::trim_right(given));
  if (name.empty()) return r;
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(name), ec);
  if (ec) p = fs::path(name);
  fs::path folder = p.parent_path();
  // A link at the name is followed as an open follows it (a chain of them, up to the system's
  // own limit of hops); the folders on the way are resolved with their links and "..".
  for (int hop = 0; hop < 40; ++hop) {
    const fs::path base = p.filename();
    folder = fs::weakly_canonical(p.parent_path(), ec);
    if (ec) folder = p.parent_path().lexically_normal();
    if (base.empty() || base == "." || base == "..") {
      p = (folder / base).lexically_normal();
      folder = p.parent_path();
      break;
    }
    p = folder / base;
    if (!fs::is_symlink(p, ec)) break;
    const fs::path target = fs::read_symlink(p, ec);
    if (ec) break;
    p = target.is_absolute() ? target : folder / target;
  }
  r.path = p.string();
  r.base = p.filename().string();
  if (!case_sensitive) {
    lower(r.path);
    lower(r.base);
  }
  struct stat st{};
  if (::stat(name.c_str(), &st) == 0) {
    r.exists = true;
    r.dev = st.st_dev;
    r.ino = st.st_ino;
  }
  struct stat fst{};
  if (!folder.empty() && ::stat(folder.c_str(), &fst) == 0 && S_ISDIR(fst.st_mode)) {
    r.folder_exists = true;
    r.folder_dev = fst.st_dev;
    r.folder_ino = fst.st_ino;
  }
  return r;
}

bool same(const id& a, const id& b) {
  if (a.path.empty() || b.path.empty()) return false;
  if (a.path == b.path) return true;
  if (a.exists && b.exists && a.dev == b.dev && a.ino == b.ino) return true;
  return a.folder_exists && b.folder_exists && a.folder_dev == b.folder_dev && a.folder_ino == b.folder_ino &&
         !a.base.empty() && a.base == b.base;
}

}  // namespace vz::file_identity
