// The column sort that keeps its order for the passes after: every sort, through the kept order or
// not, leaves the entries exactly where a fresh mc20a sort leaves them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "lu/column_sort.hpp"
#include "lu/sparse_utils.hpp"
#include "lu_model_matrix.hpp"
#include "lu_test_support.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using i32 = std::int32_t;
using ivec = std::vector<i32>;
using fvec = std::vector<float>;
using lu_test::view;

// A matrix in any order: values, rows and columns of its entries.
struct entries {
  fvec a;
  ivec rows, cols;
};

// The fresh sort: mc20a, the last start nz + 1 and every entry's column from the starts.
struct sorted {
  fvec a;
  ivec rows, cols, starts;
};
sorted fresh(i32 ncol, entries e) {
  const i32 nz = static_cast<i32>(e.a.size());
  sorted s{{}, {}, {}, ivec(static_cast<std::size_t>(ncol) + 1)};
  mc20a(ncol, nz, view(e.a), view(e.rows), view(s.starts), view(e.cols), 0);
  s.starts[static_cast<std::size_t>(ncol)] = nz + 1;
  s.a = e.a;
  s.rows = e.rows;
  s.cols.assign(static_cast<std::size_t>(nz), 0);
  for (i32 c = 1; c <= ncol; ++c)
    for (i32 k = s.starts[static_cast<std::size_t>(c - 1)]; k < s.starts[static_cast<std::size_t>(c)]; ++k)
      s.cols[static_cast<std::size_t>(k - 1)] = c;
  return s;
}

sorted kept(vz::kept_column_sort& sorter, i32 ncol, entries e) {
  sorted s{{}, {}, {}, ivec(static_cast<std::size_t>(ncol) + 1, -7)};
  sorter.sort(ncol, static_cast<i32>(e.a.size()), e.a, e.rows, e.cols, s.starts);
  s.a = e.a;
  s.rows = e.rows;
  s.cols = e.cols;
  return s;
}

void expect_same(const sorted& got, const sorted& want, const std::string& what) {
  EXPECT_EQ(got.a, want.a) << what;
  EXPECT_EQ(got.rows, want.rows) << what;
  EXPECT_EQ(got.cols, want.cols) << what;
  EXPECT_EQ(got.starts, want.starts) << what;
}

// The entries of a pattern (columns in the order given) with values and rows of a pass.
entries pass_entries(const ivec& cols, int pass) {
  entries e;
  for (std::size_t k = 0; k < cols.size(); ++k) {
    e.a.push_back(static_cast<float>(pass) * 1000.0F + static_cast<float>(k) + 0.5F);
    e.rows.push_back(static_cast<i32>((k * 7 + static_cast<std::size_t>(pass)) % 97 + 1));
    e.cols.push_back(cols[k]);
  }
  return e;
}

