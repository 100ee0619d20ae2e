#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/state.hpp"
#include "lu/lu_views.hpp"
#include "lu_default_path.hpp"
#include "lu/ma48_controls.hpp"
#include "lu/ma48mod.hpp"
#include "lu/ma50flo.hpp"
#include "lu/cplog9.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

struct Entries {
  std::int32_t n = 0;
  std::vector<std::int32_t> row, col;
  std::vector<float> val;
  void add(std::int32_t i, std::int32_t j, float v) {
    row.push_back(i);
    col.push_back(j);
    val.push_back(v);
  }
  std::int32_t ne() const { return static_cast<std::int32_t>(row.size()); }
};

// The entries `given` (row, column) of a matrix of order n, in column order (each column's in
// the order given) or shuffled: 4 where the row is the column, 1 elsewhere.
Entries entries_given(std::vector<std::array<std::int32_t, 2>> given, std::int32_t n, bool column_order,
                      std::mt19937& rng) {
  if (column_order)
    std::stable_sort(given.begin(), given.end(), [](const auto& x, const auto& y) { return x[1] < y[1]; });
  else
    std::shuffle(given.begin(), given.end(), rng);
  Entries e;
  e.n = n;
  for (const auto& g : given) e.add(g[0], g[1], g[0] == g[1] ? 4.0f : 1.0f);
  return e;
}

struct Analysis {
  std::int32_t ne = 0, la = 0;
  std::vector<float> a;
  std::vector<std::int32_t> irn, jcn, keep, info;
  float rinfo = 0.0f;
  vz::farray<std::int32_t> lindepj;
  // The structure's statistics the analysis left (kvma48a2): the entries of the triangular
  // blocks (their zero diagonals with them) and those off the diagonal blocks.
  std::int32_t tri_nz = -1, offdiag_nz = -1;
  std::int32_t nb() const;
};

class CleanAnalysis : public vz::test::VzTest {
 protected:
  // CNTL(4), the tolerance on pivots, when not negative (otherwise MA48I's).
  float tolerance = -1.0f;
  // Where ma48a_clean_given finds the entries' rows and columns: in arrays apart (IRN/JCN(1..NE)
  // then hold `junk` when the analysis starts); in IRN(1..NE) and JCN(1..NE) themselves; or the
  // rows in IRN(NE+1..2NE), the room the analysis works in, and the columns apart (IRN and
  // JCN(1..NE) hold `junk`). `none`: ma48a_clean, with the entries in IRN/JCN(1..NE).
  enum class Given { none, apart, themselves, rows_in_room };
  Analysis run(const Entries& e, std::int32_t job = 1, std::int32_t la_shrink = 0, std::int32_t m = -1,
               Given given = Given::none, std::int32_t junk = 0) {
    Analysis r;
    const std::int32_t n = e.n;
    if (m < 0) m = n;
    r.ne = e.ne();
    r.la = std::max(2 * r.ne - la_shrink, 1);
    r.a.assign(static_cast<std::size_t>(std::max(r.la, 1)), 0.0f);
    r.irn.assign(static_cast<std::size_t>(std::max(r.la, 1)), 0);
    r.jcn.assign(static_cast<std::size_t>(std::max(r.ne, 1)), 0);
    std::copy(e.val.begin(), e.val.end(), r.a.begin());
    if (given == Given::apart || given == Given::rows_in_room) {
      std::fill(r.irn.begin(), r.irn.begin() + r.ne, junk);
      std::fill(r.jcn.begin(), r.jcn.begin() + r.ne, junk);
    } else {
      std::copy(e.row.begin(), e.row.end(), r.irn.begin());
      std::copy(e.col.begin(), e.col.end(), r.jcn.begin());
    }
    const std::int32_t* rows = e.row.data();
    const std::int32_t* cols = e.col.data();
    if (given == Given::themselves) {
      rows = r.irn.data();
      cols = r.jcn.data();
    } else if (given == Given::rows_in_room) {
      std::copy(e.row.begin(), e.row.end(), r.irn.begin() + r.ne);
      rows = r.irn.data() + r.ne;
    }
    r.keep.assign(static_cast<std::size_t>(vz::ma48_keep_length(std::max(m, 1), std::max(n, 1), std::max(n, 1), false)), 0);
    r.info.assign(12, -99);
    std::vector<float> cntl(5);
    std::vector<std::int32_t> icntl(9);
    ma48i(vz::view_of(cntl.data(), 5), vz::view_of(icntl.data(), 9));
    if (tolerance >= 0.0f) cntl[3] = tolerance;
    if (given != Given::none) {
      const std::function<void()> none;
      ma48mod::ma48a_clean_given(m, n, r.ne, job, r.la, vz::view_of(r.a.data(), static_cast<std::int64_t>(r.a.size())),
                                 vz::view_of(r.irn.data(), static_cast<std::int64_t>(r.irn.size())),
                                 vz::view_of(r.jcn.data(), static_cast<std::int64_t>(r.jcn.size())),
                                 vz::view_of(r.keep.data(), static_cast<std::int64_t>(r.keep.size())),
                                 vz::view_of(cntl.data(), 5), vz::view_of(icntl.data(), 9),
                                 vz::view_of(r.info.data(), 12), r.rinfo, r.lindepj, rows, cols, none);
      r.tri_nz = kvma48a2::totnztriangblocks;
      r.offdiag_nz = kvma48a2::totnzoffdiagonal;
      return r;
    }
    ma48mod::ma48a_clean(m, n, r.ne, job, r.la, vz::view_of(r.a.data(), static_cast<std::int64_t>(r.a.size())),
                         vz::view_of(r.irn.data(), static_cast<std::int64_t>(r.irn.size())),
                         vz::view_of(r.jcn.data(), static_cast<std::int64_t>(r.jcn.size())),
                         vz::view_of(r.keep.data(), static_cast<std::int64_t>(r.keep.size())),
                         vz::view_of(cntl.data(), 5), vz::view_of(icntl.data(), 9),
                         vz::view_of(r.info.data(), 12), r.rinfo, r.lindepj);
    r.tri_nz = kvma48a2::totnztriangblocks;
    r.offdiag_nz = kvma48a2::totnzoffdiagonal;
    return r;
  }

