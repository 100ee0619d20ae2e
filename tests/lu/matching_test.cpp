#include <gtest/gtest.h>

#include <btf.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "lu/graphgenBP.hpp"
#include "lu/mc21_methods.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

class Matching : public vz::test::VzTest {};

// Rows as lists of column numbers; returns NUMNZ and IPERM (prefilled with 0).
std::int32_t match(const std::vector<std::vector<std::int32_t>>& rows, std::vector<std::int32_t>& iperm) {
  const auto n = static_cast<std::int32_t>(rows.size());
  std::vector<std::int32_t> icn, ip;
  for (const auto& r : rows) {
    ip.push_back(static_cast<std::int32_t>(icn.size()) + 1);
    icn.insert(icn.end(), r.begin(), r.end());
  }
  icn.push_back(0);  // keep data() valid for an empty pattern
  iperm.assign(static_cast<std::size_t>(n), 0);
  std::int32_t numnz = -1;
  mc21_methods::mc21a_interface(n, vz::view_of(icn.data(), static_cast<std::int64_t>(icn.size())),
                                static_cast<std::int32_t>(icn.size()) - 1,
                                vz::view_of(ip.data(), n), vz::view_of(iperm.data(), n), numnz);
  return numnz;
}

// The same, with the rows stored after `lead` stray entries (IP(1) = lead + 1) and followed by
// `trail` more beyond LICN: column 1 everywhere, which would add an edge to every row if it were
// read.
std::int32_t match_stored_after(const std::vector<std::vector<std::int32_t>>& rows, std::int32_t lead,
                                std::int32_t trail, std::vector<std::int32_t>& iperm) {
  const auto n = static_cast<std::int32_t>(rows.size());
  std::vector<std::int32_t> icn(static_cast<std::size_t>(lead), 1), ip;
  for (const auto& r : rows) {
    ip.push_back(static_cast<std::int32_t>(icn.size()) + 1);
    icn.insert(icn.end(), r.begin(), r.end());
  }
  const auto licn = static_cast<std::int32_t>(icn.size());
  icn.insert(icn.end(), static_cast<std::size_t>(trail) + 1, 1);
  iperm.assign(static_cast<std::size_t>(n), 0);
  std::int32_t numnz = -1;
  mc21_methods::mc21a_interface(n, vz::view_of(icn.data(), static_cast<std::int64_t>(icn.size())), licn,
                                vz::view_of(ip.data(), n), vz::view_of(iperm.data(), n), numnz);
  return numnz;
}

void expect_valid(const std::vector<std::vector<std::int32_t>>& rows, const std::vector<std::int32_t>& iperm,
                  std::int32_t numnz) {
  std::vector<int> used(rows.size() + 1, 0);
  std::int32_t count = 0;
  for (std::size_t c = 0; c < iperm.size(); ++c) {
    const std::int32_t r = iperm[c];
    if (r == 0) continue;
    ++count;
    ASSERT_GE(r, 1);
    EXPECT_EQ(used[static_cast<std::size_t>(r)]++, 0) << "row matched twice";
    const auto& lst = rows[static_cast<std::size_t>(r - 1)];
    EXPECT_NE(std::find(lst.begin(), lst.end(), static_cast<std::int32_t>(c + 1)), lst.end())
        << "matched pair is not an entry";
  }
  EXPECT_EQ(count, numnz);
}

TEST_F(Matching, EdgeCasesOfTheInitialMatching) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::int32_t>> rows;
    std::int32_t numnz;
    std::vector<std::int32_t> iperm;
  } cases[] = {
      {"diagonal", {{1}, {2}, {3}, {4}}, 4, {1, 2, 3, 4}},
      {"full 2x2", {{1, 2}, {1, 2}}, 2, {1, 2}},
      {"empty row and column", {{1}, {}, {1, 3}}, 2, {1, 0, 3}},
      {"two rows one column", {{1}, {1}}, 1, {1, 0}},
      {"needs augmenting path", {{1, 2}, {1}, {2, 3}}, 3, {2, 1, 3}},
      {"empty pattern", {{}, {}}, 0, {0, 0}},
  };
  for (const auto& c : cases) {
    std::vector<std::int32_t> iperm;
    const std::int32_t numnz = match(c.rows, iperm);
    EXPECT_EQ(numnz, c.numnz) << c.name;
    EXPECT_EQ(iperm, c.iperm) << c.name;
    expect_valid(c.rows, iperm, numnz);
  }
}

// The rows are read where IP and LICN put them, from the pattern itself: entries before IP(1)
// and after LICN (column 1, which would give every row another edge) change nothing, and the
// matching is that of the same rows stored from the start.
TEST_F(Matching, RowsAreReadWhereTheirPointersPutThem) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::int32_t>> rows;
    std::int32_t lead, trail;
    bool column1_unused;  // then only a stray entry could match column 1
  } cases[] = {
      {"column 1 missing", {{2}, {2, 3}, {3}}, 3, 2, true},
      {"empty first and last rows", {{}, {1, 2}, {2, 3}, {}}, 1, 4, false},
      {"needs augmenting path", {{1, 2}, {1}, {2, 3}}, 5, 0, false},
      {"two rows on one column", {{2}, {2}, {3}}, 0, 3, true},
  };
  for (const auto& c : cases) {
    std::vector<std::int32_t> compact, stored;
    const std::int32_t want = match(c.rows, compact);
    const std::int32_t got = match_stored_after(c.rows, c.lead, c.trail, stored);
    EXPECT_EQ(got, want) << c.name;
    EXPECT_EQ(stored, compact) << c.name;
    expect_valid(c.rows, stored, got);
    if (c.column1_unused) { EXPECT_EQ(stored[0], 0) << c.name; }
  }
}

