#include "simulation/equation_order.hpp"

#include <algorithm>
#include <climits>
#include <memory>

#include "core/os_memory.hpp"
#include "lu/column_sort.hpp"

namespace vz {

namespace {

using i32 = std::int32_t;

// An array of n elements left unfilled, on large pages where the system has them: the orders are
// read through at random, where small pages would cost an address translation miss nearly every
// access.
template <class T>
std::unique_ptr<T[]> walk_array(std::size_t n) {
  std::unique_ptr<T[]> a(new T[n]);
  vz::os::advise_large_pages(a.get(), n * sizeof(T));
  return a;
}

}  // namespace

bool order_by_rows_then_columns(i32 totrow, i32 totcol, i32 eqnz, std::span<float> coef, std::span<i32> rows,
                                std::span<i32> cols, std::span<i32> rowptr, std::span<i32> colptr) {
  const auto nz = static_cast<std::size_t>(std::max(eqnz, 0));
  if (totrow < 1 || totcol < 1 || eqnz <= 0 || eqnz == INT32_MAX || coef.size() < nz || rows.size() < nz ||
      cols.size() < nz || rowptr.size() <= static_cast<std::size_t>(totrow) ||
      colptr.size() <= static_cast<std::size_t>(totcol))
    return false;
  // Every number checked before anything is written, so that a refusal leaves the arrays as they
  // were; the walks below then cannot refuse.
  for (std::size_t k = 0; k < nz; ++k)
    if (rows[k] < 1 || rows[k] > totrow || cols[k] < 1 || cols[k] > totcol) return false;

  // Both orders are mc20a's walk over the keys alone (the pass's column sort's, groups without
  // entries taking no place): by_row(k) is the place before the sort of the entry the row sort
  // puts at k; then the columns as the row sort leaves them, their order in the same cells, and
  // through both the place before the sorts of the entry that ends at k.
  const auto by_row_cells = walk_array<i32>(nz);
  const std::span<i32> by_row(by_row_cells.get(), nz);
  // The row walk's records in the cells the column order takes later, the column walk's in the
  // columns' own cells, free once the columns are read (they are written again from the starts):
  // where they fit, nothing is allocated besides the two orders.
  const auto order_cells = walk_array<i32>(nz);
  const std::span<i32> order(order_cells.get(), nz);
  if (!find_column_order(totrow, eqnz, rows, rowptr, by_row, std::as_writable_bytes(order))) return false;
  for (std::size_t k = 0; k < nz; ++k) order[k] = cols[static_cast<std::size_t>(by_row[k] - 1)];
  if (!find_column_order(totcol, eqnz, order, colptr, order, std::as_writable_bytes(cols.first(nz)))) return false;
  for (std::size_t k = 0; k < nz; ++k) order[k] = by_row[static_cast<std::size_t>(order[k] - 1)];

  // Values and rows through the order, each in one pass (the row order's room taken for them).
  gather_entries(eqnz, order.data(), coef, rows, reinterpret_cast<std::uint32_t*>(by_row.data()));

  // The ends of the starts, and each entry's column.
  rowptr[static_cast<std::size_t>(totrow)] = eqnz + 1;
  colptr[static_cast<std::size_t>(totcol)] = eqnz + 1;
  write_columns(totcol, colptr, cols);
  return true;
}

}  // namespace vz
