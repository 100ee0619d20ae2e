// The frame of the generated formula routines, shared by the model programs: the action record and
// the label, the DOIG switch, the division and logarithm rules with their first-failure record and
// report, the zero-divide summary; the frame of the set formulas and the growth of the subset-map
// store.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "command/run_areas.hpp"
#include "core/arith_checks.hpp"
#include "core/process_exit.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vzbas1_variables.hpp"
#include "model/dxinc6.hpp"
#include "model/kvrun1.hpp"
#include "model/kxkvcom1.hpp"
#include "models/shared/formula_frame.hpp"
#include "memory/coefficient_memory.hpp"
#include "memory/store_growth.hpp"
#include "model/dxinc1.hpp"
#include "statements/current_action.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::generated::formula_call;
using vz::generated::formula_frame;
using vz::generated::formula_site;
using vz::generated::run_formula;

std::vector<std::int32_t> reported;  // the error codes reported, in order
void record(std::int32_t ier, std::int32_t, vz::errmes_t&) { reported.push_back(ier); }

constexpr formula_site ratio_site{12, 99, 373, "SHR_VLANDgl", {{"g", 6}, {"l", 7}}, true};
constexpr formula_site condensed_site{191, 1202, 0, "C00244", {{"g", 6}, {"l", 7}}, false};

class FormulaFrame : public vz::test::VzTest {
 protected:
  vz::errmes_t e;
  vz::arith_hooks::arithmetic_error_report_fn old_report = nullptr;
  void SetUp() override {
    VzTest::SetUp();
    old_report = vz::arith_hooks::arithmetic_error_report;
    vz::arith_hooks::arithmetic_error_report = &record;
    reported.clear();
  }
  void TearDown() override {
    vz::arith_hooks::arithmetic_error_report = old_report;
    VzTest::TearDown();
  }
  formula_call call(char doig = 'y') { return formula_call{7, doig, e}; }
};

TEST_F(FormulaFrame, RecordsTheActionAndLabelsItsCall) {
  std::string label;
  bool ran = false;
  run_formula(ratio_site, call(), [&](formula_frame&) {
    ran = true;
    const auto& c = vz_callinfo::cinfo;
    label = std::string(c.stack_name[static_cast<std::size_t>(c.stack_ptr - 1)].view());
  });
  EXPECT_TRUE(ran);
  EXPECT_EQ(label, "Coef formula SHR_VLANDgl        ");  // 32 characters
  EXPECT_EQ(vz_callinfo::cinfo.stack_ptr, 0);
  EXPECT_EQ(aritherror::currentaction.trimmed(), "formula for coefficient \"SHR_VLANDgl\"");
  EXPECT_EQ(aritherror::currentaction2.trimmed(), "at line 373 in the KAV file");
  EXPECT_EQ(aritherror::currentigno, 99);
  EXPECT_EQ(aritherror::currentigtp.view(), "fm");
  EXPECT_EQ(aritherror::currentactno1, 12);
  EXPECT_EQ(aritherror::currentactno2, 0);
  run_formula(condensed_site, call(), [](formula_frame&) {});
  EXPECT_EQ(aritherror::currentaction2.trimmed(), "introduced during condensation");
  EXPECT_TRUE(reported.empty());
}

TEST_F(FormulaFrame, ASwitchOfNLeavesTheStatementUndone) {
  dxinc1::echo1 = true;
  bool ran = false;
  run_formula(ratio_site, call('n'), [&](formula_frame&) { ran = true; });
  EXPECT_FALSE(ran);
  EXPECT_EQ(aritherror::currentigno, 99);
  EXPECT_EQ(out(), "");
}

TEST_F(FormulaFrame, AStrictDivisionGivesOneForAZeroDivisorAndRecordsTheFirst) {
  run_formula(ratio_site, call(), [](formula_frame& f) {
    EXPECT_EQ(f.strict(6.0, 3.0, 1, 1, 1), 2.0);
    EXPECT_EQ(f.strict(5.0, 0.0, 2, 3, 2), 1.0);
    EXPECT_EQ(f.strict(0.0, -0.0, 1, 4, 1), 1.0);  // 0 / -0: the same error, not recorded again
    EXPECT_TRUE(std::isnan(f.strict(1.0, std::numeric_limits<double>::quiet_NaN(), 1, 5, 1)));
    EXPECT_EQ(f.error_code(), 2);
    EXPECT_TRUE(reported.empty());  // the report waits for the loops
  });
  ASSERT_EQ(reported, (std::vector<std::int32_t>{2}));
  using namespace aritherror;
  EXPECT_EQ(numactiveind, 2);
  EXPECT_EQ(errorindname(1).trimmed(), "g");
  EXPECT_EQ(errorindsetno(2), 7);
  EXPECT_EQ(errorindval(1), 3);
  EXPECT_EQ(errorindval(2), 2);
  EXPECT_EQ(errorrval1, 5.0F);
  EXPECT_EQ(errorrval2, 0.0F);
  EXPECT_EQ(errordivno, 2);
}

