// The run time's random numbers: a seed read back and installed again repeats the sequence.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "core/runtime_random.hpp"
#include "core/state.hpp"
#include "support/vz_test.hpp"

namespace {

using vz::test::VzTest;
namespace rr = vz::runtime_random;

class RuntimeRandom : public VzTest {
 protected:
  static std::vector<double> draw(int n) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(rr::next_uniform());
    return v;
  }
};

TEST_F(RuntimeRandom, DefaultSequenceRepeatsFromRunToRun) {
  const std::vector<double> first = draw(100);
  vz::state::reset_all();
  EXPECT_EQ(draw(100), first);
  for (double x : first) {
    EXPECT_GE(x, 0.0);
    EXPECT_LT(x, 1.0);
  }
  EXPECT_NE(first[0], first[1]);
}

TEST_F(RuntimeRandom, InstalledSeedIsKeptAndRepeats) {
  const std::array<std::int32_t, rr::seed_size> seed{123, -5, 7, 2147483647};
  rr::put_seed(seed);
  const std::vector<double> a = draw(50);
  std::array<std::int32_t, rr::seed_size> back{};
  rr::get_seed(back);
  EXPECT_EQ(back, seed);  // drawing does not change the seed in force
  rr::put_seed(back);
  EXPECT_EQ(draw(50), a);

  const std::array<std::int32_t, rr::seed_size> other{124, -5, 7, 2147483647};
  rr::put_seed(other);
  EXPECT_NE(draw(50), a);
}

TEST_F(RuntimeRandom, ShortAndZeroSeeds) {
  const std::array<std::int32_t, 1> one{99};
  rr::put_seed(one);
  std::array<std::int32_t, rr::seed_size> back{-1, -1, -1, -1};
  rr::get_seed(back);
  EXPECT_EQ(back, (std::array<std::int32_t, rr::seed_size>{99, 0, 0, 0}));

  const std::array<std::int32_t, rr::seed_size> zero{};
  rr::put_seed(zero);
  const std::vector<double> v = draw(10);
  EXPECT_NE(v[0], v[1]);  // not stuck at zero
  EXPECT_NE(v[5], 0.0);
}

}  // namespace
