#include "lu/ma50flo_methods.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "core/wide_vectors.hpp"

namespace ma50flo_methods {

using ma50flo_types::minc_none;
using ma50flo_types::used_row;

namespace {
// Work space of convert_hsl, kept between calls.
std::vector<float> slot_value;  // per row-list slot: the entry's value
std::vector<std::int32_t> rstart;    // start of each row's slots
// Each row's entry in the pivot column being applied (slot 0 and value +0 for the other rows of
// the block; apply_pivot_to_short_col sets the slots only). Value and slot side by side: the
// column update reads both in one load.
std::vector<pivot_entry> pivot_by_row;
static_assert(sizeof(pivot_entry) == 8 && offsetof(pivot_entry, value) == 0 && offsetof(pivot_entry, slot) == 4);
// Work space of the pivot search: positions of a column's list whose magnitude passes.
std::vector<std::int32_t> passing;
// Work space of apply_pivot_to_col, indexed by slot (element 0 for the rows outside the pivot
// column): the slots met in the updated column, and the rows of the fill-in (from element 0).
std::vector<std::uint8_t> pivot_hit;
std::vector<std::int32_t> fill_row_list;
// Work space of apply_pivot_to_short_col: where each pivot-column entry lies in the updated
// column (from element 1; element 0 takes the writes for the rows outside the pivot column).
std::vector<std::int32_t> pivot_positions;
}  // namespace

// Rows first: scanning the columns in order gives every row its columns in ascending order
// (a repeated entry in input order); scanning the rows in order then gives every column its
// rows in ascending order, with repeated rows kept in input order.
void convert_hsl(block_maps& mp, std::int32_t m, std::int32_t n, std::int32_t ne,
                 const std::int32_t* row_numbers, const std::int32_t* col_starts,
                 const float* values) {
  rstart.assign(static_cast<std::size_t>(m) + 2, 0);
  pivot_by_row.assign(static_cast<std::size_t>(m) + 1, pivot_entry{});
  for (std::int32_t k = 0; k < ne; ++k) ++rstart[static_cast<std::size_t>(row_numbers[k]) + 1];
  for (std::int32_t i = 1; i <= m; ++i) {
    const std::int32_t len = rstart[static_cast<std::size_t>(i) + 1];
    ivec_p& row = mp.row_col_map[static_cast<std::size_t>(i)];
    row.ipow = static_cast<std::int8_t>(mem_pool::size_class(len));
    mem_pool::get_block(row.block, row.ipow);
    row.ivec = row.block->ivec;
    row.nelement = len;
    mp.row_count[static_cast<std::size_t>(i)] = len;
    row.vec_len = 0;  // fill cursor
    rstart[static_cast<std::size_t>(i) + 1] = rstart[static_cast<std::size_t>(i)] + len;
  }
  if (slot_value.size() < static_cast<std::size_t>(ne)) slot_value.resize(static_cast<std::size_t>(ne));
  for (std::int32_t j = 1; j <= n; ++j) {
    const std::int32_t first = col_starts[j - 1];
    const std::int32_t last = (j < n ? col_starts[j] : ne + 1) - 1;
    ivec_p& col = mp.col_row_map[static_cast<std::size_t>(j)];
    rvec_p& val = mp.vals[static_cast<std::size_t>(j)];
    const std::int32_t len = last - first + 1;
    col.ipow = static_cast<std::int8_t>(mem_pool::size_class(len));
    mem_pool::get_block(col.block, col.ipow);
    mem_pool::get_block_r(val.block, col.ipow);
    col.ivec = col.block->ivec;
    val.rvec = val.block->rvec;
    col.nelement = len;
    col.vec_len = 0;
    col.ordered = true;  // filled by ascending rows below
    for (std::int32_t k = first - 1; k < last; ++k) {
      const std::int32_t i = row_numbers[k];
      ivec_p& row = mp.row_col_map[static_cast<std::size_t>(i)];
      row.ivec[row.vec_len] = j;
      slot_value[static_cast<std::size_t>(rstart[static_cast<std::size_t>(i)] + row.vec_len)] = values[k];
      ++row.vec_len;
    }
  }
  for (std::int32_t i = 1; i <= m; ++i) {
    const ivec_p& row = mp.row_col_map[static_cast<std::size_t>(i)];
    const std::int32_t* const cols = row.ivec;
    const std::int32_t len = row.vec_len;
    const float* const rv = slot_value.data() + rstart[static_cast<std::size_t>(i)];
    for (std::int32_t p = 0; p < len; ++p) {
      ivec_p& col = mp.col_row_map[static_cast<std::size_t>(cols[p])];
      rvec_p& val = mp.vals[static_cast<std::size_t>(cols[p])];
      const std::int32_t at = col.vec_len;
      col.ivec[at] = i;
      val.rvec[at] = rv[p];
      col.vec_len = at + 1;
    }
  }
}

namespace {
inline float max_abs(const float* v, std::int32_t len, float start) {
  float mx = start;
  for (std::int32_t k = 0; k < len; ++k) {
    const float a = std::fabs(v[k]);
    if (a > mx) mx = a;
  }
  return mx;
}
}  // namespace

float get_maxent(rvec_p& values, const ivec_p& col) {
  if (values.max_known) return values.maxent;
  values.max_known = true;
  float mx = max_abs(values.rvec, col.vec_len, 0.0f);
  if (col.nelement_aug > 0) mx = max_abs(values.rvec + col.vec_len, col.vec_len_aug, mx);
  values.maxent = mx;
  return mx;
}

std::int32_t find_in_ordered(std::int32_t itarget, const std::int32_t* list, std::int32_t istart,
                             std::int32_t iend) {
  std::int32_t lo = istart, hi = iend;
  while (lo <= hi) {
    const std::int32_t mid = (lo + hi) / 2;
    const std::int32_t v = list[mid - 1];
    if (itarget < v)
      hi = mid - 1;
    else if (itarget > v)
      lo = mid + 1;
    else
      return mid;
  }
  return 0;
}

std::int32_t find_in_ordered_row(std::int32_t itarget, const std::int32_t* list,
                                 std::int32_t istart, std::int32_t iend) {
  const std::int32_t k = find_in_ordered(itarget, list, istart, iend);
  if (k != 0 && used_row[static_cast<std::size_t>(list[k - 1])]) return 0;
  return k;
}

namespace {
inline float eligibility_limit(float cntl4, float u, float maxent) {
  const float um = u * maxent;
  if (std::isnan(um)) return cntl4;
  return std::max(cntl4, um);
}

enum class scan_step { next, end_list, end_scan };

// The positions of the entries of rows/vv[0 .. len) whose magnitude reaches the limit, by
// ascending rows (stable): the order in which the search takes a list in no particular order.
// Returns how many. The positions that pass are gathered without a branch, then sorted.
std::int32_t passing_by_row(const std::int32_t* rows, const float* vv, std::int32_t len, float limit) {
  if (passing.size() < static_cast<std::size_t>(len)) passing.resize(static_cast<std::size_t>(len));
  std::int32_t* const at = passing.data();
  std::int32_t npass = 0;
  for (std::int32_t p = 0; p < len; ++p) {
    at[npass] = p;
    npass += !(std::fabs(vv[p]) < limit);
  }
  ma50flo_types::sort_positions_by_row(at, npass, rows);
  return npass;
}

// Offers f(row, |value|) every entry of the column whose magnitude reaches the limit, used row
// or not, the main list first, each list by ascending rows. Returns true when f ended the scan.
// A list in row order is read as it stands, each entry tested as it comes: the test falls the
// same way for most entries of a list (most pass it on the matrices met), and nothing is
// gathered first.
template <class F>
[[gnu::always_inline]] inline bool walk_passing(const ivec_p& col, const rvec_p& val, float limit, F&& f) {
  for (int part = 0; part < 2; ++part) {
    const std::int32_t* rows = part == 0 ? col.ivec : col.ivec_aug();
    const float* vv = part == 0 ? val.rvec : val.rvec + col.vec_len;
    const std::int32_t len = part == 0 ? col.vec_len : (col.has_aug() ? col.vec_len_aug : 0);
    const bool ordered = part == 0 && col.ordered;
    const std::int32_t npass = ordered ? len : passing_by_row(rows, vv, len, limit);
    const std::int32_t* const at = passing.data();
    for (std::int32_t k = 0; k < npass; ++k) {
      const std::int32_t p = ordered ? k : at[k];
      if (ordered && std::fabs(vv[p]) < limit) continue;
      const scan_step st = f(rows[p], std::fabs(vv[p]));
      if (st == scan_step::end_scan) return true;
      if (st == scan_step::end_list) break;
    }
  }
  return false;
}

// Offers f(row, |value|, row count) every live entry of the column whose magnitude reaches the
// limit, as walk_passing takes them. Returns true when f ended the scan.
template <class F>
bool scan_eligible(const block_maps& mp, const ivec_p& col, const rvec_p& val, float limit, F f) {
  const std::uint8_t* urow = used_row.data();
  const std::int32_t* count = mp.row_count.data();
  return walk_passing(col, val, limit, [&](std::int32_t i, float a) {
    return urow[i] ? scan_step::next : f(i, a, count[i]);
  });
}
}  // namespace

namespace {

// The largest m >= -1 with float(m) <= b: every m above it has float(m) > b, and no m at or below
// it has.
std::int32_t last_not_above(float b) {
  constexpr std::int32_t top = std::numeric_limits<std::int32_t>::max();
  if (std::isnan(b) || b >= 2147483648.0f) return top;
  if (b < 0.0f) return -1;
  std::int32_t t = static_cast<std::int32_t>(b);
  while (t < top && static_cast<float>(t + 1) <= b) ++t;
  while (t >= 0 && static_cast<float>(t) > b) --t;
  return t;
}

// The search inside one bucket, as a visitor of the bucket's columns.
struct bucket_search {
  block_maps& mp;
  search_state& s;
  const float rlen;
  const std::int32_t pre_group;
  float bound;
  std::int32_t gmin = minc_none;  // group minimum, stored once at the end
  // The bound b of the columns that are passed without a look (their float(b) equals bound
  // while the best ratio is 1), or -1. Only a whole bound below 2^24 qualifies: then exactly
  // one integer converts to it.
  std::int32_t kb = -1;

