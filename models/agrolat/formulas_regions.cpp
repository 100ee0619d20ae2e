// Sequencers m00009 and m00010: the region subsets SAM to CAS (their set formulas with the SET and
// SUBSET statements around each), then the initial range check of the coefficient values.
#include "models/agrolat/formula_support.hpp"
#include "models/agrolat/formulas.hpp"
#include "models/agrolat/region_subsets.hpp"

namespace agrolat_formulas {

namespace {

using namespace regions;

constexpr auto table9 = statements_of(
    subset_statement(970),  // the last statement of the group of SSA
    group<s00177_site>, group<s00178_site>, group<s00179_site>, group<s00180_site>, group<s00181_site>,
    group<s00182_site>, group<s00183_site>, group<s00184_site>,
    set_statement(1011));  // the first statement of the group of CAN

constexpr auto table10 = statements_of(
    subset_statement(1012), set_formula_statement(s00185_site, set_formula<s00185_site>), set_statement(1013), subset_statement(1015),
    group<s00186_site>, group<s00187_site>, group<s00188_site>, group<s00189_site>, group<s00190_site>,
    vz::generated::range_check());

static_assert(vz::generated::agrees_with(model, table9));
static_assert(vz::generated::agrees_with(model, table10));

}  // namespace

std::span<const step> statements_m00009() { return table9; }
std::span<const step> statements_m00010() { return table10; }
void m00009(vz::pass_arguments& pass, vz::errmes_t& errmes) { vz::generated::run_steps(table9, pass, errmes); }
void m00010(vz::pass_arguments& pass, vz::errmes_t& errmes) { vz::generated::run_steps(table10, pass, errmes); }

}  // namespace agrolat_formulas
