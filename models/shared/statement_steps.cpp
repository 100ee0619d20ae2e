#include "models/shared/statement_steps.hpp"

#include "command/run_areas.hpp"
#include "core/vz_output.hpp"
#include "formulas/range_checks.hpp"
#include "formulas/set_mappings.hpp"
#include "model/kxkvcom1.hpp"
#include "memory/coefficient_memory.hpp"
#include "memory/store_growth.hpp"
#include "model/dxinc1.hpp"
#include "formulas/data_actions.hpp"
#include "sets/set_builder.hpp"
#include "sets/subset_statements.hpp"

namespace vz::generated {

namespace {

bool first_or_preliminary(const vz::pass_arguments& pass) { return pass.fstpas || dxinc1::prelim; }

// The formula block of a formula or set formula.
void formula_block(const step& s, vz::pass_arguments& pass, vz::errmes_t& errmes) {
  if (s.first_pass_only && !first_or_preliminary(pass)) return;
  const char doig = kxkvcom1::doig(s.ig).at(1);
  if (dxinc1::echo1 && doig == 'y') {
    if (s.kind == step_kind::set_formula) {
      vz_output::vz_to_out('t', 0, " Formula for set '", s.set->name, "'");
    } else {
      vz_output::vz_to_out('t', 0, " Formula for '", s.formula->name, "'");
    }
  }
  if (kxkvcom1::doig(s.ig).at(1) == 'n') return;
  kvchmembefig(s.ig, errmes);
  s.routine(formula_call{pass.axtun, doig, errmes});
  kvchmemaftig(s.ig, errmes);
}

}  // namespace

void run_steps(std::span<const step> steps, vz::pass_arguments& pass, vz::errmes_t& errmes) {
  for (const step& s : steps) {
    switch (s.kind) {
      case step_kind::set: kvst("kv", s.ig, pass.sertab, errmes); break;
      case step_kind::subset: kvniss(s.ig, errmes); break;
      case step_kind::data: kvdorwd(s.ig, errmes); break;
      case step_kind::formula:
      case step_kind::set_formula: formula_block(s, pass, errmes); break;
      case step_kind::zerodivide:
        if (!psimmod1::postsimpass2 && !psimmod1::postsimpass3) dxinc1::zdzval = s.value;
        break;
      case step_kind::mapping_check:
        if (first_or_preliminary(pass)) kvchmr(true, s.coefficient, errmes);
        break;
      case step_kind::range_check:
        if ((pass.fstpas || psimmod1::postsimpass3) && !pass.range_check_done) {
          kvcaiv(pass.kstepa, pass.kmstsl, pass.ksinta, pass.autacc, psimmod1::postsimpass3, pass.silen, pass.minsil,
                 pass.minsfl, pass.udrtst, pass.inrtst, pass.ovok, pass.contsi, errmes);
          pass.range_check_done = true;
        }
        break;
    }
  }
}

}  // namespace vz::generated