// Maximum matching size agrees with SuiteSparse's BTF on random patterns of several shapes.
TEST_F(Matching, SizeAgreesWithReferenceOnRandomPatterns) {
  std::mt19937 rng(12345);
  struct Shape {
    std::int32_t n;
    double density;
    bool drop_diagonal;
  } shapes[] = {{10, 0.2, false}, {50, 0.03, true}, {200, 0.01, true}, {500, 0.004, false},
                {1000, 0.002, true}, {300, 0.05, false}};
  for (const auto& s : shapes) {
    for (int rep = 0; rep < 5; ++rep) {
      std::bernoulli_distribution pick(s.density);
      std::vector<std::vector<std::int32_t>> rows(static_cast<std::size_t>(s.n));
      for (std::int32_t i = 1; i <= s.n; ++i)
        for (std::int32_t j = 1; j <= s.n; ++j)
          if ((i == j && !s.drop_diagonal && rep % 2 == 0) || pick(rng))
            rows[static_cast<std::size_t>(i - 1)].push_back(j);
      std::vector<std::int32_t> iperm;
      const std::int32_t numnz = match(rows, iperm);
      expect_valid(rows, iperm, numnz);
      // Reference: BTF on the same pattern held by columns (a row list here is a column there).
      std::vector<int> ap{0}, ai;
      for (const auto& r : rows) {
        for (std::int32_t c : r) ai.push_back(c - 1);
        ap.push_back(static_cast<int>(ai.size()));
      }
      ai.push_back(0);
      std::vector<int> bmatch(static_cast<std::size_t>(s.n)), work(5 * static_cast<std::size_t>(s.n));
      double maxwork = 0.0, worked = 0.0;
      const int ref = btf_maxtrans(s.n, s.n, ap.data(), ai.data(), maxwork, &worked, bmatch.data(),
                                   work.data());
      EXPECT_EQ(numnz, ref) << "n=" << s.n << " rep=" << rep;
    }
  }
}

// The initial matching on rows as lists of columns, by its rule written out plainly: rows of one
// entry first, in order, then every row still open with entries left, in order; a row taken up
// matches its first free column, and each column matched lowers by one the count of every row
// with an entry in it (the rows in increasing order), a row whose count falls to one being taken
// up at once, depth first. Returns the mate of every vertex (rows 1..N, columns N+1..2N).
std::vector<std::int32_t> initial_matching_by_rule(const std::vector<std::vector<std::int32_t>>& rows) {
  const auto n = static_cast<std::int32_t>(rows.size());
  std::vector<std::vector<std::int32_t>> cols(static_cast<std::size_t>(n) + 1);
  for (std::int32_t u = 1; u <= n; ++u)
    for (std::int32_t c : rows[static_cast<std::size_t>(u - 1)]) cols[static_cast<std::size_t>(c)].push_back(u);
  std::vector<std::int32_t> mate(2 * static_cast<std::size_t>(n) + 1, 0), degree(static_cast<std::size_t>(n) + 1);
  std::vector<bool> taken(2 * static_cast<std::size_t>(n) + 1, false);
  for (std::int32_t u = 1; u <= n; ++u) degree[static_cast<std::size_t>(u)] = static_cast<std::int32_t>(rows[static_cast<std::size_t>(u - 1)].size());
  std::function<void(std::int32_t)> take = [&](std::int32_t u) {
    if (taken[static_cast<std::size_t>(u)]) return;
    taken[static_cast<std::size_t>(u)] = true;
    for (std::int32_t c : rows[static_cast<std::size_t>(u - 1)]) {
      const std::int32_t v = n + c;
      if (taken[static_cast<std::size_t>(v)]) continue;
      taken[static_cast<std::size_t>(v)] = true;
      mate[static_cast<std::size_t>(u)] = v;
      mate[static_cast<std::size_t>(v)] = u;
      for (std::int32_t w : cols[static_cast<std::size_t>(c)])
        if (--degree[static_cast<std::size_t>(w)] == 1) take(w);
      return;
    }
  };
  std::vector<std::int32_t> ones;
  for (std::int32_t u = 1; u <= n; ++u)
    if (degree[static_cast<std::size_t>(u)] == 1) ones.push_back(u);
  for (std::int32_t u : ones) take(u);
  for (std::int32_t u = 1; u <= n; ++u)
    if (!taken[static_cast<std::size_t>(u)] && degree[static_cast<std::size_t>(u)] > 0) take(u);
  return mate;
}

// Karp-Sipser on graph G, its two sides joined as initial_matching_by_rule gives them: rows
// 1..N, then columns N+1..2N (the columns' side in a zeroed vector of the test's own).
std::vector<std::int32_t> initial_matching(graphgenbp::graph& g) {
  const std::int32_t n = g.nrows;
  graphgenbp::flags flag;
  std::vector<std::int32_t> col_mate(static_cast<std::size_t>(n) + 1, 0);
  graphgenbp::karpsipserinits(g, col_mate.data(), flag);
  // The rows' side from the columns' (a row given two columns shows in the columns' side).
  std::vector<std::int32_t> joined(static_cast<std::size_t>(n) + 1, 0);
  for (std::int32_t c = 1; c <= n; ++c)
    if (col_mate[static_cast<std::size_t>(c)] != 0) joined[static_cast<std::size_t>(col_mate[static_cast<std::size_t>(c)])] = n + c;
  joined.insert(joined.end(), col_mate.begin() + 1, col_mate.end());
  return joined;
}