TEST(KeptColumnSort, EverySortIsTheFreshSortEntryForEntry) {
  std::mt19937 gen(11);
  struct pattern {
    const char* name;
    i32 ncol;
    ivec cols;
  };
  std::vector<pattern> patterns = {
      {"one entry", 1, {1}},
      {"one column", 1, {1, 1, 1, 1}},
      {"one entry per column, reversed", 5, {5, 4, 3, 2, 1}},
      {"already in column order", 4, {1, 1, 2, 3, 3, 4}},
      {"with empty columns", 8, {8, 2, 2, 8, 5, 2, 8, 1}},
  };
  // Rows of a sparse matrix taken row by row (the order the equations give): 300 columns.
  pattern rowwise{"row by row, random columns", 300, {}};
  std::uniform_int_distribution<i32> col(1, 300);
  for (int r = 0; r < 400; ++r)
    for (int t = 0; t < 1 + r % 6; ++t) rowwise.cols.push_back(col(gen));
  patterns.push_back(rowwise);

  for (const pattern& p : patterns) {
    vz::kept_column_sort sorter;
    for (int pass = 1; pass <= 4; ++pass) {
      const entries e = pass_entries(p.cols, pass);
      expect_same(kept(sorter, p.ncol, e), fresh(p.ncol, e), std::string(p.name) + " pass " + std::to_string(pass));
      // The first sort of a size sorts, the second finds the order, the others take it.
      EXPECT_EQ(sorter.reused(), pass >= 3) << p.name << " pass " << pass;
    }
    if (p.cols.size() < 2) continue;
    // Another pattern of the same size: two entries of different columns trade places, then one
    // entry moves to another column (the counts change).
    ivec traded = p.cols;
    std::size_t other = 1;
    while (other < traded.size() && traded[other] == traded[0]) ++other;
    if (other < traded.size()) {
      std::swap(traded[0], traded[other]);
      const entries e = pass_entries(traded, 5);
      expect_same(kept(sorter, p.ncol, e), fresh(p.ncol, e), std::string(p.name) + " traded");
      EXPECT_FALSE(sorter.reused()) << p.name;
      // The order found for the new pattern is taken at the next pass.
      const entries again = pass_entries(traded, 6);
      expect_same(kept(sorter, p.ncol, again), fresh(p.ncol, again), std::string(p.name) + " traded again");
      EXPECT_TRUE(sorter.reused()) << p.name;
    }
    ivec moved = traded;
    moved.back() = moved.back() % p.ncol + 1;
    if (moved != traded) {
      const entries e = pass_entries(moved, 7);
      expect_same(kept(sorter, p.ncol, e), fresh(p.ncol, e), std::string(p.name) + " moved");
      EXPECT_FALSE(sorter.reused()) << p.name;
    }
    // A different size starts again.
    ivec longer = p.cols;
    longer.push_back(1);
    const entries e = pass_entries(longer, 8);
    expect_same(kept(sorter, p.ncol, e), fresh(p.ncol, e), std::string(p.name) + " longer");
    EXPECT_FALSE(sorter.reused()) << p.name;
  }
}

TEST(KeptColumnSort, OrderOfTheFreshSort) {
  // Columns (2, 1, 1): column 1 holds the third entry first, then the second.
  ivec cols = {2, 1, 1}, starts(2), order(3);
  mc20a_order(2, 3, cols, starts, order);
  EXPECT_EQ(order, (ivec{3, 2, 1}));
  EXPECT_EQ(starts, (ivec{1, 3}));
  EXPECT_EQ(cols, (ivec{0, 0, 0}));
}

