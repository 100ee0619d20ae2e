#include "core/fatal.hpp"

#include <algorithm>
#include <string>

#include "core/fortran_format.hpp"
#include "core/platform_constants.hpp"
#include "core/termination.hpp"

namespace vz::core_fatal {

void raise(vz::errmes_t& errmes, std::string_view routine, std::string_view message, std::int32_t code) {
  errmes = message;
  termination::error_stop(routine, errmes.view(), code);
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
