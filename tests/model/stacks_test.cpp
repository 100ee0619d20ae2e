// The stacks of the expression processor as their users grow them: the rewrite-function stack
// by 3 x capacity + 3, the value words independently of the values.
#include <gtest/gtest.h>

#include <string>

#include "model/kxdxsim.hpp"
#include "model/kxstack.hpp"
#include "model_test.hpp"

namespace {
namespace VZ_TEST_FILE {

class Stacks : public vz::test::ModelTest {};

TEST_F(Stacks, RewriteFunctionStackGrowsAsItsUserAsks) {
  kxdxsim::kxafskkxrwof("p", 100, 100, e);
  kxdxsim::tpfskkxrwof = 0;
  for (int call = 1; call <= 500; ++call) {
    if (kxdxsim::tpfskkxrwof == kxdxsim::mmfskkxrwof) {
      const std::int32_t grown = 3 * kxdxsim::mmfskkxrwof + 3;
      kxdxsim::kxafskkxrwof("d", grown, grown, e);
    }
    const std::int32_t k = ++kxdxsim::tpfskkxrwof;
    kxdxsim::fnskkxrwof(k) = "F" + std::to_string(call);
    kxdxsim::fnnaskkxrwof(k) = call % 7;
    kxdxsim::fnvtskkxrwof(k) = call % 2 ? "i" : "r";
    if (call == 101) { EXPECT_EQ(kxdxsim::mmfskkxrwof, 303); }
  }
  EXPECT_EQ(kxdxsim::mmfskkxrwof, 912);
  for (int k = 1; k <= 500; ++k) {
    ASSERT_EQ(kxdxsim::fnskkxrwof(k).trimmed(), "F" + std::to_string(k));
    ASSERT_EQ(kxdxsim::fnnaskkxrwof(k), k % 7);
    ASSERT_TRUE(kxdxsim::fnvtskkxrwof(k) == (k % 2 ? "i" : "r"));
  }
}

TEST_F(Stacks, ValueWordsGrowWithoutTheValues) {
  kxstack::kxavtk("p", 10000, 10000, e);
  kxstack::kxavek("p", 4, 4, e);
  kxstack::vtsk(1) = "r";
  kxstack::velsk(1) = 20000;
  for (std::int32_t w = 1; w <= 20000; ++w) {
    if (w > kxstack::mmvesk) kxstack::kxavek("d", 2 * w, w, e);
    kxstack::vesk(w) = std::to_string(w % 10000);
  }
  EXPECT_EQ(kxstack::mmvtsk, 10000);
  EXPECT_GE(kxstack::mmvesk, 20000);
  EXPECT_EQ(kxstack::vesk(9999).trimmed(), "9999");
  EXPECT_EQ(kxstack::velsk(1), 20000);
  EXPECT_TRUE(kxstack::divisionecskchar == "s");
}

}  // namespace VZ_TEST_FILE
}  // namespace
