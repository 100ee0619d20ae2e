#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <limits>
#include <list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "lu/lu_views.hpp"
#include "lu/ma50flo.hpp"
#include "lu/ma50flo_methods.hpp"
#include "lu/ma50flo_types.hpp"
#include "support/vz_test.hpp"

namespace {

using Dense = std::vector<std::vector<double>>;  // [row][col], 0-based

struct BlockResult {
  std::vector<std::int32_t> ip, iq, info;
  std::int32_t np = 0;
  vz::farray<std::int32_t> lindepj;
};

class BlockPivot : public vz::test::VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    m_ma50flo::pivs.allocate({4});
  }

  // Runs the block analysis on a dense matrix (zeros are not stored).
  BlockResult analyse(const Dense& d, float u = 0.1f, std::int32_t iblock = 1, bool keep_set = false) {
    const auto n = static_cast<std::int32_t>(d.size());
    std::vector<float> a;
    std::vector<std::int32_t> irn, iq;
    for (std::int32_t j = 0; j < n; ++j) {
      iq.push_back(static_cast<std::int32_t>(a.size()) + 1);
      for (std::int32_t i = n - 1; i >= 0; --i)  // stored in decreasing row order on purpose
        if (d[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] != 0.0) {
          a.push_back(static_cast<float>(d[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]));
          irn.push_back(i + 1);
        }
    }
    const auto ne = static_cast<std::int32_t>(a.size());
    a.push_back(0.0f);
    irn.push_back(0);
    BlockResult r;
    r.ip.assign(static_cast<std::size_t>(n) + 1, 0);
    iq.push_back(0);
    r.info.assign(7, -99);
    float cntl[4] = {0.4f, u, 0.0f, 0.0f};
    std::int32_t icntl[7] = {0, 0, 0, 3, 128, 0, 0};
    float rinfo = 0.0f;
    if (keep_set) r.lindepj.allocate({1}, 77);
    m_ma50flo::ma48interface(n, n, ne, ne, vz::view_of(a.data(), ne + 1), vz::view_of(irn.data(), ne + 1),
                             vz::view_of(iq.data(), n + 1), vz::view_of(cntl, 4), vz::view_of(icntl, 7),
                             vz::view_of(r.ip.data(), n + 1), r.np, vz::view_of(r.info.data(), 7), rinfo,
                             iblock, r.lindepj);
    EXPECT_EQ(rinfo, 10000000.0f);
    r.iq.assign(iq.begin(), iq.begin() + n);
    r.ip.resize(static_cast<std::size_t>(n));
    return r;
  }

  static void expect_permutation(const std::vector<std::int32_t>& p) {
    std::vector<int> seen(p.size() + 1, 0);
    for (std::int32_t v : p) {
      ASSERT_GE(v, 1);
      ASSERT_LE(v, static_cast<std::int32_t>(p.size()));
      EXPECT_EQ(seen[static_cast<std::size_t>(v)]++, 0);
    }
  }

  // Eliminates the permuted matrix in double and checks the threshold of every sparse pivot.
  static void expect_stable_pivots(const Dense& d, const BlockResult& r, double u) {
    const std::size_t n = d.size();
    std::vector<std::size_t> rowat(n);
    for (std::size_t i = 0; i < n; ++i) rowat[static_cast<std::size_t>(r.ip[i] - 1)] = i;
    Dense p(n, std::vector<double>(n));
    for (std::size_t k = 0; k < n; ++k)
      for (std::size_t c = 0; c < n; ++c) p[k][c] = d[rowat[k]][static_cast<std::size_t>(r.iq[c] - 1)];
    for (std::size_t k = 0; k < static_cast<std::size_t>(r.np); ++k) {
      double colmax = 0.0;
      for (std::size_t i = k; i < n; ++i) colmax = std::max(colmax, std::fabs(p[i][k]));
      EXPECT_GT(std::fabs(p[k][k]), 0.0) << "zero pivot at " << k;
      EXPECT_GE(std::fabs(p[k][k]), 0.99 * u * colmax) << "unstable pivot at " << k;
      for (std::size_t i = k + 1; i < n; ++i) {
        const double l = p[i][k] / p[k][k];
        for (std::size_t c = k; c < n; ++c) p[i][c] -= l * p[k][c];
      }
    }
  }

  static Dense random_sparse(std::int32_t n, double density, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> val(-1.0, 1.0);
    std::bernoulli_distribution pick(density);
    Dense d(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(n), 0.0));
    for (std::int32_t i = 0; i < n; ++i)
      for (std::int32_t j = 0; j < n; ++j)
        if (i == j || pick(rng)) d[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = val(rng) + (i == j ? 3.0 : 0.0);
    return d;
  }
};

TEST_F(BlockPivot, NonsingularBlocksGivePermutationsAndStablePivots) {
  struct Case {
    std::int32_t n;
    double density;
    float u;
  } cases[] = {{1, 1.0, 0.1f}, {5, 0.5, 0.1f}, {40, 0.1, 0.1f}, {120, 0.04, 0.5f}, {200, 0.3, 0.1f}};
  unsigned seed = 7;
  for (const auto& c : cases) {
    m_ma50flo::attempt_reuse = false;
    const Dense d = random_sparse(c.n, c.density, seed++);
    BlockResult r = analyse(d, c.u);
    expect_permutation(r.ip);
    expect_permutation(r.iq);
    EXPECT_EQ(r.info[0], 0);
    EXPECT_EQ(r.info[4], c.n);
    EXPECT_EQ(r.info[6], c.n - r.np);
    EXPECT_EQ(m_ma50flo::pivs(1).nselect, r.np);
    expect_stable_pivots(d, r, c.u);
  }
}

TEST_F(BlockPivot, DenseColumnsAreSetAside) {
  // 60 x 60: a full column 1 and full row 1 on top of a diagonal.
  const std::int32_t n = 60;
  Dense d(n, std::vector<double>(n, 0.0));
  for (std::int32_t i = 0; i < n; ++i) {
    d[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)] = 4.0;
    d[static_cast<std::size_t>(i)][0] = 1.0;
    d[0][static_cast<std::size_t>(i)] = 1.0;
  }
  m_ma50flo::attempt_reuse = false;
  BlockResult r = analyse(d);
  expect_permutation(r.ip);
  expect_permutation(r.iq);
  EXPECT_LT(r.np, n);
  expect_stable_pivots(d, r, 0.1);

  m_ma50flo::lu_max_col_dense = 0;  // nothing may be set aside
  m_ma50flo::attempt_reuse = false;
  BlockResult r2 = analyse(d);
  EXPECT_EQ(r2.np, n);
  expect_stable_pivots(d, r2, 0.1);
}

