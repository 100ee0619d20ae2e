#include "lu/ma48mod.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <numeric>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "core/os_memory.hpp"
#include "core/prefetch.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/wide_vectors.hpp"
#include "core/zeroed_allocator.hpp"
#include "lu/block_triangular.hpp"
#include "lu/column_steps.hpp"
#include "lu/falls.hpp"
#include "lu/lu_views.hpp"
#include "lu/ma48_controls.hpp"
#include "lu/ma50_factorise.hpp"
#include "lu/ma50flo.hpp"
#include "lu/mem_pool.hpp"
#include "lu/pivot_replay.hpp"
#include "lu/mc21_methods.hpp"
#include "lu/narrow_copy.hpp"
#include "lu/cplog9.hpp"

namespace ma48mod {

namespace {

using i32 = std::int32_t;
using ivec = std::vector<i32>;
// Work vectors sized once: zero storage without a fill pass (see core/zeroed_allocator.hpp), also
// for those written before they are read, which then cost no pass that only clears them.
using zvec = std::vector<i32, vz::zeroed_allocator<i32>>;
// Work vectors whose every entry is written before it is read: storage as it comes, not zeroed
// when it was used before (see core/zeroed_allocator.hpp); those written whole as soon as they
// are made (ovec) take their pages in at once, those that may leave a part unwritten (pvec) at
// each page's first write.
using ovec = std::vector<i32, vz::filled_allocator<i32>>;
using pvec = std::vector<i32, vz::overwrite_allocator<i32>>;
using svec = std::vector<std::uint8_t, vz::zeroed_allocator<std::uint8_t>>;
// Bytes each written before they are read (pvec's kind).
using bvec = std::vector<std::uint8_t, vz::overwrite_allocator<std::uint8_t>>;

void msg(const char* s) { vz_output::vz_to_out_1('t', 0, s); }

// v = p[0 .. len-1], in one copy: assign() would construct the entries one by one, through the
// allocator. The storage is taken as assign() takes it (v's own when it holds len entries).
void copy_to(ovec& v, const i32* p, std::size_t len) {
  if (v.capacity() < len) {
    ovec w(len);
    v.swap(w);
  } else {
    v.resize(len);
  }
  if (len > 0) std::memcpy(v.data(), p, sizeof(i32) * len);
}

// From this many rows on, the test of repeated rows in a column given in column order keeps a
// bit for each row instead of the last column it had an entry in.
constexpr std::int32_t repeat_bits_from = 1 << 18;

// 1-based vector of n entries (element 0 unused).
zvec work(i32 n) { return zvec(static_cast<std::size_t>(n) + 1); }
ovec owork(i32 n) { return ovec(static_cast<std::size_t>(n) + 1); }
pvec pwork(i32 n) { return pvec(static_cast<std::size_t>(n) + 1); }


// The entry at place q of a column's list, which takes places start .. end-1: colorder[q], or,
// for entries given in column order (colorder null), the entries start .. end-1 themselves, the
// column's last first.
[[gnu::always_inline]] inline i32 column_entry(const i32* colorder, i32 q, i32 start, i32 end) {
  return colorder != nullptr ? colorder[q] : start + end - 1 - q;
}

// The assembly's walk down the columns of the block form in turn: what the walk reads of the
// columns a few steps after column j, each stage from what an earlier stage fetched: the column
// lists, the entries (their rows in the block form and their values), and what the walk keeps
// of those rows. The list of the column at place j takes places first[j] .. last[j]-1.
struct walk_ahead {
  // Entries in column order: the columns' entries are fetched this many columns ahead (see
  // fetch).
  static constexpr i32 side = 20;
  const i32* first;  // 1-based
  const i32* last;   // 1-based
  const i32* corder;  // null: the entries are in column order (see column_entry)
  const i32* jcn;  // 1-based
  const float* a;  // 1-based
  const i32* seen;  // seen[2i], seen[2i+1]: what the walk keeps of row i (null: nothing)
  // Entries in column order: the lines of the first and the last entry of the column at place j
  // (its entries lie side by side), when it has one.
  [[gnu::always_inline]] static void fetch_in_order(const i32* first, const i32* last, const i32* jcn,
                                                    const float* a, i32 j) {
    const i32 b = first[j], e = last[j];
    if (b < e) {
      vz::prefetch(jcn + b);
      vz::prefetch(a + b);
      vz::prefetch(jcn + e - 1);
      vz::prefetch(a + e - 1);
    }
  }
  [[gnu::always_inline]] void fetch(i32 j, i32 n) const {
    // Entries in column order: a column holds a few, so that the walk takes few steps for
    // each, and their lines are asked for `side` columns ahead, for them to come in from memory
    // in time (5 columns ahead left the walk waiting for most of them). Through the column
    // lists, the lists' lines come `mid` columns ahead, and the entries' from them `near`.
    constexpr i32 mid = 12, near = 5, next = 3;
    if (corder != nullptr && j + mid <= n) vz::prefetch(corder + first[j + mid]);
    if (corder == nullptr && j + side <= n) {
      fetch_in_order(first, last, jcn, a, j + side);
    } else if (corder != nullptr && j + near <= n) {
      for (i32 q = first[j + near], end = last[j + near]; q < end; ++q) {
        const i32 e = column_entry(corder, q, first[j + near], end);
        vz::prefetch(jcn + e);
        vz::prefetch(a + e);
      }
    }
    if (seen != nullptr && j + next <= n) {
      for (i32 q = first[j + next], end = last[j + next]; q < end; ++q) {
        vz::prefetch(seen + 2 * static_cast<std::ptrdiff_t>(jcn[column_entry(corder, q, first[j + next], end)]));
      }
    }
  }
};

// Where the assembly's walk puts entry e, of row i, when it takes a position of its own in the
// block of the columns j1 .. j2: the next position from the front (dd) when its row lies in the
// block, from the back (tt) otherwise; its value and row there, that position in jcn[e] and,
// `rec`, the entry less one in from. 0 where the positions have run out (nothing is written then).
template <bool rec>
[[gnu::always_inline]] inline i32 place_entry(i32 e, i32 i, i32 j1, i32 j2, i32& dd, i32& tt, const float* a,
                                             float* form, i32* low, i32* jcn, i32* from) {
  if (dd > tt) return 0;
  const bool inside = i >= j1 && i <= j2;
  const i32 p = inside ? dd : tt;
  form[p] = a[e];
  low[p] = i;
  jcn[e] = p;
  if constexpr (rec) from[p] = e - 1;
  dd += inside ? 1 : 0;
  tt -= inside ? 0 : 1;
  return p;
}

// The assembly's walk (see analysis::build) over the columns j1 .. j2 of a triangular block (a
// run of 1x1 blocks) whose entries are in column order and whose columns repeat no row, in a
// function of its own: with only what this walk needs live, what it carries from one column to
// the next stays in registers, where the walk of every kind of block spilled much of it to the
// stack and loaded it back at each column. The column at place j has the entries first[j] ..
// last[j]-1, taken from the last back to the first, and first[j] and last[j] become its starts
// in the diagonal part and in the rest. a[e] and jcn[e] are entry e's value and its row in the
// block form (then its position); form[p] and low[p] the value and row of position p, and
// from[p] (rec) the entry it takes less one; zero_diags the record of the zero diagonals (rec).
// The walk goes on from `w` and leaves its state there. False where the positions run out (the
// walk stops there, as the walk of every kind of block does).
struct triangular_walk {
  i32 dd, tt, above;  // the next positions from the front and from the back; the diagonals above the tolerance
  std::size_t zfirst, zback;  // the next places of the zero diagonals' record from the front and the back
};
template <bool rec>
[[gnu::noinline]] bool walk_triangular(i32 j1, i32 j2, i32 ncols, i32* __restrict first, i32* __restrict last,
                                       i32* __restrict jcn, const float* __restrict a,
                                       float* __restrict form, i32* __restrict low, i32* __restrict from,
                                       i32* __restrict zero_diags, float tolerance, triangular_walk& w) {
  constexpr i32 side = walk_ahead::side;
  i32 dd = w.dd, tt = w.tt, above = w.above;
  std::size_t zfirst = w.zfirst, zback = w.zback;
  bool over = false;
  for (i32 j = j1; j <= j2; ++j) {
    if (j + side <= ncols) walk_ahead::fetch_in_order(first, last, jcn, a, j + side);
    const i32 qbegin = first[j], qend = last[j];
    first[j] = dd;
    last[j] = tt;
    const i32 zero_d = dd;
    if (dd > tt) {
      over = true;
      break;
    }
    form[dd] = 0.0f;
    low[dd] = j;
    if constexpr (rec) from[dd] = 0;
    i32 open = dd;
    ++dd;
    for (i32 e = qend - 1; e >= qbegin; --e) {
      const i32 i = jcn[e];
      if (i == j) {
        jcn[e] = zero_d;
        form[zero_d] += a[e];
        above += std::fabs(form[zero_d]) > tolerance ? 1 : 0;
        if constexpr (rec) from[zero_d] = e - 1;
        open = 0;
        continue;
      }
      if (place_entry<rec>(e, i, j1, j2, dd, tt, a, form, low, jcn, from) == 0) {
        over = true;
        break;
      }
    }
    if (over) break;
    if constexpr (rec) zero_diags[open == 0 ? zfirst++ : --zback] = zero_d;
  }
  w = {dd, tt, above, zfirst, zback};
  return !over;
}

// Structurally singular result: unmatched columns and rows, each in increasing order.
void report_unmatched(i32 m, i32 n, const zvec& loc_col_perm, vz::ref1<i32> keep,
                      vz::ref1<i32> info) {
  std::vector<std::uint8_t> marked(static_cast<std::size_t>(n) + 1, 0);
  for (i32 i = 1; i <= n; ++i)
    if (loc_col_perm[static_cast<std::size_t>(i)] != 0)
      marked[static_cast<std::size_t>(loc_col_perm[static_cast<std::size_t>(i)])] = 1;
  i32 k = 0;
  for (i32 j = 1; j <= n; ++j)
    if (!marked[static_cast<std::size_t>(j)]) keep(m + (++k)) = j;
  k = 0;
  for (i32 i = 1; i <= n; ++i)
    if (loc_col_perm[static_cast<std::size_t>(i)] == 0) keep(++k) = i;
  info(1) = -4;
}

bool is_permutation(const vz::farray<i32>& p, i32 n) {
  if (!p.allocated() || p.size() != n) return false;
  std::vector<std::uint8_t> seen(static_cast<std::size_t>(n) + 1, 0);
  for (i32 i = 1; i <= n; ++i) {
    const i32 c = p(i);
    if (c < 1 || c > n || seen[static_cast<std::size_t>(c)]) return false;
    seen[static_cast<std::size_t>(c)] = 1;
  }
  return true;
}

// What one block analysis returned (block-relative orders, as the block routine left them),
// with what it changed in the analysis record and in the reuse flag.
struct block_result {
  i32 jb = 0;
  ivec ip, iq;
  i32 np = 0;
  std::array<i32, 7> info5{};
  float rinfo5 = 0.0f;
  bool reuse_after = false;
  std::int64_t space = 0;  // store positions its factorisation needs (m_ma50flo::block_space)
};

// The diagonal blocks of a block form as the block analyses take them: the columns of the
// triangular blocks as runs of consecutive columns (first, last), from the first column to the
// last, and the other blocks (number, first column, columns), from the last block to the first.
struct block_plan {
  ivec tri_runs, general;

