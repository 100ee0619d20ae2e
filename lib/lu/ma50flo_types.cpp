#include "lu/ma50flo_types.hpp"

#include <algorithm>

#include "core/checks.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"

namespace ma50flo_types {

namespace {

// Keeps, in order, the entries of idx/val[0..len) whose row is not used; returns the count.
std::int32_t compact_rows(std::int32_t* idx, float* val, std::int32_t len) {
  const std::uint8_t* used = used_row.data();
  std::int32_t k = 0;
  for (std::int32_t p = 0; p < len; ++p) {
    if (!used[idx[p]]) {
      idx[k] = idx[p];
      val[k] = val[p];
      ++k;
    }
  }
  return k;
}

// Merge of two ascending lists without used rows (their counts say so) into fresh storage:
// merge_list_ir without its final compaction, which would find nothing to drop.
void merge_live_lists(const std::int32_t* base, std::int32_t base_len, const std::int32_t* aug,
                      std::int32_t aug_len, const float* rbase, const float* raug,
                      std::int32_t* ivec, float* rvec) {
  std::int32_t b = 0, a = 0, w = 0;
  while (b < base_len && a < aug_len) {
    // Of two equal indices the augment entry goes first, as in the in-place merge.
    if (aug[a] <= base[b]) {
      ivec[w] = aug[a];
      rvec[w] = raug[a];
      ++a;
    } else {
      ivec[w] = base[b];
      rvec[w] = rbase[b];
      ++b;
    }
    ++w;
  }
  for (; a < aug_len; ++a, ++w) {
    ivec[w] = aug[a];
    rvec[w] = raug[a];
  }
  for (; b < base_len; ++b, ++w) {
    ivec[w] = base[b];
    rvec[w] = rbase[b];
  }
#if defined(VZ_CHECKS) && VZ_CHECKS
  for (std::int32_t k = 0; k < w; ++k)
    VZ_CHECK(!used_row[static_cast<std::size_t>(ivec[k])], "merge_live_lists: a used row");
#endif
}

// Merges the list (ivec, rvec: len entries) with (add, radd: nadd entries) into fresh slices of
// class c, which replace the list's slices of class ipow.
void merge_to_new_slices(std::int32_t*& ivec, float*& rvec, mem_pool::block*& blk,
                         mem_pool::rblock*& rblk, std::int32_t& ipow, std::int32_t c,
                         std::int32_t len, const std::int32_t* add, const float* radd,
                         std::int32_t nadd) {
  mem_pool::block* nb = nullptr;
  mem_pool::rblock* nr = nullptr;
  mem_pool::get_block(nb, c);
  mem_pool::get_block_r(nr, c);
  merge_live_lists(ivec, len, add, nadd, rvec, radd, nb->ivec, nr->rvec);
  mem_pool::return_block(blk, ipow);
  mem_pool::return_block_r(rblk, ipow);
  blk = nb;
  ivec = nb->ivec;
  rblk = nr;
  rvec = nr->rvec;
  ipow = c;
}

void drop_augment(ivec_p& col, rvec_p& values) {
  mem_pool::return_block(col.block2, col.ipow2);
  mem_pool::return_block_r(values.block2, col.ipow2);
  col.block2 = nullptr;
  values.block2 = nullptr;
  col.ivec_aug = nullptr;
  values.rvec_aug = nullptr;
  col.nelement_aug = 0;
  col.vec_len_aug = 0;
  col.ipow2 = -1;
}

}  // namespace

std::int32_t merge_list_ir(const std::int32_t* base, std::int32_t base_len, const std::int32_t* aug,
                           std::int32_t aug_len, const float* rbase, const float* raug,
                           std::int32_t* ivec, float* rvec) {
  std::int32_t b = 0, a = 0, w = 0;
  while (b < base_len || a < aug_len) {
    // Of two equal indices the augment entry goes first, as in the in-place merge.
    if (a < aug_len && (b >= base_len || aug[a] <= base[b])) {
      ivec[w] = aug[a];
      rvec[w] = raug[a];
      ++a;
    } else {
      ivec[w] = base[b];
      rvec[w] = rbase[b];
      ++b;
    }
    ++w;
  }
  return compact_rows(ivec, rvec, w);
}

void merge_list_ir_base(std::int32_t* base, std::int32_t base_len, const std::int32_t* aug,
                        std::int32_t aug_len, float* rbase, const float* raug) {
  std::int32_t w = base_len + aug_len - 1;
  std::int32_t b = base_len - 1;
  for (std::int32_t a = aug_len - 1; a >= 0; --a) {
    while (b >= 0 && base[b] >= aug[a]) {
      base[w] = base[b];
      rbase[w] = rbase[b];
      --w;
      --b;
    }
    base[w] = aug[a];
    rbase[w] = raug[a];
    --w;
  }
}

void merge_col_val_vec(ivec_p& col, rvec_p& values) {
  if (col.ivec_aug) {
    if (col.vec_len != col.nelement - col.nelement_aug)
      col.vec_len = compact_rows(col.ivec, values.rvec, col.vec_len);
    if (col.vec_len_aug != col.nelement_aug)
      col.vec_len_aug = compact_rows(col.ivec_aug, values.rvec_aug, col.vec_len_aug);
    const std::int32_t c = mem_pool::size_class(col.vec_len + col.vec_len_aug);
    if (col.ipow < c) {
      merge_to_new_slices(col.ivec, values.rvec, col.block, values.block, col.ipow, c, col.vec_len,
                          col.ivec_aug, values.rvec_aug, col.vec_len_aug);
    } else {
      merge_list_ir_base(col.ivec, col.vec_len, col.ivec_aug, col.vec_len_aug, values.rvec,
                         values.rvec_aug);
    }
    drop_augment(col, values);
  } else if (col.vec_len > 0 && col.vec_len != col.nelement) {
    col.vec_len = compact_rows(col.ivec, values.rvec, col.vec_len);
  }
  col.vec_len = col.nelement;
}

void merge_col_val_fill(ivec_p& col, const std::int32_t* fill, rvec_p& values,
                        const float* fill_val, std::int32_t nfill) {
  col.nelement += nfill;
  if (col.ivec_aug) {
    if (col.vec_len_aug != col.nelement_aug)
      col.vec_len_aug = compact_rows(col.ivec_aug, values.rvec_aug, col.vec_len_aug);
    col.nelement_aug += nfill;
    const std::int32_t c = mem_pool::size_class(col.vec_len_aug + nfill);
    if (col.ipow2 < c) {
      merge_to_new_slices(col.ivec_aug, values.rvec_aug, col.block2, values.block2, col.ipow2, c,
                          col.vec_len_aug, fill, fill_val, nfill);
    } else {
      merge_list_ir_base(col.ivec_aug, col.vec_len_aug, fill, nfill, values.rvec_aug, fill_val);
    }
  } else {
    col.nelement_aug = nfill;
    col.ipow2 = mem_pool::size_class(nfill);
    mem_pool::get_block(col.block2, col.ipow2);
    mem_pool::get_block_r(values.block2, col.ipow2);
    col.ivec_aug = col.block2->ivec;
    values.rvec_aug = values.block2->rvec;
    for (std::int32_t k = 0; k < nfill; ++k) {
      col.ivec_aug[k] = fill[k];
      values.rvec_aug[k] = fill_val[k];
    }
  }
  col.vec_len_aug = col.nelement_aug;
  if (col.nelement_aug > 20) merge_col_val_vec(col, values);
}

void filter_row_col(ivec_p& row) {
  if (row.vec_len == row.nelement) return;
  const std::uint8_t* used = used_col.data();
  std::int32_t k = 0;
  for (std::int32_t p = 0; p < row.vec_len; ++p)
    if (!used[row.ivec[p]]) row.ivec[k++] = row.ivec[p];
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
    for (std::int32_t p = 0; p < row.vec_len; ++p)
      if (!used[row.ivec[p]]) nb->ivec[k++] = row.ivec[p];
  }
  mem_pool::return_block(row.block, row.ipow);
  row.block = nb;
  row.ivec = nb->ivec;
  row.ipow = c;
  row.vec_len = row.nelement;
  if (k != row.nelement)
    termination::error_stop("RESIZE_ROW_VEC", "E-BAD", termination::prog_err_id);
}

void move_to_end(std::vector<ilinked_list>& elems, std::int32_t e, ilinked_list_p& list) {
  move_run_to_end(elems, e, e, list);
}

void move_run_to_end(std::vector<ilinked_list>& elems, std::int32_t first, std::int32_t last,
                     ilinked_list_p& list) {
  if (list.last == last) return;
  ilinked_list& f = elems[static_cast<std::size_t>(first)];
  ilinked_list& l = elems[static_cast<std::size_t>(last)];
  if (f.prev != 0)
    elems[static_cast<std::size_t>(f.prev)].next = l.next;
  else
    list.list = l.next;
  elems[static_cast<std::size_t>(l.next)].prev = f.prev;
  elems[static_cast<std::size_t>(list.last)].next = first;
  f.prev = list.last;
  l.next = 0;
  list.last = last;
}

void reset() {
  std::vector<std::uint8_t>().swap(used_row);
  std::vector<std::uint8_t>().swap(used_col);
}

namespace {
const bool registered = vz::state::register_reset(&reset);
}

}  // namespace ma50flo_types