// The first sort of a size finds mc20a's order over the columns alone and takes the values and rows
// through it; it and the order it finds are checked against mc20a in place and mc20a_order.
TEST(KeptColumnSort, FirstSortIsMc20aInPlace) {
  struct pattern {
    std::string name;
    i32 ncol;
    ivec cols;
  };
  std::vector<pattern> patterns = {
      {"one entry", 1, {1}},
      {"one column", 1, {1, 1, 1, 1, 1}},
      {"all in place already", 5, {1, 2, 2, 3, 4, 4, 4, 5}},
      {"reverse order", 6, {6, 6, 5, 4, 4, 3, 2, 1, 1, 1}},
      {"empty columns, the first and last among them", 9, {5, 3, 5, 3, 3, 7, 5}},
      {"one entry per column, rotated", 6, {2, 3, 4, 5, 6, 1}},
  };
  std::mt19937 gen(58);
  // Random columns at about 1.45 entries a column, at sizes from a few to long walks, and a
  // pattern taken row by row whose rows hold the same (row, column) more than once.
  for (const i32 nz : {2, 3, 17, 100, 1000, 30000, 200000}) {
    pattern p{"random " + std::to_string(nz), std::max<i32>(1, static_cast<i32>(nz / 1.45)), {}};
    std::uniform_int_distribution<i32> col(1, p.ncol);
    for (i32 k = 0; k < nz; ++k) p.cols.push_back(col(gen));
    patterns.push_back(p);
  }
  pattern few{"random over few columns", 3, {}};
  std::uniform_int_distribution<i32> three(1, 3);
  for (int k = 0; k < 500; ++k) few.cols.push_back(three(gen));
  patterns.push_back(few);
  // One dense column holding every other entry among random others, so that the walk comes back
  // to it again and again.
  pattern dense{"a dense column among random ones", 400, {}};
  std::uniform_int_distribution<i32> any400(1, 400);
  for (int k = 0; k < 3000; ++k) dense.cols.push_back(k % 2 == 0 ? 17 : any400(gen));
  patterns.push_back(dense);
  // Far more columns than entries: the few columns in use, the first and the last among them.
  pattern sparse{"most columns empty", 1000000, {1000000, 1}};
  std::uniform_int_distribution<i32> wide(1, 1000000);
  for (int k = 0; k < 60; ++k) sparse.cols.push_back(k % 3 == 0 ? sparse.cols[static_cast<std::size_t>(k / 3)] : wide(gen));
  patterns.push_back(sparse);
  // Grouped in runs, the runs in descending column order with some columns left out.
  pattern runs{"runs of one column, descending", 40, {}};
  for (i32 c = 40; c >= 1; c -= 3)
    for (i32 t = 0; t < 1 + c % 4; ++t) runs.cols.push_back(c);
  patterns.push_back(runs);

  for (const pattern& p : patterns) {
    entries e = pass_entries(p.cols, 1);
    if (p.name == "random 1000") {
      // Duplicates of (row, column): every entry's row and column twice, with other values.
      const std::size_t n = e.a.size();
      for (std::size_t k = 0; k < n; ++k) {
        e.a.push_back(-e.a[k]);
        e.rows.push_back(e.rows[k]);
        e.cols.push_back(e.cols[k]);
      }
    }
    const i32 nz = static_cast<i32>(e.a.size());
    vz::kept_column_sort sorter;
    expect_same(kept(sorter, p.ncol, e), fresh(p.ncol, e), p.name);
    EXPECT_FALSE(sorter.reused()) << p.name;

    ivec order(static_cast<std::size_t>(nz), -1), starts(static_cast<std::size_t>(p.ncol), -1);
    ivec want_order(order.size()), want_starts(starts.size()), cols = e.cols;
    ASSERT_TRUE(vz::find_column_order(p.ncol, nz, e.cols, starts, order)) << p.name;
    mc20a_order(p.ncol, nz, cols, want_starts, want_order);
    EXPECT_EQ(order, want_order) << p.name;
    EXPECT_EQ(starts, want_starts) << p.name;
    // The same order found in the columns' own cells, as the Equations file's sorts take it.
    ivec in_place = e.cols, in_place_starts(starts.size(), -1);
    ASSERT_TRUE(vz::find_column_order(p.ncol, nz, in_place, in_place_starts, in_place)) << p.name;
    EXPECT_EQ(in_place, want_order) << p.name;
    EXPECT_EQ(in_place_starts, want_starts) << p.name;
    // The records in lent bytes: room for them at an address off their alignment, and too little
    // room (then they are allocated).
    for (const std::size_t room : {std::size_t{20} * (static_cast<std::size_t>(p.ncol) + 3) + 16, std::size_t{24}}) {
      std::vector<std::byte> lent(room + 4);
      ivec lent_order(order.size(), -1), lent_starts(starts.size(), -1);
      ASSERT_TRUE(vz::find_column_order(p.ncol, nz, e.cols, lent_starts, lent_order,
                                        std::span<std::byte>(lent).subspan(4)))
          << p.name << " room " << room;
      EXPECT_EQ(lent_order, want_order) << p.name << " room " << room;
      EXPECT_EQ(lent_starts, want_starts) << p.name << " room " << room;
    }
    // The order is a permutation taking every entry to its column's places.
    ivec seen(order.size(), 0);
    for (std::size_t k = 0; k < order.size(); ++k) ++seen[static_cast<std::size_t>(order[k] - 1)];
    EXPECT_EQ(seen, ivec(order.size(), 1)) << p.name;
  }
}

