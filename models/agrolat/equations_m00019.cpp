// The submatrix routines of sequencer m00019: the totals and averages over the malnourished regions
// (E_CALORIC_GAPW, E_MAL_COUNTW, E_MAL_GAP_INDW, E_MAL_GAPW) and the consumption of crops by region
// and in the world (E_QCRPTOT, E_QCRPTOTW).
#include "models/agrolat/aggregate_terms.hpp"

namespace agrolat_equations {

// E_CALORIC_GAPW and E_MAL_COUNTW: -X(m) for the malnourished regions
void s00438(const equation_call& call) { average_term(s00438_site, call, malnourished, aggregate_term::negated, c<49>(), c<120>()); }
void s00440(const equation_call& call) { average_term(s00440_site, call, malnourished, aggregate_term::negated, c<49>(), c<119>()); }
// E_MAL_GAP_INDW: weighted by POP; E_MAL_GAPW: MAL_GAP weighted by MAL_COUNT
void s00442(const equation_call& call) {
  average_term(s00442_site, call, malnourished, aggregate_term::weight, c<49>(), c<117>(), 1, 2);
}
void s00443(const equation_call& call) { average_term(s00443_site, call, malnourished, aggregate_term::share, c<49>(), c<117>(), 5); }
void s00445(const equation_call& call) { average_term(s00445_site, call, malnourished, aggregate_term::share, c<119>(), c<118>(), 1); }
void s00446(const equation_call& call) {
  average_term(s00446_site, call, malnourished, aggregate_term::weight, c<119>(), c<118>(), 3, 4);
}
// E_QCRPTOT, row r, and E_QCRPTOTW, one row: -QCONS(crops, r) at p_QCONS(crops, r)
void s00450(const equation_call& call) {
  fixed_entries(s00450_site, call, regions, [c = commodity_of(11)](I r, I) { return c(r); },
                [q = c<44>(), e = fixed_element(11)](F&, I r, I) { return -q(e, r); });
}
void s00454(const equation_call& call) {
  row_loop(s00454_site, call, one_row, 1, [c = commodity_of(11)](I, I r) { return c(r); },
           [q = c<44>(), e = fixed_element(11)](F&, I, I r) { return -q(e, r); });
}

}  // namespace agrolat_equations
