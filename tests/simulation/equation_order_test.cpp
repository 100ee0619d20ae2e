// The order of a whole system's entries for the Equations file: entry for entry, and start for
// start, what mc20a by rows and then mc20a by columns (rows carried) leave, computed in the test
// with mc20a itself, on a table of small and larger fixtures (already grouped, reversed, random,
// rows and columns without entries, one group, repeated entries, the blocks of sorted rows that
// the equations' assembly gives); and the cases it leaves to mc20a, with the entries untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "lu/sparse_utils.hpp"
#include "simulation/equation_order.hpp"

namespace {
namespace VZ_TEST_FILE {

using ints = std::vector<std::int32_t>;

// A matrix as collected: its entries in any order.
struct collected {
  std::int32_t nrow = 0, ncol = 0;
  ints row, col;
  std::vector<float> a;
};

template <class T>
vz::fview<T> view(std::vector<T>& v) {
  return vz::fview<T>(v.data(), {vz::fdim(static_cast<std::int64_t>(v.size()))});
}

// What the two in-place sorts leave: the arrays sorted, and the starts of rows and columns.
struct sorted {
  std::vector<float> a;
  ints row, col, rowptr, colptr;
};

// mc20a by rows with the columns carried, the rows written again from their starts, then mc20a by
// columns with the rows carried and the columns written again.
sorted by_two_mc20a(const collected& s) {
  sorted o{s.a, s.row, s.col, ints(static_cast<std::size_t>(s.nrow) + 2, -7),
           ints(static_cast<std::size_t>(s.ncol) + 2, -7)};
  const auto nz = static_cast<std::int32_t>(s.a.size());
  const auto renumber = [nz](std::int32_t groups, ints& starts, ints& keys) {
    starts[static_cast<std::size_t>(groups)] = nz + 1;
    for (std::int32_t g = 1; g <= groups; ++g)
      for (std::int32_t k = starts[static_cast<std::size_t>(g - 1)]; k < starts[static_cast<std::size_t>(g)]; ++k)
        keys[static_cast<std::size_t>(k - 1)] = g;
  };
  mc20a(s.nrow, nz, view(o.a), view(o.col), view(o.rowptr), view(o.row), 0);
  renumber(s.nrow, o.rowptr, o.row);
  mc20a(s.ncol, nz, view(o.a), view(o.row), view(o.colptr), view(o.col), 0);
  renumber(s.ncol, o.colptr, o.col);
  return o;
}

sorted by_new_order(const collected& s, bool& done) {
  sorted o{s.a, s.row, s.col, ints(static_cast<std::size_t>(s.nrow) + 2, -7),
           ints(static_cast<std::size_t>(s.ncol) + 2, -7)};
  done = vz::order_by_rows_then_columns(s.nrow, s.ncol, static_cast<std::int32_t>(s.a.size()), o.a, o.row, o.col,
                                        o.rowptr, o.colptr);
  return o;
}

// Values distinct per entry, so that a value in the wrong place shows.
collected with_values(std::int32_t nrow, std::int32_t ncol, ints row, ints col) {
  collected s{nrow, ncol, std::move(row), std::move(col), {}};
  for (std::size_t k = 0; k < s.row.size(); ++k) s.a.push_back(0.25F + static_cast<float>(k));
  return s;
}

collected random_entries(std::int32_t nrow, std::int32_t ncol, std::int32_t nz, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<std::int32_t> r(1, nrow), c(1, ncol);
  ints row, col;
  for (std::int32_t k = 0; k < nz; ++k) {
    row.push_back(r(gen));
    col.push_back(c(gen));
  }
  return with_values(nrow, ncol, row, col);
}

// As the equations' assembly gives them: blocks of terms, each running over the rows in order with
// a few columns per row, the columns of a block spread over a wide range with many left empty.
collected assembled_blocks(std::int32_t nrow, std::int32_t blocks, unsigned seed) {
  std::mt19937 gen(seed);
  const std::int32_t ncol = nrow * 40;
  ints row, col;
  for (std::int32_t b = 0; b < blocks; ++b) {
    const std::int32_t first = static_cast<std::int32_t>(gen() % static_cast<unsigned>(nrow)) + 1;
    const std::int32_t last = std::min(nrow, first + static_cast<std::int32_t>(gen() % static_cast<unsigned>(nrow)));
    const std::int32_t stride = 1 + static_cast<std::int32_t>(gen() % 7U);
    const std::int32_t offset = static_cast<std::int32_t>(gen() % static_cast<unsigned>(ncol / 2));
    for (std::int32_t i = first; i <= last; ++i) {
      const std::int32_t per_row = 1 + static_cast<std::int32_t>(gen() % 3U);
      for (std::int32_t t = 0; t < per_row; ++t) {
        row.push_back(i);
        col.push_back(1 + (offset + (i * stride + t * 13) % (ncol / 2)) % ncol);
      }
    }
  }
  return with_values(nrow, ncol, row, col);
}

struct fixture {
  std::string name;
  std::function<collected()> make;
};

class EquationOrder : public ::testing::TestWithParam<fixture> {};

TEST_P(EquationOrder, EntryForEntryTheTwoMc20aSorts) {
  const collected s = GetParam().make();
  const sorted want = by_two_mc20a(s);
  bool done = false;
  const sorted got = by_new_order(s, done);
  ASSERT_TRUE(done);
  const std::size_t nz = s.a.size();
  for (std::size_t k = 0; k < nz; ++k) {
    ASSERT_EQ(std::bit_cast<std::uint32_t>(got.a[k]), std::bit_cast<std::uint32_t>(want.a[k])) << "entry " << k + 1;
    ASSERT_EQ(got.row[k], want.row[k]) << "entry " << k + 1;
    ASSERT_EQ(got.col[k], want.col[k]) << "entry " << k + 1;
  }
  // Starts 1 .. n + 1; the element after them is not the order's to write.
  EXPECT_EQ(got.rowptr, want.rowptr);
  EXPECT_EQ(got.colptr, want.colptr);
}

const fixture fixtures[] = {
    {"OneEntry", [] { return with_values(1, 1, {1}, {1}); }},
    {"AlreadyGrouped", [] { return with_values(3, 4, {1, 1, 2, 2, 3, 3}, {1, 3, 2, 4, 1, 4}); }},
    {"Reversed", [] { return with_values(3, 4, {3, 3, 2, 2, 1, 1}, {4, 1, 4, 2, 3, 1}); }},
    // Not a stable sort's order: by rows 2 1 1 the in-place sort puts entry 3 before entry 2, and
    // the one column keeps them so.
    {"NotStable", [] { return with_values(2, 1, {2, 1, 1}, {1, 1, 1}); }},
    {"OneRowOneColumn", [] { return with_values(1, 1, {1, 1, 1, 1}, {1, 1, 1, 1}); }},
    {"OneRowManyColumns", [] { return with_values(1, 6, {1, 1, 1, 1, 1}, {6, 2, 5, 2, 1}); }},
    {"OneColumnManyRows", [] { return with_values(5, 1, {4, 2, 5, 1, 2, 3}, {1, 1, 1, 1, 1, 1}); }},
    {"RowsAndColumnsWithoutEntries", [] { return with_values(6, 9, {5, 2, 5, 2, 6}, {8, 3, 3, 9, 8}); }},
    {"RepeatedEntries", [] { return with_values(2, 3, {2, 1, 2, 2, 1, 2}, {3, 3, 3, 1, 3, 3}); }},
    {"RandomSmall", [] { return random_entries(7, 11, 40, 1U); }},
    {"RandomMostColumnsEmpty", [] { return random_entries(300, 200000, 5000, 2U); }},
    {"RandomDense", [] { return random_entries(50, 40, 20000, 3U); }},
    {"AssembledBlocks", [] { return assembled_blocks(2000, 12, 4U); }},
    {"AssembledManyBlocks", [] { return assembled_blocks(20000, 60, 5U); }},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, EquationOrder, ::testing::ValuesIn(fixtures),
                         [](const ::testing::TestParamInfo<fixture>& i) { return i.param.name; });

// What it leaves to mc20a: nothing to sort, arrays shorter than the sizes, a row or a column out of
// range. The entries and the rows' starts stand as they were.
TEST(EquationOrderRefusals, LeavesTheEntriesAsTheyWere) {
  struct refusal {
    const char* what;
    std::int32_t nrow, ncol, nz;
    ints row, col;
    std::size_t rowptr, colptr;
  };
  const refusal cases[] = {
      {"no entries", 2, 2, 0, {1}, {1}, 4, 4},
      {"column above the last", 2, 3, 3, {1, 2, 1}, {1, 4, 2}, 4, 5},
      {"column 0", 2, 3, 3, {1, 2, 1}, {1, 0, 2}, 4, 5},
      {"row above the last", 2, 3, 3, {1, 3, 1}, {1, 2, 2}, 4, 5},
      {"row 0", 2, 3, 3, {0, 2, 1}, {1, 2, 2}, 4, 5},
      {"row starts too short", 2, 3, 3, {1, 2, 1}, {1, 2, 2}, 2, 5},
      {"column starts too short", 2, 3, 3, {1, 2, 1}, {1, 2, 2}, 4, 3},
      {"fewer entries than the count", 2, 3, 4, {1, 2, 1}, {1, 2, 2}, 4, 5},
  };
  for (const refusal& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> a(c.row.size());
    for (std::size_t k = 0; k < a.size(); ++k) a[k] = static_cast<float>(k) + 0.5F;
    const std::vector<float> a0 = a;
    ints row = c.row, col = c.col, rowptr(c.rowptr, -3), colptr(c.colptr, -3);
    const ints rowptr0 = rowptr;
    EXPECT_FALSE(vz::order_by_rows_then_columns(c.nrow, c.ncol, c.nz, a, row, col, rowptr, colptr));
    EXPECT_EQ(a, a0);
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(col, c.col);
    EXPECT_EQ(rowptr, rowptr0);
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
