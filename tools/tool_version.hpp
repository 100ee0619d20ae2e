// What every tool answers to "--version": its name, then the library's release, the compiler and
// the commit and date of the build, in the lines the model programs print for their own version.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "driver/program_words.hpp"

namespace vz::tools {

// The tool's version text.
inline std::string version_text(std::string_view tool) { return std::string(tool) + "\n" + program_words::build_text(); }

// True, once the version is printed, when the tool's only argument is "--version".
inline bool answered_version(int argc, char** argv, std::string_view tool) {
  if (argc != 2 || std::string_view(argv[1]) != "--version") return false;
  const std::string t = version_text(tool);
  std::fwrite(t.data(), 1, t.size(), stdout);
  return true;
}

}  // namespace vz::tools
