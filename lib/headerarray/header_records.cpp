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
    // No buffer larger than the file.
    vz::io::inquiry q;
    if (vz::io::inquire_unit(unit, q) != 0 || (q.size >= 0 && n > q.size)) return vz::io::ios_corrupt_record;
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

namespace {

std::int32_t i4_at(const std::string& s, std::size_t at) {
  std::int32_t v = 0;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}

}  // namespace

std::int32_t get_description(std::int32_t unit, ha_description& d) {
  d = ha_description{};
  std::string rec;
  bool framing_ok = true;
  const std::int32_t ios = get_rec(unit, rec, framing_ok);
  if (ios != 0) return ios;
  // 4 blanks, the type, the storage, the long name of 70 characters, the number of dimensions
  // and the dimensions.
  constexpr std::size_t dims_at = 84;
  if (!framing_ok || rec.size() < dims_at || rec.compare(0, 4, "    ") != 0) return vz::io::ios_corrupt_record;
  d.type = rec.substr(4, 2);
  d.ndim = i4_at(rec, 80);
  if (d.ndim < 1 || d.ndim > static_cast<std::int32_t>(d.dims.size()) ||
      rec.size() < dims_at + 4 * static_cast<std::size_t>(d.ndim))
    return vz::io::ios_corrupt_record;
  for (std::int32_t k = 0; k < d.ndim; ++k) d.dims[static_cast<std::size_t>(k)] = i4_at(rec, dims_at + 4 * static_cast<std::size_t>(k));
  return 0;
}

std::int32_t get_int_matrix(std::int32_t unit, std::int32_t rows, std::int32_t cols, std::span<std::int32_t> values) {
  const std::int64_t total = std::int64_t{rows} * cols;
  if (rows < 0 || cols < 0 || static_cast<std::int64_t>(values.size()) < total) return vz::io::ios_corrupt_record;
  std::string rec;
  std::int32_t expect_left = -1;
  for (;;) {
    bool framing_ok = true;
    const std::int32_t ios = get_rec(unit, rec, framing_ok);
    if (ios != 0) return ios;
    // 4 blanks, the records still to come, the shape, the row range and the column range, then
    // the values of that part column after column.
    if (!framing_ok || rec.size() < 32 || rec.compare(0, 4, "    ") != 0) return vz::io::ios_corrupt_record;
    const std::int32_t left = i4_at(rec, 4);
    if (left < 1 || (expect_left >= 0 && left != expect_left) || i4_at(rec, 8) != rows || i4_at(rec, 12) != cols)
      return vz::io::ios_corrupt_record;
    const std::int32_t r1 = i4_at(rec, 16), r2 = i4_at(rec, 20), c1 = i4_at(rec, 24), c2 = i4_at(rec, 28);
    if (total > 0) {
      if (r1 < 1 || r2 > rows || r1 > r2 || c1 < 1 || c2 > cols || c1 > c2) return vz::io::ios_corrupt_record;
      const std::int64_t n = (std::int64_t{r2} - r1 + 1) * (std::int64_t{c2} - c1 + 1);
      if (static_cast<std::int64_t>(rec.size()) != 32 + 4 * n) return vz::io::ios_corrupt_record;
      std::size_t at = 32;
      for (std::int32_t c = c1; c <= c2; ++c)
        for (std::int32_t r = r1; r <= r2; ++r, at += 4)
          values[static_cast<std::size_t>((std::int64_t{c} - 1) * rows + r - 1)] = i4_at(rec, at);
    } else if (rec.size() != 32) {
      return vz::io::ios_corrupt_record;
    }
    if (left == 1) return 0;
    expect_left = left - 1;
  }
}

}  // namespace vz::header_records
