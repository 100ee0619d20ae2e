// The submatrix routines of sequencer m00009: world supply (E_QSCROPw) and regional crop trade
// (E_QCRPTRADEr) from the global market type, and the productivity indices of livestock and
// processed food by region (E_TFP_LVSTOCK, E_TFP_PROC_FD) and on average (E_TFP_LVSTOCKW,
// E_TFP_PROC_FDW), the only terms of the model that divide.
#include "models/agrolat_noAdapt_ghg/equation_support.hpp"
#include "models/shared/productivity_terms.hpp"

namespace agrolat_noadapt_ghg_equations {

namespace {

// The market type global: the one element of subset mapping 10, in set 16.
I global() { return fixed_element(10); }

// The productivity indices (productivity_terms.hpp) of livestock and processed food: P and VCONS
// over commodities and regions, crops the element of subset mapping 6, the output's of 7 or 8.
tfp_output livestock() { return {c<26>(), c<25>(), c<22>(), c<39>(), c<43>(), c<50>(), c<53>(), 6, 7}; }
tfp_output processed_food() { return {c<26>(), c<25>(), c<23>(), c<40>(), c<44>(), c<57>(), c<60>(), 6, 8}; }

void average_value(const submatrix_site& site, const equation_call& call, vz::fview<float> index, std::int32_t k) {
  vz::generated::average_value(site, call, c<25>(), index, k);
}
void average_index(const submatrix_site& site, const equation_call& call, vz::fview<float> index, std::int32_t k) {
  vz::generated::average_index(site, call, c<25>(), index, k);
}

}  // namespace

// -QSCROPr(k, global) at p_QSCROPr(k, global), k over the regions
void s00116(const equation_call& call) {
  const I n1 = set_size_of(1), e = global();
  row_loop(
      s00116_site, call, one_row, 1, [=](I, I k) { return (e - 1) * n1 + k; },
      [q = c<34>(), e](F&, I, I k) { return -q(k, e); });
}
// QDCROPr(r, m, global) at p_QDCROPr(r, m, global), m over the food commodities
void s00120(const equation_call& call) {
  const I n1 = set_size_of(1), n3 = set_size_of(3), e = global();
  row_loop(
      s00120_site, call, regions, 3, [=](I r, I m) { return r + n1 * (m - 1) + n1 * n3 * (e - 1); },
      [q = c<33>(), e](F&, I r, I m) { return q(r, m, e); });
}
// -QSCROPr(r, global) at p_QSCROPr(r, global)
void s00121(const equation_call& call) {
  const I n1 = set_size_of(1), e = global();
  fixed_entries(
      s00121_site, call, regions, [=](I r, I) { return (e - 1) * n1 + r; },
      [q = c<34>(), e](F&, I r, I) { return -q(r, e); });
}

// E_TFP_LVSTOCK: p_QCRPFEED, p_VCONS(livestock), p_P(crops), p_QNCRPFEED, p_PNCRPFEED
void s00129(const equation_call& call) { tfp(s00129_site, call, livestock(), tfp_term::crop, {1, 3, 4}); }
void s00130(const equation_call& call) { tfp(s00130_site, call, livestock(), tfp_term::value, {9, 11, 12}, 7); }
void s00131(const equation_call& call) { tfp(s00131_site, call, livestock(), tfp_term::crop, {19, 21, 22}, 6); }
void s00132(const equation_call& call) { tfp(s00132_site, call, livestock(), tfp_term::noncrop, {27, 29, 30}); }
void s00133(const equation_call& call) { tfp(s00133_site, call, livestock(), tfp_term::noncrop, {35, 37, 38}); }
// E_TFP_LVSTOCKW: p_VCONS(livestock, y), p_TFP_LVSTOCK(y)
void s00135(const equation_call& call) { average_value(s00135_site, call, c<63>(), 7); }
void s00136(const equation_call& call) { average_index(s00136_site, call, c<63>(), 7); }
// E_TFP_PROC_FD: p_QCRPFOOD, p_VCONS(procfood), p_P(crops), p_QNCRPFOOD, p_PNCRPFOOD
void s00138(const equation_call& call) { tfp(s00138_site, call, processed_food(), tfp_term::crop, {1, 3, 4}); }
void s00139(const equation_call& call) { tfp(s00139_site, call, processed_food(), tfp_term::value, {9, 11, 12}, 8); }
void s00140(const equation_call& call) { tfp(s00140_site, call, processed_food(), tfp_term::crop, {19, 21, 22}, 6); }
void s00141(const equation_call& call) { tfp(s00141_site, call, processed_food(), tfp_term::noncrop, {27, 29, 30}); }
void s00142(const equation_call& call) { tfp(s00142_site, call, processed_food(), tfp_term::noncrop, {35, 37, 38}); }
// E_TFP_PROC_FDW: p_VCONS(procfood, y), p_TFP_PROC_FD(y)
void s00144(const equation_call& call) { average_value(s00144_site, call, c<65>(), 8); }
void s00145(const equation_call& call) { average_index(s00145_site, call, c<65>(), 8); }

}  // namespace agrolat_noadapt_ghg_equations
