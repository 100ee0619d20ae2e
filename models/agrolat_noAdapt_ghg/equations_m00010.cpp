// The submatrix routines of sequencers m00010 and m00011: food supply and non-crop feed and food
// by commodity (E_QSFOOD_LIVESTOCK to E_QNCRPFOOD), crops and land by region and regime from the
// grid cells (E_QCROPrl, E_QLANDrl) and their world totals by regime (E_QCROPwi, E_QCROPwr,
// E_QLANDwi, E_QLANDwr), and the local supply in the extra crop uses (E_QXTR_CROPrx).
#include "models/agrolat_noAdapt_ghg/equation_support.hpp"

namespace agrolat_noadapt_ghg_equations {

namespace {

// E_QCROPrl: the cells (g, h) of region j (MAP_GR) in row (j, h).
constexpr cell_columns cells_of_regime{6, 7, true};

// A summing term of E_QCROPrl or E_QLANDrl: for each cell g of region j (MAP_GR), the summand
// value(g, h) in the column of g by the mapping (MAP_GR or MAP_GM).
template <class Value>
void region_sum(const submatrix_site& site, const equation_call& call, std::int32_t mapping, Value&& value) {
  const auto map = mapping == 1 ? c<1>() : c<2>();
  mapped_sums(
      site, call, regions_regimes, 6, mapping, [map](I g) { return map(g); }, c<1>(),
      [&](F&, I g, I, I h) { return value(g, h); });
}

// One row: -X(j, e) at p_X(j, e) for the regions j, e the regime of subset mapping k (12
// irrigated, 13 rainfed).
void world_regime(const submatrix_site& site, const equation_call& call, vz::fview<float> x, std::int32_t k) {
  const I n1 = set_size_of(1), e = fixed_element(k);
  row_loop(
      site, call, one_row, 1, [=](I, I j) { return (e - 1) * n1 + j; }, [=](F&, I, I j) { return -x(j, e); });
}

}  // namespace

// E_QSFOOD_LIVESTOCK, E_QSFOOD_PRCFOOD, E_QSFOOD_CROP: 1 at p_QSFOOD(e, j); E_QNCRPFEED and
// E_QNCRPFOOD: -1 at p_QCONS(e, j)
void s00147(const equation_call& call) { commodity_constant(s00147_site, call, 7, 1.0F); }
void s00150(const equation_call& call) { commodity_constant(s00150_site, call, 8, 1.0F); }
void s00153(const equation_call& call) { commodity_constant(s00153_site, call, 6, 1.0F); }
void s00155(const equation_call& call) { commodity_constant(s00155_site, call, 7, -1.0F); }
void s00157(const equation_call& call) { commodity_constant(s00157_site, call, 8, -1.0F); }

// E_QCROPrl: -QCROPgl(g,h), times SHR_WATERgl(g,h), and then times SHR_SinSGgl or SHR_GinSGgl
void s00159(const equation_call& call) {
  mapped_cells(s00159_site, call, regions_regimes, cells_of_regime, c<1>(), cell_crops());
}
void s00160(const equation_call& call) {
  mapped_cells(s00160_site, call, regions_regimes, cells_of_regime, c<1>(), cell_water());
}
void s00163(const equation_call& call) {
  mapped_cells(s00163_site, call, regions_regimes, cells_of_regime, c<1>(), cell_water_from<17>());
}
void s00164(const equation_call& call) {
  mapped_cells(s00164_site, call, regions_regimes, cells_of_regime, c<1>(), cell_water_from<18>());
}
// -QCROPgl(g,h)*SHR_NLANDgl(g,h) at MAP_GR(g), -QCROPgl(g,h) at MAP_GM(g), -QCROPgl(g,h)*SHR_LANDgl(g,h)
// at MAP_GR(g); E_QLANDrl: -QLANDgl(g,h) at MAP_GR(g)
void s00161(const equation_call& call) {
  region_sum(s00161_site, call, 1, [q = c<16>(), s = c<14>()](I g, I h) { return -(q(g, h) * s(g, h)); });
}
void s00162(const equation_call& call) {
  region_sum(s00162_site, call, 2, [q = c<16>()](I g, I h) { return -q(g, h); });
}
void s00165(const equation_call& call) {
  region_sum(s00165_site, call, 1, [q = c<16>(), s = c<13>()](I g, I h) { return -(q(g, h) * s(g, h)); });
}
void s00174(const equation_call& call) {
  region_sum(s00174_site, call, 1, [q = c<4>()](I g, I h) { return -q(g, h); });
}
// E_QCROPwi, E_QCROPwr: -QCROPrl(j, e) at p_QCROPrl(j, e); E_QLANDwi, E_QLANDwr: -QLANDrl(j, e)
void s00167(const equation_call& call) { world_regime(s00167_site, call, c<67>(), 12); }
void s00169(const equation_call& call) { world_regime(s00169_site, call, c<67>(), 13); }
void s00178(const equation_call& call) { world_regime(s00178_site, call, c<71>(), 12); }
void s00180(const equation_call& call) { world_regime(s00180_site, call, c<71>(), 13); }

// E_QXTR_CROPrx: -1 at p_QSCROPr(a, local) in every row (a, x)
void s00195(const equation_call& call) {
  const I n1 = set_size_of(1), e = fixed_element(11);
  fixed_constants(s00195_site, call, regions_uses, [=](I a, I) { return (e - 1) * n1 + a; }, -1.0F);
}

}  // namespace agrolat_noadapt_ghg_equations
