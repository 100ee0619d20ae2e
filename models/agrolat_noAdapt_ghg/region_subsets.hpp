// The set formulas of agrolat_noAdapt_ghg: the grid cells of each of its 17 regions, the elements g
// of set 6 (GRID) whose region MAP_GR(g) (coefficient 1) is the one element of the region's own set.
// Each writes its answers at the place of the subset mapping of the set it builds; the SET
// statement after it turns them into the set. Sequencers m00004 and m00005 run them.
#pragma once

#include <array>

#include "models/agrolat_noAdapt_ghg/formula_support.hpp"

namespace agrolat_noadapt_ghg_formulas::regions {

// Routine, instruction group, KAV line, set built, the set its elements are of, subset mapping
// written, subset mapping of the region's element.
inline constexpr set_formula_site s00060_site{60, 415, 985, "EEU", 6, 14, 15};
inline constexpr set_formula_site s00061_site{61, 420, 986, "NAF", 6, 16, 17};
inline constexpr set_formula_site s00062_site{62, 425, 987, "SSA", 6, 18, 19};
inline constexpr set_formula_site s00063_site{63, 430, 988, "SAM", 6, 20, 21};
inline constexpr set_formula_site s00064_site{64, 435, 989, "BRA", 6, 22, 23};
inline constexpr set_formula_site s00065_site{65, 440, 990, "AUS", 6, 24, 25};
inline constexpr set_formula_site s00066_site{66, 445, 991, "EUR", 6, 26, 27};
inline constexpr set_formula_site s00067_site{67, 450, 992, "SAS", 6, 28, 29};
inline constexpr set_formula_site s00068_site{68, 455, 993, "CCA", 6, 30, 31};
inline constexpr set_formula_site s00069_site{69, 460, 994, "SAF", 6, 32, 33};
inline constexpr set_formula_site s00070_site{70, 465, 995, "SEA", 6, 34, 35};
inline constexpr set_formula_site s00071_site{71, 470, 996, "CAN", 6, 36, 37};
inline constexpr set_formula_site s00072_site{72, 475, 997, "USA", 6, 38, 39};
inline constexpr set_formula_site s00073_site{73, 480, 998, "CHN", 6, 40, 41};
inline constexpr set_formula_site s00074_site{74, 485, 999, "MEA", 6, 42, 43};
inline constexpr set_formula_site s00075_site{75, 490, 1000, "JPK", 6, 44, 45};
inline constexpr set_formula_site s00076_site{76, 495, 1001, "CAS", 6, 46, 47};

// MAP_GR, the region of each grid cell; the routine and the group of statements of set formula S.
inline vz::fview<std::int32_t> map_gr() { return c<1>(); }
template <const set_formula_site& S>
inline constexpr vz::generated::formula_routine set_formula = vz::generated::set_formula_routine<S, map_gr>;
template <const set_formula_site& S>
inline constexpr std::array<step, 5> group = vz::generated::set_formula_group<S, map_gr>();

}  // namespace agrolat_noadapt_ghg_formulas::regions
