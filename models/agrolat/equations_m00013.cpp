// The submatrix routines of sequencer m00013: the crops of each market from its grid cells
// (E_QCROPm), of each region from its markets (E_QCROPr), the market price from the region's
// (E_PCROPm_r), and the consumption of crops split between the local and the global market
// (E_QCONS_mkt).
#include <cmath>
#include <vector>

#include "models/agrolat/equation_support.hpp"

namespace agrolat_equations {

namespace {

// E_QCROPm, the terms of the cells' shares: for row i and cell j, with
// L = C00279(j,i)*C00282(j)*ELAS_Lg(j) and K = (C00272(j)*L + C00278(j,i))*C00283(j),
// summed into the column of the cell's region (MAP_GR) or market (MAP_GM).
struct market_row {
  float l, k;
};
inline market_row market_row_of(I j, I i) {
  const float l = (c<279>()(j, i) * c<282>()(j)) * c<27>()(j);
  return {l, (c<272>()(j) * l + c<278>()(j, i)) * c<283>()(j)};
}
// ELAS_Lg(j)*(C00282(j)*C00267(j)): the factor of the cell's land in the market's crops.
inline float land_factor(I j) { return c<27>()(j) * (c<282>()(j) * c<267>()(j)); }

template <class Value>
void market_sum(const submatrix_site& site, const equation_call& call, std::int32_t mapping, Value&& value) {
  const auto map = mapping == 1 ? c<1>() : c<3>();
  mapped_sums(
      site, call, markets, 6, mapping, [map](I j) { return map(j); }, every_row,
      [&](F&, I j, I i, I) { return value(j, i, market_row_of(j, i)); });
}

// The entry of p_AFNLANDr or p_AOCROPm: (A(j)*L + B(j,i)) + (land_factor*A(j) + D(j))*K.
template <std::int32_t A, std::int32_t B, std::int32_t D>
float share_entry(I j, I i, market_row m) {
  const float a = c<A>()(j);
  return (a * m.l + c<B>()(j, i)) + (land_factor(j) * a + c<D>()(j)) * m.k;
}
// The entry of p_PCROPm or p_QCROPm: K*(land_factor*A(j) + D(j)) + A(j)*L + B(j,i).
template <std::int32_t A, std::int32_t B, std::int32_t D>
float price_entry(I j, I i, market_row m) {
  const float a = c<A>()(j);
  return (m.k * (land_factor(j) * a + c<D>()(j)) + a * m.l) + c<B>()(j, i);
}

// E_QCROPm, the terms of the cells and regimes (j, k): the term's own r and z from the cell's
// quantities, then the entry of row i in column (j, k), less VCROPgl(j,k)*C00263(j,k)*C00254(j,k)*z
// in the row of the cell's market. The quantities of the cells are the same in every row: they are
// formed once, before the rows. The entry is n*L + X*K, with n and X of the cell and regime and L
// and K of the cell and row: where L and K are 0 and the cell is not of the row's market it is 0
// (n and X finite), so that without zeros kept a row visits only the cells where either is not 0
// or that are of its market; with a cell and regime whose n or X is not finite every row visits
// every cell.
struct cell_term {
  float r;
  double z;
};

template <class Term>
void cell_terms(const submatrix_site& site, const equation_call& call, Term&& own) {
  struct cached {
    cell_quantities q;
    cell_term rz;
    double n, lf, x;
  };
  const I n6 = set_size_of(6), n7 = set_size_of(7), n11 = set_size_of(11);
  const auto c11 = c<11>(), c22 = c<22>(), c254 = c<254>(), c263 = c<263>();
  const auto c3 = c<3>();
  const auto c27 = c<27>(), c272 = c<272>(), c278 = c<278>(), c279 = c<279>(), c282 = c<282>(),
             c283 = c<283>();
  run_submatrix(site, call, std::int64_t{n6} * n7, false, [&](F& f) {
    std::vector<cached> cache(n11 > 0 ? static_cast<std::size_t>(n6) * static_cast<std::size_t>(n7) : 0);
    bool finite = true;
    for (I k = 1; k <= n7 && n11 > 0; ++k)
      for (I j = 1; j <= n6; ++j) {
        cached& x = cache[static_cast<std::size_t>((k - 1) * n6 + j - 1)];
        const double c254d = c254(j, k), c263d = c263(j, k);
        x.q = cell_quantities_of(j, k);
        x.rz = own(j, k, x.q);
        const cell_quantities& q = x.q;
        const float r = x.rz.r;
        x.lf = land_factor(j);
        x.n = q.b * x.rz.z + (double{q.t * r} + double{c22(j, k) * r}) +
              (double{q.e * q.t} + double{c22(j, k) * q.e} + q.b * q.o) * c263d * c254d * x.rz.z;
        x.x = x.lf * x.n + (x.rz.z * q.d + double{x.rz.r * q.u}) +
              c254d * (c263d * (q.o * q.d + double{q.e * q.u})) * x.rz.z;
        finite = finite && std::isfinite(x.n) && std::isfinite(x.x);
      }
    const bool every_cell = f.keeps_zeros() || !finite;
    std::vector<float> l(static_cast<std::size_t>(n6));
    std::vector<double> big_k(static_cast<std::size_t>(n6));
    std::vector<I> cells;
    cells.reserve(static_cast<std::size_t>(n6));
    each_row(f, markets, [&](I, I i, I) {
      cells.clear();
      for (I j = 1; j <= n6; ++j) {
        const auto at = static_cast<std::size_t>(j - 1);
        l[at] = (c279(j, i) * c282(j)) * c27(j);
        big_k[at] = (double{c272(j)} * l[at] + double{c278(j, i)}) * double{c283(j)};
        if (every_cell || l[at] != 0.0F || big_k[at] != 0.0 || c3(j) == i) cells.push_back(j);
      }
      for (I k = 1; k <= n7; ++k)
        for (const I j : cells) {
          const auto at = static_cast<std::size_t>(j - 1);
          const cached& x = cache[static_cast<std::size_t>((k - 1) * n6 + j - 1)];
          const double c254d = c254(j, k), c263d = c263(j, k);
          double e = x.n * l[at] + x.x * big_k[at];
          if (c3(j) == i) e -= double{c11(j, k)} * c263d * c254d * x.rz.z;
          f.entry((k - 1) * n6 + j, static_cast<float>(e));
        }
    });
  });
}

}  // namespace

// E_QCROPm: the cells and regimes of the market's cells
void s00231(const equation_call& call) {
  cell_terms(s00231_site, call, [](I j, I k, const cell_quantities& q) {
    const auto c16 = c<16>(), c17 = c<17>();
    const float w1 = q.w - 1.0F;
    const float r = w1 * q.s - w1;
    const double z = double{c16(j, k) * r} - double{r} * q.y +
                     (-1.0 - double{q.f * w1} - double{c17(j, k) * w1} + double{(w1 * q.x) * q.g} + double{w1 * q.h});
    return cell_term{r, z};
  });
}
void s00232(const equation_call& call) {
  cell_terms(s00232_site, call, [](I j, I k, const cell_quantities& q) {
    const auto c16 = c<16>(), c18 = c<18>(), c20 = c<20>(), c244 = c<244>();
    const float xa_x = q.x * q.a - q.x, wa = q.w - q.a;
    const float m = xa_x - c20(j, k) * (q.x * q.a - q.x * q.w);
    const float r = ((m * c20(j, k)) * wa) * c244(j, k) - c20(j, k) * wa;
    const double z = double{c16(j, k) * r} - double{r} * q.y +
                     (double{m * q.g} + ((double{-c18(j, k)} - double{xa_x * c18(j, k)}) -
                                         double{(q.f * q.w - q.f * q.a) * c20(j, k)}));
    return cell_term{r, z};
  });
}
// s_QWATSRFgl and s_QWATGRDgl: the share of surface or ground water S(j,k) in the cell's water
template <std::int32_t S>
void water_source(const submatrix_site& site, const equation_call& call) {
  cell_terms(site, call, [](I j, I k, const cell_quantities& q) {
    const auto c16 = c<16>(), c20 = c<20>(), c244 = c<244>();
    const float share = c<S>()(j, k);
    const float r = -((((q.w - q.a) * c20(j, k)) * c244(j, k)) * share);
    const double z = double{c16(j, k) * r} - double{r} * q.y - double{q.g * share};
    return cell_term{r, z};
  });
}
void s00235(const equation_call& call) { water_source<31>(s00235_site, call); }
void s00236(const equation_call& call) { water_source<32>(s00236_site, call); }

// E_QCROPm: the cells' shares, summed at MAP_GR(j) or MAP_GM(j)
void s00233(const equation_call& call) {
  market_sum(s00233_site, call, 1, [](I j, I i, market_row m) { return share_entry<270, 276, 264>(j, i, m); });
}
void s00234(const equation_call& call) {
  market_sum(s00234_site, call, 3, [](I j, I i, market_row m) { return share_entry<271, 277, 265>(j, i, m); });
}
// s_QLANDr: -M - C00282(j)*(K*C00267(j)) with M = C00279(j,i)*C00282(j)
void s00237(const equation_call& call) {
  market_sum(s00237_site, call, 1, [](I j, I i, market_row m) {
    const float big_m = c<279>()(j, i) * c<282>()(j);
    return -big_m - c<282>()(j) * (m.k * c<267>()(j));
  });
}
void s00238(const equation_call& call) {
  market_sum(s00238_site, call, 3, [](I j, I i, market_row m) { return price_entry<274, 280, 268>(j, i, m); });
}
void s00239(const equation_call& call) {
  market_sum(s00239_site, call, 3, [](I j, I i, market_row m) { return price_entry<275, 281, 269>(j, i, m); });
}

// E_QCROPr: -VCROPm(j) for the markets j of region i (MAP_MR)
void s00244(const equation_call& call) {
  mapped_cells(s00244_site, call, regions, {11, 0}, c<4>(), [v = c<38>()](F&, I j, I) { return -v(j); });
}

// E_PCROPm_r: -1 and -ETRN_r at the market's region MAP_MR(i), ETRN_r of that region at p_PCROPmt(i)
// (the values of MAP_MR, coefficient 4, checked within the regions first).
inline auto market_region() { return mapping_use{4, c<4>(), set_size_of(11), set_size_of(1)}; }
void s00245(const equation_call& call) {
  fixed_constants(s00245_site, call, markets, [map = c<4>()](I i, I) { return map(i); }, -1.0F, market_region());
}
void s00246(const equation_call& call) {
  fixed_entries(
      s00246_site, call, markets, [map = c<4>()](I i, I) { return map(i); },
      [map = c<4>(), etrn = c<39>()](F&, I i, I) { return -etrn(map(i)); }, market_region());
}
void s00248(const equation_call& call) {
  fixed_entries(
      s00248_site, call, markets, [](I i, I) { return i; },
      [map = c<4>(), etrn = c<39>()](F&, I i, I) { return etrn(map(i)); }, market_region());
}

// E_QCONS_mkt, row (j, k): the demand split of the consumption of crops p_QCONS(crops, j)
void s00267(const equation_call& call) {
  demand_quantity(s00267_site, call, [n2 = set_size_of(2), e = fixed_element(11)](I j) { return e + n2 * (j - 1); });
}
void s00268(const equation_call& call) { demand_price(s00268_site, call); }
void s00269(const equation_call& call) { demand_world_price(s00269_site, call); }
void s00270(const equation_call& call) { demand_market(s00270_site, call, 10); }
void s00271(const equation_call& call) { demand_local_price(s00271_site, call); }

}  // namespace agrolat_equations