  // From the blocks' sizes and flags, nc(jb) and flag(jb) for jb = 1 .. nb (a flag below 0
  // marks a triangular block).
  template <class Size, class Flag>
  void make(i32 nb, Size nc, Flag flag) {
    tri_runs.clear();
    general.clear();
    i32 j1 = 1;
    for (i32 jb = 1; jb <= nb; ++jb) {
      const i32 c = nc(jb);
      if (flag(jb) >= 0) {
        general.insert(general.end(), {jb, j1, c});
      } else if (!tri_runs.empty() && tri_runs.back() == j1 - 1) {
        tri_runs.back() = j1 + c - 1;
      } else {
        tri_runs.insert(tri_runs.end(), {j1, j1 + c - 1});
      }
      j1 += c;
    }
    // From the last block to the first.
    for (std::size_t q = 0, r = general.size(); q + 3 < r; q += 3, r -= 3)
      std::swap_ranges(general.begin() + static_cast<std::ptrdiff_t>(q),
                       general.begin() + static_cast<std::ptrdiff_t>(q + 3),
                       general.begin() + static_cast<std::ptrdiff_t>(r - 3));
  }
};

// Whether a step v[k] - v[k-1] (modulo 2^32), k = 1 .. len-1, differs from its byte s[k], the
// bytes that hold `skip` left out (a skip of 256 leaves none out: `with_skip` false). In runs of
// a fixed length, which the compiler vectorises; once in the wider vectors of a processor that
// has them. A step and its byte are equal when their exclusive or is zero, which is or-ed over
// the run as it is: no mask per position to turn into a 0 or a 1.
template <bool with_skip>
[[gnu::always_inline]] inline bool steps_off(const i32* v, const std::uint8_t* s, i32 len, std::uint32_t skip) {
  return vz::any_after_first(len, [v, s, skip](i32 k) {
    const std::uint32_t d = static_cast<std::uint32_t>(v[k]) - static_cast<std::uint32_t>(v[k - 1]);
    std::uint32_t x = d ^ s[k];
    if constexpr (with_skip) x &= ~(0u - static_cast<std::uint32_t>(s[k] == skip));
    return x;
  });
}
template <bool with_skip>
bool steps_off_plain(const i32* v, const std::uint8_t* s, i32 len, std::uint32_t skip) {
  return steps_off<with_skip>(v, s, len, skip);
}
#if defined(__x86_64__)
template <bool with_skip>
__attribute__((target("avx2"))) bool steps_off_wide(const i32* v, const std::uint8_t* s, i32 len, std::uint32_t skip) {
  return steps_off<with_skip>(v, s, len, skip);
}
#else
template <bool with_skip>
bool steps_off_wide(const i32* v, const std::uint8_t* s, i32 len, std::uint32_t skip) {
  return steps_off<with_skip>(v, s, len, skip);
}
#endif
inline bool steps_differ_from(const i32* v, const std::uint8_t* s, i32 len, std::uint32_t skip) {
  if (skip > 255)
    return vz::has_wide_vectors() ? steps_off_wide<false>(v, s, len, skip) : steps_off_plain<false>(v, s, len, skip);
  return vz::has_wide_vectors() ? steps_off_wide<true>(v, s, len, skip) : steps_off_plain<true>(v, s, len, skip);
}

// Whether jcn[0 .. ne-1] differ from the columns that `steps` give (column_steps). The columns
// are taken modulo 2^32, so that equal steps and an equal start mean equal columns.
inline bool steps_differ(const i32* jcn, const std::uint8_t* steps, i32 ne) {
  if (ne < 1) return false;
  if (jcn[0] != steps[0]) return true;
  return steps_differ_from(jcn, steps, ne, 256);
}

// The steps from v[k-1] to v[k] for k = k0 .. k0+count-1 into b[k], a step of `aside` or more
// (and one that falls) as `aside`; returns twice the count of those marked `aside`, plus 1 when
// one falls. (A step that does not fall is below 2^32: its difference modulo 2^32 is the step.)
constexpr i32 step_run = 1024;
template <i32 count>
[[gnu::always_inline]] inline std::uint32_t step_bytes(const i32* __restrict v, std::uint8_t* __restrict b, i32 k0) {
  constexpr std::uint32_t aside = 255;
  std::uint32_t marked = 0, fell = 0;
  for (i32 q = 0; q < count; ++q) {
    const i32 k = k0 + q;
    const std::uint32_t d = static_cast<std::uint32_t>(v[k]) - static_cast<std::uint32_t>(v[k - 1]);
    const std::uint32_t c = d < aside ? d : aside;
    b[k] = static_cast<std::uint8_t>(c);
    marked += c == aside ? 1u : 0u;
    fell |= v[k] < v[k - 1] ? 1u : 0u;
  }
  return 2 * marked + fell;
}

// step_bytes over a run of step_run steps; once in the wider vectors of a processor that has
// them.
std::uint32_t step_run_plain(const i32* v, std::uint8_t* b, i32 k0) { return step_bytes<step_run>(v, b, k0); }
#if defined(__x86_64__)
__attribute__((target("avx2"))) std::uint32_t step_run_wide(const i32* v, std::uint8_t* b, i32 k0) {
  return step_bytes<step_run>(v, b, k0);
}
#else
std::uint32_t step_run_wide(const i32* v, std::uint8_t* b, i32 k0) { return step_bytes<step_run>(v, b, k0); }
#endif

// Whether a step from v[k-1] to v[k], k = 1 .. len-1, is not 1 (modulo 2^32, as every step
// here); once in the wider vectors of a processor that has them.
[[gnu::always_inline]] inline bool ones_off(const i32* v, i32 len) {
  return vz::any_after_first(len, [v](i32 k) { return (static_cast<std::uint32_t>(v[k]) - static_cast<std::uint32_t>(v[k - 1])) ^ 1u; });
}
bool ones_off_plain(const i32* v, i32 len) { return ones_off(v, len); }
#if defined(__x86_64__)
__attribute__((target("avx2"))) bool ones_off_wide(const i32* v, i32 len) { return ones_off(v, len); }
#else
bool ones_off_wide(const i32* v, i32 len) { return ones_off(v, len); }
#endif
inline bool steps_not_all_one(const i32* v, i32 len) {
  return vz::has_wide_vectors() ? ones_off_wide(v, len) : ones_off_plain(v, len);
}

// Entries in column order, irn[k] and jcn[k] for k = 1 .. ne: the start of each column j, its
// first entry (or, for a column without one, where the next one starts), in cs[j] for
// j = 1 .. n+1 (cs[n+1] = ne+1); with `count`, each row i's entries added to rc[i]. Returns
// false, with only part of these written, when an entry lies out of range (its row not in
// 1 .. m, its column not in 1 .. n) or its column comes before the one of the entry before it.
// From the first entry to the last, entry k ends its column so far: cs[jcn[k]+1] = k+1, and the
// last of the column's entries is the one that stays. The entries are tested in runs of a fixed
// length, which the compiler vectorises without a branch for each, before any is stored (an
// entry out of range never is); a run whose columns rise by 1 at most is then stored one
// entry to a store, and only the others write the columns without an entry that they pass.
constexpr i32 order_run = 32;
template <bool count>
[[gnu::always_inline]] inline bool starts_in_order(const i32* __restrict irn, const i32* __restrict jcn, i32 ne, i32 m,
                                                   i32 n, i32* __restrict cs, std::uint32_t* __restrict rc) {
  const std::uint32_t rows = static_cast<std::uint32_t>(m), cols = static_cast<std::uint32_t>(n);
  const auto out_of_range = [rows, cols](i32 i, i32 j) {
    return (static_cast<std::uint32_t>(i) - 1u >= rows) | (static_cast<std::uint32_t>(j) - 1u >= cols);
  };
  // Entry k, in range, after one in column `before` (0 before the first) that is not later.
  const auto put = [&](i32 k, i32 before) {
    const i32 j = jcn[k];
    for (i32 c = before + 2; c <= j; ++c) cs[c] = k;
    cs[j + 1] = k + 1;
    if constexpr (count) ++rc[irn[k]];
  };
  cs[1] = 1;
  if (ne < 1) {
    for (i32 c = 2; c <= n + 1; ++c) cs[c] = 1;
    return true;
  }
  if (out_of_range(irn[1], jcn[1])) return false;
  put(1, 0);
  i32 k = 2;
  for (; ne - k + 1 >= order_run; k += order_run) {
    std::uint32_t bad = 0, skips = 0;
    for (i32 q = 0; q < order_run; ++q) {
      const i32 j = jcn[k + q], before = jcn[k + q - 1];
      bad |= out_of_range(irn[k + q], j) | (j < before);
      skips |= static_cast<std::uint32_t>(j - before) > 1u;
    }
    if (bad != 0) return false;
    if (skips == 0) {
      i32* const ends = cs + 1;  // ends[j] is cs[j+1]
      for (i32 q = 0; q < order_run; ++q) {
        ends[jcn[k + q]] = k + q + 1;
        if constexpr (count) ++rc[irn[k + q]];
      }
    } else {
      for (i32 q = 0; q < order_run; ++q) put(k + q, jcn[k + q - 1]);
    }
  }
  for (; k <= ne; ++k) {
    if (out_of_range(irn[k], jcn[k]) | (jcn[k] < jcn[k - 1])) return false;
    put(k, jcn[k - 1]);
  }
  for (i32 c = jcn[ne] + 2; c <= n + 1; ++c) cs[c] = ne + 1;
  return true;
}
template <bool count>
bool starts_in_order_plain(const i32* irn, const i32* jcn, i32 ne, i32 m, i32 n, i32* cs, std::uint32_t* rc) {
  return starts_in_order<count>(irn, jcn, ne, m, n, cs, rc);
}
#if defined(__x86_64__)
template <bool count>
__attribute__((target("avx2"))) bool starts_in_order_wide(const i32* irn, const i32* jcn, i32 ne, i32 m, i32 n, i32* cs,
                                                          std::uint32_t* rc) {
  return starts_in_order<count>(irn, jcn, ne, m, n, cs, rc);
}
#else
template <bool count>
bool starts_in_order_wide(const i32* irn, const i32* jcn, i32 ne, i32 m, i32 n, i32* cs, std::uint32_t* rc) {
  return starts_in_order<count>(irn, jcn, ne, m, n, cs, rc);
}
#endif
// starts_in_order, in the wider vectors of a processor that has them; `rc` null: no count.
inline bool find_starts(const i32* irn, const i32* jcn, i32 ne, i32 m, i32 n, i32* cs, std::uint32_t* rc) {
  if (rc == nullptr)
    return vz::has_wide_vectors() ? starts_in_order_wide<false>(irn, jcn, ne, m, n, cs, nullptr)
                                  : starts_in_order_plain<false>(irn, jcn, ne, m, n, cs, nullptr);
  return vz::has_wide_vectors() ? starts_in_order_wide<true>(irn, jcn, ne, m, n, cs, rc)
                                : starts_in_order_plain<true>(irn, jcn, ne, m, n, cs, rc);
}

// The rows in the block form of entries in range, jcn[k] = row_at[irn[k]] for k = 0 .. len-1,
// with the rows as given kept in three bytes each at `given` (as narrow_copy::put writes them);
// once in the wider vectors of a processor that has them, eight entries at a time: their rows'
// places read together (one gather), their bytes by narrow_copy::put_eight.
[[gnu::always_inline]] inline void rows_in_form_from(const i32* irn, i32* jcn, const i32* row_at, std::uint8_t* given,
                                                     std::size_t from, std::size_t len) {
  for (std::size_t k = from; k < len; ++k) {
    const i32 i = irn[k];
    vz::narrow_copy::put(given, k, i);
    jcn[k] = row_at[i];
  }
}
#if defined(__x86_64__)
__attribute__((target("avx2"))) void rows_in_form_wide(const i32* irn, i32* jcn, const i32* row_at, std::uint8_t* given,
                                                       std::size_t len) {
  std::size_t k = 0;
  for (; k + 8 <= len; k += 8) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(irn + k));
    vz::narrow_copy::put_eight(given, k, irn);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(jcn + k), _mm256_i32gather_epi32(row_at, x, 4));
  }
  rows_in_form_from(irn, jcn, row_at, given, k, len);
}
#endif
inline void rows_in_form_kept(const i32* irn, i32* jcn, const i32* row_at, std::uint8_t* given, std::size_t len) {
#if defined(__x86_64__)
  if (vz::has_wide_vectors()) {
    rows_in_form_wide(irn, jcn, row_at, given, len);
    return;
  }
#endif
  rows_in_form_from(irn, jcn, row_at, given, 0, len);
}

// A sequence that never falls, kept for a later comparison: its first value and the step from
// each value to the next, one byte each, a step of 255 or more as the mark 255 in its byte and
// itself in a list aside; or, when a step falls or the list would grow past a sixteenth of
// the sequence, the values themselves. A sequence whose steps are 1 but for a sixteenth of them
// at most (the starts of blocks most of which have one column) may be kept as its first value
// and the steps that are not 1 alone, in the list aside: no byte for each step, and no storage
// of the sequence's length to take.
struct rising_copy {
  static constexpr std::uint8_t aside = 255;
  i32 len = 0, first = 0;
  bvec steps;       // steps[k] = v[k] - v[k-1] for k = 1 .. len-1 (steps[0] unused)
  ivec wide, wide_step;  // the k of each step set aside, in increasing order, and the step
  ovec whole;
  bool ones = false;  // every step not in the list aside is 1 (and `steps` is empty)

  // With `mostly_ones`, the sequence is kept as its steps that are not 1 where they are few
  // enough.
  void keep(const i32* v, i32 n, bool mostly_ones = false) {
    len = n;
    first = n > 0 ? v[0] : 0;
    whole.clear();
    wide.clear();
    wide_step.clear();
    ones = false;
    if (mostly_ones && keep_ones(v, n)) return;
    // Each step's byte is written below, and only those are read: storage as it comes.
    bvec s(static_cast<std::size_t>(std::max(n, 0)));
    const std::size_t most = static_cast<std::size_t>(std::max(n, 0)) / 16;
    // Every step into its byte, with a count of those set aside and a mark of any that falls:
    // one pass without a branch, in runs of a fixed length, which the compiler vectorises. The
    // steps set aside are listed after it, when they are few.
    std::uint8_t* const b = s.data();
    std::size_t marked = 0;
    bool falls = false;
    i32 k = 1;
    const bool wide_vectors = vz::has_wide_vectors();
    for (; n - k >= step_run; k += step_run) {
      const std::uint32_t found = wide_vectors ? step_run_wide(v, b, k) : step_run_plain(v, b, k);
      marked += found >> 1;
      falls = falls || (found & 1u) != 0;
    }
    for (; k < n; ++k) {
      const std::uint32_t found = step_bytes<1>(v, b, k);
      marked += found >> 1;
      falls = falls || (found & 1u) != 0;
    }
    if (!falls && marked <= most) {
      wide.reserve(marked);
      wide_step.reserve(marked);
      // The marks are `marked` of the bytes b[1 .. n-1].
      const std::uint8_t* at = b + 1;
      const std::uint8_t* const end = b + n;
      for (; marked > 0; --marked, ++at) {
        at = static_cast<const std::uint8_t*>(std::memchr(at, aside, static_cast<std::size_t>(end - at)));
        const i32 q = static_cast<i32>(at - b);
        wide.push_back(q);
        wide_step.push_back(static_cast<i32>(static_cast<std::int64_t>(v[q]) - v[q - 1]));
      }
      steps.swap(s);
      return;
    }
    bvec().swap(steps);
    ivec().swap(wide);
    ivec().swap(wide_step);
    copy_to(whole, v, static_cast<std::size_t>(n));
  }
  // The steps that are not 1 into the list aside, in runs of a fixed length whose test for one
  // is a vectorised pass: only a run that has one is looked through. False, the list left
  // empty, when they are more than a sixteenth of the sequence.
  bool keep_ones(const i32* v, i32 n) {
    const std::size_t most = static_cast<std::size_t>(std::max(n, 0)) / 16;
    const auto take = [&](i32 k0, i32 k1) {
      for (i32 k = k0; k < k1; ++k) {
        const std::uint32_t d = static_cast<std::uint32_t>(v[k]) - static_cast<std::uint32_t>(v[k - 1]);
        if (d == 1u) continue;
        wide.push_back(k);
        wide_step.push_back(static_cast<i32>(d));
      }
      return wide.size() <= most;
    };
    i32 k = 1;
    bool few = true;
    for (; few && n - k >= step_run; k += step_run)
      if (steps_not_all_one(v + k - 1, step_run + 1)) few = take(k, k + step_run);
    if (few) few = take(k, n);
    if (!few) {
      wide.clear();
      wide_step.clear();
      return false;
    }
    bvec().swap(steps);
    ones = true;
    return true;
  }
  // Whether v[0 .. len-1] holds the sequence kept. The values are taken modulo 2^32, so that an
  // equal first value and equal steps mean equal values.
  bool same(const i32* v) const {
    if (len < 1) return true;
    if (!whole.empty()) return std::memcmp(v, whole.data(), sizeof(i32) * static_cast<std::size_t>(len)) == 0;
    if (v[0] != first) return false;
    const auto step = [v](i32 k) { return static_cast<std::uint32_t>(v[k]) - static_cast<std::uint32_t>(v[k - 1]); };
    if (ones) {
      // The steps from one set aside to the next are 1: those of k = from .. to-1.
      const auto ones_from = [v](i32 from, i32 to) {
        return !steps_not_all_one(v + from - 1, to - from + 1);  // the values v[from-1] .. v[to-1]
      };
      i32 from = 1;
      for (std::size_t q = 0; q < wide.size(); ++q) {
        if (!ones_from(from, wide[q]) || step(wide[q]) != static_cast<std::uint32_t>(wide_step[q])) return false;
        from = wide[q] + 1;
      }
      return ones_from(from, len);
    }
    if (steps_differ_from(v, steps.data(), len, aside)) return false;
    for (std::size_t q = 0; q < wide.size(); ++q)
      if (step(wide[q]) != static_cast<std::uint32_t>(wide_step[q])) return false;
    return true;
  }
  // v[0 .. len-1] = the sequence kept, written only when it holds something else.
  void put_unless_there(i32* v) const {
    if (same(v)) return;
    if (!whole.empty()) {
      std::memcpy(v, whole.data(), sizeof(i32) * static_cast<std::size_t>(len));
      return;
    }
    v[0] = first;
    std::size_t q = 0;
    if (ones) {
      for (i32 k = 1; k < len; ++k) {
        const bool set_aside = q < wide.size() && wide[q] == k;
        v[k] = static_cast<i32>(static_cast<std::uint32_t>(v[k - 1]) + (set_aside ? static_cast<std::uint32_t>(wide_step[q++]) : 1u));
      }
      return;
    }
    for (i32 k = 1; k < len; ++k) {
      const std::uint8_t d = steps[static_cast<std::size_t>(k)];
      v[k] = v[k - 1] + (d != aside ? d : wide_step[q++]);
    }
  }
};

