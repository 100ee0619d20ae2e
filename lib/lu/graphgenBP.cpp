#include "lu/graphgenBP.hpp"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/prefetch.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace graphgenbp {

namespace {

// Work vectors of a matching, given back by release_work when it is over. The queues are
// written before they are read, so their storage comes without a fill; they start small and
// grow with the frontier (see queue_room), so that their storage is about the part in use.
wvec bfs_qf, bfs_qfnext;
// The queues' first size, in rows: a frontier is mostly a small part of the rows, and a queue
// of a row's worth would be mostly untouched storage, which, given back, stands among the
// blocks the next steps take theirs from as if its pages were in.
constexpr std::size_t queue_start = std::size_t{1} << 12;
// Room in queue Q for one row past its first USED ones: a full queue is replaced by one twice
// as long, but of at most MOST rows (a queue holds each row once: a row's worth always does),
// its rows copied.
[[gnu::cold, gnu::noinline]] void grow_queue(wvec& q, std::size_t used, std::size_t most) {
  wvec w(std::max(used + 1, std::min(2 * q.size(), most)));
  std::copy(q.data(), q.data() + used, w.data());
  q.swap(w);
}
[[gnu::always_inline]] inline void queue_room(wvec& q, std::size_t used, std::size_t most) {
  if (used >= q.size()) grow_queue(q, used, most);
}
// A column's tree and parent in the search side by side, so that a look at a column of a row's
// list touches one place for both: column c's tree at s[2c], its parent at s[2c+1]. A column is
// in the forest exactly when its tree is positive (a tree is named by its root, see
// ms_bfs_graft): the search starts from the rows' states that Karp-Sipser leaves there, whose
// counts are then 0 or negative, and so finds every column out of the forest without a fill.
struct column_states {
  std::int32_t* s;
  std::int32_t& root(std::size_t c) const { return s[2 * c]; }
  std::int32_t& parent(std::size_t c) const { return s[2 * c + 1]; }
  bool in_forest(std::size_t c) const { return s[2 * c] > 0; }
  void join(std::size_t c, std::int32_t r, std::int32_t u) const {
    s[2 * c] = r;
    s[2 * c + 1] = u;
  }
};
ivec bfs_leaf;
std::vector<std::int32_t> bfs_unmatchedu, bfs_nextunmatchedu;

template <class V>
void give_back(V& v) {
  V().swap(v);
}

// Karp-Sipser's state of row u lives in its degree: the count of its unmatched column neighbours
// while u is still open, a large negative number once u was taken up (matched, or found with no
// free column). Decrements of a taken row, one per entry at most, leave it negative, so that it
// never reaches 1 again; the test of a row's state is then the read of its degree that the
// search makes anyway.
constexpr std::int32_t taken_row = std::numeric_limits<std::int32_t>::min() / 2;

// Row u's state is the pair state[2u] = its degree (above), state[2u + 1] = the exclusive or of
// the places of the marks of the columns whose entries the degree still counts. A column's list
// is walked once, when it is matched, so the degree counts the free columns of u and those
// matched whose walk has not reached u yet, and the exclusive or names the mark of that one
// column while the degree is 1: the column, if free, is the row's first free column, and if not
// the row has none. The mark tells the column and leads to its list, which follows it, without
// the column pointers or a walk back from a place inside the list. Only a row of a larger degree
// reads its list, and the column pointers.
//
// Column c's flag is bit c % 8 of byte c / 8: at the order of a large pass they then stay in the
// processor's second-level cache.
[[gnu::always_inline]] inline bool taken_column(const std::uint8_t* colflag, std::int32_t c) {
  return ((colflag[c >> 3] >> (c & 7)) & 1u) != 0;
}

// Row u's state at s = 2u once it is taken up: in place of its exclusive or the column C it was
// matched with, 0 for none (the matching is written out from there once the walk is over, and
// the walk itself makes no scattered store to it), C's flag set, and FIRST the place of C's
// first row (H its mark). Returns C.
[[gnu::always_inline]] inline std::int32_t keep_taken(std::size_t s, std::int32_t c, std::uint32_t h,
                                                     std::uint8_t* colflag, std::int32_t* state,
                                                     std::uint32_t& first) {
  state[s + 1] = c;
  if (c == 0) return 0;
  colflag[c >> 3] = static_cast<std::uint8_t>(colflag[c >> 3] | (1u << (c & 7)));
  first = h + 1;
  return c;
}

// Takes up open row u (s = 2u) whose count is 1, its one column counted by the place AT of its
// mark, and matches it with that column if it is free (see keep_taken). LAST is the lists' last
// slot: a place past it, or one that holds no mark (only from lists that are not the
// pattern's), names no column. READS counts the marks read.
[[gnu::always_inline]] inline std::int32_t take_at_place(std::size_t s, std::uint32_t at,
                                                        const std::int32_t* endv, std::uint8_t* colflag,
                                                        std::int32_t* state, std::uint32_t last,
                                                        std::uint32_t& first, std::uint64_t& reads) {
  state[s] = taken_row;
  std::int32_t c = 0;
  std::uint32_t h = 0;
  if (at - 1u < last) {
    const std::int32_t v = endv[at];
    ++reads;
    h = at;
    c = v < 0 && !taken_column(colflag, -v) ? -v : 0;
  }
  return keep_taken(s, c, h, colflag, state, first);
}

// Takes up open row u and matches it with its first free column; returns that column, or 0
// when u was taken already or has no free column, and sets FIRST to the place of its list's
// first row (see keep_taken and take_at_place).
[[gnu::always_inline]] inline std::int32_t take_first_free(std::int32_t u, const graph& g, const std::int32_t* endv,
                                                          std::uint8_t* colflag, std::int32_t* state, std::uint32_t last,
                                                          std::uint32_t& first, std::uint64_t& reads) {
  const std::size_t s = 2 * static_cast<std::size_t>(u);
  const std::int32_t d = state[s];
  if (d <= 0) {
    if (d == 0) state[s] = taken_row;  // its exclusive or is 0: every column it had was walked
    return 0;
  }
  if (d == 1)
    return take_at_place(s, static_cast<std::uint32_t>(state[s + 1]), endv, colflag, state, last, first, reads);
  state[s] = taken_row;
  std::int32_t c = 0;
  std::uint32_t h = 0;
  const std::int32_t* const icn = g.icn;
  std::int64_t p = g.row_begin(u);
  const std::int64_t e = g.row_end(u);
  for (; p < e; ++p)
    if (!taken_column(colflag, icn[p])) break;
  if (p < e) {
    c = icn[p];
    h = g.col_pointer[static_cast<std::size_t>(c)];
  }
  return keep_taken(s, c, h, colflag, state, first);
}

// The column vertex row U is matched with, 0 for none: the one of U's list whose row is U.
// Only the search's paths ask, a row at a time, so that the rows' side of the matching is kept
// nowhere (a vector of a row's worth, written whole, for a few paths). A phase's paths share no
// row, so that the lists read for them are at most the pattern once, and mostly those of the
// rows the phase's top-down steps read already. Along a path being turned, the column a row
// gives up keeps that row until the next step gives it the next one: the row asked is always
// that next one, whose own column still names it alone.
[[gnu::always_inline]] inline std::int32_t matched_column(const graph& g, const std::int32_t* col_mate,
                                                         std::int32_t u) {
  const std::int32_t* const icn = g.icn;
  for (std::int64_t p = g.row_begin(u), e = g.row_end(u); p < e; ++p)
    if (col_mate[icn[p]] == u) return g.nrows + icn[p];
  return 0;
}

// One entry of the search's explicit stack: the next place in a column's list and the place of
// the column's mark (the list ends at the next column's mark).
struct dfs_entry {
  std::uint32_t next, mark;
};
std::vector<dfs_entry> dfs_stack;
std::uint64_t place_reads_so_far = 0;

}  // namespace

