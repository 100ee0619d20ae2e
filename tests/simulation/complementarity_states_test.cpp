// The states of a complementarity's components around a step of the approximate run: their
// classification against the bounds, the fraction of the step before a change, and the decision to
// redo the step. Expected fractions are the linear crossings of the bound, (cv before - bound) /
// (cv before - cv after), worked out here.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "command/run_areas.hpp"
#include "core/kvdebg.hpp"
#include "lu/cplog9.hpp"
#include "core/unit_pool.hpp"
#include "headerarray/ha_file_util.hpp"
#include "headerarray/ha_general.hpp"
#include "model/kxkvcom1.hpp"
#include "simulation/complementarity_states.hpp"
#include "support/model_tables.hpp"
#include "support/vz_test.hpp"
#include "tiny/model_description.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::cp::complementarity;
using vz::cp::component_values;
using vz::cp::state_table;

class ComplementarityStates : public vz::test::VzTest {
 protected:
  // One step of a complementarity over the components whose variable moves from c1pre to c1pst
  // (expression 0 throughout).
  void step(const complementarity& c, const std::vector<double>& pre, const std::vector<double>& post,
            std::int32_t kstep = 2) {
    zero.assign(pre.size(), 0.0);
    c1pre = pre;
    c1pst = post;
    const component_values v{c1pre, c1pst, zero, zero, {}, {}, {}, {}};
    vz::errmes_t e;
    kvcps1("end-step", c, static_cast<std::int32_t>(pre.size()), v, kstep, states, e);
    errmes = std::string(e.view());
  }
  std::vector<double> zero, c1pre, c1pst;
  state_table states{};
  std::string errmes;
};

complementarity quota(char kind, float lower, float upper) {
  complementarity c;
  c.name = "QUOTA";
  c.kind = kind;
  c.stlv = lower;
  c.stuv = upper;
  return c;
}

// A value on a bound is between the bounds; the test value is formed in single precision.
TEST_F(ComplementarityStates, Classification) {
  struct row {
    char kind;
    double cv;
    std::int32_t want;
  };
  for (const row& r : {row{'L', -0.5, 1}, row{'L', 0.0, 2}, row{'L', 3.0, 2}, row{'U', 10.0, 2}, row{'U', 10.5, 3},
                       row{'U', -7.0, 2}, row{'B', -0.1, 1}, row{'B', 0.0, 2}, row{'B', 10.0, 2}, row{'B', 10.1, 3}})
    EXPECT_EQ(vz::cp::classify(r.kind, r.cv, 0.0, 10.0), r.want) << r.kind << " " << r.cv;
  // 1 - 1e-9 lies below the bound 1 in double precision but rounds onto it in single.
  c1pre = {1.0 - 1.0e-9};
  zero = {0.0};
  vz::errmes_t e;
  kvcps1("rep-states", quota('L', 1.0F, 0.0F), 1, {c1pre, {}, zero, {}, {}, {}, {}, {}}, 1, states, e);
  EXPECT_EQ(out(), "  Complementarity QUOTA: Pre-step state is 2.\n");
}

// A change is found where the test value crosses the bound of the state it enters: from 3 to 1
// the lower bound, not the upper one; into state 2 just past the crossing.
TEST_F(ComplementarityStates, FractionOfTheStepBeforeAChange) {
  struct row {
    std::int32_t before, after;
    double cvpre, cvpst, bound;
    bool past;
  };
  for (const row& r : {row{2, 1, 2.0, -2.0, 0.0, false}, row{3, 1, 12.0, -4.0, 0.0, false},
                       row{2, 3, 4.0, 14.0, 10.0, false}, row{1, 2, -1.0, 3.0, 0.0, true},
                       row{3, 2, 11.0, 7.0, 10.0, true}}) {
    vz::errmes_t e;
    const double crossing = (r.cvpre - r.bound) / (r.cvpre - r.cvpst);
    const double got = vz::cp::change_fraction(r.before, r.after, r.cvpre, r.cvpst, 0.0, 10.0, 0.0, 10.0, e);
    EXPECT_DOUBLE_EQ(got, crossing * (r.past ? static_cast<double>(1.00001F) : 1.0)) << r.before << r.after;
  }
}

