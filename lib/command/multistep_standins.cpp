// STAND-IN for subsystem 24 (multi-step solution and servant runs), see multistep_standins.hpp.
#include "command/multistep_standins.hpp"

#include <string>

#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"

void kvrjsl(std::string_view action, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVRJSL");
  if (vz::trim_right(action) != "cmffile") {
    errmes = "E-Unexpected ACTION: " + std::string(action);
    termination::error_stop("KVRJSL", errmes.view(), termination::prog_err_id);
  }
}