  // Checks the permutations, the block upper triangular storage and the entry map.
  static void expect_consistent(const Entries& e, const Analysis& r) {
    const std::int32_t n = e.n;
    const vz::ma48_keep_offsets off(n, n);
    auto K = [&](std::int32_t k) { return r.keep[static_cast<std::size_t>(k - 1)]; };
    std::vector<int> seen_r(static_cast<std::size_t>(n) + 1, 0), seen_c(static_cast<std::size_t>(n) + 1, 0);
    for (std::int32_t i = 1; i <= n; ++i) {
      ASSERT_GE(K(i), 1);
      ASSERT_LE(K(i), n);
      ++seen_r[static_cast<std::size_t>(K(i))];
      ASSERT_GE(K(n + i), 1);
      ASSERT_LE(K(n + i), n);
      ++seen_c[static_cast<std::size_t>(K(n + i))];
    }
    for (std::int32_t i = 1; i <= n; ++i) {
      EXPECT_EQ(seen_r[static_cast<std::size_t>(i)], 1);
      EXPECT_EQ(seen_c[static_cast<std::size_t>(i)], 1);
    }
    const std::int32_t nb = K(off.kblock + 3);
    std::vector<std::int32_t> block_of(static_cast<std::size_t>(n) + 1), first_of(static_cast<std::size_t>(nb) + 1);
    std::int32_t s = 1;
    for (std::int32_t jb = 1; jb <= nb; ++jb) {
      const std::int32_t nc = K(off.nblock + 3 * jb);
      first_of[static_cast<std::size_t>(jb)] = s;
      for (std::int32_t j = s; j < s + nc; ++j) block_of[static_cast<std::size_t>(j)] = jb;
      s += nc;
    }
    ASSERT_EQ(s, n + 1);
    // Stored structure: position -> (row, column) in the final numbering.
    const std::int32_t nz = K(off.iptro + n + 1) - 1;
    std::vector<std::int32_t> pos_col(static_cast<std::size_t>(nz) + 1, 0);
    for (std::int32_t j = 1; j <= n; ++j) {
      const std::int32_t jb = block_of[static_cast<std::size_t>(j)];
      const bool tri = K(off.mblock + 3 * jb) < 0;
      for (std::int32_t p = K(off.iptrd + j); p < K(off.iptrd + j + 1); ++p) {
        pos_col[static_cast<std::size_t>(p)] = j;
        const std::int32_t i = r.irn[static_cast<std::size_t>(p - 1)];
        EXPECT_EQ(block_of[static_cast<std::size_t>(i)], jb) << "diagonal-block entry outside its block";
        if (tri) {
          if (p == K(off.iptrd + j)) EXPECT_EQ(i, j) << "triangular column without its diagonal first";
          else EXPECT_LT(i, j) << "triangular block not upper triangular";
        }
      }
      for (std::int32_t p = K(off.iptro + j); p < K(off.iptro + j + 1); ++p) {
        pos_col[static_cast<std::size_t>(p)] = j;
        EXPECT_LT(r.irn[static_cast<std::size_t>(p - 1)], first_of[static_cast<std::size_t>(jb)]);
      }
    }
    // Entry map: every in-range entry lands on its own row and column.
    const std::int32_t ne = e.ne();
    for (std::int32_t k = 1; k <= ne; ++k) {
      std::int32_t p = r.jcn[static_cast<std::size_t>(k - 1)];
      if (k == 1) p = std::abs(p);
      const std::int32_t i = e.row[static_cast<std::size_t>(k - 1)], j = e.col[static_cast<std::size_t>(k - 1)];
      if (i < 1 || i > n || j < 1 || j > n) {
        EXPECT_EQ(p, ne);
        continue;
      }
      ASSERT_GE(p, 1);
      ASSERT_LE(p, nz);
      EXPECT_EQ(r.irn[static_cast<std::size_t>(p - 1)], K(i));
      EXPECT_EQ(K(n + pos_col[static_cast<std::size_t>(p)]), j);
    }
    // Off the diagonal blocks, each column's entries lie in the order they were given, an entry
    // given more than once at the place of its last: taken from the last entry back to the
    // first, the positions that no later entry took fall within each column.
    std::vector<char> taken(static_cast<std::size_t>(nz) + 1, 0);
    std::vector<std::int32_t> below(static_cast<std::size_t>(n) + 1, nz + 1);  // by final column
    for (std::int32_t k = ne; k >= 1; --k) {
      const std::int32_t i = e.row[static_cast<std::size_t>(k - 1)], j = e.col[static_cast<std::size_t>(k - 1)];
      if (i < 1 || i > n || j < 1 || j > n) continue;
      const std::int32_t p = std::abs(r.jcn[static_cast<std::size_t>(k - 1)]);
      if (p < K(off.iptro + 1) || taken[static_cast<std::size_t>(p)] != 0) continue;
      taken[static_cast<std::size_t>(p)] = 1;
      std::int32_t& last = below[static_cast<std::size_t>(pos_col[static_cast<std::size_t>(p)])];
      EXPECT_LT(p, last) << "entry " << k << " off the diagonal blocks out of the order given";
      last = p;
    }
    // The statistics, counted from the entries (each row of a column once) and the blocks the
    // permutations put them in: a triangular block stores a diagonal for each of its columns,
    // whether an entry falls there or not.
    std::vector<std::int32_t> place_of_col(static_cast<std::size_t>(n) + 1);
    for (std::int32_t q = 1; q <= n; ++q) place_of_col[static_cast<std::size_t>(K(n + q))] = q;
    std::vector<std::pair<std::int32_t, std::int32_t>> places;
    for (std::int32_t k = 0; k < ne; ++k) {
      const std::int32_t i = e.row[static_cast<std::size_t>(k)], j = e.col[static_cast<std::size_t>(k)];
      if (i >= 1 && i <= n && j >= 1 && j <= n) places.emplace_back(K(i), place_of_col[static_cast<std::size_t>(j)]);
    }
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    std::int32_t tri = 0, off_blocks = 0;
    for (std::int32_t j = 1; j <= n; ++j)
      if (K(off.mblock + 3 * block_of[static_cast<std::size_t>(j)]) < 0) ++tri;
    for (const auto& [pi, pj] : places) {
      const std::int32_t bi = block_of[static_cast<std::size_t>(pi)], bj = block_of[static_cast<std::size_t>(pj)];
      if (bi != bj) ++off_blocks;
      else if (K(off.mblock + 3 * bj) < 0 && pi != pj) ++tri;
    }
    EXPECT_EQ(r.tri_nz, tri);
    EXPECT_EQ(r.offdiag_nz, off_blocks);
  }

  static Entries random_matrix(std::int32_t n, double density, unsigned seed, bool diag = true) {
    std::mt19937 rng(seed);
    std::bernoulli_distribution pick(density);
    std::uniform_real_distribution<float> val(-1.0f, 1.0f);
    Entries e;
    e.n = n;
    for (std::int32_t j = 1; j <= n; ++j)
      for (std::int32_t i = 1; i <= n; ++i)
        if ((diag && i == j) || pick(rng)) e.add(i, j, val(rng) + (i == j ? 2.0f : 0.0f));
    return e;
  }
};

TEST_F(CleanAnalysis, ArgumentErrors) {
  Entries two;
  two.n = 2;
  two.add(1, 1, 1.0f);
  two.add(2, 2, 1.0f);
  struct Case {
    const char* name;
    std::int32_t job, la_shrink, m, info1, info3;
  } cases[] = {{"JOB 0", 0, 0, -1, -6, -99}, {"JOB 4", 4, 0, -1, -6, -99},
               {"LA one short", 1, 1, -1, -3, 4},  {"not square", 1, 0, 3, -1, -99}};
  for (const auto& c : cases) {
    Analysis r = run(two, c.job, c.la_shrink, c.m);
    EXPECT_EQ(r.info[0], c.info1) << c.name;
    EXPECT_EQ(r.info[2], c.info3) << c.name;
  }
  Entries empty;
  empty.n = 0;
  EXPECT_EQ(run(empty).info[0], -1);
  empty.n = 3;
  EXPECT_EQ(run(empty).info[0], -2);
  EXPECT_EQ(out(), "");
}

TEST_F(CleanAnalysis, UpperTriangularIsOneTriangularBlock) {
  Entries e;
  e.n = 4;
  for (std::int32_t j = 1; j <= 4; ++j)
    for (std::int32_t i = 1; i <= j; ++i) e.add(i, j, i == j ? (j == 3 ? 0.0f : 2.0f) : 1.0f);
  Analysis r = run(e);
  EXPECT_EQ(r.info[0], 0);
  const vz::ma48_keep_offsets off(4, 4);
  EXPECT_EQ(r.keep[static_cast<std::size_t>(off.kblock + 3 - 1)], 1);
  EXPECT_EQ(r.keep[static_cast<std::size_t>(off.mblock + 3 - 1)], -4);
  EXPECT_EQ(r.info[4], 3);  // the zero diagonal value is not counted
  EXPECT_EQ(r.info[9], 4);
  expect_consistent(e, r);

  Entries one;
  one.n = 1;
  one.add(1, 1, 5.0f);
  Analysis r1 = run(one);
  EXPECT_EQ(r1.info[0], 0);
  EXPECT_EQ(r1.info[4], 1);
  expect_consistent(one, r1);
}

