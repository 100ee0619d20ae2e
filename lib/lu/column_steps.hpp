// The columns of entries in column order, kept compactly for a later comparison: the step from
// each entry's column to the next's, one byte each.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vz {

// Entries in column order, by the starts of their columns' runs (colstart[j] .. colstart[j+1]-1
// for column j, j = 1 .. n, from 1): the column of the first entry, then for each entry the step
// from the column of the entry before, in `steps` (NE of them). False, with `steps` left empty,
// when a step does not fit in a byte (255 columns or more without an entry one after another) or
// when the steps would take more room than the starts.
// `Steps` is a vector of bytes whose new entries are zero.
template <class Starts, class Steps>
bool column_steps(const Starts& colstart, std::int32_t n, std::int32_t ne, Steps& steps) {
  if (static_cast<std::int64_t>(ne) > 4 * (static_cast<std::int64_t>(n) + 1)) return false;
  Steps s(static_cast<std::size_t>(ne));
  const std::int32_t* const cs = colstart.data();  // cs[j]: the first entry of column j
  std::uint8_t* const at = s.data() - 1;  // at[b] is the step at entry b
  std::int32_t before = 0;  // the last column with an entry
  // Column j's step, at its first entry when it has one; false when the step does not fit.
  const auto one = [&](std::int32_t j) {
    const std::int32_t b = cs[j];
    if (b == cs[j + 1]) return true;
    if (j - before > 255) return false;
    at[b] = static_cast<std::uint8_t>(j - before);
    before = j;
    return true;
  };
  // In runs of a fixed length: where every column of a run has an entry (as every column of a
  // square matrix that is not structurally singular has), each step after the run's first is
  // 1, and the stores wait neither for one another nor for a test of their own; the run's test
  // is a loop the compiler vectorises.
  constexpr std::int32_t run = 16;
  std::int32_t j = 1;
  for (; n - j + 1 >= run; j += run) {
    std::int32_t empty = 0;
    for (std::int32_t q = 0; q < run; ++q) empty |= cs[j + q] == cs[j + q + 1] ? 1 : 0;
    if (empty == 0 && j - before <= 255) {
      at[cs[j]] = static_cast<std::uint8_t>(j - before);
      for (std::int32_t q = 1; q < run; ++q) at[cs[j + q]] = 1;
      before = j + run - 1;
      continue;
    }
    for (std::int32_t q = 0; q < run; ++q)
      if (!one(j + q)) return false;
  }
  for (; j <= n; ++j)
    if (!one(j)) return false;
  steps.swap(s);
  return true;
}

}  // namespace vz