  bucket_search(block_maps& mp_, search_state& s_, float rlen_, std::int32_t pre)
      : mp(mp_), s(s_), rlen(rlen_), pre_group(pre),
        bound((rlen_ + 1.0f == 0.0f) ? std::numeric_limits<float>::infinity()
                                     : s_.cpiv / (rlen_ + 1.0f)) {
    set_kept();
  }
  // Columns with a bound above `above` (float(bound) > bound of the search) go to the end unseen.
  std::int32_t above = 0;
  void set_kept() {
    kb = -1;
    if (s.pivrat == 1.0f && bound >= 0.0f && bound < 16777216.0f &&
        bound == static_cast<float>(static_cast<std::int32_t>(bound)))
      kb = static_cast<std::int32_t>(bound);
    above = last_not_above(bound);
  }
  std::int32_t kept_minc() const { return kb; }
  void kept(std::int32_t b) { gmin = std::min(gmin, b); }
  std::int32_t skip_above() const { return above; }
  void skipped(std::int32_t b) { gmin = std::min(gmin, b); }

  // Offers entry (row i, magnitude a) of column j, one that reaches the limit; true when the
  // search ends.
  [[gnu::always_inline]] bool offer(std::int32_t i, float a, std::int32_t j, const std::uint8_t* urow,
                                    const std::int32_t* count, std::int32_t& cmin, bool& accepted) {
    const std::int32_t q = count[i];
    const float cost = static_cast<float>(q - 1) * rlen;
    // An entry that lowers neither the column's bound nor the cost changes nothing (the
    // group minimum is at most the column's bound once that is set), used row or not.
    if (q >= cmin && cost > s.cpiv) return false;
    if (urow[i]) return false;
    cmin = std::min(cmin, q);
    gmin = std::min(gmin, cmin);
    if (cost > s.cpiv) return false;
    const float ratio = a / s.maxent;
    if (cost == s.cpiv && s.pivrat >= ratio) return false;
    s.cpiv = cost;
    s.ipiv = i;
    s.jpiv = j;
    s.pivrat = ratio;
    bound = static_cast<float>(q);
    accepted = true;
    return ratio == 1.0f && pre_group >= gmin;
  }

