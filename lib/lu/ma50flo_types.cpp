#include "lu/ma50flo_types.hpp"

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "core/checks.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/wide_vectors.hpp"

namespace ma50flo_types {

namespace {

// Keeps, in order, the entries of idx/val[0..len) whose row is not used; returns the count.
std::int32_t compact_rows(std::int32_t* idx, float* val, std::int32_t len) {
  const std::uint8_t* used = used_row.data();
  // Every entry is copied down and kept by advancing past it: no branch on the row flags,
  // which follow no pattern. k <= p, so nothing is overwritten before it is read.
  std::int32_t k = 0;
  for (std::int32_t p = 0; p < len; ++p) {
    const std::int32_t r = idx[p];
    idx[k] = r;
    val[k] = val[p];
    k += !used[r];
  }
  return k;
}

// Moves the column to slices of class c (larger than its own), taking its stored entries along.
void grow_column(ivec_p& col, rvec_p& values, std::int32_t c) {
  mem_pool::block* nb = nullptr;
  mem_pool::rblock* nr = nullptr;
  mem_pool::get_block(nb, c);
  mem_pool::get_block_r(nr, c);
  const std::int32_t len = col.stored();
  std::copy(col.ivec, col.ivec + len, nb->ivec);
  std::copy(values.rvec, values.rvec + len, nr->rvec);
  mem_pool::return_block(col.block, col.ipow);
  mem_pool::return_block_r(values.block, col.ipow);
  col.block = nb;
  col.ivec = nb->ivec;
  values.block = nr;
  values.rvec = nr->rvec;
  col.ipow = static_cast<std::int8_t>(c);
}

// Drops the stale entries of the main list; the augment list moves down behind what is kept.
void compact_main(ivec_p& col, rvec_p& values) {
  const std::int32_t kept = compact_rows(col.ivec, values.rvec, col.vec_len);
  if (col.vec_len_aug > 0 && kept != col.vec_len) {
    std::copy(col.ivec + col.vec_len, col.ivec + col.stored(), col.ivec + kept);
    std::copy(values.rvec + col.vec_len, values.rvec + col.stored(), values.rvec + kept);
  }
  col.vec_len = kept;
}

void compact_aug(ivec_p& col, rvec_p& values) {
  col.vec_len_aug = compact_rows(col.ivec_aug(), values.rvec + col.vec_len, col.vec_len_aug);
}

// Scratch of the sorts: keys of row and position.
std::vector<std::uint64_t> sort_keys;
std::vector<std::int32_t> sort_rows;
std::vector<float> sort_values;

}  // namespace

void sort_by_row(std::int32_t* rows, float* values, std::int32_t len) {
  if (len <= 1) return;
  if (len <= 32) {
    for (std::int32_t k = 1; k < len; ++k) {
      const std::int32_t r = rows[k];
      const float v = values[k];
      std::int32_t q = k;
      for (; q > 0 && rows[q - 1] > r; --q) {
        rows[q] = rows[q - 1];
        values[q] = values[q - 1];
      }
      rows[q] = r;
      values[q] = v;
    }
    return;
  }
  const auto n = static_cast<std::size_t>(len);
  if (sort_keys.size() < n) {
    sort_keys.resize(n);
    sort_rows.resize(n);
    sort_values.resize(n);
  }
  // Rows are positive: the key orders by row, then by place.
  for (std::size_t k = 0; k < n; ++k)
    sort_keys[k] = static_cast<std::uint64_t>(static_cast<std::uint32_t>(rows[k])) << 32 | k;
  std::sort(sort_keys.begin(), sort_keys.begin() + static_cast<std::ptrdiff_t>(n));
  std::copy(rows, rows + len, sort_rows.begin());
  std::copy(values, values + len, sort_values.begin());
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t from = static_cast<std::uint32_t>(sort_keys[k]);
    rows[k] = sort_rows[from];
    values[k] = sort_values[from];
  }
}

void sort_positions_by_row(std::int32_t* at, std::int32_t n, const std::int32_t* rows) {
  if (n <= 1) return;
  if (n <= 32) {
    for (std::int32_t k = 1; k < n; ++k) {
      const std::int32_t p = at[k];
      const std::int32_t r = rows[p];
      std::int32_t q = k;
      for (; q > 0 && rows[at[q - 1]] > r; --q) at[q] = at[q - 1];
      at[q] = p;
    }
    return;
  }
  const auto len = static_cast<std::size_t>(n);
  if (sort_keys.size() < len) sort_keys.resize(len);
  for (std::size_t k = 0; k < len; ++k)
    sort_keys[k] = static_cast<std::uint64_t>(static_cast<std::uint32_t>(rows[at[k]])) << 32 |
                   static_cast<std::uint32_t>(at[k]);
  std::sort(sort_keys.begin(), sort_keys.begin() + static_cast<std::ptrdiff_t>(len));
  for (std::size_t k = 0; k < len; ++k) at[k] = static_cast<std::int32_t>(static_cast<std::uint32_t>(sort_keys[k]));
}

