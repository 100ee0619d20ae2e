// Bipartite graph of a sparse pattern (rows 1..N, columns N+1..2N; the rows' edges are read from
// the pattern itself, the columns' from a transposed copy) and the maximum matching on it: a
// Karp-Sipser initial matching, then multi-source breadth-first search with tree grafting.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/zeroed_allocator.hpp"

namespace graphgenbp {

// Work and result vectors of the matching: sized at construction, they start at zero without a
// fill pass (core/zeroed_allocator.hpp).
using ivec = std::vector<std::int32_t, vz::zeroed_allocator<std::int32_t>>;
using uvec = std::vector<std::uint32_t, vz::zeroed_allocator<std::uint32_t>>;
using flags = std::vector<std::uint8_t, vz::zeroed_allocator<std::uint8_t>>;
// Work vectors whose every entry in use is written before it is read: no zeroing of storage that
// was used before.
using wvec = std::vector<std::int32_t, vz::overwrite_allocator<std::int32_t>>;
// Work vectors whose every entry is written as soon as they are made: their pages are taken in
// at once.
using fvec = std::vector<std::int32_t, vz::filled_allocator<std::int32_t>>;

// Slots per row past the graph's lists (see graph::row_state).
inline constexpr std::size_t row_slots = 3;

struct graph {
  // endv and row_state point into the graph's own store: a copy would share it.
  graph() = default;
  graph(const graph&) = delete;
  graph& operator=(const graph&) = delete;
  graph(graph&&) = default;
  graph& operator=(graph&&) = default;
  std::int32_t n = 0;      // vertices, 2N
  std::int32_t nrows = 0;  // row vertices, N
  std::int64_t m = 0;      // directed edges (every entry of the pattern twice)
  // Row vertex u: the column vertices N + ICN(k) for k = IP(u) .. IP(u+1) - 1 (the last row up to
  // LICN), read from the pattern as given instead of a copy (1-based: icn[k] is ICN(k), ip[u]
  // IP(u)); a row whose end comes before its start has no edges.
  const std::int32_t* icn = nullptr;
  const std::int32_t* ip = nullptr;
  std::int32_t licn = 0;
  std::int64_t row_begin(std::int32_t u) const { return ip[u]; }
  std::int64_t row_end(std::int32_t u) const {
    const std::int64_t e = u < nrows ? std::int64_t{ip[u + 1]} : std::int64_t{licn} + 1;
    return e > ip[u] ? e : ip[u];
  }
  std::int32_t row_edge(std::int64_t k) const { return nrows + icn[k]; }
  // Column vertex v = N + c: its list starts at endv[col_pointer[c]] with -c, its rows follow
  // in increasing order, endv[col_pointer[c] + 1] .. endv[col_pointer[c+1] - 1], and the next
  // column's -c+1 ends them (after the last column, -(N+1) at col_pointer[N+1]; slot 0 holds
  // the same). A place in a list so tells its column and where its list starts and ends without
  // the column pointers. 1-based; the positions count the entries of a pattern of at most
  // 2^31 - 1 and one more for each column, so every one fits 32 bits without a sign.
  uvec col_pointer;
  // The column lists (endv) and Karp-Sipser's row states (row_state, below) share one block,
  // lists first, whose every slot is written as soon as it is made: the search that follows
  // Karp-Sipser keeps its column records where the row states were, and the whole block, given
  // back with the graph, is then large enough for the strong components' records, which so
  // find storage whose pages are already taken in.
  fvec store;
  std::int32_t* endv = nullptr;  // store from its first place: slots 0 .. LICN + N + 1
  std::int64_t col_begin(std::int32_t v) const { return col_pointer[static_cast<std::size_t>(v - nrows)] + 1; }
  std::int64_t col_end(std::int32_t v) const { return col_pointer[static_cast<std::size_t>(v - nrows) + 1]; }
  // Karp-Sipser's start, made in the same pass over the pattern as the columns' lists: for row u,
  // row_state[2u] its degree and row_state[2u+1] the exclusive or of the places of the marks
  // (col_pointer) of its entries' columns (see findmates; row_slots (N+1) slots in the store,
  // past the lists, of which Karp-Sipser uses the first 2(N+1)), and the rows of degree 1 in
  // increasing order. karpsipserinits uses them up and gives the list back; the search takes all
  // the slots for its own (its columns' records and each row's tree), in storage whose pages
  // were taken in with the lists'.
  std::int32_t* row_state = nullptr;
  std::vector<std::int32_t> degree1_rows;
  // What karpsipserinits leaves for the search: the count of rows it matched, and the rows it
  // left free that have an entry, in increasing order.
  std::int32_t matched_rows = 0;
  std::vector<std::int32_t> unmatched_rows;
};

// Slots read to find the columns of the rows that fall to one in the matchings run so far
// (findmates': one mark for each).
std::uint64_t place_reads();

// Karp-Sipser: the matching in col_mate, by columns (col_mate[c] the row matched to column c,
// for c = 1..N: zero on entry, only the columns matched are written; the rows' side is kept
// nowhere: a row's column is the one of its list that names it); flag is work over the columns
// (one bit each, column c at bit c % 8 of byte c / 8, so that the scattered tests of the search
// stay in cache), of which it sets those of the columns it matched (a row's state is kept with
// its degree). Its own work, and the graph's degree1_rows, are given back before it returns.
void karpsipserinits(graph& g, std::int32_t* col_mate, flags& flag);
// Matches row u if possible and propagates the degree changes depth first. state(2u) holds an
// open row's count of unmatched neighbours (a negative number for a row already taken up), and
// state(2u+1) the exclusive or of the places of the marks of the columns that count names while
// u is open, the column it was matched with (0 for none) once it is taken up.
void findmates(std::int32_t u, const graph& g, flags& flag, std::int32_t* state);
// The same for each of COUNT rows in turn, from ROWS, in one call: its setting up is made once
// for all of them (a pass starts it from every row of degree 1).
void findmates_from(const std::int32_t* rows, std::size_t count, const graph& g, flags& flag, std::int32_t* state);
// Extends the initial matching to a maximum matching (col_mate), in place (it comes in as
// the initial matching, with the graph's matched_rows and unmatched_rows as karpsipserinits left
// them; a column left unmatched keeps its 0); matched_rows = rows matched. Its record of each column, and each row's tree, are kept
// in the graph's row_state slots, which Karp-Sipser no longer needs: the counts it leaves there,
// none of them positive, stand for columns out of the forest.
void ms_bfs_graft(graph& g, std::int32_t* col_mate, std::int32_t& matched_rows);

// Gives back the work vectors of the two routines above (they take them again when called).
void release_work();

}  // namespace graphgenbp
