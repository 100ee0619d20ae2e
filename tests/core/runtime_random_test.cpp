// The run time's random numbers: a seed read back and installed again repeats the sequence.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "core/runtime_random.hpp"
#include "core/state.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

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

}  // namespace VZ_TEST_FILE
}  // namespace

#include "core/clocks.hpp"
#include "core/nd_random_number.hpp"

namespace {
namespace VZ_TEST_FILE {

class Seeding : public vz::test::VzTest {};

TEST_F(Seeding, DrawnSeedComesFromTheClockSeededGenerator) {
  nd_random_number::seed_from(123456789, 987654321);
  const std::int64_t v1 = nd_random_number::next_random_i8();
  const std::int64_t v2 = nd_random_number::next_random_i8();
  nd_random_number::seed_from(123456789, 987654321);

  vz::errmes_t e;
  vzsrnd(0, true, e);
  EXPECT_TRUE(e.blank());
  const std::vector<std::int32_t> expected{
      static_cast<std::int32_t>(static_cast<std::uint32_t>(v1)),
      static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v1) >> 32)),
      static_cast<std::int32_t>(static_cast<std::uint32_t>(v2)),
      static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v2) >> 32))};
  ASSERT_EQ(kxkvcom1::origseedvalues, expected);

  // The kept seed puts the generator back to the start of the same sequence.
  const double a = rr::next_uniform();
  const double b = rr::next_uniform();
  rr::put_seed(kxkvcom1::origseedvalues);
  EXPECT_EQ(rr::next_uniform(), a);
  EXPECT_EQ(rr::next_uniform(), b);
}

TEST_F(Seeding, WithoutDrawingTheDefaultSeedIsKept) {
  vz::errmes_t e;
  std::vector<std::int32_t> dflt(rr::seed_size);
  rr::get_seed(dflt);
  vzsrnd(0, false, e);
  EXPECT_EQ(kxkvcom1::origseedvalues, dflt);
  // A later draw keeps the array and stores the new seed in it.
  nd_random_number::seed_from(1, 2);
  vzsrnd(0, true, e);
  EXPECT_EQ(kxkvcom1::origseedvalues.size(), static_cast<std::size_t>(rr::seed_size));
  EXPECT_NE(kxkvcom1::origseedvalues, dflt);
}

}  // namespace VZ_TEST_FILE
}  // namespace
