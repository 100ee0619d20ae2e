#include "models/shared/equation_steps.hpp"

#include <string>

#include "command/run_areas.hpp"
#include "core/ftext.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "formulas/submatrix_handover.hpp"
#include "model/dxinc1.hpp"
#include "models/shared/phase_scratch.hpp"

namespace vz::generated {

void run_blocks(std::span<const block_step> blocks, vz::pass_arguments& pass, vz::errmes_t& errmes) {
  const equation_call call{pass, errmes};
  for (const block_step& b : blocks) {
    if (pass.doeq && dxinc1::echo1) vz_output::vz_to_out('t', 0, "\\\\n Equation '", b.name, "'");
    const vz::ftext<32> label("Equation " + std::string(b.name));
    VZ_ROUTINE(label.view());
    for (const term_step& t : b.term_list()) {
      if (!t.simple()) {
        t.routine(call);
      } else {
        // The shock side is counted into the submatrix report exactly when a generated term counts it.
        const bool svef = !dxinc1::fmrhsc;
        kvcsm2w(pass.doeq, kvun1::axsun, kvrun1::kstepa, dxinc1::echo1, kvun1::ewkun, dxinc1::kzc, pass.ndewk, svef,
                pass.strhs, pass.strhnz, false, 0, errmes);
      }
    }
  }
  equation_scratch().release();
}

bool equation_phase_sound(const vz::pass_arguments& pass, vz::errmes_t& errmes) {
  if (!pass.division_replaced) return true;
  errmes = "E-Division by zero";
  termination::error_stop("EQUATIONS", errmes.view(), termination::user_err_id);
  return false;
}

}  // namespace vz::generated