// Aligned to a cache line: the speed of its loops otherwise depends on where the code around
// it happens to place it.
[[gnu::aligned(64)]] void findmates_from(const std::int32_t* rows, std::size_t count, const graph& g, flags& flag,
                                         std::int32_t* state) {
  std::uint8_t* const colflag = flag.data();
  std::int32_t* const st = state;
  const std::uint32_t last = g.col_pointer[static_cast<std::size_t>(g.nrows) + 1] - 1;
  std::uint64_t reads = 0;
  const std::int32_t* const endv = g.endv;
  // The list in hand, from `next` on behind the mark at `mark`, and below it on an explicit stack
  // those it interrupted: the same order as the recursive form, without its depth limit. A list
  // is read up to the next column's mark, which ends it (every list of the graph is closed by
  // one), with no pass ahead to find its end: the rows' states are read as the walk comes to
  // them, and a look ahead at them would only wait on the same places first.
  std::vector<dfs_entry>& stack = dfs_stack;
  if (stack.size() < 64) stack.resize(64);
  dfs_entry* base = stack.data();
  std::size_t room = stack.size();  // (held here: the flags' byte stores could name the vector)
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t next = 0;
    if (take_first_free(rows[i], g, endv, colflag, st, last, next, reads) == 0) continue;
    std::size_t depth = 0;
    std::uint32_t mark = next - 1;
    for (;;) {
      const std::int32_t r = endv[next++];
      if (r <= 0) {
        if (depth == 0) break;
        --depth;
        next = base[depth].next;
        mark = base[depth].mark;
        continue;
      }
      // A row taken up already needs its count no more: it is left as it is. An open one still
      // counts this column (its count is at least 1); one whose count falls to 1 is taken up at
      // once, with the mark of the column left, without its count and exclusive or stored first.
      const std::size_t w = static_cast<std::size_t>(r);
      const std::int32_t d = st[2 * w];
      if (d < 0) continue;
      const std::int32_t x = st[2 * w + 1] ^ static_cast<std::int32_t>(mark);
      if (d != 2) {
        st[2 * w + 1] = x;
        st[2 * w] = d - 1;
        continue;
      }
      std::uint32_t vb = 0;
      if (take_at_place(2 * w, static_cast<std::uint32_t>(x), endv, colflag, st, last, vb, reads) == 0) continue;
      // A column whose list holds only the row that took it has nothing to walk (nor has an
      // empty one, from lists that are not the pattern's: its next column's mark stands at vb).
      if (endv[vb] <= 0 || endv[vb + 1] <= 0) continue;
      if (depth == room) {
        stack.resize(2 * room);
        base = stack.data();
        room = stack.size();
      }
      base[depth++] = {next, mark};
      mark = vb - 1;
      next = vb;
    }
  }
  place_reads_so_far += reads;
}

