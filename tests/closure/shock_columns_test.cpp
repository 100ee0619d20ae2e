// The shock columns of a pass on a small hand-made model: model variables x (closure, 1
// component, exogenous and shocked by a change of 10), y (closure, 2, exogenous), z (backsolved,
// 3), w (closure, 2, endogenous) and $del_Newton (closure, 1, exogenous and shocked by 0). Columns:
// x 1, y 2-3, w 4-5, $del_Newton 6; two rows.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <limits>
#include <string>
#include <vector>

#include "memory/dxinc5.hpp"
#include "closure/shock_columns.hpp"
#include "closure/shock_partition.hpp"
#include "core/io_runtime.hpp"
#include "core/text_array.hpp"
#include "closure/shock_work_file.hpp"
#include "closure/subtotal_setup.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "core/unit_pool.hpp"
#include "memory/condensation_lists.hpp"
#include "model/dxinc1.hpp"
#include "model/kxkvcom1.hpp"
#include "run/open_files.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using floats = std::vector<float>;

class ShockColumns : public vz::test::VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    vz::errmes_t e;
    vzscmp(e);
    namespace k = kxkvcom1;
    const std::vector<std::string> names{"x", "y", "z", "w", "$del_Newton"};
    const std::string status = "ccbcc";
    const std::vector<std::int32_t> sizes{1, 2, 3, 2, 1};
    k::allvc(5, e);
    k::numvc = 5;
    for (std::int32_t v = 1; v <= 5; ++v) {
      k::vcnam(v) = names[static_cast<std::size_t>(v - 1)];
      k::vcstat(v) = std::string(1, status[static_cast<std::size_t>(v - 1)]);
      k::ncp(v) = sizes[static_cast<std::size_t>(v - 1)];
      k::smnd(v) = "?";
    }
    dxinc1::allcvc(4, e);
    dxinc1::numcvc = 4;
    const std::vector<std::int32_t> cvars{1, 2, 4, 5};
    for (std::int32_t c = 1; c <= 4; ++c) {
      const std::int32_t v = cvars[static_cast<std::size_t>(c - 1)];
      dxinc1::cvcnam(c) = names[static_cast<std::size_t>(v - 1)];
      dxinc1::cvcncp(c) = sizes[static_cast<std::size_t>(v - 1)];
      dxinc1::cvctp(c) = "c";
    }
    dxinc1::excmp(1) = 1, dxinc1::excmp(2) = 2, dxinc1::excmp(4) = 1;
    dxinc1::endcmp(3) = 2;
    dxinc1::shcomp(1) = 1, dxinc1::shcomp(4) = 1;
    dxinc5::mmsbt = 2;
    dxinc5::allmli(4, e);
    dxinc5::allmnc(6, e);
    dxinc5::mmshk = 2;
    dxinc5::tshock = 2;
    dxinc5::shock.allocate({2});
    dxinc5::shock(1) = 10.0F;
    dxinc5::mmnrow = 2;
    dxinc5::cumcol.allocate({2, 3}, 9.0F);
    dxinc5::mstsol.allocate({2, 3, 3}, 9.0F);
    std::fill_n(dxinc5::xshock.data(), 6, -1.0F);
    std::fill_n(dxinc5::lhsmap.data(), 6, -1);
    vzunit("new", swkun, e);
    bool ok = false;
    opflpn(swkun, "run.swk", "new", "unformatted", ok, e);
    vz::write_shock_work_file(swkun, e);
    dxinc5::shock(1) = 0.0F;  // the pass reads the shocks from the file
  }
  int pass(char newtan, std::int32_t kstep = 1, std::int32_t nsubto = 0, bool rhs = true, std::int32_t nmstsl = 1,
           std::array<std::int32_t, 4> mstsl = {0, 2, 0, 0}) {
    try {
      vz::errmes_t e;
      kvprs(2, 6, swkun, kstep, kstep, mstsl[1], 1, 1, nmstsl, mstsl, 1, newtan, false, 0.0, 1.0, nsubto, sbtun, rhs,
            false, e);
    } catch (const vz::ProcessExit& x) {
      return x.code;
    }
    return 0;
  }
  std::string column(std::int32_t j) const { return std::string(&dxinc5::shenv(1, j), 6); }
  floats xshock() const { return floats(dxinc5::xshock.data(), dxinc5::xshock.data() + 6); }
  std::vector<std::int32_t> lhsmap() const {
    return std::vector<std::int32_t>(dxinc5::lhsmap.data(), dxinc5::lhsmap.data() + 6);
  }
  std::string smnd() const {
    std::string s;
    for (std::int32_t v = 1; v <= 5; ++v) s += kxkvcom1::smnd(v).view();
    return s;
  }
  // A subtotal file holding subtotals numbered by `numbers`, each of x only.
  void subtotals(std::vector<std::int32_t> numbers) {
    vz::errmes_t e;
    vzunit("new", sbtun, e);
    bool ok = false;
    opflpn(sbtun, "run.sbt", "new", "unformatted", ok, e);
    for (const std::int32_t n : numbers)
      vz::write_subtotal(sbtun, n, "x alone", 4, std::vector<std::int32_t>{1, 0, 0, 0}, 0, {}, e);
  }
  std::int32_t swkun = 0, sbtun = 0;
};

