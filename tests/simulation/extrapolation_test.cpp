// Richardson extrapolation of one component and of a slot, the combination with earlier
// subintervals through the PNS and ENS work files, and the storing of values into the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/kvdebg.hpp"
#include "core/vzbas1_variables.hpp"
#include "headerarray/ha_4b.hpp"
#include "multistep_fixture.hpp"
#include "output/value_copy.hpp"
#include "simulation/multistep_support.hpp"

namespace vz::multistep_test {
namespace VZ_TEST_FILE {
namespace {

class Extrapolation : public MultistepTest {};

TEST_F(Extrapolation, OneComponent) {
  struct row {
    const char* method;
    std::vector<i32> steps;
    std::vector<double> s;
    i32 debug;  // the debug switch set for the row (0 none)
    double want;
  };
  // Euler with 1, 2, 4 steps on Y + A/n + B/n^2 (Y 3, A -2, B 0.5): the quadratic in 1/n. The
  // differences shrink as the error's order predicts (code 7), so the extrapolation stands; with
  // B 1.5 they would change direction and the last result would be taken instead.
  const double y = 3.0, ca = -2.0, cb = 0.5;
  auto q = [&](double n) { return y + ca / n + cb / (n * n); };
  const double x124 = 4.0 * 4.0 * (2 - 1) / 6.0 * 1.8 + 1.0 * (4 - 2) / 6.0 * 1.0 - 4.0 * (4 - 1) / 6.0 * 1.5;
  const row rows[] = {
      {"euler", {1, 2}, {1.0, 1.5}, 0, 2.0},
      {"midpt", {2, 4}, {1.0, 1.2}, 0, (16 * 1.2 - 4 * 1.0) / 12},
      {"gragg", {2, 4}, {1.0, 1.2}, 0, (16 * 1.2 - 4 * 1.0) / 12},
      {"euler", {1, 2, 4}, {q(1), q(2), q(4)}, 0, y},
      {"euler", {1, 2, 4}, {q(1), q(2), q(4) + 1.0}, 194, y + 16.0 / 6.0},  // debug 194: kept whatever the code
      {"euler", {1, 2, 4}, {1.0, 1.5, 1.75}, 0, 2.0},               // code 3: extrapolations equal
      {"euler", {1, 2, 4}, {1.0, 1.5, 1.8}, 0, x124},               // code 7: the extrapolation stands
      {"euler", {1, 2, 4}, {1.0, 1.2, 1.1}, 0, 1.1},                // code 16: the last result
      {"euler", {1, 2, 4}, {1.0, 1.2, 1.1}, 196, 1.0 * 2 / 6 + 16.0 / 6 * 1.1 - 4.0 * 3 / 6 * 1.2},
      {"euler", {1, 2, 4}, {1.0e-5, 2.0e-5, 4.0e-5}, 0, 7.0e-5 / 3},  // code 10: the average
      {"euler", {1, 2, 4}, {1.0e-9, 2.0e-9, 3.0e-9}, 0, 1.0e-9 * 2 / 6 + 16.0 / 6 * 3e-9 - 4.0 * 3 / 6 * 2e-9},
  };
  for (const row& r : rows) {
    dxinc1::method = r.method;
    for (i32 d : {194, 195, 196}) kvdebg::debg(d) = d == r.debug ? 1 : 0;
    std::vector<i32> steps = r.steps;
    steps.resize(3, 0);
    double x = 0.0;
    kvrex1(static_cast<i32>(r.s.size()), steps, r.s[0], r.s[1], r.s.size() > 2 ? r.s[2] : 0.0, x, e);
    EXPECT_NEAR(x, r.want, 1e-6 * std::max(1.0, std::fabs(r.want)) * (std::fabs(r.want) < 1e-3 ? 1e-6 : 1.0))
        << r.method << " " << r.s[0] << " " << r.s[1];
    // The weights worked out once for a run of components give the very same value.
    const richardson_weights w(static_cast<i32>(r.s.size()), steps, std::string_view(r.method) == "euler");
    ASSERT_TRUE(w.regular) << r.method;
    double xw = 0.0;
    i32 code = 0, nfig = 0;
    ASSERT_TRUE(kvrex1_unchecked(w, r.s[0], r.s[1], r.s.size() > 2 ? r.s[2] : 0.0, xw, code, nfig, e)) << r.method;
    EXPECT_EQ(xw, x) << r.method << " " << r.s[0] << " " << r.s[1];
  }
  // Steps whose weights would divide by zero: every component is left to kvrex1.
  dxinc1::method = "gragg";
  for (const std::vector<i32>& steps : {std::vector<i32>{2, 2, 0}, std::vector<i32>{2, 4, 4}}) {
    const i32 nmstsl = steps[2] == 0 ? 2 : 3;
    const richardson_weights w(nmstsl, steps, false);
    EXPECT_FALSE(w.regular) << steps[1];
    double x = 0.0;
    i32 code = 0, nfig = 0;
    EXPECT_FALSE(kvrex1_unchecked(w, 1.0, 2.0, 3.0, x, code, nfig, e)) << steps[1];
  }
}

// Three calculations whose whole result takes the last calculation's value (code 16: the results
// change direction) while, taken alone, one subtotal would be extrapolated (code 7) and another
// would take its last value (code 13): every subtotal takes the choice of its whole result, so the
// subtotals add up to it, whatever their own codes.
TEST_F(Extrapolation, SubtotalsAreChosenAsTheirWholeResult) {
  subtotals = true;
  set_up_run("euler", {1, 2, 4});
  ASSERT_EQ(dxinc5::nsubto, 3);
  // Component 5 (a y): the whole result, subtotals 1 and 2 (their sum) and subtotal 3 (zero).
  const std::vector<std::vector<double>> s = {{1.0, 1.2, 1.1}, {0.5, 0.75, 0.9}, {0.5, 0.45, 0.2}, {0.0, 0.0, 0.0}};
  for (i32 slot = 1; slot <= 4; ++slot)
    for (i32 c = 1; c <= 3; ++c) dxinc5::mstsol(5, slot, c) = static_cast<float>(s[static_cast<std::size_t>(slot - 1)][static_cast<std::size_t>(c - 1)]);
  // The choices each would get alone (the reference for what the fix changes).
  double alone1 = 0.0, alone2 = 0.0;
  const std::vector<i32> steps{1, 2, 4};
  kvrex1(3, steps, 0.5, 0.75, 0.9, alone1, e);
  kvrex1(3, steps, 0.5, 0.45, 0.2, alone2, e);
  const double extrapolated1 = 16.0 / 6 * 0.9 + 2.0 / 6 * 0.5 - 12.0 / 6 * 0.75;
  EXPECT_NEAR(alone1, extrapolated1, 1e-6);  // code 7
  EXPECT_NEAR(alone2, 0.2, 1e-6);            // code 13
  std::vector<float> ext(ncomp + 1);
  const vz::fview<float> extv(ext.data(), {vz::fdim(ncomp + 1)});
  std::vector<double> got(5, 0.0);
  for (i32 slot = 1; slot <= 4; ++slot) {
    kvrext(slot, extv, e);
    got[static_cast<std::size_t>(slot)] = extv(5);
  }
  ASSERT_FALSE(vz::is_error(e)) << e.view();
  EXPECT_NEAR(got[1], 1.1, 1e-6);  // the last result
  EXPECT_NEAR(got[2], 0.9, 1e-6);
  EXPECT_NEAR(got[3], 0.2, 1e-6);
  EXPECT_EQ(got[4], 0.0);
  EXPECT_NEAR(got[2] + got[3] + got[4], got[1], 1e-6);
}

TEST_F(Extrapolation, HeadingsAndFailures) {
  subtotals = true;
  set_up_run("euler", {1, 2});
  dxinc5::nsubto = 1;
  std::vector<float> ext(ncomp + 1);
  const vz::fview<float> extv(ext.data(), {vz::fdim(ncomp + 1)});
  kvrext(1, extv, e);
  EXPECT_TRUE(said("(Extrapolating.)"));
  EXPECT_FALSE(said("Cumulative results"));
  dxinc5::kxcol = ncomp - 1;
  EXPECT_EQ(model_stop_code([&] { kvrext(1, extv, e); }), 4);
  EXPECT_TRUE(said("E-KXCOL,BVCNCP problem"));
  set_up_run("euler", {1});
  EXPECT_EQ(model_stop_code([&] { kvrext(1, extv, e); }), 1);
  EXPECT_TRUE(said("E-not implemented"));
}

// An extrapolation beyond the range of a real is reported at its component, once; the other
// components are extrapolated as usual, and a fatal problem stops the run after all of them.
TEST_F(Extrapolation, AnOverflowIsReportedAtItsComponent) {
  const float big = std::numeric_limits<float>::max();
  for (const bool fatal : {true, false}) {
    vzbas1_variables::arithmeticproblemfatal = fatal;
    set_up_run("euler", {1, 2});
    for (i32 j = 1; j <= ncomp; ++j) {
      dxinc5::mstsol(j, 1, 1) = 1.0F;
      dxinc5::mstsol(j, 1, 2) = static_cast<float>(j);
    }
    dxinc5::mstsol(nx + 3, 1, 1) = -big;  // V2(svc): 2 big + big
    dxinc5::mstsol(nx + 3, 1, 2) = big;
    std::vector<float> ext(ncomp + 1);
    const vz::fview<float> extv(ext.data(), {vz::fdim(ncomp + 1)});
    clear_output();
    if (fatal) {
      EXPECT_EQ(model_stop_code([&] { kvrext(1, extv, e); }), 1);
      EXPECT_TRUE(said("E-Arithmetic problem encountered during routine KVREXT"));
    } else {
      kvrext(1, extv, e);
      for (i32 j = 1; j <= ncomp; ++j) {
        if (j == nx + 3)
          EXPECT_EQ(ext[static_cast<std::size_t>(j - 1)], std::numeric_limits<float>::infinity());
        else
          EXPECT_EQ(ext[static_cast<std::size_t>(j - 1)], 2.0F * static_cast<float>(j) - 1.0F) << j;
      }
    }
    EXPECT_TRUE(said("This problem occurred  while extrapolating multistep solutions\n    for V2(\"svc\").")) << out();
    EXPECT_EQ(out().find("arithmetic overflow"), out().rfind("arithmetic overflow")) << out();
    std::feclearexcept(FE_ALL_EXCEPT);
  }
  vzbas1_variables::arithmeticproblemfatal = true;
}

// A single calculation is taken as it is once complete, and every slot goes to the ENS work file
// (a block of its number and its values).
TEST_F(Extrapolation, SingleCalculationToTheEnsFile) {
  subtotals = true;
  set_up_run("euler", {3});
  open_work_files();
  for (i32 s = 1; s <= nx + 1; ++s)
    for (i32 j = 1; j <= ncomp; ++j) dxinc5::mstsol(j, s, 1) = static_cast<float>(10 * s + j);
  bool scpvoc = false, kpslx = false;
  for (i32 s : slot_order()) kvpext(false, 2, s, false, scpvoc, kpslx, vsum, vnpfig, e);
  ASSERT_FALSE(vz::is_error(e)) << e.view();
  EXPECT_FLOAT_EQ(dxinc5::endsol(3), 13.0F);
  vz::io::rewind(kvun1::ensun);
  for (i32 s : slot_order()) {
    i32 head = -1, n = 0;
    ASSERT_TRUE(multistep::get_ints("TEST", kvun1::ensun, std::span<i32>(&head, 1), e));
    EXPECT_EQ(head, s - 1);
    std::vector<float> v(ncomp + 1);
    multistep::get_reals(kvun1::ensun, v.data(), ncomp + 1, "MBNCOL", n, e);
    ASSERT_EQ(n, ncomp);
    EXPECT_FLOAT_EQ(v[0], static_cast<float>(10 * s + 1)) << s;
  }
}

// The previous results of a slot come from the PNS work file, whose block must be the slot's and
// of the previous subinterval.
TEST_F(Extrapolation, PnsBlockChecks) {
  struct row {
    i32 subtotal, subinterval;
    const char* message;
  };
  for (const row r : {row{1, 1, "E-Unexepcted SubtNoRead (PNSUN)"}, row{0, 0, "E-Unexpected SubIntRead (PNSUN)"}}) {
    set_up_run("euler", {1, 2});
    open_work_files();
    kvrun1::ksint = 2;
    const std::vector<float> zeros(ncomp, 0.0F);
    multistep::put_ints("TEST", kvun1::pnsun, {r.subtotal, r.subinterval}, e);
    multistep::put_reals(kvun1::pnsun, zeros.data(), ncomp, e);
    vz::io::rewind(kvun1::pnsun);
    bool scpvoc = false, kpslx = false;
    EXPECT_EQ(model_stop_code([&] { kvpext(true, 2, 1, false, scpvoc, kpslx, vsum, vnpfig, e); }), 4);
    EXPECT_TRUE(said(r.message)) << r.message;
  }
}

// A subtotal of a complementarity run's approximate run is taken from mstsol unextrapolated,
// combined, and given back to mstsol; the ENS work file must be open.
TEST_F(Extrapolation, ApproximateRunSubtotal) {
  subtotals = true;
  set_up_run("euler", {1});
  open_work_files();
  for (i32 j = 1; j <= ncomp; ++j) dxinc5::mstsol(j, 3, 1) = 2.0F;
  multistep::put_ints("TEST", kvun1::pnsun, {2, 1}, e);
  const std::vector<float> five(ncomp, 5.0F);
  multistep::put_reals(kvun1::pnsun, five.data(), ncomp, e);
  vz::io::rewind(kvun1::pnsun);
  kvrun1::ksint = 2;
  bool scpvoc = false, kpslx = false;
  kvpext(false, 1, 3, true, scpvoc, kpslx, vsum, vnpfig, e);
  ASSERT_FALSE(vz::is_error(e)) << e.view();
  // Subtotal 2 of subinterval 2: 5 before, 2 now, compounding with the whole solution's 0.
  EXPECT_FLOAT_EQ(dxinc5::mstsol(1, 3, 1), 7.0F);
  EXPECT_FALSE(said("(Extrapolating"));
  vz::io::rewind(kvun1::pnsun);
  kvlg1::ensop = false;
  EXPECT_EQ(model_stop_code([&] { kvpext(false, 1, 3, true, scpvoc, kpslx, vsum, vnpfig, e); }), 4);
  EXPECT_TRUE(said("E-Expect ENSOP true"));
}

// Values stored into a variable, a coefficient and a coefficient's updated values.
TEST_F(Extrapolation, StoringValues) {
  set_up_run("euler", {1});
  const std::vector<double> dv{7.5, 8.5, 9.5, 10.5};
  const std::vector<float> sv{1.25F, 2.25F, 3.25F, 4.25F, 5.25F, 6.25F, 7.25F, 8.25F, 9.25F, 10.25F, 11.25F, 12.25F};
  kvvtcuv("vc", 2, true, 0, nullptr, 1, 4, dv.data(), 1, e);
  kvvtcuv("cs", 1, false, 12, sv.data(), 1, 0, nullptr, 1, e);
  kvvtcuv("uc", 6, true, 0, nullptr, 1, 4, dv.data(), 2, e);
  ASSERT_FALSE(vz::is_error(e)) << e.view();
  std::vector<float> v2(4), c1(12), cu(3);
  kvcuvtv("kv", "vc", 2, false, 4, v2.data(), 1, 0, nullptr, 0, e);
  kvcuvtv("kv", "cs", 1, false, 12, c1.data(), 1, 0, nullptr, 0, e);
  kvcuvtv("kv", "cs", 6, true, 3, cu.data(), 1, 0, nullptr, 0, e);
  EXPECT_EQ(v2, (std::vector<float>{7.5F, 8.5F, 9.5F, 10.5F}));
  EXPECT_EQ(c1, sv);
  EXPECT_EQ(cu, (std::vector<float>{8.5F, 9.5F, 10.5F}));

  struct row {
    const char* kind;
    i32 number;
    const char* message;
  };
  const row rows[] = {{"cs", 7, "E - csno out of range"},
                      {"vc", 0, "E - vcno out of range"},
                      {"ud", 1, "E - bad csvctp (cs/ud/vc): ud"},
                      {"cs", 2, "E-Integer Coeffs not allowed here"},
                      {"uc", 1, "E-Invalid CSNO"},
                      {"vc", 1, "E-Not enough values in the vector"}};
  for (const row& r : rows) {
    set_up_run("euler", {1});
    EXPECT_EQ(model_stop_code([&] { kvvtcuv(r.kind, r.number, false, 2, sv.data(), 1, 0, nullptr, 1, e); }), 4)
        << r.message;
    EXPECT_TRUE(said(r.message)) << r.message;
  }
  EXPECT_TRUE(said("Coefficient is \"C1\" - not updated"));
  kxkvcom1::vcstat(2) = "o";
  EXPECT_EQ(model_stop_code([&] { kvvtcuv("vc", 2, true, 0, nullptr, 1, 4, dv.data(), 1, e); }), 4);
  EXPECT_TRUE(said(" Variable \"V2\" number 2 is not in condensed model"));
}

}  // namespace
}  // namespace VZ_TEST_FILE
}  // namespace vz::multistep_test