// Column lists built from counts the caller gives: the same lists (rows in increasing order,
// checked against lists made by hand) and start as when the graph counts them; counts that
// disagree in their total or in the last column stop the run instead of writing past the lists.
TEST_F(Matching, ColumnsFromGivenCountsMatchThePattern) {
  const std::vector<std::vector<std::int32_t>> rows = {{2, 4}, {1}, {4, 2, 3}, {}, {5}};
  const auto n = static_cast<std::int32_t>(rows.size());
  std::vector<std::int32_t> icn, ip;
  std::vector<std::vector<std::int32_t>> want(static_cast<std::size_t>(n) + 1);
  for (std::int32_t i = 1; i <= n; ++i) {
    ip.push_back(static_cast<std::int32_t>(icn.size()) + 1);
    for (const std::int32_t c : rows[static_cast<std::size_t>(i - 1)]) {
      icn.push_back(c);
      want[static_cast<std::size_t>(c)].push_back(i);
    }
  }
  const auto licn = static_cast<std::int32_t>(icn.size());
  icn.push_back(0);
  const auto counts_of = [&] {
    graphgenbp::uvec counts(static_cast<std::size_t>(n) + 2);
    for (std::int32_t c = 1; c <= n; ++c) counts[static_cast<std::size_t>(c) + 1] = static_cast<std::uint32_t>(want[static_cast<std::size_t>(c)].size());
    return counts;
  };
  graphgenbp::graph counted, given;
  mc21_methods::graph_from_data(counted, n, icn.data(), licn, ip.data());
  mc21_methods::graph_from_data(given, n, icn.data(), licn, ip.data(), counts_of());
  for (const graphgenbp::graph* g : {&counted, &given}) {
    for (std::int32_t c = 1; c <= n; ++c) {
      std::vector<std::int32_t> got;
      for (std::int64_t q = g->col_begin(n + c); q < g->col_end(n + c); ++q) got.push_back(g->endv[static_cast<std::size_t>(q)]);
      EXPECT_EQ(got, want[static_cast<std::size_t>(c)]) << "column " << c;
      // Each list behind its column's mark, the next column's (or the closing one) after it.
      EXPECT_EQ(g->endv[static_cast<std::size_t>(g->col_begin(n + c)) - 1], -c) << "column " << c;
      EXPECT_EQ(g->endv[static_cast<std::size_t>(g->col_end(n + c))], -(c + 1)) << "column " << c;
    }
    EXPECT_EQ(g->endv[0], -(n + 1));
    // Each row's state: its degree and the exclusive or of the places of its columns' marks
    // (the slot before each list, checked above).
    for (std::int32_t i = 1; i <= n; ++i) {
      std::int32_t places = 0;
      for (const std::int32_t c : rows[static_cast<std::size_t>(i - 1)])
        places ^= static_cast<std::int32_t>(g->col_begin(n + c) - 1);
      EXPECT_EQ(g->row_state[2 * i], static_cast<std::int32_t>(rows[static_cast<std::size_t>(i - 1)].size())) << "row " << i;
      EXPECT_EQ(g->row_state[2 * i + 1], places) << "row " << i;
    }
    EXPECT_EQ(g->degree1_rows, (std::vector<std::int32_t>{2, 5}));
  }
  EXPECT_TRUE(std::equal(counted.row_state, counted.row_state + 2 * (n + 1), given.row_state));
  mc21_methods::free_graph(counted);
  mc21_methods::free_graph(given);

  struct wrong {
    const char* what;
    std::int32_t column;
    std::int32_t change;
    std::int32_t moved_to;  // 0: the total changes
  } const cases[] = {{"one too many", 2, 1, 0}, {"one too few", 4, -1, 0}, {"far too many", 1, 40, 0},
                     {"last column short", 5, -1, 3}, {"last column long", 5, 1, 4}};
  for (const wrong& w : cases) {
    EXPECT_DEATH(
        {
          graphgenbp::uvec counts = counts_of();
          counts[static_cast<std::size_t>(w.column) + 1] += static_cast<std::uint32_t>(w.change);
          if (w.moved_to != 0) counts[static_cast<std::size_t>(w.moved_to) + 1] -= static_cast<std::uint32_t>(w.change);
          graphgenbp::graph g;
          mc21_methods::graph_from_data(g, n, icn.data(), licn, ip.data(), std::move(counts));
        },
        "column counts disagree")
        << w.what;
  }
}

// Entries given by columns: the pattern and the graph made together in one pass are those the
// pattern's own graph has (graph_from_data on the pattern written, the unchanged path), and so is
// the matching on it; a column that names a row twice gives no graph.
struct by_columns {
  std::int32_t n = 0;
  std::vector<std::int32_t> irn{0}, cs{0};  // 1-based: irn[k], cs[j]
  std::vector<std::int32_t> form;           // the pattern as the matching reads it, written plainly
  graphgenbp::uvec counts;
  bool repeats = false;
};

by_columns entries_by_columns(const std::vector<std::vector<std::int32_t>>& columns) {
  by_columns e;
  e.n = static_cast<std::int32_t>(columns.size());
  e.counts = graphgenbp::uvec(static_cast<std::size_t>(e.n) + 2);
  e.form.push_back(0);
  for (const auto& c : columns) {
    e.cs.push_back(static_cast<std::int32_t>(e.irn.size()));
    for (const std::int32_t i : c) {
      e.irn.push_back(i);
      ++e.counts[static_cast<std::size_t>(i) + 1];
    }
    e.form.insert(e.form.end(), c.rbegin(), c.rend());
    e.repeats |= std::set<std::int32_t>(c.begin(), c.end()).size() != c.size();
  }
  e.cs.push_back(static_cast<std::int32_t>(e.irn.size()));
  return e;
}

