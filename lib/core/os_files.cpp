#include "core/os_files.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "core/file_gate.hpp"

namespace vz::os {
namespace fs = std::filesystem;
namespace {

fs::path as_path(std::string_view s) { return fs::path(std::string(s)); }

bool fail(std::string* why, const std::string& text) {
  if (why) *why = text;
  return false;
}

}  // namespace

file_kind kind_of(std::string_view path) {
  if (path.empty()) return file_kind::missing;
  std::error_code ec;
  const fs::file_status st = fs::status(as_path(path), ec);
  if (ec || !fs::exists(st)) return file_kind::missing;
  if (fs::is_directory(st)) return file_kind::directory;
  if (fs::is_regular_file(st)) return file_kind::regular;
  return file_kind::other;
}

bool file_exists(std::string_view path) {
  const file_kind k = kind_of(path);
  return k == file_kind::regular || k == file_kind::other;
}

bool directory_exists(std::string_view path) { return kind_of(path) == file_kind::directory; }

std::optional<std::string> current_directory() {
  std::error_code ec;
  fs::path p = fs::current_path(ec);
  if (ec) return std::nullopt;
  return p.string();
}

std::optional<std::string> program_path() {
  std::vector<char> buf(4096);
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return std::nullopt;
  return std::string(buf.data(), static_cast<std::size_t>(n));
}

bool copy_file(std::string_view from, std::string_view to, std::string* why) {
  if (kind_of(from) == file_kind::directory) return fail(why, "the source is a directory");
  if (std::string refused; !vz::file_gate::allows(to, vz::file_gate::kind::file, refused)) return fail(why, refused);
  std::error_code ec;
  fs::copy_file(as_path(from), as_path(to), fs::copy_options::overwrite_existing, ec);
  if (ec) return fail(why, ec.message());
  return true;
}

bool remove_file(std::string_view path, std::string* why) {
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(as_path(path), ec);
  if (ec || !fs::exists(st)) return fail(why, "no such file");
  if (fs::is_directory(st)) return fail(why, "the name is a directory");
  if (!fs::remove(as_path(path), ec) || ec) return fail(why, ec ? ec.message() : "not removed");
  return true;
}

bool make_directory(std::string_view path, std::string* why) {
  if (std::string refused; !directory_exists(path) && !vz::file_gate::allows(path, vz::file_gate::kind::folder, refused))
    return fail(why, refused);
  std::error_code ec;
  fs::create_directory(as_path(path), ec);
  if (ec) return fail(why, ec.message());
  if (!directory_exists(path)) return fail(why, "a file of that name is in the way");
  return true;
}

bool remove_directory(std::string_view path, std::string* why) {
  if (!directory_exists(path)) return fail(why, "no such directory");
  if (::rmdir(std::string(path).c_str()) != 0) {
    return fail(why, std::error_code(errno, std::generic_category()).message());
  }
  return true;
}

directory_hold::result directory_hold::take(std::string_view path) {
  release();
  int fd;
  do {
    fd = ::open(std::string(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return result::failed;
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int err = errno;
    ::close(fd);
    return err == EWOULDBLOCK ? result::in_use : result::failed;
  }
  fd_ = fd;
  return result::held;
}

void directory_hold::release() {
  if (fd_ < 0) return;
  ::close(fd_);  // drops the hold
  fd_ = -1;
}

int remove_files_in(std::string_view directory, std::string* why) {
  std::error_code ec;
  fs::directory_iterator it(as_path(directory), ec);
  if (ec) {
    fail(why, ec.message());
    return -1;
  }
  int failed = 0;
  for (const fs::directory_entry& e : it) {
    std::error_code kec;
    if (e.is_directory(kec)) continue;
    std::string reason;
    if (!remove_file(e.path().string(), &reason)) {
      if (failed == 0) fail(why, e.path().string() + ": " + reason);
      ++failed;
    }
  }
  return failed;
}

std::optional<std::string> system_caption() {
  std::ifstream f("/etc/os-release");
  std::string line;
  while (std::getline(f, line)) {
    if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
    std::string v = line.substr(12);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
      v = v.substr(1, v.size() - 2);
    }
    if (!v.empty()) return v;
  }
  utsname u{};
  if (::uname(&u) == 0) return std::string(u.sysname) + " " + u.release;
  return std::nullopt;
}

}  // namespace vz::os
