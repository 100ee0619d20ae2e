// Sparse row and column maps of one diagonal block for the block pivot analysis: index lists
// (by rows and by columns) and column values in power-of-two pool slices, with lazy removal of
// pivoted rows and columns, and the column buckets of the pivot search.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/zeroed_allocator.hpp"
#include "lu/mem_pool.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ma50flo_types {

// One sparse index list: a column's rows or a row's columns, in one pool slice. A row's list is
// entries 1..vec_len (ivec[0 .. vec_len)), in the order the columns came. A column's slice holds
// its main list, ivec[0 .. vec_len), and behind it its augment list of fill-in,
// ivec[vec_len .. vec_len + vec_len_aug), each in no particular order: the order in which the
// pivot search takes a column's entries (the main list by ascending rows, then the augment list
// by ascending rows) is found when the search needs it, and nothing is merged in order while the
// elimination runs. Removal is lazy: an entry whose row is used stays stored (stale) until its
// list is compacted.
// The small fields share one word, so that a header takes 40 bytes: the search and the
// updates read the headers of a block's rows and columns in no order, a cache line for each.
struct ivec_p {
  std::int32_t nelement = 0;        // live entries (column: main and augment together)
  std::int32_t nscreened_rows = 0;  // rows: entries in columns set aside as dense
  std::int32_t nelement_aug = 0;    // columns: live entries of the augment list
  std::int32_t vec_len = 0;         // stored entries of the main list
  std::int32_t vec_len_aug = 0;     // stored entries of the augment list
  std::int8_t ipow = 0;             // size class of the slice (1 .. mem_pool::nclass)
  std::int8_t ipow2 = -1;           // columns: size class of the augment list's length, -1 when
                                    // the column has no augment list
  bool ordered = false;             // columns: the main list is in ascending row order
  mem_pool::block* block = nullptr;
  std::int32_t* ivec = nullptr;
  bool has_aug() const { return ipow2 != -1; }
  std::int32_t* ivec_aug() const { return ivec + vec_len; }
  std::int32_t stored() const { return vec_len + vec_len_aug; }
};
static_assert(sizeof(void*) != 8 || sizeof(ivec_p) == 40);

// The values of one column, aligned with its ivec_p (the augment list's behind the main list's).
struct rvec_p {
  float maxent = 0.0f;
  bool max_known = false;
  float* rvec = nullptr;
  mem_pool::rblock* block = nullptr;
};

// Column buckets, in one of two layouts chosen per block.
// Slot arrays (large blocks): a bucket keeps its columns in order in a contiguous array of
// slots, from slot `head` up to slot `tail` (excluded): a column taken out or moved to the end
// leaves an empty slot (column 0) behind, a column put at the front takes the free slot before
// `head`. Slots head and tail - 1 always hold columns (when the bucket is not empty). The
// search reads the cached row-count bounds straight from the slots, in bucket order.
// Linked lists (small blocks): each column holds its neighbours and its cached bound; on
// buckets of a few columns this costs less than the upkeep of the slots.
struct bucket_slot {
  std::int32_t val;   // the column, 0 for an empty slot
  std::int32_t minc;  // smallest row count of its eligible rows when last examined (0:
                      // unknown); in an empty slot, empty_slot_mark(q)
};
// The storage of a bucket's slots. Only the slots from head to tail are ever read, each written
// first, so that the slots a bucket is given are left as they come: the room kept before and
// after its columns takes memory only where columns get to.
using slot_vector = std::vector<bucket_slot, vz::overwrite_allocator<bucket_slot>>;

// Blocks of at most this many columns keep their buckets as linked lists; larger blocks use the
// slot arrays. Blocks of at most plain_block_columns columns take the simple column update,
// larger ones the one-pass update with its look-ahead. Each of the four pairings gives the same
// pivots and values. The slot arrays cost less from about a thousand columns on: the searches of
// a larger block pass over long runs of columns that they leave unseen, which the slots give in
// order from one array and the linked lists one column's entry at a time.
inline std::int32_t linked_block_columns = 1024;
inline std::int32_t plain_block_columns = 16384;

