#include "headerarray/ha_record.hpp"

#include <new>
#include <string>

#include "core/termination.hpp"
#include "headerarray/read_write_error_handler.hpp"

namespace vz::ha {

void record_buffer::write(stream& s, std::size_t n, std::string_view caller, std::int32_t line,
                          std::int32_t unit) {
  const auto len = static_cast<std::int32_t>(n);
  put_le(bytes_.data(), len);
  put_le(bytes_.data() + 4 + n, len);
  const int ios = s.write(bytes_.data(), n + 8);
  read_write_error_handler::check_write(caller, line, ios, unit);
}

bool record_buffer::read(stream& s, std::size_t prefix, std::string_view caller, std::int32_t line,
                         std::int32_t unit) {
  unsigned char head[4];
  len_ = 0;
  int ios = s.read(head, 4);
  if (ios != 0) {
    read_write_error_handler::check_read(caller, line, ios, 0, 0, "", unit);
    return false;
  }
  const auto n = get_le<std::int32_t>(head);
  len_ = n;
  if (n < 0) {
    read_write_error_handler::report_bad_record(caller, line,
                                                read_write_error_handler::msg_length_mismatch, unit);
    return false;
  }
  if (static_cast<std::int64_t>(n) + 4 > s.remaining()) {
    // The record would run past the end of the file.
    read_write_error_handler::check_read(caller, line, -1, n, n, "", unit);
    return false;
  }
  const unsigned char* p = nullptr;
  try {
    if (s.can_lend()) {
      ios = s.lend(p, static_cast<std::size_t>(n) + 4);
    } else {
      unsigned char* own = payload(static_cast<std::size_t>(n));
      ios = s.read(own, static_cast<std::size_t>(n) + 4);
      p = own;
    }
  } catch (const std::bad_alloc&) {
    termination::error_stop(caller, "Allocation would exceed memory limit",
                            termination::alloc_err_id);
    return false;
  }
  in_ = p;
  const auto n1 = ios == 0 ? get_le<std::int32_t>(p + n) : n;
  if (static_cast<std::size_t>(n) < prefix) {
    // Too short to hold even its blank prefix.
    read_write_error_handler::check_read(caller, line, ios, n, n1, "", unit);
    if (ios == 0 && n1 == n)
      read_write_error_handler::report_bad_record(
          caller, line, read_write_error_handler::msg_length_mismatch, unit);
    return false;
  }
  const std::string_view blanks(reinterpret_cast<const char*>(p), prefix);
  const bool bad = ios != 0 || n1 != n || blanks.find_first_not_of(' ') != std::string_view::npos;
  if (bad) {
    read_write_error_handler::check_read(caller, line, ios, n, n1, blanks, unit);
    return false;
  }
  return true;
}

}  // namespace vz::ha