// EXACT: through the form for counts taken from these very entries, which tests no slot.
void expect_graph_made_is_the_patterns(const std::vector<std::vector<std::int32_t>>& columns, bool exact) {
  SCOPED_TRACE(exact ? "counts of these entries" : "counts checked");
  by_columns e = entries_by_columns(columns);
  const std::int32_t n = e.n, ne = static_cast<std::int32_t>(e.irn.size()) - 1;
  std::vector<std::int32_t> form(static_cast<std::size_t>(ne) + 1, -7);
  graphgenbp::graph made;
  const bool ok = exact ? mc21_methods::graph_from_columns(made, n, e.irn.data(), e.cs.data(), form.data(),
                                                           std::move(e.counts), mc21_methods::counted_from_entries{})
                        : mc21_methods::graph_from_columns(made, n, e.irn.data(), e.cs.data(), form.data(),
                                                           std::move(e.counts));
  EXPECT_TRUE(std::equal(form.begin() + 1, form.end(), e.form.begin() + 1, e.form.end()));
  EXPECT_EQ(ok, !e.repeats);
  if (!ok) {
    EXPECT_TRUE(made.store.empty() && made.col_pointer.empty() && made.degree1_rows.empty());
    return;
  }
  graphgenbp::graph ref;
  mc21_methods::graph_from_data(ref, n, form.data() + 1, ne, e.cs.data() + 1);
  EXPECT_EQ(made.nrows, ref.nrows);
  EXPECT_EQ(made.n, ref.n);
  EXPECT_EQ(made.m, ref.m);
  EXPECT_EQ(made.licn, ref.licn);
  EXPECT_EQ(made.icn, ref.icn);
  EXPECT_EQ(made.ip, ref.ip);
  const bool starts = std::equal(made.col_pointer.begin(), made.col_pointer.begin() + n + 2, ref.col_pointer.begin());
  // The lists with their columns' marks, slot 0 to the mark after the last.
  const std::size_t slots = static_cast<std::size_t>(ref.col_pointer[static_cast<std::size_t>(n) + 1]) + 1;
  const bool lists = std::equal(made.endv, made.endv + slots, ref.endv);
  const bool states = std::equal(made.row_state + 2, made.row_state + 2 * (n + 1), ref.row_state + 2);
  EXPECT_TRUE(starts) << "column starts";
  EXPECT_TRUE(lists) << "column lists";
  EXPECT_TRUE(states) << "row states";
  EXPECT_EQ(made.degree1_rows, ref.degree1_rows);
  // A graph that is not the pattern's could send the matching anywhere.
  if (!(starts && lists && states)) return;
  std::vector<std::int32_t> got(static_cast<std::size_t>(n), 0), want(static_cast<std::size_t>(n), 0);
  std::int32_t got_numnz = -1, want_numnz = -2;
  mc21_methods::mc21a_interface(std::move(made), vz::view_of(got.data(), n), got_numnz);
  mc21_methods::mc21a_interface(n, vz::view_of(form.data() + 1, std::max(ne, 1)), ne, vz::view_of(e.cs.data() + 1, n),
                                vz::view_of(want.data(), n), want_numnz);
  EXPECT_EQ(got_numnz, want_numnz);
  EXPECT_EQ(got, want);
  mc21_methods::free_graph(ref);
}

void expect_graph_of_its_pattern(const std::vector<std::vector<std::int32_t>>& columns, const std::string& what) {
  SCOPED_TRACE(what);
  for (const bool exact : {false, true}) expect_graph_made_is_the_patterns(columns, exact);
}

TEST_F(Matching, GraphMadeWithThePatternIsThePatternsGraph) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::int32_t>> columns;  // each column's rows, as given
  } const cases[] = {
      {"diagonal", {{1}, {2}, {3}, {4}}},
      {"empty first and last columns", {{}, {3, 1, 2}, {2}, {}}},
      {"needs augmenting path", {{1, 2}, {1}, {2, 3}}},
      {"rows of one and none", {{2, 4}, {1}, {4, 2, 3}, {}, {5}}},
      {"a row in every column", {{1, 2}, {3, 1}, {1}}},
      {"empty pattern", {{}, {}}},
      {"no column", {}},
      {"row repeated", {{1, 2, 1}, {2}}},
      {"row repeated in the last column only", {{1}, {2}, {3, 3}}},
      {"row repeated side by side", {{2}, {1, 1}, {3}}},
      // Row 1's last column is row 2's first: the slot before row 2's first place holds that
      // column only if no mark stands between the two rows' lists.
      {"a column ends one row and starts the next", {{1}, {1, 2}, {2}}},
      {"every row in the last column", {{1}, {2}, {1, 2, 3}}},
      {"row repeated after other rows", {{3, 1, 2, 3}, {2}, {1}}},
  };
  for (const Case& c : cases) expect_graph_of_its_pattern(c.columns, c.name);

  // Random patterns, some with a row repeated.
  std::mt19937 rng(4711);
  for (const std::int32_t n : {40, 300, 2500, 1001}) {
    for (int rep = 0; rep < 4; ++rep) {
      std::uniform_int_distribution<std::int32_t> row(1, n);
      std::poisson_distribution<int> count(rep == 0 ? 1.2 : 3.0);
      std::vector<std::vector<std::int32_t>> columns(static_cast<std::size_t>(n));
      for (std::int32_t j = 1; j <= n; ++j) {
        auto& c = columns[static_cast<std::size_t>(j - 1)];
        if (rep != 1 && j <= n / 2) c.push_back(j);
        for (int k = count(rng); k > 0; --k) {
          const std::int32_t i = row(rng);
          if (std::find(c.begin(), c.end(), i) == c.end()) c.push_back(i);
        }
      }
      if (rep == 3) {
        auto& c = columns[static_cast<std::size_t>(n / 3)];
        if (c.empty()) c.push_back(1);
        c.push_back(c.front());
      }
      expect_graph_of_its_pattern(columns, "n=" + std::to_string(n) + " rep=" + std::to_string(rep));
    }
  }

  // A row named twice by one column, its two places at every offset of the lists (they are
  // read four slots at a time, the last few one by one), the last list's before the closing
  // mark among them; and the same pattern without the repeat.
  for (std::int32_t n = 5; n <= 12; ++n) {
    for (std::int32_t r = 1; r <= n; ++r) {
      for (const std::int32_t j : {n - r + 1, n}) {
        for (const bool twice : {true, false}) {
          std::vector<std::vector<std::int32_t>> columns(static_cast<std::size_t>(n));
          for (std::int32_t k = 1; k <= n; ++k) columns[static_cast<std::size_t>(k - 1)] = {k};
          auto& c = columns[static_cast<std::size_t>(j - 1)];
          c.push_back(r);
          if (twice) c.push_back(r);
          expect_graph_of_its_pattern(columns, "n=" + std::to_string(n) + " row " + std::to_string(r) + " in column " +
                                                   std::to_string(j) + (twice ? " twice" : " once more"));
        }
      }
    }
  }

  // Counts that disagree with the entries never send a write outside the lists.
  const auto short_count = [] {
    by_columns e = entries_by_columns({{1, 2}, {2}, {3}});
    e.counts[3] = 0;  // row 2 in one column, not two
    std::vector<std::int32_t> form(5);
    graphgenbp::graph g;
    mc21_methods::graph_from_columns(g, e.n, e.irn.data(), e.cs.data(), form.data(), std::move(e.counts));
  };
  EXPECT_DEATH(short_count(), "column counts disagree");
}

