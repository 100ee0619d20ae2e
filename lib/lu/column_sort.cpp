#include "lu/column_sort.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/farray.hpp"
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

}  // namespace

void kept_column_sort::release() {
  ncol_ = nz_ = -1;
  reused_ = false;
  std::vector<i32>().swap(order_);
  std::vector<i32>().swap(starts_);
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
    mc20a(ncol, nz, view(a), view(rows), view(starts), view(cols), 0);
    if (ncol < 1) return;
    starts[static_cast<std::size_t>(ncol)] = nz + 1;
    if (nz > 0) write_columns(ncol, starts, cols);
    return;
  }
  if (!order_.empty() && through_kept_order(ncol, nz, a, rows, cols)) {
    reused_ = true;
  } else {
    order_.resize(static_cast<std::size_t>(nz));
    starts_.resize(static_cast<std::size_t>(ncol) + 1);
    mc20a_order(ncol, nz, cols, starts_, order_);
    starts_[static_cast<std::size_t>(ncol)] = nz + 1;
    gather(nz, a, rows);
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

void kept_column_sort::gather(i32 nz, std::span<float> a, std::span<i32> rows) {
  std::vector<std::uint32_t> taken(static_cast<std::size_t>(nz));
  const i32* order = order_.data();
  for (i32 k = 0; k < nz; ++k) taken[static_cast<std::size_t>(k)] = std::bit_cast<std::uint32_t>(a[order[k] - 1]);
  std::memcpy(a.data(), taken.data(), static_cast<std::size_t>(nz) * sizeof(float));
  for (i32 k = 0; k < nz; ++k) taken[static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(rows[order[k] - 1]);
  std::memcpy(rows.data(), taken.data(), static_cast<std::size_t>(nz) * sizeof(i32));
}

}  // namespace vz