void findmates(std::int32_t u, const graph& g, flags& flag, std::int32_t* state) {
  findmates_from(&u, 1, g, flag, state);
}

std::uint64_t place_reads() { return place_reads_so_far; }

void karpsipserinits(graph& g, std::int32_t* col_mate, flags& flag) {
  const std::int32_t nr = g.nrows;
  flag = flags((static_cast<std::size_t>(nr) >> 3) + 1);
  std::int32_t* const state = g.row_state;
  findmates_from(g.degree1_rows.data(), g.degree1_rows.size(), g, flag, state);
  // Then each open row of positive degree (a taken one holds a negative number), and in the
  // same pass the matching, from the columns the rows taken up keep, with what the search starts
  // from: the count of rows matched and the rows left free that have an entry. A row's state is
  // final once the pass has passed it: a walk leaves a taken row as it is, and an open row of
  // degree 0 is in no list that is still to be walked (an open row's exclusive or is then 0).
  // Only the columns' side is written (the caller's, zero already, gets only the columns
  // matched): the search finds a row's column from it (see ms_bfs_graft).
  const std::int32_t* const st = state;
  std::int32_t matched = 0;
  g.unmatched_rows.clear();
  const auto pass_row = [&](std::int32_t u) {
    if (st[2 * static_cast<std::size_t>(u)] > 0) findmates(u, g, flag, state);
    const std::int32_t c = st[2 * static_cast<std::size_t>(u) + 1];
    if (st[2 * static_cast<std::size_t>(u)] < 0 && c != 0) {
      col_mate[c] = u;
      ++matched;
    } else if (g.row_end(u) > g.row_begin(u)) {
      g.unmatched_rows.push_back(u);
    }
  };
  std::int32_t u = 1;
#if defined(__SSE2__)
  // Four rows at a time where all four are taken up with a column, as nearly all are by now:
  // their states are final (no walk changes a taken row), so that their columns are written
  // without a test of each; any other four go row by row.
  const __m128i zero = _mm_setzero_si128();
  for (; u + 3 <= nr; u += 4) {
    const std::int32_t* const four = st + 2 * static_cast<std::size_t>(u);
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(four));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(four + 4));
    // Sign bits of the counts (even lanes) and zero columns (odd lanes) of the four.
    const unsigned taken = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(a)) |
                                                 (_mm_movemask_ps(_mm_castsi128_ps(b)) << 4));
    const unsigned none = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a, zero))) |
                                                (_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(b, zero))) << 4));
    if ((taken & 0x55u) == 0x55u && (none & 0xAAu) == 0) {
      col_mate[four[1]] = u;
      col_mate[four[3]] = u + 1;
      col_mate[four[5]] = u + 2;
      col_mate[four[7]] = u + 3;
      matched += 4;
    } else {
      for (std::int32_t k = 0; k < 4; ++k) pass_row(u + k);
    }
  }
