// Newton correction passes: the Newton case of each pass, the corrections that repeat a step, their
// messages and counts, and which passes work out the Newton error terms. The pass cycle below is
// the pass loop's own order of calls (Newton point before the reads, the correction count after
// the updates); the step solve's count of consecutive correction passes follows the case of each pass.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "command/option_settings.hpp"
#include "driver/main_settings.hpp"
#include "driver/newton_passes.hpp"
#include "memory/dxinc5.hpp"
#include "model/dxinc1.hpp"
#include "model/kvrun1.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using kvprog::run;
namespace np = kvprog::newton_passes;

class NewtonPassesTest : public vz::test::VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    run.o.usenwt = true;
    run.sizes.pgdoeq = true;
    dxinc1::pgdsim = true;
    dxinc1::method = "euler";
    dxinc1::prelim = false;
    dxinc1::isextp = false;
    dxinc5::nmstsl = 1;
    kvrun1::kmstsl = 1;
    kvrun1::ksint = kvrun1::nsint = 1;
  }

  struct pass {
    std::int32_t kstep, kstepa;
    char newtan;
    bool operator==(const pass&) const = default;
  };

  // An Euler calculation of nstep steps, through the calls the pass loop makes; returns its passes
  // and the final pass count of the calculation.
  std::vector<pass> calculation(std::int32_t nstep, std::int32_t& npassa) {
    std::vector<pass> passes;
    npassa = nstep;
    kvrun1::kstep = kvrun1::kstepa = 0;
    run.newtcn = 0;
    vz::errmes_t errmes;
    while (passes.size() < 100) {
      const bool repeat = np::take_repeat();
      if (!repeat) ++kvrun1::kstep;
      ++kvrun1::kstepa;
      if (!repeat) np::newton_point(npassa, errmes);
      passes.push_back({kvrun1::kstep, kvrun1::kstepa, np::newton.newtan});
      run.newtcn = np::newton.newtan == 'n' ? run.newtcn + 1 : 0;  // as the step solve counts
      if (np::after_updates(errmes)) continue;
      if (kvrun1::kstep < nstep) continue;
      break;
    }
    return passes;
  }
};

TEST_F(NewtonPassesTest, CorrectionsRepeatTheStepAndLengthenTheCalculation) {
  struct Case {
    std::int32_t nstep, after_each, extra_at_end;
  };
  for (const Case c : {Case{2, 2, 4}, Case{3, 1, 0}, Case{1, 0, 3}, Case{2, 0, 0}}) {
    SCOPED_TRACE(std::to_string(c.nstep) + " steps, " + std::to_string(c.after_each) + " + " +
                 std::to_string(c.extra_at_end));
    newti::nwtcad = c.after_each;
    newti::nwtext = c.extra_at_end;
    newtc::nwtucd = 'c';
    np::reset();
    clear_output();
    std::int32_t npassa = 0;
    const std::vector<pass> got = calculation(c.nstep, npassa);
    // Expected: each Euler step k once with the usual shocks and a correction ('c'), then its
    // corrections alone ('n'): after_each of them, and after the last step extra_at_end more.
    std::vector<pass> want;
    std::string messages;
    std::int32_t kstepa = 0;
    for (std::int32_t k = 1; k <= c.nstep; ++k) {
      want.push_back({k, ++kstepa, 'c'});
      const std::int32_t n = c.after_each + (k == c.nstep ? c.extra_at_end : 0);
      for (std::int32_t j = 1; j <= n; ++j) {
        want.push_back({k, ++kstepa, 'n'});
        messages += "--->  Beginning Newton correction step number " + std::to_string(j) + " after " +
                    std::to_string(k) + " Euler steps.";
      }
    }
    EXPECT_EQ(got, want);
    EXPECT_EQ(npassa, kstepa);  // the last pass is the last of the lengthened calculation
    std::string shown;
    for (std::size_t at = out().find("--->"); at != std::string::npos; at = out().find("--->", at + 1))
      shown += out().substr(at, out().find('.', at) + 1 - at);
    EXPECT_EQ(shown, messages);
  }
}

