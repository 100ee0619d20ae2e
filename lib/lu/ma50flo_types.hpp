// Sparse row and column maps of one diagonal block for the block pivot analysis: index lists
// (by rows and by columns) and column values in power-of-two pool slices, with lazy removal of
// pivoted rows and columns, and the doubly linked column buckets of the pivot search.
#pragma once

#include <cstdint>
#include <vector>

#include "lu/mem_pool.hpp"

namespace ma50flo_types {

// One sparse index list: a column's rows (main list plus augment list of fill-in) or a row's
// columns. Entries k = 1..vec_len of the main list are ivec[k-1].
struct ivec_p {
  std::int32_t nelement = 0;        // live entries (column: main and augment together)
  std::int32_t nscreened_rows = 0;  // rows: entries in columns set aside as dense
  std::int32_t nelement_aug = 0;    // columns: live entries of the augment list
  std::int32_t vec_len = 0;         // stored entries of the main list
  std::int32_t vec_len_aug = 0;     // stored entries of the augment list
  std::int32_t ipow = 0;            // size class of the main slice
  std::int32_t ipow2 = -1;          // size class of the augment slice, -1 when none
  mem_pool::block* block = nullptr;
  std::int32_t* ivec = nullptr;
  mem_pool::block* block2 = nullptr;
  std::int32_t* ivec_aug = nullptr;
};

// The values of one column, aligned with its ivec_p.
struct rvec_p {
  float maxent = 0.0f;
  bool max_known = false;
  float* rvec = nullptr;
  float* rvec_aug = nullptr;
  mem_pool::rblock* block = nullptr;
  mem_pool::rblock* block2 = nullptr;
};

// Column bucket element (links are column numbers, 0 = none).
struct ilinked_list {
  std::int32_t next = 0;
  std::int32_t prev = 0;
  std::int32_t val = 0;
  std::int32_t minc = 0;
};

// One bucket: the columns with the same live entry count.
struct ilinked_list_p {
  std::int32_t list = 0;
  std::int32_t last = 0;
  std::int32_t minc = 0;
  std::int32_t len_list = 0;
};

inline constexpr std::int32_t minc_none = 2147483647;

// Pivoted or set-aside rows and columns of the block being analysed, indexed 1..m and 1..n
// (element 0 unused).
inline std::vector<std::uint8_t> used_row;
inline std::vector<std::uint8_t> used_col;

void merge_col_val_vec(ivec_p& col, rvec_p& values);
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

// Merge of two ascending lists with their values into ivec/rvec (fresh storage); entries whose
// row is used are dropped. Returns the number of entries written.
std::int32_t merge_list_ir(const std::int32_t* base, std::int32_t base_len, const std::int32_t* aug,
                           std::int32_t aug_len, const float* rbase, const float* raug,
                           std::int32_t* ivec, float* rvec);
// The same merge in place, from the back, into base (which must hold base_len + aug_len).
void merge_list_ir_base(std::int32_t* base, std::int32_t base_len, const std::int32_t* aug,
                        std::int32_t aug_len, float* rbase, const float* raug);

// Bucket operations on celement_v (indexed by column) and one bucket.
inline void ll_add_element(std::vector<ilinked_list>& elems, std::int32_t e, ilinked_list_p& list) {
  list.len_list += 1;
  ilinked_list& el = elems[static_cast<std::size_t>(e)];
  if (list.list == 0) {
    list.list = e;
    list.last = e;
    el.next = 0;
  } else {
    elems[static_cast<std::size_t>(list.list)].prev = e;
    el.next = list.list;
    list.list = e;
  }
  el.prev = 0;
}

inline void ll_remove_element(std::vector<ilinked_list>& elems, std::int32_t e, ilinked_list_p& list) {
  list.len_list -= 1;
  ilinked_list& el = elems[static_cast<std::size_t>(e)];
  if (el.prev != 0)
    elems[static_cast<std::size_t>(el.prev)].next = el.next;
  else
    list.list = el.next;
  if (el.next != 0)
    elems[static_cast<std::size_t>(el.next)].prev = el.prev;
  else
    list.last = el.prev;
  el.next = 0;
  el.prev = 0;
}

void move_to_end(std::vector<ilinked_list>& elems, std::int32_t e, ilinked_list_p& list);
// Moves the adjacent elements first .. last (in bucket order) to the back of the bucket, in
// their order: the same result as move_to_end on each of them, first to last.
void move_run_to_end(std::vector<ilinked_list>& elems, std::int32_t first, std::int32_t last,
                     ilinked_list_p& list);

void reset();

}  // namespace ma50flo_types
