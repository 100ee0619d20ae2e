// agrolat_noAdapt_ghg's reads-and-formulas phase against the kit's evaluation of its formulas in
// double precision (loops of its own, from the statements of the model): every formula routine and
// set formula on a small instance called routine by routine, and on the kit's example instance
// through the main program's set-up and the passes of the phase; a later pass, and the rule that a
// set formula writes its answers only in the passes in which its set is built. Also the statement
// tables of both programs' sequencers against their models' statement lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "agrolat_support.hpp"
#include "core/vzbas1_variables.hpp"
#include "formula_checks.hpp"
#include "model_test_base.hpp"
#include "noadapt_support.hpp"

namespace {
namespace VZ_TEST_FILE {

using namespace noadapt_test;
using vz::generated::step_kind;

std::vector<std::int64_t> members(std::int32_t routine, const instance_values& v) {
  return modelkit::members(agrolat_noadapt_ghg_model::description, routine, v);
}

class NoAdaptSmallInstance : public vz::test::StorageTest {};

TEST_F(NoAdaptSmallInstance, EveryRoutineAgreesWithTheReference) {
  const instance_values base = small_instance();
  instance_values checked = base;
  EXPECT_TRUE(modelkit::noadapt_reference::rules().check(checked).empty()) << "the kit's data rules hold";
  load_into_program(noadapt(), base);
  dxinc1::prelim = true;
  run_routines(noadapt(), 0, e);
  EXPECT_EQ(e.trimmed(), "");
  const instance_values v = program_values(noadapt());
  EXPECT_EQ(expect_all_routines_agree(noadapt(), v, false), 79);
  // The regions with grid cells in this instance, and one that is not an element of REG.
  EXPECT_EQ(members(60, v), (std::vector<std::int64_t>{1, 5}));  // EEU: cells 1 and 5
  EXPECT_EQ(members(63, v), (std::vector<std::int64_t>{4}));     // SAM
  EXPECT_TRUE(members(64, v).empty());                            // BRA: no element of REG
}

// A run of agrolat_noAdapt_ghg on the kit's example instance, set up through the main program.
class NoAdaptKitInstance : public vz::test::StorageTest {
 protected:
  vz::pass_arguments pass;
  agrolat_noadapt_ghg_storage::arrays& s = agrolat_noadapt_ghg_storage::storage();
  void set_up_and_first_pass(bool all) {
    set_up_run(noadapt(), dir(), 1);
    preliminary_pass(noadapt(), pass, e);
    pass_of_simulation(noadapt(), 1, all, pass, e);
  }
};

TEST_F(NoAdaptKitInstance, FirstPassAgreesWithTheReference) {
  set_up_and_first_pass(true);
  EXPECT_EQ(e.trimmed(), "");
  EXPECT_EQ(vzbas1_variables::numberarithmeticproblemsfound, 0);
  EXPECT_TRUE(pass.range_check_done);
  const instance_values v = program_values(noadapt());
  EXPECT_EQ(v.sizes[8], 17) << "17 markets";
  EXPECT_EQ(expect_all_routines_agree(noadapt(), v, true), 79);
  // The coefficients of the condensed equation of the markets are finite; the regions of the 40
  // cells are the 17 regions in turn.
  for (std::int32_t c = 87; c <= 89; ++c)
    for (const float x : v.real[static_cast<std::size_t>(c - 1)]) ASSERT_TRUE(std::isfinite(x)) << "C000" << c;
  EXPECT_EQ(members(60, v), (std::vector<std::int64_t>{1, 18, 35}));
  EXPECT_EQ(members(76, v), (std::vector<std::int64_t>{17, 34}));
  EXPECT_EQ(out().find("E-"), std::string::npos);
}

TEST_F(NoAdaptKitInstance, PassesWithTheSwitchesOfTheirOwnRunWithoutAnArithmeticProblem) {
  set_up_and_first_pass(false);
  pass_of_simulation(noadapt(), 2, false, pass, e);
  EXPECT_EQ(e.trimmed(), "");
  EXPECT_EQ(vzbas1_variables::numberarithmeticproblemsfound, 0);
  for (std::int32_t c = 87; c <= 89; ++c) {
    const auto x = program_values(noadapt()).real[static_cast<std::size_t>(c - 1)];
    EXPECT_TRUE(std::all_of(x.begin(), x.end(), [](float y) { return std::isfinite(y); })) << c;
  }
}

TEST_F(NoAdaptKitInstance, ALaterPassRecomputesOnlyTheFormulasOfEveryPass) {
  set_up_and_first_pass(true);
  // Between the passes the updates change the data; here VCROPgl and QCROPgl.
  s.c<10>()(1, 1) *= 2.0F;
  s.c<16>()(1, 1) *= 2.0F;
  const float qcropm = s.c<20>()(1);       // QCROPm: first pass only
  const float shr_land = s.c<13>()(1, 1);  // SHR_LANDgl: every pass
  const float c88 = s.c<88>()(1, s.c<2>()(1));
  clear_output();
  pass_of_simulation(noadapt(), 2, true, pass, e);
  EXPECT_EQ(s.c<20>()(1), qcropm);
  EXPECT_NE(s.c<13>()(1, 1), shr_land);
  EXPECT_LT(s.c<88>()(1, s.c<2>()(1)), c88);  // more crops: a more negative coefficient
  // The echo is off after the first pass: no echo lines.
  EXPECT_EQ(out().find(" Formula for '"), std::string::npos);
  // The values of the formulas of every pass agree with the reference at the new data.
  const instance_values v = program_values(noadapt());
  for (const std::int32_t r : {1, 2, 4, 5, 6, 7, 8, 13, 14, 21, 22, 23, 24, 77, 78, 79})
    EXPECT_TRUE(within_tolerance(noadapt(), compare_routine(noadapt(), r, v))) << r;
}

TEST_F(NoAdaptKitInstance, ASetFormulaOutsideThePassesThatBuildItsSetLeavesTheSubsetMapsAlone) {
  set_up_and_first_pass(true);
  const auto store = [] { return std::vector<std::int64_t>(dxinc6::ssmp.data(), dxinc6::ssmp.data() + dxinc6::ssmp.size()); };
  const std::vector<std::int64_t> before = store();
  const std::int64_t nssmp = dxinc6::nssmp;
  // The maps of the region subsets lie one after the other in the store, within the positions in use.
  for (std::int32_t k = 14; k < 46; k += 2) {
    const auto set = static_cast<std::int32_t>(agrolat_noadapt_ghg_model::subsets[static_cast<std::size_t>(k - 1)].small);
    EXPECT_LT(kxkvcom1::ssmpst(k) + kxkvcom1::ssz(set) - 1, kxkvcom1::ssmpst(k + 2)) << k;
  }
  EXPECT_LE(kxkvcom1::ssmpst(46) + kxkvcom1::ssz(55) - 1, nssmp);
  // Even with their switches on, the set formulas write nothing in a pass after the first.
  kvrun1::fstpas = false;
  for (std::int32_t k = 4; k <= 5; ++k)
    for (const auto& st : agrolat_noadapt_ghg_formulas::statements(k))
      if (st.kind == step_kind::set_formula) st.routine(vz::generated::formula_call{kvun1::axtun, 'y', e});
  pass_of_simulation(noadapt(), 2, true, pass, e);
  EXPECT_EQ(store(), before);
  EXPECT_EQ(dxinc6::nssmp, nssmp);
  EXPECT_EQ(members(60, program_values(noadapt())), (std::vector<std::int64_t>{1, 18, 35}));
}

// ---- The statement tables of both programs ----

struct program_case {
  const char* name;
  const vz::test::tested_program& (*program)();
};

TEST(SequencerTables, CarryOutEveryStatementOfTheModelOnceAndCheckEachMappingBeforeItsFirstUse) {
  const program_case programs[] = {{"agrolat", &agrolat_test::agrolat}, {"agrolat_noAdapt_ghg", &noadapt}};
  for (const program_case& pc : programs) {
    SCOPED_TRACE(pc.name);
    const auto& p = pc.program();
    std::vector<std::int32_t> run, formulas;
    std::vector<bool> checked(p.model->coefficients.size() + 1, false);
    for (std::int32_t k = 1; k <= p.sequencers; ++k)
      for (const auto& s : p.statements(k)) {
        if (s.kind == step_kind::mapping_check) checked[static_cast<std::size_t>(s.coefficient)] = true;
        if (s.kind == step_kind::mapping_check || s.kind == step_kind::range_check) continue;
        run.push_back(s.ig);
        if (s.kind == step_kind::formula || s.kind == step_kind::set_formula)
          formulas.push_back(s.formula != nullptr ? s.formula->routine : s.set->routine);
        // A formula reading a set mapping other than through a set formula comes after its check.
        if (s.kind == step_kind::formula)
          for (const std::int32_t c : p.model->formulas[static_cast<std::size_t>(s.formula->routine - 1)].uses)
            if (p.model->coefficients[static_cast<std::size_t>(c - 1)].codomain > 0) {
              EXPECT_TRUE(checked[static_cast<std::size_t>(c)]) << "formula " << s.formula->routine << " reads mapping " << c;
            }
      }
    std::vector<std::int32_t> statements;
    for (const auto& g : p.model->igs)
      if (g.type == "st" || g.type == "ss" || g.type == "rd" || g.type == "fm" || g.type == "zd")
        statements.push_back(g.number);
    std::sort(run.begin(), run.end());
    EXPECT_EQ(run, statements);
    EXPECT_EQ(formulas, modelkit::routines_in_order(*p.model));
  }
}

TEST(SequencerTables, TheRegionSubsetsOfAgrolatNoAdaptGhgSplitAsItsSequencersRunThem) {
  using namespace agrolat_noadapt_ghg_formulas;
  EXPECT_EQ(statements(4).size(), 42u);
  EXPECT_EQ(statements(4).back().ig, 453);
  EXPECT_EQ(statements(5).size(), 42u);
  EXPECT_EQ(statements(5).front().ig, 455);
  EXPECT_EQ(statements(5).back().ig, 494);
  ASSERT_EQ(statements(6).size(), 2u);
  EXPECT_EQ(statements(6)[0].ig, 496);
  EXPECT_EQ(statements(6)[1].kind, step_kind::range_check);
  EXPECT_TRUE(statements(8).empty());
  const auto& p = agrolat_noadapt_ghg_program::description;
  ASSERT_EQ(p.reads_and_formulas.size(), 6u);
  ASSERT_EQ(p.condensation_formulas.size(), 1u);
  EXPECT_EQ(p.condensation_formulas[0], &m00007);
}

}  // namespace VZ_TEST_FILE
}  // namespace
