// What the benchmarks on written instances share: the scale of the instance from the
// environment, and a temporary folder that goes (with the current directory put back) at the end.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace vz::bench {

// The positive integer of the environment variable name, or fallback.
inline std::int32_t scale_from_environment(const char* name, std::int32_t fallback) {
  const char* e = std::getenv(name);
  if (e != nullptr) {
    const long v = std::atol(e);
    if (v > 0) return static_cast<std::int32_t>(v);
  }
  return fallback;
}

struct temp_dir {
  std::filesystem::path dir;
  std::filesystem::path was = std::filesystem::current_path();
  explicit temp_dir(const std::string& prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("no temporary directory");
    dir = tmpl;
  }
  ~temp_dir() {
    std::error_code ec;
    std::filesystem::current_path(was, ec);
    std::filesystem::remove_all(dir, ec);
  }
  temp_dir(const temp_dir&) = delete;
  temp_dir& operator=(const temp_dir&) = delete;
};

}  // namespace vz::bench
