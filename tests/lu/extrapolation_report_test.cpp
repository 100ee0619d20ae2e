#include <gtest/gtest.h>

#include <array>
#include <cfenv>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "core/fortran_format.hpp"
#include "core/io_runtime.hpp"
#include "core/kvdebg.hpp"
#include "lu/extrapolation_codes.hpp"
#include "lu/extrapolation_report.hpp"
#include "lu/extrapolation_verdicts.hpp"
#include "lu_support_model.hpp"
#include "model/dxinc1.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

using i32 = std::int32_t;
using fvec = std::vector<float>;
using ivec = std::vector<i32>;

class ExtrapolationReport : public vz::test::VzTest {};

// Results of Euler calculations of 2, 4 and 6 steps.
const ivec steps{2, 4, 6};

TEST_F(ExtrapolationReport, ResultCodesOfThreeCalculations) {
  // The expected codes follow the rules by hand: with s = x + K/n + L/n^2 the two-point
  // extrapolations differ by the L terms; e = 2(6-4)/(6(4-2)) = 1/3 is the expected d2/d1.
  struct Case {
    const char* name;
    std::array<float, 3> s;
    char vtp;
    i32 result, nfig, lnfig;
  } cases[] = {
      {"first-order error only: extrapolations equal", {1.5f, 1.25f, 1.1666667f}, 'c', 3, 6, 6},
      {"small second-order term: confidence", {1.525f, 1.25625f, 1.1694444f}, 'c', 7, 1, 1},
      {"large second-order term: no figure agrees", {2.0f, 1.375f, 1.2222222f}, 'c', 11, 0, 0},
      {"all below 1e-8: zero", {1e-9f, 2e-9f, 3e-9f}, 'c', 5, -1, 6},
      {"all below 1e-5: fairly zero", {1e-6f, 2e-6f, 3e-6f}, 'c', 6, -1, 6},
      {"monotonic, steps growing threefold", {1.0f, 2.0f, 5.0f}, 'c', 13, 0, 0},
      {"monotonic, steps growing by half", {1.0f, 2.0f, 3.5f}, 'c', 12, 0, 0},
      {"oscillating, converging", {1.0f, 2.0f, 1.5f}, 'c', 16, 0, 0},
      {"oscillating, may be diverging", {1.0f, 2.0f, 0.0f}, 'c', 17, 0, 0},
      {"oscillating, diverging", {1.0f, 2.0f, -2.0f}, 'c', 18, 0, 0},
      {"oscillating near zero", {1e-5f, 3e-5f, 2e-5f}, 'c', 15, 0, 5},
      // The extrapolations 1.00002 and 0.999995 agree to 4 figures (the reference below 1 scales
      // the difference by 10); the last two results to 5.
      {"oscillating, very close", {1.0f, 1.00001f, 1.000005f}, 'c', 14, 5, 4},
  };
  for (const auto& c : cases) {
    i32 r = 0, f = 0, lf = 0;
    vz::errmes_t e;
    kvtds(3, 3, steps, c.s[0], c.s[1], c.s[2], "euler", 6, 0, r, f, c.vtp, lf, e);
    EXPECT_EQ(r, c.result) << c.name;
    EXPECT_EQ(f, c.nfig) << c.name;
    EXPECT_EQ(lf, c.lnfig) << c.name;
    // The same rules without the routine's look at the floating-point flags.
    r = f = lf = 99;
    EXPECT_TRUE(kvtds_unchecked(extrapolation_steps(steps, true), c.s[0], c.s[1], c.s[2], 6, 0, r, f, c.vtp, lf, e)) << c.name;
    EXPECT_EQ(r, c.result) << c.name;
    EXPECT_EQ(f, c.nfig) << c.name;
    EXPECT_EQ(lf, c.lnfig) << c.name;
  }
  // Required figures: 1 figure suffices for code 4.
  i32 r = 0, f = 0, lf = 0;
  vz::errmes_t e;
  kvtds(3, 3, steps, 1.525f, 1.25625f, 1.1694444f, "euler", 6, 1, r, f, 'c', lf, e);
  EXPECT_EQ(r, 4);
  // The midpoint method's errors fall with the square of the steps: 1 + 1/n^2 extrapolates exactly.
  kvtds(3, 3, steps, 1.25f, 1.0625f, 1.0277778f, "midpt", 6, 0, r, f, 'c', lf, e);
  EXPECT_EQ(r, 3);
  EXPECT_EQ(exit_code_of([&] { kvtds(3, 2, steps, 1.0f, 1.0f, 1.0f, "euler", 6, 0, r, f, 'c', lf, e); }), 4);
}