// An empty slot stays empty until the bucket is laid out again, so it can tell how far the
// run of empty slots that it starts reaches: to slot q or further (q after it, and at most the
// first slot in use after it).
constexpr std::int32_t empty_slot_mark(std::int32_t q) { return -1 - q; }
constexpr std::int32_t empty_slot_next(std::int32_t mark) { return -1 - mark; }
// Empties slot p: its run of empty slots reaches at least to the next slot.
inline void empty_slot(bucket_slot& s, std::int32_t p) {
  s.val = 0;
  s.minc = empty_slot_mark(p + 1);
}

// Per column (all zero to start with). Slot arrays: its slot in its bucket (meaningless while
// in none, -1 once taken out); the cached bound lives in the slot only, and a column that
// enters a bucket starts with bound 0 (unknown). Linked lists: its neighbours (0 for none),
// its cached bound, and in `slot` the column itself (set once by the analysis, read by the
// search).
struct ilinked_list {
  std::int32_t next = 0;
  std::int32_t prev = 0;
  std::int32_t slot = 0;
  std::int32_t minc = 0;
};

// One bucket: the columns with the same live entry count.
struct ilinked_list_p {
  // The fields that every bucket clears, side by side.
  std::int32_t first_col = 0;  // linked lists: first and last column (0 when empty)
  std::int32_t last_col = 0;
  std::int32_t minc = 0;      // group minimum of the last search of this bucket
  std::int32_t len_list = 0;  // columns in the bucket
  bool linked = false;        // the layout: linked lists, or slot arrays
  std::int32_t head = 0;
  std::int32_t tail = 0;
  slot_vector slots;  // storage; slots[head .. tail) in use
  // First and last column in bucket order (0 when empty).
  std::int32_t list() const {
    if (linked) return first_col;
    return len_list == 0 ? 0 : slots[static_cast<std::size_t>(head)].val;
  }
  std::int32_t last() const {
    if (linked) return last_col;
    return len_list == 0 ? 0 : slots[static_cast<std::size_t>(tail) - 1].val;
  }
};

inline constexpr std::int32_t minc_none = 2147483647;

// Pivoted or set-aside rows and columns of the block being analysed, indexed 1..m and 1..n
// (element 0 unused).
inline std::vector<std::uint8_t> used_row;
inline std::vector<std::uint8_t> used_col;

// Compacts a column (drops the stale entries of a list that holds any) and makes its augment
// list part of the main list, which then holds every live entry (vec_len = nelement).
void fold_augment(ivec_p& col, rvec_p& values);
// fold_augment, and the main list then put in ascending row order.
void merge_col_val_vec(ivec_p& col, rvec_p& values);
// Adds nfill new entries (rows not yet in the column) to the column's augment list, compacted
// first when it holds stale entries; an augment list of more than 20 live entries is folded in.
void merge_col_val_fill(ivec_p& col, const std::int32_t* fill, rvec_p& values,
                        const float* fill_val, std::int32_t nfill);
void filter_row_col(ivec_p& row);
// Moves the row's list to a larger slice holding its live entries (the slow part of
// resize_row_vec).
void grow_row_vec(ivec_p& row, std::int32_t nadd);
// Makes room for nadd more entries in the row's list.
inline void resize_row_vec(ivec_p& row, std::int32_t nadd) {
  if (row.ipow >= mem_pool::size_class(nadd + row.vec_len)) return;
  grow_row_vec(row, nadd);
}

// Puts the entries rows[0 .. len) with their values in ascending row order (stable).
void sort_by_row(std::int32_t* rows, float* values, std::int32_t len);
// Puts the positions at[0 .. n) of a list in the ascending order of their rows (stable): the
// order in which the search takes the entries at those positions.
void sort_positions_by_row(std::int32_t* at, std::int32_t n, const std::int32_t* rows);

