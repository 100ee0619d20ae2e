// The submatrix routines of sequencer m00023: the women's malnutrition indices (E_ML_INDF,
// E_ML_GP_INF), those of the OECD (E_ML_INDM_OECD, E_ML_GP_INM_OECD, E_ML_INDF_OECD,
// E_ML_GP_INF_OECD), and the crops for extra uses (E_QXTR_CROPrx).
#include "models/agrolat/aggregate_terms.hpp"

namespace agrolat_equations {

// The OECD's rows (set 20, subset mapping 16) and the malnourished regions' (set 21, 17): 1 at the
// index's own variable, EM_INDF or EM_GPF at p_CALORIES
void s00599(const equation_call& call) { mapped_unit(s00599_site, call, 20, 16); }
void s00600(const equation_call& call) { mapped_unit(s00600_site, call, 20, 16); }
void s00611(const equation_call& call) { mapped_copy(s00611_site, call, c<233>()); }
void s00612(const equation_call& call) { mapped_unit(s00612_site, call, 21, 17); }
void s00613(const equation_call& call) { mapped_copy(s00613_site, call, c<234>()); }
void s00614(const equation_call& call) { mapped_unit(s00614_site, call, 21, 17); }
void s00615(const equation_call& call) { mapped_unit(s00615_site, call, 20, 16); }
void s00616(const equation_call& call) { mapped_unit(s00616_site, call, 20, 16); }
// E_QXTR_CROPrx, row (i, k) over the regions and the extra uses: -1 at p_QSCROPr(i, e), e the
// element of subset mapping 8
void s00621(const equation_call& call) {
  fixed_constants(
      s00621_site, call, row_sets{1, 23}, [n1 = set_size_of(1), e = fixed_element(8)](I i, I) { return (e - 1) * n1 + i; },
      -1.0F);
}

}  // namespace agrolat_equations
