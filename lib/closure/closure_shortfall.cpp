#include "closure/closure_shortfall.hpp"

#include <algorithm>
#include <deque>
#include <limits>

namespace vz::closure {
namespace {

// A flow network with the largest flow found by augmenting along shortest paths in blocks
// (Dinic's method): few nodes here (the blocks and the variables), capacities of any size.
struct network {
  struct edge {
    std::int32_t to;
    std::int64_t capacity;
  };
  std::vector<edge> edges;  // edge k and k ^ 1 are a pair, one the other's reverse
  std::vector<std::vector<std::int32_t>> out;
  std::vector<std::int32_t> level;
  std::vector<std::size_t> next;

  explicit network(std::size_t nodes) : out(nodes), level(nodes), next(nodes) {}

  void add(std::int32_t from, std::int32_t to, std::int64_t capacity) {
    out[static_cast<std::size_t>(from)].push_back(static_cast<std::int32_t>(edges.size()));
    edges.push_back({to, capacity});
    out[static_cast<std::size_t>(to)].push_back(static_cast<std::int32_t>(edges.size()));
    edges.push_back({from, 0});
  }

  bool levels(std::int32_t s, std::int32_t t) {
    std::fill(level.begin(), level.end(), -1);
    std::deque<std::int32_t> q{s};
    level[static_cast<std::size_t>(s)] = 0;
    while (!q.empty()) {
      const std::int32_t x = q.front();
      q.pop_front();
      for (const std::int32_t e : out[static_cast<std::size_t>(x)]) {
        const edge& d = edges[static_cast<std::size_t>(e)];
        if (d.capacity > 0 && level[static_cast<std::size_t>(d.to)] < 0) {
          level[static_cast<std::size_t>(d.to)] = level[static_cast<std::size_t>(x)] + 1;
          q.push_back(d.to);
        }
      }
    }
    return level[static_cast<std::size_t>(t)] >= 0;
  }

  std::int64_t push(std::int32_t x, std::int32_t t, std::int64_t amount) {
    if (x == t) return amount;
    auto& k = next[static_cast<std::size_t>(x)];
    for (; k < out[static_cast<std::size_t>(x)].size(); ++k) {
      const std::int32_t e = out[static_cast<std::size_t>(x)][k];
      edge& d = edges[static_cast<std::size_t>(e)];
      if (d.capacity <= 0 || level[static_cast<std::size_t>(d.to)] != level[static_cast<std::size_t>(x)] + 1) continue;
      const std::int64_t got = push(d.to, t, std::min(amount, d.capacity));
      if (got > 0) {
        d.capacity -= got;
        edges[static_cast<std::size_t>(e ^ 1)].capacity += got;
        return got;
      }
    }
    return 0;
  }

  void flow(std::int32_t s, std::int32_t t) {
    while (levels(s, t)) {
      std::fill(next.begin(), next.end(), 0);
      while (push(s, t, std::numeric_limits<std::int64_t>::max()) > 0) {
      }
    }
  }
};

}  // namespace

shortfall short_of_exogenous(std::span<const block_of_rows> blocks, std::span<const std::int64_t> endogenous) {
  const auto nb = static_cast<std::int32_t>(blocks.size());
  const auto nv = static_cast<std::int32_t>(endogenous.size());
  // Nodes: the source 0, the blocks 1..nb, the variables nb+1..nb+nv, the sink nb+nv+1.
  const std::int32_t s = 0, t = nb + nv + 1;
  network g(static_cast<std::size_t>(t) + 1);
  constexpr std::int64_t unlimited = std::numeric_limits<std::int64_t>::max() / 4;
  for (std::int32_t b = 0; b < nb; ++b) {
    const block_of_rows& r = blocks[static_cast<std::size_t>(b)];
    g.add(s, b + 1, std::max<std::int64_t>(r.rows, 0));
    for (const std::int32_t v : r.variables)
      if (v >= 0 && v < nv) g.add(b + 1, nb + 1 + v, unlimited);
  }
  for (std::int32_t v = 0; v < nv; ++v) g.add(nb + 1 + v, t, std::max<std::int64_t>(endogenous[static_cast<std::size_t>(v)], 0));
  g.flow(s, t);

  // The nodes from which the sink can still be reached: the variables with components left
  // without a row, and every variable and block from which rows could be moved to them.
  std::vector<bool> reach(static_cast<std::size_t>(t) + 1, false);
  std::deque<std::int32_t> q{t};
  reach[static_cast<std::size_t>(t)] = true;
  while (!q.empty()) {
    const std::int32_t y = q.front();
    q.pop_front();
    for (const std::int32_t e : g.out[static_cast<std::size_t>(y)]) {
      const std::int32_t x = g.edges[static_cast<std::size_t>(e)].to;
      if (!reach[static_cast<std::size_t>(x)] && g.edges[static_cast<std::size_t>(e ^ 1)].capacity > 0) {
        reach[static_cast<std::size_t>(x)] = true;
        q.push_back(x);
      }
    }
  }
  shortfall r;
  if (reach[static_cast<std::size_t>(s)]) return r;  // cannot happen after the largest flow
  for (std::int32_t v = 0; v < nv; ++v)
    if (reach[static_cast<std::size_t>(nb + 1 + v)]) {
      r.variables.push_back(v);
      r.endogenous += std::max<std::int64_t>(endogenous[static_cast<std::size_t>(v)], 0);
    }
  for (std::int32_t b = 0; b < nb; ++b)
    if (reach[static_cast<std::size_t>(b + 1)]) {
      r.blocks.push_back(b);
      r.rows += std::max<std::int64_t>(blocks[static_cast<std::size_t>(b)].rows, 0);
    }
  if (r.excess() <= 0) return shortfall{};
  return r;
}

}  // namespace vz::closure
