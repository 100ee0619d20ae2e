// Maximum transversal and block triangular form against SuiteSparse's BTF on generated
// patterns, the specific small cases, and the MA28-path combination.
#include <gtest/gtest.h>

#include <btf.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "lu/block_triangular.hpp"
#include "lu_test_support.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::test::VzTest;
using ivec = std::vector<std::int32_t>;

using lu_test::view;

// A square pattern as a list of (row, column) entries, 1-based.
struct pattern {
  int n = 0;
  std::vector<std::pair<int, int>> e;
};

// Row-wise storage in the routines' form: rows in shuffled order with free gaps between them.
struct rowwise {
  ivec icn, ip, lenr;
};

rowwise to_rows(const pattern& p, std::mt19937& gen) {
  rowwise r;
  std::vector<ivec> rows(static_cast<std::size_t>(p.n));
  for (auto [i, j] : p.e) rows[i - 1].push_back(j);
  ivec order(static_cast<std::size_t>(p.n));
  for (int i = 0; i < p.n; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), gen);
  r.ip.assign(static_cast<std::size_t>(p.n), 1);
  r.lenr.assign(static_cast<std::size_t>(p.n), 0);
  for (int i : order) {
    r.icn.push_back(-7);  // a free position before every row
    r.ip[i] = static_cast<std::int32_t>(r.icn.size()) + 1;
    r.lenr[i] = static_cast<std::int32_t>(rows[i].size());
    for (int j : rows[i]) r.icn.push_back(j);
  }
  r.icn.push_back(-7);
  return r;
}

// Compressed columns, 0-based, without duplicates, for BTF.
void to_csc(const pattern& p, std::vector<int>& ap, std::vector<int>& ai) {
  std::set<std::pair<int, int>> s;
  for (auto [i, j] : p.e) s.insert({j - 1, i - 1});
  ap.assign(static_cast<std::size_t>(p.n) + 1, 0);
  ai.clear();
  for (auto [j, i] : s) {
    ++ap[j + 1];
    ai.push_back(i);
  }
  for (int j = 0; j < p.n; ++j) ap[j + 1] += ap[j];
}

// Random pattern: nnz per row around `per_row`, optional full diagonal, some empty rows,
// some duplicates; or a hidden block structure under random permutations.
pattern random_pattern(int n, double per_row, bool diag, int empty_rows, bool blocky,
                       unsigned seed) {
  std::mt19937 gen(seed);
  pattern p;
  p.n = n;
  std::uniform_int_distribution<int> col(1, n);
  std::uniform_real_distribution<double> u(0, 1);
  ivec perm(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) perm[i] = i + 1;
  std::shuffle(perm.begin(), perm.end(), gen);
  for (int i = 1; i <= n; ++i) {
    if (i <= empty_rows) continue;
    if (diag) p.e.push_back({i, i});
    const int cnt = static_cast<int>(per_row * u(gen) * 2);
    for (int t = 0; t < cnt; ++t) {
      int j = col(gen);
      if (blocky) {
        // Entries mostly below the diagonal of the hidden order, a few closing cycles.
        const int lo = std::max(1, i - 1 - static_cast<int>(u(gen) * n / 4));
        j = u(gen) < 0.9 ? std::uniform_int_distribution<int>(lo, i)(gen)
                         : std::min(n, i + 1);
      }
      p.e.push_back({i, j});
      if (u(gen) < 0.05) p.e.push_back({i, j});  // duplicate
    }
  }
  if (blocky)
    for (auto& [i, j] : p.e) i = perm[i - 1], j = perm[j - 1];
  return p;
}

struct transversal {
  ivec iperm;
  std::int32_t numnz = -1;
};

transversal run_mc21a(const pattern& p, std::mt19937& gen) {
  rowwise r = to_rows(p, gen);
  transversal t;
  t.iperm.assign(static_cast<std::size_t>(p.n), 0);
  ivec iw(static_cast<std::size_t>(4 * p.n));
  mc21a(p.n, view(r.icn), static_cast<std::int32_t>(r.icn.size()), view(r.ip), view(r.lenr),
        view(t.iperm), t.numnz, view(iw));
  return t;
}

struct components {
  ivec ior, ib, newpos;
  std::int32_t num = -1;
};

components run_mc13d(const pattern& p, std::mt19937& gen) {
  rowwise r = to_rows(p, gen);
  components c;
  c.ior.assign(static_cast<std::size_t>(p.n), 0);
  c.ib.assign(static_cast<std::size_t>(p.n), 0);
  ivec iw(static_cast<std::size_t>(3 * p.n));
  mc13d(p.n, view(r.icn), static_cast<std::int32_t>(r.icn.size()), view(r.ip), view(r.lenr),
        view(c.ior), view(c.ib), c.num, view(iw));
  c.newpos.assign(iw.begin() + p.n, iw.begin() + 2 * p.n);
  return c;
}

