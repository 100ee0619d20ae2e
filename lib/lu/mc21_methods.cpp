#include "lu/mc21_methods.hpp"

#include <algorithm>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/checks.hpp"

namespace mc21_methods {

void int_prefixsum(std::vector<std::int64_t>& v) {
  std::int64_t run = 0;
  for (auto& x : v) {
    const std::int64_t c = x;
    x = run;
    run += c;
  }
}

namespace {

// Where the last column's next free slot stands once every entry went to its list, read before
// the rows' own states take the pairs; without a column, the place of the closing mark, which
// then starts the lists.
std::uint32_t last_next_free(const graphgenbp::graph& g, std::int32_t n) {
  return n > 0 ? static_cast<std::uint32_t>(g.row_state[2 * static_cast<std::size_t>(n)]) : g.col_pointer[1];
}

// Once every entry went to its column's list through the columns' next free slots (see
// starts_from_counts; the last column's, LAST_END, standing then where the closing mark is),
// checks that the lists took exactly the pattern's VISITED entries, none sent outside them
// (OUTSIDE). The column pointers hold the marks' places already.
void close_columns(graphgenbp::graph& g, std::int32_t n, std::int64_t visited, bool outside, std::uint32_t last_end) {
  const std::uint32_t* ptr = g.col_pointer.data();
  g.endv[0] = -(n + 1);
  if (outside || visited + n + 1 != ptr[n + 1] || last_end != ptr[n + 1])
    vz::check_failed("graph_from_data: column counts disagree with the pattern", __FILE__, __LINE__);
}

// Column c's rows, each row's degree and the exclusive or of its columns' marks' places, and the
// rows of degree 1, in one pass over the rows, once the pair of slots of c's state holds its
// next free slot and its mark's place (see starts_from_counts): one place for both, read and
// written at each entry. Each row's exclusive or waits in the slots past the states until the
// pass is over, as row i's own pair still serves column i until then; the degrees and the
// exclusive ors then take the pairs. Starts that did not come from this pattern never send a
// write out of the lists: a slot past them goes to slot 0, and a total or a last column that
// disagrees fails the call.
void fill_columns(graphgenbp::graph& g, std::int32_t n, const std::int32_t* icn, std::int32_t licn) {
  std::int32_t* state = g.row_state;
  std::int32_t* const xors = state + 2 * (static_cast<std::size_t>(n) + 1);  // xors[i] for row i
  std::int32_t* endv = g.endv;  // every row slot is written below, the columns' marks before
  const std::uint32_t last = static_cast<std::uint32_t>(licn) + static_cast<std::uint32_t>(n);
  bool outside = false;
  std::int64_t visited = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    const std::int64_t b = g.row_begin(i), e = g.row_end(i);
    std::int32_t x = 0;
    for (std::int64_t k = b; k < e; ++k) {
      const std::size_t c = static_cast<std::size_t>(icn[k - 1]);
      const std::uint32_t slot = static_cast<std::uint32_t>(state[2 * c]);
      outside |= slot > last;
      endv[slot <= last ? slot : 0] = i;
      state[2 * c] = static_cast<std::int32_t>(slot + 1);
      x ^= state[2 * c + 1];
    }
    xors[i] = x;
    visited += e - b;
    if (e == b + 1) g.degree1_rows.push_back(i);
  }
  const std::uint32_t last_end = last_next_free(g, n);
  for (std::int32_t i = 1; i <= n; ++i) {
    state[2 * static_cast<std::size_t>(i)] = static_cast<std::int32_t>(g.row_end(i) - g.row_begin(i));
    state[2 * static_cast<std::size_t>(i) + 1] = xors[i];
  }
  close_columns(g, n, visited, outside, last_end);
}

void start_graph(graphgenbp::graph& g, std::int32_t n, const std::int32_t* icn, std::int32_t licn,
                 const std::int32_t* ip) {
  g.nrows = n;
  g.n = 2 * n;
  g.m = 2 * static_cast<std::int64_t>(licn);
  g.icn = icn - 1;
  g.ip = ip - 1;
  g.licn = licn;
  const std::size_t lists = static_cast<std::size_t>(licn) + static_cast<std::size_t>(n) + 2;
  g.store = graphgenbp::fvec(lists + graphgenbp::row_slots * (static_cast<std::size_t>(n) + 1));
  g.endv = g.store.data();
  g.row_state = g.store.data() + lists;
  g.degree1_rows.clear();
}

// col_pointer(c+1) holds column c's degree. Column c's list starts at h(c) = 1 + the degrees
// and marks before it, where -c is written, and col_pointer(c) is set to h(c); col_pointer(N+1)
// to h(N+1), where -(N+1) closes the last list. Rows and columns are both numbered 1..N: the
// pair of row c's state takes, for the fill, c's next free slot, h(c) + 1, and h(c) itself, for
// the rows' exclusive or of their columns' marks' places; the fill puts the rows' own state
// there once every entry has read them. Counts that did not come from the pattern write no mark
// past the lists (close_columns then fails).
// `Exact`: the counts were taken from the very entries the lists are made of, so that every
// start lies inside them and none is clamped.
template <bool Exact>
void starts_from_counts(graphgenbp::graph& g, std::int32_t n) {
  std::uint32_t* ptr = g.col_pointer.data();
  std::int32_t* const endv = g.endv;
  const std::uint64_t end = static_cast<std::uint64_t>(g.licn) + static_cast<std::uint64_t>(n) + 1;
  std::int32_t* const state = g.row_state;
  std::uint64_t h = 1;
  std::int32_t c = 1;
#if defined(__SSE2__)
  if (Exact) {
    // Four columns at a time (every start fits 32 bits here): their starts are the sums of the
    // degrees and marks before them, found within the four in two steps, and their marks are
    // written from the starts just stored.
    const __m128i one = _mm_set1_epi32(1);
    __m128i base = one;  // h before the four, in each lane
    for (; c + 3 <= n; c += 4) {
      const __m128i d1 = _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ptr + c + 1)), one);
      __m128i t = _mm_add_epi32(d1, _mm_slli_si128(d1, 4));
      t = _mm_add_epi32(t, _mm_slli_si128(t, 8));
      const __m128i hv = _mm_add_epi32(base, _mm_sub_epi32(t, d1));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(ptr + c), hv);
      const __m128i next = _mm_add_epi32(hv, one);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 2 * static_cast<std::size_t>(c)), _mm_unpacklo_epi32(next, hv));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 2 * static_cast<std::size_t>(c) + 4),
                       _mm_unpackhi_epi32(next, hv));
      endv[ptr[c]] = -c;
      endv[ptr[c + 1]] = -(c + 1);
      endv[ptr[c + 2]] = -(c + 2);
      endv[ptr[c + 3]] = -(c + 3);
      base = _mm_add_epi32(base, _mm_shuffle_epi32(t, 0xFF));
    }
    h = static_cast<std::uint32_t>(_mm_cvtsi128_si32(base));
  }