// A change of state early in a step asks for the step to be redone from a little after the
// change; a redone step with no change is redone again a little longer; one with a change stands.
TEST_F(ComplementarityStates, TheStepIsRedoneWhenAStateChangesWithinIt) {
  cpdbl2::cpslen = 0.25;
  cplog1::cpdoap = true;
  complementarity c = quota('B', 0.0F, 10.0F);
  c.argument_text = {"(food)", "(fibre)", "(wool)"};
  // food goes from 2 to 1 at 0.4 of the step, fibre from 2 to 3 at 0.8, wool stays.
  step(c, {4.0, 6.0, 5.0}, {-6.0, 11.0, 5.0});
  EXPECT_EQ(states[1][0], 1);
  EXPECT_EQ(states[1][2], 1);
  EXPECT_EQ(states[1][1], 1);
  EXPECT_EQ(kvcps1_state::nstch, 2);
  EXPECT_TRUE(cplog2::cprdos);
  EXPECT_FALSE(cplog3::cprds2);
  EXPECT_TRUE(cplog9::cpstatechthisstep);
  EXPECT_DOUBLE_EQ(cpdbl1::cpslfr, 0.4 + static_cast<double>(1.0E-4F));
  EXPECT_NE(out().find(" [Complementarity QUOTA(food):\n    State change from 2 to 1 during this step.\n"
                       "     Occurs after 0.4000000 part of the step.]"),
            std::string::npos)
      << out();

  // Redone, shorter: no component changes any more; then longer, and food changes: it stands.
  clear_output();
  step(c, {4.0, 6.0, 5.0}, {0.5, 9.0, 5.0});
  EXPECT_TRUE(cplog2::cprdos);
  EXPECT_TRUE(cplog3::cprds2);
  EXPECT_NE(out().find("No state change when redoing this step."), std::string::npos);
  EXPECT_DOUBLE_EQ(cpdbl1::cpslfr, 0.4 + static_cast<double>(1.0E-4F));
  step(c, {4.0, 6.0, 5.0}, {-0.1, 9.0, 5.0});
  EXPECT_FALSE(cplog2::cprdos);
  EXPECT_FALSE(cplog3::cprds2);
}

// No redo: no change, a change late in the step, or a step already no longer than 1e-5 (single
// precision); the double 1e-5 is longer and does not block it.
TEST_F(ComplementarityStates, StepsThatStand) {
  struct row {
    double cpslen;
    double post;  // the variable after; before it is 4, the lower bound 0
    bool redo;
  };
  for (const row& r : {row{0.25, 1.0, false}, row{0.25, -0.0004, false}, row{static_cast<double>(1.0E-5F), -4.0, false},
                       row{1.0E-5, -4.0, true}}) {
    SCOPED_TRACE(r.post);
    cplog2::cprdos = false;
    cpdbl2::cpslen = r.cpslen;
    step(quota('L', 0.0F, 0.0F), {4.0}, {r.post});
    EXPECT_EQ(cplog2::cprdos, r.redo);
  }
}

// On the first step a starting state that is not accurate is warned about; a change into state 2
// at no fraction of the step (the data put it on the crossing) is refused as a user error.
TEST_F(ComplementarityStates, WarningsAndRefusals) {
  cpdbl2::cpslen = 0.25;
  step(quota('L', 0.0F, 0.0F), {4.0, 5.0}, {4.0, 5.0}, 1);  // expression 0: accurate
  EXPECT_EQ(errmes.find("W-"), std::string::npos);
  zero = {0.0};
  std::vector<double> expr{0.001};
  c1pre = c1pst = {4.0};
  vz::errmes_t e;
  kvcps1("end-step", quota('L', 0.0F, 0.0F), 1, {c1pre, c1pst, expr, expr, {}, {}, {}, {}}, 1, states, e);
  EXPECT_EQ(std::string(vz::trim_right(e.view())), "W-At least one pre-sim state not very accurate");
  EXPECT_NE(out().find("Pre-sim state 2 is not very accurate."), std::string::npos) << out();
  EXPECT_NE(out().find(" [Complementarity QUOTA. Numbers initially in states\n   1 and 2 are 0 and 1 respectively.]"),
            std::string::npos)
      << out();

  clear_output();
  EXPECT_EQ(exit_code_of([&] { step(quota('L', 0.0F, 0.0F), {-1.0e-43}, {1.0}); }), 1);
  EXPECT_NE(out().find("E-STFRA0 problem"), std::string::npos) << out();
}