// Block number of every node: from mc13d's result, and from BTF's.
std::vector<int> blocks_of(const components& c, int n) {
  std::vector<int> b(static_cast<std::size_t>(n));
  for (int blk = 1; blk <= c.num; ++blk) {
    const int last = blk == c.num ? n : c.ib[blk] - 1;
    for (int k = c.ib[blk - 1]; k <= last; ++k) b[c.ior[k - 1] - 1] = blk;
  }
  return b;
}

// Two labellings describe the same partition.
bool same_partition(const std::vector<int>& x, const std::vector<int>& y) {
  std::map<int, int> fx, fy;
  for (std::size_t i = 0; i < x.size(); ++i) {
    auto [itx, nx] = fx.emplace(x[i], y[i]);
    auto [ity, ny] = fy.emplace(y[i], x[i]);
    if (itx->second != y[i] || ity->second != x[i]) return false;
  }
  return true;
}

void expect_valid_transversal(const pattern& p, const transversal& t) {
  std::set<std::pair<int, int>> s(p.e.begin(), p.e.end());
  ivec sorted = t.iperm;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < p.n; ++i) ASSERT_EQ(sorted[i], i + 1) << "not a permutation";
  int on_diag = 0;
  for (int c = 1; c <= p.n; ++c) on_diag += s.count({t.iperm[c - 1], c}) ? 1 : 0;
  EXPECT_GE(on_diag, t.numnz);
}

struct gen_case {
  const char* name;
  int n;
  double per_row;
  bool diag;
  int empty_rows;
  bool blocky;
};

const gen_case generated[] = {
    {"sparse_nonsingular", 60, 1.5, true, 0, false},
    {"denser", 40, 6.0, true, 0, false},
    {"very_sparse_singular", 80, 0.7, false, 0, false},
    {"empty_rows", 50, 2.0, false, 3, false},
    {"hidden_blocks", 120, 1.5, true, 0, true},
    {"hidden_blocks_large", 600, 2.0, true, 0, true},
    {"random_large", 500, 3.0, false, 0, false},
    {"single", 1, 0.0, true, 0, false},
};

TEST(Transversal, MatchesAsManyAsBtfMaxtrans) {
  for (const auto& g : generated) {
    for (unsigned seed = 1; seed <= 5; ++seed) {
      SCOPED_TRACE(std::string(g.name) + " seed " + std::to_string(seed));
      const pattern p = random_pattern(g.n, g.per_row, g.diag, g.empty_rows, g.blocky, seed);
      std::mt19937 gen(seed);
      const transversal t = run_mc21a(p, gen);
      std::vector<int> ap, ai, match(static_cast<std::size_t>(p.n)), work(5 * p.n);
      double w = 0;
      to_csc(p, ap, ai);
      const int nmatch = btf_maxtrans(p.n, p.n, ap.data(), ai.data(), 0, &w, match.data(), work.data());
      EXPECT_EQ(t.numnz, nmatch);
      expect_valid_transversal(p, t);
    }
  }
}

TEST(StrongComponents, SameBlocksAsBtfStrongcomp) {
  for (const auto& g : generated) {
    if (!g.diag) continue;
    for (unsigned seed = 1; seed <= 5; ++seed) {
      SCOPED_TRACE(std::string(g.name) + " seed " + std::to_string(seed));
      const pattern p = random_pattern(g.n, g.per_row, g.diag, g.empty_rows, g.blocky, seed);
      std::mt19937 gen(seed + 100);
      const components c = run_mc13d(p, gen);
      std::vector<int> ap, ai, P(static_cast<std::size_t>(p.n)), R(p.n + 1), work(4 * p.n);
      to_csc(p, ap, ai);
      const int nb = btf_strongcomp(p.n, ap.data(), ai.data(), nullptr, P.data(), R.data(), work.data());
      ASSERT_EQ(c.num, nb);
      std::vector<int> ref(static_cast<std::size_t>(p.n));
      for (int b = 0; b < nb; ++b)
        for (int k = R[b]; k < R[b + 1]; ++k) ref[P[k]] = b;
      const std::vector<int> mine = blocks_of(c, p.n);
      EXPECT_TRUE(same_partition(mine, ref));
      // Lower block triangular, and iw(., 2) is the inverse of ior.
      for (auto [i, j] : p.e) EXPECT_GE(mine[i - 1], mine[j - 1]);
      for (int k = 1; k <= p.n; ++k) EXPECT_EQ(c.newpos[c.ior[k - 1] - 1], k);
      EXPECT_EQ(c.ib[0], 1);
    }
  }
}

