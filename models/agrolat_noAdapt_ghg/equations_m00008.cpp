// The submatrix routines of sequencer m00008: the crops of each market from its grid cells
// (E_QCROPm), of each region from its markets (E_QCROPr), per-capita consumption of the four named
// commodities (E_QPC_1 to E_QPC_4) and the local supply in the available crops (E_QCRP_AVL).
#include "models/agrolat_noAdapt_ghg/equation_support.hpp"

namespace agrolat_noadapt_ghg_equations {

namespace {

// E_QCROPm: the cells (a, b) of grid cell and regime, those of market j (MAP_GM) in its row.
constexpr cell_columns cells{6, 7};

// The summing terms of E_QCROPm: for each grid cell a, its condensation coefficient at market j in
// the column of the cell's region (MAP_GR) or market (MAP_GM).
void market_sum(const submatrix_site& site, const equation_call& call, std::int32_t mapping, vz::fview<float> x) {
  const auto map = mapping == 1 ? c<1>() : c<2>();
  mapped_sums(
      site, call, markets, 6, mapping, [map](I a) { return map(a); }, every_row,
      [x](F&, I a, I j, I) { return x(a, j); });
}

// E_QPC_k: the income elasticity of commodity element k in region j times p_INC_PC(j).
void income(const submatrix_site& site, const equation_call& call, std::int32_t k) {
  const I e = fixed_element(k);
  fixed_entries(site, call, regions, [](I j, I) { return j; }, [x = c<32>(), e](F&, I j, I) { return -x(e, j); });
}

}  // namespace

// -QCROPgl(a,b), -QCROPgl(a,b)*SHR_WATERgl(a,b), and times SHR_SinSGgl or SHR_GinSGgl
void s00080(const equation_call& call) { mapped_cells(s00080_site, call, markets, cells, c<2>(), cell_crops()); }
void s00081(const equation_call& call) { mapped_cells(s00081_site, call, markets, cells, c<2>(), cell_water()); }
void s00084(const equation_call& call) {
  mapped_cells(s00084_site, call, markets, cells, c<2>(), cell_water_from<17>());
}
void s00085(const equation_call& call) {
  mapped_cells(s00085_site, call, markets, cells, c<2>(), cell_water_from<18>());
}
// C00087(a,j) at MAP_GR(a), C00088(a,j) at MAP_GM(a), C00089(a,j) at MAP_GR(a)
void s00082(const equation_call& call) { market_sum(s00082_site, call, 1, c<87>()); }
void s00083(const equation_call& call) { market_sum(s00083_site, call, 2, c<88>()); }
void s00086(const equation_call& call) { market_sum(s00086_site, call, 1, c<89>()); }
// -QCROPm(i) for the markets i of region j (MAP_MR)
void s00089(const equation_call& call) {
  mapped_cells(s00089_site, call, regions, {9, 0}, c<3>(),
               [q = c<20>()](F&, I i, I) { return -q(i); });
}
// E_QPC_1 to E_QPC_4 (crops, livestock, procfood, nonfood): -EINC(e,j), 1 at p_QPC(e,j), -1 at
// p_QSFOOD(e,j)
void s00093(const equation_call& call) { income(s00093_site, call, 6); }
void s00094(const equation_call& call) { commodity_constant(s00094_site, call, 6, 1.0F); }
void s00095(const equation_call& call) { commodity_constant(s00095_site, call, 6, -1.0F); }
void s00096(const equation_call& call) { income(s00096_site, call, 7); }
void s00097(const equation_call& call) { commodity_constant(s00097_site, call, 7, 1.0F); }
void s00098(const equation_call& call) { commodity_constant(s00098_site, call, 7, -1.0F); }
void s00099(const equation_call& call) { income(s00099_site, call, 8); }
void s00100(const equation_call& call) { commodity_constant(s00100_site, call, 8, 1.0F); }
void s00101(const equation_call& call) { commodity_constant(s00101_site, call, 8, -1.0F); }
void s00102(const equation_call& call) { income(s00102_site, call, 9); }
void s00103(const equation_call& call) { commodity_constant(s00103_site, call, 9, 1.0F); }
// -QSCROPr(j, local) at p_QSCROPr(j, local)
void s00111(const equation_call& call) {
  const I n1 = set_size_of(1), e = fixed_element(11);
  fixed_entries(
      s00111_site, call, regions, [=](I j, I) { return (e - 1) * n1 + j; },
      [q = c<34>(), e](F&, I j, I) { return -q(j, e); });
}

}  // namespace agrolat_noadapt_ghg_equations