void fold_augment(ivec_p& col, rvec_p& values) {
  if (col.has_aug()) {
    if (col.vec_len != col.nelement - col.nelement_aug) compact_main(col, values);
    if (col.vec_len_aug != col.nelement_aug) compact_aug(col, values);
    if (col.vec_len_aug > 0) col.ordered = false;
    col.vec_len += col.vec_len_aug;
    col.vec_len_aug = 0;
    col.nelement_aug = 0;
    col.ipow2 = -1;
  } else if (col.vec_len > 0 && col.vec_len != col.nelement) {
    compact_main(col, values);
  }
  col.vec_len = col.nelement;
}

void merge_col_val_vec(ivec_p& col, rvec_p& values) {
  fold_augment(col, values);
  if (!col.ordered) sort_by_row(col.ivec, values.rvec, col.vec_len);
  col.ordered = true;
}

void merge_col_val_fill(ivec_p& col, const std::int32_t* fill, rvec_p& values,
                        const float* fill_val, std::int32_t nfill) {
  col.nelement += nfill;
  if (col.has_aug()) {
    if (col.vec_len_aug != col.nelement_aug) compact_aug(col, values);
    col.nelement_aug += nfill;
  } else {
    col.nelement_aug = nfill;
  }
  const std::int32_t c = mem_pool::size_class(col.stored() + nfill);
  if (col.ipow < c) grow_column(col, values, c);
  const std::int32_t at = col.stored();
  std::copy(fill, fill + nfill, col.ivec + at);
  std::copy(fill_val, fill_val + nfill, values.rvec + at);
  col.vec_len_aug = col.nelement_aug;
  col.ipow2 = static_cast<std::int8_t>(mem_pool::size_class(col.vec_len_aug));
  if (col.nelement_aug > 20) fold_augment(col, values);
}

void filter_row_col(ivec_p& row) {
  if (row.vec_len == row.nelement) return;
  const std::uint8_t* used = used_col.data();
  std::int32_t* const cols = row.ivec;
  const std::int32_t len = row.vec_len;
  std::int32_t k = 0;
  for (std::int32_t p = 0; p < len; ++p) {
    const std::int32_t c = cols[p];
    cols[k] = c;
    k += !used[c];
  }
  row.vec_len = k;
}

void grow_row_vec(ivec_p& row, std::int32_t nadd) {
  const std::int32_t c = mem_pool::size_class(nadd + row.vec_len);
  mem_pool::block* nb = nullptr;
  mem_pool::get_block(nb, c);
  std::int32_t k = 0;
  if (row.vec_len == row.nelement) {
    // No stale entry: a plain copy.
    std::copy(row.ivec, row.ivec + row.vec_len, nb->ivec);
    k = row.vec_len;
  } else {
    const std::uint8_t* used = used_col.data();
    // The new slice holds at least vec_len entries, so each may be written before the test.
    const std::int32_t* const cols = row.ivec;
    std::int32_t* const to = nb->ivec;
    const std::int32_t len = row.vec_len;
    for (std::int32_t p = 0; p < len; ++p) {
      const std::int32_t c = cols[p];
      to[k] = c;
      k += !used[c];
    }
  }
  mem_pool::return_block(row.block, row.ipow);
  row.block = nb;
  row.ivec = nb->ivec;
  row.ipow = static_cast<std::int8_t>(c);
  row.vec_len = row.nelement;
  if (k != row.nelement)
    termination::error_stop("RESIZE_ROW_VEC", "E-BAD", termination::prog_err_id);
}