TEST(BlockTriangular, TransversalThenComponentsAgreeWithBtfOrder) {
  for (const auto& g : generated) {
    for (unsigned seed = 11; seed <= 14; ++seed) {
      SCOPED_TRACE(std::string(g.name) + " seed " + std::to_string(seed));
      const pattern p = random_pattern(g.n, g.per_row, g.diag, g.empty_rows, g.blocky, seed);
      std::mt19937 gen(seed);
      const transversal t = run_mc21a(p, gen);
      std::vector<int> ap, ai, P(static_cast<std::size_t>(p.n)), Q(p.n), R(p.n + 1), work(5 * p.n);
      to_csc(p, ap, ai);
      double w = 0;
      int nmatch = 0;
      const int nb = btf_order(p.n, ap.data(), ai.data(), 0, &w, P.data(), Q.data(), R.data(),
                               &nmatch, work.data());
      EXPECT_EQ(t.numnz, nmatch);
      if (nmatch < p.n) continue;  // the partition of a singular matrix depends on the matching
      // Rows permuted by the transversal have a zero-free diagonal.
      std::vector<int> newrow(static_cast<std::size_t>(p.n));
      for (int k = 1; k <= p.n; ++k) newrow[t.iperm[k - 1] - 1] = k;
      pattern q = p;
      for (auto& [i, j] : q.e) i = newrow[i - 1];
      const components c = run_mc13d(q, gen);
      EXPECT_EQ(c.num, nb);
      std::multiset<int> mine, ref;
      for (int b = 1; b <= c.num; ++b) mine.insert((b == c.num ? p.n + 1 : c.ib[b]) - c.ib[b - 1]);
      for (int b = 0; b < nb; ++b) ref.insert(R[b + 1] - R[b]);
      EXPECT_EQ(mine, ref);
    }
  }
}

// The strong components by their rule written out plainly: Tarjan's depth-first search, started
// from every node not reached yet in increasing order, each node's successors taken in the order
// of its list, recursive, with the textbook low links (a successor on the stack offers its index,
// one searched from here its low link). A node whose low link is its own index closes a
// component: the nodes above it on the stack and it, the last pushed first, are its positions.
// ior lists the components in the order they close; ib gives where each one starts.
components components_by_rule(const pattern& p) {
  const auto at = [](int k) { return static_cast<std::size_t>(k); };
  std::vector<ivec> succ(at(p.n) + 1);
  for (auto [i, j] : p.e) succ[at(i)].push_back(j);
  ivec index(at(p.n) + 1, 0), low(at(p.n) + 1, 0), stack;
  std::vector<bool> on_stack(at(p.n) + 1, false);
  components c;
  c.num = 0;
  int counter = 0;
  std::function<void(int)> visit = [&](int v) {
    index[at(v)] = low[at(v)] = ++counter;
    stack.push_back(v);
    on_stack[at(v)] = true;
    for (int w : succ[at(v)]) {
      if (index[at(w)] == 0) {
        visit(w);
        low[at(v)] = std::min(low[at(v)], low[at(w)]);
      } else if (on_stack[at(w)]) {
        low[at(v)] = std::min(low[at(v)], index[at(w)]);
      }
    }
    if (low[at(v)] != index[at(v)]) return;
    ++c.num;
    c.ib.push_back(static_cast<std::int32_t>(c.ior.size()) + 1);
    for (int w = 0; w != v;) {
      w = stack.back();
      stack.pop_back();
      on_stack[at(w)] = false;
      c.ior.push_back(w);
    }
  };
  for (int v = 1; v <= p.n; ++v)
    if (index[at(v)] == 0) visit(v);
  return c;
}

