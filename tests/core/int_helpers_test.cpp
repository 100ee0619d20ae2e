// Integer arithmetic with overflow detection, size-parameter reports, vector helpers, character
// classes, component positions and range lists.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/int_helpers.hpp"
#include "core/vzbas1_variables.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

class IntHelpers : public vz::test::VzTest {
 protected:
  vz::errmes_t errmes;
};

TEST_F(IntHelpers, IntegerOperationsDetectOverflow) {
  struct c {
    const char* op;
    std::int32_t a, b, result;
    bool overflow;
  };
  const std::vector<c> cases = {
      {"+", 2147483647, 0, 2147483647, false}, {"+", 2147483647, 1, 1, true},   {"*", 100000, 100000, 1, true},
      {"*", 46340, 46340, 2147395600, false},  {"-", -2147483647, 1, -2147483647 - 1, false},
      {"-", -2147483647, 2, 1, true},          {"^", 2, 30, 1073741824, false}, {"^", 2, 31, 1, true},
      {"^", -3, 3, -27, false},                {"^", 5, -1, 0, false},          {"^", -1, -3, -1, false},
      {"^", 7, 0, 1, false},                   {"/", 6, 3, 1, false},
  };
  for (const c& k : cases) {
    vzbas1_variables::intarithproblem = 0;
    EXPECT_EQ(vzintop(k.op, k.a, k.b), k.result) << k.a << k.op << k.b;
    EXPECT_EQ(vzbas1_variables::intarithproblem, k.overflow ? 1 : 0) << k.a << k.op << k.b;
  }
  // Once set, the flag makes every later operation give 1.
  vzbas1_variables::intarithproblem = 0;
  EXPECT_EQ(vzintop("*", 100000, 100000), 1);
  EXPECT_EQ(vzintop("+", 1, 1), 1);
  EXPECT_EQ(vzbas1_variables::intarithproblem, 1);
}

TEST_F(IntHelpers, RealWithIntegerOperations) {
  struct c {
    const char* op;
    float a;
    std::int32_t b, result;
    bool overflow;
  };
  const std::vector<c> cases = {
      {"*", 2.5f, 3, 7, false},        {"*", 1.0e10f, 1, 1, true},  {"+", -2.9f, 0, -2, false},
      {"-", 0.5f, 3, -2, false},       {"^", 1.5f, 2, 2, false},    {"^", 2.0f, -1, 0, false},
      {"*", -3.0e9f, 1, 1, true},      {"+", 2.0e9f, 0, 2000000000, false},
  };
  for (const c& k : cases) {
    vzbas1_variables::intarithproblem = 0;
    EXPECT_EQ(vzrintop(k.op, k.a, k.b, errmes), k.result) << k.a << k.op << k.b;
    EXPECT_EQ(vzbas1_variables::intarithproblem, k.overflow ? 1 : 0) << k.a << k.op << k.b;
  }
  vzbas1_variables::intarithproblem = 0;
  EXPECT_EQ(exit_code_of([&] { vzrintop("/", 1.0f, 1, errmes); }), 4);
  EXPECT_NE(out().find("E-Unexpected OpType: /"), std::string::npos);
}

TEST_F(IntHelpers, SizeParameterReport) {
  incpar(200, 200, "MMLEN", errmes);
  EXPECT_EQ(out(), "");
  EXPECT_EQ(exit_code_of([&] { incpar(250, 200, "MMLEN   ", errmes); }), 4);
  EXPECT_NE(out().find("(Parameter problem with 'MMLEN'.)"), std::string::npos);
  EXPECT_NE(out().find("(Current value is 200 but should be at least 250.)"), std::string::npos);
  EXPECT_NE(out().find("E-Parameter value problem"), std::string::npos);
}

TEST_F(IntHelpers, SumsAndProducts) {
  const std::vector<std::int32_t> v = {3, 4, 5};
  std::int32_t total = -1, prod = -1;
  inttot(3, 3, v, total, errmes);
  EXPECT_EQ(total, 12);
  inttot(3, 0, v, total, errmes);
  EXPECT_EQ(total, 0);
  intprod(3, v, prod, errmes);
  EXPECT_EQ(prod, 60);
  intprod(0, v, prod, errmes);
  EXPECT_EQ(prod, 1);
  const std::vector<std::int32_t> big = {65536, 65536};
  intprod(2, big, prod, errmes);
  EXPECT_EQ(prod, 0);  // wraps without a test
  EXPECT_EQ(vzinti8(-5), -5LL);
  EXPECT_EQ(exit_code_of([&] { inttot(3, -1, v, total, errmes); }), 4);
}

