#include "core/fatal.hpp"

#include <string>

#include "core/termination.hpp"
#include "core/vz_output.hpp"

namespace vz::core_fatal {

void raise(vz::errmes_t& errmes, std::string_view routine, std::string_view message, std::int32_t code) {
  errmes = message;
  termination::error_stop(routine, errmes.view(), code);
}

void error_return_line(std::string_view routine) {
  vz_output::vz_to_out_1('t', 0, " (ERROR RETURN FROM ROUTINE: " + std::string(routine) + ")");
}

void error_return_lines(std::string_view routine, std::string_view errmes) {
  std::string_view m = vz::trim_right(errmes);
  if (m.empty()) m = errmes.substr(0, 1);
  vz_output::vz_to_out_1('t', 0, "");
  error_return_line(routine);
  vz_output::vz_to_out_1('t', 0, " (" + std::string(m) + ")");
}

}  // namespace vz::core_fatal