// The shocks of a span of the simulation: a percentage change is the change of the levels over
// the span when the levels move evenly from start to end of the simulation; a change is its share
// of the whole. Spans that cover the simulation compound to the whole shock.
TEST_F(ShockColumns, TheShocksOfASpanOfTheSimulation) {
  vz::errmes_t e;
  dxinc1::cvctp(1) = "p";
  dxinc1::cvctp(4) = "c";
  dxinc5::shock(1) = 10.0F;
  dxinc5::shock(2) = 6.0F;
  std::int32_t u = 0;
  vzunit("new", u, e);
  bool ok = false;
  opflpn(u, "span.swk", "new", "unformatted", ok, e);
  ASSERT_TRUE(ok);
  vz::write_shock_work_file(u, e);
  struct Span {
    double sidone, silen;
  };
  double compound = 1.0, summed = 0.0;
  for (const Span sp : {Span{0.0, 0.25}, Span{0.25, 0.5}, Span{0.75, 0.25}}) {
    SCOPED_TRACE(sp.sidone);
    std::vector<float> shock(2, 0.0F);
    kvcpsi(u, 4, std::span<const std::int32_t>(&dxinc1::shcomp(1), 4), vz::text_array(dxinc1::cvctp), 2, 2, shock,
           sp.sidone, sp.silen, e);
    // Levels 1 + 0.10 t at the fraction t of the simulation.
    const double at_start = 1.0 + 0.10 * sp.sidone, at_end = 1.0 + 0.10 * (sp.sidone + sp.silen);
    EXPECT_NEAR(shock[0], 100.0 * (at_end / at_start - 1.0), 1e-5);
    EXPECT_NEAR(shock[1], 6.0 * sp.silen, 1e-6);
    compound *= 1.0 + shock[0] / 100.0;
    summed += shock[1];
  }
  EXPECT_NEAR(compound, 1.10, 1e-6);
  EXPECT_NEAR(summed, 6.0, 1e-6);
  vz::io::close(u);
}

TEST_F(ShockColumns, UsualPass) {
  ASSERT_EQ(pass('u'), 0) << out();
  EXPECT_EQ(column(1), "sxxnns");
  EXPECT_EQ(xshock(), (floats{5, 0, 0, 0, 0, 0}));
  EXPECT_EQ(lhsmap(), (std::vector<std::int32_t>{0, 0, 0, 1, 2, 0}));
  EXPECT_EQ(smnd(), "ynnyy");
  EXPECT_FLOAT_EQ(dxinc5::cumcol(2, 1), 0.0F);
  EXPECT_FLOAT_EQ(dxinc5::cumcol(1, 3), 9.0F);  // columns of subtotals not in the run stay
}