// Flags raised before kvtds stay raised and do not count as its own; a value it cannot judge stops
// the run in kvtds, while the unchecked form declines it without a word.
TEST_F(ExtrapolationReport, FloatingPointFlagsOfTheResultCodes) {
  constexpr int watched = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;
  i32 r = 0, f = 0, lf = 0;
  vz::errmes_t e;
  std::feclearexcept(watched);
  std::feraiseexcept(FE_DIVBYZERO);
  kvtds(3, 3, steps, 1.525f, 1.25625f, 1.1694444f, "euler", 6, 0, r, f, 'c', lf, e);
  EXPECT_EQ(r, 7);
  EXPECT_EQ(std::fetestexcept(watched), FE_DIVBYZERO);
  std::feclearexcept(watched);

  const float inf = std::numeric_limits<float>::infinity(), big = std::numeric_limits<float>::max();
  struct Case {
    const char* name;
    std::array<float, 3> s;
    bool stops;  // kvtds stops the run on the flag the case raises
  } cases[] = {
      {"an infinite result", {1.0f, inf, 2.0f}, false},
      {"not a number", {1.0f, 2.0f, std::numeric_limits<float>::quiet_NaN()}, false},
      // 2 x big - 1 x (-big) is beyond the range of a real: an overflow.
      {"an extrapolation that overflows", {-big, big, big}, true},
  };
  for (const auto& c : cases) {
    r = f = lf = 99;
    EXPECT_FALSE(kvtds_unchecked(extrapolation_steps(steps, true), c.s[0], c.s[1], c.s[2], 6, 0, r, f, 'c', lf, e)) << c.name;
    EXPECT_EQ(f, 99) << c.name;
    EXPECT_EQ(lf, 99) << c.name;
    EXPECT_EQ(out(), "") << c.name;
    std::feclearexcept(watched);
    if (!c.stops) continue;
    EXPECT_EQ(exit_code_of([&] { kvtds(3, 3, steps, c.s[0], c.s[1], c.s[2], "euler", 6, 0, r, f, 'c', lf, e); }), 4)
        << c.name;
    EXPECT_NE(out().find("E-Arithmetic problems in KVNFA"), std::string::npos) << c.name << out();
    std::feclearexcept(watched);
    clear_output();
  }
}

