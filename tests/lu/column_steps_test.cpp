// The columns of entries in column order kept as the step from each entry's column to the next's:
// the steps are those of the entries' columns one after another, and none is kept when one does
// not fit in a byte or the steps would take more room than the columns' starts.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lu/column_steps.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using ivec = std::vector<std::int32_t>;
using bytes = std::vector<std::uint8_t>;

struct steps_case {
  const char* name;
  ivec counts;  // the entries of columns 1 .. n
};

// n columns of 1 .. 3 entries each, those of the columns in `empty` none.
ivec counts_of(std::int32_t n, const ivec& empty) {
  ivec c(static_cast<std::size_t>(n));
  for (std::int32_t j = 1; j <= n; ++j) c[static_cast<std::size_t>(j) - 1] = 1 + j % 3;
  for (const std::int32_t j : empty) c[static_cast<std::size_t>(j) - 1] = 0;
  return c;
}

// The columns from `from` to `to` without an entry.
ivec run_of(std::int32_t from, std::int32_t to) {
  ivec v;
  for (std::int32_t j = from; j <= to; ++j) v.push_back(j);
  return v;
}

// Columns from .. last-1 without an entry, every other column (through last + then - 1) with one.
ivec gap_then_full(std::int32_t from, std::int32_t last, std::int32_t then) {
  ivec c(static_cast<std::size_t>(last + then - 1), 1);
  for (std::int32_t j = from; j < last; ++j) c[static_cast<std::size_t>(j) - 1] = 0;
  return c;
}

// The runs the steps are taken in are 16 columns long: cases at their ends, inside them and in
// the columns after the last whole one; steps of 255 (which fit) and 256 (which do not) into the
// first column of a run whose columns all have entries, and elsewhere.
const std::vector<steps_case> cases = {
    {"no column", {}},
    {"fewer columns than a run", counts_of(7, {})},
    {"whole runs and a part", counts_of(40, {})},
    {"a run's first column empty", counts_of(40, {17})},
    {"a run's last column empty", counts_of(40, {16})},
    {"the first column empty", counts_of(40, {1})},
    {"the last column empty", counts_of(40, {40})},
    {"the last whole run empty", counts_of(40, run_of(17, 32))},
    {"a step of 255 into a full run", gap_then_full(3, 257, 32)},
    {"a step of 256 into a full run", gap_then_full(2, 257, 32)},
    {"a step of 255 inside a run", counts_of(300, run_of(4, 257))},
    {"a step of 256 inside a run", counts_of(300, run_of(4, 258))},
    {"a step of 256 into the last column", counts_of(260, run_of(5, 259))},
    {"more entries than four for each column and one", ivec(20, 5)},
    {"four entries for each column and one", [] {
       ivec c(20, 4);
       c[0] = 8;
       return c;
     }()},
};

TEST(ColumnSteps, AreTheStepsOfTheEntriesColumnsWhenEachFitsInAByte) {
  for (const steps_case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int32_t n = static_cast<std::int32_t>(c.counts.size());
    // The columns' starts (index j for column j, 1 .. n+1) and each entry's column.
    ivec starts(static_cast<std::size_t>(n) + 2, 0);
    ivec col;
    starts[1] = 1;
    for (std::int32_t j = 1; j <= n; ++j) {
      const std::int32_t e = c.counts[static_cast<std::size_t>(j) - 1];
      starts[static_cast<std::size_t>(j) + 1] = starts[static_cast<std::size_t>(j)] + e;
      col.insert(col.end(), static_cast<std::size_t>(e), j);
    }
    const std::int32_t ne = static_cast<std::int32_t>(col.size());
    bytes want(col.size());
    bool fits = static_cast<std::int64_t>(ne) <= 4 * (static_cast<std::int64_t>(n) + 1);
    for (std::size_t k = 0; k < col.size(); ++k) {
      const std::int32_t step = col[k] - (k > 0 ? col[k - 1] : 0);
      fits = fits && step <= 255;
      want[k] = static_cast<std::uint8_t>(step);
    }
    bytes got = {7};  // left as it is when the steps do not fit
    EXPECT_EQ(vz::column_steps(starts, n, ne, got), fits);
    EXPECT_EQ(got, fits ? want : bytes{7});
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
