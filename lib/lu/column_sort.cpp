#include "lu/column_sort.hpp"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "core/farray.hpp"
#include "core/os_memory.hpp"
#include "lu/sparse_utils.hpp"

namespace vz {

namespace {

using i32 = std::int32_t;

template <class T>
vz::fview<T> view(std::span<T> s) {
  return vz::fview<T>(s.data(), {vz::fdim(static_cast<std::int64_t>(s.size()))});
}

// A non-empty column in mc20a's walk: its next free place, the column (numbered among the
// non-empty columns) of the entry that stands there until the place is filled, and two guesses
// at the columns of the steps after: that column's own key and first guess as they stood when
// this record was last written. The guesses are only ever prefetched.
struct alignas(16) column_head {
  i32 next;
  i32 key;
  i32 guess;
  i32 guess2;
};

// The walk's work space: the column records, then the non-empty columns' first places; big
// enough to serve afterwards for the values taken through the order.
struct walk_space {
  std::unique_ptr<std::byte[]> bytes;
  column_head* heads = nullptr;  // heads[1 .. m], and heads[0] for no column
  i32* first = nullptr;          // first[1 .. m + 1], first[m + 1] = nz + 1
  std::uint32_t* scratch = nullptr;  // the cells asked for, once the walk is done
};

// The space in the caller's bytes where they hold it (aligned for the records), else allocated.
walk_space make_space(i32 m, i32 cells, std::span<std::byte> lent) {
  // Records 0 .. m, first places 0 .. m + 1, and at least the scratch cells asked for in all.
  const std::size_t records = (static_cast<std::size_t>(m) + 1) * sizeof(column_head);
  const std::size_t bytes = std::max(records + (static_cast<std::size_t>(m) + 2) * sizeof(i32),
                                     static_cast<std::size_t>(cells) * sizeof(std::uint32_t));
  walk_space s;
  void* at = lent.data();
  std::size_t room = lent.size();
  std::byte* base = nullptr;
  if (at != nullptr && std::align(alignof(column_head), bytes, at, room) != nullptr) {
    base = static_cast<std::byte*>(at);
  } else {
    s.bytes.reset(new std::byte[bytes]);
    base = s.bytes.get();
  }
  // Large pages: fewer first touches, and the walk's accesses to the records seldom miss the
  // address translation.
  vz::os::advise_large_pages(base, bytes);
  s.heads = reinterpret_cast<column_head*>(base);
  s.first = reinterpret_cast<i32*>(base + records);
  s.scratch = reinterpret_cast<std::uint32_t*>(base);
  return s;
}

// mc20a's order for the entries' columns cols(1 .. nz), found in w(1 .. nz) (which may be cols
// itself): w(k) is the place before the sort of the entry mc20a puts at k, and starts(1 .. ncol)
// the columns' first places. Sorting in place, mc20a takes up the entries in the order they stand;
// each one goes to the next free place of its column and the entry that stood there is taken next,
// until the place the walk began at is filled. A place not yet filled still holds its entry from
// before the sort, so the walk needs each column's next free place and the column of the entry
// standing there: one record per column, so that the chain of steps, each depending on the last,
// reads nothing else. The column of the entry at the place after (read when a column's next free
// place moves on) and the place each entry came from (written into the place it fills, the same
// cell the read before took the column from) are accesses no later step waits for, so the
// processor overlaps many of them. Each step also prefetches the records of its record's guesses:
// in most steps the column two steps on has not moved since the guess was taken, and its record
// then arrives together with the next one's instead of after it. The records are numbered over the
// non-empty columns only, so that they lie close together. The space is left with scratch_cells
// cells of scratch for after the walk (0: only the records), in the bytes lent where they suffice.
// False, with w untouched, when a column number is out of range or the places after the last would
// not be numbered in 32 bits.
bool walk_columns(i32 ncol, i32 nz, const i32* cols, i32* w, i32* starts, walk_space& space, i32 scratch_cells,
                  std::span<std::byte> lent = {}) {
  if (nz >= INT32_MAX) return false;
  std::fill(starts, starts + ncol, 0);
  i32 m = 0;
  for (i32 k = 0; k < nz; ++k) {
    const i32 c = cols[k];
    if (c < 1 || c > ncol) return false;
    if (starts[c - 1]++ == 0) ++m;
  }
  space = make_space(m, scratch_cells, lent);
  column_head* heads = space.heads;
  i32* first = space.first;
  // The non-empty columns numbered 1 .. m in their order (their numbers in starts for now).
  i32 place = 1;
  for (i32 c = 1, d = 0; c <= ncol; ++c) {
    const i32 n = starts[c - 1];
    if (n == 0) continue;
    first[++d] = place;
    place += n;
    starts[c - 1] = d;
  }
  first[m + 1] = nz + 1;
  if (m < ncol) {
    for (i32 k = 0; k < nz; ++k) w[k] = starts[cols[k] - 1];
    for (i32 c = 1, after = 1; c <= ncol; ++c) {
      const i32 d = starts[c - 1];
      if (d > 0) after = first[d + 1];
      starts[c - 1] = d > 0 ? first[d] : after;
    }
  } else {
    if (w != cols) std::copy(cols, cols + nz, w);
    for (i32 c = 1; c <= ncol; ++c) starts[c - 1] = first[c];
  }
  heads[0] = column_head{0, 0, 0, 0};
  for (i32 d = 1; d <= m; ++d) heads[d] = column_head{first[d], w[first[d] - 1], 0, 0};
  for (i32 d = 1; d <= m; ++d) heads[d].guess = heads[heads[d].key].key;
  for (i32 d = 1; d <= m; ++d) heads[d].guess2 = heads[heads[d].key].guess;
  // The key of the entry at place p + 1. Once a column is full its record is never read for a
  // step again, and the cell after its last place may hold a filled place's order: taken to a
  // record number all the same, so that the record read for the guesses is one of the records.
  const auto key_after = [w, nz, m](i32 p) {
    const i32 k = p < nz ? w[p] : 0;
    return static_cast<std::uint32_t>(k) <= static_cast<std::uint32_t>(m) ? k : 0;
  };
  for (i32 d = 1; d <= m; ++d) {
    const i32 end = first[d + 1];
    for (;;) {
      const i32 hole = heads[d].next;
      if (hole >= end) break;
      i32 from = hole;
      i32 g = heads[d].key;
      for (;;) {
        const column_head h = heads[g];
        __builtin_prefetch(heads + h.guess);
        __builtin_prefetch(heads + h.guess2);
        const i32 p = h.next;
        const i32 key = key_after(p);
        const column_head after = heads[key];
        heads[g] = column_head{p + 1, key, after.key, after.guess};
        w[p - 1] = from;
        if (p == hole) break;
        from = p;
        g = h.key;
      }
    }
  }
  return true;
}

// The same with the order in the columns' cells, which then take the rows: one pass over the order.
void gather_through_columns(i32 nz, std::span<i32> cols, std::span<float> a, std::span<i32> rows,
                            std::uint32_t* scratch) {
  i32* order = cols.data();
  const float* av = a.data();
  const i32* rv = rows.data();
  for (i32 k = 0; k < nz; ++k) {
    const i32 from = order[k] - 1;
    scratch[k] = std::bit_cast<std::uint32_t>(av[from]);
    order[k] = rv[from];
  }
  std::memcpy(a.data(), scratch, static_cast<std::size_t>(nz) * sizeof(float));
  std::memcpy(rows.data(), order, static_cast<std::size_t>(nz) * sizeof(i32));
}

}  // namespace

void write_columns(i32 ncol, std::span<const i32> starts, std::span<i32> cols) {
  for (i32 c = 1; c <= ncol; ++c)
    std::fill(cols.begin() + (starts[static_cast<std::size_t>(c - 1)] - 1),
              cols.begin() + (starts[static_cast<std::size_t>(c)] - 1), c);
}

void gather_entries(i32 nz, const i32* order, std::span<float> a, std::span<i32> rows, std::uint32_t* scratch) {
  const float* av = a.data();
  for (i32 k = 0; k < nz; ++k) scratch[k] = std::bit_cast<std::uint32_t>(av[order[k] - 1]);
  std::memcpy(a.data(), scratch, static_cast<std::size_t>(nz) * sizeof(float));
  const i32* rv = rows.data();
  for (i32 k = 0; k < nz; ++k) scratch[k] = static_cast<std::uint32_t>(rv[order[k] - 1]);
  std::memcpy(rows.data(), scratch, static_cast<std::size_t>(nz) * sizeof(i32));
}


bool find_column_order(i32 ncol, i32 nz, std::span<const i32> cols, std::span<i32> starts, std::span<i32> order,
                       std::span<std::byte> work) {
  if (ncol < 1 || nz <= 0 || cols.size() < static_cast<std::size_t>(nz) ||
      starts.size() < static_cast<std::size_t>(ncol) || order.size() < static_cast<std::size_t>(nz))
    return false;
  walk_space space;
  return walk_columns(ncol, nz, cols.data(), order.data(), starts.data(), space, 0, work);
}

void kept_column_sort::release() {
  ncol_ = nz_ = -1;
  reused_ = false;
  std::vector<i32>().swap(order_);
  std::vector<i32>().swap(starts_);
}

kept_column_sort::order_of_size kept_column_sort::kept() const {
  if (!keeps_order()) return {};
  return {ncol_, nz_, order_, starts_};
}

bool kept_column_sort::adopt(order_of_size o) {
  release();
  if (o.ncol < 1 || o.nz < 1 || o.order.size() != static_cast<std::size_t>(o.nz) ||
      o.starts.size() != static_cast<std::size_t>(o.ncol) + 1 || o.starts.front() != 1 ||
      o.starts.back() != o.nz + 1)
    return false;
  for (std::size_t c = 1; c < o.starts.size(); ++c)
    if (o.starts[c] < o.starts[c - 1]) return false;
  std::vector<bool> seen(static_cast<std::size_t>(o.nz), false);
  for (const i32 p : o.order) {
    if (p < 1 || p > o.nz || seen[static_cast<std::size_t>(p - 1)]) return false;
    seen[static_cast<std::size_t>(p - 1)] = true;
  }
  ncol_ = o.ncol;
  nz_ = o.nz;
  order_ = std::move(o.order);
  starts_ = std::move(o.starts);
  return true;
}

void kept_column_sort::sort(i32 ncol, i32 nz, std::span<float> a, std::span<i32> rows, std::span<i32> cols,
                            std::span<i32> starts) {
  reused_ = false;
  if (ncol < 1 || nz <= 0 || ncol != ncol_ || nz != nz_) {
    // The first sort of this size: sorted as it stands; the next of the size keeps its order.
    release();
    if (ncol >= 1 && nz > 0) {
      ncol_ = ncol;
      nz_ = nz;
    }
    // mc20a's order found over the columns alone, in the columns' own cells, then the values and
    // rows taken through it: the same places as mc20a's in-place sort, without its chain of far
    // accesses to every array.
    bool sorted = false;
    if (ncol >= 1 && nz > 0 && a.size() >= static_cast<std::size_t>(nz) &&
        rows.size() >= static_cast<std::size_t>(nz) && cols.size() >= static_cast<std::size_t>(nz) &&
        starts.size() > static_cast<std::size_t>(ncol)) {
      walk_space space;
      if (walk_columns(ncol, nz, cols.data(), cols.data(), starts.data(), space, nz)) {
        // The gather takes the columns' cells for the rows: an order kept from the first sort is
        // copied out before.
        if (keep_first_) order_.assign(cols.begin(), cols.begin() + nz);
        gather_through_columns(nz, cols, a, rows, space.scratch);
        sorted = true;
      }
    }
    if (!sorted) mc20a(ncol, nz, view(a), view(rows), view(starts), view(cols), 0);
    if (ncol < 1) return;
    starts[static_cast<std::size_t>(ncol)] = nz + 1;
    if (keep_first_ && sorted) starts_.assign(starts.begin(), starts.begin() + ncol + 1);
    if (nz > 0) write_columns(ncol, starts, cols);
    return;
  }
  if (!order_.empty() && through_kept_order(ncol, nz, a, rows, cols)) {
    reused_ = true;
  } else {
    // No order is kept while the new one is found: should mc20a stop on the way (a column out of
    // range), its half-written starts are never taken for an order, and the next sort of the
    // sorter starts afresh.
    ncol_ = nz_ = -1;
    order_.resize(static_cast<std::size_t>(nz));
    starts_.resize(static_cast<std::size_t>(ncol) + 1);
    if (!find_column_order(ncol, nz, cols, starts_, order_)) mc20a_order(ncol, nz, cols, starts_, order_);
    starts_[static_cast<std::size_t>(ncol)] = nz + 1;
    ncol_ = ncol;
    nz_ = nz;
    // The columns are written again from the starts below: their cells serve as scratch.
    gather_entries(nz, order_.data(), a, rows, reinterpret_cast<std::uint32_t*>(cols.data()));
  }
  std::copy(starts_.begin(), starts_.end(), starts.begin());
  write_columns(ncol, starts_, cols);
}

bool kept_column_sort::through_kept_order(i32 ncol, i32 nz, std::span<float> a, std::span<i32> rows,
                                          std::span<i32> cols) {
  // Every entry's column checked first: the first one that is not where the order expects it
  // leaves everything as it was. Then the values and rows through the order, with the columns'
  // cells (written again from the starts after) as scratch.
  const i32* order = order_.data();
  const i32* col = cols.data();
  for (i32 c = 1; c <= ncol; ++c) {
    const i32 last = starts_[static_cast<std::size_t>(c)];
    for (i32 k = starts_[static_cast<std::size_t>(c - 1)]; k < last; ++k)
      if (col[order[k - 1] - 1] != c) return false;
  }
  gather_entries(nz, order, a, rows, reinterpret_cast<std::uint32_t*>(cols.data()));
  return true;
}

}  // namespace vz
