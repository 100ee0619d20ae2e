// The column sort that keeps its order for the passes after: every sort, through the kept order or
// not, leaves the entries exactly where a fresh mc20a sort leaves them.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "lu/column_sort.hpp"
#include "lu/sparse_utils.hpp"
#include "lu_test_support.hpp"
#include "support/vz_test.hpp"

namespace {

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

class KeptColumnSortStops : public vz::test::VzTest {};

// A column number out of range stops the run as mc20a does, also when a kept order is on hand.
TEST_F(KeptColumnSortStops, ColumnOutOfRange) {
  vz::kept_column_sort sorter;
  const ivec cols = {2, 1, 2, 1};
  for (int pass = 1; pass <= 2; ++pass) (void)kept(sorter, 2, pass_entries(cols, pass));
  for (const i32 bad : {0, 3}) {
    entries e = pass_entries(cols, 3);
    e.cols[1] = bad;
    ivec starts(3);
    EXPECT_EQ(exit_code_of([&] { sorter.sort(2, 4, e.a, e.rows, e.cols, starts); }), 4) << bad;
    EXPECT_NE(out().find("E-Group number out of range"), std::string::npos) << out();
    clear_output();
  }
}

}  // namespace
