// The naming of the I/O run time's failures that come of the machine or of the limits the run was
// started with (a shortage, see io_runtime.hpp): a full disk names the file and the disk, the
// limit on a file's size and on open files name the limit (ulimit -f, ulimit -n), a folder moved
// away names the folder. Each sets g_msg and returns its status; the first shortage, and the first
// write that failed, are remembered for the end of the run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/io_runtime.hpp"

namespace vz::io::shortages {

// The first shortage met (see shortage()).
inline shortage_t g_shortage = shortage_t::none;
inline std::string g_shortage_cause;
// The message of the first write, flush or close that failed (write_failure()).
inline std::string g_write_failure;
// The folder of the last k_moved (moved, in held_folders).
inline std::string g_moved_folder;
// The error of an open or a creation in a held folder that has moved away.
inline constexpr int k_moved = -1;

// The folder at the top of the file system that holds path: the disk a full-disk message names.
std::string disk_of(const std::string& path);
void note_shortage(shortage_t kind, const std::string& cause);
// The limit of a resource of the process as a number, "" where there is none.
std::string limit_text(int resource, unsigned long long unit);
// A write, flush or close of an output that failed: the message names the file, and for a full
// disk the disk, for the limit on the size of a file the limit. The first such failure is
// remembered for the end of the run.
std::int32_t output_fail(std::string_view what, const std::string& name, const std::string& path, int err);
// An open or a creation that failed for want of a descriptor: the process's limit on its open
// files (ulimit -n), or the system's.
std::int32_t descriptor_fail(const std::string& name, int err);
// A held folder of the file that was moved or replaced while the run goes.
std::int32_t folder_moved_fail(const std::string& name, const std::string& folder);
// The failure of an open or of a creation at name (the final path key): a shortage of descriptors,
// a full disk, a moved folder (err k_moved), else the system's reason.
std::int32_t open_fail(const std::string& name, const std::string& key, int err,
                       std::string_view what = "Cannot open file");

// Forgets the shortage and the failures met.
void reset_shortages();

}  // namespace vz::io::shortages