// The shock columns are cleared to +0.0 wherever they are not +0.0 already: a negative zero, an
// infinity and a NaN left by an earlier pass all become +0.0 (bit for bit) outside the shocked
// column.
TEST_F(ShockColumns, EveryEntryThatIsNotPlusZeroIsCleared) {
  const float left[] = {-1.0F, -0.0F, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                        1e-30F, -0.0F};
  for (vz::farray<float>* a : {&dxinc5::xshock, &dxinc5::xshoc2, &dxinc5::xshoc3}) std::copy_n(left, 6, a->data());
  ASSERT_EQ(pass('u'), 0) << out();
  for (vz::farray<float>* a : {&dxinc5::xshock, &dxinc5::xshoc2, &dxinc5::xshoc3})
    for (std::int32_t c = 2; c <= 6; ++c) EXPECT_EQ(std::bit_cast<std::uint32_t>((*a)(c)), 0u) << c;
  EXPECT_FLOAT_EQ(dxinc5::xshock(1), 5.0F);
}

TEST_F(ShockColumns, NewtonCases) {
  ASSERT_EQ(pass('n'), 0) << out();
  EXPECT_EQ(xshock(), (floats{0, 0, 0, 0, 0, 1}));
  ASSERT_EQ(pass('c'), 0) << out();
  EXPECT_EQ(xshock(), (floats{5, 0, 0, 0, 0, 1}));
}

TEST_F(ShockColumns, OnlyTheStatusWithoutRightHandSides) {
  ASSERT_EQ(pass('u', 1, 0, false), 0) << out();
  EXPECT_EQ(column(1), "sxxnns");
  EXPECT_EQ(xshock(), (floats{-1, -1, -1, -1, -1, -1}));
  EXPECT_EQ(lhsmap(), (std::vector<std::int32_t>{-1, -1, -1, -1, -1, -1}));
  EXPECT_EQ(smnd(), "?????");
  EXPECT_FLOAT_EQ(dxinc5::cumcol(1, 1), 9.0F);
}

TEST_F(ShockColumns, LaterCalculationsOnTheFirstPass) {
  ASSERT_EQ(pass('u', 1, 0, true, 3, {0, 2, 4, 5}), 0) << out();
  EXPECT_FLOAT_EQ(dxinc5::xshock(1), 5.0F);
  EXPECT_FLOAT_EQ(dxinc5::xshoc2(1), 2.5F);
  EXPECT_FLOAT_EQ(dxinc5::xshoc3(1), 2.0F);
  EXPECT_FLOAT_EQ(dxinc5::mstsol(2, 1, 2), 0.0F);
  EXPECT_FLOAT_EQ(dxinc5::mstsol(2, 1, 3), 0.0F);
  EXPECT_FLOAT_EQ(dxinc5::mstsol(2, 1, 1), 9.0F);
  // One calculation: the later ones cleared, never filled.
  dxinc5::xshoc2(1) = 7.0F;
  ASSERT_EQ(pass('u'), 0);
  EXPECT_FLOAT_EQ(dxinc5::xshoc2(1), 0.0F);
}

TEST_F(ShockColumns, SubtotalColumns) {
  subtotals({1, 2});
  ASSERT_EQ(pass('u', 1, 2), 0) << out();
  EXPECT_EQ(column(2), "sxxnnx");
  EXPECT_EQ(column(3), "sxxnnx");
  EXPECT_FLOAT_EQ(dxinc5::cumcol(1, 3), 0.0F);
}

TEST_F(ShockColumns, SubtotalOutOfPlace) {
  subtotals({2});
  EXPECT_EQ(pass('u', 1, 1), 4);
  EXPECT_NE(out().find("Their values are 2 and 1."), std::string::npos) << out();
}

TEST_F(ShockColumns, SubtotalFileEndsTooSoon) {
  subtotals({1});
  EXPECT_EQ(pass('u', 1, 2), 1);
  EXPECT_NE(out().find("end of file reached during\n     a read statement from unit number " + std::to_string(sbtun)),
            std::string::npos)
      << out();
}

TEST_F(ShockColumns, TooFewColumns) {
  dxinc5::mmncol = 5;
  EXPECT_EQ(pass('u'), 1);
  EXPECT_NE(out().find("mmncol < totcol"), std::string::npos) << out();
}

}  // namespace VZ_TEST_FILE
}  // namespace
