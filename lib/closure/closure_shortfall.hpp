// Where a closure short of exogenous components is short: the endogenous variables that the
// equation blocks cannot all determine. Counted by blocks, the system gives each block its rows
// and each variable its endogenous components; a block's rows can determine the components of the
// variables that occur in it. The largest such assignment (a flow from the blocks to the
// variables) leaves components of some variables without a row; the variables to which those
// components could be moved by taking rows from one variable and giving them to another are the
// ones the closure cannot place. Together they have more endogenous components than the blocks
// they occur in have rows, by `excess`: so many of their components (and no others, as far as the
// count by blocks tells) must be made exogenous.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vz::closure {

struct block_of_rows {
  std::int64_t rows = 0;
  std::vector<std::int32_t> variables;  // 0-based indices of the variables that occur in it
};

struct shortfall {
  std::vector<std::int32_t> variables;  // 0-based, in increasing order; empty when nothing is short
  std::vector<std::int32_t> blocks;     // 0-based: the blocks they occur in
  std::int64_t endogenous = 0;          // their endogenous components
  std::int64_t rows = 0;                // the rows of those blocks
  std::int64_t excess() const { return endogenous - rows; }
};

// endogenous: the endogenous components of each variable.
shortfall short_of_exogenous(std::span<const block_of_rows> blocks, std::span<const std::int64_t> endogenous);

}  // namespace vz::closure