// The last analysis, kept for the next call that reuses its orders on the same entry pattern:
// such a call assembles the same block form, so it needs only the values put in place, the
// block analyses run again on them, and, when these choose the same block orders, the final
// structure of the last call. What it keeps: the entry pattern and the orders it was built
// from; how the values are assembled (the positions behind the entries); the analysis record
// as the block analyses find it; the rows of the non-triangular blocks; the block orders found;
// and the final structure.
struct last_analysis {
  bool valid = false;
  i32 m = 0, n = 0, ne = 0, minblk = 0;
  vz::narrow_copy irn_in;                 // the entry pattern: the rows; for entries in
  ovec jcn_in;                            // column order,
  svec col_steps;                         // their columns as the steps from one entry's to the
                                          // next's (see column_steps) instead of jcn_in, or,
  ovec col_in;                            // when those do not fit, as the starts of each
                                          // column's run (n + 1 of them)
  ovec diag, strong;                      // the orders: the matching, the block form and its
  rising_copy starts;                     // block starts
  i32 nblock = 0;
  i32 nb = 0, info11 = 0, info12 = 0;
  ivec general_pre, general_fin;          // KEEP(IPTRD+j) before the block analyses and in the
                                          // final structure for the columns j inside the
                                          // non-triangular blocks (all but the first of each):
                                          // the only ones where these differ
  ivec blocks;                            // block sizes and flags before the block analyses
  block_plan plan;                        // the same blocks, for the block analyses
  ivec rows;                              // IRN(NE+p) of the non-triangular blocks
  std::vector<block_result> results;      // the block orders found
  vz::narrow_copy irn_fin, jcn_fin;       // the final structure (before the warnings): IRN,
  vz::narrow_copy keep_perm;              // JCN, the permutations and the column starts
  rising_copy keep_ptr;
  // The assembly as the analysis did it:
  ovec from;                              // for each position the assembly assigns, in position
                                          // order: the entry (0-based) whose value it takes
  i32 low_end = 0, high_start = 0;        // those positions: 1 .. low_end, high_start .. NE
  ovec zero_diags;                        // the positions that start from 0.0 (the triangular
  std::size_t zero_first = 0;             // blocks' diagonals): the first zero_first take an
                                          // added entry (`from` gives them their first, which
                                          // 0.0 is added to), the others none
  pvec rest_added, rest_to;               // the other added entries and their positions, in
                                          // the order of the assembly
  i32 tri_nz = 0, offdiag_nz = 0;         // the structure's statistics (kvma48a2)
  // Where the factorisation after the analysis takes its values from (place_values): the
  // structure's positions 1 .. placed_end, of which the ranges in `moved` (from, to-1 each, in
  // increasing order: the non-triangular blocks' and those off the diagonal blocks) take their
  // entries' values, moved_from() giving the entry of each position in turn, and the others,
  // the triangular blocks', the block form's at the same position. Kept (`moved` not empty)
  // when every position of the form takes one entry and its additions none, and when at most
  // a quarter of the entries move.
  ivec moved;
  i32 placed_end = 0;
  bool placed_ready = false;              // the block form of the last call is in place for it
  float placed_above = 0.0f;              // with it, place_values's diagonals_above
  // Every position of the form takes one entry and its additions none, and no entry repeats a
  // row of its column or lies out of range: the entry map puts each triangular block's diagonal
  // in place as the one value the analysis counted against the tolerance.
  bool single_entries = false;
  // With it, for the factorisation that follows when the values are not placed: every such
  // diagonal lies above placed_above.
  bool above_ready = false;
  zvec lcp_work;                          // work vectors of the block analyses (n + 1)
  pvec iq_work;                           // (each entry written before it is read)

  static bool same(const ovec& v, const i32* p, i32 len) {
    return static_cast<i32>(v.size()) == len && std::equal(v.begin(), v.end(), p);
  }
  static bool same(const ovec& v, const vz::farray<i32>& a) {
    return a.allocated() && same(v, a.data(), a.size());
  }
  static bool same(const rising_copy& v, const vz::farray<i32>& a) {
    return a.allocated() && a.size() == v.len && v.same(a.data());
  }
  static void keep_copy(ovec& v, const vz::farray<i32>& a) {
    copy_to(v, a.data(), a.allocated() ? static_cast<std::size_t>(a.size()) : 0);
  }
  // (A sequence kept so is the block starts, most of whose steps are blocks of one column.)
  static void keep_copy(rising_copy& v, const vz::farray<i32>& a) {
    v.keep(a.allocated() ? a.data() : nullptr, a.allocated() ? static_cast<i32>(a.size()) : 0, true);
  }

  // The sizes and settings, compared before anything else (no array is read).
  bool sizes_fit(i32 m_, i32 n_, i32 ne_, i32 minblk_) const {
    return valid && m_ == m && n_ == n && ne_ == ne && minblk_ == minblk && nblock_save == nblock;
  }
  // Everything but the entry pattern, which take_pattern compares.
  bool fits(i32 m_, i32 n_, i32 ne_, i32 minblk_) const {
    return sizes_fit(m_, n_, ne_, minblk_) && same(diag, diag_perm) && same(strong, strong_perm) &&
           same(starts, block_starts);
  }

  // When irn_given and jcn_given (NE each; they may be IRN and JCN themselves) hold the kept
  // entry pattern, puts the final structure in IRN(1..NE) and JCN(1..NE) and returns true;
  // otherwise writes nothing and returns false. The comparison and the copies each run over
  // whole arrays; an array that holds the final structure already (as the factorisation
  // leaves the store) is only read.
  bool take_pattern(const i32* irn_given, const i32* jcn_given, i32* irn, i32* jcn) const {
    if (ne > 0 && (!irn_in.same(irn_given, static_cast<std::size_t>(ne)) || !same_columns(jcn_given)))
      return false;
    if (ne > 0) {
      irn_fin.put_unless_there(irn, static_cast<std::size_t>(ne));
      jcn_fin.put_unless_there(jcn, static_cast<std::size_t>(ne));
    }
    return true;
  }
  void give_back_pattern(i32* irn, i32* jcn, i32 len) const {
    irn_in.put_unless_there(irn, static_cast<std::size_t>(len));
    if (!col_steps.empty()) {
      i32 j = 0;
      for (i32 k = 0; k < len; ++k) jcn[k] = j += col_steps[static_cast<std::size_t>(k)];
      return;
    }
    if (col_in.empty()) {
      std::copy(jcn_in.begin(), jcn_in.begin() + len, jcn);
      return;
    }
    for (i32 j = 1; j <= n; ++j)
      std::fill(jcn + col_in[static_cast<std::size_t>(j) - 1] - 1, jcn + col_in[static_cast<std::size_t>(j)] - 1, j);
  }
  // JCN(1..NE) holds the kept columns.
  bool same_columns(const i32* jcn) const {
    if (!col_steps.empty()) return !steps_differ(jcn, col_steps.data(), ne);
    if (col_in.empty()) return std::memcmp(jcn, jcn_in.data(), sizeof(i32) * static_cast<std::size_t>(ne)) == 0;
    // Columns that never fall from one entry to the next, and that are j at both ends of each
    // kept run of column j, are j all through it.
    if (vz::falls(jcn, ne)) return false;
    for (i32 j = 1; j <= n; ++j) {
      const i32 b = col_in[static_cast<std::size_t>(j) - 1], e = col_in[static_cast<std::size_t>(j)];
      if (b < e && (jcn[b - 1] != j || jcn[e - 2] != j)) return false;
    }
    return true;
  }

  // KEEP(1..M+N) and the IPTRD and IPTRO sections. The column starts of the final structure
  // rise from IPTRD(1) through IPTRD(N+1), where IPTRO(1) starts, to IPTRO(N+1): they are kept
  // as one rising sequence.
  // The permutations into `perm` and the column starts into `ptr`, each saved once.
  std::size_t perm_len() const { return static_cast<std::size_t>(m) + static_cast<std::size_t>(n); }
  void save_perm(const i32* keep, vz::narrow_copy& perm) const { perm.keep(keep, perm_len()); }
  void save_ptr(const i32* keep, rising_copy& ptr) const { ptr.keep(keep + m + 3 * n, 2 * n + 2); }
  // (What the factorisation leaves of them is what the analysis gave it: only read then.)
  void load_keep(i32* keep, const vz::narrow_copy& perm, const rising_copy& ptr) const {
    perm.put_unless_there(keep, perm_len());
    ptr.put_unless_there(keep + m + 3 * n);
  }
  // f(j, len, q) for the columns j .. j+len-1 inside each non-triangular block of the kept
  // block sizes (all of its columns but the first); q is their place in general_pre and
  // general_fin.
  template <class F>
  void each_general(F f) const {
    std::size_t q = 0;
    i32 j1 = 1;
    for (std::size_t b = 0; b + 1 < blocks.size(); b += 2) {
      const i32 nc = blocks[b];
      if (blocks[b + 1] >= 0) {
        f(j1 + 1, nc - 1, q);
        q += static_cast<std::size_t>(nc - 1);
      }
      j1 += nc;
    }
  }
  // irn_fin from IRN(1..NE) (irn), and `moved` with the entries behind its positions, after
  // irn_fin, from the final structure: behind[p] (IRN(NE+p)) the position that position p of
  // the block form went to, dia[j] (KEEP(IPTRD+j)) the column starts; the form's diagonal
  // blocks' part 1 .. nzd and the rest t+1 .. NE. `plain`: no entry repeats a row of its
  // column and none lies out of range. After `from`, zero_diags and rest_added are kept.
  // (The entries share irn_fin's storage: taken on their own, they would make the storage
  // policy place the call's later blocks on fresh pages.)
  void keep_final_rows(const i32* irn, i32 nzd, i32 t, bool plain, const i32* behind, const i32* dia) {
    moved.clear();
    placed_end = 0;
    placed_ready = false;
    above_ready = false;
    single_entries = plain && rest_added.empty() && zero_first == zero_diags.size();
    std::size_t count = 0;
    const auto each_block = [&](auto f) {
      i32 j1 = 1;
      for (std::size_t b = 0; b + 1 < blocks.size(); b += 2) {
        if (blocks[b + 1] >= 0) f(dia[j1], dia[j1 + blocks[b]]);
        j1 += blocks[b];
      }
    };
    if (plain && rest_added.empty() && zero_first == zero_diags.size()) {
      count = static_cast<std::size_t>(ne - t);
      each_block([&](i32 p0, i32 p1) { count += static_cast<std::size_t>(p1 - p0); });
      if (4 * count > static_cast<std::size_t>(ne)) count = 0, plain = false;
    } else {
      plain = false;
    }
    irn_fin.keep(irn, static_cast<std::size_t>(ne), count);
    if (!plain) return;
    i32* const to = irn_fin.tail();
    std::size_t base = 0;
    // Positions b .. e-1 of the form, which go to fb .. fb + e-b-1.
    const auto take = [&](i32 b, i32 e, i32 fb) {
      for (i32 p = b; p < e; ++p) to[base + static_cast<std::size_t>(behind[p] - fb)] = from[static_cast<std::size_t>(p) - 1];
      moved.push_back(fb);
      moved.push_back(fb + e - b);
      base += static_cast<std::size_t>(e - b);
    };
    each_block([&](i32 p0, i32 p1) { take(p0, p1, p0); });
    take(t + 1, ne + 1, nzd + 1);
    placed_end = nzd + ne - t;
  }
  const i32* moved_from() const { return irn_fin.tail(); }

  // Whether a reusing call puts the block form's values in place at every position that the
  // assembly assigns (but those off the diagonal blocks where the values may be placed: see
  // gather_form), as against only at the non-triangular blocks.
  bool form_gathered_whole() const { return !moved.empty() || !single_entries; }
  // Whether that takes the part off the diagonal blocks too: where no value moves, the
  // factorisation reads the form as it is.
  bool off_part_gathered() const { return moved.empty(); }
  // The values of the block form from the entries' A(1..NE) (a[k - 1] is A(k)), for a reusing
  // call: each position the assembly assigns takes its entry's value, in position order, into
  // A(NE+p). Where the values may be placed, place_values takes the values of the part off the
  // diagonal blocks from the entries themselves, as the structure orders them, and the
  // factorisation that puts them in place itself does not read the form: nothing reads that
  // part, which takes no value here (every position then takes one entry and no addition).
  // (A gather of independent loads: unrolled, so that more of them are under way at once.)
  void gather_form(float* a, i32 len) const {
    float* const form = a + len - 1;  // form[p] is A(NE+p)
    const i32* const at = from.data();  // at[p - 1]: the entry of position p
#pragma GCC unroll 8
    for (i32 p = 1; p <= low_end; ++p) form[p] = a[at[p - 1]];
    if (off_part_gathered()) {
#pragma GCC unroll 8
      for (i32 p = high_start; p <= len; ++p) form[p] = a[at[p - 1]];
    }
  }

  // KEEP(IPTRD+j) (iptrd[j]) at those columns, into `to`.
  void take_general(ivec& to, const i32* iptrd) {
    to.clear();
    each_general([&](i32 j, i32 len, std::size_t) { to.insert(to.end(), iptrd + j, iptrd + j + len); });
  }
};

last_analysis last;

// Has the system back at once the pages of v(NE+1..2NE) (LA >= 2NE), which the analysis writes
// through next and a first analysis finds fresh, instead of a fault for each as the writes get
// there: where v is short enough to lie on small pages. An array placed whole on large pages
// takes a fault for each 2 MB only, each cleared just before the writes reach it.
template <class T>
void take_in_upper_half(vz::fview<T> v, i32 ne) {
  if (sizeof(T) * static_cast<std::size_t>(v.size()) < vz::array_storage::large_pages_from())
    vz::os::populate_pages(v.data() + ne, sizeof(T) * static_cast<std::size_t>(ne));
}

// The inputs of one analysis, and the state it shares between its steps.
struct analysis {
  i32 m, n, ne, la;
  vz::fview<float> av;
  vz::fview<i32> irnv, jcnv, keepv;
  vz::ref1<float> A;
  vz::ref1<i32> IRN, JCN, KEEP, INFO;
  vz::ma48_keep_offsets off;
  float& rinfo;
  vz::farray<i32>& lindepj;
  vz::farray<float> cntl5;
  vz::farray<i32> icntl5;
  float tol = 0.0f;
  i32 minblk = 0;
  // Runs before a whole analysis of a call that does not reuse the last one, when set.
  const std::function<void()>* before_whole = nullptr;
  void whole_follows() const {
    if (before_whole != nullptr && *before_whole) (*before_whole)();
  }
  // The entries' rows and columns, NE each, when the caller holds them in arrays of its own
  // (null: IRN(1..NE) and JCN(1..NE)). The analysis reads them there and writes IRN and JCN only
  // with what it makes of them.
  const i32* given_irn = nullptr;
  const i32* given_jcn = nullptr;

  i32 nb = 0;
  // The block form's positions 1 .. form_kept-1: the triangular blocks before the first block
  // the block analyses take, which they neither read nor write over in IRN(NE+1..).
  i32 form_kept = 1;
  // Whether the assembly's walk wrote the rows of the block form into IRN(1..NE) itself (see
  // build): then IRN(p) holds them for every position of the diagonal blocks and off them.
  bool rows_placed = false;
  // The row order (loc_col_perm) and the column order (iw_iq) the block analyses find, by
  // positions of the block form. A triangular block keeps both: loc_col_perm holds the identity
  // there, which the final structure reads for the rows of every block; iw_iq is read at the
  // columns of the non-triangular blocks only, and is left as it is at the others (its storage
  // is taken as it comes).
  zvec loc_col_perm;
  pvec iw_iq;
  block_plan plan;  // the blocks of the block form, when a whole analysis takes them
  i32 kb = 0;
  bool reuse_worked = true, save_reuse_flag = false;
  std::vector<block_result> results;
  // After the block analyses: whether their results differ from what `results` held before in
  // block, pivot count or orders (the results go over those held, block by block).
  bool results_differ = false;
  std::int64_t blocks_space = 0, largest_block = 0;

  analysis(i32 m_, i32 n_, i32 ne_, i32 la_, vz::fview<float> a, vz::fview<i32> irn, vz::fview<i32> jcn,
           vz::fview<i32> keep, vz::fview<float> cntlv, vz::fview<i32> icntlv, vz::fview<i32> infov,
           float& rinfo_, vz::farray<i32>& lindepj_)
      : m(m_), n(n_), ne(ne_), la(la_), av(a), irnv(irn), jcnv(jcn), keepv(keep), A(vz::one_based(a)),
        IRN(vz::one_based(irn)), JCN(vz::one_based(jcn)), KEEP(vz::one_based(keep)),
        INFO(vz::one_based(infov)), off(m_, n_), rinfo(rinfo_), lindepj(lindepj_) {
    cntl5.allocate({4});
    icntl5.allocate({7});
    for (int k = 1; k <= 4; ++k) cntl5(k) = cntlv(k);
    for (int k = 1; k <= 5; ++k) icntl5(k) = icntlv(k);
    icntl5(6) = icntl5(7) = 0;
    tol = std::max(cntlv(4), 0.0f);
    minblk = icntlv(6);
  }

  void start_info() {
    for (int k = 1; k <= 12; ++k) INFO(k) = 0;
    INFO(3) = 2 * ne;
    INFO(4) = ne;
    INFO(10) = std::min(m, n);
    rinfo = 0.0f;
  }

  bool build(bool quiet, const std::vector<block_result>* injected);
  void block_analyses(const std::vector<block_result>* injected, bool reusing = false, const i32* starts = nullptr,
                      const block_plan* kept = nullptr, const i32* tri_above = nullptr);
  void space_estimates();
  void final_structure(i32 nzd, i32 t, const i32* from, const pvec* added);
  void finish();
  void finish_store_and_flags();
  void structure_statistics();
};