// Bucket operations on celement_v (indexed by column) and one bucket.
// The slot-array forms of the operations below.
void slot_add_element(std::vector<ilinked_list>& elems, std::int32_t e, ilinked_list_p& list);
void slot_remove_element(std::vector<ilinked_list>& elems, std::int32_t e, ilinked_list_p& list);
// The linked-list forms of the operations below.
inline void linked_add_element(std::vector<ilinked_list>& elems, std::int32_t e, ilinked_list_p& list) {
  list.len_list += 1;
  ilinked_list& el = elems[static_cast<std::size_t>(e)];
  if (list.first_col == 0) {
    list.last_col = e;
    el.next = 0;
  } else {
    elems[static_cast<std::size_t>(list.first_col)].prev = e;
    el.next = list.first_col;
  }
  list.first_col = e;
  el.prev = 0;
  el.minc = 0;
}
inline void linked_remove_element(std::vector<ilinked_list>& elems, std::int32_t e, ilinked_list_p& list) {
  list.len_list -= 1;
  ilinked_list& el = elems[static_cast<std::size_t>(e)];
  if (el.prev != 0)
    elems[static_cast<std::size_t>(el.prev)].next = el.next;
  else
    list.first_col = el.next;
  if (el.next != 0)
    elems[static_cast<std::size_t>(el.next)].prev = el.prev;
  else
    list.last_col = el.prev;
  el.next = 0;
  el.prev = 0;
}
void linked_move_run_to_end(std::vector<ilinked_list>& elems, std::int32_t first, std::int32_t last,
                            ilinked_list_p& list);
// Puts column e at the front of the bucket, with cached bound 0.
inline void ll_add_element(std::vector<ilinked_list>& elems, std::int32_t e, ilinked_list_p& list) {
  if (list.linked)
    linked_add_element(elems, e, list);
  else
    slot_add_element(elems, e, list);
}
// Takes column e out of its bucket.
inline void ll_remove_element(std::vector<ilinked_list>& elems, std::int32_t e, ilinked_list_p& list) {
  if (list.linked)
    linked_remove_element(elems, e, list);
  else
    slot_remove_element(elems, e, list);
}
// Moves column e to the back of its bucket (nothing when it is last already).
void move_to_end(std::vector<ilinked_list>& elems, std::int32_t e, ilinked_list_p& list);
// Moves the adjacent columns first .. last (in bucket order) to the back of the bucket, in
// their order: the same result as move_to_end on each of them, first to last.
void move_run_to_end(std::vector<ilinked_list>& elems, std::int32_t first, std::int32_t last,
                     ilinked_list_p& list);
// The cached bound of column e, which is in the bucket.
inline std::int32_t& minc_of(std::vector<ilinked_list>& elems, std::int32_t e, ilinked_list_p& list) {
  if (list.linked) return elems[static_cast<std::size_t>(e)].minc;
  return list.slots[static_cast<std::size_t>(elems[static_cast<std::size_t>(e)].slot)].minc;
}
// Empties the first nb buckets, all in the linked layout or all in the slot layout; the set
// grows to nb buckets when it holds fewer (storage is kept, the buckets past nb are left as
// they are).
void clear_buckets(std::vector<ilinked_list_p>& buckets, std::size_t nb, bool linked = false);
// The same for buckets from .. to - 1 (the set grows to `to` buckets when it holds fewer).
void clear_buckets(std::vector<ilinked_list_p>& buckets, std::size_t from, std::size_t to, bool linked);
// Gives back the storage of the slot arrays of the first nb buckets and of the spare slots
// behind their moves, which a block in the linked layout does not use.
void release_slots(std::vector<ilinked_list_p>& buckets, std::size_t nb);
// Drops the empty slots of a bucket once they outnumber its columns (slot arrays).
void tidy_bucket(std::vector<ilinked_list>& elems, ilinked_list_p& list);

enum class walk_step { keep, to_end, stop };

// Makes room for n more slots after the tail.
void reserve_tail(std::vector<ilinked_list>& elems, ilinked_list_p& list, std::int32_t n);

// Work space of walk_bucket: the slot ranges of the runs of columns that go to the end.
inline std::vector<std::int32_t> walk_runs;
// The ends of a walk: the columns of the runs (slot ranges, in order; `moved` columns in all)
// go to the end of the bucket, in their order; or, when the walk's last run reaches from slot
// `last_run` to the end and stays, in front of that run, after every column that stays.
void move_runs_to_end(std::vector<ilinked_list>& elems, ilinked_list_p& list,
                      const std::vector<std::int32_t>& runs, std::int32_t moved);
void keep_last_run(std::vector<ilinked_list>& elems, ilinked_list_p& list,
                   const std::vector<std::int32_t>& runs, std::int32_t last_run);