// The initial matching is the one its rule gives, pair for pair (the transversal, and so every
// pivot after it, depends on which pairs it takes), on random patterns: nearly triangular ones
// whose rows of one entry set off long chains, denser ones, and ones with empty rows.
TEST_F(Matching, InitialMatchingFollowsItsRule) {
  std::mt19937 rng(2024);
  struct Shape {
    std::int32_t n;
    double density;
    bool lower;  // entries on and below the diagonal only, the diagonal sometimes left out
  } shapes[] = {{8, 0.3, false}, {60, 0.05, false}, {300, 0.01, true}, {1000, 0.003, true},
                {400, 0.02, false}, {2000, 0.001, false}, {203, 0.015, true}};
  for (const auto& s : shapes) {
    for (int rep = 0; rep < 6; ++rep) {
      std::bernoulli_distribution pick(s.density), keep_diagonal(0.9);
      std::vector<std::vector<std::int32_t>> rows(static_cast<std::size_t>(s.n));
      for (std::int32_t i = 1; i <= s.n; ++i)
        for (std::int32_t j = 1; j <= (s.lower ? i : s.n); ++j)
          if ((i == j && s.lower && keep_diagonal(rng)) || pick(rng)) rows[static_cast<std::size_t>(i - 1)].push_back(j);
      std::vector<std::int32_t> icn, ip;
      for (const auto& r : rows) {
        ip.push_back(static_cast<std::int32_t>(icn.size()) + 1);
        icn.insert(icn.end(), r.begin(), r.end());
      }
      icn.push_back(0);
      graphgenbp::graph g;
      mc21_methods::graph_from_data(g, s.n, icn.data(), static_cast<std::int32_t>(icn.size()) - 1, ip.data());
      const std::vector<std::int32_t> mate = initial_matching(g);
      const std::vector<std::int32_t> want = initial_matching_by_rule(rows);
      EXPECT_EQ(mate, want) << "n=" << s.n << " rep=" << rep;
      // What the search starts from: the rows matched, and the free rows that have an entry.
      std::int32_t want_matched = 0;
      std::vector<std::int32_t> want_free;
      for (std::int32_t u = 1; u <= s.n; ++u) {
        if (want[static_cast<std::size_t>(u)] != 0)
          ++want_matched;
        else if (!rows[static_cast<std::size_t>(u - 1)].empty())
          want_free.push_back(u);
      }
      EXPECT_EQ(g.matched_rows, want_matched) << "n=" << s.n << " rep=" << rep;
      EXPECT_EQ(g.unmatched_rows, want_free) << "n=" << s.n << " rep=" << rep;
      mc21_methods::free_graph(g);
      graphgenbp::release_work();
    }
  }
}

// A row whose count falls to one takes the one column its count still holds, if that column is
// free: also when the count fell on the walk of a column matched later than a column whose walk
// has not reached the row yet (the row then has no free column and stays unmatched).
TEST_F(Matching, RowWhoseCountFallsToOneTakesTheColumnLeft) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::int32_t>> rows;
    std::vector<std::int32_t> mate;  // rows 1..N, then columns N+1..2N (entry 0 unused)
  } cases[] = {
      // Row 1 takes column 1; on column 1's walk row 2 falls to one and takes column 2, on
      // whose walk row 3 falls to one before column 1's walk reaches it: its columns 1 and 2
      // are both matched. Row 4 takes column 3.
      {"last counted column matched, its walk pending", {{1}, {1, 2}, {1, 2}, {3}}, {0, 5, 6, 0, 7, 1, 2, 4, 0}},
      // Rows 1 and 2 take columns 1 and 2; row 3 falls to one on column 2's walk and takes 3.
      {"last column after two walks", {{1}, {2}, {1, 2, 3}}, {0, 4, 5, 6, 1, 2, 3}},
      // Row 2 falls to one on column 1's walk and takes the column its count holds, 3, not the
      // first of its list.
      {"column left is not the first", {{1}, {1, 3}, {2, 3}}, {0, 4, 6, 5, 1, 3, 2}},
  };
  for (const auto& c : cases) {
    std::vector<std::int32_t> icn, ip;
    for (const auto& r : c.rows) {
      ip.push_back(static_cast<std::int32_t>(icn.size()) + 1);
      icn.insert(icn.end(), r.begin(), r.end());
    }
    icn.push_back(0);
    const auto n = static_cast<std::int32_t>(c.rows.size());
    graphgenbp::graph g;
    mc21_methods::graph_from_data(g, n, icn.data(), static_cast<std::int32_t>(icn.size()) - 1, ip.data());
    EXPECT_EQ(initial_matching(g), c.mate) << c.name;
    const std::vector<std::int32_t> rule = initial_matching_by_rule(c.rows);
    EXPECT_EQ(rule, c.mate) << c.name;
    mc21_methods::free_graph(g);
    graphgenbp::release_work();
  }
}