// Pivot order of every diagonal block, from the last block to the first, on the block form
// that A(NE+1..), IRN(NE+1..) and KEEP hold. With `injected`, the non-triangular blocks take the
// results given (of the same blocks on the same values) instead of being analysed. `reusing`:
// the work vectors come from the kept analysis, whose triangular blocks left them the identity
// order there already. `starts` (when set): the block form's column starts, starts[j] for
// j = 1 .. N+1, instead of KEEP(IPTRD+j). `kept` (when set): the blocks as KEEP holds them, as
// the kept analysis found them; otherwise they are taken from KEEP into `plan`. `tri_above`
// (when set): how many of the triangular blocks' diagonals lie above the tolerance, counted as
// their values were put in place.
void analysis::block_analyses(const std::vector<block_result>* injected, bool reusing, const i32* starts,
                              const block_plan* kept, const i32* tri_above) {
  using m_ma50flo::attempt_reuse;
  kvma48a1::maxnzbeforediag = 0;
  kvma48a1::maxnzbeforediagblocknumber = -1;
  kvma48a1::maxnzbeforediagblocksize = -1;
  const i32* const diag = starts != nullptr ? starts : keepv.data() + off.iptrd - 1;  // diag[j]: IPTRD(j)
  if (kept == nullptr)
    plan.make(nb, [&](i32 jb) { return KEEP(off.nblock + 3 * jb); }, [&](i32 jb) { return KEEP(off.mblock + 3 * jb); });
  const block_plan& blocks = kept != nullptr ? *kept : plan;
  reuse_worked = true;
  save_reuse_flag = attempt_reuse;
  kb = 0;
  // The results go over those of an earlier call, whose vectors keep their storage.
  std::size_t nres = 0;
  const std::size_t held = results.size();
  results_differ = false;
  blocks_space = largest_block = 0;
  std::size_t next_injected = 0;
  vz::farray<i32> info5({7});
  const float* const form = av.data() + ne - 1;  // form[p] is A(NE+p)
  // The diagonals above the tolerance in the triangular blocks of columns j1 .. j2.
  const auto triangular = [&](i32 j1, i32 j2) {
    if (tri_above == nullptr) {
      i32 above = 0;
      for (i32 j = j1; j <= j2; ++j) above += std::fabs(form[diag[j]]) > tol ? 1 : 0;
      INFO(5) += above;
    }
    if (reusing) return;
    // loc_col_perm(j) = j, in runs of a fixed length, which the compiler vectorises (std::iota
    // it does not).
    i32* const perm = loc_col_perm.data();
    constexpr i32 run = 64;
    i32 j = j1;
    for (; j2 - j + 1 >= run; j += run)
      for (i32 k = 0; k < run; ++k) perm[j + k] = j + k;
    for (; j <= j2; ++j) perm[j] = j;
  };
  const auto general = [&](i32 jb, i32 j1, i32 nc) {
    const i32 j2 = j1 + nc - 1;
    const i32 p0 = diag[j1];
    const i32 nzb = diag[j2 + 1] - p0;
    for (i32 q = p0; q < p0 + nzb; ++q) IRN(ne + q) -= j1 - 1;
    for (i32 j = j1; j <= j2; ++j) iw_iq[static_cast<std::size_t>(j)] = diag[j] - p0 + 1;
    const i32 nr = nc;
    if (nzb > kvma48a1::maxnzbeforediag) {
      kvma48a1::maxnzbeforediag = nzb;
      kvma48a1::maxnzbeforediagblocknumber = jb;
      kvma48a1::maxnzbeforediagblocksize = nr;
    }
    INFO(7) = std::max(INFO(7), nr);
    INFO(8) += nc;
    INFO(9) += nzb;
    float rinfo5 = 0.0f;
    if (nres == results.size()) results.emplace_back(), results_differ = true;
    block_result& r = results[nres++];
    if (injected) {
      r = (*injected)[next_injected++];
      std::copy(r.ip.begin(), r.ip.end(), loc_col_perm.begin() + j1);
      std::copy(r.iq.begin(), r.iq.end(), iw_iq.begin() + j1);
      KEEP(off.mblock + 3 * jb) = r.np;
      for (int k = 1; k <= 7; ++k) info5(k) = r.info5[static_cast<std::size_t>(k - 1)];
      rinfo5 = r.rinfo5;
      attempt_reuse = r.reuse_after;
    } else {
      const bool had_set = lindepj.allocated();
      const i32 lblk = la - ne - p0 + 1;
      m_ma50flo::ma48interface(nr, nc, nzb, lblk, vz::section(av, ne + p0, lblk),
                               vz::section(irnv, ne + p0, lblk), vz::view_of(iw_iq.data() + j1, nc),
                               cntl5.view(), icntl5.view(), vz::view_of(loc_col_perm.data() + j1, nc),
                               KEEP(off.mblock + 3 * jb), info5.view(), rinfo5, jb, lindepj);
      if (info5(5) != nr && !had_set && lindepj.allocated()) {
        for (i32 e = 1; e <= lindepj.size(); ++e) lindepj(e) = KEEP(m + j1 - 1 + lindepj(e));
      }
      const auto ip = loc_col_perm.begin() + j1;
      const auto iq = iw_iq.begin() + j1;
      results_differ = results_differ || r.jb != jb || r.np != KEEP(off.mblock + 3 * jb) ||
                       r.ip.size() != static_cast<std::size_t>(nc) || r.iq.size() != static_cast<std::size_t>(nc) ||
                       !std::equal(r.ip.begin(), r.ip.end(), ip) || !std::equal(r.iq.begin(), r.iq.end(), iq);
      r.jb = jb;
      r.ip.assign(ip, ip + nc);
      r.iq.assign(iq, iq + nc);
      r.np = KEEP(off.mblock + 3 * jb);
      for (int k = 1; k <= 7; ++k) r.info5[static_cast<std::size_t>(k - 1)] = info5(k);
      r.rinfo5 = rinfo5;
      r.reuse_after = attempt_reuse;
      r.space = m_ma50flo::block_space;
    }
    blocks_space += r.space;
    largest_block = std::max<std::int64_t>(largest_block, static_cast<std::int64_t>(nzb) + 2 + nr);
    for (i32 j = j1; j <= j2; ++j) {
      loc_col_perm[static_cast<std::size_t>(j)] += j1 - 1;
      iw_iq[static_cast<std::size_t>(j)] += j1 - 1;
    }
    if (info5(1) == 1 && INFO(1) == 0) INFO(1) = 2;
    INFO(2) += info5(2);
    INFO(3) = std::max(INFO(3), ne + p0 - 1 + info5(3));
    INFO(5) += info5(5);
    INFO(6) += info5(6);
    rinfo += rinfo5;
    ++kb;
    KEEP(off.iptrl + kb) = info5(4);
    KEEP(off.iptru + kb) = info5(4) - 2 * nr;
  };
  const auto after_block = [&] {
    if (reuse_worked) reuse_worked = attempt_reuse;
    attempt_reuse = save_reuse_flag;
  };
  // The triangular blocks first: each touches only its own columns and leaves the reuse flag as
  // it found it, so that they come to the same as taken one by one between the others.
  if (tri_above != nullptr) INFO(5) += *tri_above;
  for (std::size_t q = 0; q + 1 < blocks.tri_runs.size(); q += 2) triangular(blocks.tri_runs[q], blocks.tri_runs[q + 1]);
  if (!blocks.tri_runs.empty()) after_block();
  for (std::size_t q = 0; q + 2 < blocks.general.size(); q += 3) {
    general(blocks.general[q], blocks.general[q + 1], blocks.general[q + 2]);
    after_block();
  }
  if (nres != held) results_differ = true;
  results.resize(nres);
}

void analysis::space_estimates() {
  if (m_ma50flo::attempt_reuse)
    msg(reuse_worked ? " ReUse of pivots successful" : " Only part of previous pivots have been reused");
  i32 s = ne;
  for (i32 q = kb; q >= 1; --q) {
    INFO(4) = std::max(INFO(4), KEEP(off.iptrl + q) + s);
    s += KEEP(off.iptru + q);
  }
  INFO(3) = std::max(INFO(3), INFO(4));
}

// The structure in pivot order; IRN(NE+p) records where old position p went; the final
// permutations and the entry map.
//
// The pivot order changes the order of the columns and rows inside the non-triangular blocks
// only: a triangular block keeps both (loc_col_perm is the identity there), so that
// its columns keep their starts and their part of the diagonal blocks keeps its positions. The
// starts the new ones go over, those of a non-triangular block's columns, are taken aside block
// by block. The block form takes positions 1 .. nzd in the diagonal blocks and t+1 .. NE off
// them; `from` (when set) and `added` are the assembly's record of its entries (see build).
void analysis::final_structure(i32 nzd, i32 t, const i32* from, const pvec* added) {
  // The block form in IRN(NE+1..2NE) again where it is read below, from the copy in IRN(1..NE):
  // the non-triangular blocks' part, the gap between the two parts (zeros) and the part off the
  // diagonal blocks. A triangular block's positions take their own numbers there instead.
  {
    const i32* const dia = keepv.data() + off.iptrd - 1;  // dia[j] is KEEP(IPTRD+j)
    const i32* const low = irnv.data() - 1;  // low[p] is IRN(p)
    i32* const high = irnv.data() + ne - 1;  // high[p] is IRN(NE+p)
    for (std::size_t g = 0; g + 2 < plan.general.size(); g += 3) {
      const i32 j1 = plan.general[g + 1], nc = plan.general[g + 2];
      std::copy(low + dia[j1], low + dia[j1 + nc], high + dia[j1]);
    }
    std::copy(low + nzd + 1, low + ne + 1, high + nzd + 1);
  }
  // The widest non-triangular block.
  std::size_t widest = 0;
  for (std::size_t g = 0; g + 2 < plan.general.size(); g += 3)
    widest = std::max(widest, static_cast<std::size_t>(plan.general[g + 2]));
  i32* const irn = irnv.data() - 1;  // irn[q] is IRN(q)
  i32* const dia = keepv.data() + off.iptrd - 1;  // dia[j] is KEEP(IPTRD+j)
  i32* const offd = keepv.data() + off.iptro - 1;  // offd[j] is KEEP(IPTRO+j)
  // A non-triangular block's columns j1..j2 as the block form has them: at[j - j1] is the
  // start of column j, for j = j1 .. j2+1, of the array `from`.
  ivec at(widest + 1);
  const auto take_starts = [&](const i32* from, i32 j1, i32 j2) { std::copy(from + j1, from + j2 + 2, at.begin()); };
  // The diagonal blocks' part: column j from dia[j] to dia[j+1]-1. A triangular block's rows
  // are those of the block form, which IRN(q) holds already from the first block the block
  // analyses took on.
  for (std::size_t r = 0; r + 1 < plan.tri_runs.size(); r += 2) {
    const i32 p0 = dia[plan.tri_runs[r]], p1 = dia[plan.tri_runs[r + 1] + 1];
    if (p0 < form_kept && !rows_placed) std::copy(irn + ne + p0, irn + ne + std::min(p1, form_kept), irn + p0);
    // In runs of a fixed length, which the compiler vectorises (std::iota it does not).
    i32* const behind = irn + ne;
    constexpr i32 run = 64;
    i32 p = p0;
    for (; p1 - p >= run; p += run)
      for (i32 k = 0; k < run; ++k) behind[p + k] = p + k;
    for (; p < p1; ++p) behind[p] = p;
  }
  for (std::size_t g = 0; g + 2 < plan.general.size(); g += 3) {
    const i32 j1 = plan.general[g + 1], j2 = j1 + plan.general[g + 2] - 1;
    take_starts(dia, j1, j2);
    i32 d = at[0];
    for (i32 k = j1; k <= j2; ++k) {
      const std::size_t c = static_cast<std::size_t>(iw_iq[static_cast<std::size_t>(k)] - j1);
      dia[k] = d;
      for (i32 q = at[c], qend = at[c + 1]; q < qend; ++q) {
        irn[d] = loc_col_perm[static_cast<std::size_t>(irn[ne + q])];
        irn[ne + q] = d;
        ++d;
      }
    }
  }
  // The parts off them, column by column in the pivot order: column j of the block form from
  // offd[j+1]+1 to offd[j] (its entries were placed downwards).
  {
    i32 o = nzd + 1;
    // A row of a triangular block keeps its place (loc_col_perm holds the identity there): only
    // the rows from the first non-triangular block's first to the last one's last are looked up.
    i32 span_first = n + 1, span_last = 0;
    for (std::size_t g = 0; g + 2 < plan.general.size(); g += 3) {
      span_first = std::min(span_first, plan.general[g + 1]);
      span_last = std::max(span_last, plan.general[g + 1] + plan.general[g + 2] - 1);
    }
    const std::uint32_t span = span_last < span_first ? 0u : static_cast<std::uint32_t>(span_last - span_first) + 1u;
    const i32* const row_place = loc_col_perm.data();
    const auto row_at = [&](i32 r) { return static_cast<std::uint32_t>(r - span_first) < span ? row_place[r] : r; };
    const auto place_off = [&](i32 qfirst, i32 qlast) {
      for (i32 q = qfirst; q <= qlast; ++q) {
        irn[o] = row_at(irn[ne + q]);
        irn[ne + q] = o;
        ++o;
      }
    };
    // The non-triangular blocks not reached yet: plan.general[0 .. left-1], the last first.
    std::size_t left = plan.general.size() / 3 * 3;
    for (i32 k = 1; k <= n;) {
      if (left > 0 && plan.general[left - 2] == k) {
        const i32 j1 = k, j2 = j1 + plan.general[left - 1] - 1;
        take_starts(offd, j1, j2);
        for (; k <= j2; ++k) {
          const std::size_t c = static_cast<std::size_t>(iw_iq[static_cast<std::size_t>(k)] - j1);
          offd[k] = o;
          place_off(at[c + 1] + 1, at[c]);
        }
        left -= 3;
        continue;
      }
      // The columns k .. b up to the next non-triangular block (or the last column), whose order
      // stays. Their entries lie from bottom+1 to top, column k's highest, and keep their order
      // inside each column. Where they are fewer than half the columns, most columns have none
      // or one, and a loop for each column would mispredict its ends: position q goes to c - q
      // instead, which puts every column's entries on its own new positions, in the reverse
      // order, in one pass over the entries; the columns of two entries or more are then turned
      // round. Otherwise the columns are taken one by one.
      const i32 b = left > 0 ? plan.general[left - 2] - 1 : n;
      const i32 top = offd[k], bottom = offd[b + 1];
      if (2 * static_cast<std::int64_t>(top - bottom) > b - k + 1) {
        for (; k <= b; ++k) {
          const i32 qlast = offd[k];
          offd[k] = o;
          place_off(offd[k + 1] + 1, qlast);
        }
        continue;
      }
      const i32 c = o + top;
      for (i32 q = bottom + 1; q <= top; ++q) {
        irn[c - q] = row_at(irn[ne + q]);
        irn[ne + q] = c - q;
      }
      o = c - bottom;  // the new start of column b+1
      // Column j's new start, c - offd[j], for every column first; then the columns of two
      // entries or more, each on its own positions, turned round in any order. Both in runs of
      // a fixed length, which the compiler vectorises: the second tests a run's columns together
      // and takes them one by one only where one of them has two entries or more.
      constexpr i32 run = 16;
      i32 j = k;
      for (; b - j + 1 >= run; j += run)
        for (i32 q = 0; q < run; ++q) offd[j + q] = c - offd[j + q];
      for (; j <= b; ++j) offd[j] = c - offd[j];
      // The column from `start` to next-1.
      const auto turn_round = [&](i32 start, i32 next) {
        if (next - start < 2) return;
        for (i32 q = c - next + 1; q <= c - start; ++q) irn[ne + q] = start + next - 1 - irn[ne + q];
        std::reverse(irn + start, irn + next);
      };
      // Columns k .. b-1 (each ends where the next starts), then column b.
      j = k;
      for (; b - j >= run; j += run) {
        i32 long_ones = 0;
        for (i32 q = 0; q < run; ++q) long_ones |= offd[j + q + 1] - offd[j + q] >= 2 ? 1 : 0;
        if (long_ones != 0)
          for (i32 q = 0; q < run; ++q) turn_round(offd[j + q], offd[j + q + 1]);
      }
      for (; j < b; ++j) turn_round(offd[j], offd[j + 1]);
      turn_round(offd[b], o);
      k = b + 1;
    }
    offd[n + 1] = o;
  }
  // The rows in the pivot order: those of the non-triangular blocks move. The row at position p
  // of the block form is strong_perm(p).
  for (std::size_t g = 0; g + 2 < plan.general.size(); g += 3) {
    const i32 j1 = plan.general[g + 1], nc = plan.general[g + 2];
    for (i32 p = j1; p < j1 + nc; ++p) KEEP(strong_perm(p)) = loc_col_perm[static_cast<std::size_t>(p)];
  }
  // The columns in the pivot order: those of the non-triangular blocks move.
  for (std::size_t g = 0; g + 2 < plan.general.size(); g += 3) {
    const i32 j1 = plan.general[g + 1], nc = plan.general[g + 2];
    i32* const col = keepv.data() + m - 1;  // col[k] is KEEP(M+k)
    std::copy(col + j1, col + j1 + nc, at.begin());
    for (i32 k = j1; k < j1 + nc; ++k) col[k] = at[static_cast<std::size_t>(iw_iq[static_cast<std::size_t>(k)] - j1)];
  }
  // Entry map. With the entry that each position took first (from[p - 1] for position p) and
  // the entries added to an earlier one (`added`), the entries of the positions that move are
  // sent on where those went: a triangular block's positions keep their numbers.
  i32* const jcn = jcnv.data() - 1;
  const i32* const behind = irnv.data() + ne - 1;  // behind[p] is IRN(NE+p)
  if (from != nullptr) {
    const auto send_on = [&](i32 p0, i32 p1) {
      for (i32 p = p0; p < p1; ++p) jcn[from[p - 1] + 1] = behind[p];
    };
    for (std::size_t g = 0; g + 2 < plan.general.size(); g += 3) {
      const i32 j1 = plan.general[g + 1], nc = plan.general[g + 2];
      send_on(dia[j1], dia[j1 + nc]);
    }
    send_on(t + 1, ne + 1);
    for (const i32 e : *added) jcn[e] = behind[jcn[e]];
    return;
  }
  // Otherwise a gather over the entries; an ignored entry points to position NE.
  const i32 saved = IRN(ne);
  IRN(ne) = ne;
  {
    // The places it reads a few entries on are fetched ahead.
    constexpr i32 ahead = 32;
    const i32 lead = std::max(ne - ahead, 0);
    for (i32 k = 1; k <= lead; ++k) {
      vz::prefetch(behind + jcn[k + ahead]);
      jcn[k] = behind[jcn[k]];
    }
    for (i32 k = lead + 1; k <= ne; ++k) jcn[k] = behind[jcn[k]];
  }
  IRN(ne) = saved;
}