// The column filter's default: a column of at least 30 entries is set aside once it holds more than
// 5 % of the rows left. Here a diagonal of 1000 with one more column whose entries lie in rows 1 to
// k, pivoted in the order of the rows: after the first pivot that column holds k of the 999 rows
// left (its share only falls as the pivots go on), so 60 entries (6 %) are set aside and 45 (4.5 %)
// are not; with a filter of 10 % the 60 stay too.
TEST_F(BlockPivot, TheDefaultColumnFilterSetsAsideColumnsOfMoreThanFivePercentOfTheRowsLeft) {
  const std::int32_t n = 1000;
  auto matrix = [&](std::int32_t k) {
    Dense d(n, std::vector<double>(n, 0.0));
    for (std::int32_t i = 0; i < n; ++i) d[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)] = 4.0;
    for (std::int32_t i = 0; i < k; ++i) d[static_cast<std::size_t>(i)][static_cast<std::size_t>(n - 1)] = 1.0;
    return d;
  };
  struct filter_case {
    std::int32_t entries;
    float filter;  // 0: the default
    bool set_aside;
  };
  for (const filter_case& c : {filter_case{60, 0.0f, true}, filter_case{45, 0.0f, false}, filter_case{60, 0.1f, false}}) {
    SCOPED_TRACE(std::to_string(c.entries) + " " + std::to_string(c.filter));
    m_ma50flo::reset();
    if (c.filter > 0.0f) m_ma50flo::lu_eps_col = c.filter;
    m_ma50flo::pivs.allocate({4});
    m_ma50flo::attempt_reuse = false;
    const Dense d = matrix(c.entries);
    BlockResult r = analyse(d);
    expect_permutation(r.ip);
    expect_permutation(r.iq);
    if (c.set_aside)
      EXPECT_LT(r.np, n);
    else
      EXPECT_EQ(r.np, n);
    expect_stable_pivots(d, r, 0.1);
  }
}

TEST_F(BlockPivot, ReuseOfAnIdenticalBlockKeepsTheOrders) {
  const Dense d = random_sparse(80, 0.06, 99);
  m_ma50flo::attempt_reuse = false;
  BlockResult first = analyse(d);
  clear_output();
  m_ma50flo::attempt_reuse = true;
  BlockResult second = analyse(d);
  EXPECT_TRUE(m_ma50flo::attempt_reuse);
  EXPECT_EQ(out().find("Failed"), std::string::npos) << out();
  EXPECT_EQ(first.ip, second.ip);
  EXPECT_EQ(first.iq, second.iq);
  EXPECT_EQ(first.np, second.np);
}

TEST_F(BlockPivot, UnstableSavedPivotStopsTheReuse) {
  Dense d = {{2.0, 1.0}, {1.0, 3.0}};
  m_ma50flo::attempt_reuse = false;
  BlockResult first = analyse(d);
  EXPECT_FLOAT_EQ(m_ma50flo::lu_reuse_u, 0.1f);  // set from the first block's threshold
  // Make the first saved pivot tiny relative to its column.
  const std::int32_t i = m_ma50flo::pivs(1).ipiv(1), j = m_ma50flo::pivs(1).jpiv(1);
  d[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)] = 0.001;
  clear_output();
  m_ma50flo::attempt_reuse = true;
  BlockResult second = analyse(d);
  EXPECT_FALSE(m_ma50flo::attempt_reuse);
  EXPECT_NE(out().find("Failed Reusing pivots in subblock 1 for pivot 1 out of 2"), std::string::npos)
      << out();
  EXPECT_NE(out().find("is less than VZLUHarwellReuseU"), std::string::npos) << out();
  expect_stable_pivots(d, second, 0.1);
}

TEST_F(BlockPivot, SingularBlocksReportTheRankAndADependentSet) {
  struct Case {
    const char* name;
    Dense d;
    std::vector<std::int32_t> dependent;  // the set expected, in any order
  } cases[] = {
      {"empty column", {{1, 0, 2}, {0, 0, 3}, {4, 0, 5}}, {2}},
      {"column 3 = column 1 + column 2",
       {{1, 2, 3, 0}, {4, 5, 9, 0}, {0, 1, 1, 0}, {0, 0, 0, 7}},
       {1, 2, 3}},
      // Rows 1 and 2 are equal, and columns 3 and 4 differ in one entry by a relative 2^-20:
      // the first set found holds every column and shrinks to the nearly equal pair only
      // after more passes than the pair has members.
      {"nearly equal columns inside a larger set",
       {{7, 5, 0, 0}, {7, 5, 0, 0}, {0, 0, 6, 6}, {5, 0, 1, 1.0 + std::ldexp(1.0, -20)}},
       {3, 4}},
      {"nearly equal columns 4 and 6 among six",
       {{5, 0, 0, 0, 9, 0},
        {0, 5, 7, 5, 0, 5},
        {0, 0, 3, 3, 0, 3},
        {5, 1, 0, 1, 0, 1.0 + std::ldexp(1.0, -20)},
        {6, 5, 8, 7, 2, 7},
        {0, 0, 0, 0, 0, 0}},
       {4, 6}},
  };
  for (auto& c : cases) {
    m_ma50flo::attempt_reuse = false;
    BlockResult r = analyse(c.d);
    const auto n = static_cast<std::int32_t>(c.d.size());
    EXPECT_EQ(r.info[0], 1) << c.name;
    EXPECT_EQ(r.info[4], n - 1) << c.name;
    expect_permutation(r.ip);
    expect_permutation(r.iq);
    ASSERT_TRUE(r.lindepj.allocated()) << c.name;
    std::vector<std::int32_t> got(r.lindepj.data(), r.lindepj.data() + r.lindepj.size());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.dependent) << c.name;
  }
  // A set already recorded is left alone.
  m_ma50flo::attempt_reuse = false;
  BlockResult r = analyse(cases[0].d, 0.1f, 1, true);
  ASSERT_EQ(r.lindepj.size(), 1);
  EXPECT_EQ(r.lindepj(1), 77);
}

// Column maps: merging of fill and augment lists across size classes.
TEST_F(BlockPivot, AugmentListsMergeAcrossSizeClasses) {
  using namespace ma50flo_types;
  used_row.assign(64, 0);  // the odd fill rows reach 41
  struct Case {
    std::int32_t main_len, nfill, expect_ipow;
    bool merged;
  } cases[] = {{3, 2, 4, false}, {2, 1, 3, false}, {3, 21, 6, true}, {0, 1, 2, false}};
  for (const auto& c : cases) {
    ivec_p col;
    rvec_p val;
    col.ipow = mem_pool::size_class(c.main_len);
    mem_pool::get_block(col.block, col.ipow);
    mem_pool::get_block_r(val.block, col.ipow);
    col.ivec = col.block->ivec;
    val.rvec = val.block->rvec;
    for (std::int32_t k = 0; k < c.main_len; ++k) {
      col.ivec[k] = 2 * k + 2;  // even rows
      val.rvec[k] = static_cast<float>(k);
    }
    col.nelement = col.vec_len = c.main_len;
    std::vector<std::int32_t> fill;
    std::vector<float> fv;
    for (std::int32_t k = 0; k < c.nfill; ++k) {
      fill.push_back(2 * k + 1);  // odd rows
      fv.push_back(100.0f + static_cast<float>(k));
    }
    merge_col_val_fill(col, fill.data(), val, fv.data(), c.nfill);
    EXPECT_EQ(col.nelement, c.main_len + c.nfill);
    EXPECT_EQ(col.ipow2 == -1, c.merged);
    merge_col_val_vec(col, val);
    EXPECT_EQ(col.ipow2, -1);
    EXPECT_EQ(col.vec_len, c.main_len + c.nfill);
    EXPECT_EQ(col.ipow, c.expect_ipow);
    for (std::int32_t k = 1; k < col.vec_len; ++k) EXPECT_LT(col.ivec[k - 1], col.ivec[k]);
    for (std::int32_t k = 0; k < col.vec_len; ++k) {
      const std::int32_t r = col.ivec[k];
      EXPECT_EQ(val.rvec[k], r % 2 ? 100.0f + static_cast<float>((r - 1) / 2) : static_cast<float>((r - 2) / 2));
    }
  }
  mem_pool::destroy_pools();
  mem_pool::rdestroy_pools();
}

}  // namespace

