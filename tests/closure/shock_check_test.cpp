// The check of shocked components on a small hand-made model: the tolerance table of shocked
// components (a difference for small shocks, a ratio band otherwise), unshocked exogenous
// components, the Newton variable, the record of the first failure, the moments of the check and
// the shocks each compares with.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "command/run_areas.hpp"
#include "memory/dxinc5.hpp"
#include "closure/shock_check.hpp"
#include "closure/shock_work_file.hpp"
#include "core/kvdebg.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "core/unit_pool.hpp"
#include "memory/condensation_lists.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc3.hpp"
#include "model/kxkvcom1.hpp"
#include "run/open_files.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

// Model variables: x (closure, 1 component, exogenous and shocked), y (closure, 2, exogenous, not
// shocked), z (backsolved, 3), w (closure, 2, endogenous), $del_Newton (closure, 1, exogenous and
// shocked). Solution positions: x 1, y 2-3, z 4-6, w 7-8, $del_Newton 9.
class ShockCheck : public vz::test::VzTest {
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
      k::vcnind(v) = 0;
      k::vcstnp(v) = 1;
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
    dxinc1::excmp(1) = 1, dxinc1::excmp(2) = 2, dxinc1::excmp(3) = 0, dxinc1::excmp(4) = 1;
    dxinc1::endcmp(3) = 2;
    dxinc1::shcomp(1) = 1, dxinc1::shcomp(4) = 1;
    dxinc5::allmli(4, e);
    dxinc5::mmshk = 2;
    dxinc5::tshock = 2;
    dxinc5::shock.allocate({2});
    dxinc5::kxcol = 9;
    dxinc5::endsol.allocate({9});
    dxinc5::mstsol.allocate({9, 1, 3});
  }
  // The work file holding shocks sx (x) and sn (Newton).
  void write(float sx, float sn = 0.0F) {
    vz::errmes_t e;
    dxinc5::shock(1) = sx;
    dxinc5::shock(2) = sn;
    vzunit("new", unit, e);
    bool ok = false;
    opflpn(unit, "run.swk", "new", "unformatted", ok, e);
    vz::write_shock_work_file(unit, e);
  }
  void check(const char* when, float solx, float soly = 0.0F, std::int32_t kmstsl = 0, double sidone = 0.0,
             double silen = 1.0) {
    vz::errmes_t e;
    dxinc5::endsol(1) = solx;
    dxinc5::endsol(2) = soly;
    dxinc5::endsol(9) = 77.0F;
    if (kmstsl > 0) dxinc5::mstsol(1, 1, kmstsl) = solx;
    kvcshs(when, unit, kmstsl, 1, sidone, silen, e);
  }
  std::string line(std::size_t k) const { return std::string(shsolcheck2::shsolcheckmess[k].trimmed()); }
  std::int32_t unit = 0;
};

TEST_F(ShockCheck, ToleranceTable) {
  struct row {
    float shock, solution;
    bool fails;
    bool ratio;
    float error;
  };
  const row rows[] = {
      {1.0e-5F, 1.5e-4F, false, false, 0.0F}, {1.0e-5F, 3.0e-4F, true, false, 2.9e-4F},
      {10.0F, 10.05F, false, true, 0.0F},     {10.0F, 10.2F, true, true, 0.02F},
      {-10.0F, -9.95F, false, true, 0.0F},    {-10.0F, -9.8F, true, true, 0.02F},
      {10.0F, 9.85F, true, true, 0.015F},     {2.0e-4F, 1.0e-3F, true, true, 4.0F},
  };
  for (const row& r : rows) {
    shsolcheck1::reset();
    write(r.shock);
    check("end", r.solution);
    EXPECT_EQ(shsolcheck1::shsolcheckfatalerror, r.fails) << r.shock << " " << r.solution;
    EXPECT_EQ(shsolcheck1::numshsolfatalerrors, r.fails ? 1 : 0);
    if (r.fails) {
      EXPECT_NEAR(shsolcheck1::shsolcheckerrorreal, r.error, 1e-5) << r.shock << " " << r.solution;
      EXPECT_EQ(line(0), " %%  There was a problem accumulating the results for");
      EXPECT_EQ(line(1), " x (which is a shocked component).");
      EXPECT_EQ(line(2), " This happened in subinterval number 1.");
      EXPECT_EQ(line(3), r.ratio ? " [Error reported is a ratio.]" : " [Error reported is a difference.]");
    }
    // At the end the solution of a shocked component is its shock, the Newton variable's too.
    EXPECT_FLOAT_EQ(dxinc5::endsol(1), r.shock);
    EXPECT_FLOAT_EQ(dxinc5::endsol(9), 0.0F);
    vz::errmes_t e;
    clseq(unit, "delete", e);
    vzunit("end", unit, e);
  }
}

TEST_F(ShockCheck, TighterToleranceUnderDebugSwitch198) {
  kvdebg::debg(198) = 1;
  write(10.0F);
  check("end", 10.00001F);
  EXPECT_TRUE(shsolcheck1::shsolcheckfatalerror);
}

