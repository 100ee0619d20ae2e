#include "lu/ma50flo.hpp"

#include <algorithm>
#include <cmath>

#include "core/m_str.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "lu/pivot_replay.hpp"

namespace m_ma50flo {

using ma50flo_methods::block_maps;
using ma50flo_types::ilinked_list;
using ma50flo_types::ilinked_list_p;
using ma50flo_types::ivec_p;
using ma50flo_types::rvec_p;
using ma50flo_types::used_col;
using ma50flo_types::used_row;

namespace {

// Working state of one elimination pass over a block.
struct elimination {
  std::int32_t m = 0;
  std::int32_t n = 0;
  block_maps mp;
  std::vector<ilinked_list> celement_v;
  std::vector<ilinked_list_p> col_chains;  // buckets 0 .. nbuckets - 1 in use
  std::int32_t nbuckets = 0;
  // Buckets 0 .. nready - 1 have been emptied for this pass (at least bucket 0); the others
  // hold no column, and are emptied when the first column enters one of them. col_chains has
  // room for nbuckets, so that the buckets stay in place.
  std::int32_t nready = 0;
  std::vector<float> fill_vec;
  std::int32_t ncol_dense = 0;
  std::int32_t nrow_dense = 0;
  std::int32_t nsing_aside = 0;  // singular columns moved to the end of the column order
  std::int32_t* ip = nullptr;    // ip[i-1]: position of row i
  std::int32_t* iq = nullptr;    // iq[k-1]: column at position k
  // Every bucket below low_bucket and above high_bucket is empty.
  std::int32_t low_bucket = 0;
  std::int32_t high_bucket = 0;
  // A small block: simple column updates, no look-ahead.
  bool plain = false;
  // Buckets as linked lists (else slot arrays).
  bool linked = false;
  // Work space of set_aside_column.
  std::vector<std::int32_t> emptied_rows;