  // Offers the entries of one list of column j, by ascending rows (as scan_eligible takes them);
  // true when the search ends. An entry counts when its magnitude reaches the limit and its row
  // is not used.
  bool scan_list(const std::int32_t* rows, const float* vv, std::int32_t len, bool ordered,
                 std::int32_t j, float limit, std::int32_t& cmin, bool& accepted) {
    const std::uint8_t* const urow = used_row.data();
    const std::int32_t* const count = mp.row_count.data();
    const std::int32_t npass = ordered ? len : passing_by_row(rows, vv, len, limit);
    const std::int32_t* const at = passing.data();
    for (std::int32_t k = 0; k < npass; ++k) {
      const std::int32_t p = ordered ? k : at[k];
      if (ordered && std::fabs(vv[p]) < limit) continue;
      if (offer(rows[p], std::fabs(vv[p]), j, urow, count, cmin, accepted)) return true;
    }
    return false;
  }

  // Takes aside the entries of column j that reach the limit, in the order scan_list offers
  // them; false (nothing kept) when there are more than a column_scan holds.
  static bool keep_scan(block_maps::column_scan& c, const ivec_p& col, const rvec_p& val, float limit) {
    std::int32_t n = 0;
    const bool over = walk_passing(col, val, limit, [&](std::int32_t i, float a) {
      if (n == block_maps::scan_kept_entries) return scan_step::end_scan;
      c.rows[n] = i;
      c.mags[n] = a;
      ++n;
      return scan_step::next;
    });
    if (over) return false;
    c.len = n;
    c.limit = limit;
    return true;
  }

  // The end of a visit of column j whose entries have been offered.
  ma50flo_types::walk_step visited(bool done, bool accepted, std::int32_t cmin, std::int32_t& minc) {
    using ma50flo_types::walk_step;
    minc = cmin;
    if (done) return walk_step::stop;
    if (accepted) set_kept();
    s.isearch += 1;
    if (s.isearch >= s.msrch && s.pivrat > 0.0f) return walk_step::stop;
    return walk_step::keep;
  }