TEST_F(ShockCheck, UnshockedExogenousComponentMustBeZero) {
  write(1.0F);
  check("end", 1.0F, 1.0e-12F);
  EXPECT_TRUE(shsolcheck1::shsolcheckfatalerror);
  EXPECT_EQ(line(1), " y which is exogenous and not shocked.") << line(1);
  EXPECT_EQ(line(3), " [Error reported is a difference.]");
  EXPECT_FLOAT_EQ(shsolcheck1::shsolcheckerrorreal, 1.0e-12F);
  EXPECT_NE(out().find(" [Information only. Found 1 new fatal errors in routine KVCSHS.   On this call, "
                       "WhenCalled=end, KMSTSL=0.]"),
            std::string::npos)
      << out();
}

// y (wholly exogenous, not shocked), here over a set COM of two elements, is checked over all its
// components, whichever holds a value other than zero: its first (position 2), its last (position
// 3), both, a NaN, or none (a negative zero is zero). The first failure is the one recorded.
TEST_F(ShockCheck, EveryComponentOfAnUnshockedExogenousVariableIsChecked) {
  namespace k = kxkvcom1;
  vz::errmes_t e;
  k::allst("p", 1, e);
  k::numst = 1;
  k::stnam(1) = "COM";
  k::ssz(1) = 2;
  k::stadd(1) = 1;
  k::stelst(1) = "k";
  k::sttp(1) = "n";
  k::stpostsim(1) = "n";
  dxinc3::allel("p", 2, e);
  dxinc3::stel(1) = "agr";
  dxinc3::stel(2) = "mfg";
  k::vcstn.allocate({vz::fdim(1)});
  k::vcstn(1) = 1;
  k::vcnind(2) = 1;
  k::vcstnp(2) = 1;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct row {
    float first, last;
    std::int32_t failures;
    const char* recorded;  // the first failure's component and error
    float error;
  };
  const row rows[] = {
      {0.0F, 0.0F, 0, "", 0.0F},           {-0.0F, 0.0F, 0, "", 0.0F},
      {0.0F, 3.0e-7F, 1, "mfg", 3.0e-7F},  {-2.0F, 0.0F, 1, "agr", 2.0F},
      {4.0F, -5.0F, 2, "agr", 4.0F},       {0.0F, nan, 1, "mfg", nan},
  };
  for (const row& r : rows) {
    shsolcheck1::reset();
    write(1.0F);
    dxinc5::endsol(3) = r.last;
    check("end", 1.0F, r.first);
    EXPECT_EQ(shsolcheck1::numshsolfatalerrors, r.failures) << r.first << " " << r.last;
    EXPECT_EQ(shsolcheck1::shsolcheckfatalerror, r.failures > 0);
    if (r.failures > 0) {
      EXPECT_EQ(line(1), " y(" + std::string(r.recorded) + ") which is exogenous and not shocked.");
      if (std::isnan(r.error)) {
        EXPECT_TRUE(std::isnan(shsolcheck1::shsolcheckerrorreal));
      } else {
        EXPECT_FLOAT_EQ(shsolcheck1::shsolcheckerrorreal, r.error);
      }
    }
    clseq(unit, "delete", e);
    vzunit("end", unit, e);
  }
}

TEST_F(ShockCheck, SecondFailureKeepsTheFirstRecord) {
  write(10.0F);
  check("end", 10.2F);
  const std::string first = line(1);
  check("end", 10.0F, 5.0F);
  EXPECT_EQ(shsolcheck1::numshsolfatalerrors, 2);
  EXPECT_EQ(line(1), first);
  EXPECT_NEAR(shsolcheck1::shsolcheckerrorreal, 0.02F, 1e-5);
  // Debug switch 197 records every failure and prints it.
  kvdebg::debg(197) = 1;
  check("end", 10.0F, 5.0F);
  EXPECT_EQ(shsolcheck1::numshsolfatalerrors, 3);
  EXPECT_EQ(line(1), " y which is exogenous and not shocked.");
  EXPECT_NE(out().find(" [Size of error is "), std::string::npos);
  EXPECT_NE(out().find("SOLVAL="), std::string::npos);
}

TEST_F(ShockCheck, AfterAMultiStepCalculationTheSpanOfTheSubintervalCounts) {
  // Half of the simulation: a change shock of 10 is 5 there.
  write(10.0F);
  check("endmstsl", 5.0F, 0.0F, 2, 0.0, 0.5);
  EXPECT_FALSE(shsolcheck1::shsolcheckfatalerror);
  EXPECT_FLOAT_EQ(dxinc5::endsol(1), 5.0F);  // not overwritten before the end
  check("endmstsl", 10.0F, 0.0F, 2, 0.0, 0.5);
  EXPECT_TRUE(shsolcheck1::shsolcheckfatalerror);
  EXPECT_EQ(line(2), " This happened in subinterval number 1");
  EXPECT_EQ(line(3), "    at the end of multi-step solution number 2.");
  EXPECT_EQ(line(4), " [Error reported is a ratio.]");
}

