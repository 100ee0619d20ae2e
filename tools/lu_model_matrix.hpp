// Generated model-like sparse systems for the LU tools, tests and benchmark: the left-hand side
// of a multi-region, multi-sector equilibrium model, with the values of a sequence of passes on
// one pattern.
//
// Regions r = 0..R-1 and sectors s = 0..S-1; four variables per region and sector (output q,
// price p, domestic demand d, imports m) and three global variables (numeraire, world income,
// a world trade index). Variables are numbered variable by variable, component by component,
// and equations equation block by equation block, as a model program's condensed system is:
//   zero profit   (r,s): p(r,s), the prices of the sector's three inputs, the numeraire;
//   market        (r,s): q(r,s), d(r,s), the imports of sector s of the region's trade partners;
//   demand        (r,s): d(r,s), p(r,s), the outputs of the sector's inputs, world income;
//   imports       (r,s): m(r,s), p(r,s), the prices of sector s in the partners, and the trade
//                        index in every even sector;
//   three global rows:   every price, every output, the imports of the first quarter of sectors.
// That is input-output coupling inside a region, trade coupling between regions, two dense
// global rows, one long global row and three long global columns, about 5.5 entries a column,
// unsymmetric, with no zero-free diagonal in natural order. Values are deterministic functions
// of the seed, the pass and the entry; a pass changes every value by up to 5 % on the same pattern.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "lu_default_path.hpp"

