// The classic step solve driver's debug aids, each under its debug switch: the dump of the pass's
// left-hand side (LHS), right-hand side and solution to a file beside the Solution file
// (DEBG(101)), the listing of the LHS (DEBG(170)), the omission of chosen LHS entries (DEBG(39)),
// and the reports on the diagonal blocks of an MA48 analysis (DEBG(102), DEBG(150), DEBG(110)).
#pragma once

#include <cstdint>

#include "core/errmes.hpp"
#include "core/farray.hpp"

namespace vz::classic_debug {

// The LHS of lhsnz entries (values and columns from lhscst, rows from lhsrst): the first part of
// the dump and the listing.
void lhs_dumps(std::int32_t lhsnz, std::int32_t lhscst, std::int32_t lhsrst, vz::errmes_t& errmes);
// The dump's right-hand side (the negated first column of dxinc5::cumcol, before the solve) and
// solution (after it, which closes the dump file).
void dump_rhs(vz::errmes_t& errmes);
void dump_solution(vz::errmes_t& errmes);

// The omit hook (debug switch 39), for an MA48 LHS of exactly omit_lhs_size entries: removes the
// entries of the column-ordered LHS whose positions the file "<root>.omt" lists (root: the
// Command file's name without ".cmf"; the file holds their count, at most 50, then the positions
// in increasing order), moving the others down; lhsnz becomes the number kept, the column starts
// dxinc5::colptr(1..TOTROW+1) follow, and debug switch 20 is set. Any other LHS is left alone.
void omit_entries(std::int32_t& lhsnz, std::int32_t lhscst, std::int32_t lhsrst, vz::errmes_t& errmes);
// The size of LHS that the omit hook acts on: that of the one LHS it was made for, or another for
// a test.
inline std::int32_t omit_lhs_size = 3562731;

// The reports on the diagonal blocks after an MA48 analysis (keep array dxinc5::ikeep1).
void block_reports(bool ludecomposetranspose, vz::errmes_t& errmes);

// The block statistics of the factorisation (DEBG(2) positive): after MA28's analysis (us28a) from
// its keep array, else those of the MA48 analysis and factorisation (info of the factorisation;
// nd48a: a new analysis was done).
void block_statistics(bool us28a, bool nd48a, vz::fview<const std::int32_t> info, vz::errmes_t& errmes);

// Under DEBG(54): the copy of the LHS that the pivot reuse saved beside the Solution file is
// dropped after a successful reuse, and after a failed one compared with the LHS rebuilt from the
// factorisation's entries (lhsnzpivot of them, in column order with the column starts in
// dxinc5::colptr); a difference stops the run.
void drop_saved_lhs(vz::errmes_t& errmes);
void check_rebuilt_lhs(std::int32_t lhsnzpivot, vz::errmes_t& errmes);

void reset();

}  // namespace vz::classic_debug