// strong_component_orders runs the search of mc13d on a layout of its own: the same ior, ib
// and block count, all of them those of the rule written out plainly, on the generated patterns
// (lists of every length, so those kept whole in a node's record and those that go on past it),
// on a few long lists, and on lists that name their own node at every place, once, twice or
// only.
TEST(StrongComponents, OrdersAsMc13d) {
  std::vector<pattern> cases;
  for (const auto& g : generated)
    for (unsigned seed = 21; seed <= 24; ++seed)
      cases.push_back(random_pattern(g.n, g.per_row, g.diag, g.empty_rows, g.blocky, seed));
  {
    // Rows of 1 to 12 entries, a cycle through all nodes, and rows naming one column twice.
    pattern p;
    p.n = 40;
    for (int i = 1; i <= p.n; ++i) {
      p.e.push_back({i, i % p.n + 1});
      for (int k = 0; k < i % 12; ++k) p.e.push_back({i, (i * 7 + k * 13) % p.n + 1});
      if (i % 5 == 0) p.e.push_back({i, i});
    }
    cases.push_back(p);
  }
  {
    // Lists of 1 to 5 entries with the node's own entry at each place or nowhere, some with a
    // second one at the end, some with nothing else.
    pattern p;
    p.n = 90;
    for (int i = 1; i <= p.n; ++i) {
      const int len = 1 + i % 5, own = (i / 5) % (len + 1);
      for (int t = 0; t < len; ++t) p.e.push_back({i, t == own ? i : (i * 11 + t * 17) % p.n + 1});
      if (i % 7 == 0) p.e.push_back({i, i});
      if (i % 13 == 0)
        for (int t = 0; t < 1 + i % 4; ++t) p.e.push_back({i, i});
    }
    for (auto& [i, j] : p.e)
      if (i % 13 == 0) j = i;
    cases.push_back(p);
  }
  {
    // Every way a list of 1 to 3 entries can name its own node: node i of the first 42 takes
    // the arrangement (i - 1) % 14 of the 2 + 4 + 8 (length, own places) pairs, and each of its
    // other places names a node of its own with an empty list, so that the order in which the
    // search places those shows which successors it kept and in which order.
    pattern p;
    constexpr int lists = 42;
    p.n = lists + 3 * lists;
    for (int i = 1; i <= lists; ++i) {
      int a = (i - 1) % 14, len = 1;
      while (a >= (1 << len)) a -= 1 << len++;
      for (int q = 0; q < len; ++q) p.e.push_back({i, ((a >> q) & 1) != 0 ? i : lists + 3 * (i - 1) + q + 1});
    }
    cases.push_back(p);
  }
  {
    // Nodes of at most two successors that the search may place without a push, in every way
    // their walk can end: 3's successors settle one after the other (5 only once 4 is placed),
    // 6 places 7 and stops at 1, on the stack; 9 names 8, which is not placed while 9 is
    // looked at; 12 must be pushed before 13 is placed; 16 and 17 are reached from the outer
    // loop, 17 placing 21 and then itself, 16 stopping at 18, which must be pushed. Some name
    // themselves as well.
    pattern p;
    p.n = 21;
    const std::vector<std::pair<int, std::vector<int>>> lists = {
        {1, {2, 3, 6}}, {2, {1}},     {3, {3, 4, 5}}, {5, {4}},   {6, {7, 6, 1}},  {8, {9, 10}},
        {9, {8}},       {11, {12, 13}}, {12, {14, 15}}, {14, {12}}, {16, {18, 20}}, {17, {21, 17, 20}},
        {18, {16, 19}}, {19, {19}}};
    for (const auto& [i, js] : lists)
      for (const int j : js) p.e.push_back({i, j});
    cases.push_back(p);
  }
  {
    // Lists longer than there are nodes, by entries named again and again: the walk of such a
    // list reads every entry, and the test of whether its node is alone looks at a record as far
    // on as its length.
    pattern p;
    p.n = 5;
    const std::vector<std::pair<int, std::vector<int>>> lists = {
        {1, {2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 4}}, {2, {1, 1, 1, 1, 1, 1, 2, 2}}, {3, {5, 5, 5, 5, 5, 5, 5}},
        {4, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}},        {5, {3}}};
    for (const auto& [i, js] : lists)
      for (const int j : js) p.e.push_back({i, j});
    cases.push_back(p);
  }
  {
    // A path far deeper than the search's first room for it, every open node with a second
    // successor still to look at when the room grows: node i names i + 1 and then a node
    // further back (or one with an empty list), so the search goes down the whole chain before
    // it turns to any second one.
    pattern p;
    p.n = 300;
    for (int i = 1; i < 280; ++i) {
      p.e.push_back({i, i + 1});
      p.e.push_back({i, i % 3 == 0 ? 280 + i % 20 + 1 : i / 2 + 1});
    }
    p.e.push_back({280, 1});
    cases.push_back(p);
  }
  int index = 0;
  for (const pattern& p : cases) {
    SCOPED_TRACE("case " + std::to_string(index++));
    std::mt19937 gen(static_cast<unsigned>(index));
    const components ref = run_mc13d(p, gen);
    const components rule = components_by_rule(p);
    ASSERT_EQ(ref.num, rule.num);
    EXPECT_EQ(ref.ior, rule.ior);
    EXPECT_EQ(ivec(ref.ib.begin(), ref.ib.begin() + ref.num), rule.ib);
    std::mt19937 gen2(static_cast<unsigned>(index));
    rowwise r = to_rows(p, gen2);
    components c;
    c.ior.assign(static_cast<std::size_t>(p.n), 0);
    c.ib.assign(static_cast<std::size_t>(p.n), 0);
    vz::strong_component_orders(p.n, view(r.icn), view(r.ip), view(r.lenr), view(c.ior), view(c.ib), c.num);
    ASSERT_EQ(c.num, ref.num);
    EXPECT_EQ(c.ior, ref.ior);
    EXPECT_EQ(ivec(c.ib.begin(), c.ib.begin() + c.num), ivec(ref.ib.begin(), ref.ib.begin() + ref.num));
    // The same lists stored one after another in another order, node j's as list perm(j): the
    // search through the permutation gives the same orders.
    ivec perm(static_cast<std::size_t>(p.n));
    for (int j = 0; j < p.n; ++j) perm[static_cast<std::size_t>(j)] = j + 1;
    std::shuffle(perm.begin(), perm.end(), gen2);
    std::vector<ivec> stored(static_cast<std::size_t>(p.n));
    for (int j = 1; j <= p.n; ++j) {
      const auto at = r.icn.begin() + r.ip[static_cast<std::size_t>(j - 1)] - 1;
      stored[static_cast<std::size_t>(perm[static_cast<std::size_t>(j - 1)] - 1)].assign(at, at + r.lenr[static_cast<std::size_t>(j - 1)]);
    }
    ivec icn2{0}, ip2;  // icn2 from position 2: the lists start past a stray entry
    for (const ivec& l : stored) {
      ip2.push_back(static_cast<std::int32_t>(icn2.size()) + 1);
      icn2.insert(icn2.end(), l.begin(), l.end());
    }
    ip2.push_back(static_cast<std::int32_t>(icn2.size()) + 1);
    icn2.push_back(0);
    // The permuted search on lists icn/ip in the order perm gives the orders of the reference.
    const auto expect_reference = [&](ivec& icn, ivec& ip, ivec& order) {
      components d;
      d.ior.assign(static_cast<std::size_t>(p.n), 0);
      d.ib.assign(static_cast<std::size_t>(p.n), 0);
      vz::strong_component_orders_permuted(p.n, view(icn), view(ip), view(order), view(d.ior), view(d.ib), d.num);
      ASSERT_EQ(d.num, ref.num);
      EXPECT_EQ(d.ior, ref.ior);
      EXPECT_EQ(ivec(d.ib.begin(), d.ib.begin() + d.num), ivec(ref.ib.begin(), ref.ib.begin() + ref.num));
    };
    expect_reference(icn2, ip2, perm);
    // The lists in node order from the first place of icn, without a gap.
    ivec icn3, ip3, same(static_cast<std::size_t>(p.n));
    for (int j = 1; j <= p.n; ++j) {
      same[static_cast<std::size_t>(j - 1)] = j;
      ip3.push_back(static_cast<std::int32_t>(icn3.size()) + 1);
      const auto at = r.icn.begin() + r.ip[static_cast<std::size_t>(j - 1)] - 1;
      icn3.insert(icn3.end(), at, at + r.lenr[static_cast<std::size_t>(j - 1)]);
    }
    ip3.push_back(static_cast<std::int32_t>(icn3.size()) + 1);
    expect_reference(icn3, ip3, same);
  }
}