// The whole matching by its rule written out plainly, on rows as lists of columns and columns as
// lists of rows, each vertex's marks in vectors of their own: the initial matching above, then
// phases of breadth-first search from every free row at once. A layer steps from its rows down
// their lists (top-down) or, once the frontier holds more than a fifth of the rows not reached
// yet, from every column not reached up to the last row of its list in a tree still searching
// (bottom-up); a tree stops at its first free column. Then each tree that found one is augmented
// along it, and the next phase starts either from a forest rebuilt around the rows still free
// or from the old forest with the columns of the augmented trees grafted onto the trees still
// searching (which of the two, by counts over every hundredth row and column). Returns the mate
// of every vertex (rows 1..N, columns N+1..2N).
std::vector<std::int32_t> maximum_matching_by_rule(const std::vector<std::vector<std::int32_t>>& rows) {
  const auto n = static_cast<std::int32_t>(rows.size());
  const auto at = [](std::int32_t k) { return static_cast<std::size_t>(k); };
  std::vector<std::vector<std::int32_t>> cols(at(n) + 1);
  for (std::int32_t u = 1; u <= n; ++u)
    for (std::int32_t c : rows[at(u - 1)]) cols[at(c)].push_back(u);
  std::vector<std::int32_t> mate = initial_matching_by_rule(rows);
  std::vector<std::int32_t> unmatched;
  for (std::int32_t u = 1; u <= n; ++u)
    if (mate[at(u)] == 0 && !rows[at(u - 1)].empty()) unmatched.push_back(u);
  if (unmatched.empty()) return mate;
  std::vector<std::int32_t> root(2 * at(n) + 1, 0), parent(2 * at(n) + 1, 0), leaf(at(n) + 1, 0);
  std::vector<bool> reached(2 * at(n) + 1, false);
  leaf[0] = 1;
  const auto searching = [&](std::int32_t u) { return leaf[at(root[at(u)])] == 0; };
  const auto last_searching_row = [&](std::int32_t c) {
    for (auto it = cols[at(c)].rbegin(); it != cols[at(c)].rend(); ++it)
      if (searching(*it)) return *it;
    return 0;
  };
  // Column vertex v joins the tree of row u; returns the row the tree grows on to, 0 if none.
  const auto join = [&](std::int32_t v, std::int32_t u) {
    const std::int32_t r = root[at(u)];
    root[at(v)] = r;
    parent[at(v)] = u;
    reached[at(v)] = true;
    const std::int32_t w = mate[at(v)];
    if (w == 0) leaf[at(r)] = v;
    else root[at(w)] = r;
    return w;
  };
  std::vector<std::int32_t> frontier = unmatched;
  for (std::int32_t u : unmatched) root[at(u)] = u;
  std::int32_t not_reached = n;
  for (;;) {
    while (!frontier.empty()) {
      std::vector<std::int32_t> next;
      if (static_cast<float>(frontier.size()) > static_cast<float>(not_reached) / 5.0f) {
        for (std::int32_t c = 1; c <= n; ++c) {
          if (reached[at(n + c)]) continue;
          const std::int32_t u = last_searching_row(c);
          if (u == 0) continue;
          if (const std::int32_t w = join(n + c, u)) next.push_back(w);
        }
      } else {
        for (std::int32_t u : frontier) {
          for (std::int32_t c : rows[at(u - 1)]) {
            if (!searching(u)) break;
            if (reached[at(n + c)]) continue;
            if (const std::int32_t w = join(n + c, u)) next.push_back(w);
          }
        }
      }
      not_reached -= static_cast<std::int32_t>(next.size());
      frontier = next;
    }
    std::vector<std::int32_t> still;
    for (std::int32_t u : unmatched) {
      if (leaf[at(u)] == 0) {
        still.push_back(u);
        continue;
      }
      for (std::int32_t v = leaf[at(u)]; v != 0;) {
        const std::int32_t p = parent[at(v)], w = mate[at(p)];
        mate[at(v)] = p;
        mate[at(p)] = v;
        v = w;
      }
    }
    if (still.size() == unmatched.size() || still.empty()) break;
    std::int32_t active = 0, renewable = 0;
    for (std::int32_t u = 1; u <= n; u += 100)
      if (searching(u)) ++active;
    for (std::int32_t c = 1; c <= n; c += 100)
      if (root[at(n + c)] != 0 && leaf[at(root[at(n + c)])] != 0) ++renewable;
    frontier.clear();
    if (static_cast<float>(renewable) / 5.0f > static_cast<float>(active)) {
      for (std::int32_t c = 1; c <= n; ++c) {
        reached[at(n + c)] = false;
        root[at(n + c)] = 0;
      }
      for (std::int32_t u = 1; u <= n; ++u)
        if (searching(u)) root[at(u)] = 0;
      for (std::int32_t u : still) root[at(u)] = u;
      frontier = still;
      not_reached = n;
    } else {
      for (std::int32_t c = 1; c <= n; ++c) {
        const std::int32_t r = root[at(n + c)];
        if (r == 0 || leaf[at(r)] == 0) continue;
        reached[at(n + c)] = false;
        root[at(n + c)] = 0;
        const std::int32_t u = last_searching_row(c);
        if (u == 0) continue;
        if (const std::int32_t w = join(n + c, u)) frontier.push_back(w);
      }
      not_reached = n - static_cast<std::int32_t>(frontier.size());
    }
    unmatched = still;
  }
  return mate;
}

// Writes the rule's matching of `rows` into iperm as the matching writes its result (column c's
// row at c - 1; a column without one keeps what iperm held) and returns its size.
std::int32_t rule_into_iperm(const std::vector<std::vector<std::int32_t>>& rows, std::vector<std::int32_t>& iperm) {
  const auto n = static_cast<std::int32_t>(rows.size());
  const std::vector<std::int32_t> want = maximum_matching_by_rule(rows);
  std::int32_t numnz = 0;
  for (std::int32_t u = 1; u <= n; ++u) {
    const std::int32_t v = want[static_cast<std::size_t>(u)];
    if (v == 0) continue;
    iperm[static_cast<std::size_t>(v - n - 1)] = u;
    ++numnz;
  }
  return numnz;
}