// The steps' part worked out once gives kvtds's own codes, figures and levels figures, whatever the
// method, steps, figures asked for and variable type; steps that would divide by zero are declined.
TEST_F(ExtrapolationReport, StepsWorkedOutOnceGiveKvtdsCodes) {
  const float big = std::numeric_limits<float>::max();
  std::vector<std::array<float, 3>> sols = {
      {1.5f, 1.25f, 1.1666667f}, {1.525f, 1.25625f, 1.1694444f}, {2.0f, 1.375f, 1.2222222f}, {1e-9f, 2e-9f, 3e-9f},
      {1e-6f, 2e-6f, 3e-6f},     {1.0f, 2.0f, 5.0f},             {1.0f, 2.0f, 3.5f},           {1.0f, 2.0f, 1.5f},
      {1.0f, 2.0f, 0.0f},        {1.0f, 2.0f, -2.0f},            {1e-5f, 3e-5f, 2e-5f},        {1.0f, 1.00001f, 1.000005f},
      {-3.0f, -3.0f, -3.0f},     {0.0f, 0.0f, 0.0f},             {1e30f, 2e30f, 2.5e30f},      {big / 8, big / 4, big / 2},
      {-250.0f, -120.0f, -90.0f}, {12345.678f, 12345.6f, 12345.59f}};
  for (int q = 0; q < 40; ++q) {  // results converging on 7 - q with errors of either order
    const float y = 7.0f - static_cast<float>(q), a = 0.37f * static_cast<float>(q % 5) - 0.6f,
                b = 0.11f * static_cast<float>(q % 3);
    sols.push_back({y + a / 2 + b / 4, y + a / 4 + b / 16, y + a / 6 + b / 36});
  }
  struct Steps {
    const char* method;
    ivec steps;
  } runs[] = {{"euler", {2, 4, 6}}, {"gragg", {2, 4, 6}}, {"midpt", {1, 2, 4}}, {"gragg", {4, 8, 12}}};
  for (const auto& run : runs) {
    const bool euler = std::string_view(run.method) == "euler";
    const extrapolation_steps st(run.steps, euler);
    ASSERT_TRUE(st.regular);
    for (const auto& s : sols)
      for (char vtp : {'c', 'p'})
        for (i32 machf : {6, 7})
          for (i32 reqf : {0, 2}) {
            i32 r = 0, f = 0, lf = 0, r2 = 99, f2 = 99, lf2 = 99;
            vz::errmes_t e;
            kvtds(3, 3, run.steps, s[0], s[1], s[2], run.method, machf, reqf, r, f, vtp, lf, e);
            ASSERT_TRUE(kvtds_unchecked(st, s[0], s[1], s[2], machf, reqf, r2, f2, vtp, lf2, e)) << s[0];
            EXPECT_EQ(r2, r) << run.method << " " << s[0] << " " << s[1] << " " << s[2] << " " << vtp << machf << reqf;
            EXPECT_EQ(f2, f) << run.method << " " << s[0] << " " << s[1] << " " << s[2] << " " << vtp << machf << reqf;
            EXPECT_EQ(lf2, lf) << run.method << " " << s[0] << " " << s[1] << " " << s[2] << " " << vtp << machf << reqf;
          }
  }
  for (const ivec& steps : {ivec{2, 2, 4}, ivec{2, 4, 4}, ivec{0, 2, 4}, ivec{-2, 2, 4}}) {
    const extrapolation_steps st(steps, false);
    EXPECT_FALSE(st.regular) << steps[0] << steps[1] << steps[2];
    i32 r = 0, f = 99, lf = 99;
    vz::errmes_t e;
    EXPECT_FALSE(kvtds_unchecked(st, 1.0f, 2.0f, 3.0f, 6, 0, r, f, 'c', lf, e));
    EXPECT_EQ(f, 99);
  }
}

TEST_F(ExtrapolationReport, ResultCodesCombineOverSubintervals) {
  struct Case {
    i32 a, b, want;
  } cases[] = {{3, 5, 7}, {4, 5, 7}, {3, 6, 8}, {2, 9, 8}, {7, 14, 8}, {8, 15, 8}, {9, 10, 9},
               {9, 15, 14}, {14, 15, 14}, {15, 10, 15}, {11, 2, 11}, {12, 12, 12}, {16, 18, 18}};
  for (const auto& c : cases) {
    EXPECT_EQ(combined_result(c.a, c.b), c.want) << c.a << " " << c.b;
    EXPECT_EQ(combined_result(c.b, c.a), c.want) << c.b << " " << c.a;
  }
}

class ExtrapolationFile : public ExtrapolationReport {
 protected:
  // Results variables x (2 components, change, condensed) and y (1 component, backsolved).
  static constexpr i32 ncomp = 3, mmsbt = 1;
  fvec mstsol = fvec(static_cast<std::size_t>(ncomp * (mmsbt + 1) * 3), 0.0f);
  fvec extsol = fvec(ncomp, 0.0f);
  std::array<i32, 18> vsum{};
  std::array<i32, 21> vnpfig{};
  std::vector<char> mvxtpc = std::vector<char>(ncomp, ' ');
  std::vector<vz::ftext<6>> vnfga = std::vector<vz::ftext<6>>(ncomp);
  const i32 unit = 44;