TEST_F(ShockCheck, EndOfSubintervalComparesCumulativeShocks) {
  write(10.0F);
  check("endint", 5.0F, 0.0F, 0, 0.25, 0.25);  // cumulative to the middle
  EXPECT_FALSE(shsolcheck1::shsolcheckfatalerror);
  check("endint", 10.0F, 0.0F, 0, 0.5, 0.4999999);  // the whole simulation
  EXPECT_FALSE(shsolcheck1::shsolcheckfatalerror);
}

TEST_F(ShockCheck, AccurateComplementarityRunComparesItsOwnShocks) {
  write(10.0F);
  cplog1::cpdoac = true;
  // "SHCI" holds the same values as "SHOC" as written: the whole shock, not partitioned.
  check("endmstsl", 10.0F, 0.0F, 1, 0.0, 0.5);
  EXPECT_FALSE(shsolcheck1::shsolcheckfatalerror);
}

// y partly exogenous: only its second component (solution position 3) is exogenous, and it is
// shocked; its first (position 2) is endogenous and free. Each component is checked against its
// own place in the lists: a check of position 2 in place of 3 sees 123 against the shock (or 55
// against zero), and the end would give the shock to the wrong position.
TEST_F(ShockCheck, PartlyListedVariableIsCheckedComponentByComponent) {
  vz::errmes_t e;
  const auto lists = [&](bool shocked) {
    dxinc1::excmp(2) = 1;
    dxinc1::endcmp(2) = 1;
    dxinc1::shcomp(2) = shocked ? 1 : 0;
    dxinc5::exlst(1) = 2;
    dxinc5::texlst = 1;
    dxinc5::endlst(1) = 1;
    dxinc5::tndlst = 1;
    dxinc5::shlst(1) = 2;
    dxinc5::tshlst = shocked ? 1 : 0;
    dxinc5::mmshk = 3;
    dxinc5::tshock = shocked ? 3 : 2;
    dxinc5::shock.deallocate();
    dxinc5::shock.allocate({3});
    dxinc5::shock(1) = 10.0F;                 // x
    dxinc5::shock(2) = shocked ? 4.0F : 0.25F;  // y, component 2 (else $del_Newton)
    dxinc5::shock(3) = 0.25F;                  // $del_Newton
    vzunit("new", unit, e);
    bool ok = false;
    opflpn(unit, "run.swk", "new", "unformatted", ok, e);
    vz::write_shock_work_file(unit, e);
  };
  const auto done = [&] {
    clseq(unit, "delete", e);
    vzunit("end", unit, e);
  };
  lists(true);
  struct row {
    float y1, y2;
  } rows[] = {{123.0F, 4.0F}, {0.0F, 4.02F}, {-7.0F, 3.98F}};
  for (const row& r : rows) {
    shsolcheck1::reset();
    dxinc5::endsol(1) = 10.0F;
    dxinc5::endsol(2) = r.y1;
    dxinc5::endsol(3) = r.y2;
    dxinc5::endsol(9) = 0.0F;
    kvcshs("end", unit, 0, 1, 0.0, 1.0, e);
    EXPECT_FALSE(shsolcheck1::shsolcheckfatalerror) << r.y1 << " " << r.y2;
    // At the end the shocked component takes its shock; the endogenous one keeps its result.
    EXPECT_FLOAT_EQ(dxinc5::endsol(3), 4.0F);
    EXPECT_FLOAT_EQ(dxinc5::endsol(2), r.y1);
    EXPECT_FLOAT_EQ(dxinc5::endsol(1), 10.0F);
  }
  // The shocked component after the partly listed variable took the next shock.
  EXPECT_FLOAT_EQ(dxinc5::endsol(9), 0.25F);
  done();
  // Exogenous and not shocked: the second component must stay zero, the first is free.
  lists(false);
  shsolcheck1::reset();
  dxinc5::endsol(1) = 10.0F;
  dxinc5::endsol(2) = 55.0F;
  dxinc5::endsol(3) = 0.0F;
  kvcshs("end", unit, 0, 1, 0.0, 1.0, e);
  EXPECT_FALSE(shsolcheck1::shsolcheckfatalerror);
  EXPECT_FLOAT_EQ(dxinc5::endsol(2), 55.0F);
  EXPECT_FLOAT_EQ(dxinc5::endsol(3), 0.0F);
  EXPECT_FLOAT_EQ(dxinc5::endsol(9), 0.25F);
  done();
}

TEST_F(ShockCheck, UnexpectedMoment) {
  write(1.0F);
  vz::errmes_t e;
  EXPECT_EQ(exit_code_of([&] { kvcshs("later", unit, 0, 1, 0.0, 1.0, e); }), 4);
  EXPECT_NE(out().find("E-Unexpected WhenCalled:later"), std::string::npos);
}

TEST_F(ShockCheck, SolutionOfAnotherLengthIsAnInternalError) {
  write(1.0F);
  dxinc5::kxcol = 8;
  vz::errmes_t e;
  EXPECT_EQ(exit_code_of([&] { check("end", 1.0F); }), 4);
  EXPECT_NE(out().find("E-SOLSKIP/KXCOL problem"), std::string::npos);
}

}  // namespace VZ_TEST_FILE
}  // namespace
