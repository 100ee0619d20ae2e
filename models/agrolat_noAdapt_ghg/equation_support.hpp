// What the submatrix routines of agrolat_noAdapt_ghg share: the arrays of its coefficients by
// number, the sets of its rows, and the terms of the commodity equations (a component (e, j) of a
// variable over commodities and regions, e the one element of a commodity subset).
#pragma once

#include <cstdint>

#include "models/agrolat_noAdapt_ghg/equations.hpp"
#include "models/agrolat_noAdapt_ghg/storage.hpp"
#include "models/shared/submatrix_shapes.hpp"

namespace agrolat_noadapt_ghg_equations {

using namespace vz::generated;
using I = std::int32_t;
using F = submatrix_frame;

// The values of coefficient N (float, or std::int32_t for a set mapping).
template <std::int32_t N>
[[gnu::always_inline]] inline auto c() {
  return agrolat_noadapt_ghg_storage::storage().c<N>();
}

// The sets of the rows: one row, the regions (set 1), the markets (set 9), the regions and regimes
// (sets 1 and 7), the regions and extra uses (sets 1 and 21).
inline constexpr row_sets one_row{};
inline constexpr row_sets regions{1};
inline constexpr row_sets markets{9};
inline constexpr row_sets regions_regimes{1, 7};
inline constexpr row_sets regions_uses{1, 21};

// The entries of the cell terms of E_QCROPm and E_QCROPrl at cell g and regime b, in single
// precision: -QCROPgl(g,b); -QCROPgl(g,b)*SHR_WATERgl(g,b); and that times the share of the surface
// or ground water in it (coefficient Share: 17 SHR_SinSGgl, 18 SHR_GinSGgl).
inline auto cell_crops() {
  return [q = c<16>()](F&, I g, I b) { return -q(g, b); };
}
inline auto cell_water() {
  return [q = c<16>(), w = c<15>()](F&, I g, I b) { return -(q(g, b) * w(g, b)); };
}
template <std::int32_t Share>
auto cell_water_from() {
  return [q = c<16>(), w = c<15>(), s = c<Share>()](F&, I g, I b) { return -((q(g, b) * w(g, b)) * s(g, b)); };
}

// Row j: the component (e, j) of a variable over (set 2, set 1), e the one element of commodity
// subset k, with the constant x.
inline void commodity_constant(const submatrix_site& site, const equation_call& call, std::int32_t k, float x) {
  const I n2 = set_size_of(2), e = fixed_element(k);
  fixed_constants(site, call, regions, [=](I j, I) { return (j - 1) * n2 + e; }, x);
}

}  // namespace agrolat_noadapt_ghg_equations