namespace {

// The columns of a bucket in order; checks that every column knows its slot (slot arrays) or
// its neighbours (linked lists) and that the first, last and count agree with the order.
std::vector<std::int32_t> bucket_order(const std::vector<ma50flo_types::ilinked_list>& elems,
                                       const ma50flo_types::ilinked_list_p& b) {
  std::vector<std::int32_t> order;
  if (b.linked) {
    std::int32_t prev = 0;
    for (std::int32_t c = b.list(); c != 0; c = elems[static_cast<std::size_t>(c)].next) {
      EXPECT_EQ(elems[static_cast<std::size_t>(c)].prev, prev) << "column " << c;
      order.push_back(c);
      prev = c;
      if (order.size() > elems.size()) {
        ADD_FAILURE() << "the bucket does not end";
        break;
      }
    }
  }
  for (std::int32_t p = b.head; !b.linked && p < b.tail; ++p) {
    const std::int32_t c = b.slots[static_cast<std::size_t>(p)].val;
    if (c == 0) continue;
    EXPECT_EQ(elems[static_cast<std::size_t>(c)].slot, p) << "column " << c;
    order.push_back(c);
  }
  EXPECT_EQ(static_cast<std::int32_t>(order.size()), b.len_list);
  EXPECT_EQ(b.list(), order.empty() ? 0 : order.front());
  EXPECT_EQ(b.last(), order.empty() ? 0 : order.back());
  return order;
}

}  // namespace

// The searches of the column update give find_in_ordered's answer on ascending lists of
// distinct rows: present and absent rows, both ends, empty and short lists, lists past one
// vector step.
TEST_F(BlockPivot, ColumnSearchesAgreeWithTheOrderedSearch) {
  std::mt19937 gen(12345);
  for (std::int32_t len : {0, 1, 2, 3, 7, 8, 9, 16, 17, 31, 100, 257}) {
    for (int trial = 0; trial < 20; ++trial) {
      std::vector<std::int32_t> list;
      std::int32_t r = 1 + static_cast<std::int32_t>(gen() % 3);
      for (std::int32_t k = 0; k < len; ++k) {
        list.push_back(r);
        r += 1 + static_cast<std::int32_t>(gen() % 4);
      }
      for (std::int32_t t = 0; t <= r + 1; ++t) {
        const std::int32_t expect = ma50flo_methods::find_in_ordered(t, list.data(), 1, len);
        ASSERT_EQ(ma50flo_methods::locate(t, list.data(), len), expect) << len << " " << t;
        ASSERT_EQ(ma50flo_methods::locate_by_count(t, list.data(), len), expect) << len << " " << t;
        if (expect != 0) {
          ASSERT_EQ(list[static_cast<std::size_t>(expect - 1)], t);
        }
      }
    }
  }
}

// Bucket order, in both layouts: moving a run of adjacent elements at once leaves the bucket
// as moving them one by one does (order, first, last).
TEST_F(BlockPivot, RunMovedToTheEndMatchesSingleMoves) {
  using namespace ma50flo_types;
  struct Case {
    const char* name;
    std::int32_t len, first_pos, run_len;  // positions 0-based in the bucket
  } cases[] = {{"front run", 6, 0, 2}, {"middle run", 6, 2, 3}, {"tail run", 6, 4, 2},
               {"whole bucket", 4, 0, 4}, {"single element", 5, 1, 1}, {"last alone", 3, 2, 1},
               {"long bucket", 40, 7, 25}};
  auto build = [](std::int32_t len, bool linked, std::vector<ilinked_list>& elems, ilinked_list_p& b) {
    elems.assign(static_cast<std::size_t>(len) + 1, ilinked_list{});
    b = ilinked_list_p{};
    b.linked = linked;
    for (std::int32_t e = len; e >= 1; --e) ll_add_element(elems, e, b);
  };
  for (const bool linked : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(linked ? "linked lists" : "slot arrays");
      std::vector<ilinked_list> one, run;
      ilinked_list_p b1, b2;
      build(c.len, linked, one, b1);
      build(c.len, linked, run, b2);
      const std::vector<std::int32_t> start = bucket_order(one, b1);
      for (std::int32_t k = 0; k < c.run_len; ++k)
        move_to_end(one, start[static_cast<std::size_t>(c.first_pos + k)], b1);
      move_run_to_end(run, start[static_cast<std::size_t>(c.first_pos)],
                      start[static_cast<std::size_t>(c.first_pos + c.run_len - 1)], b2);
      const std::vector<std::int32_t> got = bucket_order(run, b2);
      const std::vector<std::int32_t> want = bucket_order(one, b1);
      EXPECT_EQ(got, want) << c.name;
      std::vector<std::int32_t> rotated(start);
      std::rotate(rotated.begin() + c.first_pos, rotated.begin() + c.first_pos + c.run_len, rotated.end());
      EXPECT_EQ(want, rotated) << c.name;
    }
  }
}