// The warnings, the statistics of the stored structure, and the reuse flag for the next call.
void analysis::finish() {
  finish_store_and_flags();
  structure_statistics();
}

// The store the factorisation needs (the stored matrix, the factors of every block and the room
// the factorisation asks for before it starts a block), the warning flags, and reuse allowed.
void analysis::finish_store_and_flags() {
  factor_space = static_cast<std::int64_t>(KEEP(off.iptro + n + 1)) - 1 + blocks_space + largest_block;
  if (INFO(11) > 0) {
    INFO(1) += 1;
    JCN(1) = -JCN(1);
  } else if (INFO(12) > 0) {
    INFO(1) += 1;
  }
  m_ma50flo::attempt_reuse = true;
}

// The entries of the triangular blocks and those off the diagonal blocks (kvma48a2).
void analysis::structure_statistics() {
  kvma48a2::totnztriangblocks = 0;
  for (std::size_t q = 0; q + 1 < plan.tri_runs.size(); q += 2)
    kvma48a2::totnztriangblocks += KEEP(off.iptrd + plan.tri_runs[q + 1] + 1) - KEEP(off.iptrd + plan.tri_runs[q]);
  // The final structure's columns off the diagonal blocks follow one another: KEEP(IPTRO+j)
  // rises from KEEP(IPTRD+N+1) at j = 1 to the end of the last at j = N+1, so that their
  // entries are the difference of the two ends.
  kvma48a2::totnzoffdiagonal = std::max(KEEP(off.iptro + n + 1) - KEEP(off.iptro + 1), 0);
}

