// Where a new entry of this step's left-hand side falls in the permuted left-hand side of the
// pivot step: below the diagonal blocks (left of its permuted row's block), in a diagonal block, or
// above them (right of it). The block tables are in dxinc5::iww from blockskipiww on (built by the
// preparation of a pivot reuse), the permutations in dxinc5::ikeep1.
#pragma once

#include <cstdint>
#include <span>

#include "core/errmes.hpp"
#include "core/ftext.hpp"

// posstring "below", "in" or "above"; for "in" the block's number and size, else both -1.
void kvsim3pm2(std::int32_t permutedrow, std::int32_t permutedcol, std::int32_t totrow, std::int32_t blockskipiww,
               vz::ftext<20>& posstring, std::int32_t& diagblocknumber, std::int32_t& diagblocksize,
               vz::errmes_t& errmes);

// The entry of unpermuted row thisrow in permuted column permutedcol, classified and counted:
// numnewincol by unpermuted column, numnewindiagpermcol and numnewoffdiagpermcol by permuted
// column, newfoundindiagblock by block.
void kvsim3pm1(std::int32_t thisrow, std::int32_t permutedcol, std::int32_t totrow, std::int32_t blockskipiww,
               vz::ftext<20>& posstring, std::int32_t& numnewabovediag, std::int32_t& numnewindiag,
               std::int32_t& numnewbelowdiag, std::span<std::int32_t> numnewincol,
               std::span<std::int32_t> numnewindiagpermcol, std::span<std::int32_t> numnewoffdiagpermcol,
               std::int32_t numdiagblocks, std::span<std::int32_t> newfoundindiagblock, vz::errmes_t& errmes);