// Random sequences of bucket operations (put at the front, take out, move to the end, move a
// run, walk with moves, passed columns and early stops, change of a cached bound) give the
// orders, the cached bounds and the visits of plain lists under the same operations, in both
// layouts (the walk is the slot arrays' own). A set cleared again for another layout starts
// empty.
TEST_F(BlockPivot, BucketsFollowPlainListsUnderRandomOperations) {
  using namespace ma50flo_types;
  constexpr std::int32_t ncol = 120;
  constexpr std::size_t nbucket = 4;
  std::vector<ilinked_list_p> buckets;
  for (unsigned seed = 1; seed <= 24; ++seed) {
    const bool linked = seed % 2 == 0;
    std::mt19937 rng(seed);
    auto pick = [&rng](std::int32_t n) { return std::uniform_int_distribution<std::int32_t>(0, n - 1)(rng); };
    std::vector<ilinked_list> elems(static_cast<std::size_t>(ncol) + 1);
    // The set of the previous seed, in the other layout, is cleared.
    clear_buckets(buckets, nbucket, linked);
    for (std::size_t k = 0; k < nbucket; ++k) {
      ASSERT_EQ(buckets[k].linked, linked);
      ASSERT_EQ(buckets[k].len_list, 0);
      ASSERT_EQ(buckets[k].list(), 0);
    }
    std::vector<std::list<std::int32_t>> ref(nbucket);
    std::vector<std::int32_t> where(static_cast<std::size_t>(ncol) + 1, -1);  // bucket or -1
    std::vector<std::int32_t> minc(static_cast<std::size_t>(ncol) + 1, 0);
    auto ref_erase = [&](std::int32_t c) {
      auto& l = ref[static_cast<std::size_t>(where[static_cast<std::size_t>(c)])];
      l.erase(std::find(l.begin(), l.end(), c));
    };
    auto some_member = [&](std::size_t b) {
      const auto& l = ref[b];
      return *std::next(l.begin(), pick(static_cast<std::int32_t>(l.size())));
    };
    // Mostly additions at first, so that long buckets build up and shrink again.
    for (std::int32_t step = 0; step < 3000; ++step) {
      const std::size_t b = static_cast<std::size_t>(pick(static_cast<std::int32_t>(nbucket)));
      const std::int32_t op = pick(step < 600 ? 4 : 12);
      if (op <= 2) {  // put a column that is in no bucket at the front
        std::int32_t c = 1 + pick(ncol);
        if (where[static_cast<std::size_t>(c)] >= 0) continue;
        ll_add_element(elems, c, buckets[b]);
        ref[b].push_front(c);
        minc[static_cast<std::size_t>(c)] = 0;
        where[static_cast<std::size_t>(c)] = static_cast<std::int32_t>(b);
      } else if (ref[b].empty()) {
        continue;
      } else if (op <= 5) {  // take out
        const std::int32_t c = some_member(b);
        ll_remove_element(elems, c, buckets[b]);
        ref_erase(c);
        where[static_cast<std::size_t>(c)] = -1;
      } else if (op == 6) {  // move one to the end
        const std::int32_t c = some_member(b);
        move_to_end(elems, c, buckets[b]);
        ref_erase(c);
        ref[b].push_back(c);
      } else if (op == 7) {  // move a run to the end
        auto& l = ref[b];
        const std::int32_t at = pick(static_cast<std::int32_t>(l.size()));
        const std::int32_t len = 1 + pick(static_cast<std::int32_t>(l.size()) - at);
        auto first = std::next(l.begin(), at);
        auto past = std::next(first, len);
        move_run_to_end(elems, *first, *std::prev(past), buckets[b]);
        l.splice(l.end(), l, first, past);
      } else if (op == 8) {  // forget a column's bound
        const std::int32_t c = some_member(b);
        const std::int32_t v = pick(50);
        minc_of(elems, c, buckets[b]) = v;
        minc[static_cast<std::size_t>(c)] = v;
      } else if (linked) {  // the linked search walks its buckets itself
        continue;
      } else {  // walk: each visited column stays, goes to the end or ends the walk
        const std::vector<std::int32_t> before(ref[b].begin(), ref[b].end());
        struct visitor {
          std::mt19937& rng;
          std::vector<std::int32_t>& minc;
          std::int32_t kb, stop_odds;
          std::vector<std::int32_t> visited;
          std::vector<walk_step> steps;
          std::int32_t runs = 0;
          std::int32_t kept_minc() const { return kb; }
          void kept(std::int32_t v) {
            EXPECT_EQ(v, kb);
            ++runs;
          }
          walk_step visit(std::int32_t c, std::int32_t& mc) {
            EXPECT_EQ(mc, minc[static_cast<std::size_t>(c)]) << "column " << c;
            EXPECT_NE(mc, kb) << "column " << c;
            visited.push_back(c);
            if (rng() % 4 == 0) mc = static_cast<std::int32_t>(rng() % 50);
            minc[static_cast<std::size_t>(c)] = mc;
            const auto r = static_cast<std::int32_t>(rng() % 100);
            const walk_step st = r < stop_odds / 8 ? walk_step::stop : r < 60 ? walk_step::to_end : walk_step::keep;
            steps.push_back(st);
            return st;
          }
        } v{rng, minc, pick(2) == 0 ? -1 : pick(50), pick(3) == 0 ? 0 : 1 + pick(40), {}, {}, 0};
        // The columns passed without a visit are those with the kept bound.
        std::vector<std::int32_t> to_visit;
        std::int32_t nkept = 0;
        for (std::int32_t c : before) {
          if (minc[static_cast<std::size_t>(c)] == v.kb) {
            ++nkept;
            continue;
          }
          to_visit.push_back(c);
        }
        const std::vector<std::int32_t> minc_before(minc);
        walk_bucket(elems, buckets[b], v);
        const bool stopped = !v.steps.empty() && v.steps.back() == walk_step::stop;
        ASSERT_LE(v.visited.size(), to_visit.size());
        EXPECT_TRUE(std::equal(v.visited.begin(), v.visited.end(), to_visit.begin())) << "seed " << seed;
        if (!stopped) {
          EXPECT_EQ(v.visited.size(), to_visit.size());
          EXPECT_EQ(v.runs > 0, nkept > 0);
        } else {
          // Passed before the stop: the kept columns ahead of the column that ended the walk.
          std::int32_t ahead = 0;
          for (std::int32_t c : before) {
            if (c == v.visited.back()) break;
            if (minc_before[static_cast<std::size_t>(c)] == v.kb) ++ahead;
          }
          EXPECT_EQ(v.runs > 0, ahead > 0);
        }
        for (std::size_t k = 0; k < v.visited.size(); ++k) {
          if (v.steps[k] != walk_step::to_end) continue;
          ref_erase(v.visited[k]);
          ref[b].push_back(v.visited[k]);
        }
      }
      for (std::size_t k = 0; k < nbucket; ++k) {
        const std::vector<std::int32_t> want(ref[k].begin(), ref[k].end());
        ASSERT_EQ(bucket_order(elems, buckets[k]), want) << "seed " << seed << " step " << step;
        for (std::int32_t c : want) ASSERT_EQ(minc_of(elems, c, buckets[k]), minc[static_cast<std::size_t>(c)]);
      }
    }
  }
}