// The left-hand sides of passes of the generated model-like systems (both families, as the equations
// hand their entries over: row by row), sorted over three passes of changed values: every sort is
// mc20a's, the third through the kept order.
TEST(KeptColumnSort, ModelPassMatricesRowByRow) {
  struct family {
    const char* name;
    vz::lutool::coo_matrix a;
    std::uint64_t seed;
  };
  vz::lutool::econ_shape econ;
  econ.order = 12000;
  const vz::lutool::model_shape model = vz::lutool::model_shape_for_order(16000);
  std::vector<family> families = {{"model family", vz::lutool::model_matrix(model), model.seed},
                                  {"regional family", vz::lutool::econ_matrix(econ), econ.seed}};
  for (const family& f : families) {
    const vz::lutool::coo_matrix& a = f.a;
    const auto lowest = std::min_element(a.col.begin(), a.col.end());
    ASSERT_NE(lowest, a.col.end()) << f.name;
    const i32 base = *lowest == 0 ? 1 : 0;  // columns and rows counted from 1
    std::vector<std::size_t> by_row(a.row.size());
    for (std::size_t k = 0; k < by_row.size(); ++k) by_row[k] = k;
    std::stable_sort(by_row.begin(), by_row.end(), [&](std::size_t p, std::size_t q) { return a.row[p] < a.row[q]; });
    vz::kept_column_sort sorter;
    for (int pass = 1; pass <= 3; ++pass) {
      const std::vector<double> values = vz::lutool::pass_values(f.seed, a, pass);
      entries e;
      for (const std::size_t k : by_row) {
        e.a.push_back(static_cast<float>(values[k]));
        e.rows.push_back(a.row[k] + base);
        e.cols.push_back(a.col[k] + base);
      }
      ASSERT_EQ(*std::max_element(e.cols.begin(), e.cols.end()), a.ncols) << f.name;
      expect_same(kept(sorter, a.ncols, e), fresh(a.ncols, e), std::string(f.name) + " pass " + std::to_string(pass));
      EXPECT_EQ(sorter.reused(), pass == 3) << f.name << " pass " << pass;
    }
  }
}

// find_column_order leaves the cases it does not take to mc20a: nothing to sort, a column number
// out of range.
TEST(KeptColumnSort, OrderNotFoundOutsideItsCases) {
  ivec order(3, -1), starts(2, -1);
  EXPECT_FALSE(vz::find_column_order(2, 0, ivec{}, starts, order));
  EXPECT_FALSE(vz::find_column_order(0, 3, ivec{1, 1, 1}, starts, order));
  EXPECT_FALSE(vz::find_column_order(2, 3, ivec{1, 3, 1}, starts, order));
  EXPECT_FALSE(vz::find_column_order(2, 3, ivec{1, 0, 1}, starts, order));
  EXPECT_EQ(order, ivec(3, -1));
}

class KeptColumnSortStops : public vz::test::VzTest {};

// A column number out of range stops the run as mc20a does, also when a kept order is on hand;
// the sorter takes nothing of the stopped sort for an order, and its next sorts are right.
TEST_F(KeptColumnSortStops, ColumnOutOfRange) {
  vz::kept_column_sort sorter;
  const ivec cols = {2, 1, 2, 1};
  for (int pass = 1; pass <= 2; ++pass) (void)kept(sorter, 2, pass_entries(cols, pass));
  ASSERT_TRUE(sorter.keeps_order());
  for (const i32 bad : {0, 3}) {
    entries e = pass_entries(cols, 3);
    e.cols[1] = bad;
    ivec starts(3);
    EXPECT_EQ(exit_code_of([&] { sorter.sort(2, 4, e.a, e.rows, e.cols, starts); }), 4) << bad;
    EXPECT_NE(out().find("E-Group number out of range"), std::string::npos) << out();
    clear_output();
    EXPECT_FALSE(sorter.reused()) << bad;
    EXPECT_FALSE(sorter.keeps_order()) << bad;
  }
  for (int pass = 4; pass <= 6; ++pass)
    expect_same(kept(sorter, 2, pass_entries(cols, pass)), fresh(2, pass_entries(cols, pass)),
                "after the stops, pass " + std::to_string(pass));
  EXPECT_TRUE(sorter.reused());
}

