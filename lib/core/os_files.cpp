#include "core/os_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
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

std::string broken_link(std::string_view path) {
  if (path.empty()) return {};
  std::error_code ec;
  const fs::path p = as_path(path);
  if (!fs::is_symlink(fs::symlink_status(p, ec)) || ec) return {};
  struct ::stat st{};
  if (::stat(p.c_str(), &st) == 0) return {};
  if (errno == ELOOP) return "it is a symbolic link that leads back to itself (a loop of links)";
  const fs::path to = fs::read_symlink(p, ec);
  if (ec) return "it is a symbolic link that leads to no file";
  return "it is a symbolic link to '" + to.string() + "', which does not exist";
}

bool standard_error_is(std::string_view path) {
  struct stat err{}, file{};
  if (path.empty() || ::fstat(STDERR_FILENO, &err) != 0 || ::stat(std::string(path).c_str(), &file) != 0) return false;
  return S_ISREG(err.st_mode) && S_ISREG(file.st_mode) && err.st_dev == file.st_dev && err.st_ino == file.st_ino;
}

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

new_directory make_new_directory(std::string_view path, std::string* why) {
  if (path.empty()) {
    fail(why, "the name is blank");
    return new_directory::failed;
  }
  const std::string p(path);
  struct stat st{};
  if (::lstat(p.c_str(), &st) == 0) return new_directory::exists;
  if (std::string refused; !vz::file_gate::allows(path, vz::file_gate::kind::folder, refused)) {
    fail(why, refused);
    return new_directory::failed;
  }
  if (::mkdir(p.c_str(), 0777) == 0) return new_directory::made;
  const int err = errno;
  if (err == EEXIST) return new_directory::exists;
  fail(why, std::error_code(err, std::generic_category()).message());
  return new_directory::failed;
}

bool remove_directory(std::string_view path, std::string* why) {
  if (!directory_exists(path)) return fail(why, "no such directory");
  if (::rmdir(std::string(path).c_str()) != 0) {
    return fail(why, std::error_code(errno, std::generic_category()).message());
  }
  return true;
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