// A walk whose columns go to the end in runs: every run, in its order, ends up behind the columns
// that stay, and the walk reports the visits and passes as they stood. The last run reaching the
// end of the bucket is the case where the bucket keeps it in place and puts the other runs in
// front of it; cases with a long and a short stretch before that run, with empty slots among the
// columns, with a stop before the end and with nothing moved.
TEST_F(BlockPivot, WalkMovesItsRunsBehindTheColumnsThatStay) {
  using namespace ma50flo_types;
  struct Case {
    const char* name;
    std::string plan;  // per column in bucket order: k stays, e goes to the end, s stops the walk
    std::vector<std::int32_t> removed;  // columns taken out before the walk (empty slots)
  } cases[] = {{"last run only", "kkkeee", {}},
               {"one run before the last", "kekkee", {}},
               {"long stretch before a short last run", "kkkkkkkkkkkkkkkkekkkkkkke", {}},
               {"short stretch before a long last run", "kekeeeeeeeeeeeeeeeeeeeeee", {}},
               {"runs and empty slots", "keekkekeekkeee", {3, 6, 12}},
               {"stop before the end", "kekeesee", {}},
               {"all go", "eeeeee", {}},
               {"none goes", "kkkk", {}},
               {"only the first goes", "ekkk", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto n = static_cast<std::int32_t>(c.plan.size());
    std::vector<ilinked_list> elems(static_cast<std::size_t>(n) + 1);
    ilinked_list_p b;
    for (std::int32_t e = n; e >= 1; --e) ll_add_element(elems, e, b);
    std::vector<std::int32_t> before;
    for (std::int32_t e = 1; e <= n; ++e)
      if (std::find(c.removed.begin(), c.removed.end(), e) == c.removed.end()) before.push_back(e);
    for (std::int32_t e : c.removed) ll_remove_element(elems, e, b);
    for (std::int32_t e : before) minc_of(elems, e, b) = 100 + e;
    struct visitor {
      const std::string& plan;
      std::vector<std::int32_t> visited;
      std::int32_t kept_minc() const { return -1; }
      void kept(std::int32_t) { ADD_FAILURE() << "no column has a kept bound"; }
      walk_step visit(std::int32_t col, std::int32_t& mc) {
        EXPECT_EQ(mc, 100 + col);
        mc = 200 + col;
        visited.push_back(col);
        const char p = plan[static_cast<std::size_t>(col - 1)];
        return p == 'e' ? walk_step::to_end : p == 's' ? walk_step::stop : walk_step::keep;
      }
    } v{c.plan, {}};
    walk_bucket(elems, b, v);
    std::vector<std::int32_t> stay, go, rest;
    bool stopped = false;
    for (std::int32_t e : before) {
      const char p = c.plan[static_cast<std::size_t>(e - 1)];
      if (stopped) {
        rest.push_back(e);
        continue;
      }
      (p == 'e' ? go : stay).push_back(e);
      stopped = p == 's';
    }
    std::vector<std::int32_t> want = stay;
    want.insert(want.end(), rest.begin(), rest.end());
    want.insert(want.end(), go.begin(), go.end());
    std::vector<std::int32_t> seen = stay;
    seen.insert(seen.end(), go.begin(), go.end());
    std::sort(seen.begin(), seen.end());
    std::vector<std::int32_t> visited = v.visited;
    std::sort(visited.begin(), visited.end());
    EXPECT_EQ(visited, seen);
    EXPECT_EQ(bucket_order(elems, b), want);
    for (std::int32_t e : want) {
      const bool was_visited = std::binary_search(seen.begin(), seen.end(), e);
      EXPECT_EQ(minc_of(elems, e, b), (was_visited ? 200 : 100) + e) << "column " << e;
    }
  }
}

// A visitor that names a bound above which columns go to the end unseen: those columns are not
// visited, each run of them reports its smallest bound, and the bucket ends in the order that
// visiting them (and sending them to the end) would leave; the other columns are visited as
// before, and may still go to the end or stop the walk.
TEST_F(BlockPivot, WalkSendsColumnsAboveTheSkipBoundToTheEndUnseen) {
  using namespace ma50flo_types;
  struct Case {
    const char* name;
    std::vector<std::int32_t> bounds;  // per column in bucket order
    std::string plan;                  // for the visited ones: k stays, e goes, s stops
    std::vector<std::int32_t> removed;
  } cases[] = {{"a run at the end", {1, 2, 9, 9, 8}, "kkeee", {}},
               {"runs inside", {9, 1, 8, 7, 2, 9, 3}, "ekeekek", {}},
               {"runs across empty slots", {9, 9, 1, 9, 9, 9, 2, 9}, "eekeeeke", {2, 5}},
               {"a visited column goes too", {1, 9, 2, 9, 3}, "kkeek", {}},
               {"a stop after a run", {9, 8, 1, 9, 2}, "eesee", {}},
               {"every column above", {7, 8, 9}, "eee", {}}};
  static constexpr std::int32_t t = 5;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto n = static_cast<std::int32_t>(c.bounds.size());
    std::vector<ilinked_list> elems(static_cast<std::size_t>(n) + 1);
    ilinked_list_p b;
    for (std::int32_t e = n; e >= 1; --e) ll_add_element(elems, e, b);
    std::vector<std::int32_t> before;
    for (std::int32_t e = 1; e <= n; ++e)
      if (std::find(c.removed.begin(), c.removed.end(), e) == c.removed.end()) before.push_back(e);
    for (std::int32_t e : c.removed) ll_remove_element(elems, e, b);
    for (std::int32_t e : before) minc_of(elems, e, b) = c.bounds[static_cast<std::size_t>(e - 1)];
    struct visitor {
      const Case& c;
      std::vector<std::int32_t> visited, run_minima;
      std::int32_t kept_minc() const { return -1; }
      void kept(std::int32_t) { ADD_FAILURE() << "no column has a kept bound"; }
      std::int32_t skip_above() const { return t; }
      void skipped(std::int32_t lo) { run_minima.push_back(lo); }
      walk_step visit(std::int32_t col, std::int32_t& mc) {
        EXPECT_LE(mc, t) << "column " << col;
        visited.push_back(col);
        const char p = c.plan[static_cast<std::size_t>(col - 1)];
        return p == 'e' ? walk_step::to_end : p == 's' ? walk_step::stop : walk_step::keep;
      }
    } v{c, {}, {}};
    walk_bucket(elems, b, v);
    // The plain model: every column in turn, those above t sent to the end unseen.
    std::vector<std::int32_t> stay, go, rest, want_visited, want_minima;
    bool stopped = false, in_run = false;
    std::int32_t last = 0;
    for (std::int32_t e : before) {
      if (stopped) {
        rest.push_back(e);
        continue;
      }
      const std::int32_t bound = c.bounds[static_cast<std::size_t>(e - 1)];
      if (e != last + 1) in_run = false;  // an empty slot between
      last = e;
      if (bound > t) {
        if (!in_run) want_minima.push_back(bound);
        want_minima.back() = std::min(want_minima.back(), bound);
        in_run = true;
        go.push_back(e);
        continue;
      }
      in_run = false;
      want_visited.push_back(e);
      const char p = c.plan[static_cast<std::size_t>(e - 1)];
      (p == 'e' ? go : stay).push_back(e);
      stopped = p == 's';
    }
    std::vector<std::int32_t> want = stay;
    want.insert(want.end(), rest.begin(), rest.end());
    want.insert(want.end(), go.begin(), go.end());
    EXPECT_EQ(v.visited, want_visited);
    EXPECT_EQ(bucket_order(elems, b), want);
    // One report per stretch of such columns between visited columns and empty slots.
    EXPECT_EQ(v.run_minima, want_minima);
  }
}

