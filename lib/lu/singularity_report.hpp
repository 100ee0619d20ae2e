// Reports on a left-hand side that cannot be factorised, in the model's terms: after a
// structurally singular analysis the structural rank, the endogenous variables that cannot be
// solved for and the equations that would not be used; after an analysis that stopped on a
// numerical singularity one set of linearly dependent variables (or equations, when the transpose
// is factorised).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/farray.hpp"
#include "core/ftext.hpp"

namespace kvsim_vz {

// The report after the default analysis found the LHS of order dxinc1::totrow structurally
// singular with rank strank: the k-th singular pair is row ikeep1(k) and column ikeep1(N + k).
void print_singularity_report(std::int32_t strank);

// The set of linearly dependent LHS columns (rows when decomposetr) that the analysis found.
void print_identified_lindep(const vz::farray<std::int32_t>& lindepj, bool decomposetr);

}  // namespace kvsim_vz

namespace vz {

// The structural report for the singular pairs (rows(k), cols(k)), k = 1..N - strank, of an LHS of
// order N: the variables of the columns go into stsngv and the equations of the rows into stsnge
// (128 characters each), as they are printed.
void report_structural_singularity(std::int32_t n, std::int32_t strank, std::span<const std::int32_t> rows,
                                   std::span<const std::int32_t> cols, std::vector<vz::ftext<128>>& stsngv,
                                   std::vector<vz::ftext<128>>& stsnge);

// The description (at most 128 characters) of LHS column col: its variable and component.
vz::ftext<128> lhs_column_text(std::int32_t col);
// The description of LHS row row: its equation and component.
vz::ftext<128> lhs_row_text(std::int32_t row);

}  // namespace vz
