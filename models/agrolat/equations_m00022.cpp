// The submatrix routines of sequencer m00022: the men's averages over the regions (E_MAX_CALW_m,
// E_OV_INDW_m, E_OV_GP_INDW_m, E_OV_GPW_m) and their malnutrition indices (E_ML_INDM, E_ML_GP_INM).
#include "models/agrolat/aggregate_terms.hpp"

namespace agrolat_equations {

// E_MAX_CALW_m: MAX_CAL_m weighted by AD_MPOPR
void s00569(const equation_call& call) { average_term(s00569_site, call, all_regions, aggregate_term::weight, c<173>(), c<201>(), 1, 2); }
void s00570(const equation_call& call) { average_term(s00570_site, call, all_regions, aggregate_term::share, c<173>(), c<201>(), 5); }
// E_OV_INDW_m: 100 * OV_CNT_m over AD_MPOPR
void s00572(const equation_call& call) { average_term(s00572_site, call, all_regions, aggregate_term::index_weight, c<173>(), c<199>(), 1); }
void s00573(const equation_call& call) { average_term(s00573_site, call, all_regions, aggregate_term::index_share, c<173>(), c<199>(), 3); }
// E_OV_GP_INDW_m: OV_GP_IND_m weighted by AD_MPOPR
void s00579(const equation_call& call) { average_term(s00579_site, call, all_regions, aggregate_term::weight, c<173>(), c<197>(), 1, 2); }
void s00580(const equation_call& call) { average_term(s00580_site, call, all_regions, aggregate_term::share, c<173>(), c<197>(), 5); }
// E_OV_GPW_m: OV_GP_m weighted by OV_CNT_m
void s00582(const equation_call& call) { average_term(s00582_site, call, all_regions, aggregate_term::share, c<199>(), c<198>(), 1); }
void s00583(const equation_call& call) { average_term(s00583_site, call, all_regions, aggregate_term::weight, c<199>(), c<198>(), 3, 4); }
// E_ML_INDM and E_ML_GP_INM, row i of the malnourished regions: EM_INDM or EM_GPM at p_CALORIES, 1
void s00595(const equation_call& call) { mapped_copy(s00595_site, call, c<222>()); }
void s00596(const equation_call& call) { mapped_unit(s00596_site, call, 21, 17); }
void s00597(const equation_call& call) { mapped_copy(s00597_site, call, c<223>()); }
void s00598(const equation_call& call) { mapped_unit(s00598_site, call, 21, 17); }

}  // namespace agrolat_equations