TEST_F(FormulaFrame, UnderAZeroDivideDefaultZeroOverZeroIsTheDefaultAndIsCounted) {
  dxinc1::echo1 = true;
  run_formula(ratio_site, call(), [](formula_frame& f) {
    dxinc1::zdzval = 0.2F;
    EXPECT_EQ(f.zero_default(0.0, 0.0, 1, 1, 1), static_cast<double>(0.2F));
    dxinc1::zdzval = 0.5F;  // read at each division
    EXPECT_EQ(f.zero_default(0.0, -0.0, 1, 2, 1), 0.5);
    EXPECT_EQ(f.zero_default(0.0, 0.0, 1, 3, 1), 0.5);
    EXPECT_EQ(f.zero_by_zero_count(), 3);
  });
  EXPECT_TRUE(reported.empty());
  EXPECT_NE(out().find("ZERO DIVIDED BY ZERO operations was 3"), std::string::npos) << out();
  EXPECT_NE(out().find("Default value used was 0.5"), std::string::npos) << out();
  // Without the echo of the pass, no summary.
  dxinc1::echo1 = false;
  clear_output();
  run_formula(ratio_site, call(), [](formula_frame& f) { f.zero_default(0.0, 0.0, 1, 1, 1); });
  EXPECT_EQ(out(), "");
}

TEST_F(FormulaFrame, UnderAZeroDivideDefaultANonzeroOverZeroIsAnError) {
  dxinc1::echo1 = true;
  run_formula(ratio_site, call(), [](formula_frame& f) {
    EXPECT_EQ(f.zero_default(0.0, 0.0, 1, 1, 1), 0.0);
    EXPECT_EQ(f.zero_default(std::numeric_limits<double>::quiet_NaN(), 0.0, 1, 2, 2), 1.0);
    EXPECT_EQ(f.zero_default(5.0, 0.0, 1, 3, 1), 1.0);
  });
  EXPECT_EQ(reported, (std::vector<std::int32_t>{4}));
  EXPECT_EQ(aritherror::errorindval(1), 2);  // the NaN numerator counts as nonzero, and came first
  EXPECT_EQ(out().find("ZERO DIVIDED BY ZERO"), std::string::npos);  // no summary after an error
}

TEST_F(FormulaFrame, AGuardedLogarithmReportsItsFirstFailureAtOnceAndOnlyOnce) {
  vzbas1_variables::arithmeticproblemfatal = false;  // the logarithm of 0 raises a flag: a warning after the statement
  std::vector<std::int32_t> at_once;
  run_formula(ratio_site, call(), [&](formula_frame& f) {
    EXPECT_TRUE(std::isnan(f.log(std::numeric_limits<double>::quiet_NaN(), 1, 1, 1)));  // a NaN passes
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(f.strict(1.0, 0.0, 1, 1, 1), 1.0);  // a division failed first
    EXPECT_EQ(f.log(0.0, 2, 2, 1), -std::numeric_limits<double>::infinity());
    at_once = reported;
    EXPECT_TRUE(std::isnan(f.log(-1.0, 2, 3, 1)));
    EXPECT_EQ(f.strict(1.0, 0.0, 1, 4, 1), 1.0);
  });
  EXPECT_EQ(at_once, (std::vector<std::int32_t>{32}));  // the logarithm's code replaces the division's
  EXPECT_EQ(reported, (std::vector<std::int32_t>{32}));
  EXPECT_EQ(aritherror::errorlogeno, 2);
  EXPECT_EQ(aritherror::errorindval(1), 2);
  EXPECT_EQ(aritherror::errorrval1, 0.0F);
}

// ---- Set formulas ----

// A big set of 5 elements whose mapping values are 2, 1, 2, 3, 2; the compared element, the one of
// subset mapping 2, is 2. Subset mapping 1 receives the answers.
class SetFormula : public FormulaFrame {
 protected:
  const vz::generated::set_formula_site site{176, 969, 2261, "SSA", 6, 1, 2};
  vz::farray<std::int32_t> mapping{vz::fdim(5)};
  void SetUp() override {
    FormulaFrame::SetUp();
    kxkvcom1::allst("p", 6, e);
    kxkvcom1::numst = 6;
    kxkvcom1::ssz(6) = 5;
    kxkvcom1::allss("p", 2, e);
    kxkvcom1::numss = 2;
    dxinc6::allssm("p", 4, e);
    dxinc6::nssmp = 3;
    kxkvcom1::ssmpst(2) = 3;
    dxinc6::ssmp(3) = 2;
    const std::int32_t values[] = {2, 1, 2, 3, 2};
    for (std::int32_t k = 1; k <= 5; ++k) mapping(k) = values[k - 1];
  }
  std::vector<std::int64_t> answers() const {
    std::vector<std::int64_t> a;
    for (std::int64_t k = 0; k < 5; ++k) a.push_back(dxinc6::ssmp(kxkvcom1::ssmpst(1) + k));
    return a;
  }
};

