// Routines of the block pivot analysis that work on the maps of one block: construction from
// column storage, column maxima, ordered-list searches, the pivot search inside one bucket or
// one column, and the update of one column by a pivot.
#pragma once

#include <cstdint>
#include <vector>

#include "lu/ma50flo_types.hpp"

namespace ma50flo_methods {

using ma50flo_types::ilinked_list;
using ma50flo_types::ilinked_list_p;
using ma50flo_types::ivec_p;
using ma50flo_types::rvec_p;

// Maps of an m x n block (element 0 of each vector unused).
struct block_maps {
  std::vector<ivec_p> row_col_map;
  std::vector<ivec_p> col_row_map;
  std::vector<rvec_p> vals;
  // Per row: its live entries plus its entries in columns set aside as dense (the row count
  // of the pivot search), kept apart from the row lists so that the search reads it densely.
  std::vector<std::int32_t> row_count;
  // Per column, what the pivot search of the slot buckets reads of it, taken aside once the
  // column has been looked at twice without a change in between: the entries that reach the
  // eligibility limit (row, magnitude) in the order the search offers them, with the column's
  // largest magnitude and that limit. The rows' counts and use are read as they stand.
  static constexpr std::int32_t scan_kept_entries = 4;
  struct column_scan {
    float maxent = 0.0f;
    float limit = 0.0f;
    std::int32_t len = 0;
    std::int32_t rows[scan_kept_entries] = {};
    float mags[scan_kept_entries] = {};
  };
  // scan_state[j]: scan_changed (changed since the search last looked at it), scan_seen (looked
  // at once since), scan_kept (scans[j] holds it) or scan_long (more eligible entries than kept).
  enum : std::uint8_t { scan_changed = 0, scan_seen = 1, scan_kept = 2, scan_long = 3 };
  std::vector<std::uint8_t> scan_state;
  std::vector<column_scan> scans;  // read only where scan_state says scan_kept
  // Column j changed (its entries, values or largest magnitude): what was taken aside goes.
  void changed(std::int32_t j) { scan_state[static_cast<std::size_t>(j)] = scan_changed; }
  void allocate(std::int32_t m, std::int32_t n) {
    row_col_map.assign(static_cast<std::size_t>(m) + 1, ivec_p{});
    row_count.assign(static_cast<std::size_t>(m) + 1, 0);
    col_row_map.assign(static_cast<std::size_t>(n) + 1, ivec_p{});
    vals.assign(static_cast<std::size_t>(n) + 1, rvec_p{});
    scan_state.assign(static_cast<std::size_t>(n) + 1, scan_changed);
    if (scans.size() < static_cast<std::size_t>(n) + 1) scans.resize(static_cast<std::size_t>(n) + 1);
  }
  void release() {
    std::vector<ivec_p>().swap(row_col_map);
    std::vector<ivec_p>().swap(col_row_map);
    std::vector<rvec_p>().swap(vals);
    std::vector<std::int32_t>().swap(row_count);
    std::vector<std::uint8_t>().swap(scan_state);
    std::vector<column_scan>().swap(scans);
  }
};

// Whether the slot buckets' search takes aside what it reads of a column it has met unchanged
// (block_maps::scans); off, it reads the column's lists at every visit. The same pivots.
inline bool keep_column_scans = true;

// Builds the maps of an m x n matrix with ne entries held by columns: column j's entries are
// at 1-based positions col_starts[j-1] .. col_starts[j]-1 (column n up to ne) of row_numbers
// and values (both 0-based arrays here).
void convert_hsl(block_maps& mp, std::int32_t m, std::int32_t n, std::int32_t ne,
                 const std::int32_t* row_numbers, const std::int32_t* col_starts,
                 const float* values);

// Largest magnitude of a column's stored values (cached).
float get_maxent(rvec_p& values, const ivec_p& col);

// Position (1-based, within istart..iend) of itarget in the ascending 1-based list, or 0.
std::int32_t find_in_ordered(std::int32_t itarget, const std::int32_t* list, std::int32_t istart,
                             std::int32_t iend);
// The same, but 0 also when the row found is used.
std::int32_t find_in_ordered_row(std::int32_t itarget, const std::int32_t* list,
                                 std::int32_t istart, std::int32_t iend);

// Position (1-based) of itarget in the ascending list[0..len) of distinct entries, or 0: the
// answer of find_in_ordered(itarget, list, 1, len), found without branches that depend on the
// entries (locate) or by counting the entries below itarget in one pass without dependent
// loads, for lists that are read whole anyway (locate_by_count).
std::int32_t locate(std::int32_t itarget, const std::int32_t* list, std::int32_t len);
std::int32_t locate_by_count(std::int32_t itarget, const std::int32_t* list, std::int32_t len);
// Position (1-based) of the first entry itarget in list[0..len), in any order, or 0.
std::int32_t find_row(std::int32_t itarget, const std::int32_t* list, std::int32_t len);

// State of one pivot search.
struct search_state {
  float cpiv = 0.0f;
  float pivrat = 0.0f;
  std::int32_t ipiv = 0;
  std::int32_t jpiv = 0;
  std::int32_t j = 0;
  float maxent = 0.0f;
  std::int32_t isearch = 0;
  std::int32_t msrch = 1;
  float cntl4 = 0.0f;
  float u = 0.0f;
};

// Search inside one bucket; group_minc is the bucket's minimum (in: previous, out: new). The
// linked-list form walks the bucket in one loop and scans each column's lists in one pass.
void find_pivot_column_linked(ilinked_list_p& bucket, std::vector<ilinked_list>& elems,
                              block_maps& mp, search_state& s, float rlen,
                              std::int32_t& group_minc);
void find_pivot_column_slots(ilinked_list_p& bucket, std::vector<ilinked_list>& elems,
                             block_maps& mp, search_state& s, float rlen,
                             std::int32_t& group_minc);
inline void find_pivot_column(ilinked_list_p& bucket, std::vector<ilinked_list>& elems,
                              block_maps& mp, search_state& s, float rlen,
                              std::int32_t& group_minc) {
  if (bucket.linked)
    find_pivot_column_linked(bucket, elems, mp, s, rlen, group_minc);
  else
    find_pivot_column_slots(bucket, elems, mp, s, rlen, group_minc);
}

// Pivot row inside column j alone.
void find_piv_row_in_j(std::int32_t j, block_maps& mp, float cntl4, float u, std::int32_t& ipiv,
                       std::int32_t& jpiv, float& maxent);

// Asks the cache for the list headers of column j (the first stage of a look-ahead).
inline void prefetch_column_heads(const block_maps& mp, std::int32_t j) {
  __builtin_prefetch(&mp.col_row_map[static_cast<std::size_t>(j)]);
  __builtin_prefetch(&mp.vals[static_cast<std::size_t>(j)]);
}
// Asks the cache for the first entries of column j's lists and values (the heads should be
// on their way already).
void prefetch_column_lists(const block_maps& mp, std::int32_t j);

// Marks (on) or clears the rows of the pivot column for apply_pivot_to_col; marking also
// takes a copy of the pivot column's values.
void mark_pivot_column(const ivec_p& colp, const rvec_p& valp, bool on);

// The same for apply_pivot_to_short_col: marks (on) or clears the rows of the pivot column.
void mark_pivot_rows(const ivec_p& colp, bool on);
// Sizes the work space of apply_pivot_to_short_col for pivot columns of up to m rows.
void size_short_col_work(std::int32_t m);

// A row's entry in the pivot column being applied: its value there and its slot (1-based
// position in the pivot column). A row outside the pivot column has slot 0 and value +0.
struct pivot_entry {
  float value = 0.0f;
  std::int32_t slot = 0;
};

// One pass of the column update over a list: each entry v[p] whose row r = rows[p] has slot
// by_row[r].slot > 0 becomes v[p] + by_row[r].value * amult, the others keep their bits. Returns
// how many entries had a slot. The vector forms (where the processor has them and
// column_update_in_vectors is on; the 512-bit one also with column_update_in_512) give the same
// values bit for bit.
using update_list_fn = std::int32_t (*)(const std::int32_t* rows, float* v, std::int32_t len,
                                        const pivot_entry* by_row, float amult);
inline bool column_update_in_vectors = true;
inline bool column_update_in_512 = true;
update_list_fn list_update();

// Updates column j with the pivot column (row ipiv at position piv_pos of the pivot column),
// whose rows are marked.
void apply_pivot_to_col(std::int32_t ipiv, std::int32_t jpiv, std::int32_t j, block_maps& mp,
                        std::int32_t piv_pos, float* fill_vec);

// apply_pivot_to_col for short lists (the rows of the pivot column marked by mark_pivot_rows):
// the positions of the pivot column's rows in column j are gathered first, then the pivot
// column is applied entry by entry. The same values and fill-in.
void apply_pivot_to_short_col(std::int32_t ipiv, std::int32_t jpiv, std::int32_t j, block_maps& mp,
                              std::int32_t piv_pos, float* fill_vec);

}  // namespace ma50flo_methods
