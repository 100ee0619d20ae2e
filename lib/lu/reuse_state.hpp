// The orders and pivot sequences that the default sparse LU keeps from one factorisation for the
// next (the matching, the block form and each block's pivots), written to a file and read back:
// a servant that takes over a calculation in the middle of a run starts from its master's, so
// that its factorisations reuse the same pivots as the master's would.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/errmes.hpp"

namespace vz::lu_reuse_state {

// Writes the kept state to a new Header Array file, with the orders that the pass's column sorts
// keep (a servant's sorts then start from its master's instead of finding them again).
void write(std::string_view file, vz::errmes_t& errmes);
// Replaces the kept state and the column sorts' orders by those of the file; a file that does not
// hold a whole state stops the run (an order that does not fit its sorter is dropped: the sorter
// finds its own).
void read(std::string_view file, vz::errmes_t& errmes);

// The kept state in memory, and the state put back from it.
std::vector<std::int32_t> capture();
void restore(const std::vector<std::int32_t>& state, vz::errmes_t& errmes);

}  // namespace vz::lu_reuse_state
