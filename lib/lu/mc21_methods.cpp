#include "lu/mc21_methods.hpp"

#include <utility>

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

// Once every entry went to its column's list through the column pointers (each standing then
// where the next column starts), checks that the lists took exactly the pattern's VISITED
// entries, none sent outside them (OUTSIDE), and puts the pointers back to the columns' starts.
void close_columns(graphgenbp::graph& g, std::int32_t n, std::int64_t visited, bool outside) {
  std::uint32_t* ptr = g.col_pointer.data();
  g.endv[0] = 0;
  if (outside || visited + 1 != ptr[n + 1] || ptr[n] != ptr[n + 1])
    vz::check_failed("graph_from_data: column counts disagree with the pattern", __FILE__, __LINE__);
  for (std::int32_t c = n; c >= 2; --c) ptr[c] = ptr[c - 1];
  ptr[1] = 1;
}

// Column c's rows, each row's degree and the exclusive or of its columns, and the rows of degree
// 1, in one pass over the rows, once ptr(c) holds where column c starts. Starts that did not come
// from this pattern never send a write out of the lists: a slot past them goes to slot 0, and a
// total or a last column that disagrees fails the call.
void fill_columns(graphgenbp::graph& g, std::int32_t n, const std::int32_t* icn, std::int32_t licn) {
  std::uint32_t* ptr = g.col_pointer.data();
  std::int32_t* state = g.row_state;
  std::int32_t* endv = g.endv;  // every slot but 0 is written below
  endv[0] = 0;
  const std::uint32_t last = static_cast<std::uint32_t>(licn);
  bool outside = false;
  std::int64_t visited = 0;
  // The pointers serve as each column's next free slot, and are put back afterwards: column c's
  // slot then stands where column c+1 starts.
  for (std::int32_t i = 1; i <= n; ++i) {
    const std::int64_t b = g.row_begin(i), e = g.row_end(i);
    std::int32_t x = 0;
    for (std::int64_t k = b; k < e; ++k) {
      const std::int32_t c = icn[k - 1];
      const std::uint32_t slot = ptr[c];
      outside |= slot > last;
      endv[slot <= last ? slot : 0] = i;
      ptr[c] = slot + 1;
      x ^= c;
    }
    state[2 * static_cast<std::size_t>(i)] = static_cast<std::int32_t>(e - b);
    state[2 * static_cast<std::size_t>(i) + 1] = x;
    visited += e - b;
    if (e == b + 1) g.degree1_rows.push_back(i);
  }
  close_columns(g, n, visited, outside);
}

void start_graph(graphgenbp::graph& g, std::int32_t n, const std::int32_t* icn, std::int32_t licn,
                 const std::int32_t* ip) {
  g.nrows = n;
  g.n = 2 * n;
  g.m = 2 * static_cast<std::int64_t>(licn);
  g.icn = icn - 1;
  g.ip = ip - 1;
  g.licn = licn;
  const std::size_t lists = static_cast<std::size_t>(licn) + 1;
  g.store = graphgenbp::fvec(lists + 2 * (static_cast<std::size_t>(n) + 1));
  g.endv = g.store.data();
  g.row_state = g.store.data() + lists;
  g.degree1_rows.clear();
}

// col_pointer(c+1) holds column c's degree: col_pointer(1) = 1 and col_pointer(c+1) =
// col_pointer(c) + degree(c).
void starts_from_counts(graphgenbp::graph& g, std::int32_t n) {
  std::uint32_t* ptr = g.col_pointer.data();
  ptr[1] = 1;
  for (std::int32_t c = 1; c <= n; ++c) ptr[c + 1] += ptr[c];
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
  starts_from_counts(g, n);
  fill_columns(g, n, icn, licn);
}

