// Bipartite graph of a sparse pattern (rows 1..N, columns N+1..2N, both directions stored) and
// the maximum matching on it: a Karp-Sipser initial matching, then multi-source breadth-first
// search with tree grafting.
#pragma once

#include <cstdint>
#include <vector>

#include "core/zeroed_allocator.hpp"

namespace graphgenbp {

struct graph {
  std::int32_t n = 0;      // vertices, 2N
  std::int32_t nrows = 0;  // row vertices, N
  std::int64_t m = 0;      // directed edges
  // 1-based: vtx_pointer[v] .. vtx_pointer[v+1]-1. The edges are twice the entries of a pattern
  // of at most 2^31 - 1 entries, so every position fits 32 bits without a sign.
  std::vector<std::uint32_t> vtx_pointer;
  // 1-based; every slot is written before it is read, so its storage comes without a fill.
  std::vector<std::int32_t, vz::zeroed_allocator<std::int32_t>> endv;
};

// Karp-Sipser: mate over vertices 1..2N (0 unmatched); flag is work over the vertices. Its
// own work is given back before it returns.
void karpsipserinits(const graph& g, std::vector<std::int32_t>& mate,
                     std::vector<std::int32_t>& flag);
// Matches row u if possible and propagates the degree changes depth first.
void findmates(std::int32_t u, const graph& g, std::vector<std::int32_t>& flag,
               std::vector<std::int32_t>& mate, std::vector<std::int32_t>& degree);
// Extends the initial matching to a maximum matching mate, in place (mate comes in as the
// initial matching); matched_rows = rows matched.
void ms_bfs_graft(const graph& g, std::vector<std::int32_t>& mate, std::int32_t& matched_rows);

// Gives back the work vectors of the two routines above (they take them again when called).
void release_work();

}  // namespace graphgenbp
