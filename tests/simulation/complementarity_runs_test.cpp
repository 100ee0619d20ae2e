// The switch of the solution settings between the approximate and the accurate run of a
// simulation with complementarities, and the step lengths of the approximate run.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "command/run_areas.hpp"
#include "core/kvdebg.hpp"
#include "simulation/complementarity_runs.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

class ComplementarityRuns : public vz::test::VzTest {
 protected:
  // Gragg 2-4-6 with extrapolation and automatic accuracy, as the Command file gives it.
  vz::cp::solution_settings command_file() {
    cpch1::meth0 = "gragg";
    cpin1::nmsts0 = 3;
    cpin1::mstsl0 = {0, 2, 4, 6};
    cplog4::autac0 = true;
    return {"gragg", 3, {0, 2, 4, 6}, 4, true, true, true, true, true};
  }
};

// Without a step count of its own the approximate run takes as many Euler steps as the Command
// file's calculations together; the accurate run gets the Command file's settings back, the
// Equations file switch cleared.
TEST_F(ComplementarityRuns, SettingsOfTheTwoRuns) {
  struct row {
    std::int32_t cpstar;
    bool cpskac, wtalls;
    std::int32_t steps, nmstps;
    bool dowr, dods;
  };
  for (const row& r : {row{0, false, false, 12, 1, false, false}, row{5, false, true, 5, 1, true, false},
                       row{0, true, false, 12, 4, true, true}}) {
    SCOPED_TRACE(r.cpstar);
    clear_output();
    vz::cp::solution_settings s = command_file();
    vz::errmes_t e;
    kvcppr("approx", {.cpstar = r.cpstar, .cpskac = r.cpskac, .wtalls = r.wtalls}, s, e);
    EXPECT_EQ(s.method, "euler");
    EXPECT_EQ(s.nmstsl, 1);
    EXPECT_EQ(s.mstsl[1], r.steps);
    EXPECT_EQ(s.nmstps, r.nmstps);
    EXPECT_FALSE(s.extrap || s.autacc);
    EXPECT_EQ(s.dowr, r.dowr);
    EXPECT_EQ(s.dods, r.dods);
    EXPECT_NE(out().find("===> Beginning approximate complementarity run (" + std::to_string(r.steps) +
                         "-step Euler)."),
              std::string::npos);
    kvcppr("accurate", {}, s, e);
    EXPECT_EQ(s.method, "gragg");
    EXPECT_EQ(s.nmstsl, 3);
    EXPECT_EQ(s.mstsl, (std::array<std::int32_t, 4>{0, 2, 4, 6}));
    EXPECT_EQ(s.nmstps, 4);
    EXPECT_TRUE(s.extrap && s.autacc && s.dowr && s.dods);
    EXPECT_FALSE(s.svef);
  }
}

// An existing Equations file and runs without levels results are refused on the first subinterval.
TEST_F(ComplementarityRuns, SettingsThatCannotWorkAreRefused) {
  struct row {
    vz::cp::run_switches in;
    int code;
    const char* message;
  };
  for (const row& r : {row{{.usoebc = true}, 1, "E-Using old Eq/BCV not allowed with complementarities"},
                       row{{.dolev = false}, 1, "E-Ignoring levels results not allowed with complementarities"},
                       row{{.dolev = false, .ksinta = 2}, 0, ""}}) {
    SCOPED_TRACE(r.message);
    clear_output();
    vz::cp::solution_settings s = command_file();
    vz::errmes_t e;
    if (r.code == 0) {
      kvcppr("approx", r.in, s, e);
      EXPECT_EQ(s.method, "euler");
      continue;
    }
    EXPECT_EQ(exit_code_of([&] { kvcppr("approx", r.in, s, e); }), r.code);
    EXPECT_NE(out().find(r.message), std::string::npos) << out();
    EXPECT_EQ(s.method, "gragg");
  }
  vz::cp::solution_settings s = command_file();
  vz::errmes_t e;
  EXPECT_EQ(exit_code_of([&] { kvcppr("both", {}, s, e); }), 4);
}