  ma50flo_types::walk_step visit(std::int32_t j, std::int32_t& minc) {
    using ma50flo_types::walk_step;
    if (static_cast<float>(minc) > bound) {
      gmin = std::min(gmin, minc);
      return walk_step::to_end;
    }
    if (static_cast<float>(minc) == bound && s.pivrat == 1.0f) {
      gmin = std::min(gmin, minc);
      return walk_step::keep;
    }
    s.j = j;
    std::int32_t cmin = minc_none;
    bool accepted = false;
    std::uint8_t& state = mp.scan_state[static_cast<std::size_t>(j)];
    block_maps::column_scan& kept_scan = mp.scans[static_cast<std::size_t>(j)];
    if (keep_column_scans && state == block_maps::scan_kept) {
      // The column as the search took it aside: no list of it is read.
      s.maxent = kept_scan.maxent;
      if (s.cntl4 >= s.maxent) {
        minc = cmin;
        return walk_step::stop;
      }
      if (eligibility_limit(s.cntl4, s.u, s.maxent) == kept_scan.limit) {
        const std::uint8_t* const urow = used_row.data();
        const std::int32_t* const count = mp.row_count.data();
        bool done = false;
        for (std::int32_t k = 0; k < kept_scan.len && !done; ++k)
          done = offer(kept_scan.rows[k], kept_scan.mags[k], j, urow, count, cmin, accepted);
        return visited(done, accepted, cmin, minc);
      }
      state = block_maps::scan_changed;
    }
    ivec_p& col = mp.col_row_map[static_cast<std::size_t>(j)];
    rvec_p& val = mp.vals[static_cast<std::size_t>(j)];
    s.maxent = get_maxent(val, col);
    if (s.cntl4 >= s.maxent) {
      minc = cmin;
      return walk_step::stop;
    }
    const float limit = eligibility_limit(s.cntl4, s.u, s.maxent);
    // A column is taken aside at its second visit without a change: many are visited once only.
    if (keep_column_scans && state == block_maps::scan_seen) {
      state = keep_scan(kept_scan, col, val, limit) ? block_maps::scan_kept : block_maps::scan_long;
      kept_scan.maxent = s.maxent;
    } else if (keep_column_scans && state == block_maps::scan_changed) {
      state = block_maps::scan_seen;
    }
    bool done = scan_list(col.ivec, val.rvec, col.vec_len, col.ordered, j, limit, cmin, accepted);
    if (!done && col.has_aug())
      done = scan_list(col.ivec_aug(), val.rvec + col.vec_len, col.vec_len_aug, false, j, limit, cmin,
                       accepted);
    return visited(done, accepted, cmin, minc);
  }
};

}  // namespace

void find_pivot_column_linked(ilinked_list_p& bucket, std::vector<ilinked_list>& elems,
                              block_maps& mp, search_state& s, float rlen,
                              std::int32_t& group_minc) {
  float bound = (rlen + 1.0f == 0.0f) ? std::numeric_limits<float>::infinity()
                                      : s.cpiv / (rlen + 1.0f);
  const std::int32_t pre_group = group_minc;
  // Kept in a register while the bucket is walked; stored once at the end.
  std::int32_t gmin = minc_none;
  // Skipped columns go to the end of the bucket in the order met. A run of them, adjacent in
  // the bucket, is moved at once when it ends, which leaves the order that moving them one by
  // one leaves.
  std::int32_t run_first = 0, run_last = 0;
  auto move_run = [&] {
    if (run_first == 0) return;
    ma50flo_types::linked_move_run_to_end(elems, run_first, run_last, bucket);
    run_first = run_last = 0;
  };
  auto finish = [&] {
    move_run();
    group_minc = gmin;
    bucket.minc = gmin;
  };
  std::int32_t e = bucket.first_col;
  const std::int32_t cnt = bucket.len_list;
  for (std::int32_t it = 0; it < cnt && e != 0; ++it) {
    ilinked_list& el = elems[static_cast<std::size_t>(e)];
    const std::int32_t next = el.next;
    if (static_cast<float>(el.minc) > bound) {
      gmin = std::min(gmin, el.minc);
      if (run_first == 0) run_first = e;
      run_last = e;
      e = next;
      continue;
    }
    move_run();
    if (static_cast<float>(el.minc) == bound && s.pivrat == 1.0f) {
      gmin = std::min(gmin, el.minc);
      e = next;
      continue;
    }
    const std::int32_t j = el.slot;
    s.j = j;
    el.minc = minc_none;
    ivec_p& col = mp.col_row_map[static_cast<std::size_t>(j)];
    rvec_p& val = mp.vals[static_cast<std::size_t>(j)];
    s.maxent = get_maxent(val, col);
    if (s.cntl4 >= s.maxent) return finish();
    const float limit = eligibility_limit(s.cntl4, s.u, s.maxent);
    const bool done = scan_eligible(mp, col, val, limit, [&](std::int32_t i, float a, std::int32_t q) {
      el.minc = std::min(el.minc, q);
      gmin = std::min(gmin, el.minc);
      const float cost = static_cast<float>(q - 1) * rlen;
      if (cost > s.cpiv) return scan_step::next;
      const float ratio = a / s.maxent;
      if (cost == s.cpiv && s.pivrat >= ratio) return scan_step::next;
      s.cpiv = cost;
      s.ipiv = i;
      s.jpiv = j;
      s.pivrat = ratio;
      bound = static_cast<float>(q);
      return ratio == 1.0f && pre_group >= gmin ? scan_step::end_scan : scan_step::next;
    });
    if (done) return finish();
    s.isearch += 1;
    if (s.isearch >= s.msrch && s.pivrat > 0.0f) return finish();
    e = next;
  }
  finish();
}

void find_pivot_column_slots(ilinked_list_p& bucket, std::vector<ilinked_list>& elems,
                             block_maps& mp, search_state& s, float rlen,
                             std::int32_t& group_minc) {
  bucket_search bs(mp, s, rlen, group_minc);
  ma50flo_types::walk_bucket(elems, bucket, bs);
  group_minc = bs.gmin;
  bucket.minc = bs.gmin;
}

void find_piv_row_in_j(std::int32_t j, block_maps& mp, float cntl4, float u, std::int32_t& ipiv,
                       std::int32_t& jpiv, float& maxent) {
  ivec_p& col = mp.col_row_map[static_cast<std::size_t>(j)];
  rvec_p& val = mp.vals[static_cast<std::size_t>(j)];
  if (col.nelement == 0) {
    maxent = 0.0f;
    return;
  }
  maxent = get_maxent(val, col);
  if (cntl4 >= maxent) return;
  const float limit = eligibility_limit(cntl4, u, maxent);
  float best = FLT_MAX;
  float bestrat = 0.0f;
  const float weight = static_cast<float>(col.nelement);
  scan_eligible(mp, col, val, limit, [&](std::int32_t i, float a, std::int32_t q) {
    const float cost = static_cast<float>(q - 1) * weight;
    const float ratio = a / maxent;
    if (cost > best || (cost == best && bestrat >= ratio)) return scan_step::next;
    ipiv = i;
    jpiv = j;
    bestrat = ratio;
    best = cost;
    return ratio == 1.0f ? scan_step::end_list : scan_step::next;
  });
}

namespace {
// Cache lines of 64 bytes: 16 four-byte entries each.
inline void prefetch_lines(const void* p, std::int32_t n, std::int32_t max_lines) {
  const char* c = static_cast<const char*>(p);
  const std::int32_t lines = std::min((n + 15) / 16, max_lines);
  for (std::int32_t l = 0; l < lines; ++l) __builtin_prefetch(c + 64 * l);
}
}  // namespace

void prefetch_column_lists(const block_maps& mp, std::int32_t j) {
  const ivec_p& col = mp.col_row_map[static_cast<std::size_t>(j)];
  const rvec_p& val = mp.vals[static_cast<std::size_t>(j)];
  prefetch_lines(col.ivec, col.stored(), 8);
  prefetch_lines(val.rvec, col.stored(), 8);
}

void mark_pivot_column(const ivec_p& colp, const rvec_p& valp, bool on) {
  const std::int32_t nel = colp.vec_len;
  pivot_entry* const by_row = pivot_by_row.data();
  if (!on) {
    for (std::int32_t q = 0; q < nel; ++q) by_row[colp.ivec[q]] = pivot_entry{};
    return;
  }
  for (std::int32_t q = 0; q < nel; ++q) by_row[colp.ivec[q]] = pivot_entry{valp.rvec[q], q + 1};
  // Slot 0 stands for the rows outside the pivot column.
  if (pivot_hit.size() < static_cast<std::size_t>(nel) + 1) {
    pivot_hit.resize(static_cast<std::size_t>(nel) + 1);
    fill_row_list.resize(static_cast<std::size_t>(nel) + 1);
  }
}

void size_short_col_work(std::int32_t m) {
  const std::size_t need = static_cast<std::size_t>(m) + 1;
  if (pivot_positions.size() < need) pivot_positions.resize(need);
  if (fill_row_list.size() < need) fill_row_list.resize(need);
}

void mark_pivot_rows(const ivec_p& colp, bool on) {
  const std::int32_t nel = colp.vec_len;
  const std::int32_t* const rows = colp.ivec;
  pivot_entry* const by_row = pivot_by_row.data();
  if (on) {
    for (std::int32_t q = 0; q < nel; ++q) by_row[rows[q]].slot = q + 1;
  } else {
    for (std::int32_t q = 0; q < nel; ++q) by_row[rows[q]].slot = 0;
  }
}

std::int32_t locate(std::int32_t itarget, const std::int32_t* list, std::int32_t len) {
  if (len <= 0) return 0;
  const std::int32_t* b = list;
  std::int32_t n = len;
  while (n > 1) {
    const std::int32_t half = n >> 1;
    b = b[half] <= itarget ? b + half : b;
    n -= half;
  }
  return *b == itarget ? static_cast<std::int32_t>(b - list) + 1 : 0;
}

std::int32_t find_row(std::int32_t itarget, const std::int32_t* list, std::int32_t len) {
  std::int32_t p = 0;
#if defined(__SSE2__)
  const __m128i t = _mm_set1_epi32(itarget);
  for (; p + 8 <= len; p += 8) {
    const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(list + p));
    const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(list + p + 4));
    const int mask = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(v0, t))) |
                     _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(v1, t))) << 4;
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask)) + 1;
  }