// A sorter that takes over another's kept order (as a servant takes its master's) sorts the next
// entries of that size through it at once; an order kept for another pattern of the size is found
// out entry by entry and found anew; an order that is no permutation with proper column starts is
// refused, and the sorter then keeps nothing. Every sort is the fresh sort entry for entry.
TEST(KeptColumnSort, AnOrderTakenOverFromAnotherSorter) {
  const i32 ncol = 6;
  const ivec cols = {3, 1, 6, 1, 3, 2, 6, 6, 4};
  vz::kept_column_sort master;
  for (int pass = 1; pass <= 2; ++pass) (void)kept(master, ncol, pass_entries(cols, pass));
  ASSERT_TRUE(master.keeps_order());
  const vz::kept_column_sort::order_of_size order = master.kept();
  EXPECT_EQ(order.ncol, ncol);
  EXPECT_EQ(order.nz, static_cast<i32>(cols.size()));
  EXPECT_FALSE(vz::kept_column_sort{}.kept().nz > 0);

  vz::kept_column_sort servant;
  ASSERT_TRUE(servant.adopt(order));
  EXPECT_TRUE(servant.keeps_order());
  for (int pass = 3; pass <= 4; ++pass) {
    const entries e = pass_entries(cols, pass);
    expect_same(kept(servant, ncol, e), fresh(ncol, e), "taken over, pass " + std::to_string(pass));
    EXPECT_TRUE(servant.reused()) << pass;
  }

  // The same size, another pattern: not taken through the order, and still sorted right.
  ivec other = cols;
  std::swap(other[0], other[1]);
  vz::kept_column_sort elsewhere;
  ASSERT_TRUE(elsewhere.adopt(order));
  const entries e = pass_entries(other, 5);
  expect_same(kept(elsewhere, ncol, e), fresh(ncol, e), "another pattern");
  EXPECT_FALSE(elsewhere.reused());

  // Orders that cannot be a sort's.
  struct bad_case {
    const char* name;
    std::function<void(vz::kept_column_sort::order_of_size&)> spoil;
  };
  const std::vector<bad_case> bad = {
      {"an entry twice", [](auto& o) { o.order[1] = o.order[0]; }},
      {"an entry beyond the last", [](auto& o) { o.order[2] = o.nz + 1; }},
      {"entry 0", [](auto& o) { o.order[0] = 0; }},
      {"an entry short", [](auto& o) { o.order.pop_back(); }},
      {"starts not from 1", [](auto& o) { o.starts[0] = 2; }},
      {"starts not ending after the last entry", [](auto& o) { o.starts.back() = o.nz; }},
      {"starts falling", [](auto& o) { std::swap(o.starts[1], o.starts[2]); }},
      {"a column short", [](auto& o) { o.starts.pop_back(); }},
      {"no columns", [](auto& o) { o.ncol = 0; }},
      {"no entries", [](auto& o) { o.nz = 0; }},
  };
  for (const bad_case& b : bad) {
    vz::kept_column_sort::order_of_size o = order;
    if (std::string(b.name) == "starts falling") {
      // Columns 1 and 2 hold 2 and 1 entries: swapping their ends makes the starts fall.
      ASSERT_LT(o.starts[1], o.starts[2]);
    }
    b.spoil(o);
    vz::kept_column_sort s;
    (void)kept(s, ncol, pass_entries(cols, 1));
    (void)kept(s, ncol, pass_entries(cols, 2));
    ASSERT_TRUE(s.keeps_order());
    EXPECT_FALSE(s.adopt(o)) << b.name;
    EXPECT_FALSE(s.keeps_order()) << b.name;
    const entries next = pass_entries(cols, 3);
    expect_same(kept(s, ncol, next), fresh(ncol, next), b.name);
    EXPECT_FALSE(s.reused()) << b.name;
  }
}

// A sorter told to keep its first order (a master's, whose servants start after its first solve)
// keeps it from the first sort of a size on: that sort and the next, taken through it, are the
// fresh sort entry for entry; a new size starts again with its own first order kept.
TEST(KeptColumnSort, TheFirstOrderKeptWhenAsked) {
  const ivec cols = {2, 5, 5, 1, 2, 4, 5, 3, 1};
  vz::kept_column_sort sorter;
  sorter.keep_first_order(true);
  for (int pass = 1; pass <= 3; ++pass) {
    const entries e = pass_entries(cols, pass);
    expect_same(kept(sorter, 5, e), fresh(5, e), "pass " + std::to_string(pass));
    EXPECT_EQ(sorter.reused(), pass >= 2) << pass;
    EXPECT_TRUE(sorter.keeps_order()) << pass;
  }
  ivec longer = cols;
  longer.push_back(3);
  for (int pass = 1; pass <= 2; ++pass) {
    const entries e = pass_entries(longer, pass);
    expect_same(kept(sorter, 5, e), fresh(5, e), "longer, pass " + std::to_string(pass));
    EXPECT_EQ(sorter.reused(), pass == 2) << pass;
  }
  // Without being asked, the first sort keeps nothing.
  vz::kept_column_sort plain;
  (void)kept(plain, 5, pass_entries(cols, 1));
  EXPECT_FALSE(plain.keeps_order());
}

}  // namespace VZ_TEST_FILE
}  // namespace