// Products of sizes from a file: exact within the 8-byte range, the largest 8-byte value past it
// (either sign), 0 with an empty dimension, whatever the sizes' own type.
TEST_F(IntHelpers, SaturatedProductsOfSizes) {
  constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
  const struct {
    std::vector<std::int32_t> sizes;
    std::int64_t product;
  } rows[] = {
      {{}, 1},
      {{3, 4, 5}, 60},
      {{7, 0, 2000000000}, 0},
      {{2000000000, 2000000000, 2000000000, 0}, 0},
      {{-2, 3}, -6},
      {{2147483647, 2147483647, 2}, std::int64_t{2147483647} * 2147483647 * 2},
      {{2000000000, 2000000000, 2000000000}, most},
      {{-2000000000, 2000000000, 2000000000}, most},
  };
  for (const auto& r : rows) EXPECT_EQ(saturated_product(r.sizes), r.product) << r.sizes.size();
  const std::vector<std::int64_t> wide{most / 2, 2};
  EXPECT_EQ(saturated_product(wide), most - 1);
  const std::vector<std::int64_t> wider{most / 2, 3};
  EXPECT_EQ(saturated_product(wider), most);
}

TEST_F(IntHelpers, CharactersAndSignedText) {
  std::string f(5, ' ');
  initch(f, "*", errmes);
  EXPECT_EQ(f, "*****");
  EXPECT_EQ(exit_code_of([&] { initch(f, "ab", errmes); }), 1);
  EXPECT_NE(out().find("E-LEN(CH) not 1"), std::string::npos);
  bool a = false;
  for (char c : std::string("0123456789")) {
    vzisdg(c, a, errmes);
    EXPECT_TRUE(a) << c;
  }
  for (char c : std::string("a /:")) {
    vzisdg(c, a, errmes);
    EXPECT_FALSE(a) << c;
  }
  vzislt('Z', a, errmes);
  EXPECT_TRUE(a);
  vzislt('[', a, errmes);
  EXPECT_FALSE(a);
  struct c {
    std::int32_t v;
    const char* text;
    std::int32_t len;
  };
  for (const c& k : std::vector<c>{{0, "+0", 2}, {-12, "-12", 3}, {345, "+345", 4}}) {
    std::string t(8, '?');
    std::int32_t l = 0;
    vzistc(k.v, t, l, errmes);
    EXPECT_EQ(vz::trim_right(t), k.text);
    EXPECT_EQ(l, k.len);
  }
}

TEST_F(IntHelpers, ComponentPositions) {
  std::vector<std::int32_t> positi(5, -1);
  const std::vector<std::int32_t> list = {9, 9, 4, 2};
  std::int32_t nlistu = 2;
  cntpos(5, 2, 4, 4, list, nlistu, positi);
  EXPECT_EQ(positi, (std::vector<std::int32_t>{0, 2, 0, 1, 0}));
  EXPECT_EQ(nlistu, 4);
  cntpos(5, 5, 4, 4, list, nlistu, positi);
  EXPECT_EQ(positi, (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(nlistu, 4);
  cntpos(5, 6, 4, 4, list, nlistu, positi);  // more listed than there are: nothing changes
  EXPECT_EQ(positi, (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
}

TEST_F(IntHelpers, PrecisionConvertingCopies) {
  const std::vector<double> d = {0.1, 1.0e300, -2.5};
  std::vector<float> f(3, 0.0f);
  vzcdtr(3, d.data(), f.data(), errmes);
  EXPECT_EQ(f[0], 0.1f);  // rounded to the nearest single value
  EXPECT_TRUE(std::isinf(f[1]));
  EXPECT_EQ(f[2], -2.5f);
  std::vector<double> back(3, 0.0);
  vzcrtd(3, f.data(), back.data(), errmes);
  EXPECT_EQ(back[0], static_cast<double>(0.1f));
  std::vector<float> f2(3, 7.0f);
  vzcrtr(0, f.data(), f2.data(), errmes);
  EXPECT_EQ(f2[0], 7.0f);
  vzcrtr(2, f.data(), f2.data(), errmes);
  EXPECT_EQ(f2[0], f[0]);
  EXPECT_EQ(f2[2], 7.0f);
  std::vector<double> d2(3, 0.0);
  vzcdtd(3, d.data(), d2.data(), errmes);
  EXPECT_EQ(d2, d);
}

TEST_F(IntHelpers, RangeGathering) {
  std::string line(40, ' ');
  bool islast = false;
  std::int32_t last = 0, rngst = 0, curend = 0;
  for (std::int32_t n : {1, 2, 3, 7, 9, 10}) vzlstc(0, 80, line, true, n, islast, last, rngst, curend, errmes);
  EXPECT_EQ(out(), "");
  vzlstc(0, 80, line, false, 0, islast, last, rngst, curend, errmes);
  EXPECT_FALSE(islast);
  EXPECT_EQ(out(), "  1-3, 7, 9-10\n");
  // A narrow width spreads the list over several lines.
  clear_output();
  for (std::int32_t n : {1, 3, 5, 7, 9, 11}) vzlstc(0, 10, line, true, n, islast, last, rngst, curend, errmes);
  vzlstc(0, 10, line, false, 0, islast, last, rngst, curend, errmes);
  EXPECT_EQ(out(), "  1, 3, 5,\n 7, 9, 11\n");
}

}  // namespace VZ_TEST_FILE
}  // namespace
