// What the submatrix routines of agrolat share: the arrays of its coefficients by number, the sets
// of its rows, and the quantities of a grid cell and regime that the crop equations of the markets
// and regions build their entries from.
#pragma once

#include <cstdint>
#include <functional>

#include "models/agrolat/equations.hpp"
#include "models/agrolat/storage.hpp"
#include "models/shared/submatrix_shapes.hpp"

namespace agrolat_equations {

using namespace vz::generated;
using I = std::int32_t;
using F = submatrix_frame;

// The values of coefficient N (float, or std::int32_t for a set mapping).
template <std::int32_t N>
[[gnu::always_inline]] inline auto c() {
  return agrolat_storage::storage().c<N>();
}

// The sets of the rows: one row, the regions (set 1), the crop markets (set 11), the regions and
// the local and global markets (sets 1 and 14).
inline constexpr row_sets one_row{};
inline constexpr row_sets regions{1};
inline constexpr row_sets markets{11};
inline constexpr row_sets regions_markets{1, 14};

// The component (e, r) of a variable over commodities (set 2) and regions, e the element of subset
// mapping k.
inline auto commodity_of(std::int32_t k) {
  return [n2 = set_size_of(2), e = fixed_element(k)](I r) { return e + n2 * (r - 1); };
}

// Two entries of p_P in row r of a block over the regions: first(r) at the commodity of subset
// mapping `ka`, then second(r) at that of `kb`, added to the first where the two are one column.
template <class First, class Second>
void price_pair(const submatrix_site& site, const equation_call& call, std::int32_t ka, First first, std::int32_t kb,
                Second second) {
  const auto a = commodity_of(ka), b = commodity_of(kb);
  run_submatrix(site, call, 2, true, [&](F& f) {
    each_row(f, regions, [&](I r, I, I) {
      f.summand(r, a(r), first(r));
      f.summand(r, b(r), second(r));
    });
  });
}

// The terms of a world price from the world's quantity and value of a good, one row over the
// regions i: with SQ the sum of q(i) and SV that of v(i) over the regions (double, from 0, in
// order), the quantity's term SV / (SQ * SQ) * q(i) (division 1) or the value's term
// -1 / SQ * v(i) (division 3), in double precision rounded once; a zero divisor gives the quotient
// 1, recorded at the first region. The quotient is formed at the first entry.
inline double world_total(const std::function<float(I)>& x) {
  double sum = 0.0;
  for (I a = 1; a <= set_size_of(1); ++a) sum += double{x(a)};
  return sum;
}
template <class Q, class V, class Column>
void world_price_term(const submatrix_site& site, const equation_call& call, bool quantity, Q q, V v, Column column) {
  double quotient = 0.0;
  bool formed = false;
  row_loop(site, call, one_row, 1, [&](I, I i) { return column(i); }, [&](F& f, I, I i) {
    if (!formed) {
      const double sq = world_total(q);
      quotient = quantity ? f.divide(world_total(v), sq * sq, 1, i) : f.divide(-1.0, sq, 3, i);
      formed = true;
    }
    return static_cast<float>(quotient * double{quantity ? q(i) : v(i)});
  });
}

// The five terms of a demand split between the local and the global market (E_QCONS_mkt,
// E_QCRPFEED_mkt, E_QCRPFOOD_mkt), row (i, m): -(ISLOCAL(m) + ISGLOBAL(m)) at the demand's own
// variable (its column of region i), -(SHR_DMKTr(i)*ISGLOBAL(m) + ISLOCAL(m)*SHR_DMKTr(i)) at
// p_P(crops, i) (COM element e11), ISGLOBAL(m)*SHR_DMKTr(i) at p_PCROP, 1 at p_QDCROPr(i, e, m) (e
// the food commodity of subset mapping `use`) and ISLOCAL(m)*SHR_DMKTr(i) at p_PCROPr_loc(i).
template <class Column>
void demand_quantity(const submatrix_site& site, const equation_call& call, Column column) {
  fixed_entries(
      site, call, regions_markets, [&](I i, I) { return column(i); },
      [loc = c<63>(), glob = c<64>()](F&, I, I m) { return -(loc(m) + glob(m)); });
}
inline void demand_price(const submatrix_site& site, const equation_call& call) {
  const I n2 = set_size_of(2), e = fixed_element(11);
  fixed_entries(
      site, call, regions_markets, [=](I i, I) { return e + n2 * (i - 1); },
      [shr = c<57>(), loc = c<63>(), glob = c<64>()](F&, I i, I m) { return -(shr(i) * glob(m) + loc(m) * shr(i)); });
}
inline void demand_world_price(const submatrix_site& site, const equation_call& call) {
  fixed_entries(
      site, call, regions_markets, [](I, I) { return 1; },
      [shr = c<57>(), glob = c<64>()](F&, I i, I m) { return glob(m) * shr(i); });
}
inline void demand_market(const submatrix_site& site, const equation_call& call, std::int32_t use) {
  const I n1 = set_size_of(1), n3 = set_size_of(3), e = fixed_element(use);
  fixed_constants(site, call, regions_markets, [=](I i, I m) { return i + n1 * ((e - 1) + n3 * (m - 1)); }, 1.0F);
}
inline void demand_local_price(const submatrix_site& site, const equation_call& call) {
  fixed_entries(
      site, call, regions_markets, [](I i, I) { return i; },
      [shr = c<57>(), loc = c<63>()](F&, I i, I m) { return loc(m) * shr(i); });
}

// The quantities of grid cell j and regime k (land and water of the cell in the regime, shares and
// elasticities) from which the entries of the cell's crops and land in a row are built: those in
// single precision as floats, those accumulated in double precision from single-precision pieces
// as doubles. `r` and `z` are the term's own (one per variable of the cell and regime).
struct cell_quantities {
  float x, a, w, s, f, p, g, h, t, e, u;
  double y, b, o, d;
};

// The quantities of cell j and regime k that do not depend on the term.
inline cell_quantities cell_quantities_of(I j, I k) {
  const auto c2 = c<2>(), c24 = c<24>();
  const auto c16 = c<16>(), c17 = c<17>(), c18 = c<18>(), c19 = c<19>(), c20 = c<20>(), c21 = c<21>(), c22 = c<22>(),
             c23 = c<23>();
  const auto c244 = c<244>(), c245 = c<245>(), c247 = c<247>(), c254 = c<254>();
  cell_quantities q{};
  q.x = c2(k);
  q.a = c24(j);
  q.w = c23(j, k);
  const float wa = q.w - q.a, xa_xw = q.x * q.a - q.x * q.w;
  q.s = ((c20(j, k) * wa) * c244(j, k)) * q.x;
  q.f = c18(j, k) * q.x;
  q.p = ((wa * c19(j, k)) + q.a) + ((((c20(j, k) * wa) * c244(j, k)) * xa_xw) * c19(j, k));
  const float fwa = q.f * q.w - q.f * q.a;
  q.g = ((fwa * c20(j, k)) + q.f * q.a) * c244(j, k);
  q.y = (double{fwa * c19(j, k)} + double{c16(j, k) * q.p} + double{(q.g * xa_xw) * c19(j, k)}) * double{c247(j, k)};
  q.h = (q.w * c17(j, k)) * c245(j, k);
  q.t = ((1.0F - q.p) * c22(j, k)) * c247(j, k);
  const float s1 = q.s - 1.0F;
  q.b = (double{q.t * s1} + double{c22(j, k) * s1}) * double{c254(j, k)};
  q.e = q.s * q.w - q.w;
  q.o = double{c16(j, k) * q.e} - double{q.f * q.w} - double{q.w * c17(j, k)} + double{(q.x * q.g) * q.w} +
        double{q.w * q.h} - q.y * double{q.e};
  q.u = c247(j, k) * c21(j, k);
  q.d = double{c254(j, k)} * double{s1 * q.u};
  return q;
}

}  // namespace agrolat_equations