TEST_F(CleanAnalysis, DuplicatesAndOutOfRangeEntries) {
  Entries e;
  e.n = 3;
  e.add(1, 1, 1.0f);
  e.add(2, 2, 1.0f);
  e.add(3, 3, 1.0f);
  e.add(2, 1, 4.0f);
  e.add(2, 1, 5.0f);  // duplicate of the entry before
  Analysis r = run(e);
  EXPECT_EQ(r.info[0], 1);
  EXPECT_EQ(r.info[10], 1);
  EXPECT_LT(r.jcn[0], 0);
  EXPECT_EQ(r.jcn[3], r.jcn[4]);
  expect_consistent(e, r);

  Entries o;
  o.n = 3;
  o.add(1, 1, 1.0f);
  o.add(0, 2, 9.0f);
  o.add(2, 2, 1.0f);
  o.add(3, 3, 1.0f);
  o.add(1, 3, 2.0f);
  Analysis ro = run(o);
  EXPECT_EQ(ro.info[0], 1);
  EXPECT_EQ(ro.info[11], 1);
  EXPECT_EQ(ro.jcn[1], o.ne());
  expect_consistent(o, ro);
}

TEST_F(CleanAnalysis, StructurallySingularListsRowsAndColumns) {
  Entries e;
  e.n = 3;
  e.add(1, 1, 1.0f);
  e.add(2, 1, 1.0f);
  e.add(3, 3, 1.0f);
  e.add(1, 3, 1.0f);  // column 2 empty; rows 1 and 2 compete for column 1
  Analysis r = run(e);
  EXPECT_EQ(r.info[0], -4);
  EXPECT_EQ(r.info[9], 2);
  EXPECT_EQ(r.keep[3], 2);  // KEEP(M+1): the column without a match
  EXPECT_GE(r.keep[0], 1);  // the row left without a match
  EXPECT_LE(r.keep[0], 3);
}

// Entries in column order, with columns that have none at the start, between others (one, or a
// run of them) and at the end: read as the column lists themselves they give what the lists built
// from the entries give (every output array), and the matching covers exactly the columns that
// have an entry (each holds its diagonal). A case without an empty column but with a row given
// twice runs the whole analysis.
TEST_F(CleanAnalysis, EmptyColumnsOfEntriesInColumnOrder) {
  const std::int32_t n = 9;
  struct Case {
    const char* name;
    std::vector<std::int32_t> empty;  // the columns without an entry
    bool twice;                       // row 3 given twice in column 2
  } cases[] = {{"one between others", {5}, false},
               {"the first two", {1, 2}, false},
               {"a run of three between others", {3, 4, 5}, false},
               {"the last two", {8, 9}, false},
               {"the first, one between and the last", {1, 6, 9}, false},
               {"all but the first", {2, 3, 4, 5, 6, 7, 8, 9}, false},
               {"none, a row twice", {}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Entries e;
    e.n = n;
    for (std::int32_t j = 1; j <= n; ++j) {
      if (std::find(c.empty.begin(), c.empty.end(), j) != c.empty.end()) continue;
      std::vector<std::int32_t> rows = {j, j % n + 1, (j + 3) % n + 1};
      std::sort(rows.begin(), rows.end());
      for (std::int32_t i : rows) {
        e.add(i, j, i == j ? 8.0f : 1.0f + 0.1f * static_cast<float>(i));
        if (c.twice && j == 2 && i == 3) e.add(i, j, 0.5f);
      }
    }
    Analysis r[2];
    for (int lists = 1; lists >= 0; --lists) {
      vz::state::reset_all();
      m_ma50flo::attempt_reuse = false;
      ma48mod::lists_from_column_order = lists == 1;
      r[lists] = run(e);
    }
    ma48mod::lists_from_column_order = true;
    const std::int32_t rank = n - static_cast<std::int32_t>(c.empty.size());
    EXPECT_EQ(r[1].info[9], rank);
    EXPECT_EQ(r[1].info[0], rank < n ? -4 : c.twice ? 1 : 0);  // 1: a warning of the repeat
    EXPECT_EQ(r[1].info, r[0].info);
    EXPECT_EQ(r[1].keep, r[0].keep);
    EXPECT_EQ(r[1].irn, r[0].irn);
    EXPECT_EQ(r[1].jcn, r[0].jcn);
    EXPECT_EQ(r[1].a, r[0].a);
    if (rank == n) {
      EXPECT_EQ(r[1].info[10], 1);
      expect_consistent(e, r[1]);
    }
  }
}

// Entries in column order long enough to be read in runs of several dozen, with columns that
// have none, entries out of range and columns that fall back, each at the start, inside a run, at
// a run's first entry or among the last entries: read as the column lists themselves they give
// what the lists built from the entries give (every output array), as the first analysis and as
// one after an analysis of another pattern whose matching it may take again.
TEST_F(CleanAnalysis, LongerEntriesInColumnOrderWithGapsAndBadEntries) {
  const std::int32_t n = 60;
  // Column j holds rows j, j+1 and j+4 (wrapped to 1 .. n), three entries a column: entry
  // 3j-2 starts column j (without columns left empty), entry 34 starts column 12.
  const auto rows_of = [n](std::int32_t j) {
    std::vector<std::int32_t> rows = {j, j % n + 1, (j + 3) % n + 1};
    std::sort(rows.begin(), rows.end());
    return rows;
  };
  struct Change {
    std::int32_t k;         // the entry (1-based; 0 counts back from the last: 0 is the last)
    std::int32_t row, col;  // its new row or column, or -1 to keep it; -2 for its column less 2
  };
  struct Case {
    const char* name;
    std::vector<std::int32_t> empty;  // the columns without an entry
    std::vector<Change> changes;
  } cases[] = {{"none", {}, {}},
               {"one empty at a run's first entry", {12}, {}},
               {"three empty inside a run", {20, 21, 22}, {}},
               {"the first and the last empty", {1, n}, {}},
               {"the last three empty", {n - 2, n - 1, n}, {}},
               {"a row out of range inside a run", {}, {{40, 0, -1}}},
               {"a row past the last among the last entries", {}, {{-1, n + 1, -1}}},
               {"the last entry's column past the last", {}, {{0, -1, n + 1}}},
               {"the first entry's column out of range", {}, {{1, -1, 0}}},
               {"a column falls back inside a run", {}, {{70, -1, -2}}},
               {"a column falls back at a run's first entry", {}, {{34, -1, -2}}},
               {"a column falls back among the last entries", {}, {{-2, -1, -2}}}};
  const auto entries = [&](const Case& c) {
    Entries e;
    e.n = n;
    for (std::int32_t j = 1; j <= n; ++j) {
      if (std::find(c.empty.begin(), c.empty.end(), j) != c.empty.end()) continue;
      for (std::int32_t i : rows_of(j)) e.add(i, j, i == j ? 8.0f : 1.0f + 0.1f * static_cast<float>(i));
    }
    for (const Change& ch : c.changes) {
      const std::size_t k = static_cast<std::size_t>(ch.k >= 1 ? ch.k - 1 : e.ne() - 1 + ch.k);
      if (ch.row != -1) e.row[k] = ch.row;
      if (ch.col == -2) e.col[k] -= 2;
      else if (ch.col != -1) e.col[k] = ch.col;
    }
    return e;
  };
  const Entries before = entries(cases[0]);
  ASSERT_GT(before.ne(), 5 * 32);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Entries e = entries(c);
    for (const bool after_another : {false, true}) {
      SCOPED_TRACE(after_another ? "after another pattern" : "first");
      Analysis r[2];
      for (int lists = 1; lists >= 0; --lists) {
        vz::state::reset_all();
        m_ma50flo::attempt_reuse = false;
        ma48mod::lists_from_column_order = lists == 1;
        if (after_another) {
          Entries other = before;
          std::swap(other.row[4], other.row[5]);  // column 2's last two rows the other way round
          ASSERT_GE(run(other).info[0], 0);
          m_ma50flo::attempt_reuse = true;
        }
        r[lists] = run(e);
      }
      ma48mod::lists_from_column_order = true;
      EXPECT_EQ(r[1].info, r[0].info);
      EXPECT_EQ(r[1].keep, r[0].keep);
      EXPECT_EQ(r[1].irn, r[0].irn);
      EXPECT_EQ(r[1].jcn, r[0].jcn);
      EXPECT_EQ(r[1].a, r[0].a);
      if (c.empty.empty() && c.changes.empty()) {
        ASSERT_EQ(r[1].info[0], 0);
        expect_consistent(e, r[1]);
      }
    }
  }
}

