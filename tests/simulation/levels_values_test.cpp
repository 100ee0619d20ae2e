// Levels values of the reported variables: which have them, their values before the simulation
// (from a coefficient or a constant) and after it from the cumulative results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "multistep_fixture.hpp"
#include "simulation/levels_values.hpp"

namespace vz::multistep_test {
namespace VZ_TEST_FILE {
namespace {

using reals = std::vector<float>;

// V1 (3 components, percentage change) takes its levels from coefficient CU (1.5, 2.5, 3.5); V2 (4
// components, change) from the text constant "100".
class LevelsValues : public MultistepTest {
 protected:
  void SetUp() override {
    MultistepTest::SetUp();
    prepare();
  }
  void prepare() {
    set_up_run("euler", {1});
    dxinc1::bvctp(2) = "c";
    kxkvcom1::vclev(1) = 6;
    kxkvcom1::vclev(2) = -1;
    kxkvcom1::vclevc(2) = "100";
    const reals results{-100.0F, 50.0F, 0.0F, 1.0F, 2.0F, -3.0F, 0.5F};
    for (i32 j = 1; j <= ncomp; ++j) dxinc5::endsol(j) = results[static_cast<std::size_t>(j - 1)];
  }
  i32 count() {
    i32 tlval = -1;
    kvlevc(tlval, e);
    dxinc5::alllva(std::max(tlval, 1), true, e);
    dxinc5::all_levres(ncomp, e);
    dxinc5::dlevres = ncomp;
    return tlval;
  }
  static reals first(const vz::farray<float>& a, i32 n) { return reals(a.data(), a.data() + n); }
};

TEST_F(LevelsValues, BeforeAndAfter) {
  ASSERT_EQ(count(), ncomp);
  EXPECT_EQ(dxinc1::vclvc1(1).view(), "y");
  kvorlv(false, vz::fview<float>(dxinc5::prelev.data(), {vz::fdim(dxinc5::prelev.size())}), e);
  const reals pre{1.5F, 2.5F, 3.5F, 100.0F, 100.0F, 100.0F, 100.0F};
  EXPECT_EQ(first(dxinc5::prelev, ncomp), pre);
  EXPECT_EQ(first(dxinc5::levres, ncomp), pre);
  kvfnlv(true, "post", vz::fview<const float>(dxinc5::prelev.data(), {vz::fdim(ncomp)}),
         vz::fview<float>(dxinc5::pstlev.data(), {vz::fdim(ncomp)}), e);
  ASSERT_FALSE(vz::is_error(e)) << e.view();
  // Percentage changes compound (-100 % is 0, +50 % is 1.5 times); changes add.
  EXPECT_EQ(first(dxinc5::pstlev, ncomp), (reals{0.0F, 3.75F, 3.5F, 101.0F, 102.0F, 97.0F, 100.5F}));
}

TEST_F(LevelsValues, VariablesWithoutLevels) {
  kxkvcom1::vclev(2) = 0;
  ASSERT_EQ(count(), nx);
  EXPECT_EQ(dxinc1::vclvc1(2).view(), "n");
  // Only the pre-simulation array: levres untouched.
  for (i32 j = 1; j <= ncomp; ++j) dxinc5::levres(j) = -1.0F;
  kvorlv(true, vz::fview<float>(dxinc5::prelvi.data(), {vz::fdim(dxinc5::prelvi.size())}), e);
  EXPECT_EQ(first(dxinc5::prelvi, nx), (reals{1.5F, 2.5F, 3.5F}));
  EXPECT_EQ(dxinc5::levres(1), -1.0F);
  kvorlv(false, vz::fview<float>(dxinc5::prelev.data(), {vz::fdim(dxinc5::prelev.size())}), e);
  EXPECT_EQ(first(dxinc5::levres, ncomp), (reals{1.5F, 2.5F, 3.5F, 1.0E10F, 1.0E10F, 1.0E10F, 1.0E10F}));
  kvfnlv(true, "post", vz::fview<const float>(dxinc5::prelev.data(), {vz::fdim(nx)}),
         vz::fview<float>(dxinc5::pstlev.data(), {vz::fdim(nx)}), e);
  EXPECT_EQ(first(dxinc5::pstlev, nx), (reals{0.0F, 3.75F, 3.5F}));
  // A variable of another status takes no place.
  kxkvcom1::vcstat(2) = "o";
  dxinc1::numbvc = 1;
  i32 tlval = -1;
  kvlevc(tlval, e);
  EXPECT_EQ(tlval, nx);
  EXPECT_FALSE(vz::is_error(e)) << e.view();
}

TEST_F(LevelsValues, Failures) {
  const auto pre = [] { return vz::fview<float>(dxinc5::prelev.data(), {vz::fdim(dxinc5::prelev.size())}); };
  const auto post = [&](const char* which, bool jstpst) {
    kvfnlv(jstpst, which, vz::fview<const float>(dxinc5::prelev.data(), {vz::fdim(ncomp)}),
           vz::fview<float>(dxinc5::pstlev.data(), {vz::fdim(ncomp)}), e);
  };
  count();
  kxkvcom1::vclevc(2) = "abc";
  EXPECT_EQ(model_stop_code([&] { kvorlv(false, pre(), e); }), 4);
  EXPECT_TRUE(said("E-VCLEVC conversion error"));
  prepare();
  count();
  dxinc5::dlevres = ncomp - 2;
  EXPECT_EQ(model_stop_code([&] { kvorlv(false, pre(), e); }), 4);
  EXPECT_TRUE(said("E-DLEVRES problem"));
  prepare();
  count();
  dxinc1::bvctp(2) = "n";
  EXPECT_EQ(model_stop_code([&] { post("post", true); }), 4);
  EXPECT_TRUE(said("E-Unexpected TYPE,VCLEV"));
  prepare();
  count();
  EXPECT_EQ(model_stop_code([&] { post("change", true); }), 4);
  EXPECT_TRUE(said("E-Unexpected call to KVFNLV"));
  prepare();
  count();
  EXPECT_EQ(model_stop_code([&] { post("pre", true); }), 4);
  EXPECT_TRUE(said("E-Unexpected WHICH"));
  prepare();
  dxinc1::numbvc = 3;
  i32 tlval = 0;
  EXPECT_EQ(model_stop_code([&] { kvlevc(tlval, e); }), 4);
  EXPECT_TRUE(said("E-Unexpected KBVC"));
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::multistep_test
