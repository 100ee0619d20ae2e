// Value access on the writers' model: one value by its positions, the current values of a
// coefficient copied out, a variable's values copied in and read back, and the refusals.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "model_fixture.hpp"
#include "output/value_access.hpp"
#include "output/value_copy.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace vz::output_test;

class ValueAccess : public ModelTest {
 protected:
  struct one {
    bool isreal = false, isdouble = false;
    float r = 0;
    double d = 0;
    std::int32_t i = 0;
  };
  one get(std::string_view kind, std::int32_t n, std::array<std::int32_t, 15> at) {
    one v;
    kvget1vri(n, kind, at, v.isreal, v.isdouble, v.r, v.d, v.i, e);
    return v;
  }
};

TEST_F(ValueAccess, OneValueByItsPositions) {
  // C1(i, j) = 10 i + j over REG x COM; CI integer; V1 over REG; the scalar CSC.
  struct Case {
    const char* kind;
    std::int32_t n;
    std::array<std::int32_t, 15> at;
    bool isreal;
    float r;
    std::int32_t i;
  };
  const std::vector<Case> cases{
      {"cs", 1, {1, 1}, true, 11.0F, 0}, {"cs", 1, {3, 4}, true, 34.0F, 0}, {"cs", 1, {2, 3}, true, 23.0F, 0},
      {"cs", 2, {2}, false, 0.0F, -8},   {"vc", 1, {3}, true, 3.0F, 0},     {"cs", 4, {}, true, 42.0F, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + std::to_string(c.n));
    const one v = get(c.kind, c.n, c.at);
    EXPECT_EQ(v.isreal, c.isreal);
    EXPECT_FALSE(v.isdouble);
    if (c.isreal) {
      EXPECT_EQ(v.r, c.r);
    } else {
      EXPECT_EQ(v.i, c.i);
    }
  }
  // Positions outside the stored array, numbers outside the tables, another kind: the run stops.
  EXPECT_EQ(model_stop_code([&] { get("cs", 1, {4, 1}); }), 4);
  EXPECT_EQ(model_stop_code([&] { get("cs", 1, {1, 0}); }), 4);
  EXPECT_EQ(model_stop_code([&] { get("cs", 7, {1}); }), 4);
  EXPECT_TRUE(said("E - csno out of range"));
  EXPECT_EQ(model_stop_code([&] { get("xx", 1, {1}); }), 4);
  EXPECT_TRUE(said("E-Unexpected CSVCTP: xx"));
}

TEST_F(ValueAccess, CurrentValuesCopiedOutAndVariablesCopiedIn) {
  // C1 in storage order from position 2 of the target; the entry before it is left alone.
  std::vector<float> out(14, -1.0F);
  std::vector<std::int32_t> ints(1, 0);
  kvcuvtv("kv", "cs", 1, false, 14, out.data(), 2, 1, ints.data(), 1, e);
  EXPECT_EQ(out[0], -1.0F);
  for (std::int32_t j = 1; j <= 4; ++j)
    for (std::int32_t i = 1; i <= 3; ++i)
      EXPECT_EQ(out[static_cast<std::size_t>(1 + i - 1 + 3 * (j - 1))], static_cast<float>(10 * i + j));
  // An integer coefficient goes to the integer target.
  std::vector<std::int32_t> ci_out(3, 0);
  kvcuvtv("kv", "cs", 2, false, 14, out.data(), 1, 3, ci_out.data(), 1, e);
  EXPECT_EQ(ci_out, (std::vector<std::int32_t>{7, -8, 9}));
  // A variable's values in, then read back one by one.
  const std::vector<float> in{0.5F, -1.5F, 2.5F, 99.0F};
  kv1datcv("kv", "vc", 1, 4, in.data(), 1, 1, ints.data(), 1, e);
  for (std::int32_t r = 1; r <= 3; ++r) EXPECT_EQ(get("vc", 1, {r}).r, in[static_cast<std::size_t>(r - 1)]);
  // Too few values, a coefficient, another caller.
  EXPECT_EQ(model_stop_code([&] { kv1datcv("kv", "vc", 1, 2, in.data(), 1, 1, ints.data(), 1, e); }), 4);
  EXPECT_TRUE(said("E-Not enough values in InRealArray"));
  EXPECT_EQ(model_stop_code([&] { kv1datcv("kv", "cs", 1, 4, in.data(), 1, 1, ints.data(), 1, e); }), 4);
  EXPECT_TRUE(said("E-Do not expect Coeff here"));
  EXPECT_EQ(model_stop_code([&] { kv1datcv("dx", "vc", 1, 4, in.data(), 1, 1, ints.data(), 1, e); }), 4);
  EXPECT_TRUE(said("E-Unexpected CALLER: dx"));
}

}  // namespace VZ_TEST_FILE
}  // namespace