TEST_F(CleanAnalysis, RandomMatricesGiveAConsistentBlockForm) {
  struct Case {
    std::int32_t n;
    double density;
  } cases[] = {{10, 0.2}, {60, 0.03}, {150, 0.02}, {400, 0.005}, {300, 0.05}};
  unsigned seed = 21;
  for (const auto& c : cases) {
    m_ma50flo::attempt_reuse = false;
    const Entries e = random_matrix(c.n, c.density, seed++);
    Analysis r = run(e);
    ASSERT_GE(r.info[0], 0) << c.n;
    EXPECT_EQ(r.info[9], c.n);
    expect_consistent(e, r);
  }
}

// Triangular blocks before, between and after several non-triangular ones, with rows and
// columns shuffled: the final structure moves only the columns and rows inside the
// non-triangular blocks, whichever way the entries come (in column order or not, with repeated
// rows or without).
TEST_F(CleanAnalysis, TriangularBlocksAroundOthersGiveAConsistentBlockForm) {
  // Block sizes in the order the form must take them; a negative size is a triangular block (a
  // run of 1x1 components): before, between and after the others, of one column or more, or
  // none at the ends; the whole matrix one block of either kind; long triangular blocks, of
  // as many columns as the runs of one-column blocks are taken at a step (16) and around that.
  const std::vector<std::vector<std::int32_t>> layouts = {
      {-4, 3, -5, 2, 3, -3, 4, -1}, {3, -2, 2}, {2, -1, 2, -1, 3}, {-1, 2, -1}, {-6}, {5}, {-1},
      {-40, 3, -17, 2, -33}, {2, -16, 4, -32, 3, -15}, {-48}};
  for (const std::vector<std::int32_t>& sizes : layouts) {
    std::int32_t n = 0;
    for (const std::int32_t s : sizes) n += std::abs(s);
    // The matrix in its block upper triangular order: rows and columns 1..n.
    std::vector<std::pair<std::int32_t, std::int32_t>> pattern;
    std::int32_t first = 1;
    for (std::size_t b = 0; b < sizes.size(); ++b) {
      const std::int32_t nc = std::abs(sizes[b]), last = first + nc - 1;
      for (std::int32_t j = first; j <= last; ++j) pattern.emplace_back(j, j);
      if (sizes[b] < 0) {
        for (std::int32_t j = first + 1; j <= last; ++j) pattern.emplace_back(j - 1, j);  // a chain
      } else {
        for (std::int32_t j = first; j <= last; ++j) pattern.emplace_back(j == last ? first : j + 1, j);  // a cycle
      }
      if (b + 1 < sizes.size()) pattern.emplace_back(last, last + 1);  // ties the next block after this one
      if (first > 2) pattern.emplace_back(first - 2, last);           // one more entry off the diagonal blocks
      first = last + 1;
    }
    struct Case {
      bool column_order, repeats;
    } cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
    unsigned seed = 5;
    for (const auto& c : cases) {
      std::mt19937 rng(seed++);
      std::vector<std::int32_t> prow(static_cast<std::size_t>(n)), pcol(static_cast<std::size_t>(n));
      for (std::int32_t k = 0; k < n; ++k) prow[static_cast<std::size_t>(k)] = pcol[static_cast<std::size_t>(k)] = k + 1;
      std::shuffle(prow.begin(), prow.end(), rng);
      std::shuffle(pcol.begin(), pcol.end(), rng);
      std::vector<std::array<std::int32_t, 2>> given;
      std::int32_t repeated = 0;  // the entries given twice
      for (const auto& [i, j] : pattern) {
        given.push_back({prow[static_cast<std::size_t>(i - 1)], pcol[static_cast<std::size_t>(j - 1)]});
        if (c.repeats && (i + j) % 4 == 0) {
          given.push_back(given.back());
          ++repeated;
        }
      }
      const Entries e = entries_given(std::move(given), n, c.column_order, rng);
      m_ma50flo::attempt_reuse = false;
      Analysis r = run(e);
      ASSERT_GE(r.info[0], 0);
      EXPECT_EQ(r.info[10], repeated);
      expect_consistent(e, r);
      // The blocks the form took: every non-triangular block of the construction on its own, and
      // triangular ones before, between and after them.
      const vz::ma48_keep_offsets off(n, n);
      const auto K = [&](std::int32_t k) { return r.keep[static_cast<std::size_t>(k - 1)]; };
      std::vector<std::int32_t> found;
      for (std::int32_t jb = 1; jb <= K(off.kblock + 3); ++jb)
        found.push_back(K(off.mblock + 3 * jb) < 0 ? -K(off.nblock + 3 * jb) : K(off.nblock + 3 * jb));
      EXPECT_EQ(found, sizes) << "layout " << (&sizes - layouts.data()) << " " << c.column_order << c.repeats;
    }
  }
}

// A non-triangular block of three columns, then a long triangular one whose columns take entries
// in the first block's rows, off the diagonal blocks: few of them (most of those columns have
// none, some one, a few two or three, among them the last column or the one before it) or many
// (two or three in every column). Those entries
// keep the order given in each column (see expect_consistent), in column order or not, with an
// entry given twice or not.
TEST_F(CleanAnalysis, EntriesOffTheDiagonalBlocksKeepTheOrderGiven) {
  constexpr std::int32_t tri = 40, n = 3 + tri;
  struct Case {
    // The rows (1 .. 3, in the order given) of the entries in column 3 + c of the triangular
    // block, for every c up to `every`, or for the columns listed.
    std::vector<std::pair<std::int32_t, std::vector<std::int32_t>>> columns;
    std::int32_t every;
    bool column_order, repeat;
  } cases[] = {
      {{{2, {3, 1, 2}}, {7, {2}}, {11, {1, 3}}, {30, {3}}, {40, {2, 3, 1}}}, 0, true, false},
      {{{2, {3, 1, 2}}, {7, {2}}, {11, {1, 3}}, {30, {3}}, {40, {2, 3, 1}}}, 0, false, true},
      {{{17, {2, 1}}, {34, {3, 1}}, {36, {2}}, {39, {2, 1, 3}}}, 0, true, false},
      {{{17, {2, 1}}, {34, {3, 1}}, {36, {2}}, {39, {2, 1, 3}}}, 0, false, false},
      {{}, tri, true, false},
      {{}, tri, false, true},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::int32_t, std::int32_t>> pattern = {{1, 1}, {2, 2}, {3, 3}, {2, 1}, {3, 2}, {1, 3}};
    for (std::int32_t j = 4; j <= n; ++j) {
      pattern.emplace_back(j, j);
      pattern.emplace_back(j - 1, j);  // a chain, tied to the first block by its first column
      if (c.every > 0) {
        for (std::int32_t k = 0; k < 2 + j % 2; ++k) pattern.emplace_back(1 + (j + 2 * k) % 3, j);
      }
    }
    for (const auto& [col, rows] : c.columns)
      for (const std::int32_t i : rows) pattern.emplace_back(i, 3 + col);
    if (c.repeat) pattern.push_back(pattern[pattern.size() / 2]);
    std::mt19937 rng(static_cast<unsigned>(&c - cases));
    std::vector<std::int32_t> prow(n), pcol(n);
    std::iota(prow.begin(), prow.end(), 1);
    std::iota(pcol.begin(), pcol.end(), 1);
    std::shuffle(prow.begin(), prow.end(), rng);
    std::shuffle(pcol.begin(), pcol.end(), rng);
    std::vector<std::array<std::int32_t, 2>> given;
    for (const auto& [i, j] : pattern) given.push_back({prow[static_cast<std::size_t>(i - 1)], pcol[static_cast<std::size_t>(j - 1)]});
    const Entries e = entries_given(std::move(given), n, c.column_order, rng);
    m_ma50flo::attempt_reuse = false;
    Analysis r = run(e);
    ASSERT_GE(r.info[0], 0) << (&c - cases);
    EXPECT_EQ(r.info[10], c.repeat ? 1 : 0);
    expect_consistent(e, r);
    const vz::ma48_keep_offsets off(n, n);
    EXPECT_EQ(r.keep[static_cast<std::size_t>(off.kblock + 3 - 1)], 2) << (&c - cases);  // the two blocks
  }
}

