#include "driver/main_stop.hpp"

#include "core/termination.hpp"

namespace kvprog {

void stop_program(std::string_view message, std::int32_t code, vz::errmes_t& errmes,
                  std::optional<std::int32_t> status) {
  termination::stop("KVPROG", message, code, errmes, status);
  if (!vz::is_error(errmes)) errmes = "E-Stop of the main program";
  termination::vzstop(errmes);
}

}  // namespace kvprog
