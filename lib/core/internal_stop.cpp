#include "core/internal_stop.hpp"

#include <string>

#include "core/fortran_format.hpp"
#include "core/os_seam.hpp"
#include "core/process_exit.hpp"

namespace vz {

void internal_stop(std::string_view text) {
  std::string line = "STOP ";
  line += text;
  line += '\n';
  os::write_error(line);
  process_exit(internal_error_exit_code);
}

void internal_stop() { process_exit(internal_error_exit_code); }

std::string free_format_int(std::int32_t v) { return fmt::list_item(v); }
std::string free_format_int(std::int64_t v) { return fmt::list_item(v); }

void write_free_format_line(std::string_view text) {
  std::string line = " ";
  line += text;
  line += '\n';
  os::write_terminal(line);
}

}  // namespace vz