  ivec_p& col(std::int32_t j) { return mp.col_row_map[static_cast<std::size_t>(j)]; }
  rvec_p& val(std::int32_t j) { return mp.vals[static_cast<std::size_t>(j)]; }
  ivec_p& row(std::int32_t i) { return mp.row_col_map[static_cast<std::size_t>(i)]; }
  ilinked_list_p& bucket(std::int32_t k) { return col_chains[static_cast<std::size_t>(k)]; }
  // Buckets 0 .. k emptied for this pass: a bucket past the last emptied one, and those up to
  // twice as far (nbuckets at most).
  void ready_buckets(std::int32_t k) {
    if (k < nready) return;
    const std::int32_t to = std::min(nbuckets, std::max(k + 1, 2 * nready));
    ma50flo_types::clear_buckets(col_chains, static_cast<std::size_t>(nready), static_cast<std::size_t>(to), linked);
    nready = to;
  }
  // Puts column j at the front of the bucket of its live entry count.
  void add_to_bucket(std::int32_t j) {
    const std::int32_t k = col(j).nelement;
    ready_buckets(k);
    ma50flo_types::ll_add_element(celement_v, j, bucket(k));
    low_bucket = std::min(low_bucket, k);
    high_bucket = std::max(high_bucket, k);
  }
  void add_to_linked_bucket(std::int32_t j) {
    const std::int32_t k = col(j).nelement;
    ready_buckets(k);
    ma50flo_types::linked_add_element(celement_v, j, bucket(k));
    low_bucket = std::min(low_bucket, k);
    high_bucket = std::max(high_bucket, k);
  }
  // Forgets the cached row-count bound of column j (in the bucket of its count).
  void reset_minc(std::int32_t j) { ma50flo_types::minc_of(celement_v, j, bucket(col(j).nelement)) = 0; }
};

void msg(const m_str::str& s) { vz_output::vz_to_out_1('t', 0, s); }

void create_col_chains(elimination& el) {
  el.celement_v.assign(static_cast<std::size_t>(el.n) + 1, ilinked_list{});
  for (std::int32_t i = el.n; i >= 1; --i) {
    ivec_p& c = el.col(i);
    rvec_p& v = el.val(i);
    float mx = 0.0f;
    for (std::int32_t k = 0; k < c.vec_len; ++k) mx = std::max(mx, std::fabs(v.rvec[k]));
    v.maxent = mx;
    v.max_known = true;
    if (el.linked) {
      el.celement_v[static_cast<std::size_t>(i)].slot = i;
      el.add_to_linked_bucket(i);
    } else
      el.add_to_bucket(i);
  }
}

// Storage of the maps, buckets and fill vector, kept from one block analysis to the next so
// that a run of blocks does not allocate the same vectors again and again.
struct kept_storage {
  block_maps mp;
  std::vector<ilinked_list> celement_v;
  std::vector<ilinked_list_p> col_chains;
  std::vector<float> fill_vec;
};
kept_storage kept;

// Maps, buckets, flags and fill vector of a fresh pass over the block.
void set_up(elimination& el, std::int32_t ne, const std::int32_t* irn, const std::int32_t* iq_save,
            const float* a) {
  const std::int32_t m = el.m, n = el.n;
  std::swap(el.mp, kept.mp);
  std::swap(el.celement_v, kept.celement_v);
  std::swap(el.col_chains, kept.col_chains);
  std::swap(el.fill_vec, kept.fill_vec);
  el.mp.allocate(m, n);
  ma50flo_methods::convert_hsl(el.mp, m, n, ne, irn, iq_save, a);
  el.fill_vec.assign(static_cast<std::size_t>(std::max(m, n)) + 1, 0.0f);
  el.plain = n <= ma50flo_types::plain_block_columns;
  el.linked = n <= ma50flo_types::linked_block_columns;
  if (el.plain) ma50flo_methods::size_short_col_work(m);
  el.nbuckets = std::max(m, n) + 1;
  // Only the buckets that columns enter are emptied (in ready_buckets): most of a large
  // block's buckets never hold a column.
  if (el.col_chains.capacity() < static_cast<std::size_t>(el.nbuckets))
    el.col_chains.reserve(static_cast<std::size_t>(el.nbuckets));
  el.nready = 0;
  el.ready_buckets(0);
  used_row.assign(static_cast<std::size_t>(m) + 1, 0);
  used_col.assign(static_cast<std::size_t>(n) + 1, 0);
  el.low_bucket = el.nbuckets;
  el.high_bucket = 0;
  create_col_chains(el);
  el.ncol_dense = el.nrow_dense = el.nsing_aside = 0;
}

void tear_down(elimination& el) {
  mem_pool::rdestroy_pools();
  mem_pool::destroy_pools();
  // The slot arrays of a large block are not kept for the next one: they would stay through
  // the factorisation and the solve that follow.
  if (!el.linked) ma50flo_types::release_slots(el.col_chains, static_cast<std::size_t>(el.nready));
  std::swap(el.mp, kept.mp);
  std::swap(el.celement_v, kept.celement_v);
  std::swap(el.col_chains, kept.col_chains);
  std::swap(el.fill_vec, kept.fill_vec);
}

// Moves column j to the end of the column order; rows left without a live entry go to the
// end of the row order, in ascending row order.
void set_aside_column(elimination& el, std::int32_t j) {
  el.iq[el.n - el.ncol_dense - 1] = j;
  el.ncol_dense += 1;
  ivec_p& c = el.col(j);
  rvec_p& v = el.val(j);
  ma50flo_types::ll_remove_element(el.celement_v, j, el.bucket(c.nelement));
  ma50flo_types::fold_augment(c, v);
  std::vector<std::int32_t>& emptied = el.emptied_rows;
  emptied.clear();
  for (std::int32_t k = 0; k < c.vec_len; ++k) {
    const std::int32_t r = c.ivec[k];
    if (used_row[static_cast<std::size_t>(r)]) continue;
    ivec_p& rw = el.row(r);
    rw.nscreened_rows += 1;  // the row count of the search (live plus set aside) stays
    rw.nelement -= 1;
    if (rw.nelement == 0) {
      used_row[static_cast<std::size_t>(r)] = 1;
      emptied.push_back(r);
    }
  }
  std::sort(emptied.begin(), emptied.end());
  for (const std::int32_t r : emptied) {
    ivec_p& rw = el.row(r);
    el.ip[r - 1] = el.m - el.nrow_dense;
    el.nrow_dense += 1;
    mem_pool::return_block(rw.block, rw.ipow);
    rw.ivec = nullptr;
  }
  used_col[static_cast<std::size_t>(j)] = 1;
  mem_pool::return_block(c.block, c.ipow);
  mem_pool::return_block_r(v.block, c.ipow);
  c.ivec = nullptr;
  v.rvec = nullptr;
}

void screen_dense_columns(elimination& el, const std::int32_t* col_to_screen, std::int32_t len_cts,
                          float thresh, std::int32_t mat_size) {
  const float denom = static_cast<float>(std::max(mat_size, 1));
  for (std::int32_t i = 0; i < len_cts; ++i) {
    if (el.ncol_dense - el.nsing_aside >= lu_max_col_dense) return;
    const std::int32_t j = col_to_screen[i];
    if (used_col[static_cast<std::size_t>(j)]) continue;
    const std::int32_t ne = el.col(j).nelement;
    if (ne >= 30 && static_cast<float>(ne) / denom > thresh) set_aside_column(el, j);
  }
}

// The rows of the pivot column other than the pivot row lose their entry in the pivot column
// and get room for the fill the pivot row may bring; returns the pivot row's place (from 1) in
// the column. Large blocks fetch the rows `ahead` entries early.
template <std::int32_t ahead>
std::int32_t leave_pivot_column_rows(elimination& el, const ivec_p& colp, std::int32_t ipiv,
                                     std::int32_t nmax_add) {
  const std::int32_t* const pcol = colp.ivec;
  const std::int32_t clen = colp.vec_len;
  if constexpr (ahead > 0) {
    for (std::int32_t k = 0; k < std::min(clen, ahead); ++k)
      __builtin_prefetch(&el.mp.row_col_map[static_cast<std::size_t>(pcol[k])]);
  }
  std::int32_t piv_pos = 0;
  for (std::int32_t k = 0; k < clen; ++k) {
    if constexpr (ahead > 0) {
      if (k + ahead < clen)
        __builtin_prefetch(&el.mp.row_col_map[static_cast<std::size_t>(pcol[k + ahead])]);
    }
    const std::int32_t i = pcol[k];
    if (i == ipiv) {
      piv_pos = k + 1;
    } else {
      ivec_p& r = el.row(i);
      ma50flo_types::resize_row_vec(r, nmax_add);
      r.nelement -= 1;
      el.mp.row_count[static_cast<std::size_t>(i)] -= 1;
    }
  }
  return piv_pos;
}

void apply_pivot(elimination& el, std::int32_t ipiv, std::int32_t jpiv, std::int32_t msize,
                 float eps_col) {
  ivec_p& colp = el.col(jpiv);
  rvec_p& valp = el.val(jpiv);
  ma50flo_types::fold_augment(colp, valp);
  ivec_p& rowp = el.row(ipiv);
  ma50flo_types::filter_row_col(rowp);
  const std::int32_t nmax_add = rowp.nelement - 1;
  std::int32_t cr_piv_pos = 0;
  if (el.plain) {
    cr_piv_pos = leave_pivot_column_rows<0>(el, colp, ipiv, nmax_add);
    ma50flo_methods::mark_pivot_rows(colp, true);
    for (std::int32_t k = 0; k < rowp.vec_len; ++k) {
      const std::int32_t j = rowp.ivec[k];
      ma50flo_types::ll_remove_element(el.celement_v, j, el.bucket(el.col(j).nelement));
      if (j == jpiv) continue;
      ma50flo_methods::apply_pivot_to_short_col(ipiv, jpiv, j, el.mp, cr_piv_pos, el.fill_vec.data());
      el.val(j).max_known = false;
      el.mp.changed(j);
      el.add_to_bucket(j);  // with cached bound 0
    }
    ma50flo_methods::mark_pivot_rows(colp, false);
  } else {
    cr_piv_pos = leave_pivot_column_rows<8>(el, colp, ipiv, nmax_add);
    ma50flo_methods::mark_pivot_column(colp, valp, true);
    // Look-ahead over the columns of the pivot row: their heads a few columns ahead, their lists
    // a little nearer.
    const std::int32_t* const prow = rowp.ivec;
    const std::int32_t plen = rowp.vec_len;
    constexpr std::int32_t ahead_heads = 8, ahead_lists = 4;
    auto heads = [&](std::int32_t j) {
      ma50flo_methods::prefetch_column_heads(el.mp, j);
      __builtin_prefetch(&el.celement_v[static_cast<std::size_t>(j)]);
    };
    for (std::int32_t k = 0; k < std::min(plen, ahead_heads); ++k) heads(prow[k]);
    for (std::int32_t k = 0; k < std::min(plen, ahead_lists); ++k)
      ma50flo_methods::prefetch_column_lists(el.mp, prow[k]);
    for (std::int32_t k = 0; k < plen; ++k) {
      if (k + ahead_heads < plen) heads(prow[k + ahead_heads]);
      if (k + ahead_lists < plen) ma50flo_methods::prefetch_column_lists(el.mp, prow[k + ahead_lists]);
      const std::int32_t j = prow[k];
      ivec_p& cj = el.col(j);
      ma50flo_types::ll_remove_element(el.celement_v, j, el.bucket(cj.nelement));
      if (j == jpiv) continue;
      ma50flo_methods::apply_pivot_to_col(ipiv, jpiv, j, el.mp, cr_piv_pos, el.fill_vec.data());
      el.val(j).max_known = false;
      el.mp.changed(j);
      el.add_to_bucket(j);
      el.reset_minc(j);
    }
    ma50flo_methods::mark_pivot_column(colp, valp, false);
  }
  used_row[static_cast<std::size_t>(ipiv)] = 1;
  used_col[static_cast<std::size_t>(jpiv)] = 1;
  screen_dense_columns(el, rowp.ivec, rowp.vec_len, eps_col, msize);
  mem_pool::return_block(colp.block, colp.ipow);
  mem_pool::return_block_r(valp.block, colp.ipow);
  colp.ivec = nullptr;
  valp.rvec = nullptr;
  mem_pool::return_block(rowp.block, rowp.ipow);
  rowp.ivec = nullptr;
}

// One pivot: ipiv = 0 with jpiv > 0 names a column to be treated as singular; both 0 means the
// search found nothing.
void find_best_pivot(elimination& el, float u, std::int32_t& ipiv, std::int32_t& jpiv) {
  ma50flo_methods::search_state s;
  s.cntl4 = 0.0f;
  s.u = u;
  s.isearch = 0;
  s.msrch = lu_max_search >= 1 ? lu_max_search : 1;
  s.pivrat = 0.0f;
  s.cpiv = static_cast<float>(el.n) * static_cast<float>(el.m);
  const std::int32_t top = std::min<std::int32_t>(el.m, el.nbuckets - 1);
  // Only the buckets from the lowest to the highest nonempty one are visited: past the
  // highest, the walk would only test its end. The buckets past the emptied ones hold no
  // column (the highest nonempty one is among the emptied ones).
  const std::int32_t top_ready = std::min(top, el.nready - 1);
  std::int32_t len0 = std::min(el.low_bucket, top + 1);
  while (len0 <= top_ready && el.bucket(len0).len_list == 0) ++len0;
  if (len0 > top_ready) len0 = top + 1;
  el.low_bucket = len0;
  std::int32_t last = std::min(el.high_bucket, top);
  while (last >= len0 && el.bucket(last).len_list == 0) --last;
  if (el.high_bucket <= top) el.high_bucket = last;
  ipiv = jpiv = 0;
  for (std::int32_t len = len0; len <= last; ++len) {
    const float rlen = static_cast<float>(len - 1);
    ilinked_list_p& b = el.bucket(len);
    if (b.len_list > 0 && s.cpiv > static_cast<float>(b.minc) * rlen) {
      s.j = 0;
      std::int32_t gm = b.minc;
      ma50flo_methods::find_pivot_column(b, el.celement_v, el.mp, s, rlen, gm);
      if (s.j != 0 && s.cntl4 >= s.maxent) {
        ipiv = 0;
        jpiv = s.j;
        return;
      }
      if (s.isearch >= s.msrch && s.pivrat > 0.0f) break;
    }
    if (rlen + 1.0f >= s.cpiv) break;
  }
  ipiv = s.ipiv;
  jpiv = s.jpiv;
}

// A search that found nothing: the first column of the lowest nonempty bucket is compacted
// and its best live entry taken (or it is singular). Returns false when no column is left.
bool fallback_pivot(elimination& el, float u, std::int32_t& ipiv, std::int32_t& jpiv) {
  for (std::size_t k = 0; k < static_cast<std::size_t>(el.nready); ++k) {
    if (el.col_chains[k].len_list == 0) continue;
    const std::int32_t j = el.col_chains[k].list();
    ma50flo_types::merge_col_val_vec(el.col(j), el.val(j));
    el.val(j).max_known = false;
    el.mp.changed(j);
    float maxent = 0.0f;
    ipiv = 0;
    jpiv = j;
    std::int32_t jj = j;
    ma50flo_methods::find_piv_row_in_j(j, el.mp, 0.0f, u, ipiv, jj, maxent);
    if (!(maxent > 0.0f)) ipiv = 0;
    return true;
  }
  return false;
}

void failure_line(std::int32_t iblock, std::int32_t pivot, std::int32_t nselect) {
  msg(m_str::str(" Failed Reusing pivots in subblock ") + m_str::str_from_int(iblock) +
      m_str::str(" for pivot ") + m_str::str_from_int(pivot) + m_str::str(" out of ") +
      m_str::str_from_int(nselect));
}

// Tests the saved pivot at position pos; clears attempt_reuse when it cannot be taken.
void check_reuse(elimination& el, pivot_save& ps, std::int32_t iblock, std::int32_t pos) {
  if (pos > ps.nselect) return;
  const std::int32_t i = ps.ipiv(pos);
  const std::int32_t j = ps.jpiv(pos);
  if (i < 1 || i > el.m || j < 1 || j > el.n) {
    attempt_reuse = false;
    failure_line(iblock, pos, ps.nselect);
    msg("    The pivot element is not part of the matrix anymore");
    return;
  }
  if (used_row[static_cast<std::size_t>(i)] || used_col[static_cast<std::size_t>(j)]) {
    attempt_reuse = false;
    failure_line(iblock, pos, ps.nselect);
    msg("    The pivot column was marked as dense and filtered");
    return;
  }
  ivec_p& c = el.col(j);
  rvec_p& v = el.val(j);
  const float maxe = ma50flo_methods::get_maxent(v, c);
  if (maxe == 0.0f) {
    attempt_reuse = false;
    return;
  }
  float value = 0.0f;
  bool found = false;
  // Row i among the live entries of the main list, and if not there of a live augment list.
  std::int32_t k = c.ordered ? ma50flo_methods::find_in_ordered_row(i, c.ivec, 1, c.vec_len)
                             : ma50flo_methods::find_row(i, c.ivec, c.vec_len);
  if (k != 0 && !used_row[static_cast<std::size_t>(i)]) {
    value = v.rvec[k - 1];
    found = true;
  } else if (c.nelement_aug > 0) {
    k = ma50flo_methods::find_row(i, c.ivec_aug(), c.vec_len_aug);
    if (k != 0 && !used_row[static_cast<std::size_t>(i)]) {
      value = v.rvec[c.vec_len + k - 1];
      found = true;
    }
  }
  if (found || c.nelement_aug > 0) {
    const float ratio = found ? std::fabs(value) / maxe : 0.0f;
    if (!found || lu_reuse_u > ratio) {
      attempt_reuse = false;
      failure_line(iblock, pos, ps.nselect);
      msg(m_str::str("    The pivot elements stability of ") + m_str::str_from_re(ratio, "F7.5") +
          m_str::str(" is less than VZLUHarwellReuseU"));
    }
    return;
  }
  attempt_reuse = false;
  failure_line(iblock, pos, ps.nselect);
  msg("    The pivot element is not part of the matrix anymore");
}

bool pivots_fit(const pivot_save& ps, std::int32_t n) {
  return ps.ipiv.allocated() && ps.jpiv.allocated() && ps.ipiv.size() >= n && ps.jpiv.size() >= n;
}

// The threshold-pivoting elimination of one block; returns the number of singular columns.
std::int32_t ma50_flo(elimination& el, std::int32_t& np, std::int32_t iblock, float u) {
  const std::int32_t m = el.m, n = el.n;
  const float eps_col = lu_eps_col > 0.0f ? std::min(lu_eps_col, 1.0f) : 0.0f;
  std::fill(el.ip, el.ip + m, 0);
  std::fill(el.iq, el.iq + n, 0);
  np = 0;
  std::int32_t nnum_sing = 0;
  if (lu_reuse_u < 0.0f) lu_reuse_u = u;
  pivot_save& ps = pivs(iblock);
  // A saved sequence of another size cannot be reused: the block is analysed afresh.
  if (attempt_reuse && !pivots_fit(ps, n)) attempt_reuse = false;
  if (!attempt_reuse) {
    ps.ipiv.allocate({n});
    ps.jpiv.allocate({n});
    ps.nselect = n;
  }
  for (std::int32_t step = 1; step <= m; ++step) {
    if (np + el.ncol_dense >= n) break;
    const std::int32_t pos = np + 1;
    if (attempt_reuse) check_reuse(el, ps, iblock, pos);
    std::int32_t i = 0, j = 0;
    if (attempt_reuse && pos <= ps.nselect) {
      i = ps.ipiv(pos);
      j = ps.jpiv(pos);
    } else {
      find_best_pivot(el, u, i, j);
      if (i == 0 && j == 0 && !fallback_pivot(el, u, i, j)) break;
    }
    if (i == 0) {
      nnum_sing += 1;
      if (nnum_sing == 1) {
        singular_j = j;
        nto_sing = np;
      }
      el.nsing_aside += 1;
      set_aside_column(el, j);
    } else {
      el.ip[i - 1] = pos;
      el.iq[pos - 1] = j;
      ps.ipiv(pos) = i;
      ps.jpiv(pos) = j;
      sparse_factor_entries += static_cast<std::int64_t>(el.col(j).nelement) + el.row(i).nelement +
                               el.row(i).nscreened_rows - 1;
      apply_pivot(el, i, j, m - pos, eps_col);
      np += 1;
    }
  }
  ps.nselect = np;
  std::int32_t p = np;
  for (std::int32_t j = 1; j <= n; ++j)
    if (!used_col[static_cast<std::size_t>(j)]) el.iq[p++] = j;
  p = np;
  for (std::int32_t i = 1; i <= m; ++i)
    if (!used_row[static_cast<std::size_t>(i)]) el.ip[i - 1] = ++p;
  return nnum_sing;
}

// One set of linearly dependent columns of a singular block, from repeated eliminations of the
// suspected columns with the other long columns set aside.
void analyze_singularity(std::int32_t m, std::int32_t n, std::int32_t ne, const float* a,
                         const std::int32_t* irn, const std::int32_t* iq_save, float u,
                         pivot_save& ps, vz::farray<std::int32_t>& lindepj) {
  const float cntl4 = 0.00001f;
  std::vector<std::int32_t> ipw(static_cast<std::size_t>(m) + 1), iqw(static_cast<std::size_t>(n) + 1);
  std::int32_t k = 0;
  for (;;) {
    elimination el;
    el.m = m;
    el.n = n;
    el.ip = ipw.data();
    el.iq = iqw.data();
    set_up(el, ne, irn, iq_save, a);
    std::vector<std::uint8_t> mark(static_cast<std::size_t>(n) + 1, 0);
    std::vector<std::int32_t> cset;
    cset.push_back(singular_j);
    for (std::int32_t e = 1; e <= nto_sing; ++e) cset.push_back(ps.jpiv(e));
    for (std::int32_t c : cset) mark[static_cast<std::size_t>(c)] = 1;
    std::vector<std::int32_t> others;
    for (std::int32_t j = 1; j <= n; ++j)
      if (!mark[static_cast<std::size_t>(j)]) others.push_back(j);
    screen_dense_columns(el, others.data(), static_cast<std::int32_t>(others.size()), 0.0f,
                         m - nto_sing - 1);
    for (std::int32_t c : cset) {
      ivec_p& col = el.col(c);
      rvec_p& v = el.val(c);
      float mx = 0.0f;
      for (std::int32_t q = 0; q < col.vec_len; ++q) mx = std::max(mx, std::fabs(v.rvec[q]));
      if (mx > 0.0f) {
        for (std::int32_t q = 0; q < col.vec_len; ++q) v.rvec[q] /= mx;
        v.maxent = 1.0f;
      } else {
        v.maxent = 0.0f;  // no value to scale by: the column counts as zero
      }
      v.max_known = true;
      el.mp.changed(c);
    }
    bool dependent = false;
    const std::int32_t nset = static_cast<std::int32_t>(cset.size());
    for (std::int32_t i = 1; i <= nset; ++i) {
      const std::int32_t c = cset[static_cast<std::size_t>(i - 1)];
      std::int32_t ipv = 0, jpv = 0;
      float maxent = 0.0f;
      ma50flo_methods::find_piv_row_in_j(c, el.mp, cntl4, u, ipv, jpv, maxent);
      if (cntl4 >= maxent || ipv == 0) {
        nto_sing = i - 1;
        singular_j = c;
        dependent = true;
        break;
      }
      ps.ipiv(i) = ipv;
      ps.jpiv(i) = c;
      apply_pivot(el, ipv, c, m - i, 1.1f);
    }
    tear_down(el);
    // The set found never grows from one pass to the next, so once the pass count has
    // reached its size it cannot meet it again: that is the end of the search (waiting for
    // equality would repeat the same passes for ever once the set shrinks below the count).
    if (k >= nto_sing) {
      lindepj.allocate({nto_sing + 1});
      lindepj(1) = singular_j;
      for (std::int32_t e = 1; e <= nto_sing; ++e) lindepj(e + 1) = ps.jpiv(e);
      return;
    }
    if (!dependent) {
      msg("\\\\n   %%W-Failed to fully analyse singularity due to numerics");
      msg("   The following output will only contain a subset of the linear dependent system\\\\n");
      lindepj.allocate({k});
      for (std::int32_t e = 1; e <= k; ++e) lindepj(e) = ps.jpiv(e);
      return;
    }
    ++k;
  }
}

// The column starts a block analysis was given, in storage kept from one call to the next.
std::vector<std::int32_t> column_starts_given;

// The pivots of a 2 x 2 block with its four entries, found directly as the elimination finds
// them: both columns start in the bucket of two entries, column 1 in front, and every entry
// costs (2 - 1) * (2 - 1). The search takes column 1's eligible entries by ascending rows and
// keeps the first of those with the largest ratio to the column's largest magnitude, which is
// 1; column 2's entries, whose ratios are at most 1, cannot displace it. Its other row then
// pivots in column 2, on the value the column update leaves there. False, with nothing
// written, when the block falls outside that case: a row out of range or twice in a column, a
// value that is not finite, a column without a nonzero, or a second pivot that is zero or not
// finite (a singular block, which the elimination reports).
bool two_by_two_pivots(const float* a, const std::int32_t* irn, const std::int32_t* starts, float u,
                       std::int32_t iblock, std::int32_t* ip, std::int32_t* iq, std::int32_t& np) {
  if (starts[0] != 1 || starts[1] != 3) return false;
  // Column c's values by ascending rows: v[c][0] in row 1, v[c][1] in row 2.
  float v[2][2];
  for (int c = 0; c < 2; ++c) {
    const std::int32_t p = 2 * c;
    const std::int32_t r0 = irn[p], r1 = irn[p + 1];
    if (!((r0 == 1 && r1 == 2) || (r0 == 2 && r1 == 1))) return false;
    v[c][r0 - 1] = a[p];
    v[c][r1 - 1] = a[p + 1];
  }
  for (const auto& col : v)
    for (const float x : col)
      if (!std::isfinite(x)) return false;
  const float mx1 = std::max(std::max(0.0f, std::fabs(v[0][0])), std::fabs(v[0][1]));
  const float mx2 = std::max(std::max(0.0f, std::fabs(v[1][0])), std::fabs(v[1][1]));
  if (!(mx1 > 0.0f) || !(mx2 > 0.0f)) return false;
  // The first pivot, in column 1 (the rule of the bucket search for equal costs).
  const float um = u * mx1;
  const float limit = std::isnan(um) ? 0.0f : std::max(0.0f, um);
  std::int32_t row = 0;
  float best = 0.0f;
  for (std::int32_t r = 1; r <= 2; ++r) {
    const float x = std::fabs(v[0][r - 1]);
    if (x < limit) continue;
    const float ratio = x / mx1;
    if (row != 0 && best >= ratio) continue;
    row = r;
    best = ratio;
  }
  if (row == 0) return false;
  // Column 2 after the update by the pivot: its entry in the other row.
  const std::int32_t other = 3 - row;
  const float amult = -v[1][row - 1] / v[0][row - 1];
  const float rest = v[1][other - 1] + v[0][other - 1] * amult;
  if (!std::isfinite(rest) || rest == 0.0f) return false;
  pivot_save& ps = pivs(iblock);
  ps.ipiv.allocate({2});
  ps.jpiv.allocate({2});
  ps.nselect = 2;
  ps.ipiv(1) = row;
  ps.jpiv(1) = 1;
  ps.ipiv(2) = other;
  ps.jpiv(2) = 2;
  ip[row - 1] = 1;
  ip[other - 1] = 2;
  iq[0] = 1;
  iq[1] = 2;
  np = 2;
  // The entries of the pivot rows and columns as the elimination counts them: 2 + 2 - 1 for
  // the first pivot, 1 + 1 - 1 for the second.
  sparse_factor_entries = 4;
  return true;
}

}  // namespace

void ma48interface(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t la,
                   vz::fview<float> a, vz::fview<std::int32_t> irn, vz::fview<std::int32_t> iq,
                   vz::fview<float> cntl, vz::fview<std::int32_t> icntl,
                   vz::fview<std::int32_t> ip, std::int32_t& np, vz::fview<std::int32_t> info,
                   float& rinfo, std::int32_t iblock, vz::farray<std::int32_t>& lindepj) {
  VZ_CHECK(iq.size() >= n && ip.size() >= m && a.size() >= ne && irn.size() >= ne,
           "ma48interface: array shorter than the block");
  VZ_CHECK(pivs.allocated() && iblock >= 1 && iblock <= pivs.size(), "ma48interface: no pivs");
  std::vector<std::int32_t>& iq_save = column_starts_given;
  iq_save.assign(iq.data(), iq.data() + n);
  float u = cntl(2);
  if (std::isnan(u) || u > 1.0f) u = 1.0f;
  if (u < 0.0f) u = 0.0f;

  // With reuse on, the saved pivots are first replayed on plain column lists; the full
  // analysis (with its messages and pivot search) runs only when the replay cannot finish.
  std::int32_t nnum_sing = 0;
  if (lu_reuse_u < 0.0f) lu_reuse_u = u;
  sparse_factor_entries = 0;
  const bool direct = !attempt_reuse && two_by_two_directly && m == 2 && n == 2 && ne == 4 &&
                      two_by_two_pivots(a.data(), irn.data(), iq_save.data(), u, iblock, ip.data(), iq.data(), np);
  if (!direct && (!attempt_reuse || !replay_saved_pivots_first ||
                  !replay_saved_pivots(m, n, ne, a.data(), irn.data(), iq_save.data(), pivs(iblock),
                                       ip.data(), iq.data(), np))) {
    elimination el;
    el.m = m;
    el.n = n;
    el.ip = ip.data();
    el.iq = iq.data();
    set_up(el, ne, irn.data(), iq_save.data(), a.data());
    sparse_factor_entries = 0;  // a replay broken off part way counted for nothing
    nnum_sing = ma50_flo(el, np, iblock, u);
    tear_down(el);
  }
  {
    // The factorisation keeps each sparse column whole (its part in the pivot rows and below),
    // lists and headers with it, which the count of the analysis does not see: twice that count
    // covers it on most matrices tried. A large full part is left out. Where the sparse parts
    // come out longer than that, a store sized for the full part as well would go through the
    // work file whole when it runs short; without it, the factorisation runs short where it
    // sets the full part up, with only the sparse columns in the store, and takes room there
    // for the full part and the sparse parts of its columns at once.
    const std::int64_t mf = m - np, nf = n - np;
    const std::int64_t full = large_full_part(mf, nf) ? 0 : mf * nf;
    block_space = 2 * sparse_factor_entries + full + mf + nf;
  }

  for (int k = 1; k <= 7; ++k) info(k) = 0;
  if (nnum_sing > 0) info(1) = 1;
  info(3) = ne;
  info(5) = m - nnum_sing;
  info(7) = m - np;
  rinfo = 10000000.0f;

  if (nnum_sing > 0 && !lindepj.allocated()) {
    // The dependence search works on a copy of the block's pivot record, so that the orders
    // returned and the sequence kept for the next step are those of the elimination above.
    pivot_save work = pivs(iblock);
    if (!pivots_fit(work, n)) {
      work.ipiv.allocate({n});
      work.jpiv.allocate({n});
    }
    analyze_singularity(m, n, ne, a.data(), irn.data(), iq_save.data(), u, work, lindepj);
  }
}

void release_pivs() { pivs.deallocate(); }

void reset() {
  kept = kept_storage{};
  std::vector<std::int32_t>().swap(column_starts_given);
  lu_max_search = lu_max_search_start;
  lu_eps_col = lu_eps_col_start;
  lu_max_col_dense = lu_max_col_dense_start;
  lu_reuse_u = lu_reuse_u_start;
  vzluoptimize = false;
  attempt_reuse = false;
  pivs.deallocate();
  block_space = sparse_factor_entries = 0;
  singular_j = 0;
  nto_sing = 0;
}

namespace {
const bool registered = vz::state::register_reset(&reset);
}

}  // namespace m_ma50flo
