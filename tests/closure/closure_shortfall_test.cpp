// Where a closure short of exogenous components is short, counted by the equation blocks: the
// variables whose endogenous components the rows of the blocks they occur in cannot all take, the
// smallest such set, and by how much. Small systems whose answer is seen by hand.
#include <gtest/gtest.h>

#include <vector>

#include "closure/closure_shortfall.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::closure::block_of_rows;
using vz::closure::short_of_exogenous;

TEST(ClosureShortfall, TheVariablesTheBlocksCannotDetermine) {
  struct Case {
    const char* what;
    std::vector<block_of_rows> blocks;
    std::vector<std::int64_t> endogenous;
    std::vector<std::int32_t> variables, blocks_named;
    std::int64_t excess;
  };
  const Case cases[] = {
      // Blocks 0 and 1 (3 rows) hold variables 0 and 1 (4 components); block 2 (3 rows) holds 2 and
      // 3 (3 components), which it determines: only the first two are short.
      {"one part short, the other whole",
       {{2, {0, 1}}, {1, {1}}, {3, {2, 3}}}, {2, 2, 1, 2}, {0, 1}, {0, 1}, 1},
      // As many rows as components in every part: nothing is short.
      {"a closure valid by its blocks", {{2, {0, 1}}, {1, {1}}, {3, {2, 3}}}, {2, 1, 1, 2}, {}, {}, 0},
      // A variable in no block: it alone is short, by all of its components.
      {"a variable in no block", {{3, {0}}}, {3, 2}, {1}, {}, 2},
      // A chain: rows move along it, so any of its three variables could be the one made exogenous.
      {"a chain of blocks", {{1, {0, 1}}, {1, {1, 2}}}, {1, 1, 1}, {0, 1, 2}, {0, 1}, 1},
      // A variable whose one block is too small for it is short, however many rows the blocks of
      // the variables beside it have: making another exogenous would not help.
      {"a block too small for its variable", {{1, {0}}, {1, {0, 1}}, {1, {1, 2}}}, {1, 1, 2}, {2}, {2}, 1},
      // Counts far above 32 bits.
      {"large counts", {{4000000000, {0, 1}}}, {3000000000, 2000000000}, {0, 1}, {0}, 1000000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto f = short_of_exogenous(c.blocks, c.endogenous);
    EXPECT_EQ(f.variables, c.variables);
    EXPECT_EQ(f.blocks, c.blocks_named);
    EXPECT_EQ(f.excess(), c.excess);
    // The count the message gives: their components against the rows of their blocks.
    std::int64_t endogenous = 0, rows = 0;
    for (const auto v : c.variables) endogenous += c.endogenous[static_cast<std::size_t>(v)];
    for (const auto b : c.blocks_named) rows += c.blocks[static_cast<std::size_t>(b)].rows;
    EXPECT_EQ(f.endogenous, endogenous);
    EXPECT_EQ(f.rows, rows);
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