#endif
  for (; p < len; ++p)
    if (list[p] == itarget) return p + 1;
  return 0;
}

std::int32_t locate_by_count(std::int32_t itarget, const std::int32_t* list,
                                    std::int32_t len) {
  std::int32_t p = 0, below = 0;
#if defined(__SSE2__)
  const __m128i t = _mm_set1_epi32(itarget);
  __m128i acc0 = _mm_setzero_si128(), acc1 = _mm_setzero_si128();
  for (; p + 8 <= len; p += 8) {
    const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(list + p));
    const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(list + p + 4));
    acc0 = _mm_sub_epi32(acc0, _mm_cmplt_epi32(v0, t));
    acc1 = _mm_sub_epi32(acc1, _mm_cmplt_epi32(v1, t));
  }
  alignas(16) std::int32_t lanes[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), _mm_add_epi32(acc0, acc1));
  below = lanes[0] + lanes[1] + lanes[2] + lanes[3];
#endif
  for (; p < len; ++p) below += list[p] < itarget;
  return below < len && list[below] == itarget ? below + 1 : 0;
}


namespace {

std::int32_t update_list_plain(const std::int32_t* rows, float* v, std::int32_t len,
                               const pivot_entry* by_row, float amult) {
  std::int32_t n = 0;
  for (std::int32_t p = 0; p < len; ++p) {
    const pivot_entry e = by_row[rows[p]];
    const float old = v[p];
    const float upd = old + e.value * amult;
    v[p] = e.slot != 0 ? upd : old;
    n += e.slot != 0;
  }
  return n;
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) std::int32_t update_list_avx2(const std::int32_t* rows, float* v,
                                                              std::int32_t len,
                                                              const pivot_entry* by_row, float amult) {
  // Eight entries a turn: their rows' pivot entries gathered (value and slot in one 64-bit
  // load each, four to a gather, the rows taken in the order 0 1 4 5 and 2 3 6 7 so that the
  // values and the slots come out of the two gathers in the entries' order), the product taken
  // in every lane with the multiplier cleared where the slot is 0 (so no lane forms 0 times an
  // infinite multiplier), then multiply and add, the two roundings of the scalar form; a lane
  // with slot 0 keeps its stored bits, and eight of them are not stored at all.
  const __m256 am = _mm256_set1_ps(amult);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i split = _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7);
  const long long* const base = reinterpret_cast<const long long*>(by_row);
  std::int32_t n = 0, p = 0;
  for (; p + 8 <= len; p += 8) {
    const __m256i r = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows + p)), split);
    const __m256 lo = _mm256_castsi256_ps(_mm256_i32gather_epi64(base, _mm256_castsi256_si128(r), 8));
    const __m256 hi = _mm256_castsi256_ps(_mm256_i32gather_epi64(base, _mm256_extracti128_si256(r, 1), 8));
    const __m256 pv = _mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0));
    const __m256i s = _mm256_castps_si256(_mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1)));
    const __m256 none = _mm256_castsi256_ps(_mm256_cmpeq_epi32(s, zero));
    const int missed = _mm256_movemask_ps(none);
    if (missed == 0xff) continue;
    const __m256 old = _mm256_loadu_ps(v + p);
    const __m256 upd = _mm256_add_ps(old, _mm256_mul_ps(pv, _mm256_andnot_ps(none, am)));
    _mm256_storeu_ps(v + p, _mm256_blendv_ps(upd, old, none));
    n += 8 - __builtin_popcount(static_cast<unsigned>(missed));
  }
  return n + update_list_plain(rows + p, v + p, len - p, by_row, amult);
}

