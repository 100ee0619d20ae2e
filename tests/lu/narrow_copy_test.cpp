// The copies the analysis keeps for the next call in three bytes a value: the values kept exactly
// (in four bytes each when one lies outside what three hold), a comparison that finds a change at
// any place, and a writing back that leaves the array equal to the sequence kept.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "lu/narrow_copy.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using ivec = std::vector<std::int32_t>;
constexpr std::int32_t limit = static_cast<std::int32_t>(vz::narrow_copy::narrow_limit);

// Random values in 0 .. top, with `odd` at place `at` (when at < n).
ivec values(std::size_t n, std::int32_t top, std::size_t at, std::int32_t odd, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<std::int32_t> pick(0, top);
  ivec v(n);
  for (auto& x : v) x = pick(gen);
  if (at < n) v[at] = odd;
  return v;
}

struct copy_case {
  std::size_t n;
  std::size_t at;  // the place of `odd` (n: none)
  std::int32_t odd;
  bool narrow;
};

// Lengths around the vector steps (eight values) and the runs between the comparison's tests
// (256), values at both sides of the bound, below zero, and the largest of all.
const std::vector<copy_case> cases = {
    {0, 0, 0, true},
    {1, 1, 0, true},
    {3, 0, limit - 1, true},
    {4, 3, limit - 1, true},
    {5, 4, limit, false},
    {7, 6, limit - 1, true},
    {8, 7, limit, false},
    {9, 8, limit - 1, true},
    {17, 16, -1, false},
    {255, 0, limit, false},
    {256, 255, -1, false},
    {257, 256, limit - 1, true},
    {1000, 517, std::numeric_limits<std::int32_t>::max(), false},
    {1001, 999, std::numeric_limits<std::int32_t>::min(), false},
    {4099, 4099, 0, true},
};

TEST(NarrowCopy, KeepsEveryValueAndIsNarrowExactlyWhenEachFitsThreeBytes) {
  for (const copy_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " " << c.at << " " << c.odd);
    const ivec v = values(c.n, limit - 1, c.at, c.odd, static_cast<unsigned>(c.n));
    vz::narrow_copy k;
    k.keep(v.data(), v.size());
    EXPECT_EQ(k.narrow(), c.narrow);
    ASSERT_EQ(k.size(), v.size());
    for (std::size_t q = 0; q < v.size(); ++q) ASSERT_EQ(k[q], v[q]) << q;
    EXPECT_TRUE(k.same(v.data(), v.size()));
    // Written back over anything else, the array is the sequence again.
    ivec w(v.size(), -7);
    k.put_unless_there(w.data(), w.size());
    EXPECT_EQ(w, v);
  }
}

TEST(NarrowCopy, AChangeOfOneValueAnywhereIsFoundAndWrittenBack) {
  for (const copy_case& c : cases) {
    if (c.n == 0) continue;
    SCOPED_TRACE(testing::Message() << c.n << " " << c.at << " " << c.odd);
    const ivec v = values(c.n, limit - 1, c.at, c.odd, 7u + static_cast<unsigned>(c.n));
    vz::narrow_copy k;
    k.keep(v.data(), v.size());
    // The first place, the last, one in the middle; changes in the low byte, in the bytes a
    // narrow copy does not keep, and to values a narrow copy cannot hold.
    for (const std::size_t q : {std::size_t{0}, c.n / 2, c.n - 1}) {
      for (const std::int32_t change : {1, 1 << 24, std::numeric_limits<std::int32_t>::min()}) {
        ivec w = v;
        w[q] ^= change;
        EXPECT_FALSE(k.same(w.data(), w.size())) << q << " " << change;
        // The part before it compares equal.
        EXPECT_TRUE(k.same(w.data(), q)) << q;
        k.put_unless_there(w.data(), w.size());
        EXPECT_EQ(w, v) << q << " " << change;
      }
    }
  }
}

TEST(NarrowCopy, ValuesWrittenInPlaceOneByOneMakeTheCopyKeepMakes) {
  // The copies of values that three bytes hold, written into the storage narrow_for gives.
  for (const copy_case& c : cases) {
    if (!c.narrow) continue;
    SCOPED_TRACE(testing::Message() << c.n << " " << c.at << " " << c.odd);
    const ivec v = values(c.n, limit - 1, c.at, c.odd, 11u + static_cast<unsigned>(c.n));
    vz::narrow_copy k;
    std::uint8_t* const b = k.narrow_for(v.size());
    for (std::size_t q = 0; q < v.size(); ++q) vz::narrow_copy::put(b, q, v[q]);
    EXPECT_TRUE(k.narrow());
    ASSERT_EQ(k.size(), v.size());
    for (std::size_t q = 0; q < v.size(); ++q) ASSERT_EQ(k[q], v[q]) << q;
    EXPECT_TRUE(k.same(v.data(), v.size()));
    if (c.n == 0) continue;
    // A change at the last place, whose bytes the last store ends at, is found and written back.
    ivec w = v;
    w.back() ^= 1;
    EXPECT_FALSE(k.same(w.data(), w.size()));
    k.put_unless_there(w.data(), w.size());
    EXPECT_EQ(w, v);
  }
}

TEST(NarrowCopy, TheRoomAfterTheCopyHoldsAnyValueAndLeavesTheCopyAsItWas) {
  // Copies narrow and not, of lengths around the vector steps, with room for values of any size.
  for (const std::int32_t top : {limit - 1, limit}) {
    for (const std::size_t n : {std::size_t{0}, std::size_t{7}, std::size_t{8}, std::size_t{301}}) {
      SCOPED_TRACE(testing::Message() << top << " " << n);
      const ivec v = values(n, limit - 1, n > 0 ? n - 1 : 0, top, 3u + static_cast<unsigned>(n));
      const ivec extra = {limit, -1, 0, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min(), 5};
      vz::narrow_copy k;
      k.keep(v.data(), v.size(), extra.size());
      EXPECT_EQ(k.narrow(), n == 0 || top < limit);
      std::int32_t* const t = k.tail();
      for (std::size_t q = extra.size(); q-- > 0;) t[q] = extra[q];
      EXPECT_EQ(ivec(k.tail(), k.tail() + extra.size()), extra);
      ASSERT_EQ(k.size(), v.size());
      for (std::size_t q = 0; q < v.size(); ++q) ASSERT_EQ(k[q], v[q]) << q;
      EXPECT_TRUE(k.same(v.data(), v.size()));
    }
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
