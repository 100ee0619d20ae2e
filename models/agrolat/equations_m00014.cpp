// The submatrix routines of sequencer m00014: crops for feed and food split between the local and
// the global market (E_QCRPFEED_mkt, E_QCRPFOOD_mkt), the regional crop price (E_P), the supply of
// crops on the two markets (E_QSCROP_mkt), the regional and local prices (E_PCROPr,
// E_PCROPr_loc) and the world price from demand and supply (E_PCROP, E_PCROP_QS).
#include "models/agrolat/equation_support.hpp"

namespace agrolat_equations {

namespace {

// -S(i, e) at p_PCROP (the world price; e global, subset mapping 9) or at p_PCROPr_loc(i) (the
// local price; e local, subset mapping 8), S a region's share of a market.
void market_share(const submatrix_site& site, const equation_call& call, vz::fview<float> share, bool world) {
  const I e = fixed_element(world ? 9 : 8);
  fixed_entries(
      site, call, regions, [world](I i, I) { return world ? 1 : i; }, [=](F&, I i, I) { return -share(i, e); });
}

}  // namespace

// E_QCRPFEED_mkt (feed: FCOM element e12) and E_QCRPFOOD_mkt (food: e14)
void s00272(const equation_call& call) { demand_quantity(s00272_site, call, [](I i) { return i; }); }
void s00273(const equation_call& call) { demand_price(s00273_site, call); }
void s00274(const equation_call& call) { demand_world_price(s00274_site, call); }
void s00275(const equation_call& call) { demand_market(s00275_site, call, 12); }
void s00276(const equation_call& call) { demand_local_price(s00276_site, call); }
void s00277(const equation_call& call) { demand_quantity(s00277_site, call, [](I i) { return i; }); }
void s00278(const equation_call& call) { demand_price(s00278_site, call); }
void s00279(const equation_call& call) { demand_world_price(s00279_site, call); }
void s00280(const equation_call& call) { demand_market(s00280_site, call, 14); }
void s00281(const equation_call& call) { demand_local_price(s00281_site, call); }

// E_P: 1 at p_P(e11, i), -SHRQDCROPr(i, global) at p_PCROP, -SHRQDCROPr(i, local) at p_PCROPr_loc(i)
void s00282(const equation_call& call) {
  const I n2 = set_size_of(2), e = fixed_element(11);
  fixed_constants(s00282_site, call, regions, [=](I i, I) { return e + n2 * (i - 1); }, 1.0F);
}
void s00283(const equation_call& call) { market_share(s00283_site, call, c<62>(), true); }
void s00284(const equation_call& call) { market_share(s00284_site, call, c<62>(), false); }

// E_QSCROP_mkt, row (i, m): the supply of the region's crops on market m
void s00285(const equation_call& call) { demand_quantity(s00285_site, call, [](I i) { return i; }); }
void s00286(const equation_call& call) {
  fixed_entries(
      s00286_site, call, regions_markets, [](I i, I) { return i; },
      [shr = c<58>(), loc = c<63>(), glob = c<64>()](F&, I i, I m) { return loc(m) * shr(i) + shr(i) * glob(m); });
}
void s00287(const equation_call& call) {
  fixed_entries(
      s00287_site, call, regions_markets, [](I, I) { return 1; },
      [shr = c<58>(), glob = c<64>()](F&, I i, I m) { return -(glob(m) * shr(i)); });
}
void s00289(const equation_call& call) {
  fixed_entries(
      s00289_site, call, regions_markets, [](I i, I) { return i; },
      [shr = c<58>(), loc = c<63>()](F&, I i, I m) { return -(loc(m) * shr(i)); });
}

// E_PCROPr: -SHRQSCROPr(i, global) at p_PCROP, -SHRQSCROPr(i, local) at p_PCROPr_loc(i)
void s00291(const equation_call& call) { market_share(s00291_site, call, c<65>(), true); }
void s00292(const equation_call& call) { market_share(s00292_site, call, c<65>(), false); }

// E_PCROPr_loc, row i: -QDCROPr(i, k, local) at p_QDCROPr(i, k, local) for the food commodities k,
// QSCROPr(i, local) at p_QSCROPr(i, local)
void s00294(const equation_call& call) {
  const I n1 = set_size_of(1), n3 = set_size_of(3), e = fixed_element(8);
  row_loop(
      s00294_site, call, regions, 3, [=](I i, I k) { return i + n1 * ((k - 1) + n3 * (e - 1)); },
      [q = c<59>(), e](F&, I i, I k) { return -q(i, k, e); });
}
void s00295(const equation_call& call) {
  const I n1 = set_size_of(1), e = fixed_element(8);
  fixed_entries(
      s00295_site, call, regions, [=](I i, I) { return i + n1 * (e - 1); }, [q = c<60>(), e](F&, I i, I) { return q(i, e); });
}

// E_PCROP, one row: -QDCROPr(i, k, global) over the regions i and food commodities k, and
// QSCROPr(i, global) over the regions
void s00296(const equation_call& call) {
  const I n1 = set_size_of(1), n3 = set_size_of(3), e = fixed_element(9);
  cell_loop(
      s00296_site, call, one_row, 1, 3, [=](I i, I k, I, I) { return i + n1 * ((k - 1) + n3 * (e - 1)); },
      [q = c<59>(), e](F&, I i, I k, I, I) { return -q(i, k, e); });
}
void s00297(const equation_call& call) {
  const I n1 = set_size_of(1), e = fixed_element(9);
  row_loop(
      s00297_site, call, one_row, 1, [=](I, I i) { return i + n1 * (e - 1); }, [q = c<60>(), e](F&, I, I i) { return q(i, e); });
}

// E_PCROP_QS: the world price from the world's QCROPr and VCROPr
void s00298(const equation_call& call) {
  world_price_term(s00298_site, call, true, c<33>(), c<35>(), [](I i) { return i; });
}
void s00299(const equation_call& call) {
  world_price_term(s00299_site, call, false, c<33>(), c<35>(), [](I i) { return i; });
}

}  // namespace agrolat_equations
