#include "headerarray/header_records.hpp"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/io_runtime.hpp"
#include "core/termination.hpp"

namespace vz::header_records {

std::string two_char_type(std::string_view s) {
  std::string t(s.substr(0, std::min<std::size_t>(2, s.size())));
  t.resize(2, ' ');
  return t;
}

bool stream_unit(std::int32_t unit) {
  vz::io::inquiry q;
  vz::io::inquire_unit(unit, q);
  return q.access == "STREAM";
}

std::int32_t put_name_record(std::int32_t unit, std::string_view name) {
  if (!stream_unit(unit)) return vz::io::write_record(unit, name.data(), name.size());
  const auto n = static_cast<std::int32_t>(name.size());
  std::string b(4, '\0');
  std::memcpy(b.data(), &n, 4);
  b += name;
  b.append(4, '\0');
  std::memcpy(b.data() + 4 + name.size(), &n, 4);
  return vz::io::write_bytes(unit, b.data(), b.size());
}

}  // namespace vz::header_records