void graph_from_data(graphgenbp::graph& g, std::int32_t n, const std::int32_t* icn,
                     std::int32_t licn, const std::int32_t* ip, graphgenbp::uvec&& counts) {
  if (counts.size() < static_cast<std::size_t>(n) + 2)
    vz::check_failed("graph_from_data: column counts of another order", __FILE__, __LINE__);
  start_graph(g, n, icn, licn, ip);
  g.col_pointer = std::move(counts);
  starts_from_counts(g, n);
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

// Column lists of entries given by columns (see graph_from_columns): the lists' rows are the
// columns, in increasing order, and the columns' lists the rows, each read once.
template <bool Bits>
bool fill_from_columns(graphgenbp::graph& g, std::int32_t n, const std::int32_t* irn, const std::int32_t* cs,
                       std::int32_t* form, std::int32_t* marks) {
  std::uint32_t* const ptr = g.col_pointer.data();
  std::int32_t* const state = g.row_state;
  std::int32_t* const endv = g.endv;
  endv[0] = 0;
  auto* const bits = reinterpret_cast<std::uint32_t*>(marks);
  const std::uint32_t last = static_cast<std::uint32_t>(g.licn);
  bool outside = false, repeats = false;
  for (std::int32_t j = 1; j <= n; ++j) {
    const std::int32_t b = cs[j], e = cs[j + 1];
    std::int32_t x = 0;
    for (std::int32_t k = b; k < e; ++k) {
      const std::int32_t i = irn[k];
      if constexpr (Bits) {
        const std::uint32_t w = bits[i >> 5], bit = 1u << (i & 31);
        repeats |= (w & bit) != 0;
        bits[i >> 5] = w | bit;
      } else {
        repeats |= marks[i] == j;
        marks[i] = j;
      }
      form[b + e - 1 - k] = i;
      const std::uint32_t slot = ptr[i];
      outside |= slot > last;
      endv[slot <= last ? slot : 0] = j;
      ptr[i] = slot + 1;
      x ^= i;
    }
    if constexpr (Bits)
      for (std::int32_t k = b; k < e; ++k) bits[irn[k] >> 5] = 0;
    state[2 * static_cast<std::size_t>(j)] = e - b;
    state[2 * static_cast<std::size_t>(j) + 1] = x;
    if (e == b + 1) g.degree1_rows.push_back(j);
  }
  if (repeats) return false;
  close_columns(g, n, g.licn, outside);
  return true;
}

// The matching proper on a graph made already: the graph and its work are given back before
// the result is written out.
void match_on(graphgenbp::graph&& given, vz::fview<std::int32_t> iperm, std::int32_t& numnz) {
  const std::int32_t n = given.nrows;
  graphgenbp::fvec mateo;
  {
    graphgenbp::graph g = std::move(given);
    graphgenbp::flags flag;
    graphgenbp::karpsipserinits(g, mateo, flag);
    graphgenbp::flags().swap(flag);
    graphgenbp::ms_bfs_graft(g, mateo, numnz);
  }
  graphgenbp::release_work();
  std::int32_t* perm = iperm.data();
  for (std::int32_t j = 1; j <= n; ++j) {
    const std::int32_t c = mateo[static_cast<std::size_t>(j)];
    if (c != 0) perm[c - n - 1] = j;
  }
}

}  // namespace

bool graph_from_columns(graphgenbp::graph& g, std::int32_t n, const std::int32_t* irn, const std::int32_t* cs,
                        std::int32_t* form, graphgenbp::uvec&& counts, std::int32_t* marks, bool bits) {
  if (counts.size() < static_cast<std::size_t>(n) + 2)
    vz::check_failed("graph_from_columns: row counts of another order", __FILE__, __LINE__);
  start_graph(g, n, form + 1, cs[n + 1] - 1, cs + 1);
  g.col_pointer = std::move(counts);
  starts_from_counts(g, n);
  const bool made = bits ? fill_from_columns<true>(g, n, irn, cs, form, marks)
                         : fill_from_columns<false>(g, n, irn, cs, form, marks);
  if (!made) free_graph(g);
  return made;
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
  match_on(std::move(g), iperm, numnz);
}

void mc21a_interface(graphgenbp::graph&& g, vz::fview<std::int32_t> iperm, std::int32_t& numnz) {
  numnz = 0;
  if (g.nrows <= 0) {
    free_graph(g);
    return;
  }
  VZ_CHECK(iperm.size() >= g.nrows, "mc21a_interface: array shorter than the pattern");
  match_on(std::move(g), iperm, numnz);
}

}  // namespace mc21_methods
