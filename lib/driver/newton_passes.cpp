// Newton correction passes (see newton_passes.hpp).
#include "driver/newton_passes.hpp"

#include <algorithm>
#include <string>

#include "command/option_settings.hpp"
#include "command/run_areas.hpp"
#include "command/start_checks.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "driver/main_settings.hpp"
#include "driver/main_stop.hpp"
#include "memory/dxinc5.hpp"
#include "model/dxinc1.hpp"
#include "model/kvrun1.hpp"

namespace kvprog::newton_passes {

using vz_output::say;

void reset() { newton = newton_state{}; }

bool take_repeat() {
  const bool r = newton.repeat;
  newton.repeat = false;
  return r;
}

void headline_note() {
  if (run.o.usenwt && dxinc1::pgdsim && !dxinc1::prelim && kvrun1::nsint == 1 &&
      kvrun1::kmstsl <= dxinc5::nmstsl)
    say(" [This is actual Euler step number " + std::to_string(kvrun1::kstep) + ".]");
}

void newton_point(std::int32_t& npassa, vz::errmes_t& errmes) {
  kvnewt(dxinc1::isextp, run.sizes.pgdoeq, newton.dostep, run.o.usenwt, newton.newtan, newton.newtca,
         kvrun1::kstepa, npassa, dxinc1::method.trimmed(), kvrun1::kmstsl, dxinc5::nmstsl, kvrun1::ksint,
         kvrun1::nsint, dxinc1::prelim, dxinc1::pgdsim, errmes);
}

void error_terms_of_pass() {
  delnewtl::calcnewterr = false;
  if (!delnewtl::delnewtavailable || dxinc1::prelim) return;
  if (dxinc5::newterr.allocated()) std::ranges::fill(dxinc5::newterr.storage(), 0.0F);
  const bool at_start = (newtrptlog::rnwterrinit && kvrun1::ksint == 1) ||
                        (newtrptlog::rnwterrsubint && kvrun1::ksint > 1);
  delnewtl::calcnewterr = (at_start && kvrun1::kmstsl == 1 && kvrun1::kstepa == 1) ||
                          (newtrptlog::rnwterrend && newtrptlog::rnwtpasend);
}

bool after_updates(vz::errmes_t& errmes) {
  // Newton's method switched off during the pass (a structurally singular system cuts the run to
  // one simple calculation): the corrections asked for at its Newton point are dropped.
  if (!run.o.usenwt) {
    newton.newtca = 0;
    newton.newtan = 'u';
    return false;
  }
  if (newton.newtan == 'n') {
    if (newton.newtca < 1) stop_program("E-Expect NEWTCA > 0", termination::prog_err_id, errmes);
    --newton.newtca;
  }
  if (newton.newtca <= 0) return false;
  newton.newtan = 'n';
  newton.dostep = false;
  say("\\\\n --->  Beginning Newton correction step number " + std::to_string(run.newtcn + 1) + " after " +
      std::to_string(kvrun1::kstep) + " Euler steps.");
  newton.repeat = true;
  return true;
}

}  // namespace kvprog::newton_passes