// The whole analysis. `quiet`: the two reuse messages were written already. Returns false when
// it ended early (structurally singular, or a stop).
bool analysis::build(bool quiet, const std::vector<block_result>* injected) {
  using m_ma50flo::attempt_reuse;
  // What an earlier analysis kept is replaced: given back before this one takes its room. The
  // entry pattern as given is kept for the next call; it is taken late (below), when the
  // matching's work is gone: the rows as soon as the matching ends, the columns from the column
  // lists before these go. So is the work storage an earlier factorisation kept.
  last = last_analysis{};
  ma50_give_back_work();
  bool keep_for_next = copy_unchanged_form && keep_for_next_call;
  vz::narrow_copy irn_given;
  ovec jcn_given;

  // The entries as given: in_irn[k], in_jcn[k] for k = 1 .. NE.
  const i32* in_irn = (given_irn != nullptr ? given_irn : irnv.data()) - 1;
  const i32* in_jcn = (given_jcn != nullptr ? given_jcn : jcnv.data()) - 1;
  // Whether JCN(1..NE) holds what the analysis made of the entries already.
  bool jcn_written = false;
  // Puts the entries given apart into IRN(1..NE), and JCN(1..NE) while the analysis has not
  // written there, as an analysis that stops early leaves them; and, before the column lists of
  // entries not in column order are made, for the analysis to read them there.
  const auto input_in_place = [&] {
    if (in_irn != irnv.data() - 1) std::copy(in_irn + 1, in_irn + 1 + ne, irnv.data());
    if (in_jcn != jcnv.data() - 1 && !jcn_written) std::copy(in_jcn + 1, in_jcn + 1 + ne, jcnv.data());
    in_irn = irnv.data() - 1;
    in_jcn = jcnv.data() - 1;
  };

  // Column lists, each from the column's last entry back to its first, as segments
  // colstart(j) .. colstart(j+1)-1 of colorder. JCN keeps the columns; an entry out of range
  // gets column 0. Written whole below: by the search for the columns' starts of entries in
  // column order, otherwise cleared for the counts.
  ovec colstart = owork(n + 1);
  // An entry counts when 1 <= i <= m and 1 <= j <= n (m, n >= 1): one unsigned test each.
  const auto in_range = [um = static_cast<std::uint32_t>(m), un = static_cast<std::uint32_t>(n)](i32 i, i32 j) {
    return (static_cast<std::uint32_t>(i) - 1u < um) & (static_cast<std::uint32_t>(j) - 1u < un);
  };
  // Entries given in column order, every one in range (as the programs give them): column j's
  // entries are themselves the places colstart(j) .. colstart(j+1)-1, its list needs no array.
  bool ordered = lists_from_column_order;
  // Whether the matching kept from the last call is taken again (then no matching is made).
  const bool matching_kept = attempt_reuse && is_permutation(diag_perm, n);
  // rowcount(i+1): the entries in row i, for the matching, which takes it over as its graph's
  // column starts. Entries in column order have their rows counted as the columns' starts are
  // found, and the compression then makes the matching's graph as it goes (rows_counted); the
  // compression counts them otherwise.
  graphgenbp::uvec rowcount;
  bool rows_counted = false;
  if (ordered) {
    // The columns' starts, with the rows' counts for the matching when one is made, in one pass
    // over the entries (see starts_in_order).
    if (matching_kept) {
      ordered = find_starts(in_irn, in_jcn, ne, m, n, colstart.data(), nullptr);
    } else {
      rowcount = graphgenbp::uvec(static_cast<std::size_t>(std::max(m, n)) + 2);
      ordered = find_starts(in_irn, in_jcn, ne, m, n, colstart.data(), rowcount.data() + 1);
      rows_counted = ordered;
      if (!ordered) graphgenbp::uvec().swap(rowcount);
    }
  }
  if (!ordered) std::fill(colstart.begin(), colstart.end(), 0);
  ovec colorder;
  if (!ordered) {
    // The lists below read the entries from IRN and JCN, where an entry out of range loses its
    // column.
    input_in_place();
    for (i32 k = 1; k <= ne; ++k) {
      const i32 i = IRN(k), j = JCN(k);
      if (in_range(i, j)) ++colstart[static_cast<std::size_t>(j) + 1];
    }
    colstart[1] = 1;
    // colstart(j+1): where column j's segment starts, and, as the entries are taken from the
    // last to the first, where its next one goes; past them it is where column j+1's starts.
    i32 s = 1;
    for (i32 j = 1; j <= n; ++j) {
      const i32 c = colstart[static_cast<std::size_t>(j) + 1];
      colstart[static_cast<std::size_t>(j) + 1] = s;
      s += c;
    }
    colorder = owork(std::max(ne, 1));
    for (i32 k = ne; k >= 1; --k) {
      const i32 i = IRN(k), j = JCN(k);
      if (in_range(i, j)) {
        colorder[static_cast<std::size_t>(colstart[static_cast<std::size_t>(j) + 1]++)] = k;
      } else {
        INFO(12) += 1;
        JCN(k) = 0;
      }
    }
  }
  const i32* const corder = ordered ? nullptr : colorder.data();
  // Compressed pattern (duplicates dropped) in IRN(NE+1 .. NE+nza): column j from
  // pattern_starts(j) to pattern_starts(j+1)-1. Where no column repeats a row of entries in
  // column order, these are the columns' starts themselves; otherwise iptra holds them.
  // Marks for each row, taken (zeroed) by the compression's paths that use them: the one that
  // makes the matching's graph never does.
  zvec lastc;
  const auto take_marks = [&] {
    if (lastc.empty())
      lastc = work(std::max(m, n));
    else
      std::fill(lastc.begin(), lastc.end(), 0);
  };
  ovec iptra;
  i32* pattern_starts = nullptr;
  bool columns_in_jcn = true;  // JCN(1..NE) holds the columns (until the assembly)
  // The matching's graph, when the compression made it.
  graphgenbp::graph made_graph;
  bool graph_made = false;
  const auto compress = [&] {
    // Entries in column order with their rows counted: the compressed pattern and the matching's
    // graph on it in one pass, while no column repeats a row (which sends the pattern to the walk
    // below; the marks are not touched on the way).
    const bool counted = rows_counted && ordered && columns_in_jcn;
    rows_counted = false;
    if (counted) {
      take_in_upper_half(irnv, ne);  // the pattern goes to IRN(NE+1..2NE)
      // The rows were counted from these very entries as the columns' starts were found.
      if (mc21_methods::graph_from_columns(made_graph, n, in_irn, colstart.data(), irnv.data() + ne - 1,
                                           std::move(rowcount), mc21_methods::counted_from_entries{})) {
        graph_made = true;
        pattern_starts = colstart.data();
        return ne;
      }
    }
    // Entries in column order whose kept matching is taken again (no matching follows, so no
    // row is counted): while no column repeats a row, the compressed pattern is the rows with
    // each column's list reversed in place, and its columns start where the entries' do: one
    // pass over the entries without a loop per column. A repeated row sends the pattern to the
    // walk below, from clean marks, and so does a pattern built again after the assembly, which
    // wrote over JCN.
    if (matching_kept && ordered && columns_in_jcn) {
      const i32* const irn = in_irn;
      const i32* const jcn = in_jcn;
      i32* const form = irnv.data() + ne - 1;  // form[q] is IRN(NE+q)
      const i32* const cs = colstart.data();
      bool repeats = false;
      take_marks();
      if (m >= repeat_bits_from) {
        // A bit for each row, in the first words of lastc, set for the rows of one column and
        // cleared after it (a bit left set would only send the pattern to the walk below): the
        // bits stay in the cache where a mark for each row would not, and the rest of lastc is
        // never touched.
        auto* const bits = reinterpret_cast<std::uint32_t*>(lastc.data());
        for (i32 j = 1; j <= n; ++j) {
          const i32 b = cs[j], e = cs[j + 1];
          for (i32 k = b; k < e; ++k) {
            const i32 i = irn[k];
            const std::uint32_t w = bits[i >> 5], bit = 1u << (i & 31);
            repeats |= (w & bit) != 0;
            bits[i >> 5] = w | bit;
            form[b + e - 1 - k] = i;
          }
          for (i32 k = b; k < e; ++k) bits[irn[k] >> 5] = 0;
        }
      } else {
        // The last column with an entry in each row.
        i32* const marks = lastc.data();
        for (i32 k = 1; k <= ne; ++k) {
          const i32 i = irn[k], j = jcn[k];
          repeats |= marks[i] == j;
          marks[i] = j;
          form[cs[j] + cs[j + 1] - 1 - k] = i;
        }
      }
      if (!repeats) {
        pattern_starts = colstart.data();
        return ne;
      }
    }
    // The walk down the column lists, which drops repeated rows and counts each row's entries
    // for the matching, from clean marks.
    take_marks();
    if (iptra.empty()) iptra = owork(n + 1);
    pattern_starts = iptra.data();
    rowcount = graphgenbp::uvec(static_cast<std::size_t>(std::max(m, n)) + 2);
    std::uint32_t* const rc = rowcount.data() + 1;  // rc[i] counts row i
    i32 p = 1;
    for (i32 j = 1; j <= n; ++j) {
      iptra[static_cast<std::size_t>(j)] = p;
      const i32 cs = colstart[static_cast<std::size_t>(j)], ce = colstart[static_cast<std::size_t>(j) + 1];
      for (i32 q = cs; q < ce; ++q) {
        const i32 k = column_entry(corder, q, cs, ce);
        const i32 i = in_irn[k];
        if (lastc[static_cast<std::size_t>(i)] == j) {
          INFO(11) += 1;
        } else {
          lastc[static_cast<std::size_t>(i)] = j;
          ++rc[i];
          IRN(ne + p) = i;
          ++p;
        }
      }
    }
    iptra[static_cast<std::size_t>(n) + 1] = p;
    return p - 1;
  };
  i32 nza = compress();
  auto pattern = vz::section(irnv, ne + 1, la - ne);

  // Zero for each column until the matching gives it a row (it writes only the columns it
  // matches); on the made graph the matching is made in it.
  loc_col_perm = work(n);
  auto matching = [&](i32& ndiag) {
    if (graph_made) {
      graph_made = false;
      mc21_methods::mc21a_into_zeroed(std::move(made_graph), vz::view_of(loc_col_perm.data() + 1, n), ndiag);
    } else {
      mc21_methods::mc21a_interface(n, pattern, nza, vz::view_of(iptra.data() + 1, n),
                                    vz::view_of(loc_col_perm.data() + 1, n), ndiag, &rowcount);
    }
    // (Written whole here: its storage is taken as it comes. One block copy: a loop through the
    // array's accessor goes an entry at a time.)
    if (!diag_perm.allocated() || diag_perm.size() != n) diag_perm.allocate_for_overwrite({n});
    std::copy(loc_col_perm.data() + 1, loc_col_perm.data() + 1 + n, diag_perm.data());
  };

  i32 ndiag = 0;
  bool reused_diag = false;
  if (matching_kept) {
    if (!quiet) msg(" Reusing permutations for zero free diagonal");
    for (i32 i = 1; i <= n; ++i) loc_col_perm[static_cast<std::size_t>(i)] = diag_perm(i);
    ndiag = n;
    reused_diag = true;
  } else {
    matching(ndiag);
  }
  graphgenbp::uvec().swap(rowcount);  // taken by the matching, or not needed

  pvec ib_iw = pwork(n);
  iw_iq = pwork(n);
  // The assembly, as the next call takes it (see last_analysis): for each position it assigns,
  // the entry (0-based) whose value it takes, a zero diagonal the first entry added to it, 0
  // where none;
  // the zero diagonals, those that take an entry apart from those that take none; and the other
  // entries added to an earlier one, with the positions they go to, in the order of the
  // assembly. The positions are written in the order the assembly fills them, up from 1 and
  // down from NE.
  // An entry out of range has lost its column (JCN holds 0 for it): such a pattern is not kept.
  if (INFO(12) > 0) keep_for_next = false;
  const bool keeping = keep_for_next;
  // The rows as given (which nothing writes over before the moves below): taken here, they take
  // the storage the matching has just given back, its pages touched already, which the block
  // form's search would otherwise give back to the system; and the storage that search gives
  // back in turn serves the final rows later. They are written in the pass that puts each
  // entry's row in the block form in JCN (below), which reads them anyway, in three bytes each
  // (every row lies in 1 .. M) where M is below narrow_copy's bound; otherwise kept there from
  // the rows before that pass.
  const bool rows_narrow = static_cast<std::int64_t>(m) < vz::narrow_copy::narrow_limit;
  std::uint8_t* const given_bytes = keeping && rows_narrow ? irn_given.narrow_for(static_cast<std::size_t>(ne)) : nullptr;
  bool rows_given_taken = !keeping;
  ovec from;
  ovec zero_diags;
  pvec rest_added, rest_to;
  std::size_t zero_first = 0;
  i32 nzd = 0, t = 0;
  // The triangular blocks' diagonals above the tolerance, each counted as the assembly finishes
  // its column (for the block analyses, which need not read them again).
  i32 tri_above = 0;
  for (;;) {
    INFO(10) = ndiag;
    if (ndiag < n) {
      input_in_place();
      report_unmatched(m, n, loc_col_perm, KEEP, INFO);
      return false;
    }
    // Matched order: position k pairs row k with its matched column, whose list is that of
    // position k in the block form's search.
    // Block triangular form: the saved one while the pattern still fits it.
    bool fresh = true;
    if (attempt_reuse && strong_perm.allocated() && strong_perm.size() == n && nblock_save >= 1 &&
        block_starts.allocated() && block_starts.size() == nblock_save && block_starts(1) == 1) {
      ovec block_map = owork(n);  // every position 1..N is in one block
      i32 counter = n;
      for (i32 b = nblock_save; b >= 1; --b) {
        while (counter >= block_starts(b) && counter >= 1) {
          block_map[static_cast<std::size_t>(strong_perm(counter))] = b;
          --counter;
        }
      }
      bool ok = true;
      for (i32 j = 1; j <= n && ok; ++j) {
        const i32 bj = block_map[static_cast<std::size_t>(j)];
        const std::size_t c = static_cast<std::size_t>(loc_col_perm[static_cast<std::size_t>(j)]);
        for (i32 q = pattern_starts[c]; q < pattern_starts[c + 1]; ++q) {
          if (block_map[static_cast<std::size_t>(IRN(ne + q))] > bj) {
            ok = false;
            break;
          }
        }
      }
      if (ok) {
        if (!quiet) msg(" Reusing strong connect permutations");
        nb = nblock_save;
        for (i32 b = 1; b <= nb; ++b) ib_iw[static_cast<std::size_t>(b)] = block_starts(b);
        fresh = false;
      } else {
        msg(" Failed reusing strong connect permutation: recomputing pivot structure");
      }
    }
    if (fresh) {
      // The order goes straight to the one kept for the next call: no saved block form stands
      // while it is written.
      nblock_save = 0;
      // The order and the block starts are written whole: their storage is taken as it comes.
      if (!strong_perm.allocated() || strong_perm.size() != n) strong_perm.allocate_for_overwrite({n});
      vz::strong_component_orders_permuted(n, vz::section(pattern, 1, nza), vz::view_of(pattern_starts + 1, n + 1),
                                           vz::view_of(loc_col_perm.data() + 1, n), vz::view_of(strong_perm.data(), n),
                                           vz::view_of(ib_iw.data() + 1, n), nb);
      if (!block_starts.allocated() || block_starts.size() != nb) block_starts.allocate_for_overwrite({nb});
      nblock_save = nb;
      std::copy(ib_iw.begin() + 1, ib_iw.begin() + 1 + nb, block_starts.data());
      // Fresh blocks have no saved pivots to offer: every record starts empty, and only the
      // blocks analysed below take storage for one.
      m_ma50flo::pivs.allocate({nb});
      attempt_reuse = false;
    }

    // Block sizes; runs of 1x1 blocks become one triangular block; small blocks merge.
    i32 k = 1;
    {
      // Over the blocks' starts: the block being built (its size, negative for a run of 1x1
      // blocks) stays in a register, and goes to ib_iw(k) when the next begins; k < b, so no
      // start that is still to be read is written over.
      i32* const blk = ib_iw.data();  // blk[b]: the start of block b, then the b-th size
      const i32 nscc = nb;
      const auto size_of = [blk, nscc, n = n](i32 b) { return (b < nscc ? blk[b + 1] : n + 1) - blk[b]; };
      i32 cur = size_of(1) == 1 ? -1 : size_of(1);
      // Inside a run, `skip` blocks at once whose sizes add up to `skip`: every block has one
      // column at least, so that all of them have one.
      constexpr i32 skip = 16;
      for (i32 b = 2; b <= nscc; ++b) {
        while (cur < 0 && nscc - b >= skip && blk[b + skip] - blk[b] == skip) {
          cur -= skip;
          b += skip;
        }
        const i32 sz = size_of(b);
        if (sz == 1 && cur < 0) {
          --cur;
          continue;
        }
        blk[k++] = cur;
        cur = sz == 1 ? -1 : sz;
      }
      blk[k] = cur;
    }
    nb = k;
    if (nb > 1) {
      k = 1;
      for (i32 b = 2; b <= nb; ++b) {
        if (std::abs(ib_iw[static_cast<std::size_t>(k)]) < std::max(minblk, 1)) {
          ib_iw[static_cast<std::size_t>(k)] =
              std::abs(ib_iw[static_cast<std::size_t>(k)]) + std::abs(ib_iw[static_cast<std::size_t>(b)]);
        } else {
          ++k;
          ib_iw[static_cast<std::size_t>(k)] = ib_iw[static_cast<std::size_t>(b)];
        }
      }
      nb = k;
    }
    if (keepv.size() < vz::ma48_keep_length(m, n, nb, false)) {
      input_in_place();
      termination::error_stop("MA48A_CLEAN", "E-KEEP array too short for the block table",
                              termination::prog_err_id);
      return false;
    }
    for (i32 jb = 1; jb <= nb; ++jb) {
      KEEP(off.nblock + 3 * jb) = std::abs(ib_iw[static_cast<std::size_t>(jb)]);
      KEEP(off.mblock + 3 * jb) = ib_iw[static_cast<std::size_t>(jb)];
    }
    KEEP(off.kblock + 3) = nb;

    // Permutations of the block form (its rows in the order strong_perm gives): position k holds
    // a row and its matched column. With them, where the list of the column at each place of the
    // block form starts and ends, gathered in that order for the assembly's walk into the column
    // starts it writes at each place, before it writes them: KEEP(IPTRD+j) and KEEP(IPTRO+j).
    {
      i32* const keep = keepv.data() - 1;  // keep[k] is KEEP(k)
      i32* const first = keep + off.iptrd;
      i32* const last = keep + off.iptro;
      const i32* const cs = colstart.data();
      const i32* const matched = loc_col_perm.data();
      const i32* const order = strong_perm.data() - 1;  // order[q] is strong_perm(q)
      // Place by place: the row there and what goes to its place, written in order; the row's
      // matched column and that column's starts are read at scattered places, and the row's
      // place is stored at one.
      for (i32 q = 1; q <= n; ++q) {
        const i32 r = order[q];
        const i32 c = matched[r];
        keep[r] = q;
        keep[m + q] = c;
        first[q] = cs[c];
        last[q] = cs[c + 1];
      }
    }

    // The pattern's column starts and the block sizes are done with
    // until a retry builds them again: they go before the assembly takes its room.
    ovec().swap(iptra);
    pvec().swap(ib_iw);

    // Every entry's row in the block form, in JCN(k) until the assembly writes the entry's
    // position there: one pass with independent reads, so that the assembly's walk down the
    // columns reads the row of an entry at one remove instead of two.
    {
      const i32* const irn = in_irn + 1;
      i32* const jcn = jcnv.data();
      const i32* const row_at = keepv.data() - 1;  // row_at[i] is KEEP(i)
      const std::size_t len = static_cast<std::size_t>(ne);
      // With the rows as given kept (irn_given) when they are not yet.
      const auto rows_in_form = [&](auto copy) {
        std::uint8_t* const given_rows = copy ? given_bytes : nullptr;
        // In column order every entry is in range: none has lost its column.
        if (ordered) {
          if constexpr (decltype(copy)::value) {
            rows_in_form_kept(irn, jcn, row_at, given_rows, len);
          } else {
            for (std::size_t k = 0; k < len; ++k) jcn[k] = row_at[irn[k]];
          }
        } else {
          for (std::size_t k = 0; k < len; ++k) {
            const i32 i = irn[k];
            if constexpr (decltype(copy)::value) vz::narrow_copy::put(given_rows, k, i);
            if (jcn[k] != 0) jcn[k] = row_at[i];
          }
        }
      };
      if (!rows_given_taken && !rows_narrow) {
        irn_given.keep(irn, len);
        rows_given_taken = true;
      }
      if (rows_given_taken) {
        rows_in_form(std::false_type{});
      } else {
        rows_in_form(std::true_type{});
        rows_given_taken = true;
      }
      jcn_written = true;
    }

    // Assembly: diagonal-block entries upwards from A(NE+1), the others downwards from A(2NE).
    // For each row of the block form, side by side: the last column that had an entry in it,
    // and the position that entry went to. When no column repeats a row (INFO(11) counts the
    // entries that do), the only entry of a column that goes to a place taken already is the
    // one in row j of a column j of a triangular block, which goes to the column's zero
    // diagonal: the walk then keeps no record of the rows, and its storage is taken untouched,
    // so that the steps after it find their storage as they otherwise do.
    const bool rows_unique = INFO(11) == 0;
    const std::size_t seen_len = 2 * (static_cast<std::size_t>(n) + 1);
    zvec seen(rows_unique ? 0 : seen_len);
    pvec seen_untouched(rows_unique ? seen_len : 0);
    // The zero diagonals go in from the front when an entry is added to them, from the back
    // otherwise: each of the triangular blocks' columns has one. The other additions are the
    // entries that repeat a row of their column (INFO(11) of them).
    std::size_t zero_back = 0;
    rest_added.clear();
    rest_to.clear();
    if (keeping) {
      // The walk writes every position it assigns (a zero diagonal its 0 first), and nothing
      // reads the others: the record is taken as it comes, its pages in at once.
      from = ovec(static_cast<std::size_t>(ne));
      std::size_t ntri = 0;
      for (i32 jb = 1; jb <= nb; ++jb)
        if (KEEP(off.mblock + 3 * jb) < 0) ntri += static_cast<std::size_t>(KEEP(off.nblock + 3 * jb));
      zero_diags = ovec(ntri);
      zero_first = 0;
      zero_back = ntri;
      rest_added.reserve(static_cast<std::size_t>(INFO(11)));
      rest_to.reserve(static_cast<std::size_t>(INFO(11)));
    }
    i32* const from_at = keeping ? from.data() - 1 : nullptr;  // from_at[p] for position p
    i32 d = 1;
    t = ne;
    bool overflow = false;
    // The walk takes the columns in the order KEEP(M+1..M+N) gives, with their lists' places in
    // KEEP(IPTRD+j) and KEEP(IPTRO+j) (see above): what it reads of the columns a few steps on
    // is fetched ahead (walk_ahead).
    take_in_upper_half(av, ne);  // the walk writes the block form's values to A(NE+1..2NE)
    const walk_ahead ahead{keepv.data() + off.iptrd - 1, keepv.data() + off.iptro - 1, corder, jcnv.data() - 1,
                           av.data() - 1, rows_unique ? nullptr : seen.data()};
    // Where the walk writes the rows. The block analyses need the rows of the non-triangular
    // blocks in IRN(NE+p); every other row, and a copy of those, the final structure takes from
    // IRN(p), where the moves below would put them. With the rows as given kept aside (which
    // puts them back if the walk overflows), the walk writes them there itself: IRN(p) for every
    // position, and IRN(NE+p) too for those of a non-triangular block. Otherwise it writes
    // IRN(NE+p) only, and the moves copy.
    rows_placed = keeping;
    const auto walk = [&](auto unique, auto recording, auto in_order) {
      // With the record of the assembly kept for the next call (from_at and zero_diags) or not;
      // for entries in column order (no column lists) or not.
      constexpr bool rec = decltype(recording)::value;
      constexpr bool uniq = decltype(unique)::value;
      constexpr bool inord = decltype(in_order)::value;
      float* const a = av.data() - 1;  // a[k] is A(k)
      float* const form = a + ne;  // form[p] is A(NE+p)
      i32* const rows = irnv.data() + ne - 1;  // rows[p] is IRN(NE+p)
      i32* const low = rows_placed ? irnv.data() - 1 : rows;  // low[p] is IRN(p) (see above)
      i32* const jcn = jcnv.data() - 1;
      i32* const keep = keepv.data() - 1;
      // Locals, which the stores of the walk cannot reach, instead of the captures. What the kind
      // of walk knows to be null is null to the code too (no test at each entry): the column
      // lists of entries in column order, the record of rows when no column repeats one.
      const i32* const co = inord ? nullptr : corder;
      i32* const fa = rec ? from_at : nullptr;
      walk_ahead ah = ahead;
      if constexpr (inord) ah.corder = nullptr;
      if constexpr (uniq) ah.seen = nullptr;
      i32* const sn = seen.data();  // sn[2i], sn[2i+1]: the last column with row i, its position
      const i32 ncols = n;
      i32* const dstart = keep + off.iptrd;  // dstart[j] is KEEP(IPTRD+j)
      i32* const ostart = keep + off.iptro;  // ostart[j] is KEEP(IPTRO+j)
      const float tolerance = tol;
      // The zero diagonals' record (null when none is kept): those that take an entry from the
      // front, the others from the back.
      i32* const zd = rec ? zero_diags.data() : nullptr;
      std::size_t zfirst = zero_first, zback = zero_back;
      bool over = false;
      i32 j = 0, dd = 1, tt = ne, above = 0;
      for (i32 jb = 1; jb <= nb && !over; ++jb) {
        const i32 nc = keep[off.nblock + 3 * jb];
        const i32 j1 = j + 1, j2 = j + nc;
        // The columns of one block, with the kind of block known to the code: a triangular one
        // (a run of 1x1 blocks) keeps zero diagonals and no rows for the block analyses.
        const auto columns = [&](auto triangular) [[gnu::always_inline]] {
          constexpr bool tri = decltype(triangular)::value;
          if constexpr (tri && uniq && inord) {
            // (See walk_triangular.)
            triangular_walk w{dd, tt, above, zfirst, zback};
            over = !walk_triangular<rec>(j1, j2, ncols, dstart, ostart, jcn, a, form, low, fa, zd, tolerance, w);
            dd = w.dd, tt = w.tt, above = w.above, zfirst = w.zfirst, zback = w.zback;
            return;
          }
          for (j = j1; j <= j2 && !over; ++j) {
            ah.fetch(j, ncols);
            const i32 qbegin = dstart[j], qend = ostart[j];
            dstart[j] = dd;
            ostart[j] = tt;
            const i32 zero_d = dd;  // the column's zero diagonal, in a triangular block
            i32 open = 0;           // that diagonal while no entry has been added to it
            if constexpr (tri) {
              if (dd > tt) {
                over = true;
                break;
              }
              if constexpr (!uniq) {
                sn[2 * static_cast<std::size_t>(j)] = j;
                sn[2 * static_cast<std::size_t>(j) + 1] = dd;
              }
              form[dd] = 0.0f;
              low[dd] = j;
              if constexpr (rec) fa[dd] = 0;
              open = dd;
              ++dd;
            }
            const i32 own = tri ? j : 0;  // the row whose entry goes to the zero diagonal (uniq)
            for (i32 q = qbegin; q < qend; ++q) {
              const i32 e = column_entry(co, q, qbegin, qend);
              const i32 i = jcn[e];
              bool taken;
              if constexpr (uniq)
                taken = i == own;
              else
                taken = sn[2 * static_cast<std::size_t>(i)] == j;
              if (taken) {
                i32 at;
                if constexpr (uniq)
                  at = zero_d;
                else
                  at = sn[2 * static_cast<std::size_t>(i) + 1];
                jcn[e] = at;
                form[at] += a[e];
                // Without repeated rows this is the one entry added to the column's zero diagonal.
                if constexpr (uniq) above += std::fabs(form[at]) > tolerance ? 1 : 0;
                if constexpr (uniq) {
                  // A column names its own row once at most: this is the entry its zero diagonal
                  // takes first.
                  if constexpr (rec) fa[at] = e - 1;
                  open = 0;
                } else if constexpr (rec) {
                  if (at == open) {
                    fa[at] = e - 1;
                    open = 0;
                  } else {
                    rest_added.push_back(e);
                    rest_to.push_back(at);
                  }
                }
                continue;
              }
              // IRN(p) (low), and IRN(NE+p) too inside a non-triangular block.
              const i32 p = place_entry<rec>(e, i, j1, j2, dd, tt, a, form, low, jcn, fa);
              if (p == 0) {
                over = true;
                break;
              }
              if constexpr (!uniq) {
                sn[2 * static_cast<std::size_t>(i)] = j;
                sn[2 * static_cast<std::size_t>(i) + 1] = p;
              }
              if (!tri && i >= j1 && i <= j2) rows[p] = i;
            }
            if (tri && !over) {
              if constexpr (!uniq) above += std::fabs(form[zero_d]) > tolerance ? 1 : 0;
              if constexpr (rec) zd[open == 0 ? zfirst++ : --zback] = zero_d;
            }
          }
        };
        if (keep[off.mblock + 3 * jb] < 0)
          columns(std::true_type{});
        else
          columns(std::false_type{});
        j = j2;
      }
      d = dd;
      t = tt;
      overflow = over;
      tri_above = above;
      zero_first = zfirst;
      zero_back = zback;
    };
    const auto walk_in = [&](auto unique, auto recording) {
      if (corder == nullptr)
        walk(unique, recording, std::true_type{});
      else
        walk(unique, recording, std::false_type{});
    };
    if (rows_unique && keeping)
      walk_in(std::true_type{}, std::true_type{});
    else if (rows_unique)
      walk_in(std::true_type{}, std::false_type{});
    else if (keeping)
      walk_in(std::false_type{}, std::true_type{});
    else
      walk_in(std::false_type{}, std::false_type{});
    // Ignored (out-of-range) entries point to position NE, which must then hold no stored
    // entry; zero diagonals added for a reused matching could fill it.
    if (!overflow && INFO(12) > 0 && reused_diag && (d - 1) + (ne - t) >= ne) overflow = true;
    if (overflow && rows_placed) irn_given.put_unless_there(irnv.data(), static_cast<std::size_t>(ne));
    if (!overflow) {
      KEEP(off.iptrd + n + 1) = d;
      KEEP(off.iptro + n + 1) = t;
      nzd = d - 1;
      break;
    }
    // The reused matching left too many zero diagonals: analyse again with a fresh one, on the
    // compressed pattern built again from the entries (the assembly wrote over it).
    if (!reused_diag) {
      input_in_place();
      termination::error_stop("MA48A_CLEAN", "E-Assembly of the block form overflowed",
                              termination::prog_err_id);
      return false;
    }
    INFO(11) = 0;
    iptra = owork(n + 1);
    ib_iw = pwork(n);
    columns_in_jcn = false;
    nza = compress();
    reused_diag = false;
    attempt_reuse = false;
    std::fill(loc_col_perm.begin(), loc_col_perm.end(), 0);
    matching(ndiag);
    graphgenbp::uvec().swap(rowcount);
  }

  // The columns as given, while the column lists last; entries in column order keep their
  // columns as the column starts.
  ovec col_given;
  svec steps_given;
  if (keep_for_next) {
    if (ordered) {
      if (!vz::column_steps(colstart, n, ne, steps_given)) copy_to(col_given, colstart.data() + 1, static_cast<std::size_t>(n) + 1);
    } else {
      jcn_given = ovec(static_cast<std::size_t>(ne));  // every entry is in one column's list
      for (i32 j = 1; j <= n; ++j) {
        const i32 cs = colstart[static_cast<std::size_t>(j)], ce = colstart[static_cast<std::size_t>(j) + 1];
        for (i32 q = cs; q < ce; ++q) jcn_given[static_cast<std::size_t>(column_entry(corder, q, cs, ce) - 1)] = j;
      }
    }
  }

  // Moves: what the block analyses may write over, the block form from the first block they
  // analyse on, to the same places of IRN(1..NE): the diagonal part up to IRN(nzd), the rest to
  // IRN(t+1..NE), 0 between them. The triangular blocks before it stay where they are. (When
  // the walk wrote the rows there itself, only the zeros are left to write.)
  {
    form_kept = nzd + 1;
    i32 j1 = 1;
    for (i32 jb = 1; jb <= nb; ++jb) {
      if (KEEP(off.mblock + 3 * jb) >= 0) {
        form_kept = KEEP(off.iptrd + j1);
        break;
      }
      j1 += KEEP(off.nblock + 3 * jb);
    }
    i32* const irn = irnv.data();  // irn[q - 1] is IRN(q)
    if (!rows_placed) {
      std::copy(irn + ne + form_kept - 1, irn + ne + nzd, irn + form_kept - 1);
      std::copy(irn + ne + t, irn + 2 * static_cast<std::size_t>(ne), irn + t);
    }
    std::fill(irn + nzd, irn + t, 0);
  }

  // What a later call on the same pattern takes instead of building it: the block form as the
  // block analyses find it.
  if (keep_for_next) {
    last.blocks.clear();
    last.rows.clear();
    i32 j1 = 1;
    for (i32 jb = 1; jb <= nb; ++jb) {
      const i32 nc = KEEP(off.nblock + 3 * jb);
      last.blocks.push_back(nc);
      last.blocks.push_back(KEEP(off.mblock + 3 * jb));
      if (KEEP(off.mblock + 3 * jb) >= 0)
        last.rows.insert(last.rows.end(), irnv.data() + ne + KEEP(off.iptrd + j1) - 1,
                         irnv.data() + ne + KEEP(off.iptrd + j1 + nc) - 1);
      j1 += nc;
    }
    last.take_general(last.general_pre, keepv.data() + off.iptrd - 1);
  }

  // The pattern's column lists, the matching's and the block form's work are done with: they go
  // before the block analyses and the final structure take their own.
  zvec().swap(lastc);
  for (ovec* v : {&colstart, &colorder, &iptra}) ovec().swap(*v);
  pvec().swap(ib_iw);

  block_analyses(injected, false, nullptr, nullptr, &tri_above);
  space_estimates();
  final_structure(nzd, t, keep_for_next ? from.data() : nullptr, &rest_added);

  if (keep_for_next) {
    last.valid = true;
    last.m = m, last.n = n, last.ne = ne, last.minblk = minblk;
    last.irn_in = std::move(irn_given);
    last.jcn_in.swap(jcn_given);
    last.col_in.swap(col_given);
    last.col_steps.swap(steps_given);
    // The permutations (M+N = 2N of them) before the final rows: the block the assembly's
    // record of the rows (2N+2) gave back is kept still, and they take it, its pages touched
    // already. Taken after the final rows, which are longer and miss it, it would have gone back
    // to the system, and the permutations would take new pages. They come before the orders
    // below (N each) too when a kept block holds them: the orders could take that block's two
    // halves. When none does, the orders first: the permutations' miss gives kept blocks back
    // to the system, among them those the orders would have taken.
    const std::size_t perm_bytes = vz::narrow_copy::narrow_bytes(last.perm_len());
    const bool perm_first = vz::array_storage::kept_holds(perm_bytes);
    if (perm_first) last.save_perm(keepv.data(), last.keep_perm);
    last_analysis::keep_copy(last.diag, diag_perm);
    // The block form's order (N) here when a kept block holds it, or when it is long enough to
    // lie on large pages of its own. Otherwise after the final columns: their block, mapped
    // afresh on whole large pages, leaves the rest of its last one kept, its pages in already,
    // where here the order would take new pages of the heap.
    const std::size_t strong_bytes = sizeof(i32) * static_cast<std::size_t>(strong_perm.allocated() ? strong_perm.size() : 0);
    const bool strong_now =
        strong_bytes >= vz::array_storage::large_pages_from() || vz::array_storage::kept_holds(strong_bytes);
    if (strong_now) last_analysis::keep_copy(last.strong, strong_perm);
    last_analysis::keep_copy(last.starts, block_starts);
    last.nblock = nblock_save;
    last.nb = nb, last.info11 = INFO(11), last.info12 = INFO(12);
    last.from.swap(from);
    last.zero_diags.swap(zero_diags);
    last.zero_first = zero_first;
    last.rest_added.swap(rest_added);
    last.rest_to.swap(rest_to);
    last.high_start = t + 1;  // the positions above the diagonal blocks' part: t+1 .. NE
    last.results = std::move(results);
    if (!perm_first) last.save_perm(keepv.data(), last.keep_perm);
    last.save_ptr(keepv.data(), last.keep_ptr);
    last.keep_final_rows(irnv.data(), nzd, t, INFO(11) == 0 && INFO(12) == 0, irnv.data() + ne - 1,
                         keepv.data() + off.iptrd - 1);
    // The values of the block form stand where the walk put them (the block analyses only read
    // them), those of the triangular blocks at their places in the final structure: the
    // factorisation that follows takes them as it does after a reusing call, when every zero
    // diagonal took its one entry and lies above the tolerance (0.0 + a is then a itself).
    const bool all_above = static_cast<std::size_t>(tri_above) == last.zero_diags.size();
    last.placed_ready = !last.moved.empty() && all_above;
    last.above_ready = last.single_entries && all_above;
    last.placed_above = tol;
    last.jcn_fin.keep(jcnv.data(), static_cast<std::size_t>(ne));
    if (!strong_now) last_analysis::keep_copy(last.strong, strong_perm);
    // The assigned positions fill 1 .. nzd (the diagonal blocks, with the zero diagonals that
    // only take additions) and t+1 .. NE (the rest); a zero diagonal takes any entry's value
    // here, which its zero then replaces.
    last.low_end = nzd;
    last.take_general(last.general_fin, keepv.data() + off.iptrd - 1);
  }
  return true;
}