__attribute__((target("avx512f"))) std::int32_t update_list_avx512(const std::int32_t* rows, float* v,
                                                                   std::int32_t len,
                                                                   const pivot_entry* by_row, float amult) {
  // Sixteen entries a turn, as in update_list_avx2: the pivot entries of eight rows to a gather,
  // the values and the slots taken out of the two in the entries' order; only the lanes with a
  // slot take the product (no other lane forms one) and are stored.
  const __m512 am = _mm512_set1_ps(amult);
  const __m512i zero = _mm512_setzero_si512();
  const __m512i values = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
  const __m512i slots = _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
  const void* const base = by_row;
  std::int32_t n = 0, p = 0;
  for (; p + 16 <= len; p += 16) {
    const __m512i r = _mm512_loadu_si512(rows + p);
    const __m512i lo = _mm512_i32gather_epi64(_mm512_castsi512_si256(r), base, 8);
    const __m512i hi = _mm512_i32gather_epi64(_mm512_extracti64x4_epi64(r, 1), base, 8);
    const __mmask16 met = _mm512_cmpneq_epi32_mask(_mm512_permutex2var_epi32(lo, slots, hi), zero);
    if (met == 0) continue;
    const __m512 pv = _mm512_castsi512_ps(_mm512_permutex2var_epi32(lo, values, hi));
    const __m512 old = _mm512_loadu_ps(v + p);
    _mm512_mask_storeu_ps(v + p, met, _mm512_mask_add_ps(old, met, old, _mm512_maskz_mul_ps(met, pv, am)));
    n += __builtin_popcount(static_cast<unsigned>(met));
  }
  return n + update_list_avx2(rows + p, v + p, len - p, by_row, amult);
}
#endif

}  // namespace