#endif
  for (; c <= n; ++c) {
    const std::uint32_t d = ptr[c + 1];
    endv[Exact || h <= end ? h : 0] = -c;
    ptr[c] = static_cast<std::uint32_t>(Exact ? h : std::min<std::uint64_t>(h, end + 1));
    state[2 * static_cast<std::size_t>(c)] =
        static_cast<std::int32_t>(Exact ? h + 1 : std::min<std::uint64_t>(h + 1, end + 1));
    state[2 * static_cast<std::size_t>(c) + 1] = static_cast<std::int32_t>(h);
    h += std::uint64_t{d} + 1;
  }
  ptr[n + 1] = static_cast<std::uint32_t>(Exact ? h : std::min<std::uint64_t>(h, end + 1));
  endv[Exact || h <= end ? h : 0] = -(n + 1);
  ptr[0] = 1;
}

}  // namespace

void graph_from_data(graphgenbp::graph& g, std::int32_t n, const std::int32_t* icn,
                     std::int32_t licn, const std::int32_t* ip) {
  start_graph(g, n, icn, licn, ip);
  // Column c's degree is the number of entries naming it.
  g.col_pointer = graphgenbp::uvec(static_cast<std::size_t>(n) + 2);
  std::uint32_t* ptr = g.col_pointer.data();
  for (std::int32_t i = 1; i <= n; ++i)
    for (std::int64_t k = g.row_begin(i); k < g.row_end(i); ++k) ++ptr[icn[k - 1] + 1];
  starts_from_counts<false>(g, n);
  fill_columns(g, n, icn, licn);
}

