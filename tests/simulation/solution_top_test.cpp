// The worked-out parts of the top of the Solution file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulation/solution_top.hpp"

namespace {
namespace VZ_TEST_FILE {

using ints = std::vector<std::int32_t>;

TEST(SolutionTop, StartPositions) {
  EXPECT_EQ(solution_top::start_positions(ints{2, 0, 3, 1, 0}), (ints{1, 0, 3, 6, 0}));
  EXPECT_EQ(solution_top::start_positions(ints{}), ints{});
  EXPECT_EQ(solution_top::start_positions(ints{0, 0}), (ints{0, 0}));
}

TEST(SolutionTop, CumulativeAnswer) {
  EXPECT_EQ(solution_top::cumulative_answer('n', 0), 'y');
  EXPECT_EQ(solution_top::cumulative_answer('n', 2), 'b');
  EXPECT_EQ(solution_top::cumulative_answer('a', 0), 'b');
  EXPECT_EQ(solution_top::cumulative_answer('l', 0), 'b');
}

// Every pair of statuses on one variable of nine components, then a variable of two components
// both shocked by the rules (a full count: no list entries) and one with no new shock.
TEST(SolutionTop, PolicyClosureShocks) {
  const std::string base = "sssnnnyyy" "sn" "yn";
  const std::string now = "syn" "syn" "syn" "sy" "yn";
  const std::vector<float> base_values{5.0F, 6.0F, 7.0F, 8.0F};  // the base run's shocked components
  const std::vector<float> now_values{-1.0F, -2.0F, -3.0F, -4.0F};  // this run's
  const auto s = solution_top::policy_closure_shocks(ints{9, 2, 2}, base, base_values, now, now_values);
  EXPECT_EQ(s.counts, (ints{5, 2, 0}));
  EXPECT_EQ(s.list, (ints{1, 2, 4, 5, 7}));  // s-s, s-y, n-s, n-y, y-s
  EXPECT_EQ(s.values, (std::vector<float>{333.0F, 6.0F, 222.0F, 111.0F, -3.0F, 333.0F, 111.0F}));
}

}  // namespace VZ_TEST_FILE
}  // namespace