#endif
  for (; u <= nr; ++u) pass_row(u);
  g.matched_rows = matched;
  // The search that follows needs none of this: at the order of a large pass it is tens of
  // megabytes at the matching's peak.
  give_back(dfs_stack);
  give_back(g.degree1_rows);
}

// Aligned to a cache line, as findmates is.
[[gnu::aligned(64)]] void ms_bfs_graft(graph& g, std::int32_t* col_mate, std::int32_t& matched_rows) {
  // How far ahead of the row in hand the top-down steps fetch (see there), in rows of the
  // frontier, and how many columns of a row's list they fetch.
  constexpr std::int32_t fetch_far = 48, fetch_mid = 24, fetch_near = 8;
  constexpr std::int64_t fetch_columns = 4;
  const std::int32_t nr = g.nrows;
  const float alpha = 5.0f, alpha1 = 5.0f;
  const std::int32_t* endv = g.endv;
  ivec& leaf = bfs_leaf;
  wvec& qf = bfs_qf;
  wvec& qfnext = bfs_qfnext;
  std::vector<std::int32_t>& unmatchedu = bfs_unmatchedu;
  std::vector<std::int32_t>& nextunmatchedu = bfs_nextunmatchedu;
  // column belongs to column vertices only (column v at v - N), root to rows only (a row's worth
  // instead of every vertex's), leaf to the trees only.
  // Each augmenting path found matches one row more.
  matched_rows = g.matched_rows;
  // Every row with an entry matched already: no search, and none of its work is taken.
  if (g.unmatched_rows.empty()) return;
  // A tree is named by its root's place in the rows Karp-Sipser left free, 1..F (the row of
  // tree t is free_row[t - 1]): a tree's leaf, the free column it found, is then kept in F + 1
  // slots instead of a row's worth. The rows still free are kept by their trees' names.
  const std::vector<std::int32_t>& free_row = g.unmatched_rows;
  const auto row_of = [&free_row](std::int32_t t) { return free_row[static_cast<std::size_t>(t) - 1]; };
  const auto trees = static_cast<std::int32_t>(free_row.size());
  unmatchedu.resize(static_cast<std::size_t>(trees));
  for (std::int32_t t = 1; t <= trees; ++t) unmatchedu[static_cast<std::size_t>(t) - 1] = t;
  nextunmatchedu.clear();
  const std::size_t nrow1 = static_cast<std::size_t>(nr) + 1;
  // The columns' records where the rows' states were, and each row's tree past them: every
  // column starts out of the forest as Karp-Sipser left it, every row in no tree.
  const column_states column{g.row_state};
  std::int32_t* const root = g.row_state + 2 * nrow1;
  std::fill(root, root + nrow1, 0);
  leaf = ivec(static_cast<std::size_t>(trees) + 1);
  const auto col = [nr](std::int32_t v) { return static_cast<std::size_t>(v - nr); };
  leaf[0] = 1;  // a row outside every tree (root 0) counts as not searching
  qf = wvec(std::min(nrow1, std::max(queue_start, static_cast<std::size_t>(trees))));
  qfnext = wvec(std::min(nrow1, queue_start));
  std::int32_t qfsize = 0;
  for (std::int32_t t : unmatchedu) {
    root[static_cast<std::size_t>(row_of(t))] = t;
    qf[static_cast<std::size_t>(qfsize++)] = row_of(t);
  }
  std::int32_t qrsize = nr;

  auto searching = [&](std::int32_t u) {
    return leaf[static_cast<std::size_t>(root[static_cast<std::size_t>(u)])] == 0;
  };
  // The last row in column vertex v's list that lies in a tree still searching, or 0.
  auto searching_neighbour = [&](std::int32_t v) {
    for (std::int64_t p = g.col_end(v) - 1, b = g.col_begin(v); p >= b; --p)
      if (searching(endv[p])) return endv[p];
    return 0;
  };

  for (;;) {
    // Breadth-first layers from all free rows at once, until every tree of the phase has found
    // its free column: past that, every row of the frontier and every column's neighbour lies in
    // a tree no longer searching, which the layers would only pass over.
    std::size_t searching_trees = unmatchedu.size();
    while (qfsize > 0) {
      std::int32_t qfnextsize = 0;
      if (static_cast<float>(qfsize) > static_cast<float>(qrsize) / alpha) {
        for (std::int32_t v = nr + 1; v <= 2 * nr; ++v) {
          if (column.in_forest(col(v))) continue;
          const std::int32_t u = searching_neighbour(v);
          if (u == 0) continue;
          const std::int32_t r = root[static_cast<std::size_t>(u)];
          column.join(col(v), r, u);
          const std::int32_t mv = col_mate[col(v)];
          if (mv == 0) {
            leaf[static_cast<std::size_t>(r)] = v;
            if (--searching_trees == 0) break;
          } else {
            root[static_cast<std::size_t>(mv)] = r;
            queue_room(qfnext, static_cast<std::size_t>(qfnextsize), nrow1);
            qfnext[static_cast<std::size_t>(qfnextsize++)] = mv;
          }
        }
      } else {
        // The frontier is known ahead, and so is what its rows read: a row's tree and list
        // bounds are fetched far ahead, its list nearer, and the states and mates of the first
        // columns on its list nearer still.
        // The vectors' storage is held in locals, so that it is not read again after each store.
        const std::int32_t* const front = qf.data();
        std::int32_t* const root_p = root;
        std::int32_t* const leaf_p = leaf.data();
        std::int32_t* next_p = qfnext.data();
        const std::int32_t* const icn = g.icn;
        // The rows the far step passes over at the frontier's start have their tree and list
        // bounds fetched before it.
        for (std::int32_t q = 0; q < std::min(fetch_far, qfsize); ++q) {
          vz::prefetch(root_p + front[q]);
          vz::prefetch(g.ip + front[q]);
        }
        for (std::int32_t q = 0; q < qfsize && searching_trees != 0; ++q) {
          if (q + fetch_far < qfsize) {
            const std::int32_t uf = front[q + fetch_far];
            vz::prefetch(root_p + uf);
            vz::prefetch(g.ip + uf);
          }
          if (q + fetch_mid < qfsize) vz::prefetch(icn + g.row_begin(front[q + fetch_mid]));
          if (q + fetch_near < qfsize) {
            const std::int32_t un = front[q + fetch_near];
            const std::int64_t b = g.row_begin(un), e = std::min(g.row_end(un), b + fetch_columns);
            for (std::int64_t k = b; k < e; ++k) {
              const std::int32_t c = icn[k];
              vz::prefetch(column.s + 2 * static_cast<std::size_t>(c));
              vz::prefetch(col_mate + c);
            }
          }
          const std::int32_t u = front[q];
          const std::int32_t r = root_p[u];
          if (leaf_p[r] != 0) continue;
          for (std::int64_t p = g.row_begin(u), e = g.row_end(u); p < e; ++p) {
            const std::int32_t c = icn[p];
            if (column.in_forest(static_cast<std::size_t>(c))) continue;
            column.join(static_cast<std::size_t>(c), r, u);
            const std::int32_t mv = col_mate[c];
            if (mv == 0) {
              leaf_p[r] = nr + c;
              --searching_trees;
              break;
            }
            root_p[mv] = r;
            if (static_cast<std::size_t>(qfnextsize) >= qfnext.size()) {
              grow_queue(qfnext, static_cast<std::size_t>(qfnextsize), nrow1);
              next_p = qfnext.data();
            }
            next_p[qfnextsize++] = mv;
          }
        }
      }
      qrsize -= qfnextsize;
      std::swap(qf, qfnext);
      qfsize = searching_trees == 0 ? 0 : qfnextsize;
    }
    // Augment along the paths found.
    nextunmatchedu.clear();
    for (std::int32_t t : unmatchedu) {
      if (leaf[static_cast<std::size_t>(t)] == 0) {
        nextunmatchedu.push_back(t);
        continue;
      }
      std::int32_t v = leaf[static_cast<std::size_t>(t)];
      while (v != 0) {
        const std::int32_t p = column.parent(col(v));
        const std::int32_t w = matched_column(g, col_mate, p);
        col_mate[col(v)] = p;
        v = w;
      }
    }
    const std::size_t naug = unmatchedu.size() - nextunmatchedu.size();
    matched_rows += static_cast<std::int32_t>(naug);
    // No path found, or no row left unmatched: the matching is final (a next phase would grow
    // no tree that can still reach a free column), and the forest is not needed again.
    if (naug == 0 || nextunmatchedu.empty()) break;
    // Next frontier: rebuild the forest or graft the augmented trees onto the others.
    std::int32_t active = 0, renewable = 0;
    for (std::int32_t u = 1; u <= nr; u += 100)
      if (searching(u)) ++active;
    for (std::int32_t v = nr + 1; v <= 2 * nr; v += 100) {
      if (column.in_forest(col(v)) && leaf[static_cast<std::size_t>(column.root(col(v)))] != 0) ++renewable;
    }
    if (static_cast<float>(renewable) / alpha1 > static_cast<float>(active)) {
      for (std::int32_t v = nr + 1; v <= 2 * nr; ++v)
        if (column.in_forest(col(v))) column.root(col(v)) = 0;
      for (std::int32_t u = 1; u <= nr; ++u)
        if (searching(u)) root[static_cast<std::size_t>(u)] = 0;
      qfsize = 0;
      for (std::int32_t t : nextunmatchedu) {
        root[static_cast<std::size_t>(row_of(t))] = t;
        queue_room(qf, static_cast<std::size_t>(qfsize), nrow1);
        qf[static_cast<std::size_t>(qfsize++)] = row_of(t);
      }
      qrsize = nr;
    } else {
      qfsize = 0;
      for (std::int32_t v = nr + 1; v <= 2 * nr; ++v) {
        if (!column.in_forest(col(v)) || leaf[static_cast<std::size_t>(column.root(col(v)))] == 0) continue;
        column.root(col(v)) = 0;
        const std::int32_t u = searching_neighbour(v);
        if (u == 0) continue;
        const std::int32_t ru = root[static_cast<std::size_t>(u)];
        column.join(col(v), ru, u);
        const std::int32_t mv = col_mate[col(v)];
        if (mv != 0) {
          root[static_cast<std::size_t>(mv)] = ru;
          queue_room(qf, static_cast<std::size_t>(qfsize), nrow1);
          qf[static_cast<std::size_t>(qfsize++)] = mv;
        }
      }
      qrsize = nr - qfsize;
    }
    std::swap(unmatchedu, nextunmatchedu);
  }
}

void release_work() {
  give_back(dfs_stack);
  for (auto* v : {&bfs_qf, &bfs_qfnext}) give_back(*v);
  give_back(bfs_leaf);
  for (auto* v : {&bfs_unmatchedu, &bfs_nextunmatchedu}) give_back(*v);
}

}  // namespace graphgenbp