// What every call that reuses the analysis just kept takes from it, taken once: where the
// added entries go, the structure's statistics, and the block analyses' work vectors.
void keep_for_reuse(analysis& an) {
  if (!last.valid) return;
  last.tri_nz = kvma48a2::totnztriangblocks;
  last.offdiag_nz = kvma48a2::totnzoffdiagonal;
  last.lcp_work.swap(an.loc_col_perm);
  last.iq_work.swap(an.iw_iq);
  // The blocks as the whole analysis took them, from the same KEEP as last.blocks.
  std::swap(last.plan, an.plan);
}

// The values value(at[0 .. len-1]) of positions, len <= diagonal_run: how many lie above tol
// (added to `above`), and whether one is a zero or a NaN (or-ed into `odd`). Taken into a row of
// their own first; inlined where len is diagonal_run, the count is a loop of fixed length, which
// the compiler vectorises.
constexpr i32 diagonal_run = 64;
template <class Value>
[[gnu::always_inline]] inline void count_run(Value value, const i32* at, i32 len, float tol, i32& above, i32& odd) {
  float v[diagonal_run];
  for (i32 k = 0; k < len; ++k) v[k] = value(at[k]);
  for (i32 k = 0; k < len; ++k) {
    above += std::fabs(v[k]) > tol ? 1 : 0;
    odd |= (v[k] == 0.0f) | (v[k] != v[k]);
  }
}
// The same for value(at[0 .. len-1]) of any length, in runs of diagonal_run.
template <class Value>
inline void count_diagonals(Value value, const i32* at, i32 len, float tol, i32& above, bool& odd) {
  i32 a = 0, o = 0, k = 0;
  for (; len - k >= diagonal_run; k += diagonal_run) count_run(value, at + k, diagonal_run, tol, a, o);
  count_run(value, at + k, len - k, tol, a, o);
  above += a;
  odd = odd || o != 0;
}

