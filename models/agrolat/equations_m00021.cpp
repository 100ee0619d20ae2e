// The submatrix routines of sequencer m00021: the men's body-mass index of the world (E_BMImW) and
// the women's averages over the regions (E_MAX_CALW_f, E_OV_INDW_f, E_OV_GP_INDW_f, E_OV_GPW_f).
#include "models/agrolat/aggregate_terms.hpp"

namespace agrolat_equations {

// E_BMImW: AD_MPOPR, BMImR by region; AD_MPOPW
void s00521(const equation_call& call) { bmi(s00521_site, call, bmi_rows::world, bmi_term::population, c<173>(), c<174>(), c<177>()); }
void s00522(const equation_call& call) { bmi(s00522_site, call, bmi_rows::world, bmi_term::index, c<173>(), c<174>(), c<177>()); }
void s00523(const equation_call& call) { bmi(s00523_site, call, bmi_rows::world, bmi_term::own, c<173>(), c<174>(), c<177>()); }
// E_MAX_CALW_f: MAX_CAL_f weighted by AD_FPOPR
void s00539(const equation_call& call) { average_term(s00539_site, call, all_regions, aggregate_term::weight, c<158>(), c<184>(), 1, 2); }
void s00540(const equation_call& call) { average_term(s00540_site, call, all_regions, aggregate_term::share, c<158>(), c<184>(), 5); }
// E_OV_INDW_f: 100 * OV_CNT_f over AD_FPOPR
void s00542(const equation_call& call) { average_term(s00542_site, call, all_regions, aggregate_term::index_weight, c<158>(), c<182>(), 1); }
void s00543(const equation_call& call) { average_term(s00543_site, call, all_regions, aggregate_term::index_share, c<158>(), c<182>(), 3); }
// E_OV_GP_INDW_f: OV_GP_IND_f weighted by AD_FPOPR
void s00549(const equation_call& call) { average_term(s00549_site, call, all_regions, aggregate_term::weight, c<158>(), c<180>(), 1, 2); }
void s00550(const equation_call& call) { average_term(s00550_site, call, all_regions, aggregate_term::share, c<158>(), c<180>(), 5); }
// E_OV_GPW_f: OV_GP_f weighted by OV_CNT_f
void s00552(const equation_call& call) { average_term(s00552_site, call, all_regions, aggregate_term::share, c<182>(), c<181>(), 1); }
void s00553(const equation_call& call) { average_term(s00553_site, call, all_regions, aggregate_term::weight, c<182>(), c<181>(), 3, 4); }

}  // namespace agrolat_equations
