// Helpers of the Header Array file tests: files on units opened for stream access and indexed,
// and the bytes of a file.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/io_runtime.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/dup_headers.hpp"
#include "core/state.hpp"
#include "core/vzrun.hpp"
#include "headerarray/har_files.hpp"
#include "headerarray/read_header_methods.hpp"
#include "support/vz_test.hpp"

namespace vz::ha::test {

// Opens the file on the unit for stream access (a new, empty file unless `old`) and indexes it.
// The Header Array echo is on unless a test set it.
inline void open_har(std::int32_t unit, const std::string& path, bool old = false) {
  if (vzrun::vzrcon.at(13) == '?') vzrun::vzrcon.at(13) = 'y';
  vz::io::open_spec how;
  how.file = path;
  how.status = old ? vz::io::status_t::old_file : vz::io::status_t::replace;
  how.access = vz::io::access_t::stream;
  how.form = vz::io::form_t::unformatted;
  how.action = vz::io::action_t::readwrite;
  ASSERT_EQ(vz::io::open(unit, how), 0) << path;
  read_header_methods::create_har_file_index(unit);
}

inline void close_har(std::int32_t unit) {
  har_files::remove_har_file_index(unit);
  vz::io::close(unit);
}

inline std::string file_bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

inline void write_bytes(const std::string& path, const std::string& b) {
  std::ofstream f(path, std::ios::binary);
  f << b;
}

}  // namespace vz::ha::test