// Visits the columns of the bucket (slot arrays) in order, as they stood when the walk began. The visitor
// has three members:
//   walk_step visit(column, minc): minc is the column's cached bound (which visit may change);
//     returns whether the column stays, goes to the end of the bucket (after the columns moved
//     before it) or ends the walk;
//   std::int32_t kept_minc(): a bound b >= 0, or -1 for none: columns whose bound is b are not
//     visited, they stay where they are (it is asked again after each visit);
//   void kept(b): called, before the next visit, when the walk has passed such columns.
// A column moved to the end is not visited again. A visitor may also have
//   std::int32_t skip_above(): a bound t: a column whose bound is above t goes to the end without
//     a visit (its visit would do nothing but send it there);
//   void skipped(b): called for each stretch of such columns (between visited columns and empty
//     slots), with the smallest bound among them.
//
// The columns that go to the end are moved when the walk is over, run by run (a run: adjacent
// columns that all go, empty slots between them aside), in their order. A last run that reaches
// the end of the bucket stays where it is: the columns of the other runs are put in front of it
// instead, which leaves the same order.
// The bounds of the four slots base[p .. p + 4), in one vector.
#if defined(__SSE2__)
inline __m128i slot_bounds4(const bucket_slot* base, std::int32_t p) {
  static_assert(sizeof(bucket_slot) == 8);
  const __m128 lo = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(base + p)));
  const __m128 hi = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(base + p + 2)));
  return _mm_castps_si128(_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1)));
}
#endif

// Whether the walks below take eight slots a step where the processor has the wider vectors
// (off: four a step everywhere). The same slots are found either way.
inline bool walk_slots_in_wide_vectors = true;
// On when the walks take eight slots a step (checked once per walk).
bool wide_slot_steps();
// The eight-slot steps: from p (p + 8 <= end to start with), the first slot that is not inert
// (empty, or holding a column of bound kb), or the first of the last fewer than eight slots
// when all before it are inert.
std::int32_t inert_slots_end8(const bucket_slot* base, std::int32_t p, std::int32_t end,
                              std::int32_t kb);
// From p, the first of the steps of eight slots whose bounds are not all above t (or the first
// of the last fewer than eight slots); lo takes the smallest bound of the slots passed.
std::int32_t slots_above_end8(const bucket_slot* base, std::int32_t p, std::int32_t end,
                              std::int32_t t, std::int32_t& lo);

// The first slot from p on (end at most) that holds a column whose bound is not kb; `passed`
// tells whether a column of bound kb lies before it. Runs of empty slots are jumped as their
// marks allow.
inline std::int32_t skip_inert_slots(bucket_slot* base, std::int32_t p, std::int32_t end,
                                     std::int32_t kb, bool& passed, bool wide = false) {
#if defined(__SSE2__)
  const __m128i kbv = _mm_set1_epi32(kb);
  const __m128i zero = _mm_setzero_si128();
#endif
  while (p < end) {
    const std::int32_t m = base[p].minc;
    if (m < 0) {
      std::int32_t q = empty_slot_next(m);
      while (q < end && base[q].minc < 0) q = empty_slot_next(base[q].minc);
      base[p].minc = empty_slot_mark(q);
      p = q;
      continue;
    }
    if (m != kb) return p;
#if defined(__SSE2__)
    passed = true;
    ++p;
    // A run that outlasts one step of four goes on in steps of eight, where there are.
    bool widen = wide;
    while (p + 4 <= end) {
      const __m128i b = slot_bounds4(base, p);
      const __m128i eq = _mm_cmpeq_epi32(b, kbv);
      const int inert = _mm_movemask_ps(_mm_castsi128_ps(_mm_or_si128(eq, _mm_cmplt_epi32(b, zero))));
      if (inert != 15) {
        p += __builtin_ctz(static_cast<unsigned>(~inert));
        break;
      }
      p += 4;
      if (widen && p + 8 <= end) {
        widen = false;
        p = inert_slots_end8(base, p, end, kb);
      }
    }
#else
    passed = true;
    ++p;
#endif
  }
  return p;
}

