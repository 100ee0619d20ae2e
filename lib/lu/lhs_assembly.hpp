// The left-hand side of a step's linear system from the step's equation matrix: the columns of the
// endogenous components kept, packed down in place and given their column numbers, checked for
// empty rows and columns and for squareness; and, after an MA48 analysis has rearranged the
// entries, every entry's unpermuted row and column given back.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "equations/zero_rows_columns.hpp"

// The equation matrix in compressed-column form, one column for every component of the cols.nvar
// variables (cols.ncomp components each, variable after variable): values a, rows irn (equation
// rows 1..nequat), column starts colptr. The closure is cols.endcmp (endogenous components per
// variable: 0 none, all, or some listed in cols.endlst, torndl entries in use). On return a, irn
// hold the nz entries of the left-hand side column after column, icn their column numbers and
// colptr(1..NENDOG+1) the new column starts; rows and columns without entries are reported by
// name (sets and blocks) and stop the step with lhsing set, as does a matrix that is not square
// (unless isup26 is nonzero). isup17 with nz < mmnzpr lists the arrays. nendco is a work array of
// at least the largest variable size; drowp the capacity of the caller's row starts.
void pzflhm(std::string_view caller, const vz::equation_matrix::column_tables& cols,
            const vz::equation_matrix::set_tables& sets, const vz::equation_matrix::block_tables& blocks,
            std::int32_t nequat, std::int32_t torndl, std::span<float> a, std::span<std::int32_t> icn,
            std::span<std::int32_t> irn, std::span<std::int32_t> colptr, std::int32_t isup17, std::int32_t mmnzpr,
            std::int32_t isup26, std::int32_t& nz, std::span<std::int32_t> nendco, std::int32_t drowp,
            vz::errmes_t& errmes);

// Sets nz = lhsnz and writes k into icn at every position colptr(k) .. colptr(k+1) - 1, k = 1..ncol.
void pzcolp(std::int32_t& nz, std::int32_t lhsnz, std::int32_t ncol, std::span<const std::int32_t> colptr,
            std::span<std::int32_t> icn);

// After an MA48 analysis of the lhsnz entries (keep array ikeep1 of order totrow), gives every
// entry k its unpermuted row eqrow(k) and column eqcol(k) back; eqrow must have room for 2 lhsnz
// entries. Positions 2 totrow + 1 .. 3 totrow of ikeep1 receive the inverse row permutation. An
// entry outside every column range stops the run ("E-EQCOL problem").
void kvolhs(std::int32_t lhsnz, std::int32_t totrow, vz::fview<std::int32_t> eqrow, vz::fview<std::int32_t> eqcol,
            vz::fview<std::int32_t> ikeep1, vz::errmes_t& errmes);