void graph_from_data(graphgenbp::graph& g, std::int32_t n, const std::int32_t* icn,
                     std::int32_t licn, const std::int32_t* ip, graphgenbp::uvec&& counts) {
  if (counts.size() < static_cast<std::size_t>(n) + 2)
    vz::check_failed("graph_from_data: column counts of another order", __FILE__, __LINE__);
  start_graph(g, n, icn, licn, ip);
  g.col_pointer = std::move(counts);
  starts_from_counts<false>(g, n);
  fill_columns(g, n, icn, licn);
}

void free_graph(graphgenbp::graph& g) {
  graphgenbp::uvec().swap(g.col_pointer);
  decltype(g.store)().swap(g.store);
  g.endv = g.row_state = nullptr;
  std::vector<std::int32_t>().swap(g.degree1_rows);
  std::vector<std::int32_t>().swap(g.unmatched_rows);
  g.matched_rows = 0;
  g.icn = g.ip = nullptr;
  g.licn = 0;
  g.n = g.nrows = 0;
  g.m = 0;
}

namespace {

// Whether a column's list, among the lists made from a pattern's counts (slots 1 .. END-1 of
// ENDV, each list after its column's mark, the last one closed by the mark at END), names a
// row twice: its places for that row are then side by side, as the rows come in increasing
// order, and a mark (negative) stands between any two lists. One pass over the lists in order,
// four slots at a time. `Exact`: the lists were made from counts of these very entries, so that
// every slot holds a row or a mark and no two marks are alike: two slots side by side that are
// alike are then rows, and the sign is not tested (eight slots at a time).
template <bool Exact>
bool repeated_in_a_list(const std::int32_t* endv, std::size_t end) {
  std::size_t s = 1;
  bool found = false;
#if defined(__SSE2__)
  __m128i acc = _mm_setzero_si128();
  const __m128i zero = _mm_setzero_si128();
  if (Exact) {
    __m128i acc2 = _mm_setzero_si128();
    for (; s + 8 <= end; s += 8) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(endv + s));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(endv + s + 1));
      const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(endv + s + 4));
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(endv + s + 5));
      acc = _mm_or_si128(acc, _mm_cmpeq_epi32(a, b));
      acc2 = _mm_or_si128(acc2, _mm_cmpeq_epi32(c, d));
    }
    acc = _mm_or_si128(acc, acc2);
  }
  for (; s + 4 <= end; s += 4) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(endv + s));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(endv + s + 1));
    acc = _mm_or_si128(acc, _mm_and_si128(_mm_cmpeq_epi32(a, b), _mm_cmpgt_epi32(a, zero)));
  }
  found = _mm_movemask_epi8(acc) != 0;
#endif
  for (; s < end; ++s) found |= endv[s] > 0 && endv[s] == endv[s + 1];
  return found;
}

