// Maximum transversal with the argument list of the classic MC21A, computed on a bipartite
// graph (Karp-Sipser start, then MS-BFS-Graft).
#pragma once

#include <cstdint>

#include "core/farray.hpp"
#include "lu/graphgenBP.hpp"
#include "lu/lu_views.hpp"

namespace mc21_methods {

// Rows stored one after another: row i is ICN(IP(i)) .. ICN(IP(i+1)-1), row N up to LICN.
// IPERM(c) = row matched to column c (untouched for unmatched columns); NUMNZ = pairs matched.
// COUNTS, when given, holds at least N+2 slots, slot c+1 the number of entries naming column c
// (slots 0 and 1 zero); the matching's graph takes it over and need not count them.
void mc21a_interface(std::int32_t n, vz::fview<std::int32_t> icn, std::int32_t licn,
                     vz::fview<std::int32_t> ip, vz::fview<std::int32_t> iperm, std::int32_t& numnz,
                     graphgenbp::uvec* counts = nullptr);

void int_prefixsum(std::vector<std::int64_t>& v);
void graph_from_data(graphgenbp::graph& g, std::int32_t n, const std::int32_t* icn,
                     std::int32_t licn, const std::int32_t* ip);
// The same with each column's count given as above (taken over as the column starts). The counts
// are trusted for each column's share, but never send a write outside the graph: a total or a
// last column that disagrees with the pattern stops the run (vz::check_failed).
void graph_from_data(graphgenbp::graph& g, std::int32_t n, const std::int32_t* icn,
                     std::int32_t licn, const std::int32_t* ip, graphgenbp::uvec&& counts);
void free_graph(graphgenbp::graph& g);

}  // namespace mc21_methods
