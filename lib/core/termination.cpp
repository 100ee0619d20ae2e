#include "core/termination.hpp"

#include <string>

#include "core/os_seam.hpp"
#include "core/process_exit.hpp"

namespace termination {

void error_stop(std::string_view caller, std::string_view errmes, std::int32_t error_type,
                std::optional<std::int32_t>, std::optional<std::int32_t>) {
  std::string s = " (ERROR RETURN FROM ROUTINE:" + std::string(caller) + ")\n (" +
                  std::string(vz::trim_right(errmes)) + ")\n";
  vz::os::write_terminal(s);
  const int code = error_type == prog_err_id ? 4 : (errmes.substr(0, 2) == "E2" ? 2 : 1);
  vz::process_exit(code);
}

void vzstop(vz::errmes_t& errmes) {
  int code = 0;
  if (errmes.at(1) == 'E') code = errmes.sub(1, 2) == "E2" ? 2 : 1;
  vz::process_exit(code);
}

void vzwrn(std::string_view, std::int32_t, std::string_view) {}

}  // namespace termination