// The end of a run of slots from p on whose bounds are above t (an empty slot ends it, end at
// most); lo takes the smallest of those bounds.
inline std::int32_t skip_run_above(const bucket_slot* base, std::int32_t p, std::int32_t end,
                                   std::int32_t t, std::int32_t& lo, bool wide = false) {
#if defined(__SSE2__)
  const __m128i tv = _mm_set1_epi32(t);
  __m128i lov = _mm_set1_epi32(lo);
  // A run that outlasts one step of four goes on in steps of eight, where there are.
  bool widen = wide;
  while (p + 4 <= end) {
    const __m128i b = slot_bounds4(base, p);
    if (_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(b, tv))) != 15) break;
    const __m128i less = _mm_cmplt_epi32(b, lov);
    lov = _mm_or_si128(_mm_and_si128(less, b), _mm_andnot_si128(less, lov));
    p += 4;
    if (widen && p + 8 <= end) {
      widen = false;
      std::int32_t lo8 = lo;
      p = slots_above_end8(base, p, end, t, lo8);
      const __m128i l8 = _mm_set1_epi32(lo8);
      const __m128i below = _mm_cmplt_epi32(l8, lov);
      lov = _mm_or_si128(_mm_and_si128(below, l8), _mm_andnot_si128(below, lov));
    }
  }
  alignas(16) std::int32_t l4[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(l4), lov);
  lo = std::min(std::min(l4[0], l4[1]), std::min(l4[2], l4[3]));
#endif
  for (; p < end && base[p].minc > t; ++p) lo = std::min(lo, base[p].minc);
  return p;
}

template <class V>
void walk_bucket(std::vector<ilinked_list>& elems, ilinked_list_p& list, V& v) {
  if (list.len_list == 0) return;
  // Room for every column to move once, so that the slots stay in place during the walk.
  reserve_tail(elems, list, list.len_list);
  bucket_slot* const base = list.slots.data();
  const std::int32_t end0 = list.tail;
  std::int32_t p = list.head;
  std::int32_t kb = v.kept_minc();
  bool passed = false;  // columns with bound kb passed since the last report
  bool stopped = false;
  std::int32_t run_start = -1;  // first slot of the run being walked, or -1
  std::vector<std::int32_t>& runs = walk_runs;  // slot ranges [start, end) of the runs before
  runs.clear();
  std::int32_t moved = 0;  // columns in those runs
  const bool wide = wide_slot_steps();
  while (p < end0) {
    {
      // Empty slots and columns passed without a visit; a passed column ends the run being
      // walked (the empty slots before it are no part of it).
      bool any = false;
      const std::int32_t p0 = p;
      p = skip_inert_slots(base, p, end0, kb, any, wide);
      if (any) {
        if (run_start >= 0) {
          runs.push_back(run_start);
          runs.push_back(p0);
          run_start = -1;
        }
        passed = true;
      }
      if (p >= end0) break;
    }
    bucket_slot& s = base[p];
    const std::int32_t m = s.minc;
    if (passed) {
      v.kept(kb);
      passed = false;
    }
    if constexpr (requires { v.skip_above(); }) {
      // A run of columns that go to the end without a look (empty slots end it here and
      // are jumped above): their bounds are only read.
      const std::int32_t t = v.skip_above();
      if (m > t) {
        if (run_start < 0) run_start = p;
        std::int32_t lo = m;
        const std::int32_t q = skip_run_above(base, p + 1, end0, t, lo, wide);
        moved += q - p;
        v.skipped(lo);
        p = q;
        continue;
      }
    }
    const walk_step st = v.visit(s.val, s.minc);
    if (st == walk_step::to_end) {
      if (run_start < 0) run_start = p;
      ++moved;
    } else {
      if (run_start >= 0) {
        runs.push_back(run_start);
        runs.push_back(p);
        run_start = -1;
      }
      if (st == walk_step::stop) {
        stopped = true;
        break;
      }
    }
    kb = v.kept_minc();
    ++p;
  }
  if (passed) v.kept(kb);
  if (run_start >= 0 && !stopped) {
    // The last run reaches the end: the others go in front of it.
    if (!runs.empty()) keep_last_run(elems, list, runs, run_start);
  } else {
    if (run_start >= 0) {
      runs.push_back(run_start);
      runs.push_back(p);
    }
    if (moved > 0) move_runs_to_end(elems, list, runs, moved);
  }
  std::int32_t h = list.head;
  while (list.slots[static_cast<std::size_t>(h)].val == 0) ++h;
  list.head = h;
  tidy_bucket(elems, list);
}

void reset();

}  // namespace ma50flo_types
