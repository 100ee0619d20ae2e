// STAND-IN for subsystem 30 (complementarity), see complementarity_standins.hpp.
#include "driver/complementarity_standins.hpp"

#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "driver/main_stop.hpp"

namespace kvprog {

void kvcpbt(bool /*iscmdf*/, vz::errmes_t& errmes) {
  vz_output::vz_to_out('t', 0, "\\\\n %% This program cannot yet run a model with complementarities.");
  stop_program("E-Complementarities not available in this build", termination::user_err_id, errmes);
}

}  // namespace kvprog