class StrongOrdersTest : public VzTest {};

// A list past the pattern's end, or naming a node out of range, stops the search before it
// writes any order.
TEST_F(StrongOrdersTest, PatternOutsideItsLengthStops) {
  struct bad_case {
    const char* name;
    ivec icn, ip, lenr;
  };
  const bad_case cases[] = {
      {"list_past_end", {1, 2, 2}, {1, 2}, {1, 3}},
      {"node_out_of_range", {1, 3, 2}, {1, 2}, {1, 2}},
      {"node_zero", {1, 0, 2}, {1, 2}, {1, 2}},
      {"start_before_one", {1, 2, 2}, {0, 2}, {1, 1}},
      // Short lists with room past them in icn.
      {"node_out_of_range_before_more", {1, 2, 3, 1, 1, 1}, {1, 2}, {1, 2}},
      {"node_negative_before_more", {2, -1, 1, 1, 1, 1}, {1, 2}, {1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ivec icn = c.icn, ip = c.ip, lenr = c.lenr, ior(2, -5), ib(2, -5);
    std::int32_t num = -1;
    const int code = exit_code_of([&] { vz::strong_component_orders(2, view(icn), view(ip), view(lenr), view(ior), view(ib), num); });
    EXPECT_NE(code, 0);
    EXPECT_NE(out().find("MC13E"), std::string::npos) << out();
    EXPECT_EQ(ior, ivec(2, -5));
    EXPECT_EQ(ib, ivec(2, -5));
  }
}

// Through a permutation: the same for the lists it points to, and a permutation that names a
// list out of range stops too.
TEST_F(StrongOrdersTest, PermutedPatternOutsideItsLengthStops) {
  struct bad_case {
    const char* name;
    ivec icn, ip, perm;
  };
  const bad_case cases[] = {
      {"list_past_end", {1, 2, 2}, {1, 2, 5}, {1, 2}},
      {"node_out_of_range", {1, 3, 2}, {1, 2, 3}, {2, 1}},
      {"start_before_one", {1, 2, 2}, {0, 2, 3}, {1, 2}},
      {"perm_out_of_range", {1, 2}, {1, 2, 3}, {1, 3}},
      {"perm_zero", {1, 2}, {1, 2, 3}, {0, 1}},
      {"node_zero_before_more", {1, 0, 2, 1, 1, 1}, {1, 2, 4}, {2, 1}},
      {"node_past_n_before_more", {1, 2, 3, 2, 2, 2}, {1, 2, 4}, {2, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ivec icn = c.icn, ip = c.ip, perm = c.perm, ior(2, -5), ib(2, -5);
    std::int32_t num = -1;
    const int code = exit_code_of(
        [&] { vz::strong_component_orders_permuted(2, view(icn), view(ip), view(perm), view(ior), view(ib), num); });
    EXPECT_NE(code, 0);
    EXPECT_NE(out().find("MC13E"), std::string::npos) << out();
    EXPECT_EQ(ior, ivec(2, -5));
    EXPECT_EQ(ib, ivec(2, -5));
  }
}

// A list longer than a node's record holds, with one entry naming no node at any of its places
// (those read four at a time and those past them), stops the search before it writes any order,
// through either entry point; the same list with that entry in range does not stop. Node 1's
// list names 2 and 3 in turn, whose lists name 1.
TEST_F(StrongOrdersTest, LongListWithAnEntryOutOfRangeAnywhereStops) {
  constexpr std::int32_t n = 3;
  for (std::int32_t len = 4; len <= 11; ++len) {
    for (std::int32_t place = 0; place < len; ++place) {
      for (const std::int32_t value : {0, -1, n + 1, std::numeric_limits<std::int32_t>::min(), 1}) {
        SCOPED_TRACE("length " + std::to_string(len) + ", " + std::to_string(value) + " at place " +
                     std::to_string(place));
        ivec first;
        for (std::int32_t q = 0; q < len; ++q) first.push_back(q == place ? value : 2 + q % 2);
        // As given (node 1's list first), and stored last through a permutation, its end the
        // end of icn.
        ivec icn = first, ip{1, len + 1, len + 2}, lenr{len, 1, 1};
        icn.push_back(1);
        icn.push_back(1);
        ivec icn_p{1, 1}, ip_p{1, 2, 3, len + 3}, perm{3, 1, 2};
        icn_p.insert(icn_p.end(), first.begin(), first.end());
        const bool bad = value < 1 || value > n;
        for (int path = 0; path < 2; ++path) {
          ivec ior(n, -5), ib(n, -5);
          std::int32_t num = -1;
          const auto run = [&] {
            if (path == 0)
              vz::strong_component_orders(n, view(icn), view(ip), view(lenr), view(ior), view(ib), num);
            else
              vz::strong_component_orders_permuted(n, view(icn_p), view(ip_p), view(perm), view(ior), view(ib), num);
          };
          if (bad) {
            clear_output();
            EXPECT_NE(exit_code_of(run), 0);
            EXPECT_NE(out().find("MC13E"), std::string::npos) << out();
            EXPECT_EQ(ior, ivec(n, -5));
            EXPECT_EQ(ib, ivec(n, -5));
          } else {
            // 1 reaches 2 and 3 (each list names both), which reach 1: one component.
            run();
            EXPECT_EQ(num, 1);
            ivec sorted = ior;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(sorted, (ivec{1, 2, 3}));
          }
        }
      }
    }
  }
}

// A permutation entry out of range stops the search wherever it stands, before any order is
// written: at the first lists, in the middle and at the last. The lists (a chain 1 -> 2 -> ...
// -> n) are good.
TEST_F(StrongOrdersTest, PermutationOutOfRangeAnywhereStops) {
  constexpr std::int32_t n = 80;
  ivec icn, ip;
  for (std::int32_t j = 1; j <= n; ++j) {
    ip.push_back(static_cast<std::int32_t>(icn.size()) + 1);
    icn.push_back(j);
    if (j < n) icn.push_back(j + 1);
  }
  ip.push_back(static_cast<std::int32_t>(icn.size()) + 1);
  struct bad_case {
    std::int32_t at;     // the node whose entry is bad
    std::int32_t value;  // what it holds
  };
  const bad_case cases[] = {{1, 0}, {2, n + 1}, {16, -3}, {17, n + 1}, {18, 0}, {33, n + 1},
                            {48, -1}, {64, n + 1}, {65, 0}, {n - 1, n + 1}, {n, 0}, {n, n + 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE("node " + std::to_string(c.at) + " holds " + std::to_string(c.value));
    ivec perm(static_cast<std::size_t>(n)), ior(static_cast<std::size_t>(n), -5), ib(static_cast<std::size_t>(n), -5);
    for (std::int32_t j = 1; j <= n; ++j) perm[static_cast<std::size_t>(j - 1)] = j;
    perm[static_cast<std::size_t>(c.at - 1)] = c.value;
    std::int32_t num = -1;
    const int code = exit_code_of(
        [&] { vz::strong_component_orders_permuted(n, view(icn), view(ip), view(perm), view(ior), view(ib), num); });
    EXPECT_NE(code, 0);
    EXPECT_NE(out().find("MC13E"), std::string::npos) << out();
    EXPECT_EQ(ior, ivec(static_cast<std::size_t>(n), -5));
    EXPECT_EQ(ib, ivec(static_cast<std::size_t>(n), -5));
  }
  // The same lists with every entry in range: n components, the chain's last node first.
  ivec perm(static_cast<std::size_t>(n)), ior(static_cast<std::size_t>(n)), ib(static_cast<std::size_t>(n));
  for (std::int32_t j = 1; j <= n; ++j) perm[static_cast<std::size_t>(j - 1)] = j;
  std::int32_t num = 0;
  vz::strong_component_orders_permuted(n, view(icn), view(ip), view(perm), view(ior), view(ib), num);
  ASSERT_EQ(num, n);
  for (std::int32_t k = 1; k <= n; ++k) {
    EXPECT_EQ(ior[static_cast<std::size_t>(k - 1)], n + 1 - k);
    EXPECT_EQ(ib[static_cast<std::size_t>(k - 1)], k);
  }
}

struct small_case {
  const char* name;
  pattern p;
  std::int32_t numnz;
  ivec iperm;   // empty: not checked
  std::int32_t num;
  ivec ior, ib;  // empty: not checked
};

TEST(BlockTriangular, SmallCases) {
  const small_case cases[] = {
      {"one_entry", {1, {{1, 1}}}, 1, {1}, 1, {1}, {1}},
      {"upper_2x2", {2, {{1, 1}, {1, 2}, {2, 2}}}, 2, {1, 2}, 2, {2, 1}, {1, 2}},
      // Row 2 empty: columns 2 and 3 compete for row 3; the unmatched column gets row 2.
      {"empty_row", {3, {{1, 1}, {3, 2}, {3, 3}}}, 2, {1, 3, 2}, -1, {}, {}},
      {"diagonal", {3, {{1, 1}, {2, 2}, {3, 3}}}, 3, {1, 2, 3}, 3, {1, 2, 3}, {1, 2, 3}},
      {"cycle", {3, {{1, 1}, {1, 2}, {2, 2}, {2, 3}, {3, 3}, {3, 1}}}, 3, {1, 2, 3}, 1, {}, {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 gen(1);
    const transversal t = run_mc21a(c.p, gen);
    EXPECT_EQ(t.numnz, c.numnz);
    if (!c.iperm.empty()) {
      EXPECT_EQ(t.iperm, c.iperm);
    }
    if (c.num < 0) continue;
    const components m = run_mc13d(c.p, gen);
    EXPECT_EQ(m.num, c.num);
    if (!c.ior.empty()) {
      EXPECT_EQ(m.ior, c.ior);
    }
    EXPECT_EQ(ivec(m.ib.begin(), m.ib.begin() + c.ib.size()), c.ib);
  }
}

// --- The MA28-path combination ---------------------------------------------------------------

class Mc23Test : public VzTest {};

struct mc23_result {
  ivec icn, lenr, idisp{0, 0}, ip, iq, lenoff;
  std::vector<float> a;
};

mc23_result run_mc23ax(const pattern& p, int licn) {
  mc23_result r;
  std::vector<ivec> rows(static_cast<std::size_t>(p.n));
  std::vector<std::vector<float>> vals(static_cast<std::size_t>(p.n));
  float v = 1.0f;
  for (auto [i, j] : p.e) {
    rows[i - 1].push_back(j);
    vals[i - 1].push_back(v);
    v += 1.0f;
  }
  r.icn.assign(static_cast<std::size_t>(licn), 0);
  r.a.assign(static_cast<std::size_t>(licn), 0.0f);
  int pos = 0;
  for (int i = 0; i < p.n; ++i) {
    r.lenr.push_back(static_cast<std::int32_t>(rows[i].size()));
    for (std::size_t t = 0; t < rows[i].size(); ++t, ++pos) {
      r.icn[pos] = rows[i][t];
      r.a[pos] = vals[i][t];
    }
  }
  r.ip.assign(static_cast<std::size_t>(p.n), 0);
  r.iq = r.ip;
  r.lenoff = r.ip;
  ivec iw(static_cast<std::size_t>(5 * p.n)), iw1(static_cast<std::size_t>(2 * p.n));
  vz::errmes_t errmes;
  mc23ax(p.n, view(r.icn), view(r.a), licn, view(r.lenr), view(r.idisp), view(r.ip), view(r.iq),
         view(r.lenoff), view(iw), view(iw1), errmes);
  return r;
}

// Rebuilds the (row, column, value) entries from mc23ax's output.
std::multiset<std::tuple<int, int, float>> rebuild(const mc23_result& r, int n, int licn) {
  std::multiset<std::tuple<int, int, float>> s;
  int pos = r.idisp[1];
  for (int k = 1; k <= n; ++k)
    for (int t = 0; t < r.lenr[k - 1]; ++t, ++pos)
      s.insert({std::abs(r.ip[k - 1]), r.iq[r.icn[pos - 1] - 1], r.a[pos - 1]});
  EXPECT_EQ(pos, licn + 1);
  if (r.lenoff[0] < 0) return s;
  pos = 1;
  for (int i = 1; i <= n; ++i)
    for (int t = 0; t < r.lenoff[i - 1]; ++t, ++pos) s.insert({i, r.icn[pos - 1], r.a[pos - 1]});
  EXPECT_EQ(pos, r.idisp[0]);
  return s;
}

TEST_F(Mc23Test, SeparatesDiagonalBlocksFromTheRest) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    const pattern p = random_pattern(40, 1.5, true, 0, true, seed);
    std::map<std::pair<int, int>, int> dup;
    pattern q;  // without duplicates, so that entries can be told apart
    q.n = p.n;
    for (auto e : p.e)
      if (dup[e]++ == 0) q.e.push_back(e);
    const int licn = static_cast<int>(q.e.size()) * 2;
    const mc23_result r = run_mc23ax(q, licn);
    ASSERT_GT(r.idisp[0], 0);
    std::multiset<std::tuple<int, int, float>> orig;
    float v = 1.0f;
    for (auto [i, j] : q.e) orig.insert({i, j, v}), v += 1.0f;
    EXPECT_EQ(rebuild(r, q.n, licn), orig);
    EXPECT_EQ(mc23b::numnz, q.n);
    EXPECT_GE(mc23b::large, 1);
    EXPECT_GT(r.ip[q.n - 1], 0);
  }
}

TEST_F(Mc23Test, IrreducibleAndDiagonalMatrices) {
  const pattern cycle{3, {{1, 1}, {1, 2}, {2, 2}, {2, 3}, {3, 3}, {3, 1}}};
  mc23_result r = run_mc23ax(cycle, 8);
  EXPECT_EQ(mc23b::num, 1);
  EXPECT_EQ(r.ip, (ivec{1, 2, 3}));
  EXPECT_EQ(r.iq, (ivec{1, 2, 3}));
  EXPECT_EQ(r.lenoff[0], -1);
  EXPECT_EQ(mc23b::large, 3);
  EXPECT_EQ(r.idisp, (ivec{1, 3}));
  EXPECT_EQ(ivec(r.icn.begin() + 2, r.icn.end()), (ivec{1, 2, 2, 3, 3, 1}));
  EXPECT_EQ(r.lenr, (ivec{2, 2, 2}));

  const pattern diag{3, {{1, 1}, {2, 2}, {3, 3}}};
  r = run_mc23ax(diag, 5);
  EXPECT_EQ(mc23b::num, 3);
  EXPECT_EQ(mc23b::large, 1);
  EXPECT_LT(r.ip[0], 0);
  EXPECT_LT(r.ip[1], 0);
  EXPECT_GT(r.ip[2], 0);
  EXPECT_EQ(r.lenr, (ivec{1, 1, 1}));
  EXPECT_EQ(r.idisp[0], 1);
  EXPECT_EQ(r.idisp[1], 3);
}

TEST_F(Mc23Test, Failures) {
  // Structurally singular with abort set.
  mc23b::abort = true;
  const pattern sing{3, {{1, 1}, {2, 1}, {3, 3}}};
  mc23_result r = run_mc23ax(sing, 6);
  EXPECT_EQ(r.idisp[0], -1);
  EXPECT_NE(out().find("Error return from MC23A since   MATRIX IS STRUCTURALLY SINGULAR, RANK =      2"),
            std::string::npos)
      << out();
  // Without abort the completed permutation is used and the rank reported.
  mc23b::abort = false;
  r = run_mc23ax(sing, 6);
  EXPECT_GT(r.idisp[0], 0);
  EXPECT_EQ(mc23b::numnz, 2);
  // No room: several blocks and no spare positions.
  clear_output();
  const pattern tri{3, {{1, 1}, {2, 1}, {2, 2}, {3, 3}, {3, 2}}};
  r = run_mc23ax(tri, 5);
  EXPECT_EQ(r.idisp[0], -2);
  EXPECT_NE(out().find("Error return from MC23A since   LICN NOT BIG ENOUGH INCREASE BY      3"),
            std::string::npos)
      << out();
}

}  // namespace VZ_TEST_FILE
}  // namespace