// Column lists of entries given by columns (see graph_from_columns): the lists' rows are the
// columns, in increasing order, and the columns' lists the rows, each read once. A row named
// twice by a column is found once the lists are made (repeated_in_a_list), not at each entry:
// a test there would read a scattered slot for every entry, and wait on it.
// Each entry reads and writes one place apart from the lists, the pair of its list's column
// (its next free slot and its mark's place, see starts_from_counts). Each row's exclusive or
// waits in the store's slots past the rows' states, which Karp-Sipser leaves alone, until the
// pass is over; a pass over the rows then puts the rows' degrees and exclusive ors in their
// pairs, and writes the rows of degree 1 to the same slots as it goes, each row at the next one
// whatever its degree and the count moved on only for degree 1, so that no branch waits on a
// row's degree (a row's exclusive or is read before any row is written to its slot, which is
// never past it); they go to their list in one copy at the end.
// `Exact`: the counts were taken from these entries (see starts_from_counts), so that no slot
// lies past the lists and none is tested at each entry.
template <bool Exact>
bool fill_from_columns(graphgenbp::graph& g, std::int32_t n, const std::int32_t* irn, const std::int32_t* cs,
                       std::int32_t* form) {
  static_assert(graphgenbp::row_slots >= 3, "the rows' exclusive ors need the third slot of each row");
  std::int32_t* const state = g.row_state;
  std::int32_t* const endv = g.endv;
  std::int32_t* const xors = state + 2 * (static_cast<std::size_t>(n) + 1);  // N+1 slots
  const std::uint32_t last = static_cast<std::uint32_t>(g.licn) + static_cast<std::uint32_t>(n);
  bool outside = false;
  for (std::int32_t j = 1; j <= n; ++j) {
    const std::int32_t b = cs[j], e = cs[j + 1];
    std::int32_t x = 0;
    for (std::int32_t k = b; k < e; ++k) {
      const std::int32_t i = irn[k];
      form[b + e - 1 - k] = i;
      std::int32_t* const pair = state + 2 * static_cast<std::size_t>(i);
      const auto slot = static_cast<std::uint32_t>(pair[0]);
      const bool inside = Exact || slot <= last;
      outside |= !inside;
      endv[inside ? slot : 0] = j;
      pair[0] = static_cast<std::int32_t>(slot + 1);
      x ^= pair[1];
    }
    xors[j] = x;
  }
  const std::uint32_t last_end = last_next_free(g, n);
  std::int32_t* const ones = xors;
  std::size_t nones = 0;
  std::int32_t j = 1;
#if defined(__SSE2__)
  // Four rows at a time: their degrees from the starts, their pairs interleaved from the degrees
  // and the exclusive ors, all read before the rows of degree 1 among them are written (at slots
  // before the last of the four).
  const __m128i unit = _mm_set1_epi32(1);
  for (; j + 3 <= n; j += 4) {
    const __m128i d = _mm_sub_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cs + j + 1)),
                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(cs + j)));
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(xors + j));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 2 * static_cast<std::size_t>(j)), _mm_unpacklo_epi32(d, x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 2 * static_cast<std::size_t>(j) + 4), _mm_unpackhi_epi32(d, x));
    const unsigned m = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(d, unit))));
    ones[nones] = j;
    nones += m & 1u;
    ones[nones] = j + 1;
    nones += (m >> 1) & 1u;
    ones[nones] = j + 2;
    nones += (m >> 2) & 1u;
    ones[nones] = j + 3;
    nones += m >> 3;
  }
#endif
  for (; j <= n; ++j) {
    const std::int32_t d = cs[j + 1] - cs[j];
    state[2 * static_cast<std::size_t>(j)] = d;
    state[2 * static_cast<std::size_t>(j) + 1] = xors[j];
    ones[nones] = j;
    nones += d == 1 ? 1 : 0;
  }
  g.degree1_rows.assign(ones, ones + nones);
  if (!outside && repeated_in_a_list<Exact>(endv, static_cast<std::size_t>(last) + 1)) return false;
  close_columns(g, n, g.licn, outside, last_end);
  return true;
}

// The matching proper on a graph made already, into COL_MATE (1-based: col_mate[c] for column
// c, zero on entry; only the columns matched are written): the graph and its work are given
// back before it returns.
void match_on(graphgenbp::graph&& given, std::int32_t* col_mate, std::int32_t& numnz) {
  {
    graphgenbp::graph g = std::move(given);
    graphgenbp::flags flag;
    graphgenbp::karpsipserinits(g, col_mate, flag);
    graphgenbp::flags().swap(flag);
    graphgenbp::ms_bfs_graft(g, col_mate, numnz);
  }
  graphgenbp::release_work();
}

