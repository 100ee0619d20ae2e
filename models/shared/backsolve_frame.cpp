#include "models/shared/backsolve_frame.hpp"

#include <string>

#include "core/arith_checks.hpp"
#include "core/vz_output.hpp"
#include "formulas/action_cpu_times.hpp"
#include "memory/coefficient_memory.hpp"
#include "model/dxinc1.hpp"
#include "models/shared/action_support.hpp"

namespace vz::generated {

double backsolve_frame::start_timing(const backsolve_call& call) {
  double start = 0.0;
  if (action_timing()) kvicpu1act("bs", start, call.errmes);
  return start;
}

backsolve_frame::backsolve_frame(const backsolve_site& site, const backsolve_call& call)
    : site_(site),
      call_(call),
      start_(start_timing(call)),
      label_("backsolve " + std::string(site.variable)),
      scope_(label_.view()),
      where_(" using equation " + quoted(site.equation)) {
  record_action("backsolve for variable " + quoted(site.variable), where_.view(), site.ig, "bs", site.equation_number,
                site.variable_number);
  vzaprw(" before calculating backsolve for variable " + quoted(site.variable), where_.trimmed(), call.errmes);
}

void backsolve_frame::finish() {
  if (action_timing()) kvcpu1act("bs", start_, site_.ig, site_.variable_number, call_.errmes);
  vzaprw2(true, call_.axtun, false, 0, " while calculating backsolve for variable " + quoted(site_.variable),
          where_.trimmed(), call_.errmes);
}

void run_backsolve_sequencer(std::span<const backsolve_step> steps, echo_quotes quotes, const vz::pass_arguments& pass,
                             vz::errmes_t& errmes) {
  const backsolve_call call{pass.axtun, errmes};
  for (const backsolve_step& s : steps) {
    if (dxinc1::echo1)
      vz_output::vz_to_out('t', 0, " Backsolving for variable '", s.site->variable,
                           quotes == echo_quotes::both_names ? "'" : "", " using equation '", s.site->equation, "'");
    s.routine(call);
    kvchmemaftig(s.site->ig, errmes);
  }
}

}  // namespace vz::generated