  void SetUp() override {
    ExtrapolationReport::SetUp();
    lu_test::small_model m;
    m.sets.push_back({"S", {"e1", "e2"}});
    m.sets.push_back({"T", {"t1"}});
    m.variables.push_back({"x", {1}, 'c', 'c'});
    m.variables.push_back({"z", {2}, 'c', 'o'});  // neither condensed nor backsolved: no results
    m.variables.push_back({"y", {2}, 'p', 'b'});
    m.install();
    dxinc1::method = "euler";
    vz::io::open_spec how;
    how.file = "run.xac";
    how.status = vz::io::status_t::replace;
    EXPECT_EQ(vz::io::open(unit, how), 0);
  }
  // Sets the three results of component k.
  void results(i32 k, std::array<float, 3> s) {
    for (i32 calc = 1; calc <= 3; ++calc)
      mstsol[static_cast<std::size_t>((calc - 1) * ncomp * (mmsbt + 1) + (k - 1))] = s[static_cast<std::size_t>(calc - 1)];
    extsol[static_cast<std::size_t>(k - 1)] = s[2];
  }
  void report(i32 ksint, i32 nsint, const ivec& slxcmp, const ivec& slxlst, i32 nmstsl = 3) {
    vz::errmes_t e;
    kvexsl(unit, true, 3, nmstsl, steps, ncomp, vz::fview<const float>(mstsol.data(), {vz::fdim(ncomp), vz::fdim(mmsbt + 1), vz::fdim(3)}),
           vz::fview<const float>(extsol.data(), {vz::fdim(ncomp)}), slxcmp, 4, static_cast<i32>(slxlst.size()),
           vz::fview<const i32>(slxlst.data(), {vz::fdim(std::max<i32>(1, static_cast<i32>(slxlst.size())))}), 4,
           vz::fview<const i32>(), 0, 0, ksint, nsint, 18, vsum, 20, vnpfig, false, ncomp,
           vz::fview<char>(mvxtpc.data(), {vz::fdim(ncomp)}), mmsbt, 0, 1, ncomp,
           vz::fview<vz::ftext<6>>(vnfga.data(), {vz::fdim(ncomp)}), e);
  }
  std::string xac() {
    vz::io::flush(unit);
    return read_file(vz::io::disk_path("run.xac"));  // the run's view until it ends
  }
};

TEST_F(ExtrapolationFile, LinesTalliesAndCodesOfTheCumulativeResults) {
  results(1, {1.525f, 1.25625f, 1.1694444f});  // code 7, 1 figure
  results(2, {1.0f, 2.0f, -2.0f});             // code 18, 0 figures: badly diverging
  results(3, {1.5f, 1.25f, 1.1666667f});       // code 3, 6 figures; levels 6
  report(1, 2, {2, 1}, {});
  const std::string text = xac();
  EXPECT_NE(text.find("  Euler's Method.\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n CODE      MEANING\n -----------------\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n  ---> EXTRAPOLATION RESULTS for SUBINTERVAL number 1.\n"), std::string::npos);
  EXPECT_NE(text.find("\n        Cumulative results.\n   \n"), std::string::npos);
  EXPECT_NE(text.find("\n  -->  Variable x(S) label of x\n"), std::string::npos) << text;
  std::string line = " x(e1)                    ";
  for (float s : {1.525f, 1.25625f, 1.1694444f, 1.1694444f}) line += " " + vz::fmt::edit_real(s, "1PG15.6E2");
  line += " CX  1";
  EXPECT_NE(text.find(line + "\n"), std::string::npos) << line << "\n" << text;
  // A percentage-change variable carries its levels figures at column 97.
  const auto ypos = text.find("\n y(t1)");
  ASSERT_NE(ypos, std::string::npos) << text;
  const std::string yline = text.substr(ypos + 1, text.find('\n', ypos + 1) - ypos - 1);
  EXPECT_EQ(yline.substr(96), " L6") << yline;
  EXPECT_EQ(yline.substr(90, 6), " XMA 6");
  // The tallies and the summary.
  EXPECT_EQ(vsum[2], 1);
  EXPECT_EQ(vsum[6], 1);
  EXPECT_EQ(vsum[17], 1);
  EXPECT_EQ(vnpfig[0], 1);
  EXPECT_EQ(vnpfig[1], 1);
  EXPECT_EQ(vnpfig[6], 1);
  EXPECT_NE(out().find(" SUMMARY OF CONVERGENCE RESULTS"), std::string::npos) << out();
  EXPECT_NE(out().find("(The summary above covers the XAC-retained variables.)"), std::string::npos);
  // Badly diverging with more than one subinterval; the accuracy codes of the first subinterval.
  EXPECT_EQ(std::string(mvxtpc.begin(), mvxtpc.end()), " b ");
  EXPECT_EQ(vnfga[0].view(), "616177");
  EXPECT_EQ(vnfga[1].view(), std::string("6060BB"));
  // The next subinterval combines with what is stored.
  results(1, {2.0f, 1.375f, 1.2222222f});  // code 11, 0 figures
  report(2, 2, {2, 1}, {});
  EXPECT_EQ(vnfga[0].view(), "10107;");
}

