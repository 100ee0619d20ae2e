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

// The column of every entry from the columns' first places.
void write_columns(i32 ncol, std::span<const i32> starts, std::span<i32> cols) {
  for (i32 c = 1; c <= ncol; ++c)
    std::fill(cols.begin() + (starts[static_cast<std::size_t>(c - 1)] - 1),
              cols.begin() + (starts[static_cast<std::size_t>(c)] - 1), c);
}

// The column's first place, or nz + 1 after the last column.
i32 column_end(i32 c, i32 ncol, i32 nz, const i32* starts) { return c < ncol ? starts[c] : nz + 1; }

// mc20a's walk over the columns alone. Sorting in place, mc20a takes up the entries in the order
// they stand; each one goes to the next free place of its column and the entry that stood there
// is taken next, until the place the walk began at is filled. A place not yet filled still holds
// the entry that stood there before the sort, so the walk needs only each place's column and each
// column's next free place, and where every entry came from is written as the place is filled.
//
// The cells: for column c a counter (the cell of its next free place), then 2c - 1 (a place's cell
// less the place), then a cell for each of its places (place p of column c is cell p + 2c - 1,
// counted from 0). A place's cell holds, until the place is filled, the counter cell of the column
// of the entry that stood there, and then minus the place that entry came from. A column's counter
// and places are neighbours, so that each step of the walk reaches one place in memory far from
// the last instead of two. At the end the cells begin with the order: cell k - 1 holds the place
// before the sort of the entry at k. Null when a column number is out of range or the cells would
// not be numbered in 32 bits.
std::unique_ptr<i32[]> walk_columns(i32 ncol, i32 nz, const i32* cols, i32* starts) {
  if (ncol < 1 || nz <= 0 || static_cast<std::int64_t>(nz) + 2LL * ncol >= INT32_MAX) return nullptr;
  std::fill(starts, starts + ncol, 0);
  for (i32 k = 0; k < nz; ++k) {
    const i32 c = cols[k];
    if (c < 1 || c > ncol) return nullptr;
    ++starts[c - 1];
  }
  i32 start = 1;
  for (i32 c = 0; c < ncol; ++c) {
    const i32 n = starts[c];
    starts[c] = start;
    start += n;
  }
  const std::size_t ncells = static_cast<std::size_t>(nz) + 2 * static_cast<std::size_t>(ncol);
  std::unique_ptr<i32[]> cells(new i32[ncells]);
  i32* w = cells.get();
  // Large pages, so that the walk's far accesses seldom miss the address translation too.
  vz::os::advise_large_pages(w, ncells * sizeof(i32));
  const auto counter_cell = [starts](i32 c) { return starts[c - 1] - 1 + 2 * (c - 1); };
  for (i32 c = 1; c <= ncol; ++c) {
    const i32 b = counter_cell(c);
    w[b] = b + 2;
    w[b + 1] = 2 * c - 1;
  }
  for (i32 c = 1; c <= ncol; ++c) {
    const i32 end = column_end(c, ncol, nz, starts);
    for (i32 p = starts[c - 1]; p < end; ++p) w[p + 2 * c - 1] = counter_cell(cols[p - 1]);
  }
  for (i32 c = 1; c <= ncol; ++c) {
    const i32 end = column_end(c, ncol, nz, starts);
    for (i32 i = starts[c - 1]; i < end; ++i) {
      const i32 hole = i + 2 * c - 1;
      i32 counter = w[hole];
      if (counter < 0) continue;
      i32 from = i;
      for (;;) {
        const i32 to = w[counter]++;
        if (to == hole) {
          w[hole] = -from;
          break;
        }
        const i32 next = w[to];
        w[to] = -from;
        from = to - w[counter + 1];
        counter = next;
      }
    }
  }
  // Every cell read lies after every cell written so far.
  for (i32 c = 1; c <= ncol; ++c) {
    const i32 end = column_end(c, ncol, nz, starts);
    for (i32 p = starts[c - 1]; p < end; ++p) w[p - 1] = -w[p + 2 * c - 1];
  }
  return cells;
}