// Long stretches of columns that the walk passes (the kept bound), of empty slots and of
// columns above the skip bound, mixed and of every length around the widths the walk takes at
// once, with a visitor that moves both bounds as it goes: the visits, the reports and the order
// the bucket is left in are those of the plain model that takes the columns one at a time.
TEST_F(BlockPivot, WalkOverLongStretchesFollowsTheColumnByColumnModel) {
  using namespace ma50flo_types;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    auto pick = [&rng](std::int32_t n) { return std::uniform_int_distribution<std::int32_t>(0, n - 1)(rng); };
    // Stretches of one kind: k the kept bound, a above the skip bound, v to be visited, x empty.
    std::string kinds;
    const std::int32_t nstretch = 1 + pick(12);
    for (std::int32_t r = 0; r < nstretch; ++r) kinds.append(static_cast<std::size_t>(1 + pick(seed % 3 == 0 ? 3 : 19)), "kavx"[pick(4)]);
    const auto n = static_cast<std::int32_t>(kinds.size());
    // The bounds at the start: kb = 20, t = 30; the visitor moves them to (10, 15) after the
    // visit at which a column says so.
    std::int32_t kb = seed % 5 == 0 ? -1 : 20, t = 30;
    std::vector<std::int32_t> bound(static_cast<std::size_t>(n) + 1), removed;
    std::vector<char> plan(static_cast<std::size_t>(n) + 1);
    for (std::int32_t e = 1; e <= n; ++e) {
      const char k = kinds[static_cast<std::size_t>(e - 1)];
      // Which bounds the walk uses at each point: before the bounds move, a column of bound 20
      // is passed (visited when there is no kept bound) and one of 10 or 16 .. 30 visited;
      // after it, one of 10 is passed and one of 16 .. 30 (or 20) skipped; one of 31 .. 35 is
      // always skipped.
      bound[static_cast<std::size_t>(e)] = k == 'k' ? (pick(3) == 0 ? 10 : 20)
                                         : k == 'a' ? (pick(3) == 0 ? 16 + pick(15) : 31 + pick(5))
                                                    : pick(10);
      const std::int32_t r = pick(100);
      plan[static_cast<std::size_t>(e)] = r < 2 ? 's' : r < 8 ? 'm' : r < 50 ? 'e' : 'k';
      if (k == 'x') removed.push_back(e);
    }
    std::vector<ilinked_list> elems(static_cast<std::size_t>(n) + 1);
    ilinked_list_p b;
    for (std::int32_t e = n; e >= 1; --e) ll_add_element(elems, e, b);
    std::vector<std::int32_t> before;
    for (std::int32_t e = 1; e <= n; ++e)
      if (kinds[static_cast<std::size_t>(e - 1)] != 'x') before.push_back(e);
    for (std::int32_t e : removed) ll_remove_element(elems, e, b);
    for (std::int32_t e : before) minc_of(elems, e, b) = bound[static_cast<std::size_t>(e)];
    // Where each column lies when the walk begins: the room the walk makes first, and the
    // removals, may lay the bucket out again without the gaps.
    reserve_tail(elems, b, b.len_list);
    std::vector<std::int32_t> slot_of(static_cast<std::size_t>(n) + 1, 0);
    for (std::int32_t e : before) slot_of[static_cast<std::size_t>(e)] = elems[static_cast<std::size_t>(e)].slot;
    struct visitor {
      const std::vector<char>& plan;
      std::int32_t kb, t;
      std::vector<std::int32_t> visited, kept_reports, skip_minima;
      std::int32_t kept_minc() const { return kb; }
      void kept(std::int32_t v) { kept_reports.push_back(v); }
      std::int32_t skip_above() const { return t; }
      void skipped(std::int32_t lo) { skip_minima.push_back(lo); }
      walk_step visit(std::int32_t col, std::int32_t& mc) {
        visited.push_back(col);
        const char p = plan[static_cast<std::size_t>(col)];
        if (p == 'm') {
          kb = 10;
          t = 15;
        }
        return p == 'e' ? walk_step::to_end : p == 's' ? walk_step::stop : walk_step::keep;
      }
    } v{plan, kb, t, {}, {}, {}};
    walk_bucket(elems, b, v);
    // The model: one column at a time.
    std::vector<std::int32_t> stay, go, rest, want_visited, want_kept, want_minima;
    bool stopped = false, passed = false, in_skip = false;
    std::int32_t last = -2;
    for (std::int32_t e : before) {
      if (stopped) {
        rest.push_back(e);
        continue;
      }
      const std::int32_t bd = bound[static_cast<std::size_t>(e)];
      const std::int32_t at = slot_of[static_cast<std::size_t>(e)];
      if (at != last + 1) in_skip = false;  // empty slots between
      last = at;
      if (bd == kb) {
        passed = true;
        in_skip = false;
        stay.push_back(e);
        continue;
      }
      if (passed) {
        want_kept.push_back(kb);
        passed = false;
      }
      if (bd > t) {
        if (!in_skip) want_minima.push_back(bd);
        want_minima.back() = std::min(want_minima.back(), bd);
        in_skip = true;
        go.push_back(e);
        continue;
      }
      in_skip = false;
      want_visited.push_back(e);
      const char p = plan[static_cast<std::size_t>(e)];
      (p == 'e' ? go : stay).push_back(e);
      if (p == 'm') {
        kb = 10;
        t = 15;
      }
      stopped = p == 's';
    }
    if (passed) want_kept.push_back(kb);
    std::vector<std::int32_t> want = stay;
    want.insert(want.end(), rest.begin(), rest.end());
    want.insert(want.end(), go.begin(), go.end());
    EXPECT_EQ(v.visited, want_visited) << kinds;
    EXPECT_EQ(v.kept_reports, want_kept) << kinds;
    EXPECT_EQ(v.skip_minima, want_minima) << kinds;
    EXPECT_EQ(bucket_order(elems, b), want) << kinds;
    for (std::int32_t e : want) EXPECT_EQ(minc_of(elems, e, b), bound[static_cast<std::size_t>(e)]) << "column " << e;
  }
}

// The pass of the column update over one list, in vectors and entry by entry, against the rule
// written out here: an entry whose row has a slot s > 0 becomes v + pval[s] * amult (one product,
// one sum, each rounded to float), every other entry keeps its bits (a negative zero too, and
// under an infinite multiplier). Lists of every length up to 40 cover the parts done sixteen and
// eight at a time and what is left after them.
TEST_F(BlockPivot, ColumnUpdatePassFollowsTheEntryRule) {
  constexpr std::int32_t m = 300;
  std::mt19937 gen(20261230u);
  std::uniform_real_distribution<float> val(-4.0f, 4.0f);
  std::vector<std::int32_t> slot(m + 1, 0);
  std::vector<float> pval(1, 0.0f);
  for (std::int32_t r = 1; r <= m; ++r) {
    if (gen() % 3 == 0) continue;  // a row outside the pivot column
    slot[static_cast<std::size_t>(r)] = static_cast<std::int32_t>(pval.size());
    const std::uint32_t kind = gen() % 8;
    pval.push_back(kind == 0 ? 0.0f : kind == 1 ? -0.0f : kind == 2 ? 3e38f : val(gen));
  }
  std::vector<ma50flo_methods::pivot_entry> by_row(m + 1);
  for (std::int32_t r = 1; r <= m; ++r) {
    const std::int32_t s = slot[static_cast<std::size_t>(r)];
    if (s != 0) by_row[static_cast<std::size_t>(r)] = {pval[static_cast<std::size_t>(s)], s};
  }
  const float multipliers[] = {0.75f, -1.5f, 0.0f, -0.0f, 1e30f, std::numeric_limits<float>::infinity()};
  const bool saved = ma50flo_methods::column_update_in_vectors, saved_512 = ma50flo_methods::column_update_in_512;
  for (const auto [vectors, in_512] : {std::pair{false, false}, std::pair{true, false}, std::pair{true, true}}) {
    ma50flo_methods::column_update_in_vectors = vectors;
    ma50flo_methods::column_update_in_512 = in_512;
    const ma50flo_methods::update_list_fn pass = ma50flo_methods::list_update();
    for (const float amult : multipliers) {
      for (std::int32_t len = 0; len <= 40; ++len) {
        std::vector<std::int32_t> rows(static_cast<std::size_t>(len));
        std::vector<float> v(static_cast<std::size_t>(len));
        for (std::int32_t p = 0; p < len; ++p) {
          rows[static_cast<std::size_t>(p)] = 1 + static_cast<std::int32_t>(gen() % m);
          const std::uint32_t kind = gen() % 6;
          v[static_cast<std::size_t>(p)] = kind == 0 ? -0.0f : kind == 1 ? 1e-40f : val(gen);
        }
        std::vector<float> want = v;
        std::int32_t nslot = 0;
        for (std::int32_t p = 0; p < len; ++p) {
          const std::int32_t s = slot[static_cast<std::size_t>(rows[static_cast<std::size_t>(p)])];
          if (s == 0) continue;
          ++nslot;
          const float product = pval[static_cast<std::size_t>(s)] * amult;
          want[static_cast<std::size_t>(p)] = v[static_cast<std::size_t>(p)] + product;
        }
        const std::int32_t got = pass(rows.data(), v.data(), len, by_row.data(), amult);
        SCOPED_TRACE("vectors " + std::to_string(vectors) + " 512 " + std::to_string(in_512) + " multiplier " + std::to_string(amult) +
                     " length " + std::to_string(len));
        EXPECT_EQ(got, nslot);
        for (std::int32_t p = 0; p < len; ++p)
          EXPECT_EQ(std::bit_cast<std::uint32_t>(v[static_cast<std::size_t>(p)]),
                    std::bit_cast<std::uint32_t>(want[static_cast<std::size_t>(p)]))
              << "entry " << p;
      }
    }
  }
  ma50flo_methods::column_update_in_vectors = saved;
  ma50flo_methods::column_update_in_512 = saved_512;
}