TEST_F(ExtrapolationFile, RetainedListsAndTheirCount) {
  results(1, {1.5f, 1.25f, 1.1666667f});
  results(2, {1.0f, 2.0f, -2.0f});
  results(3, {1.5f, 1.25f, 1.1666667f});
  // Only x(e2) retained: one line for x, no header for y.
  report(1, 1, {1, 0}, {2});
  const std::string text = xac();
  EXPECT_EQ(text.find(" x(e1) "), std::string::npos) << text;
  EXPECT_NE(text.find(" x(e2) "), std::string::npos);
  EXPECT_EQ(text.find("Variable y"), std::string::npos);
  EXPECT_EQ(vsum[17], 1);
  EXPECT_EQ(vsum[2], 0);
  // A list that does not match the variables walked stops.
  EXPECT_EQ(exit_code_of([&] { report(1, 1, {1, 0}, {3}); }), 1);
  EXPECT_NE(out().find("tsxlst /= listus"), std::string::npos);
}

// The codes of a run of components are judged for the floating-point flags once: a component whose
// extrapolation overflows stops the run in kvtds at that component, after the lines of the ones
// before it, wherever it lies; a flag up before the report is kept and leaves the codes as they are.
TEST_F(ExtrapolationFile, AnOverflowStopsAtItsComponent) {
  const float big = std::numeric_limits<float>::max();
  const char* names[] = {" x(e1) ", " x(e2) ", " y(t1)"};
  for (i32 bad = 1; bad <= 3; ++bad) {
    for (i32 k = 1; k <= 3; ++k)
      results(k, k == bad ? std::array<float, 3>{-big, big, big} : std::array<float, 3>{1.525f, 1.25625f, 1.1694444f});
    clear_output();
    EXPECT_EQ(exit_code_of([&] { report(1, 1, {2, 1}, {}); }), 4) << bad;
    EXPECT_NE(out().find("E-Arithmetic problems in KVNFA"), std::string::npos) << bad << out();
    EXPECT_NE(out().find("PRBDSC=\"overflow\""), std::string::npos) << bad << out();
    const std::string text = xac();
    for (i32 k = 1; k <= 3; ++k)
      EXPECT_EQ(text.find(names[k - 1]) != std::string::npos, k < bad) << bad << " " << k << "\n" << text;
    std::feclearexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID);
    vz::io::close(unit);
    vz::io::open_spec how;
    how.file = "run.xac";
    how.status = vz::io::status_t::replace;
    ASSERT_EQ(vz::io::open(unit, how), 0);
  }
  for (i32 k = 1; k <= 3; ++k) results(k, {1.525f, 1.25625f, 1.1694444f});
  std::feraiseexcept(FE_DIVBYZERO);
  report(1, 1, {2, 1}, {});
  EXPECT_EQ(std::fetestexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID), FE_DIVBYZERO);
  std::feclearexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID);
  EXPECT_EQ(vsum[6], 3);  // code 7 for all three
}