TEST_F(CleanAnalysis, ReuseMessagesFollowThePattern) {
  const Entries e = random_matrix(120, 0.03, 5);
  run(e);
  EXPECT_TRUE(m_ma50flo::attempt_reuse);
  clear_output();
  Analysis r2 = run(e);
  EXPECT_NE(out().find(" Reusing permutations for zero free diagonal"), std::string::npos) << out();
  EXPECT_NE(out().find(" Reusing strong connect permutations"), std::string::npos);
  EXPECT_NE(out().find(" ReUse of pivots successful"), std::string::npos);
  expect_consistent(e, r2);

  // An entry below the block diagonal breaks the saved block form.
  Entries tri;
  tri.n = 6;
  for (std::int32_t j = 1; j <= 6; ++j)
    for (std::int32_t i = 1; i <= j; ++i) tri.add(i, j, i == j ? 3.0f : 1.0f);
  run(tri);
  Entries broken = tri;
  broken.add(6, 1, 1.0f);
  clear_output();
  Analysis rb = run(broken);
  EXPECT_NE(out().find(" Failed reusing strong connect permutation: recomputing pivot structure"),
            std::string::npos)
      << out();
  EXPECT_EQ(out().find("ReUse of pivots"), std::string::npos);
  EXPECT_EQ(out().find("Only part"), std::string::npos);
  expect_consistent(broken, rb);

  // After a complementarity state change nothing is reused.
  cplog9::cpstatechprevstep = true;
  clear_output();
  run(broken);
  EXPECT_EQ(out(), "");
}

// A nearly triangular matrix, thousands of 1x1 strong components and a few coupled pairs: the
// pairs get saved pivot sequences, the 1x1 components none, and the next call reuses them.
TEST_F(CleanAnalysis, OnlyBlocksWithAPivotSearchKeepPivotRecords) {
  Entries e;
  e.n = 3000;
  std::int32_t pairs = 0;
  for (std::int32_t j = 1; j <= e.n; ++j) {
    e.add(j, j, 2.0f + static_cast<float>(j % 5));
    if (j > 1) e.add(j - 1, j, 0.5f);
    if (j % 700 == 0) {  // column j also reaches the row below: j and j + 1 form one component
      e.add(j + 1, j, 1.0f);
      ++pairs;
    }
  }
  const Analysis r = run(e);
  ASSERT_EQ(r.info[0], 0);
  expect_consistent(e, r);
  const vz::ma48_keep_offsets off(e.n, e.n);
  std::int32_t searched = 0;
  const std::int32_t nb = r.keep[static_cast<std::size_t>(off.kblock + 3 - 1)];
  for (std::int32_t jb = 1; jb <= nb; ++jb)
    if (r.keep[static_cast<std::size_t>(off.mblock + 3 * jb - 1)] >= 0) ++searched;
  EXPECT_EQ(searched, pairs);
  EXPECT_EQ(m_ma50flo::pivs.size(), e.n - pairs);  // one per strong component
  EXPECT_EQ(m_ma50flo::pivs.records(), pairs);
  for (std::int32_t b = 1; b <= m_ma50flo::pivs.extent(); ++b) {
    const m_ma50flo::pivot_save& ps = std::as_const(m_ma50flo::pivs)(b);
    EXPECT_TRUE(ps.nselect == 0 || ps.nselect == 2) << b;
  }
  clear_output();
  const Analysis again = run(e);
  EXPECT_NE(out().find(" ReUse of pivots successful"), std::string::npos) << out();
  // The same permutations, pointers and block table.
  auto used = [&](const Analysis& x) {
    std::vector<std::int32_t> v(x.keep.begin(), x.keep.begin() + 2 * e.n);
    v.insert(v.end(), x.keep.begin() + off.iptrd, x.keep.begin() + off.iptro + e.n + 1);
    for (std::int32_t jb = 1; jb <= nb; ++jb) {
      v.push_back(x.keep[static_cast<std::size_t>(off.nblock + 3 * jb - 1)]);
      v.push_back(x.keep[static_cast<std::size_t>(off.mblock + 3 * jb - 1)]);
    }
    return v;
  };
  EXPECT_EQ(used(again), used(r));
  EXPECT_EQ(m_ma50flo::pivs.records(), pairs);
}

TEST_F(CleanAnalysis, RankDeficientBlockNamesDependentInputColumns) {
  // Block of columns 2,3,4 (rows 1-3) where column 4 = column 2 + column 3, plus column 1 alone.
  Entries e;
  e.n = 4;
  e.add(4, 1, 2.0f);
  const float c2[3] = {1, 2, 0}, c3[3] = {0, 1, 3};
  for (std::int32_t i = 1; i <= 3; ++i) {
    if (c2[i - 1] != 0) e.add(i, 2, c2[i - 1]);
    if (c3[i - 1] != 0) e.add(i, 3, c3[i - 1]);
    e.add(i, 4, c2[i - 1] + c3[i - 1]);
  }
  e.add(1, 1, 1.0f);
  Analysis r = run(e);
  EXPECT_EQ(r.info[0], 2);
  EXPECT_EQ(r.info[4], 3);
  ASSERT_TRUE(r.lindepj.allocated());
  std::vector<std::int32_t> got(r.lindepj.data(), r.lindepj.data() + r.lindepj.size());
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::int32_t>{2, 3, 4}));
  expect_consistent(e, r);
}

