#include "core/io_shortages.hpp"

#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/io_units.hpp"

namespace vz::io {
namespace shortages {

using namespace units;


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

std::int32_t folder_moved_fail(const std::string& name, const std::string& folder) {
  g_msg = "The folder '" + folder + "' of file '" + name +
          "' was moved or replaced while the run went on: the run's files there are not where it made them";
  note_shortage(shortage_t::folder_moved, g_msg);
  return ios_folder_moved;
}
std::int32_t open_fail(const std::string& name, const std::string& key, int err, std::string_view what) {
  if (err == EMFILE || err == ENFILE) return descriptor_fail(name, err);
  if (err == ENOSPC || err == EDQUOT) return output_fail("creating", name, key, err);
  if (err == k_moved) return folder_moved_fail(name, g_moved_folder);
  g_msg = std::string(what) + " '" + name + "': " + std::strerror(err);
  return ios_os_error;
}

void reset_shortages() {
  g_write_failure.clear();
  g_shortage = shortage_t::none;
  g_shortage_cause.clear();
  g_moved_folder.clear();
}

}  // namespace shortages

using namespace shortages;
using namespace units;


const std::string& write_failure() { return g_write_failure; }

bool is_shortage(std::int32_t iostat) {
  return iostat == ios_disk_full || iostat == ios_file_too_large || iostat == ios_no_descriptor ||
         iostat == ios_folder_moved;
}
shortage_t shortage() { return g_shortage; }
const std::string& shortage_cause() { return g_shortage_cause; }

}  // namespace vz::io
