// The submatrix routines of sequencer m00020: the body-mass indices of women and men averaged over
// the age groups of a region (E_BMIfR, E_BMImR), over the regions of an age group (E_BMIfWa,
// E_BMImWa) and over the world's regions (E_BMIfW).
#include "models/agrolat/aggregate_terms.hpp"

namespace agrolat_equations {

// E_BMIfR: AD_FPOP, BMIf by (g, a); AD_FPOPR by g
void s00483(const equation_call& call) { bmi(s00483_site, call, bmi_rows::by_region, bmi_term::population, c<149>(), c<157>(), c<158>()); }
void s00484(const equation_call& call) { bmi(s00484_site, call, bmi_rows::by_region, bmi_term::index, c<149>(), c<157>(), c<158>()); }
void s00485(const equation_call& call) { bmi(s00485_site, call, bmi_rows::by_region, bmi_term::own, c<149>(), c<157>(), c<158>()); }
// E_BMIfWa: AD_FPOPW_a by a
void s00489(const equation_call& call) { bmi(s00489_site, call, bmi_rows::by_age, bmi_term::population, c<149>(), c<157>(), c<160>()); }
void s00490(const equation_call& call) { bmi(s00490_site, call, bmi_rows::by_age, bmi_term::index, c<149>(), c<157>(), c<160>()); }
void s00491(const equation_call& call) { bmi(s00491_site, call, bmi_rows::by_age, bmi_term::own, c<149>(), c<157>(), c<160>()); }
// E_BMIfW: AD_FPOPR, BMIfR by g; AD_FPOPW
void s00495(const equation_call& call) { bmi(s00495_site, call, bmi_rows::world, bmi_term::population, c<158>(), c<159>(), c<162>()); }
void s00496(const equation_call& call) { bmi(s00496_site, call, bmi_rows::world, bmi_term::index, c<158>(), c<159>(), c<162>()); }
void s00497(const equation_call& call) { bmi(s00497_site, call, bmi_rows::world, bmi_term::own, c<158>(), c<159>(), c<162>()); }
// E_BMImR and E_BMImWa: the men's
void s00509(const equation_call& call) { bmi(s00509_site, call, bmi_rows::by_region, bmi_term::population, c<164>(), c<172>(), c<173>()); }
void s00510(const equation_call& call) { bmi(s00510_site, call, bmi_rows::by_region, bmi_term::index, c<164>(), c<172>(), c<173>()); }
void s00511(const equation_call& call) { bmi(s00511_site, call, bmi_rows::by_region, bmi_term::own, c<164>(), c<172>(), c<173>()); }
void s00515(const equation_call& call) { bmi(s00515_site, call, bmi_rows::by_age, bmi_term::population, c<164>(), c<172>(), c<175>()); }
void s00516(const equation_call& call) { bmi(s00516_site, call, bmi_rows::by_age, bmi_term::index, c<164>(), c<172>(), c<175>()); }
void s00517(const equation_call& call) { bmi(s00517_site, call, bmi_rows::by_age, bmi_term::own, c<164>(), c<172>(), c<175>()); }

}  // namespace agrolat_equations
