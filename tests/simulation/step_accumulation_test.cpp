// Step solutions added up into the results of a multi-step calculation: the rules of each method
// and change type, subtotals against the whole solution, the compounding warning, complementarity
// redos, and the copying between the variable storage and the result vectors.
#include <gtest/gtest.h>

#include <cfenv>
#include <limits>
#include <string>
#include <vector>

#include "core/kvdebg.hpp"
#include "core/vzbas1_variables.hpp"
#include "multistep_fixture.hpp"
#include "output/value_copy.hpp"

namespace vz::multistep_test {
namespace VZ_TEST_FILE {
namespace {

class StepAccumulation : public MultistepTest {
 protected:
  // Component j of every slot gets the same step value f; then the slots are combined in the
  // main program's order.
  void pass(i32 kstep, i32 nstep, float f, i32 c = 1) {
    for (i32 s : slot_order()) {
      for (i32 j = 1; j <= ncomp; ++j) dxinc5::fulsol(j) = f;
      kvcbsl(c, s, kstep, kstep, nstep, false, e);
    }
  }
  float result(i32 j, i32 s = 1, i32 c = 1) const { return dxinc5::mstsol(j, s, c); }
};

// The rules of the methods and change types on one component (y1, component 4).
TEST_F(StepAccumulation, MethodsAndChangeTypes) {
  struct row {
    const char* method;
    const char* type;
    std::vector<float> steps;  // step values of the passes (Gragg: one more than nstep)
    i32 nstep;
    float want;
  };
  const row rows[] = {
      {"euler", "p", {10, 10}, 2, 21.0F},               // compounding: 10 + 10 + 10 x 10 / 100
      {"euler", "c", {10, 10}, 2, 20.0F},
      {"euler", "n", {10, 7}, 2, 7.0F},                 // the last step's value
      {"midpt", "p", {10, 10}, 2, 22.0F},               // L + 2 g, g = 10 + 10 x 10 / 100
      {"midpt", "c", {3, 3, 3}, 3, 9.0F},               // 3; 0 + 6; 3 + 6
      {"gragg", "c", {5, 5, 5}, 2, 10.0F},              // f; 2f; 0.5 (f + 2f + f)
      {"gragg", "p", {10, 10, 10}, 2, 0.5F * (10.0F + 22.0F + (10.0F + 10.0F * 22.0F / 100.0F))},
  };
  for (const row& r : rows) {
    set_up_run(r.method, {r.nstep});
    dxinc1::bvctp(2) = r.type;
    for (std::size_t k = 0; k < r.steps.size(); ++k) pass(static_cast<i32>(k + 1), r.nstep, r.steps[k]);
    EXPECT_FLOAT_EQ(result(nx + 1), r.want) << r.method << " " << r.type;
  }
}

// A subtotal that carries every shock gets exactly the whole solution's results: it is combined
// with the whole solution's value from before the pass.
TEST_F(StepAccumulation, SubtotalWithEveryShockEqualsTheWholeSolution) {
  subtotals = true;
  set_up_run("euler", {2});
  dxinc5::nsubto = 1;
  pass(1, 2, 10.0F);
  pass(2, 2, 10.0F);
  EXPECT_FLOAT_EQ(result(nx + 1, 2), 21.0F);
  EXPECT_FLOAT_EQ(result(nx + 1, 1), 21.0F);
}

// Each calculation keeps its own results; its first pass overwrites them.
TEST_F(StepAccumulation, CalculationsAreKeptApart) {
  set_up_run("euler", {1, 2});
  pass(1, 1, 5.0F, 1);
  pass(1, 2, 1.0F, 2);
  pass(2, 2, 1.0F, 2);
  EXPECT_FLOAT_EQ(result(1, 1, 1), 5.0F);
  EXPECT_FLOAT_EQ(result(1, 1, 2), 2.01F);
  pass(1, 1, 3.0F, 1);
  EXPECT_FLOAT_EQ(result(1, 1, 1), 3.0F);
}

// The warning that compounding dominates: the cross term at least 100 times the changes.
TEST_F(StepAccumulation, CompoundingWarning) {
  set_up_run("euler", {2});
  struct row {
    double sol1, sol2;
    bool fires;
  };
  for (const row r : {row{10000, 10000, false}, row{20000, 20000, true}, row{50, 99, false}}) {
    clear_output();
    e = " ";
    bool warnch = false;
    kvwnch("V2", r.sol1, r.sol2, warnch, 2, 1, e);
    EXPECT_EQ(warnch, r.fires) << r.sol1;
    EXPECT_EQ(said(" %%WARNING. Should \"V2\" be a \"Variable (Change)\" in the KAVRO file?"), r.fires);
    EXPECT_EQ(said("  [Warning generated from results for V2(agr).]"), r.fires);
    EXPECT_EQ(e.view().starts_with("W-Should V2 be a Change variable?"), r.fires);
  }
  // Once it has fired it stays quiet.
  clear_output();
  bool warnch = true;
  kvwnch("V2", 20000, 20000, warnch, 2, 1, e);
  EXPECT_FALSE(said("WARNING"));
  // Through the accumulation: one warning per variable and pass.
  set_up_run("euler", {2});
  clear_output();
  pass(1, 2, 20000.0F);
  pass(2, 2, 20000.0F);
  EXPECT_TRUE(said("Should \"V1\""));
  EXPECT_TRUE(said("Should \"V2\""));
  EXPECT_EQ(out().find("Should \"V2\""), out().rfind("Should \"V2\""));
}

// A component whose new result overflows is reported by its name, once, whether the problem is
// fatal (the run stops after the pass) or a warning; every other component is combined as usual.
TEST_F(StepAccumulation, AnOverflowIsReportedAtItsComponent) {
  const float big = std::numeric_limits<float>::max();
  for (const bool fatal : {true, false}) {
    vzbas1_variables::arithmeticproblemfatal = fatal;
    set_up_run("euler", {2});
    dxinc1::bvctp(1) = dxinc1::bvctp(2) = "c";
    pass(1, 2, 1.0F);
    for (i32 j = 1; j <= ncomp; ++j) dxinc5::fulsol(j) = static_cast<float>(j);
    dxinc5::mstsol(nx + 3, 1, 1) = big;  // V2(svc): big + big
    dxinc5::fulsol(nx + 3) = big;
    clear_output();
    if (fatal) {
      EXPECT_EQ(model_stop_code([&] { kvcbsl(1, 1, 2, 2, 2, false, e); }), 1);
      EXPECT_TRUE(said("E-Arithmetic problem encountered during routine KVCBSL"));
    } else {
      kvcbsl(1, 1, 2, 2, 2, false, e);
      EXPECT_TRUE(said("WARNING. Have encountered the following arithmetic problem(s)")) << out();
      for (i32 j = 1; j <= ncomp; ++j) {
        if (j == nx + 3)
          EXPECT_EQ(result(j), std::numeric_limits<float>::infinity());
        else
          EXPECT_EQ(result(j), 1.0F + static_cast<float>(j)) << j;
      }
    }
    EXPECT_TRUE(said("This problem occurred  while combining multistep solutions\n    for V2(\"svc\").")) << out();
    EXPECT_EQ(out().find("arithmetic overflow"), out().rfind("arithmetic overflow")) << out();
    std::feclearexcept(FE_ALL_EXCEPT);
  }
  vzbas1_variables::arithmeticproblemfatal = true;
}

TEST_F(StepAccumulation, Failures) {
  set_up_run("midpt", {2});
  EXPECT_EQ(model_stop_code([&] { kvcbsl(1, 1, 2, 2, 2, true, e); }), 4);
  EXPECT_TRUE(said("E-Expect CPRDOS false except for Euler"));
  set_up_run("euler", {2});
  pass(1, 2, 1.0F);
  dxinc1::bvctp(1) = "x";
  EXPECT_EQ(model_stop_code([&] { kvcbsl(1, 1, 2, 2, 2, false, e); }), 1);
  EXPECT_TRUE(said("Combining solutions for variables of"));
  EXPECT_TRUE(said("unspecified type is not yet implemented."));
  EXPECT_TRUE(said("E-Not implemented"));
}

// The full step solution of slot 1 from the solve's column and the shocks, into the variable
// storage; kvcmpv collects it back in the order of the result variables.
TEST_F(StepAccumulation, FullSolutionThroughTheVariableStorage) {
  subtotals = true;
  set_up_run("euler", {1});
  for (i32 i = 1; i <= nx; ++i) dxinc5::shock(i) = static_cast<float>(i);
  for (i32 r = 1; r <= ny; ++r) {
    dxinc5::cumcol(r, 1) = 10.0F * static_cast<float>(r);
    dxinc5::cumcol(r, 3) = -1.0F * static_cast<float>(r);
  }
  kvpbu(1, 1, 1, complementarity_step{}, 0, false, e);
  std::vector<float> got(ncomp + 1, -9.0F);
  kvcmpv(0, got, false, e);
  EXPECT_EQ(got, (std::vector<float>{1, 2, 3, 10, 20, 30, 40, -9}));
  // Subtotal 2 carries the shock of x2 only.
  kvpbu(3, 1, 2, complementarity_step{}, 0, false, e);
  kvcmpv(0, got, false, e);
  EXPECT_EQ(got, (std::vector<float>{0, 2, 0, -1, -2, -3, -4, -9}));
  // A variable of status "B" is not a result variable: only its place in the results is kept.
  kxkvcom1::vcstat(1) = "B";
  std::fill(got.begin(), got.end(), -9.0F);
  kvcmpv(0, got, false, e);
  EXPECT_EQ(got, (std::vector<float>{-1, -2, -3, -4, -9, -9, -9, -9}));
  ASSERT_FALSE(vz::is_error(e)) << e.view();
}

// A complementarity step redone at a fraction of its length: slot 1 from the kept copies, a
// subtotal from the current-step subtotals work file; subtotal 1 with every shock is checked
// against the whole solution's copies under debug switch 130.
TEST_F(StepAccumulation, RedoneComplementarityStep) {
  subtotals = true;
  set_up_run("euler", {1});
  dxinc5::nsubto = 1;
  for (i32 s = 1; s <= 2; ++s)
    for (i32 j = 1; j <= nx; ++j) dxinc5::shenv(j, s) = 's';
  for (i32 i = 1; i <= nx; ++i) dxinc5::shock(i) = 4.0F;
  for (i32 r = 1; r <= ny; ++r) dxinc5::cumcol(r, 1) = dxinc5::cumcol(r, 2) = 8.0F;
  for (i32 j = 1; j <= ncomp; ++j) dxinc5::mstsol(j, 1, 1) = dxinc5::mstsol(j, 2, 1) = 50.0F;
  i32 cst = 0;
  vzuni2("new", cst, "CSTSUN", e);
  bool ok = false;
  opflpn(cst, (dir() / "run.cst").string(), "new", "unformatted", ok, e);
  ASSERT_TRUE(ok);

  complementarity_step cp;
  cp.cpdoap = cp.cprsar = true;
  kvpbu(2, 1, 2, cp, cst, true, e);
  kvpbu(1, 1, 2, cp, cst, true, e);
  EXPECT_FLOAT_EQ(dxinc5::cpfsol(1), 4.0F);
  EXPECT_FLOAT_EQ(dxinc5::cpmsol(4), 50.0F);

  for (i32 j = 1; j <= ncomp; ++j) dxinc5::mstsol(j, 1, 1) = dxinc5::mstsol(j, 2, 1) = 0.0F;
  vz::io::rewind(cst);
  cp.cprdos = true;
  cp.cpslfr = 0.25;
  kvdebg::debg(130) = 1;
  kvpbu(2, 1, 2, cp, cst, true, e);
  EXPECT_FLOAT_EQ(dxinc5::fulsol(1), 1.0F);
  EXPECT_FLOAT_EQ(dxinc5::fulsol(4), 2.0F);
  EXPECT_FLOAT_EQ(dxinc5::mstsol(4, 2, 1), 50.0F);
  kvpbu(1, 1, 2, cp, cst, true, e);
  EXPECT_FLOAT_EQ(dxinc5::fulsol(7), 2.0F);
  EXPECT_FLOAT_EQ(dxinc5::mstsol(7, 1, 1), 50.0F);
  ASSERT_FALSE(vz::is_error(e)) << e.view();

  // A saved subtotal that differs from the whole solution's copy.
  vz::io::rewind(cst);
  dxinc5::cpfsol(2) = 99.0F;
  EXPECT_EQ(model_stop_code([&] { kvpbu(2, 1, 2, cp, cst, true, e); }), 1);
  EXPECT_TRUE(said("FULSOL,CPFSOL differ at position 2."));
  EXPECT_TRUE(said("E-FULSOL (subtotal 1) and CPFSOL are different"));
  // Without the work file.
  subtotals = true;
  set_up_run("euler", {1});
  EXPECT_EQ(model_stop_code([&] { kvpbu(2, 1, 2, cp, 0, false, e); }), 4);
  EXPECT_TRUE(said("E-Expect Current step subtotals work file (CSTSUN) to be open"));
}

// The simulation's results into the variables' storage before the post-simulation statements.
TEST_F(StepAccumulation, ResultsIntoTheVariables) {
  set_up_run("euler", {1});
  kxkvcom1::setupvcwkst(e);
  for (i32 j = 1; j <= ncomp; ++j) dxinc5::endsol(j) = 100.0F + static_cast<float>(j);
  kvetsp(e);
  ASSERT_FALSE(vz::is_error(e)) << e.view();
  std::vector<float> v1(3), v2(4);
  kvcuvtv("kv", "vc", 1, false, 3, v1.data(), 1, 0, nullptr, 0, e);
  kvcuvtv("kv", "vc", 2, false, 4, v2.data(), 1, 0, nullptr, 0, e);
  EXPECT_EQ(v1, (std::vector<float>{101, 102, 103}));
  EXPECT_EQ(v2, (std::vector<float>{104, 105, 106, 107}));
  kxkvcom1::vcwkst(2) = 9;
  EXPECT_EQ(model_stop_code([&] { kvetsp(e); }), 4);
  EXPECT_TRUE(said("E-VCWKST/SimResStart problem"));
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::multistep_test
