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
#include "model/kxkvcom1.hpp"
#include "simulation/complementarity_states.hpp"
#include "support/model_tables.hpp"
#include "support/vz_test.hpp"
#include "tiny/model_description.hpp"

namespace {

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

}  // namespace
