// The normal-distribution functions: their values against the library's erfc, erf, exp and log
// within the approximation's accuracy, the reflection for negative arguments, the tails, and the
// stated values at 0 and 1.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/vz_callinfo.hpp"
#include "formulas/normal_intrinsics.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

class NormalIntrinsics : public vz::test::VzTest {};

// The approximation's fractional error in erfc is below 1.2e-7 for every argument.
constexpr double erfc_tolerance = 1.2e-7;

const double args[] = {0.0, 1e-6, 0.05, 0.3, 0.5, 0.7071, 1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.5, 8.0};

TEST_F(NormalIntrinsics, ErfcWithinTheApproximationsAccuracy) {
  for (const double x : args) {
    SCOPED_TRACE(x);
    const double exact = std::erfc(x);
    EXPECT_NEAR(kverfcc(x), exact, erfc_tolerance * exact);
    // The reflection: 2 - erfc(x) is close to erfc(-x) too.
    EXPECT_NEAR(kverfcc(-x), std::erfc(-x), erfc_tolerance * 2.0);
    EXPECT_NEAR(kverf(x), std::erf(x), erfc_tolerance * 2.0);
    // Single precision: within the approximation's error plus the rounding of a float.
    const float xs = static_cast<float>(x);
    const double exacts = std::erfc(static_cast<double>(xs));
    EXPECT_NEAR(kverfccs(xs), exacts, (erfc_tolerance + 1e-7) * exacts);
    EXPECT_NEAR(kverfs(xs), std::erf(static_cast<double>(xs)), 3e-7);
  }
}

TEST_F(NormalIntrinsics, NegativeArgumentsReflectBitForBit) {
  for (const double x : args) {
    if (x == 0.0) continue;
    SCOPED_TRACE(x);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(kverfcc(-x)), std::bit_cast<std::uint64_t>(2.0 - kverfcc(x)));
    const float xs = static_cast<float>(x);
    // The single form reflects in double and rounds once.
    EXPECT_NEAR(kverfccs(-xs), 2.0F - kverfccs(xs), 2.4e-7F);
  }
}

TEST_F(NormalIntrinsics, ValuesAtZeroAreTheApproximationsNotTheExactOnes) {
  // The coefficients are single-precision numbers widened, not the doubles nearest the decimals.
  EXPECT_EQ(normal_intrinsics::c0, 1.2655122280120849609375);
  EXPECT_EQ(normal_intrinsics::c9, 0.17087276279926300048828125);
  // erfc(0) is exp(p(1) - c0), slightly above 1, so the cumulative normal of 0 is not 0.5.
  EXPECT_GT(kverfcc(0.0), 1.0);
  EXPECT_NEAR(kverfcc(0.0), 1.00000005, 2e-8);
  EXPECT_NE(kvfcmn(0.0), 0.5);
  EXPECT_NEAR(kvfcmn(0.0), 0.49999997, 1e-8);
  EXPECT_EQ(static_cast<float>(kvfcmn(0.0)), 0.49999997F);
  // The density at 0 is the single-precision factor itself.
  EXPECT_EQ(kvfnor(0.0), 0.398942291736602783203125);
  EXPECT_NE(kvfnor(0.0), 0.3989422804014327);
  EXPECT_EQ(kvfnors(0.0F), 0.39894229F);
  // The log-normal forms at 1 are the normal forms at 0.
  EXPECT_EQ(kvfcmln(1.0), kvfcmn(0.0));
  EXPECT_EQ(kvflnor(1.0), kvfnor(0.0));
  EXPECT_EQ(kvflnors(1.0F), kvfnors(0.0F));
}

TEST_F(NormalIntrinsics, TailsAreExact) {
  EXPECT_EQ(kverfcc(40.0), 0.0);
  EXPECT_EQ(kverfcc(-40.0), 2.0);
  EXPECT_EQ(kvfcmn(60.0), 1.0);
  EXPECT_EQ(kvfcmn(-60.0), 0.0);
  EXPECT_EQ(kvfcmns(60.0F), 1.0F);
  EXPECT_EQ(kvfcmns(-60.0F), 0.0F);
  EXPECT_EQ(kvfnor(60.0), 0.0);
  // A NaN argument stays NaN (it is not reflected into a number).
  EXPECT_TRUE(std::isnan(kverfcc(std::numeric_limits<double>::quiet_NaN())));
}

TEST_F(NormalIntrinsics, DistributionsAndDensitiesAgainstTheirDefinitions) {
  const double sqrt2 = std::sqrt(2.0);
  const double inv_sqrt_2pi = 1.0 / std::sqrt(2.0 * std::acos(-1.0));
  for (const double x : {-3.0, -1.2, -0.4, 0.25, 0.9, 1.7, 2.8}) {
    SCOPED_TRACE(x);
    const double phi = 0.5 * std::erfc(-x / sqrt2);
    EXPECT_NEAR(kvfcmn(x), phi, 1.2e-7);
    EXPECT_NEAR(kvfcmns(static_cast<float>(x)), phi, 3e-7);
    // The density differs from the exact one by the rounding of its factor only.
    const double dens = inv_sqrt_2pi * std::exp(-0.5 * x * x);
    EXPECT_NEAR(kvfnor(x), dens, 3e-8 * dens + 1e-300);
    EXPECT_NEAR(kvfnors(static_cast<float>(x)), dens, 3e-7 * dens);
    const double y = std::exp(x);  // ln y = x
    EXPECT_NEAR(kvfcmln(y), phi, 1.2e-7);
    EXPECT_NEAR(kvfcmlns(static_cast<float>(y)), phi, 4e-7);
    EXPECT_NEAR(kvflnor(y), dens / y, 1e-7 * dens / y);
    EXPECT_NEAR(kvflnors(static_cast<float>(y)), dens / y, 1e-6 * dens / y);
  }
}

TEST_F(NormalIntrinsics, EachLeavesTheCallStackAsItWas) {
  const auto depth = vz_callinfo::cinfo.stack_ptr;
  (void)kvfcmn(0.3);
  (void)kvfcmlns(2.0F);
  (void)kvflnors(2.0F);
  (void)kvfnors(1.0F);
  EXPECT_EQ(vz_callinfo::cinfo.stack_ptr, depth);
}

}  // namespace VZ_TEST_FILE
}  // namespace