update_list_fn list_update() {
#if defined(__x86_64__)
  if (vz::has_512_vectors() && column_update_in_vectors && column_update_in_512) return update_list_avx512;
  if (vz::has_wide_vectors() && column_update_in_vectors) return update_list_avx2;
#endif
  return update_list_plain;
}

namespace {

// Row r of the pivot column, absent from column j, becomes fill-in there with the given value:
// queued for the merge into column j, and put at the end of the row's list (room was made when
// the pivot was taken).
[[gnu::always_inline]] inline void add_fill_entry(block_maps& mp, std::int32_t j, std::int32_t r,
                                                  float value, std::int32_t* fill_rows,
                                                  float* fill_vec, std::int32_t& nmerge) {
  fill_vec[nmerge] = value;
  fill_rows[nmerge] = r;
  ++nmerge;
  ivec_p& row = mp.row_col_map[static_cast<std::size_t>(r)];
  row.nelement += 1;
  mp.row_count[static_cast<std::size_t>(r)] += 1;
  row.ivec[row.vec_len] = j;
  row.vec_len += 1;
}

// Column j has lost its pivot-row entry: the queued fill-in is merged into it, and its main list
// is compacted when more than 5% of it is dead.
[[gnu::always_inline]] inline void finish_column_update(ivec_p& colj, rvec_p& valj,
                                                        const std::int32_t* fill_rows, float* fill_vec,
                                                        std::int32_t nmerge) {
  colj.nelement -= 1;
  if (nmerge > 0) ma50flo_types::merge_col_val_fill(colj, fill_rows, valj, fill_vec, nmerge);
  if (1.0f - static_cast<float>(colj.nelement - colj.nelement_aug) /
                 static_cast<float>(colj.vec_len) >
      0.05f)
    ma50flo_types::fold_augment(colj, valj);
}

}  // namespace

void apply_pivot_to_col(std::int32_t ipiv, std::int32_t jpiv, std::int32_t j, block_maps& mp,
                        std::int32_t piv_pos, float* fill_vec) {
  used_row[static_cast<std::size_t>(ipiv)] = 1;
  ivec_p& colp = mp.col_row_map[static_cast<std::size_t>(jpiv)];
  ivec_p& colj = mp.col_row_map[static_cast<std::size_t>(j)];
  rvec_p& valj = mp.vals[static_cast<std::size_t>(j)];
  const std::int32_t nel = colp.nelement;
  // The augment list is updated only while it holds live entries: a stale one holds no row of
  // the pivot column (whose rows are all live).
  const bool aug_before = colj.nelement_aug > 0;
  const std::int32_t len_aug = aug_before ? colj.vec_len_aug : 0;
  // Local copies: the stores below into integer arrays could otherwise alias these fields.
  const std::int32_t* const pivot_rows = colp.ivec;
  const float* const pvals = mp.vals[static_cast<std::size_t>(jpiv)].rvec;
  const std::int32_t jlen = colj.vec_len;
  const std::int32_t* const jrows = colj.ivec;
  const std::int32_t* const jrows_aug = jrows + jlen;
  float* const jvals = valj.rvec;
  float* const jvals_aug = jvals + jlen;
  const bool ordered = colj.ordered;

  std::int32_t* const fill_rows = fill_row_list.data();
  std::int32_t nmerge = 0;
  float amult = 0.0f;
  // A pivot-column row that column j lacks becomes fill-in, unless its product is exactly zero.
  auto add_fill = [&](std::int32_t q) {
    const float value = pvals[q] * amult;
    if (value == 0.0f) return;
    add_fill_entry(mp, j, pivot_rows[q], value, fill_rows, fill_vec, nmerge);
  };
  // Long ordered column, short pivot column: a search in the main list for each pivot entry.
  const bool by_search =
      ordered && static_cast<std::int64_t>(nel) * 8 < static_cast<std::int64_t>(jlen) + len_aug;
  // The multiplier, from column j's entry in the pivot row (a row lies at most once in the two
  // lists together). In an ordered main list that the update reads whole, counting finds the
  // entry without dependent loads.
  {
    float aval = 0.0f;
    std::int32_t k = aug_before ? find_row(ipiv, jrows_aug, len_aug) : 0;
    if (k != 0) {
      aval = jvals_aug[k - 1];
      colj.nelement_aug -= 1;
    } else {
      k = !ordered ? find_row(ipiv, jrows, jlen)
                   : by_search ? locate(ipiv, jrows, jlen) : locate_by_count(ipiv, jrows, jlen);
      if (k != 0) aval = jvals[k - 1];
    }
    amult = -aval / pvals[piv_pos - 1];
  }
  // One pass over a list through the slots of the pivot column's rows: an entry with slot s > 0
  // gets amult times the pivot value of slot s; the others keep their value. Which slots were met
  // is asked only when the passes met fewer than the pivot column's rows.
  const pivot_entry* const by_row = pivot_by_row.data();
  std::uint8_t* const hit = pivot_hit.data();
  const update_list_fn update_list = list_update();
  auto update = [&](const std::int32_t* rows, float* v, std::int32_t len) {
    return update_list(rows, v, len, by_row, amult);
  };
  // The slots met in a list, marked in hit (hit[0] for the rows outside the pivot column): only
  // when some pivot-column row may be missing from column j.
  auto mark = [&](const std::int32_t* rows, std::int32_t len) {
    for (std::int32_t p = 0; p < len; ++p) hit[by_row[rows[p]].slot] = 1;
  };
  std::int32_t nhit = update(jrows_aug, jvals_aug, len_aug);
  if (by_search) {
    std::fill(hit, hit + nel + 1, std::uint8_t{0});
    mark(jrows_aug, len_aug);
    for (std::int32_t q = 0; q < nel; ++q) {
      if (hit[q + 1]) continue;
      const std::int32_t k = locate(pivot_rows[q], jrows, jlen);
      if (k != 0)
        jvals[k - 1] += pvals[q] * amult;
      else
        add_fill(q);
    }
  } else {
    nhit += update(jrows, jvals, jlen);
    if (nhit < nel) {
      std::fill(hit, hit + nel + 1, std::uint8_t{0});
      mark(jrows_aug, len_aug);
      mark(jrows, jlen);
      for (std::int32_t q = 0; q < nel; ++q)
        if (!hit[q + 1]) add_fill(q);
    }
  }
  finish_column_update(colj, valj, fill_rows, fill_vec, nmerge);
  used_row[static_cast<std::size_t>(ipiv)] = 0;
}