TEST_F(SetFormula, ThePreliminaryPassReservesRoomAndWritesTheAnswers) {
  dxinc1::prelim = true;
  dxinc1::runtss = true;
  vz::generated::run_set_formula(site, call(), mapping.view());
  EXPECT_EQ(kxkvcom1::ssmpst(1), 4);  // after the 3 entries in use
  EXPECT_EQ(dxinc6::nssmp, 3);        // claimed only by the SET statement
  EXPECT_EQ(dxinc6::dssmp, 8);        // grown to what it needs (3 + 5), at least half as large again
  EXPECT_EQ(dxinc6::ssmp(3), 2);      // the entries in use kept
  EXPECT_EQ(answers(), (std::vector<std::int64_t>{1, 0, 1, 0, 1}));
  EXPECT_EQ(aritherror::currentaction.trimmed(), "formula for set \"SSA\"");
  EXPECT_EQ(aritherror::currentaction2.trimmed(), "at line 2261 in the KAV file");
  EXPECT_EQ(aritherror::currentigtp.view(), "st");
  EXPECT_EQ(aritherror::currentactno1, 176);
  EXPECT_EQ(vz_callinfo::cinfo.stack_ptr, 0);
}

TEST_F(SetFormula, WritesNothingOutsideThePassesThatBuildItsSet) {
  kxkvcom1::allig(1000, e);
  kxkvcom1::numig = 1000;
  kxkvcom1::igpostsim(969) = "n";
  kxkvcom1::ssmpst(1) = 1;  // a subset built before: positions 1 and 3
  dxinc6::ssmp(1) = 1;
  dxinc6::ssmp(2) = 3;
  const std::vector<std::int64_t> before(dxinc6::ssmp.data(), dxinc6::ssmp.data() + dxinc6::ssmp.size());
  struct pass_flags {
    const char* pass;
    bool fstpas, prelim, didpre, postsim2;
    char doig;
  };
  const pass_flags passes[] = {
      {"the first pass after the preliminary pass", true, false, true, false, 'y'},
      {"a later pass", false, false, true, false, 'y'},
      {"post-simulation pass 2, the set not of the post-simulation part", false, false, true, true, 'y'},
      {"the preliminary pass, the switch off", true, true, false, false, 'n'},
  };
  for (const pass_flags& p : passes) {
    kvrun1::fstpas = p.fstpas;
    dxinc1::prelim = p.prelim;
    dxinc1::didpre = p.didpre;
    psimmod1::postsimpass2 = p.postsim2;
    vz::generated::run_set_formula(site, call(p.doig), mapping.view());
    EXPECT_EQ(std::vector<std::int64_t>(dxinc6::ssmp.data(), dxinc6::ssmp.data() + dxinc6::ssmp.size()), before)
        << p.pass;
  }
  // Post-simulation pass 2 builds a set of the post-simulation part: its answers at its place, the
  // store as it is (no room reserved without runtss).
  kxkvcom1::igpostsim(969) = "y";
  kvrun1::fstpas = dxinc1::prelim = false;
  dxinc1::didpre = psimmod1::postsimpass2 = true;
  dxinc6::allssm("d", 10, e);
  dxinc6::ssmp(3) = 2;
  kxkvcom1::ssmpst(1) = 5;
  vz::generated::run_set_formula(site, call(), mapping.view());
  EXPECT_EQ(kxkvcom1::ssmpst(1), 5);
  EXPECT_EQ(dxinc6::dssmp, 10);
  EXPECT_EQ(answers(), (std::vector<std::int64_t>{1, 0, 1, 0, 1}));
}

class SubsetMapStore : public vz::test::VzTest {};

TEST_F(SubsetMapStore, GrowsToTheNeedOrHalfAgainKeepingItsEntries) {
  struct row {
    std::int64_t capacity, need, grown;
  };
  for (const row& r : {row{10, 8, 10}, row{10, 12, 15}, row{10, 40, 40}}) {
    vz::errmes_t e;
    dxinc6::allssm(dxinc6::ssmp.allocated() ? "d" : "p", r.capacity, e);
    for (std::int64_t k = 1; k <= r.capacity; ++k) dxinc6::ssmp(k) = k;
    kvincpi8(r.need, dxinc6::dssmp, "DSSMP", e);
    EXPECT_EQ(dxinc6::dssmp, r.grown) << r.need;
    EXPECT_EQ(dxinc6::ssmp(r.capacity), r.capacity);
    if (r.grown > r.capacity) {
      EXPECT_EQ(dxinc6::ssmp(r.grown), 0);
    }
  }
  vz::errmes_t e;
  try {
    kvincpi8(100, dxinc6::dssmp, "OTHER", e);
    ADD_FAILURE() << "expected the run to stop";
  } catch (const vz::ProcessExit&) {
    EXPECT_EQ(e.trimmed(), "E-Unexpected DNAME 'OTHER'");
  }
  try {
    kvincpi8(100, dxinc6::dssmp - 1, "DSSMP", e);
    ADD_FAILURE() << "expected the run to stop";
  } catch (const vz::ProcessExit&) {
    EXPECT_EQ(e.trimmed(), "E-curval/DSSMP problem");
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
