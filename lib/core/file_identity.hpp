// What a file name stands for, so that two names can be told to be one file: the path the system
// opens (absolute; the folders' links and ".." resolved as the system resolves them; a link at
// the name followed, a chain of them too), and, where they exist, the file's and its folder's
// device and inode. Two names are one file when they resolve to one path, when both files exist
// and are one (device and inode: hard links too), or when their folders are one folder (device
// and inode: a folder seen through a bind mount, or under another spelling that no resolution of
// the path can unify) and the names in it are the same.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace vz::file_identity {

struct id {
  std::string path;  // as the system opens it; lower case where file names are not case-sensitive
  bool exists = false;  // a file stands at path
  dev_t dev = 0;
  ino_t ino = 0;
  bool folder_exists = false;  // path's folder exists
  dev_t folder_dev = 0;
  ino_t folder_ino = 0;
  std::string base;  // the name in its folder: the last part of path
};

// The identity of the named file now (trailing blanks of the name do not count).
id of(std::string_view name, bool case_sensitive = true);
// Whether two identities are one file.
bool same(const id& a, const id& b);

}  // namespace vz::file_identity
