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

// The same on a graph made already (graph_from_data or graph_from_columns), which it takes over:
// columns and rows as the graph has them.
void mc21a_interface(graphgenbp::graph&& g, vz::fview<std::int32_t> iperm, std::int32_t& numnz);
// The same where IPERM(1..N) is all zero on entry: the matching is made in IPERM itself (no work
// of its own for the columns' side, no copy out), with the same result.
void mc21a_into_zeroed(graphgenbp::graph&& g, vz::fview<std::int32_t> iperm, std::int32_t& numnz);

void int_prefixsum(std::vector<std::int64_t>& v);
void graph_from_data(graphgenbp::graph& g, std::int32_t n, const std::int32_t* icn,
                     std::int32_t licn, const std::int32_t* ip);
// The same with each column's count given as above (taken over as the column starts). The counts
// are trusted for each column's share, but never send a write outside the graph: a total or a
// last column that disagrees with the pattern stops the run (vz::check_failed).
void graph_from_data(graphgenbp::graph& g, std::int32_t n, const std::int32_t* icn,
                     std::int32_t licn, const std::int32_t* ip, graphgenbp::uvec&& counts);
// Entries given by columns, column j's rows IRN(CS(j)) .. IRN(CS(j+1)-1) for j = 1..N (1-based
// arrays; CS of N+2 slots, NE = CS(N+1) - 1; every row in 1..N), made in one pass into the
// pattern the matching reads, row j holding column j's rows in reverse order:
// FORM(CS(j) + CS(j+1) - 1 - k) = IRN(k), FORM of NE slots; and, unless a column names a row
// twice, into the graph graph_from_data(g, N, FORM, NE, CS, COUNTS) would make of that pattern,
// where COUNTS holds at least N+2 slots, slot i+1 the number of entries in row i (slots 0 and 1
// zero). Returns false when a column names a row twice: FORM is written as above and g is left
// empty. The repeat is told from the graph's own lists (a row's last column stands in the slot
// before its next one), so no marks are needed.
bool graph_from_columns(graphgenbp::graph& g, std::int32_t n, const std::int32_t* irn, const std::int32_t* cs,
                        std::int32_t* form, graphgenbp::uvec&& counts);
// The same where COUNTS were counted from these very entries, each row in 1..N (as the caller
// counted them while it read them): no slot then lies past the lists, and none is tested per
// entry. Counts of other entries are the caller's error, which the final total check reports.
struct counted_from_entries {};
bool graph_from_columns(graphgenbp::graph& g, std::int32_t n, const std::int32_t* irn, const std::int32_t* cs,
                        std::int32_t* form, graphgenbp::uvec&& counts, counted_from_entries);
void free_graph(graphgenbp::graph& g);

}  // namespace mc21_methods
