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

void stop_with(const char* routine, vz::errmes_t& errmes, const std::string& text, std::int32_t code) {
  errmes = text;
  termination::error_stop(routine, errmes.view(), code);
}

bool stream_unit(std::int32_t unit) {
  vz::io::inquiry q;
  vz::io::inquire_unit(unit, q);
  return q.access == "STREAM";
}

std::int32_t put_rec(std::int32_t unit, std::string_view payload) {
  if (!stream_unit(unit)) return vz::io::write_record(unit, payload.data(), payload.size());
  const auto n = static_cast<std::int32_t>(payload.size());
  std::string b(4, '\0');
  std::memcpy(b.data(), &n, 4);
  b += payload;
  b.append(4, '\0');
  std::memcpy(b.data() + 4 + payload.size(), &n, 4);
  return vz::io::write_bytes(unit, b.data(), b.size());
}

std::int32_t get_rec(std::int32_t unit, std::string& payload, bool& framing_ok) {
  framing_ok = true;
  if (!stream_unit(unit)) {
    std::int64_t n = 0;
    std::int32_t ios = vz::io::peek_record_length(unit, n);
    if (ios != 0) return ios;
    payload.assign(static_cast<std::size_t>(std::max<std::int64_t>(n, 0)), '\0');
    std::size_t got = 0;
    return vz::io::read_record(unit, payload.data(), payload.size(), &got);
  }
  std::int32_t n = 0;
  std::size_t got = 0;
  std::int32_t ios = vz::io::read_bytes(unit, &n, 4, &got);
  if (ios != 0 || got < 4) return ios != 0 ? ios : -1;
  if (n < 0) return vz::io::ios_corrupt_record;
  // No buffer larger than what is left of the file.
  std::int64_t at = 0;
  vz::io::inquiry q;
  if (vz::io::get_pos(unit, at) != 0 || vz::io::inquire_unit(unit, q) != 0) return vz::io::ios_corrupt_record;
  if (at - 1 + static_cast<std::int64_t>(n) + 4 > q.size) return -1;
  payload.assign(static_cast<std::size_t>(n), '\0');
  ios = vz::io::read_bytes(unit, payload.data(), payload.size(), &got);
  if (ios != 0 || got < payload.size()) return ios != 0 ? ios : -1;
  std::int32_t n1 = 0;
  ios = vz::io::read_bytes(unit, &n1, 4, &got);
  if (ios != 0 || got < 4) return ios != 0 ? ios : -1;
  framing_ok = n1 == n;
  return 0;
}

std::int32_t put_name_record(std::int32_t unit, std::string_view name) { return put_rec(unit, name); }

}  // namespace vz::header_records
