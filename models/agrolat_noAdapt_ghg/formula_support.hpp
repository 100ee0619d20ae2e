// What the formula routines and sequencers of agrolat_noAdapt_ghg share: the arrays of its
// coefficients by number, the left-hand side of a formula, the index lists its failure records
// name, and the model its sequencer tables are checked against when the program is compiled (each
// table file asserts vz::generated::agrees_with: routine numbers, instruction groups, lines,
// coefficient and set names, statement kinds, first-pass markings, ZERODIVIDE values and the
// model's statement order).
#pragma once

#include <cstdint>

#include "models/agrolat_noAdapt_ghg/model_description.hpp"
#include "models/agrolat_noAdapt_ghg/storage.hpp"
#include "models/shared/description_rows.hpp"
#include "models/shared/formula_families.hpp"
#include "models/shared/formula_shapes.hpp"
#include "models/shared/statement_steps.hpp"

namespace agrolat_noadapt_ghg_formulas {

using namespace vz::generated::program_parts;

// The values of coefficient N (float, or std::int32_t for a set mapping).
template <std::int32_t N>
[[gnu::always_inline]] inline auto c() {
  return agrolat_noadapt_ghg_storage::storage().c<N>();
}

// The left-hand side of a formula computing coefficient N.
template <std::int32_t N>
auto out() {
  return vz::generated::lhs_of<N>(agrolat_noadapt_ghg_storage::storage());
}

// The index lists of the failure records: the model's index names with their sets.
namespace idx {
inline constexpr index_list none{};
inline constexpr index_list g6l7{{"g", 6}, {"l", 7}};
inline constexpr index_list i2r1{{"i", 2}, {"r", 1}};
inline constexpr index_list r1{{"r", 1}};
inline constexpr index_list y1{{"y", 1}};
inline constexpr index_list r1l7{{"r", 1}, {"l", 7}};
}  // namespace idx

inline constexpr bool zd = true;  // the routine receives the ZERODIVIDE defaults (it divides)
inline constexpr bool nozd = false;

// The model the sequencer tables are checked against.
inline constexpr const vz::model_desc::model& model = agrolat_noadapt_ghg_model::description;

}  // namespace agrolat_noadapt_ghg_formulas
