// What every generated statement routine (formula, submatrix, backsolve, update) does around its
// computation in the same way: the timing of the action when the pass asks for it, the action
// record that an arithmetic-error report reads (with the indices of its first failure), and the
// report itself.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/errmes.hpp"

namespace vz::generated {

// One index that a failure record names: its name in the model and the number of its set.
struct index_name {
  std::string_view name;
  std::int32_t set = 0;
};

// The indices a routine records at a failure, in the order of the record (usually the order of
// the left-hand side's arguments). At most three are ever recorded by the generated routines.
struct index_list {
  static constexpr std::int32_t capacity = 3;
  std::array<index_name, capacity> v{};
  std::int32_t n = 0;
  constexpr index_list() = default;
  constexpr index_list(std::initializer_list<index_name> list) {
    for (const index_name& x : list) {
      if (n == capacity) throw "index_list: more indices than a failure record of a statement holds";
      v[static_cast<std::size_t>(n++)] = x;
    }
  }
};

// A name in double quotes, as the action texts quote them.
std::string quoted(std::string_view name);

// Each action is timed: the pass echoes and the run asks for the time of each action.
bool action_timing();

// The action record: what is done, where, the statement, the action type ("fm", "st", "sm", "bs",
// "ud") and the two action numbers.
void record_action(std::string_view what, std::string_view where, std::int32_t ig, std::string_view type,
                   std::int32_t number1, std::int32_t number2);

// The first failure's active indices: the names and sets of `names`, the values `at` (as many as
// both give).
void record_indices(const index_list& names, std::initializer_list<std::int32_t> at);

// The arithmetic-error report of the action being carried out (kvier, reached through the hook that
// the formula support registers, so that a test can stand in for it).
void report_arithmetic_error(std::int32_t ier, std::int32_t axtun, vz::errmes_t& errmes);

}  // namespace vz::generated