// The components whose levels values the extrapolation judges accurate to 0 figures are kept over
// the subintervals, each with the verdict of the first subinterval where it had none; a subinterval
// done again forgets what its earlier attempt found, and so do the accuracy codes that the overall
// summary counts. A percentage change that is left without a
// figure only by its small size (its levels value agrees to several) and a component outside the
// retained lists are not kept.
TEST_F(ExtrapolationFile, ResultsAccurateToNoFigureAreKeptOverTheSubintervals) {
  namespace ev = extrapolation_verdicts;
  using kept_map = std::map<i32, std::array<i32, 3>>;  // component: subinterval, code, figures
  auto kept = [] {
    kept_map m;
    for (const auto& [k, v] : ev::results().all()) m[k] = {v.subinterval, v.code, v.figures};
    return m;
  };
  EXPECT_TRUE(ev::untrusted(0));
  EXPECT_FALSE(ev::untrusted(1));
  EXPECT_FALSE(ev::untrusted(-1));  // judged zero

  results(1, {1.525f, 1.25625f, 1.1694444f});  // code 7, 1 figure
  results(2, {1.0f, 2.0f, -2.0f});             // code 18, 0 figures
  results(3, {2.0e-2f, 1.375e-2f, 1.2222222e-2f});  // a percentage change: 0 figures, its levels value more
  report(1, 3, {2, 1}, {});
  EXPECT_EQ(vnfga[2].view().substr(0, 2), "60");
  EXPECT_GE(vnfga[2].view()[3], '3') << vnfga[2].view();
  EXPECT_EQ(kept(), (kept_map{{2, {1, 18, 0}}}));

  // Subinterval 2: x(e1) has no figure; x(e2) converges now and stays as subinterval 1 found it.
  results(1, {2.0f, 1.375f, 1.2222222f});  // code 11, 0 figures
  results(2, {1.5f, 1.25f, 1.1666667f});
  report(2, 3, {2, 1}, {});
  EXPECT_EQ(kept(), (kept_map{{1, {2, 11, 0}}, {2, {1, 18, 0}}}));

  EXPECT_EQ(vnfga[0].view(), "10107;");

  // Subinterval 2 done again, converging: the attempt before is forgotten, here and in the
  // accuracy codes, which combine with those of subinterval 1 (code 7, 1 figure) as if the
  // rejected attempt had not been.
  results(1, {1.5f, 1.25f, 1.1666667f});  // code 3, 6 figures
  report(2, 3, {2, 1}, {});
  EXPECT_EQ(kept(), (kept_map{{2, {1, 18, 0}}}));
  EXPECT_EQ(vnfga[0].view(), "111177");

  // Subinterval 3 with x(e2) alone retained: x(e1), without a figure, is not judged.
  results(1, {2.0f, 1.375f, 1.2222222f});
  report(3, 3, {1, 0}, {2});
  EXPECT_EQ(kept(), (kept_map{{2, {1, 18, 0}}}));

  // One subinterval (no accuracy codes kept across subintervals) is judged all the same.
  ev::reset();
  results(1, {2.0f, 1.375f, 1.2222222f});
  report(1, 1, {2, 1}, {});
  EXPECT_EQ(kept(), (kept_map{{1, {1, 11, 0}}}));
}

TEST_F(ExtrapolationFile, TwoCalculationsWriteValuesOnly) {
  results(1, {1.5f, 1.25f, 0.0f});
  report(1, 1, {1, 0}, {1}, 2);
  const std::string text = xac();
  const std::string line =
      " " + vz::fmt::edit_real(1.5, "1PG15.6E2") + " " + vz::fmt::edit_real(1.25, "1PG15.6E2") + " " +
      vz::fmt::edit_real(0.0, "1PG15.6E2") + "\n";
  EXPECT_NE(text.find(line), std::string::npos) << text;
  EXPECT_EQ(out().find("SUMMARY"), std::string::npos);
}

TEST_F(ExtrapolationFile, WrongSizesOrMethodStop) {
  vz::errmes_t e;
  dxinc1::method = "johan";
  EXPECT_EQ(exit_code_of([&] { report(1, 1, {2, 1}, {}); }), 4);
  EXPECT_NE(out().find("E-Unexpected method"), std::string::npos);
}

}  // namespace VZ_TEST_FILE
}  // namespace