// The levels values of one levels variable, found by its levels coefficient among the condensed
// and backsolved variables that have one: here p_TOTAL (3 components, levels in coefficient 2)
// comes before p_PRICE (levels in coefficient 1); p_VALUE has none and takes no place.
TEST_F(ComplementarityStates, LevelsValuesOfOneVariable) {
  namespace k = kxkvcom1;
  vz::test::fill_model_tables(tiny_model::description, tiny_model::example);
  k::vclev(1) = 0;
  k::vclev(2) = 2;
  k::vclev(3) = 1;
  k::csdif(1) = 3;
  k::csdif(2) = 2;
  const std::vector<float> levar{1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::vector<double> out_values(8, -1.0);
  const std::vector<std::int32_t> map{6, 1, 3};
  vz::errmes_t e;
  kvcplv(1, true, 3, levar, out_values, 2, map, e);
  EXPECT_EQ(out_values, (std::vector<double>{-1, -1, 9, 4, 6, -1, -1, -1}));
  kvcplv(2, false, 2, levar, out_values, 6, map, e);
  EXPECT_EQ(out_values[6], 1.0);
  EXPECT_EQ(out_values[7], 2.0);
  EXPECT_EQ(exit_code_of([&] { kvcplv(1, false, 3, levar, out_values, 6, map, e); }), 4);  // no room
  k::csdif(4) = 3;  // a levels coefficient of no levels variable
  EXPECT_EQ(exit_code_of([&] { kvcplv(4, false, 1, levar, out_values, 0, map, e); }), 4);
  EXPECT_NE(out().find("E-VCSN not found in VCLEV"), std::string::npos);
}


// The bound test after the accurate run: relative to a non-zero bound, absolute at zero.
TEST_F(ComplementarityStates, BoundTest) {
  struct row {
    float value, bound;
    bool below, above;
  };
  for (const row& r : {row{99.999F, 100.0F, false, true}, row{99.99F, 100.0F, true, false},
                       row{-2.0E-5F, 0.0F, false, false}, row{-3.0E-5F, 0.0F, true, false},
                       row{3.0E-5F, 0.0F, false, true}, row{-100.001F, -100.0F, false, false},
                       row{-100.01F, -100.0F, true, false}, row{100.01F, 100.0F, false, true}}) {
    EXPECT_EQ(vz::cp::below_lower(r.value, r.bound, 2.0E-5F), r.below) << r.value << " " << r.bound;
    if (r.bound != 0.0F || r.value > 0.0F) {
      EXPECT_EQ(vz::cp::above_upper(r.value, r.bound, 2.0E-5F), r.above && r.value > r.bound) << r.value;
    }
  }
}

// The accurate run's closure: a component in state 2 fixes the expression's column, shocked to
// reach 0; one at its lower bound fixes the complementarity variable, shocked to the bound; every
// dummy becomes endogenous. The shocks stand in column order before those already in the list.
class AccurateClosure : public ComplementarityStates {
 protected:
  // Condensed variables: 1 the complementarity variable X, 2 the expression's variable E, 3 the
  // dummy D (3 components each, columns 1-9), 4 a shocked exogenous Y (columns 10-11).
  std::string xnenv = "nnnnnnxxxxx", shenv = "nnnnnnnnnyy", cpcst = "???";
  std::vector<std::int32_t> excmp{0, 0, 3, 2}, endcmp{3, 3, 0, 0}, shcomp{0, 0, 0, 2};
  std::vector<float> shock{5.0F, 6.0F, 0.0F, 0.0F, 0.0F};
  std::int32_t tshock = 2;
  std::vector<std::int32_t> colbfc{0, 3, 6, 9}, cvcncp{3, 3, 3, 2}, cmpwk1{1, 2, 3};
  vz::cp::closure_tables tables() {
    vz::cp::closure_tables t;
    t.xnenv = xnenv;
    t.shenv = shenv;
    t.excmp = excmp;
    t.endcmp = endcmp;
    t.shcomp = shcomp;
    t.shock = shock;
    t.tshock = &tshock;
    t.colbfc = colbfc;
    t.cvcncp = cvcncp;
    t.cmpwk1 = cmpwk1;
    t.cpvcvn = 1;
    t.cpecvn = 2;
    t.cpdcvn = 3;
    return t;
  }
  // "acc" after an approximate run that took X from pre to post, E from epre to epost; the bound 0.
  void acc(const std::vector<double>& pre, const std::vector<double>& post, const std::vector<double>& epre,
           const std::vector<double>& epost, vz::cp::closure_tables& t, char vltp = 'c') {
    c1pre = pre;
    c1pst = post;
    complementarity c = quota('L', 0.0F, 0.0F);
    c.vltp = vltp;
    vz::cp::run_point_tables rp;
    rp.cpcst = cpcst;
    rp.closure = &t;
    vz::errmes_t e;
    kvcps1("acc", c, 3, {c1pre, c1pst, epre, epost, {}, {}, {}, {}}, 2, states, e, &rp);
  }
};

TEST_F(AccurateClosure, FixesOneColumnPerComponent) {
  // Test values X - E: component 1 stays in state 2, component 2 falls below 0 (state 1),
  // component 3 stays in state 2.
  const std::vector<double> pre{3.0, 2.0, 1.0}, post{3.5, 0.25, 2.0}, epre{0.5, 0.25, 0.125}, epost{0.0, 1.0, 0.0};
  vz::cp::closure_tables t = tables();
  acc(pre, post, epre, epost, t);
  EXPECT_EQ(cpcst, "212");
  EXPECT_EQ(xnenv, "nxnxnxnnnxx");
  EXPECT_EQ(shenv, "nynynynnnyy");
  EXPECT_EQ(tshock, 5);
  // In column order: X(2) to the bound 0 from 2, E(1) to 0 from 0.5, E(3) to 0 from 0.125.
  EXPECT_EQ(shock, (std::vector<float>{-2.0F, -0.5F, -0.125F, 5.0F, 6.0F}));
  EXPECT_EQ(excmp, (std::vector<std::int32_t>{1, 2, 0, 2}));
  EXPECT_EQ(endcmp, (std::vector<std::int32_t>{2, 1, 3, 0}));
  EXPECT_EQ(shcomp, (std::vector<std::int32_t>{1, 2, 0, 2}));
  EXPECT_NE(out().find("  [Are 0 changing from state 1 to state 2, and\n        1 changing from state 2 to state 1.]"),
            std::string::npos)
      << out();
}

// A percentage-change variable whose target is 0 is shocked by -100; from 0 to a non-zero target
// it cannot be. A shock list without room, or a state table too short, stops the run.
TEST_F(AccurateClosure, PercentageShocksAndRoom) {
  {
    vz::cp::closure_tables t = tables();
    acc({3.0, 2.0, 1.0}, {3.0, -1.0, 1.0}, {3.0, 0.0, 1.0}, {3.0, 0.0, 1.0}, t, 'p');
    EXPECT_EQ(shock[0], -100.0F);
  }
  struct row {
    std::size_t shocks, states;
    const char* message;
  };
  for (const row& r : {row{4, 3, "E-No room for the shocks of the accurate run"},
                       row{5, 2, "E-Complementarity tables too small"}}) {
    SCOPED_TRACE(r.message);
    xnenv = "nnnnnnxxxxx";
    shenv = "nnnnnnnnnyy";
    shock = {5.0F, 6.0F, 0.0F, 0.0F, 0.0F};
    shock.resize(r.shocks);
    tshock = 2;
    cpcst.assign(r.states, '?');
    clear_output();
    vz::cp::closure_tables t = tables();
    EXPECT_EQ(exit_code_of([&] { acc({3.0, 2.0, 1.0}, {3.5, 0.25, 2.0}, {0.5, 0.25, 0.125}, {0.0, 1.0, 0.0}, t); }),
              4);
    EXPECT_NE(out().find(r.message), std::string::npos) << out();
  }
}

// At the end of the simulation every component's states and values are recorded, block by block;
// a value below its bound is reported and flagged.
TEST_F(ComplementarityStates, EndOfTheSimulation) {
  complementarity c = quota('L', 0.0F, 0.0F);
  c.vcnm = "XLEV";
  c.argument_text = {"(a)", "(b)"};
  c1pre = {1.0, 2.0};
  c1pst = {0.5, -0.5};
  const std::vector<double> epre{0.0, 0.0}, epost{0.5, 0.0};
  std::vector<float> starr(16, -9.0F);
  std::string cpcst = "22";
  bool cpacpr = false;
  vz::cp::run_point_tables rp;
  rp.cpcst = cpcst;
  rp.starr = starr;
  rp.cpacpr = &cpacpr;
  vz::errmes_t e;
  kvcps1("end", c, 2, {c1pre, c1pst, epre, epost, {}, {}, {}, {}}, 1, states, e, &rp);
  // Component a: 1 - 0 = 1 (state 2) to 0.5 - 0.5 = 0 (state 2); b: 2 (state 2) to -0.5 (state 1).
  EXPECT_EQ(starr, (std::vector<float>{2, 2, 2, 1, 1, 2, 0.5F, -0.5F, 0, 0, 0.5F, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(cpacpr);
  EXPECT_NE(out().find("Post-sim state 1\n    is different from pre-sim state 2"), std::string::npos) << out();
  EXPECT_NE(out().find("XLEV(b) after simulation is -0.5000000.\n   This is lower than specified lower bound of 0.000000"),
            std::string::npos)
      << out();

  // End of a subinterval: a state that differs from the approximate run's, where both states'
  // tests hold, is close enough.
  clear_output();
  cpacpr = false;
  cpcst = "21";
  c1pst = {0.5, 0.00001};
  const std::vector<double> close_expr{0.5, 0.00001};
  kvcps1("end-subint", c, 2, {c1pre, c1pst, epre, close_expr, {}, {}, {}, {}}, 1, states, e, &rp);
  EXPECT_NE(out().find("State 2 after\n    accurate simulation is different from state 1 after"), std::string::npos)
      << out();
  EXPECT_FALSE(cpacpr);
  cpcst = "2x";
  EXPECT_EQ(exit_code_of([&] { kvcps1("end-subint", c, 2, {c1pre, c1pst, epre, close_expr, {}, {}, {}, {}}, 1, states, e, &rp); }), 4);
}

// The SLC header of a complementarity over the argument sets of its expression coefficient
// (VALUE(c,r): COM x REG), then "$CPINFO": read back, its sets, element names and values.
TEST_F(ComplementarityStates, TheSlcHeaderOfAComplementarity) {
  vz::test::fill_model_tables(tiny_model::description, tiny_model::example);
  std::vector<float> starr(6 * 10);
  for (std::size_t i = 0; i < starr.size(); ++i) starr[i] = static_cast<float>(i) * 0.5F;
  const std::string file = (dir() / "c.slc").string();
  std::int32_t u = 0;
  vz::errmes_t e;
  vzunit("new", u, e);
  vz::ha::test::open_har(u, file);
  kvcpslc(u, true, 7, "IMPORT_QUOTA        ", 'B', 1, starr, e);
  vz::ha::test::close_har(u);
  ASSERT_FALSE(vz::is_error(e)) << e.view();

  vzunit("new", u, e);
  vz::ha::test::open_har(u, file, true);
  const vz::ha::test::real_header h = vz::ha::test::read_real_header(u, "C007", {2, 3, 10});
  vz::ha::test::close_har(u);
  const std::vector<float>& got = h.values;
  const std::string ln = h.long_name;
  const tphasetandeltinfo& setel = h.setel;
  EXPECT_EQ(got, starr);
  EXPECT_EQ(ln, "Complementarity IMPORT_QUOTA");
  EXPECT_EQ(setel.csname.trimmed(), "IMPORT_QUOTA");
  EXPECT_EQ(setel.setnames[0].trimmed(), "COM");
  EXPECT_EQ(setel.setnames[1].trimmed(), "REG");
  EXPECT_EQ(setel.setnames[2].trimmed(), "$CPINFO");
  std::vector<std::string> names;
  const auto len = static_cast<std::size_t>(setel.lenstringsinstel);
  for (std::int64_t j = 0; j < setel.numstringsinstel; ++j)
    names.emplace_back(vz::trim_right(std::string_view(setel.stel.data() + static_cast<std::size_t>(j) * len, len)));
  EXPECT_EQ(names, (std::vector<std::string>{"food", "fibre", "r001", "r002", "r003", "STATE-PRE", "STATE-POST",
                                             "VAR-PRE", "VAR-POST", "EXP-PRE", "EXP-POST", "LB-PRE", "LB-POST",
                                             "UB-PRE", "UB-POST"}));
  // The other order of debug switch 181, and the refusal of a seven-argument complementarity.
  EXPECT_EQ(vz::cp::cpinfo_names('B', true),
            (std::vector<std::string>{"VAR-PRE", "EXP-PRE", "LB-PRE", "UB-PRE", "STATE-PRE", "VAR-POST", "EXP-POST",
                                      "LB-POST", "UB-POST", "STATE-POST"}));
  EXPECT_EQ(vz::cp::cpinfo_names('U', false).size(), 8u);
  kxkvcom1::csnind(1) = 7;
  EXPECT_EQ(exit_code_of([&] { kvcpslc(0, false, 1, "Q", 'L', 1, starr, e); }), 4);
}

}  // namespace VZ_TEST_FILE
}  // namespace
