// The submatrix routines of sequencer m00016: the non-crop feed and the crop and non-crop food by
// region (E_QNCRPFEED, E_QCRPFOOD, E_QNCRPFOOD), and the prices of livestock and processed food
// from the price of crops (E_QCONS_LIVESTOCK, E_QCONS_PRCFOOD).
#include "models/agrolat/equation_support.hpp"

namespace agrolat_equations {

namespace {

// -1 at p_QCONS(e, r), e the commodity of subset mapping k
void consumption(const submatrix_site& site, const equation_call& call, std::int32_t k) {
  fixed_constants(site, call, regions, [c = commodity_of(k)](I r, I) { return c(r); }, -1.0F);
}
// -s at p_P(e, r), s a scalar coefficient's value
void scalar_price(const submatrix_site& site, const equation_call& call, vz::fview<float> s, std::int32_t k) {
  fixed_entries(
      site, call, regions, [c = commodity_of(k)](I r, I) { return c(r); }, [s](F&, I, I) { return -s.data()[0]; });
}

}  // namespace

// E_QNCRPFEED (livestock, subset mapping 13): -1 at p_QCONS, -ESUB_FEED at p_P
void s00334(const equation_call& call) { consumption(s00334_site, call, 13); }
void s00335(const equation_call& call) { scalar_price(s00335_site, call, c<75>(), 13); }
// E_QCRPFOOD (processed food, 15): -1 at p_QCONS, ESUB_FOOD*(p_P(crops) - p_P(procfood))
void s00339(const equation_call& call) { consumption(s00339_site, call, 15); }
void s00340(const equation_call& call) {
  const auto esub = [](I) { return c<76>().data()[0]; };
  price_pair(s00340_site, call, 11, esub, 15, [&](I r) { return -esub(r); });
}
// E_QNCRPFOOD: -1 at p_QCONS, -ESUB_FOOD at p_P
void s00341(const equation_call& call) { consumption(s00341_site, call, 15); }
void s00342(const equation_call& call) { scalar_price(s00342_site, call, c<76>(), 15); }
// E_QCONS_LIVESTOCK and E_QCONS_PRCFOOD: p_P(output, r) - SHR(r)*p_P(crops, r)
void s00345(const equation_call& call) {
  price_pair(s00345_site, call, 13, [](I) { return 1.0F; }, 11, [s = c<77>()](I r) { return -s(r); });
}
void s00347(const equation_call& call) {
  price_pair(s00347_site, call, 15, [](I) { return 1.0F; }, 11, [s = c<79>()](I r) { return -s(r); });
}

}  // namespace agrolat_equations
