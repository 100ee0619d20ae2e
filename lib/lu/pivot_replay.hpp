// Replay of a block's saved pivot sequence on compact column lists: the same eliminations,
// stability tests and dense-column screening as the block pivot analysis, without its search
// machinery. Used when every saved pivot of the block is expected to pass again.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lu/ma50flo.hpp"

namespace m_ma50flo {

// Replays the saved pivots `ps` on the m x n block held by columns (a, irn: ne entries; column
// j starts at the 1-based position col_starts[j-1]; column n runs to ne). On success ip, iq
// (0-based arrays of m and n entries, same meaning as in ma48interface) and np are the orders
// the analysis would return, and ps.nselect = np. Returns false as soon as a saved pivot does
// not pass (or its test could come out differently in the full analysis) or the saved
// sequence ends before the block is complete; ip and iq may then hold anything, ps is
// unchanged, and the caller runs the full analysis of the block. lu_reuse_u must be set.
bool replay_saved_pivots(std::int32_t m, std::int32_t n, std::int32_t ne, const float* a,
                         const std::int32_t* irn, const std::int32_t* col_starts, pivot_save& ps,
                         std::int32_t* ip, std::int32_t* iq, std::int32_t& np);

// Replays that have run to the end (each writes nothing of a and irn), counted from the start.
std::int64_t replays_finished();

// Room of the caller's (p, bytes; none: nullptr) that the replays may take their lists from
// until it is taken back (replay_scratch(nullptr, 0)): it must not hold anything the caller
// reads in that time. Room that is in use already spares the replays fresh pages.
void replay_scratch(void* p, std::size_t bytes);
// Replays whose lists lay in such room, counted from the start.
std::int64_t replays_in_lent_room();

}  // namespace m_ma50flo
