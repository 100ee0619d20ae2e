// The statement tables of the reads-and-formulas sequencers, shared by the model programs: the
// formula block (first-pass gate, echo line, DOIG switch, memory hooks around the routine), the
// ZERODIVIDE defaults, the initial range check once a pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/run_areas.hpp"
#include "model/kxkvcom1.hpp"
#include "model_test_base.hpp"
#include "models/agrolat/model_description.hpp"
#include "models/agrolat/storage.hpp"
#include "models/shared/statement_steps.hpp"
#include "model/dxinc1.hpp"
#include "tables_from_description.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace vz::generated;

// Two formulas of agrolat: VLANDg (coefficient 14, instruction group 82, every pass) and VNLANDgl
// (coefficient 7, group 81, first pass only); and the set formula of SAM (group 974).
constexpr formula_site every_site{6, 82, 327, "VLANDg", {}, false};
constexpr formula_site first_site{5, 81, 326, "VNLANDgl", {}, false};
constexpr set_formula_site set_site{177, 974, 2262, "SAM", 6, 24, 25};

struct call_record {
  std::int32_t routine;
  char doig;
  bool allocated;  // the coefficient the group writes was allocated when the routine ran
};
std::vector<call_record> calls;

void every_routine(const formula_call& c) { calls.push_back({6, c.doig, kxkvcom1::csisallocated(14)}); }
void first_routine(const formula_call& c) { calls.push_back({5, c.doig, kxkvcom1::csisallocated(7)}); }
void set_routine(const formula_call& c) { calls.push_back({177, c.doig, true}); }

constexpr step table[] = {
    zerodivide_default(0.2F),
    formula_statement(every_site, every_routine, passes::every),
    formula_statement(first_site, first_routine, passes::first),
    set_formula_statement(set_site, set_routine),
    zerodivide_default(0.5F),
    range_check(),
};

class StatementSteps : public vz::test::StorageTest {
 protected:
  vz::pass_arguments pass;
  void SetUp() override {
    StorageTest::SetUp();
    using namespace kxkvcom1;
    vz::test::load_model_tables(agrolat_model::description, vz::test::set_sizes(agrolat_model::description, 3, 4));
    agrolat_storage::register_storage();
    allig(1100, e);
    numig = 1100;
    allfm(230, e);
    numfm = 230;
    for (const std::int32_t ig : {81, 82, 974}) {
      igtp(ig) = "fm";
      doig(ig) = "y";
    }
    igtbn(81) = 5;
    igtbn(82) = 6;
    igtbn(974) = 177;
    fmlscn(5) = 7;
    fmlscn(6) = 14;
    fmlscn(177) = -1;
    // The coefficients of each statement: the one a formula writes comes first.
    allrig(2, e);
    tcsrig = 2;
    for (std::int32_t ig = 1; ig <= numig; ++ig) ncsrig(ig) = ig == 81 || ig == 82 ? 1 : 0;
    csrig(1) = 7;
    csrig(2) = 14;
    calls.clear();
    pass.fstpas = true;
  }
  void run() { run_steps(table, pass, e); }
};

TEST_F(StatementSteps, FormulasRunUnderTheirSwitchesWithTheMemoryHooksAroundThem) {
  dxinc1::echo1 = true;
  kxkvcom1::doig(81) = "x";  // run silently
  run();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].routine, 6);
  EXPECT_EQ(calls[0].doig, 'y');
  EXPECT_TRUE(calls[0].allocated);
  EXPECT_EQ(calls[1].routine, 5);
  EXPECT_EQ(calls[1].doig, 'x');
  EXPECT_TRUE(calls[1].allocated);
  EXPECT_EQ(calls[2].routine, 177);
  EXPECT_NE(out().find(" Formula for 'VLANDg'"), std::string::npos) << out();
  EXPECT_EQ(out().find(" Formula for 'VNLANDgl'"), std::string::npos);
  EXPECT_NE(out().find(" Formula for set 'SAM'"), std::string::npos);
  EXPECT_EQ(dxinc1::zdzval, 0.5F);
}

TEST_F(StatementSteps, ASwitchOfNSkipsTheFormulaWholly) {
  dxinc1::echo1 = true;
  kxkvcom1::doig(82) = "n";
  run();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].routine, 5);
  EXPECT_FALSE(kxkvcom1::csisallocated(14));  // no memory hook either
  EXPECT_EQ(out().find("VLANDg'"), std::string::npos);
}

TEST_F(StatementSteps, FirstPassFormulasRunOnlyInTheFirstAndThePreliminaryPass) {
  struct row {
    bool fstpas, prelim;
    std::vector<std::int32_t> routines;
  };
  for (const row& r : {row{true, false, {6, 5, 177}}, row{false, true, {6, 5, 177}}, row{false, false, {6, 177}}}) {
    calls.clear();
    clear_output();
    pass.fstpas = r.fstpas;
    dxinc1::prelim = r.prelim;
    dxinc1::echo1 = true;
    run();
    std::vector<std::int32_t> got;
    for (const auto& c : calls) got.push_back(c.routine);
    EXPECT_EQ(got, r.routines) << r.fstpas << r.prelim;
    EXPECT_EQ(out().find("VNLANDgl") != std::string::npos, r.fstpas || r.prelim);
  }
}

TEST_F(StatementSteps, WithoutTheEchoOfThePassNoEchoLines) {
  dxinc1::echo1 = false;
  run();
  EXPECT_EQ(calls.size(), 3u);
  EXPECT_EQ(out(), "");
}

TEST_F(StatementSteps, TheDefaultsOfPostSimulationPassesTwoAndThreeStayAtZero) {
  for (bool* flag : {&psimmod1::postsimpass2, &psimmod1::postsimpass3}) {
    psimmod1::postsimpass2 = psimmod1::postsimpass3 = false;
    *flag = true;
    dxinc1::zdzval = 0.0F;
    run();
    EXPECT_EQ(dxinc1::zdzval, 0.0F);
  }
}

TEST_F(StatementSteps, TheInitialRangeCheckIsMadeOnceAPassInTheFirstPass) {
  pass.fstpas = false;
  run();
  EXPECT_FALSE(pass.range_check_done);
  psimmod1::postsimpass3 = true;
  run();
  EXPECT_TRUE(pass.range_check_done);
  psimmod1::postsimpass3 = false;
  pass.range_check_done = false;
  pass.fstpas = true;
  run();
  EXPECT_TRUE(pass.range_check_done);
}

}  // namespace VZ_TEST_FILE
}  // namespace
