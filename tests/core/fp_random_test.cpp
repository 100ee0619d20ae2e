#include <cstdint>
#include <limits>
#include <string>

#include "core/m_ieee.hpp"
#include "core/nd_random_number.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using u64 = std::uint64_t;

class FpRandomTest : public vz::test::VzTest {};

TEST_F(FpRandomTest, FlagsAreReadAndCleared) {
  m_ieee::reset_ieee();
  m_ieee::testflag();
  EXPECT_EQ(m_ieee::flags, (std::array<bool, 3>{false, false, false}));

  volatile double zero = 0.0, big = 1e308;
  volatile double r = 1.0 / zero;
  m_ieee::testflag();
  EXPECT_EQ(m_ieee::flags, (std::array<bool, 3>{false, true, false}));
  m_ieee::testflag();  // reading does not clear
  EXPECT_TRUE(m_ieee::flags[1]);

  r = big * big;
  r = zero / zero;
  (void)r;
  m_ieee::testflag();
  EXPECT_EQ(m_ieee::flags, (std::array<bool, 3>{true, true, true}));
  m_ieee::reset_ieee();
  m_ieee::testflag();
  EXPECT_EQ(m_ieee::flags, (std::array<bool, 3>{false, false, false}));
}

TEST_F(FpRandomTest, UnseededGeneratorGivesZeros) {
  EXPECT_EQ(nd_random_number::next_random_i8(), 0);
  EXPECT_EQ(nd_random_number::random_str_ch19(), "0000000000000000000");
}

TEST_F(FpRandomTest, OneStepByHand) {
  // a = 1, b = 2: x = 1 xor 2^23; c = x xor 2 xor 0 xor (x >> 17) = 0x800043; result b + c.
  nd_random_number::s = {1, 2};
  EXPECT_EQ(nd_random_number::next_random_i8(), 0x800045);
  EXPECT_EQ(nd_random_number::s, (std::array<std::int64_t, 2>{2, 0x800043}));
  EXPECT_EQ(nd_random_number::random_str_ch19().view().substr(0, 1), "0");
}

TEST_F(FpRandomTest, SameSeedSameSequence) {
  const std::int64_t t = 1234567890123LL, p = 0x7ffd12345678LL;
  nd_random_number::seed_from(t, p);
  std::int64_t first[5];
  for (auto& v : first) v = nd_random_number::next_random_i8();
  nd_random_number::seed_from(t, p);
  for (auto v : first) EXPECT_EQ(nd_random_number::next_random_i8(), v);
  for (auto v : first) EXPECT_GE(v, 0);

  nd_random_number::seed_from(t, p + 8);
  EXPECT_NE(nd_random_number::next_random_i8(), first[0]);

  nd_random_number::seed_random();
  const std::string digits(nd_random_number::random_str_ch19().view());
  EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos);
}

TEST_F(FpRandomTest, MostNegativeSumGivesAsterisks) {
  // Choose the state so that c = 1 and b = INT64_MAX: the sum b + c is the most negative value,
  // which abs leaves negative. Invert the two xorshifts of the step to find a.
  const u64 b = static_cast<u64>(std::numeric_limits<std::int64_t>::max());
  const u64 k = 1 ^ b ^ (b >> 26);                   // x xor (x >> 17) must equal k
  const u64 x = k ^ (k >> 17) ^ (k >> 34) ^ (k >> 51);  // inverse of y = x xor (x >> 17)
  const u64 a = x ^ (x << 23) ^ (x << 46);          // inverse of x = a xor (a << 23)
  ASSERT_EQ(x ^ (x >> 17), k);
  ASSERT_EQ(a ^ (a << 23), x);
  nd_random_number::s = {static_cast<std::int64_t>(a), static_cast<std::int64_t>(b)};
  EXPECT_EQ(nd_random_number::random_str_ch19(), std::string(19, '*'));
}

}  // namespace VZ_TEST_FILE
}  // namespace