namespace vz::lutool {

struct model_shape {
  std::int32_t regions = 1;
  std::int32_t sectors = 1;
  std::uint64_t seed = 1;
  std::int32_t order() const { return 4 * regions * sectors + 3; }
};

// The shape whose order is close to n (40 sectors, or fewer for small orders).
inline model_shape model_shape_for_order(std::int64_t n, std::uint64_t seed = 1) {
  model_shape s;
  s.seed = seed;
  s.sectors = static_cast<std::int32_t>(std::clamp<std::int64_t>((n - 3) / 40, 1, 40));
  s.regions = static_cast<std::int32_t>(
      std::max<std::int64_t>(1, ((n - 3) + 2 * s.sectors) / (4 * s.sectors)));
  return s;
}

namespace model_detail {

inline std::uint64_t mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

// A number in [0, 1) from the seed, a stream and an index.
inline double unit(std::uint64_t seed, std::uint64_t stream, std::uint64_t k) {
  return static_cast<double>(mix(mix(seed ^ (stream * 0xD1B54A32D192ED03ULL)) + k) >> 11) *
         0x1.0p-53;
}

}  // namespace model_detail

// The pattern and the values of pass 0, entries row by row (as the equations hand them over).
inline coo_matrix model_matrix(const model_shape& shape) {
  using model_detail::unit;
  const std::int32_t R = shape.regions, S = shape.sectors, nrs = R * S;
  const std::uint64_t seed = shape.seed;
  coo_matrix a;
  a.nrows = a.ncols = shape.order();
  const std::size_t expect = static_cast<std::size_t>(nrs) * 22 + 16;
  a.row.reserve(expect);
  a.col.reserve(expect);
  a.val.reserve(expect);
  // Columns (1-based) of the variables.
  auto q = [&](std::int32_t r, std::int32_t s) { return r * S + s + 1; };
  auto p = [&](std::int32_t r, std::int32_t s) { return nrs + r * S + s + 1; };
  auto d = [&](std::int32_t r, std::int32_t s) { return 2 * nrs + r * S + s + 1; };
  auto m = [&](std::int32_t r, std::int32_t s) { return 3 * nrs + r * S + s + 1; };
  const std::int32_t g_num = 4 * nrs + 1, g_inc = 4 * nrs + 2, g_trade = 4 * nrs + 3;
  // Inputs of sector s in region r, and trade partners of region r (distinct, never itself).
  auto inputs = [&](std::int32_t r, std::int32_t s) {
    std::vector<std::int32_t> v;
    for (std::int32_t c : {(s + 1) % S, (s + 2 + r % 3) % S, (s * 7 + 5) % S})
      if (c != s && std::find(v.begin(), v.end(), c) == v.end()) v.push_back(c);
    return v;
  };
  std::uint64_t entry = 0;
  std::int32_t row = 0;
  std::vector<std::pair<std::int32_t, double>> cur;
  // One equation: off-diagonal terms with random signed shares, the own variable with a
  // coefficient between 0.6 and 1.6 times the sum of their magnitudes (not always dominant).
  auto equation = [&](std::int32_t own, const std::vector<std::int32_t>& others,
                      const std::vector<std::int32_t>& globals) {
    ++row;
    cur.clear();
    double sum = 0.0;
    for (std::int32_t c : others) {
      double v = 0.05 + 0.95 * unit(seed, 1, entry++);
      if (unit(seed, 2, entry) < 0.3) v = -v;
      sum += std::fabs(v);
      cur.emplace_back(c, v);
    }
    for (std::int32_t c : globals) cur.emplace_back(c, 0.1 + 0.4 * unit(seed, 3, entry++));
    const double f = 0.6 + unit(seed, 4, entry++);
    cur.emplace_back(own, -(sum > 0.0 ? sum : 1.0) * f);
    for (const auto& [c, v] : cur) {
      a.row.push_back(row);
      a.col.push_back(c);
      a.val.push_back(v);
    }
  };
  std::vector<std::int32_t> others;
  for (std::int32_t r = 0; r < R; ++r)  // zero profit
    for (std::int32_t s = 0; s < S; ++s) {
      others.clear();
      for (std::int32_t c : inputs(r, s)) others.push_back(p(r, c));
      others.push_back(q(r, s));
      equation(p(r, s), others, {g_num});
    }
  for (std::int32_t r = 0; r < R; ++r)  // market clearing
    for (std::int32_t s = 0; s < S; ++s) {
      others.clear();
      for (std::int32_t c : inputs(r, s)) others.push_back(q(r, c));
      others.push_back(d(r, s));
      for (std::int32_t t : {r + 1, r + 2})
        if (t < R) others.push_back(m(t, s));
      equation(q(r, s), others, {});
    }
  for (std::int32_t r = 0; r < R; ++r)  // demand
    for (std::int32_t s = 0; s < S; ++s) {
      others = {p(r, s)};
      if (S > 1) others.push_back(p(r, (s + 1) % S));
      equation(d(r, s), others, {g_inc});
    }
  for (std::int32_t r = 0; r < R; ++r)  // imports
    for (std::int32_t s = 0; s < S; ++s) {
      others = {p(r, s)};
      for (std::int32_t t : {r - 1, r + 1})
        if (t >= 0 && t < R) others.push_back(p(t, s));
      if (s % 2 == 0) equation(m(r, s), others, {g_trade});
      else equation(m(r, s), others, {});
    }
  // Global rows: weighted sums against the global variable.
  auto global_row = [&](std::int32_t own, auto&& members) {
    ++row;
    double sum = 0.0;
    members([&](std::int32_t c) {
      const double v = 0.5 + unit(seed, 5, entry++);
      sum += v;
      a.row.push_back(row);
      a.col.push_back(c);
      a.val.push_back(v);
    });
    a.row.push_back(row);
    a.col.push_back(own);
    a.val.push_back(-0.9 * (sum > 0.0 ? sum : 1.0));
  };
  global_row(g_num, [&](auto put) {
    for (std::int32_t r = 0; r < R; ++r)
      for (std::int32_t s = 0; s < S; ++s) put(p(r, s));
  });
  global_row(g_inc, [&](auto put) {
    for (std::int32_t r = 0; r < R; ++r)
      for (std::int32_t s = 0; s < S; ++s) put(q(r, s));
  });
  global_row(g_trade, [&](auto put) {
    for (std::int32_t r = 0; r < R; ++r)
      for (std::int32_t s = 0; s < std::max(1, S / 4); ++s) put(m(r, s));
  });
  return a;
}

// The values of pass `pass` (0 gives the pattern's own values): every value changed by a factor
// within 5 % of one, as the passes of a simulation change the coefficients.
inline std::vector<double> pass_values(std::uint64_t seed, const coo_matrix& a, std::int32_t pass) {
  std::vector<double> v = a.val;
  if (pass == 0) return v;
  for (std::size_t k = 0; k < v.size(); ++k)
    v[k] *= 1.0 + 0.05 * (2.0 * model_detail::unit(seed, 100 + static_cast<std::uint64_t>(pass), k) - 1.0);
  return v;
}

inline std::vector<double> model_values(const model_shape& shape, const coo_matrix& a,
                                        std::int32_t pass) {
  return pass_values(shape.seed, a, pass);
}

// A second family: the left-hand side of a regional model written variable by variable. Each
// region has 25 sectors of 8 variables (200 variables; the last region may be cut short by the
// order), and 16 global variables come last. The column of a regional variable (r, s, k) has its
// diagonal entry and rows of
//   two variables of its own sector block (r, s, *),
//   two variables of other sectors of its region (input-output),
//   one variable of the same sector of a neighbouring region (trade),
// and the variables (r, s, 1) also appear in the region's aggregate row, the row of (r, 0, 0).
// A global variable's column and row each reach `global_reach` regional variables of regions
// spread over the whole system. Off-diagonal values are in [0.1, 1] with random signs; the
// diagonal is the column's absolute sum times a factor in [0.5, 1.5], with a random sign.
// Entries are listed column by column; a repeated row of a column is dropped.
struct econ_shape {
  std::int32_t order = 217;
  std::int32_t global_reach = 22;
  std::uint64_t seed = 11;
  static constexpr std::int32_t sectors = 25, per_sector = 8, region = sectors * per_sector,
                                globals = 16;
};

inline coo_matrix econ_matrix(const econ_shape& shape) {
  using model_detail::unit;
  constexpr std::int32_t S = econ_shape::sectors, K = econ_shape::per_sector,
                         RS = econ_shape::region, G = econ_shape::globals;
  const std::int32_t n = std::max(shape.order, G + 1), nl = n - G;
  const std::int32_t nreg = (nl + RS - 1) / RS;
  const std::uint64_t seed = shape.seed;
  std::uint64_t draw = 0;
  auto pick = [&](std::int32_t count) {  // 0 .. count-1
    return static_cast<std::int32_t>(unit(seed, 1, draw++) * count);
  };
  auto value = [&] {
    const double v = 0.1 + 0.9 * unit(seed, 2, draw++);
    return unit(seed, 3, draw++) < 0.5 ? -v : v;
  };
  // Rows of each column, the diagonal first.
  std::vector<std::vector<std::int32_t>> rows(static_cast<std::size_t>(n));
  auto put = [&](std::int32_t j, std::int32_t i) {
    if (i < 0 || i >= n) return;
    auto& c = rows[static_cast<std::size_t>(j)];
    if (std::find(c.begin(), c.end(), i) == c.end()) c.push_back(i);
  };
  auto var = [](std::int32_t r, std::int32_t s, std::int32_t k) { return r * RS + s * K + k; };
  auto local = [&](std::int32_t i) { return i < nl ? i : -1; };
  for (std::int32_t j = 0; j < nl; ++j) {
    const std::int32_t r = j / RS, s = (j % RS) / K, k = j % K;
    put(j, j);
    for (int t = 0; t < 2; ++t) put(j, local(var(r, s, pick(K))));
    for (int t = 0; t < 2; ++t) put(j, local(var(r, (s + 1 + pick(S - 1)) % S, pick(K))));
    if (nreg > 1) {
      std::int32_t t = pick(2) == 0 ? r - 1 : r + 1;
      if (t < 0) t = 1;
      if (t >= nreg) t = nreg - 2;
      put(j, local(var(t, s, pick(K))));
    }
    if (k == 1) put(j, var(r, 0, 0));
  }
  // Global variables: their columns and rows reach regional variables all over the system.
  for (std::int32_t g = 0; g < G; ++g) {
    const std::int32_t jg = nl + g;
    put(jg, jg);
    for (std::int32_t t = 0; t < shape.global_reach; ++t) put(jg, pick(nl));
    for (std::int32_t t = 0; t < shape.global_reach; ++t) put(pick(nl), jg);
  }
  coo_matrix a;
  a.nrows = a.ncols = n;
  for (std::int32_t j = 0; j < n; ++j) {
    const auto& c = rows[static_cast<std::size_t>(j)];
    const std::size_t diag = a.val.size();
    double sum = 0.0;
    for (std::int32_t i : c) {
      const double v = i == j ? 0.0 : value();
      sum += std::fabs(v);
      a.row.push_back(i + 1);
      a.col.push_back(j + 1);
      a.val.push_back(v);
    }
    const double d = (sum > 0.0 ? sum : 1.0) * (0.5 + unit(seed, 4, draw++));
    a.val[diag] = unit(seed, 3, draw++) < 0.5 ? -d : d;
  }
  return a;
}

}  // namespace vz::lutool
