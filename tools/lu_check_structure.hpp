// What lu_check finds from the entries of a matrix alone: the structural rank of a matrix that
// leaves a row or a column empty (in memory of the order of its entries, whatever its declared
// order), and the matrix with its duplicate entries summed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#include "lu/mc21_methods.hpp"
#include "lu_check_reader.hpp"

namespace vz::lutool {

// -1 when every row and every column of the square matrix holds an entry; otherwise the size of
// a maximum matching of its entries (its structural rank), which is then below the order.
inline std::int32_t structural_rank_if_short(const coo_matrix& a) {
  auto distinct = [](std::vector<std::int32_t> v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
  };
  const std::vector<std::int32_t> rows = distinct(a.row), cols = distinct(a.col);
  const auto kr = static_cast<std::int32_t>(rows.size()), kc = static_cast<std::int32_t>(cols.size());
  if (kr == a.nrows && kc == a.ncols) return -1;
  const std::int32_t k = std::max(kr, kc);
  if (k == 0) return 0;
  // The entries renumbered onto their k rows and columns, stored row after row.
  const std::size_t ne = a.row.size();
  std::vector<std::int32_t> r(ne), c(ne);
  for (std::size_t e = 0; e < ne; ++e) {
    r[e] = static_cast<std::int32_t>(std::lower_bound(rows.begin(), rows.end(), a.row[e]) - rows.begin()) + 1;
    c[e] = static_cast<std::int32_t>(std::lower_bound(cols.begin(), cols.end(), a.col[e]) - cols.begin()) + 1;
  }
  vz::farray<std::int32_t> ip({k}), lenr({k}, 0), iperm({k}, 0), icn({std::max<std::int64_t>(1, static_cast<std::int64_t>(ne))});
  for (std::size_t e = 0; e < ne; ++e) lenr(r[e]) += 1;
  std::int32_t p = 1;
  for (std::int32_t i = 1; i <= k; ++i) {
    ip(i) = p;
    p += lenr(i);
  }
  std::vector<std::int32_t> next(static_cast<std::size_t>(k) + 1);
  for (std::int32_t i = 1; i <= k; ++i) next[static_cast<std::size_t>(i)] = ip(i);
  for (std::size_t e = 0; e < ne; ++e) icn(next[static_cast<std::size_t>(r[e])]++) = c[e];
  std::int32_t numnz = 0;
  mc21_methods::mc21a_interface(k, icn.view(), static_cast<std::int32_t>(ne), ip.view(), iperm.view(), numnz);
  return numnz;
}

// The matrix with the entries of each (row, column) summed into the first of them, in the order
// of their first appearance.
inline coo_matrix summed_duplicates(const coo_matrix& a) {
  const std::size_t ne = a.row.size();
  std::vector<std::size_t> order(ne);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
    return a.col[x] != a.col[y] ? a.col[x] < a.col[y] : a.row[x] < a.row[y];
  });
  std::vector<std::size_t> first(ne);
  bool any = false;
  for (std::size_t q = 0; q < ne; ++q) {
    const std::size_t e = order[q];
    const bool dup = q > 0 && a.col[e] == a.col[order[q - 1]] && a.row[e] == a.row[order[q - 1]];
    first[e] = dup ? first[order[q - 1]] : e;
    any = any || dup;
  }
  if (!any) return a;
  coo_matrix s;
  s.nrows = a.nrows;
  s.ncols = a.ncols;
  std::vector<std::size_t> slot(ne);
  for (std::size_t e = 0; e < ne; ++e) {
    if (first[e] == e) {
      slot[e] = s.row.size();
      s.row.push_back(a.row[e]);
      s.col.push_back(a.col[e]);
      s.val.push_back(a.val[e]);
    } else {
      s.val[slot[first[e]]] += a.val[e];
    }
  }
  return s;
}

}  // namespace vz::lutool
