// File operations: copy a file, make a directory, delete one file (with retries), delete a file
// if present, delete all files of a directory. Everything goes through the operating-system
// layer; no command line is handed to a shell. A failure is reported, never taken for success.
#pragma once

#include <string_view>

#include "core/errmes.hpp"

// Method codewords of one delete attempt: the operating system's removal, or opening the file
// on a unit of the pool and closing it with delete.
inline constexpr std::string_view delete_by_system = "opsys";
inline constexpr std::string_view delete_by_files = "files";

// Copies infile to outfile (replacing it). Names may come enclosed in double quotes.
void vzcpfl(std::string_view infile, std::string_view outfile, vz::errmes_t& errmes);
// Makes a directory; one that already exists is left as it is.
void vzmkdir(std::string_view directoryname, vz::errmes_t& errmes);
// One attempt to delete one file by the given method.
void vztd1fl(std::string_view thisfilename, std::string_view methodtouse, vz::errmes_t& errmes);
// Deletes one file, trying up to 6 times with a wait of one second after each try and between
// tries. When the file stays: fatal stop if fataliffail, otherwise a warning.
void vzd1fl(std::string_view thisfilename, bool fataliffail, vz::errmes_t& errmes);
// Deletes the file if it exists.
void vzdflifex(std::string_view thisfilename, bool fataliffail, vz::errmes_t& errmes);
// Deletes every file directly inside a directory.
void vzdfld(std::string_view thisdirectory, vz::errmes_t& errmes);
