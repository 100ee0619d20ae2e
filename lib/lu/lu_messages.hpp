// Message pieces of the sparse LU routines: integers in fixed-width fields and lines written to
// the numbered message units that the controls name.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/io_runtime.hpp"

namespace vz::lu_msg {

// Right-justified integer in w characters; asterisks when it does not fit.
inline std::string ifield(std::int64_t v, std::size_t w) {
  std::string t = std::to_string(v);
  if (t.size() > w) return std::string(w, '*');
  return std::string(w - t.size(), ' ') + t;
}

// Writes the lines to the unit when it is positive; a unit that is not open is passed over.
inline void unit_lines(std::int32_t unit, std::initializer_list<std::string_view> lines) {
  if (unit <= 0) return;
  for (std::string_view l : lines) vz::io::write_line(unit, l);
}

}  // namespace vz::lu_msg