// The same into IPERM as it is: the matching is made in zeroed work of its own and only the
// columns it matched are written to IPERM, in the columns' order.
void match_into(graphgenbp::graph&& g, vz::fview<std::int32_t> iperm, std::int32_t& numnz) {
  const std::int32_t n = g.nrows;
  graphgenbp::ivec by_column(static_cast<std::size_t>(n) + 1);
  match_on(std::move(g), by_column.data(), numnz);
  std::int32_t* const perm = iperm.data();
  for (std::int32_t c = 1; c <= n; ++c) {
    const std::int32_t j = by_column[static_cast<std::size_t>(c)];
    if (j != 0) perm[c - 1] = j;
  }
}

}  // namespace

namespace {

template <bool Exact>
bool columns_graph(graphgenbp::graph& g, std::int32_t n, const std::int32_t* irn, const std::int32_t* cs,
                   std::int32_t* form, graphgenbp::uvec&& counts) {
  if (counts.size() < static_cast<std::size_t>(n) + 2)
    vz::check_failed("graph_from_columns: row counts of another order", __FILE__, __LINE__);
  start_graph(g, n, form + 1, cs[n + 1] - 1, cs + 1);
  g.col_pointer = std::move(counts);
  starts_from_counts<Exact>(g, n);
  const bool made = fill_from_columns<Exact>(g, n, irn, cs, form);
  if (!made) free_graph(g);
  return made;
}

}  // namespace

bool graph_from_columns(graphgenbp::graph& g, std::int32_t n, const std::int32_t* irn, const std::int32_t* cs,
                        std::int32_t* form, graphgenbp::uvec&& counts) {
  return columns_graph<false>(g, n, irn, cs, form, std::move(counts));
}

bool graph_from_columns(graphgenbp::graph& g, std::int32_t n, const std::int32_t* irn, const std::int32_t* cs,
                        std::int32_t* form, graphgenbp::uvec&& counts, counted_from_entries) {
  return columns_graph<true>(g, n, irn, cs, form, std::move(counts));
}

void mc21a_interface(std::int32_t n, vz::fview<std::int32_t> icn, std::int32_t licn,
                     vz::fview<std::int32_t> ip, vz::fview<std::int32_t> iperm, std::int32_t& numnz,
                     graphgenbp::uvec* counts) {
  numnz = 0;
  if (n <= 0) return;
  VZ_CHECK(icn.size() >= licn && ip.size() >= n && iperm.size() >= n,
           "mc21a_interface: array shorter than the pattern");
  // The graph and every work vector of the matching live only as long as the matching: at the
  // order of a large pass they are several times the pattern's size.
  graphgenbp::graph g;
  if (counts != nullptr)
    graph_from_data(g, n, icn.data(), licn, ip.data(), std::move(*counts));
  else
    graph_from_data(g, n, icn.data(), licn, ip.data());
  match_into(std::move(g), iperm, numnz);
}

void mc21a_interface(graphgenbp::graph&& g, vz::fview<std::int32_t> iperm, std::int32_t& numnz) {
  numnz = 0;
  if (g.nrows <= 0) {
    free_graph(g);
    return;
  }
  VZ_CHECK(iperm.size() >= g.nrows, "mc21a_interface: array shorter than the pattern");
  match_into(std::move(g), iperm, numnz);
}

void mc21a_into_zeroed(graphgenbp::graph&& g, vz::fview<std::int32_t> iperm, std::int32_t& numnz) {
  numnz = 0;
  if (g.nrows <= 0) {
    free_graph(g);
    return;
  }
  VZ_CHECK(iperm.size() >= g.nrows, "mc21a_into_zeroed: array shorter than the pattern");
  VZ_CHECK(std::all_of(iperm.data(), iperm.data() + g.nrows, [](std::int32_t r) { return r == 0; }),
           "mc21a_into_zeroed: IPERM not zero");
  match_on(std::move(g), iperm.data() - 1, numnz);
}

}  // namespace mc21_methods