namespace {

// Spare storage for moving a bucket's slots to a fresh layout, and for the columns of the runs
// that a walk puts in front of its last run.
slot_vector spare_slots;
slot_vector spare_run_slots;

// Advances the head past empty slots (the bucket holds a column).
void skip_empty_head(ilinked_list_p& list) {
  const bucket_slot* const base = list.slots.data();
  std::int32_t h = list.head;
  while (base[h].val == 0) ++h;
  list.head = h;
}

// Lays the bucket's columns out again, in order and without empty slots, with `front` free
// slots before them and at least `back` after them.
void relocate(std::vector<ilinked_list>& elems, ilinked_list_p& list, std::int32_t front,
              std::int32_t back) {
  ilinked_list* const el = elems.data();
  const std::int32_t len = list.len_list;
  const std::size_t need = static_cast<std::size_t>(front) + static_cast<std::size_t>(len) +
                           static_cast<std::size_t>(back);
  // In place when the new layout fits: every column then moves towards the front, never
  // over a slot not yet read.
  const bool in_place = front <= list.head && need <= list.slots.size();
  if (!in_place && spare_slots.size() < need) spare_slots.resize(need);
  const bucket_slot* const from = list.slots.data();
  bucket_slot* const to = in_place ? list.slots.data() : spare_slots.data();
  std::int32_t w = front;
  for (std::int32_t p = list.head; p < list.tail; ++p) {
    if (from[p].val == 0) continue;
    to[w] = from[p];
    el[to[w].val].slot = w;
    ++w;
  }
  if (!in_place) list.slots.swap(spare_slots);
  list.head = front;
  list.tail = w;
}

// Drops the bucket's empty slots in place, keeping its last slot where it is: the columns move
// towards the back, so that those after the last empty slot stay put.
void close_gaps_backwards(std::vector<ilinked_list>& elems, ilinked_list_p& list) {
  ilinked_list* const el = elems.data();
  bucket_slot* const base = list.slots.data();
  std::int32_t w = list.tail - 1;
  for (std::int32_t p = list.tail - 1; p >= list.head; --p) {
    if (base[p].val == 0) continue;
    if (w != p) {
      base[w] = base[p];
      el[base[w].val].slot = w;
    }
    --w;
  }
  list.head = w + 1;
}

}  // namespace

void reserve_tail(std::vector<ilinked_list>& elems, ilinked_list_p& list, std::int32_t n) {
  if (static_cast<std::size_t>(list.tail) + static_cast<std::size_t>(n) <= list.slots.size()) return;
  const std::int32_t len = list.len_list;
  relocate(elems, list, std::min(list.head, std::max(8, len)), 2 * std::max(n, len));
}

namespace {

// Moves the columns of slots [from, to) to the slots after `end`, in order.
void move_range_to_end(ilinked_list* el, bucket_slot* base, std::int32_t from, std::int32_t to,
                       std::int32_t& end) {
  for (std::int32_t q = from; q < to; ++q) {
    bucket_slot& s = base[q];
    if (s.val == 0) continue;
    base[end] = s;
    el[s.val].slot = end;
    empty_slot(s, q);
    ++end;
  }
}

}  // namespace

void move_runs_to_end(std::vector<ilinked_list>& elems, ilinked_list_p& list,
                      const std::vector<std::int32_t>& runs, std::int32_t moved) {
  VZ_CHECK(static_cast<std::size_t>(list.tail) + static_cast<std::size_t>(moved) <= list.slots.size(),
           "move_runs_to_end: no room after the tail");
  std::int32_t end = list.tail;
  for (std::size_t r = 0; r < runs.size(); r += 2)
    move_range_to_end(elems.data(), list.slots.data(), runs[r], runs[r + 1], end);
  list.tail = end;
}

void keep_last_run(std::vector<ilinked_list>& elems, ilinked_list_p& list,
                   const std::vector<std::int32_t>& runs, std::int32_t last_run) {
  ilinked_list* const el = elems.data();
  bucket_slot* const base = list.slots.data();
  std::int32_t moved = 0;
  for (std::size_t r = 0; r < runs.size(); r += 2)
    for (std::int32_t q = runs[r]; q < runs[r + 1]; ++q) moved += base[q].val != 0;
  if (moved == 0) return;
  // Whichever touches fewer slots: the columns before the last run laid out again (those that
  // stay, then those of the runs), or every run moved to the end as it would be without it.
  if (last_run - list.head > list.tail - last_run + moved) {
    const std::int32_t old_tail = list.tail;
    std::int32_t in_last = 0;
    for (std::int32_t q = last_run; q < old_tail; ++q) in_last += base[q].val != 0;
    move_runs_to_end(elems, list, runs, moved + in_last);
    std::int32_t end = list.tail;
    move_range_to_end(el, base, last_run, old_tail, end);
    list.tail = end;
    return;
  }
  if (spare_run_slots.size() < static_cast<std::size_t>(moved)) spare_run_slots.resize(static_cast<std::size_t>(moved));
  bucket_slot* const tmp = spare_run_slots.data();
  std::int32_t t = 0;
  for (std::size_t r = 0; r < runs.size(); r += 2) {
    for (std::int32_t q = runs[r]; q < runs[r + 1]; ++q) {
      if (base[q].val == 0) continue;
      tmp[t++] = base[q];
      base[q].val = 0;
    }
  }
  std::int32_t w = list.head;
  for (std::int32_t q = list.head; q < last_run; ++q) {
    if (base[q].val == 0) continue;
    if (w != q) {
      base[w] = base[q];
      el[base[w].val].slot = w;
    }
    ++w;
  }
  for (std::int32_t k = 0; k < t; ++k, ++w) {
    base[w] = tmp[k];
    el[base[w].val].slot = w;
  }
  for (std::int32_t q = w; q < last_run; ++q) base[q] = bucket_slot{0, empty_slot_mark(last_run)};
}

