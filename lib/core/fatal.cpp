#include "core/fatal.hpp"

#include <algorithm>
#include <string>

#include "core/fortran_format.hpp"
#include "core/platform_constants.hpp"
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

std::string limit_text(std::string_view key, vz::errmes_t& errmes) {
  std::string text(32, ' ');
  std::int32_t len = 0;
  vzbnfc(key, text, len, errmes);
  text.resize(static_cast<std::size_t>(std::clamp<std::int32_t>(len, 0, 32)));
  return text;
}

bool limit_value(std::string_view key, std::int64_t& value, vz::errmes_t& errmes) {
  vz::fmt::list_reader r(limit_text(key, errmes));
  std::int64_t v = 0;
  if (r.read(v) != vz::fmt::iostat_ok || !r.supplied()) return false;
  value = v;
  return true;
}

}  // namespace vz::core_fatal
