// The folders that hold the I/O run time's files. A folder is held (by a descriptor) from the first
// file the process makes in it, and the run's current folder from the start of the run: a name in
// a held folder means the same file for the rest of the run, however the folder is reached (a
// relative name, an absolute path, a link), and the process's own files there (temporaries,
// claimed work files) are made, put in place and removed in that folder wherever it goes (the
// at_ operations below). A held folder that is no longer at its path (moved away, or replaced by
// another folder or a link) is noticed here (moved), so that it takes no new file.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vz::io::folders {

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
inline std::vector<folder_ref> g_folders;
// The run's folder, as resolved when the run began ("" outside a run).
inline std::string g_run_folder;

// The held folder a folder path leads to now (by device and inode), or null.
folder_ref* held_folder(const std::string& folder);
// The folder of a name as the name spells it: absolute from the run's folder as it was resolved
// at the start (outside a run, from the current folder), "." and ".." taken lexically.
std::string spelt_folder(const std::filesystem::path& given);
// The final path of a name: its folder's canonical path (links followed, then "..", as the
// system resolves a path) and the name itself (a link there is not followed). "" for a name that
// ends in a folder ("x/", "x/.."). A name in a held folder is that folder's path as first
// resolved and the name.
std::string key_of(const std::string& name);
std::string folder_of(const std::string& key);
std::string base_of(const std::string& path);
// The held folder of a path the run time made (a key or a temporary), by the folder's path as
// first resolved; null when the process holds no such folder.
const folder_ref* folder_by_path(const std::string& path);
// Whether a held folder is no longer at its path: moved away, or replaced there by another folder
// or a link to one. The folder is noted for the message (g_moved_folder).
bool moved(const folder_ref& f);
// Test seam: called each time moved() finds a held folder still at its path, just before the run
// time goes on to use it (null: nothing), so that a test can move the folder away at that very
// moment, as a user may.
inline void (*g_after_check)() = nullptr;
// Whether the process has a file of its own in a held folder: a temporary, or a file open on a
// unit (a claimed work file among them).
bool holds_files(const folder_ref& f);
// The held folder of a key where it is still there (true, held), or where it has moved away
// holding files of the run's own (false, err k_moved); one that has moved holding none is let go
// (true).
bool held_folder_stays(const std::string& key, int& err, bool& held);
// Holds the folder of a key (a folder the process will make a file in, in a run): the folder now
// at its path where none is held there; false with err set where the folder cannot be opened, or
// k_moved.
bool hold_folder_of(const std::string& key, int& err);

// File operations on paths the run time made, in the held folder of the path where there is one.
int at_open(const std::string& path, int flags, mode_t mode = 0);
int at_unlink(const std::string& path);
int at_stat(const std::string& path, struct stat& st, bool follow = true);
int at_rename(const std::string& from, const std::string& to);

// Lets go of every held folder.
void reset_folders();

}  // namespace vz::io::folders