void tidy_bucket(std::vector<ilinked_list>& elems, ilinked_list_p& list) {
  if (list.tail - list.head - list.len_list > list.len_list + 16)
    close_gaps_backwards(elems, list);
}

void slot_add_element(std::vector<ilinked_list>& elems, std::int32_t e, ilinked_list_p& list) {
  ilinked_list& el = elems[static_cast<std::size_t>(e)];
  if (list.len_list == 0) {
    if (list.slots.size() < 16) list.slots.resize(16);
    list.head = list.tail = static_cast<std::int32_t>(list.slots.size() / 2);
  } else if (list.head == 0) {
    const std::int32_t len = list.len_list;
    relocate(elems, list, std::max(8, len), std::max(8, len));
  }
  list.head -= 1;
  list.len_list += 1;
  list.slots[static_cast<std::size_t>(list.head)] = bucket_slot{e, 0};
  el.slot = list.head;
}

void slot_remove_element(std::vector<ilinked_list>& elems, std::int32_t e, ilinked_list_p& list) {
  ilinked_list& el = elems[static_cast<std::size_t>(e)];
  // Only stores into the slot: reading it would wait for memory.
  bucket_slot& s = list.slots[static_cast<std::size_t>(el.slot)];
  const std::int32_t p = el.slot;
  el.slot = -1;
  empty_slot(s, p);
  list.len_list -= 1;
  if (list.len_list == 0) {
    list.head = list.tail = static_cast<std::int32_t>(list.slots.size() / 2);
    return;
  }
  if (p == list.head) skip_empty_head(list);
  if (p == list.tail - 1) {
    const bucket_slot* const base = list.slots.data();
    std::int32_t t = list.tail - 1;
    while (base[t - 1].val == 0) --t;
    list.tail = t;
  }
  tidy_bucket(elems, list);
}

void linked_move_run_to_end(std::vector<ilinked_list>& elems, std::int32_t first, std::int32_t last,
                            ilinked_list_p& list) {
  if (list.last_col == last) return;
  ilinked_list& f = elems[static_cast<std::size_t>(first)];
  ilinked_list& l = elems[static_cast<std::size_t>(last)];
  if (f.prev != 0)
    elems[static_cast<std::size_t>(f.prev)].next = l.next;
  else
    list.first_col = l.next;
  elems[static_cast<std::size_t>(l.next)].prev = f.prev;
  elems[static_cast<std::size_t>(list.last_col)].next = first;
  f.prev = list.last_col;
  l.next = 0;
  list.last_col = last;
}

void move_to_end(std::vector<ilinked_list>& elems, std::int32_t e, ilinked_list_p& list) {
  move_run_to_end(elems, e, e, list);
}

void move_run_to_end(std::vector<ilinked_list>& elems, std::int32_t first, std::int32_t last,
                     ilinked_list_p& list) {
  if (list.linked) return linked_move_run_to_end(elems, first, last, list);
  if (elems[static_cast<std::size_t>(last)].slot == list.tail - 1) return;
  const std::int32_t span = elems[static_cast<std::size_t>(last)].slot -
                            elems[static_cast<std::size_t>(first)].slot + 1;
  reserve_tail(elems, list, span);  // may lay the bucket out again
  const std::int32_t from = elems[static_cast<std::size_t>(first)].slot;
  const std::int32_t to = elems[static_cast<std::size_t>(last)].slot;
  bucket_slot* const base = list.slots.data();
  for (std::int32_t p = from; p <= to; ++p) {
    if (base[p].val == 0) continue;
    base[list.tail] = base[p];
    elems[static_cast<std::size_t>(base[p].val)].slot = list.tail;
    empty_slot(base[p], p);
    ++list.tail;
  }
  if (from == list.head) skip_empty_head(list);
  tidy_bucket(elems, list);
}

