#include "core/internal_stop.hpp"

#include <string>

#include "core/os_seam.hpp"
#include "core/process_exit.hpp"

namespace vz {
namespace {

std::string right_justified(std::int64_t v, std::size_t width) {
  std::string digits = std::to_string(v);
  if (digits.size() >= width) return digits;
  return std::string(width - digits.size(), ' ') + digits;
}

}  // namespace

void internal_stop(std::string_view text) {
  std::string line = "STOP ";
  line += text;
  line += '\n';
  os::write_error(line);
  process_exit(internal_error_exit_code);
}

void internal_stop() { process_exit(internal_error_exit_code); }

std::string free_format_int(std::int32_t v) { return right_justified(v, 12); }
std::string free_format_int(std::int64_t v) { return right_justified(v, 21); }

void write_free_format_line(std::string_view text) {
  std::string line = " ";
  line += text;
  line += '\n';
  os::write_terminal(line);
}

}  // namespace vz
