#include "simulation/equation_order.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>


namespace vz {

namespace {

using i32 = std::int32_t;

// mc20a's order for the n entries of groups keys(0 .. n - 1) (each in 1 .. groups): order(k) is
// the place, counted from 0, before the sort of the entry mc20a(groups, n, ..., keys, 0) puts at
// place k, and starts(g - 1) the first place of group g counted from 1.
//
// mc20a takes the groups' places in turn; at each place not yet filled it picks up the entry that
// stands there, puts it at the next free place of its group, picks up the entry that stood there,
// and so on until an entry of the group it began in comes to the place it began at. A place not yet
// filled still holds the entry that stood there before the sort, and each group's places are
// filled first to last. So the walk needs, for each group, only its next free place and the group
// of the entry standing there: a pair that every step reads for one group, kept together in a
// table over the groups, far smaller than the entries. Where the entries were before matters only
// for the place filled, written as the step is taken.
void mc20a_places(i32 groups, i32 n, const i32* keys, i32* order, i32* starts) {
  struct next_free {
    i32 place;  // the group's next free place
    i32 group;  // the group of the entry standing there
  };
  std::vector<next_free> next(static_cast<std::size_t>(groups) + 1);
  for (i32 k = 0; k < n; ++k) ++next[static_cast<std::size_t>(keys[k])].place;
  i32 first = 0;
  for (i32 g = 1; g <= groups; ++g) {
    next_free& q = next[static_cast<std::size_t>(g)];
    const i32 count = q.place;
    q.place = first;
    q.group = count > 0 ? keys[first] : 0;
    starts[g - 1] = first + 1;
    first += count;
  }
  const auto group_of = [keys, n](i32 place) { return place < n ? keys[place] : 0; };
  next_free* const nf = next.data();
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
        order[to] = held;
        if (g == h) break;
        held = to;
        g = q.group;
        q.place = to + 1;
        q.group = group_of(to + 1);
      }
      ++home.place;
      home.group = group_of(home.place);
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
  std::vector<i32> by_row(nz);
  mc20a_places(totrow, eqnz, rows.data(), by_row.data(), rowptr.data());
  // The columns as the row sort leaves them, renumbered, then their order.
  std::vector<i32> keys(nz);
  for (std::size_t k = 0; k < nz; ++k)
    keys[k] = colptr[static_cast<std::size_t>(cols[static_cast<std::size_t>(by_row[k])] - 1)];
  std::vector<i32> order(nz), starts(static_cast<std::size_t>(used));
  mc20a_places(used, eqnz, keys.data(), order.data(), starts.data());
  // The place before both sorts of the entry that ends at k.
  for (std::size_t k = 0; k < nz; ++k) order[k] = by_row[static_cast<std::size_t>(order[k])];
  std::vector<i32>().swap(by_row);

  // Values and rows through the order, each in one pass (the renumbered columns' room taken for
  // the gathered values).
  for (std::size_t k = 0; k < nz; ++k)
    keys[k] = std::bit_cast<i32>(coef[static_cast<std::size_t>(order[k])]);
  std::memcpy(coef.data(), keys.data(), nz * sizeof(float));
  for (std::size_t k = 0; k < nz; ++k) keys[k] = rows[static_cast<std::size_t>(order[k])];
  std::memcpy(rows.data(), keys.data(), nz * sizeof(i32));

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
