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
#include "headerarray/ha_general.hpp"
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

// A real header of the file on `unit` read whole as an array of these dimensions (first index
// fastest), with its long name and its set and element information.
struct real_header {
  std::vector<float> values;
  std::string long_name;
  tphasetandeltinfo setel;
};
inline real_header read_real_header(std::int32_t unit, const std::string& header,
                                    const std::vector<std::int64_t>& dims) {
  ha_selection sel;
  sel.numdims = static_cast<std::int32_t>(dims.size());
  std::int64_t n = 1;
  for (std::size_t k = 0; k < dims.size(); ++k) {
    sel.dimarray[k] = sel.hmtoarray[k] = dims[k];
    n *= dims[k];
  }
  real_header h;
  h.values.assign(static_cast<std::size_t>(n), -999.0F);
  ha_arrays target;
  target.use_single = true;
  target.sizesinglearray = n;
  target.singlearr = h.values.data();
  vz::ftext<70> ln;
  std::int32_t ndims = 0;
  tphabasicinfo basic;
  vz::errmes_t e;
  getv3hace(unit, header, sel, target, false, ln, ndims, h.setel, basic, e);
  h.long_name = std::string(ln.trimmed());
  return h;
}

}  // namespace vz::ha::test
