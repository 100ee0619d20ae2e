// Sorting and ranking: the exact order of ties, descending order as the reverse, and the
// permutation that maps ranks to input positions.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "core/sorting.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::test::VzTest;
using ivec = std::vector<std::int32_t>;

class Sorting : public VzTest {};

TEST_F(Sorting, SmallAndTiedCases) {
  struct Case {
    std::vector<float> keys;
    bool down;
    std::vector<float> sorted;
    ivec order;
  };
  const std::vector<Case> cases = {
      {{3, 1, 2}, false, {1, 2, 3}, {2, 3, 1}},
      {{3, 1, 2}, true, {3, 2, 1}, {1, 3, 2}},
      {{5, 5}, false, {5, 5}, {1, 2}},
      {{5, 5}, true, {5, 5}, {2, 1}},
      {{4}, false, {4}, {1}},
      // Seven keys go through the partition step; the order of the ties was traced by hand.
      {{2, 1, 2, 1, 2, 1, 2}, false, {1, 1, 1, 2, 2, 2, 2}, {6, 4, 2, 3, 5, 1, 7}},
      {{2, 1, 2, 1, 2, 1, 2}, true, {2, 2, 2, 2, 1, 1, 1}, {7, 1, 5, 3, 2, 4, 6}},
      // Six keys only through the exchange sort, which swaps on strictly greater.
      {{1, 0, 1, 0, 1, 0}, false, {0, 0, 0, 1, 1, 1}, {2, 4, 6, 1, 5, 3}},
  };
  for (const auto& c : cases) {
    std::vector<float> list = c.keys;
    ivec order(list.size(), -9);
    vzqsort(static_cast<std::int32_t>(list.size()), c.down, list, order);
    EXPECT_EQ(list, c.sorted);
    EXPECT_EQ(order, c.order);

    std::vector<std::int64_t> list8(c.keys.begin(), c.keys.end());
    ivec order8(list8.size(), -9);
    vzqsorti8(static_cast<std::int32_t>(list8.size()), c.down, list8, order8);
    EXPECT_EQ(order8, c.order);
  }
}

TEST_F(Sorting, NothingHappensForNoKeys) {
  std::vector<float> list = {2, 1};
  ivec order = {-1, -1};
  vzqsort(0, false, list, order);
  vzqsort(-3, true, list, order);
  EXPECT_EQ(list, (std::vector<float>{2, 1}));
  EXPECT_EQ(order, (ivec{-1, -1}));
}

TEST_F(Sorting, LargeInputsGiveASortedPermutation) {
  std::mt19937 gen(7);
  std::uniform_int_distribution<int> dist(0, 50);  // many ties
  for (int n : {7, 8, 13, 100, 1000}) {
    std::vector<std::int64_t> keys(n);
    for (auto& k : keys) k = dist(gen) * 1000000000LL;
    for (bool down : {false, true}) {
      std::vector<std::int64_t> list = keys;
      ivec order(n);
      vzqsorti8(n, down, list, order);
      std::vector<bool> seen(n, false);
      for (int i = 0; i < n; ++i) {
        if (i > 0) {
          EXPECT_TRUE(down ? list[i - 1] >= list[i] : list[i - 1] <= list[i]);
        }
        ASSERT_GE(order[i], 1);
        ASSERT_LE(order[i], n);
        EXPECT_FALSE(seen[order[i] - 1]);
        seen[order[i] - 1] = true;
        EXPECT_EQ(list[i], keys[order[i] - 1]);
      }
    }
  }
}

TEST_F(Sorting, DescendingIsTheExactReverseOfAscending) {
  std::mt19937 gen(11);
  std::uniform_int_distribution<int> dist(0, 5);
  std::vector<float> keys(200);
  for (auto& k : keys) k = static_cast<float>(dist(gen));
  std::vector<float> up = keys, down = keys;
  ivec oup(200), odown(200);
  vzqsort(200, false, up, oup);
  vzqsort(200, true, down, odown);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(odown[i], oup[199 - i]);
}

TEST_F(Sorting, RankLeavesTheValuesAlone) {
  const std::vector<float> values = {0.5f, -1.0f, 3.0f, 0.5f};
  std::vector<float> ranked(4);
  ivec order(4);
  vz::errmes_t errmes;
  vzrank(4, true, values, ranked, order, errmes);
  EXPECT_EQ(values, (std::vector<float>{0.5f, -1.0f, 3.0f, 0.5f}));
  EXPECT_EQ(ranked, (std::vector<float>{3.0f, 0.5f, 0.5f, -1.0f}));
  EXPECT_EQ(order, (ivec{3, 4, 1, 2}));
  EXPECT_TRUE(errmes.blank());
}

}  // namespace VZ_TEST_FILE
}  // namespace