// A shared matrix with every fifth or every fourth value set to zero is singular; the first
// dependent set found there is large and shrinks to a few nearly dependent columns. The set
// reported is finite, its columns are distinct, and its first column lies in the span of the
// others.
TEST_F(CleanAnalysis, ZeroedValuesOfALargerMatrixGiveADependentSet) {
  vz::lutool::coo_matrix a;
  std::string err;
  ASSERT_TRUE(vz::lutool::read_matrix_market(VZ_MATRIX_DIR "/nnc1374.mtx", a, err)) << err;
  struct Case {
    std::size_t every, offset;
  } cases[] = {{5, 0}, {5, 4}, {4, 1}};
  for (const auto& c : cases) {
    vz::state::reset_all();
    vz::lutool::coo_matrix z = a;
    for (std::size_t k = c.offset; k < z.val.size(); k += c.every) z.val[k] = 0.0;
    const vz::lutool::equilibration eq = vz::lutool::pow2_equilibration(z);
    Entries e;
    e.n = z.nrows;
    for (std::size_t k = 0; k < z.val.size(); ++k)
      e.add(z.row[k], z.col[k],
            static_cast<float>(z.val[k] * eq.row[static_cast<std::size_t>(z.row[k] - 1)] *
                               eq.col[static_cast<std::size_t>(z.col[k] - 1)]));
    Analysis r = run(e);
    const std::string name = "every " + std::to_string(c.every) + " from " + std::to_string(c.offset);
    EXPECT_EQ(r.info[0], 2) << name;
    ASSERT_TRUE(r.lindepj.allocated()) << name;
    const std::vector<std::int32_t> set(r.lindepj.data(), r.lindepj.data() + r.lindepj.size());
    ASSERT_GE(set.size(), 2u) << name;
    std::vector<std::int32_t> sorted = set;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << name;
    ASSERT_GE(sorted.front(), 1) << name;
    ASSERT_LE(sorted.back(), e.n) << name;
    // The set is dependent within its diagonal block: the rows whose positions lie in the
    // range of block positions that holds the set's columns.
    const vz::ma48_keep_offsets off(e.n, e.n);
    auto K = [&](std::int32_t k) { return r.keep[static_cast<std::size_t>(k - 1)]; };
    std::vector<std::int32_t> col_pos(static_cast<std::size_t>(e.n) + 1);
    for (std::int32_t p = 1; p <= e.n; ++p) col_pos[static_cast<std::size_t>(K(e.n + p))] = p;
    std::int32_t lo = 1, hi = 0;
    for (std::int32_t jb = 1; jb <= K(off.kblock + 3); ++jb) {
      hi = lo + K(off.nblock + 3 * jb) - 1;
      if (col_pos[static_cast<std::size_t>(set[0])] <= hi) break;
      lo = hi + 1;
    }
    for (std::int32_t j : set) {
      EXPECT_GE(col_pos[static_cast<std::size_t>(j)], lo) << name;
      EXPECT_LE(col_pos[static_cast<std::size_t>(j)], hi) << name;
    }
    // Dense copies of the set's columns in the block rows; the others are orthogonalised in
    // double and removed from the first.
    std::vector<std::vector<double>> cols(set.size(), std::vector<double>(static_cast<std::size_t>(e.n), 0.0));
    for (std::size_t k = 0; k < e.val.size(); ++k) {
      const std::int32_t rp = K(e.row[k]);
      if (rp < lo || rp > hi) continue;
      for (std::size_t s = 0; s < set.size(); ++s)
        if (e.col[k] == set[s]) cols[s][static_cast<std::size_t>(e.row[k] - 1)] += e.val[k];
    }
    auto dot = [](const std::vector<double>& x, const std::vector<double>& y) {
      double d = 0.0;
      for (std::size_t i = 0; i < x.size(); ++i) d += x[i] * y[i];
      return d;
    };
    std::vector<std::vector<double>> basis;
    for (std::size_t s = 1; s < cols.size(); ++s) {
      std::vector<double> v = cols[s];
      for (const auto& q : basis) {
        const double p = dot(v, q);
        for (std::size_t i = 0; i < v.size(); ++i) v[i] -= p * q[i];
      }
      const double nv = std::sqrt(dot(v, v));
      ASSERT_GT(nv, 0.0) << name << ": column " << set[s] << " repeats an earlier one";
      for (double& x : v) x /= nv;
      basis.push_back(v);
    }
    std::vector<double> first = cols[0];
    const double n0 = std::sqrt(dot(first, first));
    for (const auto& q : basis) {
      const double p = dot(first, q);
      for (std::size_t i = 0; i < first.size(); ++i) first[i] -= p * q[i];
    }
    EXPECT_LT(std::sqrt(dot(first, first)), 1e-4 * n0) << name;
  }
}

TEST_F(CleanAnalysis, ReusedMatchingThatNoLongerFitsIsRedoneAfresh) {
  struct Case {
    const char* name;
    std::vector<std::array<std::int32_t, 2>> second;  // entries of the second call
  } cases[] = {
      {"column 1 lost its diagonal, column 2 empty", {{2, 1}}},
      {"and an ignored entry", {{2, 1}, {0, 2}, {2, 1}}},
  };
  for (const auto& c : cases) {
    m_ma50flo::attempt_reuse = false;
    Entries diag;
    diag.n = 2;
    diag.add(1, 1, 1.0f);
    diag.add(2, 2, 1.0f);
    ASSERT_EQ(run(diag).info[0], 0);
    Entries e;
    e.n = 2;
    for (const auto& rc : c.second) e.add(rc[0], rc[1], 1.0f);
    clear_output();
    Analysis r = run(e);
    EXPECT_NE(out().find("Reusing permutations for zero free diagonal"), std::string::npos) << c.name << out();
    EXPECT_EQ(r.info[0], -4) << c.name;
    EXPECT_EQ(r.info[9], 1) << c.name;
    EXPECT_EQ(r.keep[2], 2) << c.name;  // KEEP(M+1): column 2 cannot be matched
    EXPECT_EQ(r.keep[0], 1) << c.name;  // KEEP(1): row 1 is left over
  }
}

// A matching taken again on a pattern that has lost diagonal entries of triangular columns and
// repeats none: their zero diagonals need more positions than there are entries, the assembly
// stops part way, and the analysis starts again from the entries in IRN and JCN with a matching
// of its own, which finds the pattern structurally singular (of rank N-1 in every case). The
// rows it reads again are those given, wherever the assembly wrote the block form's rows by
// then: the call gives the rows back as given, and all that a call whose block form is not kept
// for the next one gives.
TEST_F(CleanAnalysis, AssemblyOverflowOfAReusedMatchingStartsAgainFromTheEntriesGiven) {
  // Lower bidiagonal of order 64 with a full block of four from row and column 30 on.
  Entries a;
  a.n = 64;
  const auto inside = [](std::int32_t i) { return i >= 30 && i < 34; };
  for (std::int32_t j = 1; j <= a.n; ++j)
    for (std::int32_t i = 1; i <= a.n; ++i)
      if (i == j || i == j + 1 || (inside(i) && inside(j))) a.add(i, j, i == j ? 4.0f : 0.5f);
  using entry = std::array<std::int32_t, 2>;
  const struct {
    const char* name;
    std::vector<std::int32_t> lost;  // the columns whose diagonal entry is taken out
    std::vector<entry> added;        // entries put in, none on the place of another
  } cases[] = {{"a column before the block", {12}, {}},
               {"columns on both sides of the block, an entry added", {5, 50}, {{40, 20}}},
               {"the first and the last column, entries added", {1, 64}, {{64, 2}, {33, 3}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Entries b;
    b.n = a.n;
    for (std::int32_t k = 0; k < a.ne(); ++k) {
      const std::size_t q = static_cast<std::size_t>(k);
      if (a.row[q] == a.col[q] && std::find(c.lost.begin(), c.lost.end(), a.col[q]) != c.lost.end()) continue;
      b.add(a.row[q], a.col[q], a.val[q]);
    }
    for (const entry& e : c.added) b.add(e[0], e[1], 0.25f);
    Analysis runs[2];  // the block form not kept for the next call; kept
    for (int kept = 0; kept < 2; ++kept) {
      vz::state::reset_all();
      ma48mod::copy_unchanged_form = kept == 1;
      m_ma50flo::attempt_reuse = false;
      ASSERT_EQ(run(a).info[0], 0);
      clear_output();
      runs[kept] = run(b);
      EXPECT_NE(out().find("Reusing permutations for zero free diagonal"), std::string::npos) << out();
      const Analysis& r = runs[kept];
      EXPECT_EQ(r.info[0], -4);
      EXPECT_EQ(r.info[9], b.n - 1);
      EXPECT_TRUE(std::equal(b.row.begin(), b.row.end(), r.irn.begin()));
    }
    EXPECT_EQ(runs[1].info, runs[0].info);
    EXPECT_EQ(runs[1].keep, runs[0].keep);
    EXPECT_EQ(runs[1].irn, runs[0].irn);
    EXPECT_EQ(runs[1].jcn, runs[0].jcn);
    EXPECT_EQ(runs[1].a, runs[0].a);
  }
  ma48mod::copy_unchanged_form = true;
}

}  // namespace VZ_TEST_FILE
}  // namespace