void apply_pivot_to_short_col(std::int32_t ipiv, std::int32_t jpiv, std::int32_t j, block_maps& mp,
                              std::int32_t piv_pos, float* fill_vec) {
  used_row[static_cast<std::size_t>(ipiv)] = 1;
  ivec_p& colp = mp.col_row_map[static_cast<std::size_t>(jpiv)];
  rvec_p& valp = mp.vals[static_cast<std::size_t>(jpiv)];
  ivec_p& colj = mp.col_row_map[static_cast<std::size_t>(j)];
  rvec_p& valj = mp.vals[static_cast<std::size_t>(j)];
  const std::int32_t nel = colp.nelement;
  // Where each pivot-column entry lies in column j: index + 1 in the main list, -(index + 1)
  // in the augment list (looked at only while it holds live entries), 0 when absent.
  std::int32_t* const positions = pivot_positions.data() + 1;
  std::fill(positions, positions + nel, 0);
  const bool aug_before = colj.nelement_aug > 0;
  const std::int32_t len_aug = aug_before ? colj.vec_len_aug : 0;
  // Local copies: the stores below into integer arrays could otherwise alias these fields.
  const std::int32_t* const pivot_rows = colp.ivec;
  const std::int32_t jlen = colj.vec_len;
  const std::int32_t* const jrows = colj.ivec;
  const std::int32_t* const jrows_aug = jrows + jlen;
  // A row lies at most once in the two lists together.
  const pivot_entry* const by_row = pivot_by_row.data();
  for (std::int32_t p = 0; p < len_aug; ++p) positions[by_row[jrows_aug[p]].slot - 1] = -(p + 1);
  if (colj.ordered && static_cast<std::int64_t>(nel) * 8 < static_cast<std::int64_t>(jlen) + len_aug) {
    // Long ordered column, short pivot column: search the main list for each pivot entry.
    for (std::int32_t q = 0; q < nel; ++q)
      if (positions[q] == 0) positions[q] = find_in_ordered(pivot_rows[q], jrows, 1, jlen);
  } else if (len_aug == 0) {
    for (std::int32_t p = 0; p < jlen; ++p) positions[by_row[jrows[p]].slot - 1] = p + 1;
  } else {
    for (std::int32_t p = 0; p < jlen; ++p) {
      std::int32_t& at = positions[by_row[jrows[p]].slot - 1];
      at = at == 0 ? p + 1 : at;
    }
  }

  float* const jvals = valj.rvec;
  float* const jvals_aug = jvals + jlen;
  float aval = 0.0f;
  const std::int32_t kp = positions[piv_pos - 1];
  if (kp > 0) {
    aval = jvals[kp - 1];
  } else if (kp < 0) {
    aval = jvals_aug[-kp - 1];
    colj.nelement_aug -= 1;
  }
  const float amult = -aval / valp.rvec[piv_pos - 1];

  std::int32_t* const fill_rows = fill_row_list.data();
  std::int32_t nmerge = 0;
  const float* const pvals = valp.rvec;
  for (std::int32_t q = 0; q < nel; ++q) {
    const std::int32_t k = positions[q];
    if (k > 0) {
      jvals[k - 1] += pvals[q] * amult;
      continue;
    }
    if (k < 0) {
      jvals_aug[-k - 1] += pvals[q] * amult;
      continue;
    }
    // A pivot-column row that column j lacks becomes fill-in, unless its product is exactly
    // zero.
    const float value = pvals[q] * amult;
    if (value == 0.0f) continue;
    add_fill_entry(mp, j, pivot_rows[q], value, fill_rows, fill_vec, nmerge);
  }
  finish_column_update(colj, valj, fill_rows, fill_vec, nmerge);
  used_row[static_cast<std::size_t>(ipiv)] = 0;
}

}  // namespace ma50flo_methods
