// A small file system of the test's own: a tmpfs mounted on a folder (mount(2), no shell), so that
// a test can fill a disk or make a folder read-only even for root. Needs the right to mount
// (root with CAP_SYS_ADMIN); mounted() says whether it worked, so that the test can skip.
#pragma once

#include <sys/mount.h>

#include <filesystem>
#include <string>

namespace vz::test {

class scratch_mount {
 public:
  // size: the tmpfs size option, such as "300k".
  scratch_mount(const std::filesystem::path& at, const std::string& size) : at_(at) {
    std::error_code ec;
    std::filesystem::create_directories(at_, ec);
    const std::string options = "size=" + size + ",mode=0777";
    mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~scratch_mount() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  scratch_mount(const scratch_mount&) = delete;
  scratch_mount& operator=(const scratch_mount&) = delete;
  bool mounted() const { return mounted_; }
  // Makes the whole file system read-only (for root too).
  bool make_read_only() const {
    return mounted_ && ::mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  // Makes it writable again.
  bool make_writable() const { return mounted_ && ::mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT, nullptr) == 0; }

 private:
  std::filesystem::path at_;
  bool mounted_ = false;
};

// One folder seen at another place too: `at` bound to `folder` (mount(2) with MS_BIND, no shell),
// so that two spellings of one folder cannot be told to be one by their paths. Needs the right to
// mount, as scratch_mount does; mounted() says whether it worked.
class bind_mount {
 public:
  bind_mount(const std::filesystem::path& folder, const std::filesystem::path& at) : at_(at) {
    std::error_code ec;
    std::filesystem::create_directories(at_, ec);
    mounted_ = ::mount(folder.c_str(), at_.c_str(), nullptr, MS_BIND, nullptr) == 0;
  }
  ~bind_mount() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  bind_mount(const bind_mount&) = delete;
  bind_mount& operator=(const bind_mount&) = delete;
  bool mounted() const { return mounted_; }

 private:
  std::filesystem::path at_;
  bool mounted_ = false;
};

}  // namespace vz::test
