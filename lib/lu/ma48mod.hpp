// The pivot-reusing sparse LU analysis of the default solve path: zero-free diagonal by
// maximum matching, block triangular form by strong components, a threshold-pivoting search
// in every non-triangular diagonal block, and the MA48 storage layout for the factorisation
// and the solve. The matching, the block form and the block pivot sequences are kept for the
// next call, which reuses them while the sparsity pattern still fits.
#pragma once

#include <cstdint>
#include <functional>

#include "core/farray.hpp"

namespace ma48mod {

inline vz::farray<std::int32_t> diag_perm;     // column matched to each row, last matching
inline vz::farray<std::int32_t> strong_perm;   // vertex at each position, last triangularisation
inline vz::farray<std::int32_t> block_starts;  // first position of each strong component
inline std::int32_t nblock_save = 0;
// Gives back the matching, the block form and its block starts kept above, and the block
// factorisation's work storage, for a caller that knows that no further analysis of the run
// comes (its last factorisation): they would otherwise stay through the solve that follows,
// where they are of no use.
void release_kept_orders();

// On (the default): a reusing call with the entry pattern and the reused orders of the last
// reusing call copies that call's block form instead of building it; off: the form is always
// built. Both give the same results; the switch exists for comparisons.
inline bool copy_unchanged_form = true;

// On (the default): entries given in column order, every one in range, are read as the column
// lists themselves; off: the lists are always built. Both give the same results; the switch
// exists for comparisons.
inline bool lists_from_column_order = true;

// On (the default): every analysis keeps what such a reusing call takes (its entry pattern, its
// value assembly and its final structure: some five integers an entry). Off: the caller knows
// that no further analysis comes (the last factorisation of the run), so the analysis keeps
// nothing and gives back what an earlier call kept. Both give the same results.
inline bool keep_for_next_call = true;

// After an analysis: the length of the nonzero store that its factorisation needs (the stored
// matrix, the factors of the non-triangular blocks as the analysis found them, and the room the
// factorisation asks for before a block), so that the store can be sized once beforehand.
inline std::int64_t factor_space = 0;

// After an analysis on entries without repeats that kept its structure for the next call: a
// fresh one whose triangular blocks' diagonals all took their entry and lie above the
// tolerance, or one that reused the last one's structure and whose block analyses all replayed
// their pivots: puts the values A(1..NE) in the order of the stored structure, as the
// factorisation would from the entries' order (with A(NE+1..2NE), which the analysis left
// holding the block form, as work space), for ma48bg_placed; true when it did.
// Otherwise, and for a second call, it writes nothing and returns false. Only for the
// factorisation that directly follows the analysis: any factorisation ends it (forget_placing).
// `diagonals_above`: when placed, the analysis's tolerance if every diagonal of the triangular
// blocks lies above it, NaN otherwise. When not placed, the same for the values A(1..NE) as the
// factorisation puts them in place itself, where the analysis knows it (every position of its
// block form took one entry and no addition, and no entry repeats or lies out of range);
// otherwise NaN.
bool place_values(float* a, std::int32_t ne, float& diagonals_above);
void forget_placing();
// After an analysis: whether it left the block form whole in A(NE+1..2NE). One that reuses the
// last one's structure, where its values cannot be placed (place_values) and every position of
// the form takes one entry, leaves it there only at the positions of the non-triangular blocks,
// which its block analyses read: nothing after it reads the form, and the factorisation writes
// A(NE+1..2NE) over before it reads it. Where they may be placed, it leaves the form's diagonal
// blocks' part, and not the part off the diagonal blocks, which place_values takes from the
// entries themselves.
inline bool form_left_whole = true;
// On (the default): place_values places what it can; off: it never does, and the factorisation
// puts every value in place itself. Both give the same results; the switch exists for
// comparisons. values_placed counts the calls that placed the values.
inline bool place_after_reuse = true;
inline std::int64_t values_placed = 0;
// On (the default): a factorisation that puts the values in place itself after such an analysis
// takes the analysis's count of the triangular blocks' diagonals above the tolerance
// (place_values's diagonals_above) instead of testing each diagonal again; off: it tests them.
// Both give the same results; the switch exists for comparisons. diagonals_taken counts the
// calls that took the count.
inline bool diagonals_from_analysis = true;
inline std::int64_t diagonals_taken = 0;
// On (the default): an analysis that reuses the last one's structure lends the pivot replays
// room for their lists, the longer of IRN(NE+1 .. 2NE) outside the rows of the non-triangular
// blocks and the values past the block form, A(2NE+1 .. LA); off: they take it from a buffer
// of their own. Both give the same results.
inline bool lend_form_room = true;

// Bytes of block-pool spares of each small size class an analysis leaves for the next one (the
// rest, and what the analysis freed on the heap, goes back to the system at its end).
inline constexpr std::int64_t kept_pool_bytes = std::int64_t{1} << 16;

// Arguments as the MA48 analysis (M, N, NE, JOB, LA, A, IRN, JCN, KEEP, CNTL(5), ICNTL(9),
// INFO(12), RINFO) without its work array, plus LINDEPJ: the input columns of one linearly
// dependent set when a diagonal block is numerically rank deficient.
void ma48a_clean(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t job,
                 std::int32_t la, vz::fview<float> a, vz::fview<std::int32_t> irn,
                 vz::fview<std::int32_t> jcn, vz::fview<std::int32_t> keep,
                 vz::fview<float> cntl, vz::fview<std::int32_t> icntl,
                 vz::fview<std::int32_t> info, float& rinfo, vz::farray<std::int32_t>& lindepj);

// ma48a_clean for a caller that holds the entries' rows and columns in arrays of its own,
// IRN_GIVEN and JCN_GIVEN (NE each), which the analysis reads instead of IRN(1..NE) and
// JCN(1..NE): those take the pattern only when the whole analysis runs, otherwise the final
// structure alone. A call compares the given pattern with the one the last analysis kept, as
// ma48a_clean compares IRN/JCN(1..NE). BEFORE_WHOLE (when set) runs before a whole analysis,
// and not before a call that reuses the last analysis' structure, so that the caller can give
// back storage that only the whole analysis would need. Results as ma48a_clean's.
void ma48a_clean_given(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t job,
                       std::int32_t la, vz::fview<float> a, vz::fview<std::int32_t> irn,
                       vz::fview<std::int32_t> jcn, vz::fview<std::int32_t> keep,
                       vz::fview<float> cntl, vz::fview<std::int32_t> icntl,
                       vz::fview<std::int32_t> info, float& rinfo, vz::farray<std::int32_t>& lindepj,
                       const std::int32_t* irn_given, const std::int32_t* jcn_given,
                       const std::function<void()>& before_whole);

void reset();

}  // namespace ma48mod