namespace {
namespace VZ_TEST_FILE {

// Runs of reusing analyses on one pattern with duplicates and ignored entries give the same
// arrays whether the block form is built each time or copied from the call before.
TEST_F(CleanAnalysis, CopiedBlockFormWithDuplicatesAndIgnoredEntries) {
  Entries e = random_matrix(90, 0.03, 77);
  const std::int32_t base = e.ne();
  for (std::int32_t k = 0; k < base; k += 9) e.add(e.row[k], e.col[k], 0.5f);  // duplicates
  e.add(0, 3, 7.0f);                                                            // ignored
  e.add(5, e.n + 1, 7.0f);                                                      // ignored
  std::vector<Analysis> runs[2];
  for (int copy = 0; copy < 2; ++copy) {
    vz::state::reset_all();
    ma48mod::copy_unchanged_form = copy == 1;
    for (int call = 0; call < 5; ++call) {
      Entries v = e;
      for (std::size_t k = 0; k < v.val.size(); ++k)
        v.val[k] *= 1.0f + 0.05f * static_cast<float>((call * 7 + static_cast<int>(k)) % 5);
      runs[copy].push_back(run(v));
      expect_consistent(v, runs[copy].back());
    }
  }
  for (std::size_t c = 0; c < runs[0].size(); ++c) {
    SCOPED_TRACE("call " + std::to_string(c + 1));
    const Analysis &built = runs[0][c], &copied = runs[1][c];
    EXPECT_EQ(copied.info, built.info);
    EXPECT_EQ(copied.info[0], 1);  // the warning for duplicates and ignored entries
    EXPECT_EQ(copied.keep, built.keep);
    EXPECT_EQ(copied.irn, built.irn);
    EXPECT_EQ(copied.jcn, built.jcn);
    EXPECT_EQ(copied.a, built.a);
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace

namespace {
namespace VZ_TEST_FILE {

// The values of the block form: after the analysis, A(NE+q) is the value of the stored position
// that IRN(NE+q) names, for each position q of the block form, the sum of every entry the entry map sends there (the triangular
// columns' diagonals start from 0.0). The entries are small integers, so that every sum is
// exact whatever order it is taken in. Entries in column order or not, with rows repeated in a
// column or not, and a repeat on a triangular diagonal.
TEST_F(CleanAnalysis, BlockFormValuesAreTheSumsOfTheirEntries) {
  struct Case {
    const char* name;
    bool column_order;
    int repeat_every;  // 0: no repeated rows; k: every k-th entry given twice
    bool triangular;   // an upper triangular matrix with its rows and columns shuffled
  } cases[] = {{"columns, unique", true, 0, false},
               {"columns, repeated", true, 7, false},
               {"shuffled, unique", false, 0, false},
               {"shuffled, repeated", false, 5, false},
               {"triangular columns, unique", true, 0, true},
               {"triangular shuffled, repeated", false, 3, true}};
  unsigned seed = 31;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 rng(seed++);
    Entries pattern;
    if (c.triangular) {
      const std::int32_t n = 40;
      std::vector<std::int32_t> pr(n), pc(n);
      for (std::int32_t k = 0; k < n; ++k) pr[static_cast<std::size_t>(k)] = pc[static_cast<std::size_t>(k)] = k + 1;
      std::shuffle(pr.begin(), pr.end(), rng);
      std::shuffle(pc.begin(), pc.end(), rng);
      pattern.n = n;
      std::bernoulli_distribution pick(0.15);
      for (std::int32_t j = 1; j <= n; ++j)
        for (std::int32_t i = 1; i <= j; ++i)
          if (i == j || pick(rng)) pattern.add(pr[static_cast<std::size_t>(i - 1)], pc[static_cast<std::size_t>(j - 1)], 0.0f);
    } else {
      pattern = random_matrix(70, 0.04, seed);
    }
    // The entries: integer values 1, 2, ...; a repeated one follows its first.
    std::vector<std::array<std::int32_t, 2>> given;
    for (std::int32_t k = 0; k < pattern.ne(); ++k) {
      given.push_back({pattern.row[static_cast<std::size_t>(k)], pattern.col[static_cast<std::size_t>(k)]});
      if (c.repeat_every > 0 && k % c.repeat_every == 0) given.push_back(given.back());
    }
    if (c.column_order)
      std::stable_sort(given.begin(), given.end(), [](const auto& x, const auto& y) { return x[1] < y[1]; });
    else
      std::shuffle(given.begin(), given.end(), rng);
    Entries e;
    e.n = pattern.n;
    for (const auto& g : given) e.add(g[0], g[1], static_cast<float>(e.ne() + 1));
    m_ma50flo::attempt_reuse = false;
    const Analysis r = run(e);
    ASSERT_GE(r.info[0], 0);
    EXPECT_EQ(r.info[10] > 0, c.repeat_every > 0);
    expect_consistent(e, r);
    const std::int32_t n = e.n, ne = e.ne();
    const vz::ma48_keep_offsets off(n, n);
    const std::int32_t nz = r.keep[static_cast<std::size_t>(off.iptro + n)] - 1;
    std::vector<double> sum(static_cast<std::size_t>(nz) + 1, 0.0);
    for (std::int32_t k = 0; k < ne; ++k) sum[static_cast<std::size_t>(std::abs(r.jcn[static_cast<std::size_t>(k)]))] += e.val[static_cast<std::size_t>(k)];
    // The block form's positions: its diagonal blocks' part up from 1, the rest down from NE.
    const std::int32_t nzd = r.keep[static_cast<std::size_t>(off.iptrd + n)] - 1;
    std::vector<int> named(static_cast<std::size_t>(nz) + 1, 0);
    for (std::int32_t q = 1; q <= ne; q = q == nzd ? ne - (nz - nzd) + 1 : q + 1) {
      const std::int32_t p = r.irn[static_cast<std::size_t>(ne + q - 1)];
      ASSERT_GE(p, 1);
      ASSERT_LE(p, nz);
      ++named[static_cast<std::size_t>(p)];
      EXPECT_EQ(static_cast<double>(r.a[static_cast<std::size_t>(ne + q - 1)]), sum[static_cast<std::size_t>(p)]) << "position " << p;
    }
    for (std::int32_t p = 1; p <= nz; ++p) EXPECT_EQ(named[static_cast<std::size_t>(p)], 1) << "position " << p;
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace

namespace {
namespace VZ_TEST_FILE {

// Rows repeated in a column of entries given in column order, in a matrix of more than 2^18
// rows (where the test of repeats keeps a bit per row): lower bidiagonal, so that each column
// shares rows, and words of their bits, with the next one, and a repeat where a case asks.
// Each repeat is counted, and both of its entries go to one position, which holds their sum.
TEST_F(CleanAnalysis, RepeatedRowsOfALargeMatrixInColumnOrder) {
  const std::int32_t n = (1 << 18) + 37;
  struct Case {
    const char* name;
    std::vector<std::array<std::int32_t, 2>> repeats;  // {row, column}, each given twice
  } cases[] = {{"none", {}},
               {"on a diagonal", {{{1000, 1000}}}},
               {"below a diagonal, at a word's end", {{{32, 31}}}},
               {"two columns, the last row", {{{7, 6}}, {{n, n}}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Entries e;
    e.n = n;
    std::vector<std::array<std::int32_t, 2>> twice;  // the entries of each repeat
    float next = 1.0f;
    for (std::int32_t j = 1; j <= n; ++j) {
      for (std::int32_t i = j; i <= std::min(j + 1, n); ++i) {
        e.add(i, j, next);
        next += 1.0f;
        for (const auto& rc : c.repeats)
          if (rc[0] == i && rc[1] == j) {
            twice.push_back({e.ne() - 1, e.ne()});
            e.add(i, j, next);
            next += 1.0f;
          }
      }
    }
    m_ma50flo::attempt_reuse = false;
    const Analysis r = run(e);
    ASSERT_GE(r.info[0], 0);
    EXPECT_EQ(r.info[10], static_cast<std::int32_t>(c.repeats.size()));
    expect_consistent(e, r);
    const std::int32_t ne = e.ne();
    const vz::ma48_keep_offsets off(n, n);
    const std::int32_t nz = r.keep[static_cast<std::size_t>(off.iptro + n)] - 1;
    const std::int32_t nzd = r.keep[static_cast<std::size_t>(off.iptrd + n)] - 1;
    EXPECT_EQ(nz, ne - static_cast<std::int32_t>(c.repeats.size()));
    for (const auto& t : twice) {
      const std::int32_t p = std::abs(r.jcn[static_cast<std::size_t>(t[0])]);
      EXPECT_EQ(std::abs(r.jcn[static_cast<std::size_t>(t[1])]), p);
      // The block form's position that went to p (its diagonal blocks' part up from 1, the
      // rest down from NE) holds both values.
      std::int32_t found = 0;
      for (std::int32_t q = 1; q <= ne; q = q == nzd ? ne - (nz - nzd) + 1 : q + 1)
        if (r.irn[static_cast<std::size_t>(ne + q - 1)] == p) {
          ++found;
          EXPECT_EQ(r.a[static_cast<std::size_t>(ne + q - 1)],
                    e.val[static_cast<std::size_t>(t[0])] + e.val[static_cast<std::size_t>(t[1])]);
        }
      EXPECT_EQ(found, 1);
    }
  }
}

// The diagonals of a triangular matrix count towards INFO(5) when their values (the sums of the
// entries given for them) lie above the tolerance, strictly: counted here from the entries, with
// the diagonal given once or twice, in column order or shuffled.
TEST_F(CleanAnalysis, TriangularDiagonalsAboveTheToleranceCount) {
  struct Case {
    const char* name;
    float tol;
    std::vector<std::vector<float>> diag;  // the values given for each diagonal, in turn
    bool shuffled;
  } cases[] = {{"one each, a zero", 0.0f, {{2.0f}, {0.0f}, {-3.0f}, {1e-30f}}, false},
               {"one each, at and around the tolerance", 0.5f, {{0.3f}, {-0.7f}, {0.5f}, {2.0f}, {-0.5f}}, false},
               {"repeated, a sum of zero", 0.0f, {{1.0f, -1.0f}, {2.0f}, {0.25f, 0.25f}, {-4.0f}}, false},
               {"repeated, sums around the tolerance", 1.0f, {{0.5f, 0.5f}, {0.75f, 0.5f}, {3.0f}, {-0.5f, -0.75f}}, true},
               {"shuffled, one each", 0.1f, {{0.05f}, {1.0f}, {-0.2f}, {0.0f}, {0.1f}, {7.0f}}, true}};
  unsigned seed = 41;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int32_t n = static_cast<std::int32_t>(c.diag.size());
    Entries e;
    e.n = n;
    std::int32_t expected = 0;
    for (std::int32_t j = 1; j <= n; ++j) {
      for (std::int32_t i = 1; i < j; i += 2) e.add(i, j, 1.0f);
      float sum = 0.0f;
      for (const float v : c.diag[static_cast<std::size_t>(j - 1)]) {
        e.add(j, j, v);
        sum += v;
      }
      if (std::fabs(sum) > c.tol) ++expected;
    }
    if (c.shuffled) {
      std::mt19937 rng(seed++);
      std::vector<std::size_t> order(static_cast<std::size_t>(e.ne()));
      for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
      std::shuffle(order.begin(), order.end(), rng);
      Entries s;
      s.n = n;
      for (const std::size_t k : order) s.add(e.row[k], e.col[k], e.val[k]);
      e = s;
    }
    tolerance = c.tol;
    m_ma50flo::attempt_reuse = false;
    const Analysis r = run(e);
    ASSERT_GE(r.info[0], 0);
    const vz::ma48_keep_offsets off(n, n);
    ASSERT_EQ(r.keep[static_cast<std::size_t>(off.mblock + 3 - 1)], -n);  // one triangular block
    EXPECT_EQ(r.info[4], expected);
    expect_consistent(e, r);
  }
}

// Rows and columns given in the caller's arrays: the analysis gives what it gives for the same
// entries in IRN/JCN(1..NE), whatever IRN/JCN held before, also when it stops early (IRN/JCN then
// hold the entries as the analysis left them), and also when the arrays given are IRN and JCN
// themselves or lie in the room the analysis works in.
TEST_F(CleanAnalysis, EntriesGivenApartGiveWhatTheSameEntriesInPlaceGive) {
  struct Case {
    const char* name;
    bool column_order;
    bool repeated;      // a row given twice in a column
    bool out_of_range;  // an entry outside the matrix
    bool singular;      // a column without an entry
  } cases[] = {{"column order", true, false, false, false},
               {"column order, repeated", true, true, false, false},
               {"shuffled, repeated, out of range", false, true, true, false},
               {"column order, singular", true, false, false, true},
               {"shuffled, out of range, singular", false, false, true, true}};
  unsigned seed = 51;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Entries e = random_matrix(40, 0.08, seed++);
    if (c.singular) {
      Entries s;
      s.n = e.n;
      for (std::int32_t k = 0; k < e.ne(); ++k)
        if (e.col[static_cast<std::size_t>(k)] != 17) s.add(e.row[static_cast<std::size_t>(k)], e.col[static_cast<std::size_t>(k)], e.val[static_cast<std::size_t>(k)]);
      e = s;
    }
    if (c.repeated) e.add(e.row.back(), e.col.back(), 0.5f);
    if (c.out_of_range) e.add(e.n + 3, 2, 1.0f);
    if (!c.column_order) {
      std::mt19937 rng(seed++);
      std::vector<std::size_t> order(static_cast<std::size_t>(e.ne()));
      for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
      std::shuffle(order.begin(), order.end(), rng);
      Entries s;
      s.n = e.n;
      for (const std::size_t k : order) s.add(e.row[k], e.col[k], e.val[k]);
      e = s;
    }
    vz::state::reset_all();
    const Analysis in_place = run(e);
    EXPECT_EQ(in_place.info[0], c.singular ? -4 : (c.repeated || c.out_of_range ? 1 : 0));
    for (const Given where : {Given::apart, Given::themselves, Given::rows_in_room}) {
      SCOPED_TRACE(static_cast<int>(where));
      vz::state::reset_all();
      const Analysis apart = run(e, 1, 0, -1, where, 7);
      EXPECT_EQ(apart.info, in_place.info);
      EXPECT_EQ(apart.keep, in_place.keep);
      if (where == Given::rows_in_room) {
        // IRN past NE held the rows instead of zeros when the analysis started.
        EXPECT_TRUE(std::equal(apart.irn.begin(), apart.irn.begin() + apart.ne, in_place.irn.begin()));
      } else {
        EXPECT_EQ(apart.irn, in_place.irn);
      }
      EXPECT_EQ(apart.jcn, in_place.jcn);
      EXPECT_EQ(apart.a, in_place.a);
      if (!c.singular) expect_consistent(e, apart);
    }
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