TEST_F(NewtonPassesTest, UsualShocksOnlyWhenNewtonIsOffOrTheCaseIsU) {
  newti::nwtcad = 2;
  newti::nwtext = 1;
  for (const bool newton_on : {false, true}) {
    run.o.usenwt = newton_on;
    newtc::nwtucd = 'u';
    np::reset();
    clear_output();
    std::int32_t npassa = 0;
    const std::vector<pass> got = calculation(2, npassa);
    if (!newton_on) {
      EXPECT_EQ(got, (std::vector<pass>{{1, 1, 'u'}, {2, 2, 'u'}}));
      EXPECT_EQ(npassa, 2);
      EXPECT_EQ(out().find("Newton correction"), std::string::npos) << out();
    } else {
      // With case 'u' the corrections still follow each step, as passes of the correction alone.
      EXPECT_EQ(got, (std::vector<pass>{{1, 1, 'u'}, {1, 2, 'n'}, {1, 3, 'n'}, {2, 4, 'u'}, {2, 5, 'n'}, {2, 6, 'n'},
                                        {2, 7, 'n'}}));
      EXPECT_EQ(npassa, 7);
    }
  }
}

TEST_F(NewtonPassesTest, CorrectionPassWithoutCountStops) {
  np::newton.newtan = 'n';
  np::newton.newtca = 0;
  vz::errmes_t errmes;
  EXPECT_EQ(exit_code_of([&] { np::after_updates(errmes); }), 4);  // an internal error
  EXPECT_NE(out().find("E-Expect NEWTCA > 0"), std::string::npos) << out();
}

TEST_F(NewtonPassesTest, NoCorrectionsOnceNewtonIsSwitchedOff) {
  newtc::nwtucd = 'c';
  newti::nwtcad = 2;
  newti::nwtext = 0;
  std::int32_t npassa = 1;
  vz::errmes_t errmes;
  kvrun1::kstep = kvrun1::kstepa = 1;
  np::newton_point(npassa, errmes);
  ASSERT_EQ(np::newton.newtca, 2);
  run.o.usenwt = false;  // as a structurally singular first pass leaves it
  EXPECT_FALSE(np::after_updates(errmes));
  EXPECT_FALSE(np::take_repeat());
  EXPECT_EQ(np::newton.newtan, 'u');
  EXPECT_EQ(out().find("Newton correction"), std::string::npos) << out();
}

TEST_F(NewtonPassesTest, HeadlineNamesTheEulerStepInOneSubinterval) {
  kvrun1::kstep = 3;
  np::headline_note();
  EXPECT_NE(out().find(" [This is actual Euler step number 3.]"), std::string::npos) << out();
  clear_output();
  kvrun1::nsint = 2;
  np::headline_note();
  run.o.usenwt = false;
  kvrun1::nsint = 1;
  np::headline_note();
  EXPECT_EQ(out().find("Euler step"), std::string::npos) << out();
}

TEST_F(NewtonPassesTest, ErrorTermsWorkedOutOnTheirPasses) {
  struct Case {
    bool available, prelim, init, subint, end, pasend;
    std::int32_t ksint, kmstsl, kstepa;
    bool calc;
  };
  const Case cases[] = {
      {true, false, true, false, false, false, 1, 1, 1, true},    // first pass of the run
      {true, false, true, false, false, false, 1, 1, 2, false},   // a later pass
      {true, false, true, false, false, false, 1, 2, 1, false},   // another calculation
      {true, false, true, false, false, false, 2, 1, 1, false},   // a later subinterval, not asked for
      {true, false, false, true, false, false, 2, 1, 1, true},    // ... asked for
      {true, false, false, true, false, false, 1, 1, 1, false},   // subinterval reports skip the first
      {true, false, false, false, true, true, 3, 2, 5, true},     // the end-of-run report pass
      {true, false, false, false, true, false, 1, 1, 1, false},   // end report asked, not its pass yet
      {false, false, true, false, true, true, 1, 1, 1, false},    // the model has no Newton terms
      {true, true, true, false, false, false, 1, 1, 1, false},    // the preliminary pass
  };
  vz::errmes_t errmes;
  dxinc5::all_newterr(4, errmes);
  for (const Case& c : cases) {
    delnewtl::delnewtavailable = c.available;
    dxinc1::prelim = c.prelim;
    newtrptlog::rnwterrinit = c.init;
    newtrptlog::rnwterrsubint = c.subint;
    newtrptlog::rnwterrend = c.end;
    newtrptlog::rnwtpasend = c.pasend;
    kvrun1::ksint = c.ksint;
    kvrun1::kmstsl = c.kmstsl;
    kvrun1::kstepa = c.kstepa;
    for (std::int32_t r = 1; r <= 4; ++r) dxinc5::newterr(r) = 7.0F;
    np::error_terms_of_pass();
    EXPECT_EQ(delnewtl::calcnewterr, c.calc) << c.ksint << ' ' << c.kmstsl << ' ' << c.kstepa;
    const bool cleared = c.available && !c.prelim;
    for (std::int32_t r = 1; r <= 4; ++r) EXPECT_EQ(dxinc5::newterr(r), cleared ? 0.0F : 7.0F);
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
