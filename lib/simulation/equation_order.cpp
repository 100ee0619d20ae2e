#include "simulation/equation_order.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "core/os_memory.hpp"

namespace vz {

namespace {

using i32 = std::int32_t;

// An array of n elements left unfilled, on large pages where the system has them: the walks below
// reach their arrays at random, where small pages would cost an address translation miss nearly
// every step.
template <class T>
std::unique_ptr<T[]> walk_array(std::size_t n) {
  std::unique_ptr<T[]> a(new T[n]);
  vz::os::advise_large_pages(a.get(), n * sizeof(T));
  return a;
}

// mc20a's order for the n entries of groups cells(0 .. n - 1) (each in 1 .. groups), found in
// place: afterwards cells(k) is the place, counted from 0, before the sort of the entry that
// mc20a(groups, n, ..., keys, 0) puts at place k, and starts(g - 1) the first place of group g
// counted from 1. cells(n) is work space.
//
// mc20a takes the groups' places in turn; at each place not yet filled it picks up the entry that
// stands there, puts it at the next free place of its group, picks up the entry that stood there,
// and so on until an entry of the group it began in comes to the place it began at. A place not yet
// filled still holds the entry that stood there before the sort, and each group's places are
// filled first to last. So the walk needs, for each group, only its next free place and the group
// of the entry standing there: a pair that each step reads for one group, kept together in a table
// over the groups far smaller than the entries. A place, once filled, holds where its entry came
// from instead of its group; the next place of the same group, whose group the step reads, mostly
// shares its line of memory.
void mc20a_places(i32 groups, i32 n, i32* cells, i32* starts) {
  struct next_free {
    i32 place;  // the group's next free place
    i32 group;  // the group of the entry standing there
  };
  const auto next = walk_array<next_free>(static_cast<std::size_t>(groups) + 1);
  std::fill(next.get(), next.get() + groups + 1, next_free{0, 0});
  for (i32 k = 0; k < n; ++k) ++next[static_cast<std::size_t>(cells[k])].place;
  i32 first = 0;
  for (i32 g = 1; g <= groups; ++g) {
    next_free& q = next[static_cast<std::size_t>(g)];
    const i32 count = q.place;
    q.place = first;
    q.group = count > 0 ? cells[first] : 0;
    starts[g - 1] = first + 1;
    first += count;
  }
  // Read only while the place is free: past a group's last place it is never taken up again.
  cells[n] = 0;
  next_free* const nf = next.get();
  for (i32 h = 1; h <= groups; ++h) {
    const i32 end = h < groups ? starts[h] - 1 : n;
    next_free& home = nf[h];
    while (home.place < end) {
      // The entry picked up at the group's next free place, which the walk's last entry fills.
      i32 held = home.place;
      i32 g = home.group;
      for (;;) {
        next_free& q = nf[g];
        const i32 to = q.place;
        if (g == h) {
          cells[to] = held;
          break;
        }
        const i32 standing = q.group;
        cells[to] = held;
        q.place = to + 1;
        q.group = cells[to + 1];
        held = to;
        g = standing;
      }
      ++home.place;
      home.group = cells[home.place];
    }
  }
}

}  // namespace

bool order_by_rows_then_columns(i32 totrow, i32 totcol, i32 eqnz, std::span<float> coef, std::span<i32> rows,
                                std::span<i32> cols, std::span<i32> rowptr, std::span<i32> colptr) {
  const auto nz = static_cast<std::size_t>(std::max(eqnz, 0));
  if (totrow < 1 || totcol < 1 || eqnz <= 0 || coef.size() < nz || rows.size() < nz || cols.size() < nz ||
      rowptr.size() <= static_cast<std::size_t>(totrow) || colptr.size() <= static_cast<std::size_t>(totcol))
    return false;

  // The columns that have entries, numbered 1 .. used in column order: colptr(c) holds the new
  // number of column c (0 for a column without entries) until the columns' starts replace it. mc20a
  // leaves the same order over the new numbers, as a group without entries takes no place.
  std::fill(colptr.begin(), colptr.begin() + totcol, 0);
  for (std::size_t k = 0; k < nz; ++k) {
    const i32 c = cols[k];
    if (c < 1 || c > totcol) return false;
    colptr[static_cast<std::size_t>(c - 1)] = 1;
  }
  for (std::size_t k = 0; k < nz; ++k)
    if (rows[k] < 1 || rows[k] > totrow) return false;
  i32 used = 0;
  for (i32 c = 0; c < totcol; ++c)
    if (colptr[static_cast<std::size_t>(c)] != 0) colptr[static_cast<std::size_t>(c)] = ++used;

  // By row: by_row(k) is the place before the sort of the entry the row sort puts at k.
  const auto by_row = walk_array<i32>(nz + 1);
  std::copy(rows.begin(), rows.begin() + eqnz, by_row.get());
  mc20a_places(totrow, eqnz, by_row.get(), rowptr.data());
  // The columns as the row sort leaves them, renumbered, then their order; then the place before
  // both sorts of the entry that ends at k.
  const auto order = walk_array<i32>(nz + 1);
  std::vector<i32> starts(static_cast<std::size_t>(used));
  for (std::size_t k = 0; k < nz; ++k)
    order[k] = colptr[static_cast<std::size_t>(cols[static_cast<std::size_t>(by_row[k])] - 1)];
  mc20a_places(used, eqnz, order.get(), starts.data());
  for (std::size_t k = 0; k < nz; ++k) order[k] = by_row[static_cast<std::size_t>(order[k])];

  // Values and rows through the order, each in one pass (the row order's room taken for them).
  i32* const taken = by_row.get();
  for (std::size_t k = 0; k < nz; ++k) taken[k] = std::bit_cast<i32>(coef[static_cast<std::size_t>(order[k])]);
  std::memcpy(coef.data(), taken, nz * sizeof(float));
  for (std::size_t k = 0; k < nz; ++k) taken[k] = rows[static_cast<std::size_t>(order[k])];
  std::memcpy(rows.data(), taken, nz * sizeof(i32));

  // The rows' and columns' starts, and each entry's column; a column without entries starts where
  // the next one with entries does.
  rowptr[static_cast<std::size_t>(totrow)] = eqnz + 1;
  i32 next = 1;
  for (i32 c = 1; c <= totcol; ++c) {
    const i32 id = colptr[static_cast<std::size_t>(c - 1)];
    if (id == 0) {
      colptr[static_cast<std::size_t>(c - 1)] = next;
      continue;
    }
    const i32 first = starts[static_cast<std::size_t>(id - 1)];
    next = id < used ? starts[static_cast<std::size_t>(id)] : eqnz + 1;
    colptr[static_cast<std::size_t>(c - 1)] = first;
    std::fill(cols.begin() + (first - 1), cols.begin() + (next - 1), c);
  }
  colptr[static_cast<std::size_t>(totcol)] = eqnz + 1;
  return true;
}

}  // namespace vz
