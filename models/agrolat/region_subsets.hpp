// The set formulas of agrolat: the grid cells of each of its 17 regions, the elements g of set 6
// (GRID) whose region MAP_GR(g) (coefficient 1) is the one element of the region's own set. Each
// writes its answers at the place of the subset mapping of the set it builds; the SET statement
// after it turns them into the set. Sequencers m00008, m00009 and m00010 run them.
#pragma once

#include "models/agrolat/formula_support.hpp"

namespace agrolat_formulas::regions {

// Routine, instruction group, KAV line, set built, subset mapping written, subset mapping of the
// region's element.
inline constexpr set_formula_site s00174_site = set_row(174, 959, 2259, "EEU", 18, 19);
inline constexpr set_formula_site s00175_site = set_row(175, 964, 2260, "NAF", 20, 21);
inline constexpr set_formula_site s00176_site = set_row(176, 969, 2261, "SSA", 22, 23);
inline constexpr set_formula_site s00177_site = set_row(177, 974, 2262, "SAM", 24, 25);
inline constexpr set_formula_site s00178_site = set_row(178, 979, 2263, "BRA", 26, 27);
inline constexpr set_formula_site s00179_site = set_row(179, 984, 2264, "AUS", 28, 29);
inline constexpr set_formula_site s00180_site = set_row(180, 989, 2265, "EUR", 30, 31);
inline constexpr set_formula_site s00181_site = set_row(181, 994, 2266, "SAS", 32, 33);
inline constexpr set_formula_site s00182_site = set_row(182, 999, 2267, "CCA", 34, 35);
inline constexpr set_formula_site s00183_site = set_row(183, 1004, 2268, "SAF", 36, 37);
inline constexpr set_formula_site s00184_site = set_row(184, 1009, 2269, "SEA", 38, 39);
inline constexpr set_formula_site s00185_site = set_row(185, 1014, 2270, "CAN", 40, 41);
inline constexpr set_formula_site s00186_site = set_row(186, 1019, 2271, "USA", 42, 43);
inline constexpr set_formula_site s00187_site = set_row(187, 1024, 2272, "CHN", 44, 45);
inline constexpr set_formula_site s00188_site = set_row(188, 1029, 2273, "MEA", 46, 47);
inline constexpr set_formula_site s00189_site = set_row(189, 1034, 2274, "JPK", 48, 49);
inline constexpr set_formula_site s00190_site = set_row(190, 1039, 2275, "CAS", 50, 51);

// The routine of one set formula.
template <const set_formula_site& S>
void set_formula(const formula_call& call) {
  vz::generated::run_set_formula(S, call, c<1>());
}

// The statements of the group of the set formula S that one sequencer runs (the SET and SUBSET
// statements of its region's element, the set formula, the SET statement that builds the set and
// its SUBSET statement).
template <const set_formula_site& S>
consteval std::array<step, 5> group() {
  return vz::generated::set_formula_group(model, S, set_formula<S>);
}

}  // namespace agrolat_formulas::regions