// The values and rows through the order: entry k takes those of entry order(k).
void gather_entries(i32 nz, const i32* order, std::span<float> a, std::span<i32> rows) {
  std::unique_ptr<std::uint32_t[]> taken(new std::uint32_t[static_cast<std::size_t>(nz)]);
  const float* av = a.data();
  for (i32 k = 0; k < nz; ++k) taken[static_cast<std::size_t>(k)] = std::bit_cast<std::uint32_t>(av[order[k] - 1]);
  std::memcpy(a.data(), taken.get(), static_cast<std::size_t>(nz) * sizeof(float));
  const i32* rv = rows.data();
  for (i32 k = 0; k < nz; ++k) taken[static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(rv[order[k] - 1]);
  std::memcpy(rows.data(), taken.get(), static_cast<std::size_t>(nz) * sizeof(i32));
}

}  // namespace

bool find_column_order(i32 ncol, i32 nz, std::span<const i32> cols, std::span<i32> starts, std::span<i32> order) {
  if (ncol < 1 || nz <= 0 || cols.size() < static_cast<std::size_t>(nz) ||
      starts.size() < static_cast<std::size_t>(ncol) || order.size() < static_cast<std::size_t>(nz))
    return false;
  const std::unique_ptr<i32[]> cells = walk_columns(ncol, nz, cols.data(), starts.data());
  if (!cells) return false;
  std::copy(cells.get(), cells.get() + nz, order.begin());
  return true;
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
    // mc20a's order found over the columns alone, then the values and rows taken through it: the
    // same places as mc20a's in-place sort, without its chain of far accesses to every array.
    const std::unique_ptr<i32[]> order =
        (ncol >= 1 && nz > 0 && a.size() >= static_cast<std::size_t>(nz) &&
         rows.size() >= static_cast<std::size_t>(nz) && cols.size() >= static_cast<std::size_t>(nz) &&
         starts.size() > static_cast<std::size_t>(ncol))
            ? walk_columns(ncol, nz, cols.data(), starts.data())
            : nullptr;
    if (order) {
      gather_entries(nz, order.get(), a, rows);
    } else {
      mc20a(ncol, nz, view(a), view(rows), view(starts), view(cols), 0);
    }
    if (ncol < 1) return;
    starts[static_cast<std::size_t>(ncol)] = nz + 1;
    if (keep_first_ && order) {
      order_.assign(order.get(), order.get() + nz);
      starts_.assign(starts.begin(), starts.begin() + ncol + 1);
    }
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
    gather_entries(nz, order_.data(), a, rows);
  }
  std::copy(starts_.begin(), starts_.end(), starts.begin());
  write_columns(ncol, starts_, cols);
}

bool kept_column_sort::through_kept_order(i32 ncol, i32 nz, std::span<float> a, std::span<i32> rows,
                                          std::span<const i32> cols) {
  // The values through the order, each entry's column checked on the way: the first one that is
  // not where the order expects it leaves everything as it was.
  std::vector<std::uint32_t> taken(static_cast<std::size_t>(nz));
  const i32* order = order_.data();
  const i32* col = cols.data();
  const float* av = a.data();
  for (i32 c = 1; c <= ncol; ++c) {
    for (i32 k = starts_[static_cast<std::size_t>(c - 1)]; k < starts_[static_cast<std::size_t>(c)]; ++k) {
      const i32 p = order[k - 1];
      if (col[p - 1] != c) return false;
      taken[static_cast<std::size_t>(k - 1)] = std::bit_cast<std::uint32_t>(av[p - 1]);
    }
  }
  std::memcpy(a.data(), taken.data(), static_cast<std::size_t>(nz) * sizeof(float));
  const i32* rv = rows.data();
  for (i32 k = 0; k < nz; ++k) taken[static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(rv[order[k] - 1]);
  std::memcpy(rows.data(), taken.data(), static_cast<std::size_t>(nz) * sizeof(i32));
  return true;
}

}  // namespace vz
