#include "core/build_info.hpp"

// The header written at build time (cmake/build_info.cmake); a build that does not write it (the
// fuzz targets' own project) says so.
#if __has_include("vz_build_info.hpp")
#include "vz_build_info.hpp"
#else
#define VZ_BUILD_COMMIT "unknown"
#define VZ_BUILD_DATE "unknown"
#endif

namespace vz::build_info {

std::string_view commit() { return VZ_BUILD_COMMIT; }

std::string_view date() { return VZ_BUILD_DATE; }

std::string compiler() {
#if defined(__clang__)
  return "clang++ " + std::to_string(__clang_major__) + "." + std::to_string(__clang_minor__) + "." +
         std::to_string(__clang_patchlevel__);
#elif defined(__GNUC__)
  return "g++ " + std::to_string(__GNUC__) + "." + std::to_string(__GNUC_MINOR__) + "." +
         std::to_string(__GNUC_PATCHLEVEL__);
#else
  return "unknown compiler";
#endif
}

}  // namespace vz::build_info
