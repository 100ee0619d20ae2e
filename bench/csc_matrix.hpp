// Compressed columns of a coordinate matrix for KLU, shared by the LU benchmarks.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "lu_check_reader.hpp"

namespace vz::bench {

// Compressed columns (0-based) of a coordinate matrix, duplicates summed; `pos` maps each
// coordinate entry to its position, so new values of the same pattern can be put in place.
struct csc {
  int n = 0;
  std::vector<int> ap, ai;
  std::vector<double> ax;
  std::vector<std::size_t> pos;
  void set_values(const std::vector<double>& v) {
    std::fill(ax.begin(), ax.end(), 0.0);
    for (std::size_t k = 0; k < v.size(); ++k) ax[pos[k]] += v[k];
  }
};

csc to_csc(const vz::lutool::coo_matrix& a) {
  csc c;
  c.n = a.nrows;
  std::vector<std::size_t> order(a.row.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
    return a.col[x] != a.col[y] ? a.col[x] < a.col[y] : a.row[x] < a.row[y];
  });
  c.pos.assign(a.row.size(), 0);
  c.ap.assign(static_cast<std::size_t>(a.ncols) + 1, 0);
  for (std::size_t q = 0; q < order.size(); ++q) {
    const std::size_t k = order[q];
    if (q > 0 && a.col[k] == a.col[order[q - 1]] && a.row[k] == a.row[order[q - 1]]) {
      c.pos[k] = c.ai.size() - 1;
      continue;
    }
    c.pos[k] = c.ai.size();
    c.ai.push_back(a.row[k] - 1);
    c.ax.push_back(0.0);
    ++c.ap[static_cast<std::size_t>(a.col[k])];
  }
  for (std::size_t j = 1; j < c.ap.size(); ++j) c.ap[j] += c.ap[j - 1];
  c.set_values(a.val);
  return c;
}

}  // namespace vz::bench