// An accepted step: the next one has the ordinary length, cut to end the run exactly; the last one
// leaves the lengths alone.
TEST_F(ComplementarityRuns, AnAcceptedStep) {
  struct row {
    double cpslen, cpsdon, cpslor;
    double want_len, want_done, want_total;
  };
  for (const row& r : {row{0.25, 0.25, 0.25, 0.25, 0.5, 0.75}, row{0.1, 0.5, 0.25, 0.25, 0.6, 0.85},
                       row{0.2, 0.6, 0.25, 0.2, 0.8, 1.0},  // cut: 0.8 + 0.25 passes the end
                       row{0.25, 0.49999996, 0.25, 0.25, 0.74999996, 0.99999996},
                       row{0.25, 0.5, 0.24999996, 0.24999996, 0.75, 1.0}}) {
    bool cprdos = false, cprds2 = true;
    std::int32_t lfnowr = 7, strhnz = 3;
    double cpslen = r.cpslen, cpsdon = r.cpsdon, cpstot = -1.0, cpslfr = 1.0;
    vz::errmes_t e;
    kvcprs(cprdos, cprds2, false, lfnowr, cpslen, cpsdon, cpstot, r.cpslor, cpslfr, 0.1F, false, strhnz, 0, e);
    EXPECT_FALSE(cprds2);
    EXPECT_DOUBLE_EQ(cpsdon, r.want_done);
    EXPECT_DOUBLE_EQ(cpslen, r.want_len);
    // 0.99999996 is at least 0.9999995 (single precision): the run ends with this step.
    EXPECT_DOUBLE_EQ(cpstot, r.want_total >= static_cast<double>(0.9999995F) ? 1.0 : r.want_total) << r.cpsdon;
    EXPECT_DOUBLE_EQ(cpdbl3::cpslenpreviousstep, r.cpslen);
  }
  // The step that completes the run.
  bool cprdos = false, cprds2 = false;
  std::int32_t lfnowr = 7, strhnz = 3;
  double cpslen = 0.25, cpsdon = 0.75, cpstot = 1.0, cpslfr = 1.0;
  cpdbl3::cpslenpreviousstep = 0.125;
  vz::errmes_t e;
  kvcprs(cprdos, cprds2, false, lfnowr, cpslen, cpsdon, cpstot, 0.25, cpslfr, 0.1F, false, strhnz, 0, e);
  EXPECT_EQ(cpsdon, 1.0);
  EXPECT_EQ(cpslen, 0.25);
  EXPECT_EQ(cpdbl3::cpslenpreviousstep, 0.125);
}

// A step to redo: first shortened to where the state changed, but not below the least fraction;
// redone again, lengthened a little (more, the shorter the step).
TEST_F(ComplementarityRuns, AStepToRedo) {
  struct row {
    bool second;
    double cpslen, cpslfr;
    float cpslmf;
    double want_len, want_fraction;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const row& r : {
           row{false, 0.2, 0.01, 0.1F, 0.2 * static_cast<double>(0.1F), static_cast<double>(0.1F)},
           row{false, 0.2, 0.3, 0.1F, 0.2 * static_cast<double>(0.3F), static_cast<double>(0.3F)},
           row{false, 0.2, 0.01, nan, 0.2 * static_cast<double>(0.01F), static_cast<double>(0.01F)},
           row{true, 0.05, 0.5, 0.1F, 0.05 * static_cast<double>(1.01F), 0.5 * static_cast<double>(1.01F)},
           row{true, 0.0005, 0.5, 0.1F, 0.0005 * static_cast<double>(1.08F), 0.5 * static_cast<double>(1.08F)},
           row{true, 0.00005, 0.5, 0.1F, 0.00005 * static_cast<double>(1.15F), 0.5 * static_cast<double>(1.15F)},
           row{true, 0.000005, 0.5, 0.1F, 0.000005 * static_cast<double>(1.3F), 0.5 * static_cast<double>(1.3F)},
       }) {
    SCOPED_TRACE(r.cpslen);
    clear_output();
    bool cprdos = true, cprds2 = r.second;
    std::int32_t lfnowr = 7, strhnz = 3;
    double cpslen = r.cpslen, cpsdon = 0.5, cpstot = 0.0, cpslfr = r.cpslfr;
    vz::errmes_t e;
    kvcprs(cprdos, cprds2, true, lfnowr, cpslen, cpsdon, cpstot, 0.25, cpslfr, r.cpslmf, false, strhnz, 0, e);
    EXPECT_TRUE(cprdos);
    EXPECT_NEAR(cpslen, r.want_len, 1e-15);
    EXPECT_NEAR(cpslfr, r.want_fraction, 1e-12);
    EXPECT_DOUBLE_EQ(cpstot, 0.5 + cpslen);
    EXPECT_EQ(lfnowr, 0);
    EXPECT_NE(out().find("(Redoing this step to change state more gradually.)"), std::string::npos);
  }
  // A redo that would pass the end is cut to it; debug switch 190 ignores the least fraction.
  kvdebg::debg(190) = 1;
  bool cprdos = true, cprds2 = false;
  std::int32_t lfnowr = 7, strhnz = 3;
  double cpslen = 0.4, cpsdon = 0.9, cpstot = 0.0, cpslfr = 0.01;
  vz::errmes_t e;
  kvcprs(cprdos, cprds2, false, lfnowr, cpslen, cpsdon, cpstot, 0.25, cpslfr, 0.5F, false, strhnz, 0, e);
  EXPECT_DOUBLE_EQ(cpslen, 0.4 * 0.01);
  EXPECT_EQ(lfnowr, 7);
}

}  // namespace VZ_TEST_FILE
}  // namespace
