// Where this build of the library and its programs came from: the commit of the source tree, the
// date of the build and the compiler, as the build recorded them (not the compiler code that the
// files the programs write carry for the runs that compare them).
#pragma once

#include <string>
#include <string_view>

namespace vz::build_info {

// The commit the build was made from (12 hexadecimal digits), or "unknown" when the source tree was
// not a git checkout or git was not there.
std::string_view commit();
// The date of the build, "YYYY-MM-DD".
std::string_view date();
// The compiler and its version, for example "g++ 12.2.0".
std::string compiler();

}  // namespace vz::build_info
