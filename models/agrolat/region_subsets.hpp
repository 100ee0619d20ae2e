// The set formulas of agrolat: the grid cells of each of its 17 regions, the elements g of set 6
// (GRID) whose region MAP_GR(g) (coefficient 1) is the one element of the region's own set. Each
// writes its answers at the place of the subset mapping of the set it builds; the SET statement
// after it turns them into the set. Sequencers m00008, m00009 and m00010 run them.
#pragma once

#include "models/agrolat/formula_support.hpp"

namespace agrolat_formulas::regions {

// Routine, instruction group, KAV line, set built, the set its elements are of, subset mapping
// written, subset mapping of the region's element.
inline constexpr set_formula_site s00174_site{174, 959, 2259, "EEU", 6, 18, 19};
inline constexpr set_formula_site s00175_site{175, 964, 2260, "NAF", 6, 20, 21};
inline constexpr set_formula_site s00176_site{176, 969, 2261, "SSA", 6, 22, 23};
inline constexpr set_formula_site s00177_site{177, 974, 2262, "SAM", 6, 24, 25};
inline constexpr set_formula_site s00178_site{178, 979, 2263, "BRA", 6, 26, 27};
inline constexpr set_formula_site s00179_site{179, 984, 2264, "AUS", 6, 28, 29};
inline constexpr set_formula_site s00180_site{180, 989, 2265, "EUR", 6, 30, 31};
inline constexpr set_formula_site s00181_site{181, 994, 2266, "SAS", 6, 32, 33};
inline constexpr set_formula_site s00182_site{182, 999, 2267, "CCA", 6, 34, 35};
inline constexpr set_formula_site s00183_site{183, 1004, 2268, "SAF", 6, 36, 37};
inline constexpr set_formula_site s00184_site{184, 1009, 2269, "SEA", 6, 38, 39};
inline constexpr set_formula_site s00185_site{185, 1014, 2270, "CAN", 6, 40, 41};
inline constexpr set_formula_site s00186_site{186, 1019, 2271, "USA", 6, 42, 43};
inline constexpr set_formula_site s00187_site{187, 1024, 2272, "CHN", 6, 44, 45};
inline constexpr set_formula_site s00188_site{188, 1029, 2273, "MEA", 6, 46, 47};
inline constexpr set_formula_site s00189_site{189, 1034, 2274, "JPK", 6, 48, 49};
inline constexpr set_formula_site s00190_site{190, 1039, 2275, "CAS", 6, 50, 51};

// MAP_GR, the region of each grid cell; the routine and the group of statements of set formula S.
inline vz::fview<std::int32_t> map_gr() { return c<1>(); }
template <const set_formula_site& S>
inline constexpr vz::generated::formula_routine set_formula = vz::generated::set_formula_routine<S, map_gr>;
template <const set_formula_site& S>
inline constexpr std::array<step, 5> group = vz::generated::set_formula_group<S, map_gr>();

}  // namespace agrolat_formulas::regions
