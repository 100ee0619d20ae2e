// The submatrix routines of sequencer m00015: the world price from the world's consumption of
// crops (E_PCROP_QD), the regional crop trade from the global market (E_QCRPTRADEr), the
// productivity indices of livestock and processed food by region (E_TFP_LVSTOCK, E_TFP_PROC_FD)
// and on average (E_TFP_LVSTOCKW, E_TFP_PROC_FDW), and the crops fed to livestock (E_QCRPFEED).
#include "models/agrolat/equation_support.hpp"
#include "models/shared/productivity_terms.hpp"

namespace agrolat_equations {

namespace {

// The productivity indices (productivity_terms.hpp) of livestock (VCONS at subset mapping 13) and
// processed food (15): P at crops (subset mapping 11) and VCONS over commodities and regions.
tfp_output livestock() { return {c<46>(), c<45>(), c<42>(), c<69>(), c<73>(), c<82>(), c<85>(), 11, 13}; }
tfp_output processed_food() { return {c<46>(), c<45>(), c<43>(), c<70>(), c<74>(), c<89>(), c<92>(), 11, 15}; }

}  // namespace

// E_PCROP_QD: the world price from the world's QCONS(crops) and VCONS(crops)
void s00301(const equation_call& call) {
  const I e = fixed_element(11);
  world_price_term(
      s00301_site, call, true, [q = c<44>(), e](I r) { return q(e, r); }, [v = c<45>(), e](I r) { return v(e, r); },
      commodity_of(11));
}
void s00302(const equation_call& call) {
  const I e = fixed_element(11);
  world_price_term(
      s00302_site, call, false, [q = c<44>(), e](I r) { return q(e, r); }, [v = c<45>(), e](I r) { return v(e, r); },
      commodity_of(11));
}

// E_QCRPTRADEr, row r: QDCROPr(r, k, global) at p_QDCROPr(r, k, global) for the food commodities k,
// -QSCROPr(r, global) at p_QSCROPr(r, global)
void s00304(const equation_call& call) {
  const I n1 = set_size_of(1), n3 = set_size_of(3), e = fixed_element(9);
  row_loop(
      s00304_site, call, regions, 3, [=](I r, I k) { return r + n1 * ((k - 1) + n3 * (e - 1)); },
      [q = c<59>(), e](F&, I r, I k) { return q(r, k, e); });
}
void s00305(const equation_call& call) {
  const I n1 = set_size_of(1), e = fixed_element(9);
  fixed_entries(
      s00305_site, call, regions, [=](I r, I) { return r + n1 * (e - 1); },
      [q = c<60>(), e](F&, I r, I) { return -q(r, e); });
}

// E_TFP_LVSTOCK: p_QCRPFEED, p_VCONS(livestock), p_P(crops), p_QNCRPFEED, p_PNCRPFEED
void s00313(const equation_call& call) { tfp(s00313_site, call, livestock(), tfp_term::crop, {1, 3, 4}); }
void s00314(const equation_call& call) { tfp(s00314_site, call, livestock(), tfp_term::value, {9, 11, 12}, 13); }
void s00315(const equation_call& call) { tfp(s00315_site, call, livestock(), tfp_term::crop, {19, 21, 22}, 11); }
void s00316(const equation_call& call) { tfp(s00316_site, call, livestock(), tfp_term::noncrop, {27, 29, 30}); }
void s00317(const equation_call& call) { tfp(s00317_site, call, livestock(), tfp_term::noncrop, {35, 37, 38}); }
// E_TFP_LVSTOCKW: p_VCONS(livestock, y), p_TFP_LVSTOCK(y)
void s00319(const equation_call& call) { average_value(s00319_site, call, c<45>(), c<95>(), 13); }
void s00320(const equation_call& call) { average_index(s00320_site, call, c<45>(), c<95>(), 13); }
// E_TFP_PROC_FD: p_QCRPFOOD, p_VCONS(procfood), p_P(crops), p_QNCRPFOOD, p_PNCRPFOOD
void s00322(const equation_call& call) { tfp(s00322_site, call, processed_food(), tfp_term::crop, {1, 3, 4}); }
void s00323(const equation_call& call) { tfp(s00323_site, call, processed_food(), tfp_term::value, {9, 11, 12}, 15); }
void s00324(const equation_call& call) { tfp(s00324_site, call, processed_food(), tfp_term::crop, {19, 21, 22}, 11); }
void s00325(const equation_call& call) { tfp(s00325_site, call, processed_food(), tfp_term::noncrop, {27, 29, 30}); }
void s00326(const equation_call& call) { tfp(s00326_site, call, processed_food(), tfp_term::noncrop, {35, 37, 38}); }
// E_TFP_PROC_FDW: p_VCONS(procfood, y), p_TFP_PROC_FD(y)
void s00328(const equation_call& call) { average_value(s00328_site, call, c<45>(), c<97>(), 15); }
void s00329(const equation_call& call) { average_index(s00329_site, call, c<45>(), c<97>(), 15); }

// E_QCRPFEED, row r: -1 at p_QCONS(livestock, r); ESUB_FEED at p_P(crops, r) and -ESUB_FEED at
// p_P(livestock, r), one entry (their sum) where the two are one column
void s00332(const equation_call& call) { fixed_constants(s00332_site, call, regions, [c = commodity_of(13)](I r, I) { return c(r); }, -1.0F); }
void s00333(const equation_call& call) {
  const auto esub = [](I) { return c<75>().data()[0]; };
  price_pair(s00333_site, call, 11, esub, 13, [&](I r) { return -esub(r); });
}

}  // namespace agrolat_equations