// The transversal is the one the rule gives, pair for pair, through every step of the search:
// on random patterns whose rows may list a column twice, whose columns hold from none to many
// rows, some of them structurally singular, and sparse and large enough that the search takes
// bottom-up layers, several phases, rebuilt and grafted forests, and frontiers of many thousand
// rows (the last shapes: the search's queues grow as they fill). Every other pattern ends in two
// rows on one column of their own, a dead end: the tree of the one left free stays small and
// searching while the others grow, so that the next phase rebuilds its forest.
TEST_F(Matching, TransversalFollowsItsRule) {
  std::mt19937 rng(77);
  struct Shape {
    std::int32_t n;
    double per_row;   // mean entries of a row
    double repeat;    // chance that a row lists one of its columns a second time
    double empty;     // chance that a row is empty (the pattern is then singular)
    std::int32_t hub;  // columns 1..hub are in many rows (0: none)
    bool diagonal;     // row i has column i somewhere on its list: a full matching exists
  } shapes[] = {{6, 1.5, 0.3, 0.1, 0, false},     {40, 2.0, 0.1, 0.0, 0, false},
                {300, 2.2, 0.05, 0.02, 3, false}, {1500, 2.5, 0.02, 0.0, 0, false},
                {3000, 1.6, 0.01, 0.0, 10, false}, {5000, 3.0, 0.0, 0.01, 0, false},
                {800, 1.5, 0.05, 0.0, 0, true},   {2000, 2.0, 0.0, 0.0, 0, true},
                {60000, 2.0, 0.0, 0.0, 0, false}, {40000, 1.8, 0.0, 0.0, 0, true}};
  for (const auto& s : shapes) {
    for (int rep = 0; rep < 4; ++rep) {
      std::uniform_int_distribution<std::int32_t> column(1, s.n), hubs(1, std::max(s.hub, 1));
      std::poisson_distribution<int> count(s.per_row);
      std::bernoulli_distribution repeat(s.repeat), empty(s.empty), to_hub(0.2);
      std::vector<std::vector<std::int32_t>> rows(static_cast<std::size_t>(s.n));
      for (std::int32_t i = 1; i <= s.n; ++i) {
        auto& r = rows[static_cast<std::size_t>(i - 1)];
        if (empty(rng)) continue;
        for (int k = std::max(1, count(rng)); k > 0; --k) r.push_back(s.hub > 0 && to_hub(rng) ? hubs(rng) : column(rng));
        if (s.diagonal) r.insert(r.begin() + std::uniform_int_distribution<std::size_t>(0, r.size())(rng), i);
        if (repeat(rng)) r.push_back(r.front());
      }
      if (rep % 2 == 1) {
        const auto last = static_cast<std::int32_t>(rows.size()) + 1;
        rows.push_back({last});
        rows.push_back({last});
      }
      const auto n = static_cast<std::int32_t>(rows.size());
      std::vector<std::int32_t> iperm;
      const std::int32_t numnz = match(rows, iperm);
      expect_valid(rows, iperm, numnz);
      std::vector<std::int32_t> want_iperm(static_cast<std::size_t>(n), 0);
      const std::int32_t want_numnz = rule_into_iperm(rows, want_iperm);
      EXPECT_EQ(numnz, want_numnz) << "n=" << s.n << " rep=" << rep;
      EXPECT_EQ(iperm, want_iperm) << "n=" << s.n << " rep=" << rep;
    }
  }
}

// Rows as lists of columns, written as the matching reads them.
struct row_pattern {
  std::vector<std::int32_t> icn, ip;
  explicit row_pattern(const std::vector<std::vector<std::int32_t>>& rows) {
    for (const auto& r : rows) {
      ip.push_back(static_cast<std::int32_t>(icn.size()) + 1);
      icn.insert(icn.end(), r.begin(), r.end());
    }
    icn.push_back(0);
  }
  std::int32_t licn() const { return static_cast<std::int32_t>(icn.size()) - 1; }
};

// A column left unmatched keeps what IPERM held for it, and a matched one gets its row as the
// rule gives it: singular patterns (empty rows, rows that share their only column, rows whose
// columns all lie in a few others' lists), IPERM prefilled with a mark of its own for each
// column.
TEST_F(Matching, ColumnsLeftUnmatchedKeepWhatIpermHeld) {
  std::mt19937 rng(2027);
  struct Shape {
    std::int32_t n;
    double per_row, empty;
    std::int32_t narrow;  // rows from the second half take their columns from 1..narrow (0: any)
  } const shapes[] = {{5, 1.0, 0.3, 0}, {60, 1.5, 0.1, 0}, {400, 2.0, 0.05, 20}, {3000, 1.2, 0.02, 0},
                      {3000, 2.5, 0.0, 200}};
  std::vector<std::vector<std::vector<std::int32_t>>> patterns = {
      {{1}, {}, {1, 3}}, {{2}, {2}, {2}}, {{}, {}, {}}, {{1, 2}, {1, 2}, {1, 2}, {4}}};
  for (const Shape& s : shapes) {
    std::uniform_int_distribution<std::int32_t> any(1, s.n), few(1, std::max(s.narrow, 1));
    std::poisson_distribution<int> count(s.per_row);
    std::bernoulli_distribution empty(s.empty);
    std::vector<std::vector<std::int32_t>> rows(static_cast<std::size_t>(s.n));
    for (std::int32_t i = 1; i <= s.n; ++i) {
      if (empty(rng)) continue;
      auto& r = rows[static_cast<std::size_t>(i - 1)];
      for (int k = std::max(1, count(rng)); k > 0; --k) r.push_back(s.narrow > 0 && i > s.n / 2 ? few(rng) : any(rng));
    }
    patterns.push_back(std::move(rows));
  }
  for (std::size_t p = 0; p < patterns.size(); ++p) {
    const auto& rows = patterns[p];
    const auto n = static_cast<std::int32_t>(rows.size());
    row_pattern pat(rows);
    std::vector<std::int32_t> iperm(static_cast<std::size_t>(n));
    for (std::int32_t c = 1; c <= n; ++c) iperm[static_cast<std::size_t>(c - 1)] = -1000 - c;
    std::int32_t numnz = -1;
    mc21_methods::mc21a_interface(n, vz::view_of(pat.icn.data(), static_cast<std::int64_t>(pat.icn.size())), pat.licn(),
                                  vz::view_of(pat.ip.data(), n), vz::view_of(iperm.data(), n), numnz);
    std::vector<std::int32_t> want_iperm(static_cast<std::size_t>(n));
    for (std::int32_t c = 1; c <= n; ++c) want_iperm[static_cast<std::size_t>(c - 1)] = -1000 - c;
    const std::int32_t want_numnz = rule_into_iperm(rows, want_iperm);
    EXPECT_LT(want_numnz, n) << "pattern " << p << " is meant to be singular";
    EXPECT_EQ(numnz, want_numnz) << "pattern " << p;
    EXPECT_EQ(iperm, want_iperm) << "pattern " << p;
  }
}

