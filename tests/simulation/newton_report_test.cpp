// The Newton error terms of a pass and the end-of-run summary of equations not satisfied very
// accurately.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "command/option_settings.hpp"
#include "core/text_array.hpp"
#include "model/kxkvcom1.hpp"
#include "model/psimmod1.hpp"
#include "output/model_fixture.hpp"
#include "simulation/multistep_support.hpp"
#include "simulation/newton_report.hpp"

namespace {
namespace VZ_TEST_FILE {

using i32 = std::int32_t;

// One equation block E_Y over COM: rows 1 to 4 are E_Y("agr") ... E_Y("food").
class NewtonReport : public vz::output_test::ModelTest {
 protected:
  void more_model() override {
    using namespace kxkvcom1;
    alleq(1, e);
    numeq = 1;
    eqnam(1) = "E_Y";
    eqnind(1) = 1;
    eqstat(1) = "c";
    alleqs(1, e);
    deqstn = neqstn = 1;
    eqstn(1) = 2;
  }
  std::vector<vz::ftext<15>> names{vz::ftext<15>("x"), vz::ftext<15>("$DEL_NEWTON")};
  std::vector<i32> ncp{3, 1};
  void report(std::vector<float> terms, i32 kstep = 1, i32 ksint = 1, const char* newtan = " ") {
    kvrele(kstep, 0, ksint, newtan, 0, {}, 0, {}, 0, 2, vz::text_array(names), ncp, {}, 0, 4, terms, 4, e);
  }
  static std::string real(double v) { return multistep::real_text(v); }
};

TEST_F(NewtonReport, TermsSumsAndTheLargest) {
  report({0.5F, 0.0F, -2.0F, 2.0F});
  EXPECT_TRUE(said(" Newton error terms (based on initial data)."));
  EXPECT_TRUE(said(" Newton error = " + real(0.5) + " in equation E_Y(\"agr\")."));
  EXPECT_FALSE(said("E_Y(\"mfg\")"));  // a term of 0 is not listed
  EXPECT_TRUE(said(" Newton error = " + real(-2.0) + " in equation E_Y(\"svc\")."));
  EXPECT_TRUE(said(" Sum of absolute values of the del_Newton terms is " + real(4.5) + "."));
  EXPECT_TRUE(said("  The norm of this del_Newton terms vector is " + real(std::sqrt(0.25 + 4.0 + 4.0)) + "."));
  // Two rows share the largest size: the earlier is named.
  EXPECT_TRUE(said(" Largest $del_Newton term is in equation E_Y(\"svc\")."));
  EXPECT_TRUE(said(" The $del_newton term in this is " + real(-2.0) + "."));
  // A threshold: a term of exactly its size is not listed.
  clear_output();
  newtr::nwtres = 0.5F;
  report({0.5F, 0.0F, -2.0F, 2.0F});
  EXPECT_FALSE(said("E_Y(\"agr\")."));
  EXPECT_TRUE(said("in equation E_Y(\"food\")."));
}

TEST_F(NewtonReport, HeadingsAndMissingVariable) {
  struct row {
    bool postsim;
    const char* newtan;
    i32 kstep, ksint;
    const char* heading;
  };
  const row rows[] = {
      {true, "n", 2, 2, " Final Newton error terms (based on updated data)."},
      {false, "n", 2, 2, " Newton error terms (as at the start of this Newton correction step)."},
      {false, " ", 2, 2, " Newton error terms (as at the start of this simulation step)."},
      {false, " ", 1, 2, " Newton error terms (at the start of this subinterval)."},
  };
  for (const row& r : rows) {
    clear_output();
    psimmod1::postsimjob = r.postsim;
    report({0.0F, 0.0F, 0.0F, 0.0F}, r.kstep, r.ksint, r.newtan);
    EXPECT_TRUE(said(r.heading)) << r.heading;
    EXPECT_TRUE(said(" Sum of absolute values of the del_Newton terms is " + real(0.0) + "."));
    EXPECT_FALSE(said("Largest"));
  }
  clear_output();
  ncp[1] = 2;
  report({1.0F, 1.0F, 1.0F, 1.0F});
  EXPECT_EQ(out(), "");
  names[1] = "y";
  report({1.0F, 1.0F, 1.0F, 1.0F});
  EXPECT_TRUE(said(" Variable $del_newton not found."));
}

TEST_F(NewtonReport, EquationAccuracySummary) {
  struct row {
    i32 nwens;
    bool autacc;
    i32 accepted;
    std::vector<const char*> said, silent;
    bool error;
  };
  const row rows[] = {
      {0, false, 0, {}, {"WARNING", "INFORMATION"}, false},
      {100, false, 0, {"There have been 100 warnings about", "not really invertible", "12.6.1"}, {"fatal"}, false},
      {101, false, 0, {"There have been 101 warnings about", "this program is ending with a fatal error."}, {}, true},
      {150, true, 0, {"INFORMATION. Although there have been 150 warnings about", "So you can ignore all"},
       {"not really invertible", "fatal"}, false},
      {120, true, 90, {"There have been 90 warnings about", "There were also 30 such warnings"}, {"fatal"}, false},
      {120, true, 120, {"There have been 120 warnings about"}, {"There were also"}, true},
  };
  for (const row& r : rows) {
    clear_output();
    e = " ";
    pzrens(r.nwens, r.autacc, r.accepted, e);
    for (const char* t : r.said) EXPECT_TRUE(said(t)) << r.nwens << ": " << t;
    for (const char* t : r.silent) EXPECT_FALSE(said(t)) << r.nwens << ": " << t;
    EXPECT_EQ(vz::trim_right(e.view()) == "E-Too many equations not well satisfied", r.error) << r.nwens;
  }
  e = " ";
  pzrens(10, false, 3, e);
  EXPECT_EQ(vz::trim_right(e.view()), "E-Expect NWENSAllOKSubint=0");
}

}  // namespace VZ_TEST_FILE
}  // namespace