namespace {

// Everything one block analysis of a 2 x 2 block gives back or leaves behind.
struct TwoByTwoOutcome {
  std::vector<std::int32_t> ip, iq, info, saved_rows, saved_cols, lindepj;
  std::int32_t np = 0, nselect = 0, singular_j = 0, nto_sing = 0;
  std::uint32_t rinfo = 0;
  std::int64_t block_space = 0;
  bool reuse_after = false, lindepj_set = false;
  bool operator==(const TwoByTwoOutcome&) const = default;
};

// Column c (0-based) of the block holds v[c][0] in row 1 and v[c][1] in row 2; `down` stores a
// column's row 2 before its row 1.
TwoByTwoOutcome analyse_two_by_two(const float (&v)[2][2], const bool (&down)[2], float u, bool directly) {
  std::vector<float> a;
  std::vector<std::int32_t> irn;
  std::int32_t iq[3] = {1, 3, 0};
  for (int c = 0; c < 2; ++c) {
    for (int k = 0; k < 2; ++k) {
      const int r = down[c] ? 1 - k : k;
      a.push_back(v[c][r]);
      irn.push_back(r + 1);
    }
  }
  a.push_back(0.0f);
  irn.push_back(0);
  float cntl[4] = {0.4f, u, 0.0f, 0.0f};
  std::int32_t icntl[7] = {0, 0, 0, 3, 128, 0, 0};
  TwoByTwoOutcome o;
  o.ip.assign(3, 0);
  o.info.assign(7, -99);
  float rinfo = 0.0f;
  vz::farray<std::int32_t> lindepj;
  m_ma50flo::pivs.allocate({3});
  m_ma50flo::attempt_reuse = false;
  m_ma50flo::singular_j = m_ma50flo::nto_sing = -5;
  const bool saved = m_ma50flo::two_by_two_directly;
  m_ma50flo::two_by_two_directly = directly;
  m_ma50flo::ma48interface(2, 2, 4, 4, vz::view_of(a.data(), 5), vz::view_of(irn.data(), 5), vz::view_of(iq, 3),
                           vz::view_of(cntl, 4), vz::view_of(icntl, 7), vz::view_of(o.ip.data(), 3), o.np,
                           vz::view_of(o.info.data(), 7), rinfo, 2, lindepj);
  m_ma50flo::two_by_two_directly = saved;
  o.ip.resize(2);
  o.iq.assign(iq, iq + 2);
  o.rinfo = std::bit_cast<std::uint32_t>(rinfo);
  o.block_space = m_ma50flo::block_space;
  o.reuse_after = m_ma50flo::attempt_reuse;
  o.singular_j = m_ma50flo::singular_j;
  o.nto_sing = m_ma50flo::nto_sing;
  const m_ma50flo::pivot_save& ps = m_ma50flo::pivs(2);
  o.nselect = ps.nselect;
  for (std::int32_t k = 1; k <= ps.ipiv.size(); ++k) o.saved_rows.push_back(ps.ipiv(k));
  for (std::int32_t k = 1; k <= ps.jpiv.size(); ++k) o.saved_cols.push_back(ps.jpiv(k));
  o.lindepj_set = lindepj.allocated();
  for (std::int32_t k = 1; lindepj.allocated() && k <= lindepj.size(); ++k) o.lindepj.push_back(lindepj(k));
  return o;
}

std::string describe(const float (&v)[2][2], const bool (&down)[2], float u) {
  return "columns (" + std::to_string(v[0][0]) + ", " + std::to_string(v[0][1]) + ") (" + std::to_string(v[1][0]) +
         ", " + std::to_string(v[1][1]) + ") stored " + (down[0] ? "down" : "up") + "/" + (down[1] ? "down" : "up") +
         " u " + std::to_string(u);
}

}  // namespace

TEST_F(BlockPivot, TwoByTwoBlocksGetTheEliminationsPivotsDirectly) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  // The first pivot is the largest magnitude of column 1 (row 1 on a tie), whatever column 2
  // holds; the second is the other row in column 2. first_row 0: a singular block (the column
  // update leaves 0 in column 2) or one outside the direct case, which the elimination takes.
  struct Case {
    float v[2][2];
    float u;
    std::int32_t first_row;
  } cases[] = {
      {{{1.0f, 2.0f}, {3.0f, 4.0f}}, 0.1f, 2},
      {{{-5.0f, 2.0f}, {3.0f, 4.0f}}, 0.1f, 1},
      {{{2.0f, -2.0f}, {1.0f, 1.0f}}, 0.1f, 1},     // tie in magnitude: the first row
      {{{1e-30f, 1.0f}, {2.0f, 1e30f}}, 1.0f, 2},    // column 2 does not take part
      {{{0.0f, 3.0f}, {1.0f, 0.0f}}, 0.0f, 2},       // an entry held as zero
      {{{3.0f, 0.0f}, {0.0f, 1.0f}}, 0.5f, 1},
      {{{1.0f, 2.0f}, {2.0f, 4.0f}}, 0.1f, 0},       // 4 - 2 * (2 / 1) = 0: singular
      {{{2.0f, 1.0f}, {4.0f, 2.0f}}, 0.1f, 0},
      {{{0.0f, 0.0f}, {1.0f, 2.0f}}, 0.1f, 0},       // a column of zeros
      {{{1.0f, 2.0f}, {0.0f, 0.0f}}, 0.1f, 0},
      {{{nan, 1.0f}, {1.0f, 2.0f}}, 0.1f, 0},
      {{{1.0f, 2.0f}, {inf, 1.0f}}, 0.1f, 0},
      {{{1e-30f, 1e30f}, {1e30f, 1e30f}}, 0.1f, 0},  // the update overflows
  };
  for (const auto& c : cases) {
    for (int order = 0; order < 4; ++order) {
      const bool down[2] = {(order & 1) != 0, (order & 2) != 0};
      SCOPED_TRACE(describe(c.v, down, c.u));
      const TwoByTwoOutcome general = analyse_two_by_two(c.v, down, c.u, false);
      // The direct way leaves the elimination's work space as it was.
      ma50flo_types::used_row.assign(7, 9);
      const TwoByTwoOutcome direct = analyse_two_by_two(c.v, down, c.u, true);
      EXPECT_EQ(direct, general);
      if (c.first_row == 0) continue;
      EXPECT_EQ(ma50flo_types::used_row.size(), 7u) << "not taken directly";
      const std::int32_t other = 3 - c.first_row;
      EXPECT_EQ(direct.np, 2);
      EXPECT_EQ(direct.ip[static_cast<std::size_t>(c.first_row - 1)], 1);
      EXPECT_EQ(direct.ip[static_cast<std::size_t>(other - 1)], 2);
      EXPECT_EQ(direct.iq, (std::vector<std::int32_t>{1, 2}));
      EXPECT_EQ(direct.saved_rows, (std::vector<std::int32_t>{c.first_row, other}));
      EXPECT_EQ(direct.saved_cols, (std::vector<std::int32_t>{1, 2}));
      EXPECT_EQ(direct.info[0], 0);
      EXPECT_EQ(direct.info[4], 2);
    }
  }
}

