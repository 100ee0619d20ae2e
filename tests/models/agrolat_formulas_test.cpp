// agrolat's reads-and-formulas phase against the kit's evaluation of its formulas in double
// precision (loops of its own, from the statements of the model): every formula routine and set
// formula on a small instance called routine by routine, and on the kit's example instance through
// the main program's set-up and the passes of the phase; then a later pass, and the rule that a set
// formula writes its answers only in the passes in which its set is built.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "agrolat_support.hpp"
#include "formula_checks.hpp"
#include "core/vzbas1_variables.hpp"
#include "model_test_base.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace agrolat_test;
using modelkit::agrolat_reference::members;

std::int32_t expect_all_routines_agree(const instance_values& v, bool subsets_built) {
  return vz::test::expect_all_routines_agree(agrolat(), v, subsets_built);
}

class SmallInstance : public vz::test::StorageTest {};

TEST_F(SmallInstance, EveryRoutineAgreesWithTheReference) {
  const instance_values base = small_instance();
  instance_values checked = base;
  EXPECT_TRUE(modelkit::agrolat_reference::rules().check(checked).empty()) << "the kit's data rules hold";
  load_into_program(agrolat(), base);
  dxinc1::prelim = true;
  run_routines(agrolat(), 0, e);
  EXPECT_EQ(e.trimmed(), "");
  const instance_values v = program_values(agrolat());
  EXPECT_EQ(expect_all_routines_agree(v, false), 230);
  // The regions with grid cells in this instance, and the ones that are not elements of REG.
  EXPECT_EQ(members(174, v), (std::vector<std::int64_t>{1, 5}));  // EEU: cells 1 and 5
  EXPECT_EQ(members(177, v), (std::vector<std::int64_t>{4}));     // SAM
  EXPECT_TRUE(members(178, v).empty());                            // BRA: no element of REG
}

// A run of agrolat on the kit's example instance, set up through the main program.
class KitInstance : public vz::test::StorageTest {
 protected:
  vz::pass_arguments pass;
  void set_up_and_first_pass(bool all) {
    set_up_run(agrolat(), dir(), 1);
    preliminary_pass(agrolat(), pass, e);
    pass_of_simulation(agrolat(), 1, all, pass, e);
  }
};

TEST_F(KitInstance, FirstPassAgreesWithTheReference) {
  set_up_and_first_pass(true);
  EXPECT_EQ(e.trimmed(), "");
  EXPECT_EQ(vzbas1_variables::numberarithmeticproblemsfound, 0);
  EXPECT_TRUE(pass.range_check_done);
  const instance_values v = program_values(agrolat());
  EXPECT_EQ(v.sizes[10], 17) << "17 markets";
  EXPECT_EQ(expect_all_routines_agree(v, true), 230);
  // The coefficients of the condensed equations and backsolves are finite.
  for (std::int32_t c = 244; c <= 283; ++c)
    for (const float x : v.real[static_cast<std::size_t>(c - 1)]) ASSERT_TRUE(std::isfinite(x)) << "C00" << c;
  // Every region has its grid cells: the regions of the 40 cells are the 17 regions in turn.
  EXPECT_EQ(members(174, v), (std::vector<std::int64_t>{1, 18, 35}));
  EXPECT_EQ(out().find("E-"), std::string::npos);
}

TEST_F(KitInstance, PassesWithTheSwitchesOfTheirOwnRunWithoutAnArithmeticProblem) {
  set_up_and_first_pass(false);
  pass_of_simulation(agrolat(), 2, false, pass, e);
  EXPECT_EQ(e.trimmed(), "");
  EXPECT_EQ(vzbas1_variables::numberarithmeticproblemsfound, 0);
  const instance_values v = program_values(agrolat());
  for (std::int32_t c = 244; c <= 283; ++c) {
    if (v.real[static_cast<std::size_t>(c - 1)].empty()) continue;
    for (const float x : v.real[static_cast<std::size_t>(c - 1)]) ASSERT_TRUE(std::isfinite(x)) << "C00" << c;
  }
}

TEST_F(KitInstance, ALaterPassRecomputesOnlyTheFormulasOfEveryPass) {
  set_up_and_first_pass(true);
  auto& s = agrolat_storage::storage();
  // Between the passes the updates change the data; here MIN_CAL and VCROPgl.
  s.c<121>()(1) *= 2.0F;
  s.c<11>()(1, 1) *= 2.0F;
  const float vcropm = s.c<38>()(1);      // VCROPm: first pass only
  const float shr_land = s.c<16>()(1, 1);  // SHR_LANDgl: every pass
  const float min_ratio = s.c<127>()(1);   // MIN_RATIO: every pass
  clear_output();
  pass_of_simulation(agrolat(), 2, true, pass, e);
  EXPECT_EQ(s.c<38>()(1), vcropm);
  EXPECT_NE(s.c<16>()(1, 1), shr_land);
  EXPECT_FLOAT_EQ(s.c<127>()(1), 2.0F * min_ratio);
  // The echo is off after the first pass: no echo lines.
  EXPECT_EQ(out().find(" Formula for '"), std::string::npos);
  // The values of the formulas of every pass agree with the reference at the new data.
  const instance_values v = program_values(agrolat());
  for (const std::int32_t r : {7, 8, 86, 87, 88, 89, 90, 191, 230}) EXPECT_TRUE(within_tolerance(agrolat(), compare_routine(agrolat(), r, v))) << r;
}

TEST_F(KitInstance, ASetFormulaOutsideThePassesThatBuildItsSetLeavesTheSubsetMapsAlone) {
  set_up_and_first_pass(true);
  const auto store = [] { return std::vector<std::int64_t>(dxinc6::ssmp.data(), dxinc6::ssmp.data() + dxinc6::ssmp.size()); };
  const std::vector<std::int64_t> before = store();
  const std::int64_t nssmp = dxinc6::nssmp;
  const std::int64_t start = kxkvcom1::ssmpst(18);
  // Even with their switches on, the set formulas write nothing in a pass after the first, nor in
  // post-simulation pass 2 (the region subsets are not of the post-simulation part).
  auto run_set_formulas = [&] {
    for (std::int32_t k = 8; k <= 10; ++k)
      for (const auto& st : agrolat_formulas::statements(k))
        if (st.kind == vz::generated::step_kind::set_formula) {
          kxkvcom1::doig(st.ig) = "y";
          st.routine(vz::generated::formula_call{kvun1::axtun, 'y', e});
        }
  };
  kvrun1::fstpas = false;
  run_set_formulas();
  pass_of_simulation(agrolat(), 2, true, pass, e);
  psimmod1::postsimpass2 = true;
  run_set_formulas();
  EXPECT_EQ(store(), before);
  EXPECT_EQ(dxinc6::nssmp, nssmp);
  EXPECT_EQ(kxkvcom1::ssmpst(18), start);
  EXPECT_EQ(members(174, program_values(agrolat())), (std::vector<std::int64_t>{1, 18, 35}));
}

}  // namespace VZ_TEST_FILE
}  // namespace