// The matching made in a zeroed IPERM (as the analysis makes it, on the graph made with the
// compressed pattern or on one made from rows) is the rule's, pair for pair, columns left
// unmatched at 0: small patterns that need an augmenting path or are singular, and random ones
// large and sparse enough for several phases of the search, some singular. An IPERM that is not
// zero is refused where checks are on.
TEST_F(Matching, MatchingMadeInZeroedIpermIsTheRulesMatching) {
  std::vector<std::vector<std::vector<std::int32_t>>> patterns = {
      {{1, 2}, {1}, {2, 3}}, {{2, 4}, {1}, {4, 2, 3}, {}, {5}}, {{}, {3, 1, 2}, {2}, {}},
      {{1}, {1, 2}, {1, 2}, {3}}, {{1, 2}, {1, 2}, {1, 2}, {4}}, {{1}}, {{}}};
  std::mt19937 rng(3141);
  for (const std::int32_t n : {300, 3000, 3000, 5000}) {
    std::uniform_int_distribution<std::int32_t> any(1, n), few(1, 40);
    std::poisson_distribution<int> count(patterns.size() % 2 == 0 ? 1.6 : 2.4);
    std::bernoulli_distribution empty(n == 5000 ? 0.01 : 0.0), narrow(0.15);
    std::vector<std::vector<std::int32_t>> lists(static_cast<std::size_t>(n));
    for (auto& l : lists) {
      if (empty(rng)) continue;
      for (int k = std::max(1, count(rng)); k > 0; --k) {
        const std::int32_t r = narrow(rng) ? few(rng) : any(rng);
        if (std::find(l.begin(), l.end(), r) == l.end()) l.push_back(r);
      }
    }
    patterns.push_back(std::move(lists));
  }
  for (std::size_t p = 0; p < patterns.size(); ++p) {
    SCOPED_TRACE("pattern " + std::to_string(p));
    const auto& columns = patterns[p];
    const auto n = static_cast<std::int32_t>(columns.size());
    // The graph's rows: each column's rows in reverse order, as graph_from_columns writes them.
    std::vector<std::vector<std::int32_t>> rows;
    for (const auto& c : columns) rows.emplace_back(c.rbegin(), c.rend());
    std::vector<std::int32_t> want(static_cast<std::size_t>(n), 0);
    const std::int32_t want_numnz = rule_into_iperm(rows, want);

    by_columns e = entries_by_columns(columns);
    std::vector<std::int32_t> form(e.irn.size(), -7);
    graphgenbp::graph made;
    ASSERT_TRUE(mc21_methods::graph_from_columns(made, n, e.irn.data(), e.cs.data(), form.data(), std::move(e.counts)));
    std::vector<std::int32_t> got(static_cast<std::size_t>(n), 0);
    std::int32_t numnz = -1;
    mc21_methods::mc21a_into_zeroed(std::move(made), vz::view_of(got.data(), n), numnz);
    EXPECT_EQ(numnz, want_numnz);
    EXPECT_EQ(got, want);

    const row_pattern pat(rows);
    graphgenbp::graph g;
    mc21_methods::graph_from_data(g, n, pat.icn.data(), pat.licn(), pat.ip.data());
    std::vector<std::int32_t> from_rows(static_cast<std::size_t>(n), 0);
    numnz = -1;
    mc21_methods::mc21a_into_zeroed(std::move(g), vz::view_of(from_rows.data(), n), numnz);
    EXPECT_EQ(numnz, want_numnz);
    EXPECT_EQ(from_rows, want);
  }
#if defined(VZ_CHECKS) && VZ_CHECKS
  const auto not_zero = [] {
    const row_pattern pat({{1}, {2}});
    graphgenbp::graph g;
    mc21_methods::graph_from_data(g, 2, pat.icn.data(), pat.licn(), pat.ip.data());
    std::vector<std::int32_t> iperm = {0, 5};
    std::int32_t numnz = 0;
    mc21_methods::mc21a_into_zeroed(std::move(g), vz::view_of(iperm.data(), 2), numnz);
  };
  EXPECT_DEATH(not_zero(), "IPERM not zero");
#endif
}

// Rows that all fall to one on the walk of one column, each with its other entry deep in one
// long list: the initial matching follows its rule, and each of those rows finds its column by
// one read of the column's mark (a walk back to each list's mark would read about N * N / 2), the
// whole matching still a valid maximum one.
TEST_F(Matching, RowsOfALongListFindTheirColumnInFewReads) {
  constexpr std::int32_t n = 20000;
  const auto rows_of = [](std::function<std::vector<std::int32_t>(std::int32_t)> f) {
    std::vector<std::vector<std::int32_t>> rows;
    for (std::int32_t i = 1; i <= n; ++i) rows.push_back(f(i));
    return rows;
  };
  struct Case {
    const char* name;
    std::vector<std::vector<std::int32_t>> rows;
    std::int32_t size;  // of a maximum matching
  } const cases[] = {
      {"every row in columns 1 and 2", rows_of([](std::int32_t) { return std::vector<std::int32_t>{1, 2}; }), 2},
      {"every row in column 1 and the last", rows_of([](std::int32_t) { return std::vector<std::int32_t>{1, n}; }), 2},
      {"columns 1 and 2, every other row its own column too",
       rows_of([](std::int32_t i) { return i % 2 == 0 && i > 2 ? std::vector<std::int32_t>{1, 2, i} : std::vector<std::int32_t>{1, 2}; }),
       n / 2 + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const row_pattern p(c.rows);
    graphgenbp::graph g;
    mc21_methods::graph_from_data(g, n, p.icn.data(), p.licn(), p.ip.data());
    const std::uint64_t before = graphgenbp::place_reads();
    const std::vector<std::int32_t> mate = initial_matching(g);
    const std::uint64_t reads = graphgenbp::place_reads() - before;
    EXPECT_EQ(mate, initial_matching_by_rule(c.rows));
    // Every row but the first two falls to one and reads its column's mark once.
    EXPECT_GE(reads, static_cast<std::uint64_t>(n - 2));
    EXPECT_LE(reads, static_cast<std::uint64_t>(n));
    mc21_methods::free_graph(g);
    graphgenbp::release_work();
    std::vector<std::int32_t> iperm;
    const std::int32_t numnz = match(c.rows, iperm);
    EXPECT_EQ(numnz, c.size);
    expect_valid(c.rows, iperm, numnz);
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