// A call that reuses the orders of the last analysis on the same entry pattern: the block form
// of the last analysis with the new values, the block analyses run again, and the final
// structure of the last analysis when the block orders come out the same (otherwise the whole
// analysis, with the block results just found). IRN(1..NE) and JCN(1..NE) already hold the
// final structure (last_analysis::take_pattern), and A(NE+1..2NE) the block form's values where
// the call takes them whole (last_analysis::gather_form, before the checks).
void reuse_last(analysis& an) {
  auto& KEEP = an.KEEP;
  auto& INFO = an.INFO;
  const i32 ne = an.ne, n = an.n;
  const vz::ma48_keep_offsets& off = an.off;
  msg(" Reusing permutations for zero free diagonal");
  msg(" Reusing strong connect permutations");
  INFO(10) = n;
  INFO(11) = last.info11;
  INFO(12) = last.info12;
  // The block table, the values in place, the column pointers and the rows of the
  // non-triangular blocks as the block analyses read them.
  an.nb = last.nb;
  for (i32 jb = 1; jb <= an.nb; ++jb) {
    KEEP(off.nblock + 3 * jb) = last.blocks[2 * static_cast<std::size_t>(jb) - 2];
    KEEP(off.mblock + 3 * jb) = last.blocks[2 * static_cast<std::size_t>(jb) - 1];
  }
  KEEP(off.kblock + 3) = an.nb;
  // The permutations and the column starts of the final structure. Those of the block form,
  // which the block analyses read, differ only inside the non-triangular blocks: these take
  // the block form's for the block analyses, and then their own again. The triangular blocks'
  // starts are the block form's: each column's first position is its zero diagonal.
  last.load_keep(an.keepv.data(), last.keep_perm, last.keep_ptr);
  const i32* const column_start = an.keepv.data() + off.iptrd - 1;  // column_start[j]: IPTRD(j)
  i32 tri_above = 0;
  // A zero diagonal's value, 0.0 + a, is a itself but where a is a zero or a NaN.
  bool odd_diag = false;
  {
    float* const a = an.av.data();  // a[k - 1] is A(k)
    float* const form = a + ne - 1;  // form[p] is A(NE+p)
    // Each assigned position takes its entry's value, in position order (where the call takes
    // the form whole, it has: see gather_form); then the zero diagonals start from 0.0 and the
    // added entries go on.
    const i32* const from = last.from.data();  // from[p - 1] for position p
    // Where the values cannot be placed from the form (see place_values) and every position
    // takes one entry and no addition, nothing after this call reads the form: within it, the
    // block analyses read it at the non-triangular blocks only, and the triangular blocks'
    // diagonals are counted below from the entries themselves. Only those blocks take their
    // values then; the rest of A(NE+1..2NE) is left as it is, for the factorisation to write
    // over before it reads it.
    const bool whole = last.form_gathered_whole();
    form_left_whole = whole && last.off_part_gathered();
    if (!whole) {
      const ivec& general = last.plan.general;
      for (std::size_t q = 0; q + 2 < general.size(); q += 3) {
        const i32 p1 = column_start[general[q + 1] + general[q + 2]];
        for (i32 p = column_start[general[q + 1]]; p < p1; ++p) form[p] = a[from[p - 1]];
      }
    }
    // A zero diagonal's first addition, 0.0 + a, is that entry's value taken as above with 0.0
    // added to it; the additions after it keep their order. The zero diagonals are the
    // diagonals of the triangular blocks, one in each of their columns: how many end above the
    // tolerance is counted on the way for the block analyses (after the additions, when there
    // are any; one that takes no entry stays 0.0, which is not above it).
    const i32* const zd = last.zero_diags.data();
    const std::size_t na = last.rest_added.size();
    const auto above_tol = [tol = an.tol](float v) { return std::fabs(v) > tol ? 1 : 0; };
    const auto first_addition = [&](i32 p) {
      const float v = form[p] + 0.0f;
      form[p] = v;
      if (na == 0) tri_above += above_tol(v);
      odd_diag |= (v == 0.0f) | (v != v);
    };
    if (last.zero_first == last.zero_diags.size()) {
      // Every triangular column's: by the column starts, at hand, rather than by their list.
      // 0.0 + a is a itself but where a is a zero or a NaN, and it counts as a does: the values
      // are only read (in runs, taken into a row of their own that the compiler vectorises),
      // and written only when one of them is a zero or a NaN.
      const ivec& runs = last.plan.tri_runs;
      const float tol = an.tol;
      i32 above = 0;
      bool odd = false;
      const auto in_form = [form](i32 p) { return form[p]; };
      const auto of_entry = [a, from](i32 p) { return a[from[p - 1]]; };
      for (std::size_t r = 0; r + 1 < runs.size(); r += 2) {
        const i32* const at = column_start + runs[r];
        const i32 len = runs[r + 1] - runs[r] + 1;
        if (whole)
          count_diagonals(in_form, at, len, tol, above, odd);
        else
          count_diagonals(of_entry, at, len, tol, above, odd);
      }
      if (na == 0) tri_above += above;
      odd_diag |= odd;
      if (odd && whole)
        for (std::size_t r = 0; r + 1 < runs.size(); r += 2)
          for (i32 j = runs[r]; j <= runs[r + 1]; ++j) form[column_start[j]] += 0.0f;
    } else {
      for (std::size_t q = 0; q < last.zero_first; ++q) first_addition(zd[q]);
    }
    for (std::size_t q = last.zero_first; q < last.zero_diags.size(); ++q) form[zd[q]] = 0.0f;
    const i32* const added = last.rest_added.data();
    const i32* const to = last.rest_to.data();
    for (std::size_t q = 0; q < na; ++q) form[to[q]] += a[added[q] - 1];
    if (na > 0)
      for (std::size_t q = 0; q < last.zero_diags.size(); ++q) tri_above += above_tol(form[zd[q]]);
  }
  i32* const starts = an.keepv.data() + off.iptrd - 1;  // starts[j]: IPTRD(j)
  const auto inside_general = [&](const ivec& from) {
    last.each_general([&](i32 j, i32 len, std::size_t q) {
      std::copy(from.begin() + static_cast<std::ptrdiff_t>(q), from.begin() + static_cast<std::ptrdiff_t>(q) + len,
                starts + j);
    });
  };
  inside_general(last.general_pre);
  // With them, the longest run of positions p of IRN(NE+p), 1 <= p <= NE, outside their rows:
  // spare_begin .. spare_end-1.
  i32 spare_begin = 1, spare_end = 1;
  {
    std::size_t r = 0;
    i32 j1 = 1, free_from = 1;
    const auto free_to = [&](i32 p) {
      if (p - free_from > spare_end - spare_begin) spare_begin = free_from, spare_end = p;
    };
    for (i32 jb = 1; jb <= an.nb; ++jb) {
      const i32 nc = KEEP(off.nblock + 3 * jb);
      if (KEEP(off.mblock + 3 * jb) >= 0) {
        const i32 p0 = starts[j1], p1 = starts[j1 + nc];
        std::copy(last.rows.begin() + static_cast<std::ptrdiff_t>(r),
                  last.rows.begin() + static_cast<std::ptrdiff_t>(r + static_cast<std::size_t>(p1 - p0)),
                  an.irnv.data() + ne + p0 - 1);
        r += static_cast<std::size_t>(p1 - p0);
        free_to(p0);
        free_from = std::max(free_from, p1);
      }
      j1 += nc;
    }
    free_to(ne + 1);
  }
  // The block analyses write every position of their work vectors before they read it.
  // The row order the kept analysis left holds the identity in its triangular blocks, which no
  // later block analysis writes over.
  const bool kept_work = last.lcp_work.size() == static_cast<std::size_t>(n) + 1 &&
                         last.iq_work.size() == static_cast<std::size_t>(n) + 1;
  if (last.lcp_work.size() != static_cast<std::size_t>(n) + 1) last.lcp_work = work(n);
  if (last.iq_work.size() != static_cast<std::size_t>(n) + 1) last.iq_work = pwork(n);
  an.loc_col_perm.swap(last.lcp_work);
  an.iw_iq.swap(last.iq_work);
  // The block results go over the kept ones and take their storage (where the block orders
  // come out the same, the kept orders are written again as they were).
  an.results.swap(last.results);
  const std::int64_t replayed_before = m_ma50flo::replays_finished();
  // The replays' lists take their room past NE, which the block analyses read only in the rows
  // and values of the non-triangular blocks, and which the factorisation writes before it reads
  // it: IRN(NE+1 .. 2NE) outside those rows, or the values past the block form, A(2NE+1 .. LA),
  // where that is longer. Both lie on pages the last analysis and factorisation touched (the
  // value array is filled whole when it is obtained), not fresh ones. (Taken back however the
  // block analyses end: the whole analysis needs that room.)
  {
    struct lent_room {
      ~lent_room() { m_ma50flo::replay_scratch(nullptr, 0); }
    } const room;
    if (lend_form_room) {
      const std::int64_t past_form = std::min<std::int64_t>(an.la, an.av.size()) - 2 * static_cast<std::int64_t>(ne);
      if (past_form > spare_end - spare_begin)
        m_ma50flo::replay_scratch(an.av.data() + 2 * static_cast<std::size_t>(ne),
                                  sizeof(float) * static_cast<std::size_t>(past_form));
      else if (spare_end > spare_begin)
        m_ma50flo::replay_scratch(an.irnv.data() + ne + spare_begin - 1,
                                  sizeof(i32) * static_cast<std::size_t>(spare_end - spare_begin));
    }
    an.block_analyses(nullptr, kept_work, starts, &last.plan, &tri_above);
  }
  // Every block replayed (writing nothing of the block form): the form holds the values of the
  // triangular blocks as the factorisation takes them.
  const bool form_intact =
      m_ma50flo::replays_finished() - replayed_before == static_cast<std::int64_t>(last.plan.general.size() / 3);
  inside_general(last.general_fin);
  an.loc_col_perm.swap(last.lcp_work);
  an.iw_iq.swap(last.iq_work);
  if (an.results_differ) {
    // The whole analysis, quiet about the reuse it has reported, with the block results found,
    // on the entries as given.
    form_left_whole = true;
    last.give_back_pattern(an.irnv.data(), an.jcnv.data(), ne);
    const std::vector<block_result> found = std::move(an.results);
    an.whole_follows();
    an.start_info();
    if (an.build(true, &found)) {
      an.finish();
      keep_for_reuse(an);
    }
    return;
  }
  an.results.swap(last.results);
  an.space_estimates();
  // IRN and A past NE are the analysis's work space, which the factorisation writes over: what
  // the block form and the block analyses left there stays.
  // The structure's statistics are those the kept analysis found.
  an.finish_store_and_flags();
  kvma48a2::totnztriangblocks = last.tri_nz;
  kvma48a2::totnzoffdiagonal = last.offdiag_nz;
  last.placed_ready = !last.moved.empty() && form_intact && !odd_diag;
  // (Every zero diagonal takes one entry and no addition, when it is ready.)
  const bool all_above = static_cast<std::size_t>(tri_above) == last.zero_diags.size();
  last.placed_above = all_above ? an.tol : std::numeric_limits<float>::quiet_NaN();
  // The values counted are those of A(1..NE), which the factorisation puts in place itself when
  // they are not placed; the block analyses change none of them.
  last.above_ready = last.single_entries && all_above;
}

// The entry pattern of a call of ma48a_clean_given, in the caller's arrays.
struct given_pattern {
  const i32* irn;
  const i32* jcn;
  const std::function<void()>& before_whole;
};

// The analysis of the entries in IRN/JCN(1..NE), or, with `given`, of those in its arrays.
void analyse(i32 m, i32 n, i32 ne, i32 la, vz::fview<float> av, vz::fview<i32> irnv,
             vz::fview<i32> jcnv, vz::fview<i32> keepv, vz::fview<float> cntlv,
             vz::fview<i32> icntlv, vz::fview<i32> infov, float& rinfo,
             vz::farray<i32>& lindepj, const given_pattern* given) {
  last.placed_ready = false;
  last.above_ready = false;
  form_left_whole = true;
  analysis an(m, n, ne, la, av, irnv, jcnv, keepv, cntlv, icntlv, infov, rinfo, lindepj);
  an.start_info();
  // Where the call may reuse the last one's structure and take its block form's values whole,
  // they are gathered first, while the entries' values, which the caller has just put in place,
  // are still at hand: the checks below read several times as much elsewhere. A call that does
  // not reuse it after all assembles the form itself, over what this wrote.
  const bool may_fit = copy_unchanged_form && m_ma50flo::attempt_reuse && last.sizes_fit(m, n, ne, an.minblk);
  if (may_fit && last.form_gathered_whole()) last.gather_form(av.data(), ne);
  const bool fits = may_fit && last.fits(m, n, ne, an.minblk);
  const i32* const irn_given = given != nullptr ? given->irn : irnv.data();
  const i32* const jcn_given = given != nullptr ? given->jcn : jcnv.data();
  if (given != nullptr) an.before_whole = &given->before_whole;
  const bool reuse = fits && last.take_pattern(irn_given, jcn_given, irnv.data(), jcnv.data());
  if (!reuse && given != nullptr) {
    an.whole_follows();
    // The analysis reads the given arrays while it writes IRN and JCN: arrays that lie in
    // those (other than IRN(1..NE) and JCN(1..NE) themselves) are copied into place first.
    const auto inside = [](const i32* p, std::size_t len, const i32* b, std::size_t blen) {
      const std::less<const i32*> before;
      return len > 0 && blen > 0 && before(p, b + blen) && before(b, p + len);
    };
    const std::size_t len = static_cast<std::size_t>(ne);
    const std::size_t irn_len = static_cast<std::size_t>(irnv.size());
    const std::size_t jcn_len = static_cast<std::size_t>(jcnv.size());
    const auto apart = [&](const i32* p, const i32* own) {
      return p == own || (!inside(p, len, irnv.data(), irn_len) && !inside(p, len, jcnv.data(), jcn_len));
    };
    if (apart(given->irn, irnv.data()) && apart(given->jcn, jcnv.data())) {
      an.given_irn = given->irn;
      an.given_jcn = given->jcn;
    } else {
      std::memmove(irnv.data(), given->irn, sizeof(i32) * len);
      std::memmove(jcnv.data(), given->jcn, sizeof(i32) * len);
    }
  }
  if (reuse) {
    reuse_last(an);
  } else if (an.build(false, nullptr)) {
    an.finish();
    keep_for_reuse(an);
  }
  if (!keep_for_next_call) last = last_analysis{};
}

// The checks of the arguments, the analysis, and the storage it gives back.
void clean(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t job, std::int32_t la,
           vz::fview<float> a, vz::fview<std::int32_t> irn, vz::fview<std::int32_t> jcn,
           vz::fview<std::int32_t> keep, vz::fview<float> cntl, vz::fview<std::int32_t> icntl,
           vz::fview<std::int32_t> info, float& rinfo, vz::farray<std::int32_t>& lindepj,
           const given_pattern* given) {
  VZ_ROUTINE("MA48A_CLEAN");
  if (cplog9::cpstatechprevstep) m_ma50flo::attempt_reuse = false;
  // The matching and the block form need a square matrix.
  if (m < 1 || n < 1 || m != n) {
    info(1) = -1;
    return;
  }
  if (ne < 1) {
    info(1) = -2;
    return;
  }
  if (la < 2 * ne) {
    info(1) = -3;
    info(3) = 2 * ne;
    return;
  }
  if (job < 1 || job > 3) {
    info(1) = -6;
    return;
  }
  if (a.size() < la || irn.size() < la || jcn.size() < ne || info.size() < 12 ||
      cntl.size() < 4 || icntl.size() < 6 || keep.size() < vz::ma48_keep_length(m, n, 1, false)) {
    termination::error_stop("MA48A_CLEAN", "E-Array shorter than its declared length",
                            termination::prog_err_id);
    return;
  }
  try {
    // The analysis's steps take and give back work arrays of the order's size one after
    // another: each takes its storage from those given back before it.
    const vz::array_storage::reuse_scope reuse;
    analyse(m, n, ne, la, a, irn, jcn, keep, cntl, icntl, info, rinfo, lindepj, given);
  } catch (const std::bad_alloc&) {
    mem_pool::release_spares(1);
    termination::error_stop("MA48A_CLEAN", "E-Allocation would exceed memory limit",
                            termination::alloc_err_id);
    return;
  }
  // Chunks of the small classes stay for the next analysis, up to a few of each; the large ones
  // are given back, and with them the heap storage the analysis freed, before the factorisation
  // takes its store.
  mem_pool::release_spares(11, kept_pool_bytes);
  vz::array_storage::return_free_heap();
}

}  // namespace

void ma48a_clean(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t job,
                 std::int32_t la, vz::fview<float> a, vz::fview<std::int32_t> irn,
                 vz::fview<std::int32_t> jcn, vz::fview<std::int32_t> keep,
                 vz::fview<float> cntl, vz::fview<std::int32_t> icntl,
                 vz::fview<std::int32_t> info, float& rinfo, vz::farray<std::int32_t>& lindepj) {
  clean(m, n, ne, job, la, a, irn, jcn, keep, cntl, icntl, info, rinfo, lindepj, nullptr);
}

void ma48a_clean_given(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t job,
                       std::int32_t la, vz::fview<float> a, vz::fview<std::int32_t> irn,
                       vz::fview<std::int32_t> jcn, vz::fview<std::int32_t> keep,
                       vz::fview<float> cntl, vz::fview<std::int32_t> icntl,
                       vz::fview<std::int32_t> info, float& rinfo, vz::farray<std::int32_t>& lindepj,
                       const std::int32_t* irn_given, const std::int32_t* jcn_given,
                       const std::function<void()>& before_whole) {
  const given_pattern given{irn_given, jcn_given, before_whole};
  clean(m, n, ne, job, la, a, irn, jcn, keep, cntl, icntl, info, rinfo, lindepj, &given);
}

bool place_values(float* a, std::int32_t ne, float& diagonals_above) {
  diagonals_above = std::numeric_limits<float>::quiet_NaN();
  const bool ready = last.placed_ready && ne == last.ne && place_after_reuse;
  const bool above_known = last.above_ready && ne == last.ne && diagonals_from_analysis;
  last.placed_ready = false;
  last.above_ready = false;
  if (!ready) {
    if (above_known) {
      diagonals_above = last.placed_above;
      ++diagonals_taken;
    }
    return false;
  }
  diagonals_above = last.placed_above;
  ++values_placed;
  // The values of the positions that move first, into the form's place for them (the form's
  // values there are not read), then the structure's positions from the form's in one copy.
  float* const form = a + ne - 1;  // form[p] is A(NE+p)
  const i32* src = last.moved_from();
  for (std::size_t r = 0; r + 1 < last.moved.size(); r += 2) {
    const i32 q0 = last.moved[r], q1 = last.moved[r + 1];
#pragma GCC unroll 8
    for (i32 q = q0; q < q1; ++q) form[q] = a[src[q - q0]];
    src += q1 - q0;
  }
  std::memcpy(a, a + ne, sizeof(float) * static_cast<std::size_t>(last.placed_end));
  return true;
}

void forget_placing() {
  last.placed_ready = false;
  last.above_ready = false;
}

void release_kept_orders() {
  ma50_give_back_work();
  diag_perm.deallocate();
  strong_perm.deallocate();
  block_starts.deallocate();
  nblock_save = 0;
}

void reset() {
  last = last_analysis{};
  factor_space = 0;
  copy_unchanged_form = true;
  place_after_reuse = true;
  diagonals_from_analysis = true;
  lend_form_room = true;
  lists_from_column_order = true;
  form_left_whole = true;
  keep_for_next_call = true;
  diag_perm.deallocate();
  strong_perm.deallocate();
  block_starts.deallocate();
  nblock_save = 0;
}

namespace {
const bool registered = vz::state::register_reset(&reset);
}

}  // namespace ma48mod
