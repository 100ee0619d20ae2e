// The complementarity settings fixed at the start of a run: the tolerance statements, the limits a
// run checks first, and the closure of the variables introduced for the complementarities.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "closure/complementarity_settings.hpp"
#include "closure_support.hpp"
#include "core/state.hpp"
#include "memory/small_work_arrays.hpp"
#include "tiny/model_description.hpp"

namespace {
namespace VZ_TEST_FILE {

class ComplementaritySettings : public vz::test::VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    prepare();
  }
  // The tiny model's tables with three complementarities over VALUE(c,r), from the start state.
  void prepare() {
    vz::state::reset_all();
    vz::test::fill_model_tables(tiny_model::description, tiny_model::example);
    vz::errmes_t e;
    dxcomp::kvalcp("p", 3, e);
    dxcomp::numcp = 3;
    const char* names[] = {"QUOTA", "FLOOR", "QUOTA_X"};
    for (std::int32_t k = 1; k <= 3; ++k) {
      std::string desc = "Lsa" + std::string(names[k - 1]);
      desc.resize(63, ' ');
      dxcomp::cpchar(k) = desc;
      dxcomp::cpint(dxcomp::cpvcsn, k) = 1;  // VALUE(c,r): two arguments
    }
  }
  std::vector<float> expression() const { return {dxcomp::cpeactol(1), dxcomp::cpeactol(2), dxcomp::cpeactol(3)}; }
  std::vector<float> variable() const { return {dxcomp::cpbactol(1), dxcomp::cpbactol(2), dxcomp::cpbactol(3)}; }
};

constexpr float d = 2.0E-5F;

// Defaults, per-kind defaults and named values; a name matches in any case but only whole.
TEST_F(ComplementaritySettings, TolerancesFromTheStatements) {
  struct row {
    const char* cmf;
    std::vector<float> expression, variable;
  };
  for (const row& r : {
           row{"method = euler ;\n", {d, d, d}, {d, d, d}},
           row{"complementarity tolerance = 0.004 ;\n", {0.004F, 0.004F, 0.004F}, {0.004F, 0.004F, 0.004F}},
           row{"complementarity expression_tolerance = 0.001 ;\ncomplementarity variable_tolerance = 0.002 ;\n",
               {0.001F, 0.001F, 0.001F},
               {0.002F, 0.002F, 0.002F}},
           row{"complementarity expression_tolerance = 0.001 ;\ncomplementarity tolerance = 0.003 quota ;\n",
               {0.003F, 0.001F, 0.001F},
               {0.003F, d, d}},
           row{"complementarity variable_tolerance = 0.005 Quota_X ;\ncomplementarity tolerance = 0.0001 ;\n",
               {0.0001F, 0.0001F, 0.0001F},
               {0.0001F, 0.0001F, 0.005F}},
       }) {
    SCOPED_TRACE(r.cmf);
    prepare();
    vz::test::load_command_file(*this, r.cmf);
    vz::errmes_t e;
    kvprog::kvcpbt(true, e);
    EXPECT_FALSE(vz::is_error(e)) << e.view();
    EXPECT_EQ(expression(), r.expression);
    EXPECT_EQ(variable(), r.variable);
  }
  vz::errmes_t e;
  kvprog::kvcpbt(false, e);
  EXPECT_EQ(expression(), (std::vector<float>{d, d, d}));
  EXPECT_EQ(variable(), (std::vector<float>{d, d, d}));
}

// Bad statements stop the run as user errors, with the statement shown and the reason.
TEST_F(ComplementaritySettings, BadToleranceStatementsStopTheRun) {
  struct row {
    const char* cmf;
    const char* line;
    const char* message;
  };
  for (const row& r : {
           row{"complementarity tolerance = abc ;\n", " Expected real value for complementarity tolerance",
               "E-real value complementarity tolerance not valid"},
           // A decimal comma, in every tolerance statement.
           row{"complementarity tolerance = 0,004 ;\n", " %% \"0,004\" is not a number as it stands",
               "E-Digits after the comma or slash that ends a number"},
           row{"complementarity expression_tolerance = 0,004 ;\n", "The decimal mark is a point, as in 0.004.",
               "E-Digits after the comma or slash that ends a number"},
           row{"complementarity variable_tolerance = 1/2 floor ;\n", " %% \"1/2\" is not a number as it stands",
               "E-Digits after the comma or slash that ends a number"},
           row{"complementarity tolerance = 0.1 QUOT ;\n", " Complementarity name \"QUOT\" not in model",
               "E-Complementarity name not found"},
           row{"complementarity tolerance = 0.1 ;\ncomplementarity expression_tolerance = 0.2 ;\n",
               " Complementarity expression_tolerance has already been set.",
               "E-conflict in setting complementarity tolerance"},
           row{"complementarity expression_tolerance = 0.2 ;\ncomplementarity tolerance = 0.1 ;\n",
               " Complementarity expression_tolerance has already been set.",
               "E-conflict in setting complementarity tolerance"},
           row{"complementarity variable_tolerance = 0.2 floor ;\ncomplementarity variable_tolerance = 0.3 FLOOR ;\n",
               " Complementarity variable_tolerance for complementarity FLOOR has already been set.",
               "E-conflict in setting complementarity tolerance"},
       }) {
    SCOPED_TRACE(r.cmf);
    prepare();
    clear_output();
    vz::test::load_command_file(*this, r.cmf);
    vz::errmes_t e;
    EXPECT_EQ(exit_code_of([&] { kvprog::kvcpbt(true, e); }), 1);
    EXPECT_NE(out().find(r.line), std::string::npos) << out();
    EXPECT_NE(out().find(r.message), std::string::npos) << out();
  }
}