void clear_buckets(std::vector<ilinked_list_p>& buckets, std::size_t from, std::size_t to, bool linked) {
  // Never shrunk: the buckets past `to` keep their storage for a larger block later.
  if (buckets.size() < to) buckets.resize(to);
  ilinked_list_p* const bk = buckets.data();
#pragma GCC unroll 4
  for (std::size_t k = from; k < to; ++k) {
    ilinked_list_p& b = bk[k];
    b.first_col = b.last_col = 0;
    b.minc = 0;
    b.len_list = 0;
    b.linked = linked;
  }
  if (linked) return;
  for (std::size_t k = from; k < to; ++k)
    bk[k].head = bk[k].tail = static_cast<std::int32_t>(bk[k].slots.size() / 2);
}

void clear_buckets(std::vector<ilinked_list_p>& buckets, std::size_t nb, bool linked) {
  clear_buckets(buckets, 0, nb, linked);
}

void release_slots(std::vector<ilinked_list_p>& buckets, std::size_t nb) {
  const std::size_t end = std::min(nb, buckets.size());
  for (std::size_t k = 0; k < end; ++k) {
    slot_vector().swap(buckets[k].slots);
    buckets[k].head = buckets[k].tail = 0;
  }
  slot_vector().swap(spare_slots);
  slot_vector().swap(spare_run_slots);
}

bool wide_slot_steps() {
#if defined(__x86_64__) && defined(__SSE2__)
  return vz::has_wide_vectors() && walk_slots_in_wide_vectors;
#else
  return false;
#endif
}

#if defined(__x86_64__) && defined(__SSE2__)
// Four slots (column, bound) in one vector: the bounds in the odd lanes.
__attribute__((target("avx2"))) std::int32_t inert_slots_end8(const bucket_slot* base, std::int32_t p,
                                                              std::int32_t end, std::int32_t kb) {
  static_assert(sizeof(bucket_slot) == 8);
  const __m256i kbv = _mm256_set1_epi32(kb);
  for (; p + 8 <= end; p += 8) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + p));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + p + 4));
    // A lane's sign: its bound is kb, or negative (an empty slot).
    const unsigned ma = static_cast<unsigned>(
        _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_or_si256(_mm256_cmpeq_epi32(a, kbv), a))));
    const unsigned mb = static_cast<unsigned>(
        _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_or_si256(_mm256_cmpeq_epi32(b, kbv), b))));
    const unsigned live = ~(ma | mb << 8) & 0xAAAAu;
    if (live != 0) return p + static_cast<std::int32_t>(__builtin_ctz(live) >> 1);
  }
  return p;
}

__attribute__((target("avx2"))) std::int32_t slots_above_end8(const bucket_slot* base, std::int32_t p,
                                                              std::int32_t end, std::int32_t t,
                                                              std::int32_t& lo) {
  const __m256i tv = _mm256_set1_epi32(t);
  __m256i lov = _mm256_set1_epi32(lo);
  for (; p + 8 <= end; p += 8) {
    const __m256 a = _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + p)));
    const __m256 b =
        _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + p + 4)));
    // The eight bounds, in an order of their own (the test and the minimum do not need it).
    const __m256i bounds = _mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
    if (_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(bounds, tv))) != 0xFF) break;
    lov = _mm256_min_epi32(lov, bounds);
  }
  const __m128i l4 = _mm_min_epi32(_mm256_castsi256_si128(lov), _mm256_extracti128_si256(lov, 1));
  const __m128i l2 = _mm_min_epi32(l4, _mm_shuffle_epi32(l4, _MM_SHUFFLE(1, 0, 3, 2)));
  const __m128i l1 = _mm_min_epi32(l2, _mm_shuffle_epi32(l2, _MM_SHUFFLE(2, 3, 0, 1)));
  lo = _mm_cvtsi128_si32(l1);
  return p;
}
#else
std::int32_t inert_slots_end8(const bucket_slot*, std::int32_t p, std::int32_t, std::int32_t) { return p; }
std::int32_t slots_above_end8(const bucket_slot*, std::int32_t p, std::int32_t, std::int32_t, std::int32_t&) {
  return p;
}
#endif

void reset() {
  std::vector<std::uint8_t>().swap(used_row);
  std::vector<std::uint8_t>().swap(used_col);
}

namespace {
const bool registered = vz::state::register_reset(&reset);
}

}  // namespace ma50flo_types
