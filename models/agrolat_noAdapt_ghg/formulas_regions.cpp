// Sequencers m00004, m00005 and m00006 (instruction groups 412 to 496): the region subsets (the SET
// and SUBSET statements of each region's element, its set formula, the SET statement of its grid
// cells and their SUBSET statement), then the initial range check of the coefficient values.
#include "models/agrolat_noAdapt_ghg/formula_support.hpp"
#include "models/agrolat_noAdapt_ghg/formulas.hpp"
#include "models/agrolat_noAdapt_ghg/region_subsets.hpp"

namespace agrolat_noadapt_ghg_formulas {

namespace {

using namespace regions;

constexpr auto table4 = statements_of(
    group<s00060_site>, group<s00061_site>, group<s00062_site>, group<s00063_site>, group<s00064_site>,
    group<s00065_site>, group<s00066_site>, group<s00067_site>,
    set_statement(452), subset_statement(453));  // the element of CCA

constexpr auto table5 = statements_of(
    set_formula_statement(s00068_site, set_formula<s00068_site>), set_statement(454), subset_statement(456),
    group<s00069_site>, group<s00070_site>, group<s00071_site>, group<s00072_site>, group<s00073_site>,
    group<s00074_site>, group<s00075_site>,
    set_statement(492), subset_statement(493), set_formula_statement(s00076_site, set_formula<s00076_site>),
    set_statement(494));  // the group of CAS, up to the SET statement of its grid cells

constexpr step table6[] = {subset_statement(496), vz::generated::range_check()};

static_assert(vz::generated::agrees_with(model, table4));
static_assert(vz::generated::agrees_with(model, table5));
static_assert(vz::generated::agrees_with(model, table6));

}  // namespace

std::span<const step> statements_m00004() { return table4; }
std::span<const step> statements_m00005() { return table5; }
std::span<const step> statements_m00006() { return table6; }
void m00004(vz::pass_arguments& pass, vz::errmes_t& errmes) { vz::generated::run_steps(table4, pass, errmes); }
void m00005(vz::pass_arguments& pass, vz::errmes_t& errmes) { vz::generated::run_steps(table5, pass, errmes); }
void m00006(vz::pass_arguments& pass, vz::errmes_t& errmes) { vz::generated::run_steps(table6, pass, errmes); }

}  // namespace agrolat_noadapt_ghg_formulas