// A run refuses at its start the complementarities that its SLC file could not record: more than
// 999 of them, or one with more than 6 arguments (its values take one more dimension).
TEST_F(ComplementaritySettings, ComplementaritiesTheRunCannotRecordAreRefusedAtTheStart) {
  vz::test::load_command_file(*this, "method = euler ;\n");
  struct row {
    std::int32_t numcp;
    std::int32_t arguments;
    int code;
    const char* message;
  };
  for (const row& r : {row{3, 6, 0, ""}, row{3, 7, 1, "E-Complementarity has too many arguments"},
                       row{1000, 2, 1, "E-Too many complementarities"}}) {
    SCOPED_TRACE(r.message);
    clear_output();
    vz::errmes_t e;
    dxcomp::kvalcp("d", std::max(r.numcp, 1), e);
    dxcomp::numcp = r.numcp;
    for (std::int32_t k = 1; k <= r.numcp; ++k) {
      dxcomp::cpchar(k) = "LsaQUOTA";
      dxcomp::cpint(dxcomp::cpvcsn, k) = 3;
    }
    kxkvcom1::csnind(3) = r.arguments;
    if (r.code == 0) {
      kvprog::kvcpbt(true, e);
      EXPECT_FALSE(vz::is_error(e));
      continue;
    }
    EXPECT_EQ(exit_code_of([&] { kvprog::kvcpbt(true, e); }), r.code);
    EXPECT_NE(out().find(r.message), std::string::npos) << out();
    if (r.arguments == 7) { EXPECT_NE(out().find("\"QUOTA\" has 7 arguments"), std::string::npos) << out(); }
  }
}

// The introduced variables: "$del_Comp" and the dummy exogenous, the expression's levels variable
// and the lower-bound difference endogenous; everything else undetermined.
class ComplementarityClosure : public vz::test::VzTest {
 protected:
  std::vector<vz::ftext<15>> vcnam{vz::ftext<15>("p_X"), vz::ftext<15>("$del_Comp"), vz::ftext<15>("c_dummy"),
                                   vz::ftext<15>("c_expr"), vz::ftext<15>("c_lbdiff")};
  std::vector<vz::ftext<1>> vcstat{vz::ftext<1>("c"), vz::ftext<1>("c"), vz::ftext<1>("c"), vz::ftext<1>("c"),
                                   vz::ftext<1>("c")};
  std::vector<std::int32_t> ncomp{2, 1, 1, 3, 3};
  std::vector<std::int32_t> excmp = std::vector<std::int32_t>(5, 9), endcmp = std::vector<std::int32_t>(5, 9);
  std::string subset = std::string(12, '?');
  void SetUp() override {
    VzTest::SetUp();
    vz::errmes_t e;
    dxcomp::kvalcp("p", 1, e);
    dxcomp::cpchar(1) = "LsaQUOTA";
    dxcomp::cpint(dxcomp::cpdmvn, 1) = 3;
    dxcomp::cpint(dxcomp::cpelvn, 1) = 4;
    dxcomp::cpint(dxcomp::cpldvn, 1) = 5;
    dxcomp::cpint(dxcomp::cpudvn, 1) = 0;
  }
  void call(bool iscmdf, vz::errmes_t& e) {
    kvcpbc(5, vcnam, vcstat, 5, vcnam, ncomp, excmp, endcmp, 12, 2, std::span<char>(subset.data(), subset.size()),
           iscmdf, e);
  }
};

TEST_F(ComplementarityClosure, IntroducedVariablesAreSetAndTheRestReset) {
  vz::errmes_t e;
  dxcomp::numcp = 0;
  call(true, e);
  EXPECT_EQ(subset, "??uuuuuuuuuu");
  EXPECT_EQ(excmp, std::vector<std::int32_t>(5, 0));
  EXPECT_EQ(endcmp, std::vector<std::int32_t>(5, 0));
  EXPECT_EQ(out(), "");

  dxcomp::numcp = 1;
  call(true, e);
  EXPECT_FALSE(vz::is_error(e));
  EXPECT_EQ(subset, "??uuxxnnnnnn");
  EXPECT_EQ(excmp, (std::vector<std::int32_t>{0, 1, 1, 0, 0}));
  EXPECT_EQ(endcmp, (std::vector<std::int32_t>{0, 0, 0, 3, 3}));
  EXPECT_NE(out().find("(All components of complementarity variable \"c_expr\"\n   automatically set endogenous.)"),
            std::string::npos)
      << out();
}

TEST_F(ComplementarityClosure, ItsErrors) {
  dxcomp::numcp = 1;
  vz::errmes_t e;
  EXPECT_EQ(exit_code_of([&] { call(false, e); }), 1);
  EXPECT_NE(out().find("E-Command file must be used"), std::string::npos);
  vcstat[3] = "b";
  EXPECT_EQ(exit_code_of([&] { call(true, e); }), 1);
  EXPECT_NE(out().find("But variable \"c_expr\" is not in the condensed system."), std::string::npos) << out();
  EXPECT_NE(out().find("E-Complementarity variable condensed out"), std::string::npos);
}

}  // namespace VZ_TEST_FILE
}  // namespace