TEST_F(BlockPivot, TwoByTwoBlocksDirectlyAgreeWithTheEliminationOnAnyValues) {
  const float values[] = {0.0f,  -0.0f, 1.0f,    -1.0f,  2.0f,   -2.0f,  0.5f,
                          3.0f,  -3.0f, 1e-30f,  1e30f,  -1e30f, 1e-40f, 4.0f,
                          0.25f, 6.0f,  std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity()};
  const float us[] = {0.0f, 0.1f, 0.5f, 1.0f, 2.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()};
  const std::int32_t searches[] = {1, 256};
  std::mt19937 gen(20261231);
  const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(gen() % n); };
  int direct_count = 0;
  for (int trial = 0; trial < 6000; ++trial) {
    float v[2][2];
    for (auto& col : v)
      for (float& x : col) x = values[pick(std::size(values))];
    const bool down[2] = {gen() % 2 == 0, gen() % 2 == 0};
    const float u = us[pick(std::size(us))];
    m_ma50flo::lu_max_search = searches[pick(std::size(searches))];
    SCOPED_TRACE(describe(v, down, u) + " search " + std::to_string(m_ma50flo::lu_max_search));
    const TwoByTwoOutcome general = analyse_two_by_two(v, down, u, false);
    ma50flo_types::used_row.assign(7, 9);
    const TwoByTwoOutcome direct = analyse_two_by_two(v, down, u, true);
    direct_count += ma50flo_types::used_row.size() == 7u ? 1 : 0;
    ASSERT_EQ(direct, general);
  }
  m_ma50flo::lu_max_search = m_ma50flo::lu_max_search_start;
  // Most blocks drawn are taken directly; the rest went through the elimination both times.
  EXPECT_GT(direct_count, 3000);
  EXPECT_LT(direct_count, 6000);
}

namespace {

// A slot array for the walks' skips: `pattern` gives each slot, '.' an empty slot, 'k' a column of
// bound kb, 'a' one of a bound above t + 1, 'm' one of bound t + 1 (the smallest of its run), 'v'
// one the walk visits.
std::vector<ma50flo_types::bucket_slot> slots_of(const std::string& pattern, std::int32_t kb,
                                                 std::int32_t t) {
  std::vector<ma50flo_types::bucket_slot> s(pattern.size() + 8);
  for (std::size_t p = 0; p < s.size(); ++p) {
    const char c = p < pattern.size() ? pattern[p] : 'v';
    const auto col = static_cast<std::int32_t>(p) + 1;
    if (c == '.')
      ma50flo_types::empty_slot(s[p], static_cast<std::int32_t>(p));
    else
      s[p] = {col, c == 'k' ? kb : c == 'a' ? t + 2 + static_cast<std::int32_t>((p * 7) % 13) : c == 'm' ? t + 1 : 0};
  }
  return s;
}

}  // namespace

// The walks' skips over a bucket's slots give the same slot, the same report of passed columns
// and the same smallest bound in steps of four and (where the processor has them) of eight, as
// a slot-by-slot reading gives: runs of every length around the step sizes, broken by empty
// slots, by a visited column in every lane, and reaching the end of the slots in use; the
// smallest bound of a run in every place of it.
TEST_F(BlockPivot, SlotSkipsOfFourAndEightFindTheSlotsOfOneByOne) {
  using namespace ma50flo_types;
  constexpr std::int32_t kb = 3, t = 4;
  std::vector<std::string> patterns;
  for (std::size_t len = 0; len <= 40; ++len) {
    patterns.push_back("k" + std::string(len, 'k') + "v");
    patterns.push_back("k" + std::string(len, 'k'));
    patterns.push_back("a" + std::string(len, 'a') + "v");
    patterns.push_back("a" + std::string(len, 'a'));
    patterns.push_back("k" + std::string(len, 'k') + "..k.v");
    patterns.push_back("a" + std::string(len, 'a') + ".m");
    for (std::size_t at = 0; at <= len; ++at) {
      std::string run(len + 1, 'a');
      run[at] = 'm';
      patterns.push_back(run + "v");
    }
    std::string mixed;
    for (std::size_t p = 0; p < len; ++p) mixed += "kk.k.kkk"[p % 8];
    patterns.push_back("k" + mixed + "v");
  }
  const bool wide_here = wide_slot_steps();
  for (const std::string& pat : patterns) {
    for (std::int32_t end_cut = 0; end_cut <= 2; ++end_cut) {
      SCOPED_TRACE(pat + " end cut " + std::to_string(end_cut));
      const std::int32_t end = static_cast<std::int32_t>(pat.size()) + 1 - end_cut;
      // One slot at a time.
      const std::vector<bucket_slot> s0 = slots_of(pat, kb, t);
      std::int32_t want_inert = 0;
      bool want_passed = false;
      while (want_inert < end && (s0[want_inert].minc < 0 || s0[want_inert].minc == kb)) {
        want_passed = want_passed || s0[want_inert].minc == kb;
        ++want_inert;
      }
      std::int32_t want_above = 0, want_lo = std::numeric_limits<std::int32_t>::max();
      while (want_above < end && s0[want_above].minc > t) want_lo = std::min(want_lo, s0[want_above++].minc);
      for (const bool wide : {false, true}) {
        if (wide && !wide_here) continue;
        SCOPED_TRACE(wide ? "steps of eight" : "steps of four");
        std::vector<bucket_slot> s = slots_of(pat, kb, t);
        bool passed = false;
        EXPECT_EQ(skip_inert_slots(s.data(), 0, end, kb, passed, wide), want_inert);
        EXPECT_EQ(passed, want_passed);
        std::int32_t lo = std::numeric_limits<std::int32_t>::max();
        EXPECT_EQ(skip_run_above(s0.data(), 0, end, t, lo, wide), want_above);
        EXPECT_EQ(lo, want_lo);
      }
    }
  }
}
