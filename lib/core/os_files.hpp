// Operating-system layer: the current directory, the program's own path, file existence and
// kind, and the file and directory operations. Nothing here runs a shell; every operation goes
// through std::filesystem or a direct system call and reports its failure.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vz::os {

enum class file_kind { missing, regular, directory, other };

// What the name stands for on disk (symbolic links followed).
file_kind kind_of(std::string_view path);
// A file (anything but a directory) of this name exists.
bool file_exists(std::string_view path);
// A directory of this name exists.
bool directory_exists(std::string_view path);
// Why a name that a symbolic link stands at leads to no file: "" when no link stands there or it
// leads to one; otherwise the reason in words (a loop of links, or the missing file it points to).
std::string broken_link(std::string_view path);

// The current working directory; nothing when it cannot be found.
std::optional<std::string> current_directory();
// The full path of the running program; nothing when it cannot be found.
std::optional<std::string> program_path();

// Each operation returns true on success; on failure it returns false and, when why is given,
// puts the operating system's reason there.

// Copies a file, replacing the target when it exists. A directory is not copied. The target is
// first put to the gate of new files (core/file_gate.hpp).
bool copy_file(std::string_view from, std::string_view to, std::string* why = nullptr);
// Removes one file. A directory is not removed; a missing file is a failure.
bool remove_file(std::string_view path, std::string* why = nullptr);
// Makes one directory (its parent must exist). An existing directory counts as success. A folder
// to be made is first put to the gate of new files (core/file_gate.hpp).
bool make_directory(std::string_view path, std::string* why = nullptr);
// Makes one new directory (its parent must exist), never taking one that is there already:
// exists when any file, folder or link stands at the name, made only when this call made it. A
// folder to be made is first put to the gate of new files (core/file_gate.hpp).
enum class new_directory { made, exists, failed };
new_directory make_new_directory(std::string_view path, std::string* why = nullptr);
// Removes an empty directory.
bool remove_directory(std::string_view path, std::string* why = nullptr);
// Removes every file directly inside a directory (subdirectories and their contents stay).
// Returns the number of files that could not be removed, or -1 when the directory cannot be
// read; the first reason goes to why.
int remove_files_in(std::string_view directory, std::string* why = nullptr);

// Whether this process's standard error stream is the regular file at path (the same file, not
// only one of the same name): how a process started with its error stream sent to a file it is
// given knows that file is its own.
bool standard_error_is(std::string_view path);

// One line naming the operating system and its release, for the start-up report; nothing when
// it cannot be found.
std::optional<std::string> system_caption();

}  // namespace vz::os
