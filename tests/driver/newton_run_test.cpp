// Whole simulations by Newton's method, on the model program of the kit's levels model
// (tests/tiny_program/tiny_nwt_program.cpp), run as a separate process on data and Command files
// written here. The model's levels equations are TOTAL(r) = SUM(c, VALUE(c,r)) and
// PRICE(c,r) = VALUE(c,r)^ELAS, so after a shock of s percent to VALUE the exact updated data are
//   VALUE'(c,r) = VALUE(c,r) * (1 + s(c,r)/100),   TOTAL'(r) = SUM(c, VALUE'(c,r)),
//   PRICE'(c,r) = PRICE(c,r) * (1 + s(c,r)/100)^ELAS.
// An Euler step moves PRICE by ELAS times the step's percentage change of VALUE, so the Euler
// solution drifts from the levels equation; the Newton corrections bring it back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/unit_pool.hpp"
#include "ha_out.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_file_util.hpp"
#include "support/run_program.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;

constexpr std::int32_t ncom = 2, nreg = 3;
constexpr double elas = 0.5;
// Base values and shocks of VALUE(c,r), c fastest.
const std::vector<double> base = {10, 12, 8, 10, 15, 9};
const std::vector<double> shocks = {60, -40, 100, 25, -50, 80};

double value_after(std::size_t k) { return base[k] * (1.0 + shocks[k] / 100.0); }
double price_after(std::size_t k) { return std::pow(base[k], elas) * std::pow(1.0 + shocks[k] / 100.0, elas); }
double total_after(std::size_t r) { return value_after(2 * r) + value_after(2 * r + 1); }

class NewtonRun : public vz::test::VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    std::int32_t u = 0;
    vz::errmes_t e;
    vzunit("new", u, e);
    modelkit::ha_out out(u, (dir() / "data.har").string());
    const std::vector<modelkit::ha_out::dimension> dims = {{"COM", {"food", "fibre"}},
                                                           {"REG", {"r001", "r002", "r003"}}};
    out.texts("REG", {"r001", "r002", "r003"}, 12, "Regions");
    out.texts("COM", {"food", "fibre"}, 12, "Commodities");
    std::vector<float> value, price, total;
    for (std::size_t k = 0; k < base.size(); ++k) {
      value.push_back(static_cast<float>(base[k]));
      price.push_back(static_cast<float>(std::pow(base[k], elas)));
    }
    for (std::size_t r = 0; r < nreg; ++r) total.push_back(static_cast<float>(base[2 * r] + base[2 * r + 1]));
    out.reals("VAL", value, dims, "VALUE", "VALUE");
    out.reals("TOT", total, {{"REG", {"r001", "r002", "r003"}}}, "TOTAL", "TOTAL");
    out.reals("ELAS", {static_cast<float>(elas)}, {}, "ELAS", "ELAS");
    out.reals("PRC", price, dims, "PRICE", "PRICE");
    out.close();
  }

  static std::string command_file(const std::string& solution) {
    std::ostringstream s;
    s << "verbal description = levels drift ;\n"
      << "file DATA = data.har ;\nupdated file DATA = <cmf>-data.upd ;\n"
      << "exogenous p_VALUE $del_Newton ;\nrest endogenous ;\n"
      << solution << "shock p_VALUE = 60 -40 100 25 -50 80 ;\n";
    return s.str();
  }

  int run(const std::string& cmf) {
    std::ofstream(dir() / "case.cmf", std::ios::binary) << cmf;
    const fs::path binary = fs::path(VZ_TINY_BINARY_DIR) / "tiny_nwt";
    vz::test::run_options o;
    o.workdir = dir();
    const vz::test::program_run r = vz::test::run_program(binary.string(), {"-cmf", "case.cmf", "-los", "run.log"}, o);
    EXPECT_FALSE(r.timed_out);
    return r.exit_code;
  }
  std::string log() { return vz::test::slurp_file(dir() / "run.log"); }

  std::vector<float> header(const std::string& name, std::vector<std::int64_t> dims) {
    std::int32_t u = 0;
    vz::errmes_t e;
    vzunit("new", u, e);
    vz::ha::test::open_har(u, (dir() / "case-data.upd").string(), true);
    const vz::ha::test::real_header h = vz::ha::test::read_real_header(u, name, dims);
    vz::ha::test::close_har(u);
    return h.values;
  }

  // The largest relative distance of the updated data from the exact levels answer.
  double error_of_updated_data() {
    const std::vector<float> value = header("VAL", {ncom, nreg});
    const std::vector<float> price = header("PRC", {ncom, nreg});
    const std::vector<float> total = header("TOT", {nreg});
    EXPECT_EQ(value.size(), base.size());
    EXPECT_EQ(price.size(), base.size());
    EXPECT_EQ(total.size(), static_cast<std::size_t>(nreg));
    double worst = 0.0;
    for (std::size_t k = 0; k < std::min(price.size(), base.size()); ++k) {
      worst = std::max(worst, std::fabs(price[k] - price_after(k)) / price_after(k));
      worst = std::max(worst, std::fabs(value[k] - value_after(k)) / value_after(k));
    }
    for (std::size_t r = 0; r < std::min<std::size_t>(total.size(), nreg); ++r)
      worst = std::max(worst, std::fabs(total[r] - total_after(r)) / total_after(r));
    return worst;
  }
};

// Two Euler steps, each followed by one Newton correction, and two more corrections at the end:
// the run shows each correction and ends at the exact levels answer, far closer to it than the
// same two Euler steps without corrections, whose error is that of the first-order method.
TEST_F(NewtonRun, CorrectionsBringTheEulerSolutionBackToTheLevelsEquations) {
  // The model has the Newton variable, so even a run without Newton's method works out and reports
  // the Newton errors of the first pass (one per row of the system).
  ASSERT_EQ(run(command_file("method = euler ;\nsteps = 2 ;\n")), 0) << log();
  EXPECT_NE(log().find("Newton error terms (based on initial data)."), std::string::npos) << log();
  EXPECT_EQ(log().find("Beginning Newton correction step"), std::string::npos);
  const double euler_error = error_of_updated_data();
  // The shock is applied as a straight line in the levels: step j (of 2) moves VALUE by half the
  // shock's change, a fraction g(j) = (s/200) / (1 + (j-1)*s/200) of its value at the step's start,
  // and PRICE by the fraction ELAS * g(j).
  const std::vector<float> euler_price = header("PRC", {ncom, nreg});
  ASSERT_EQ(euler_price.size(), base.size());
  for (std::size_t k = 0; k < base.size(); ++k) {
    double want = std::pow(base[k], elas);
    for (int j = 1; j <= 2; ++j) want *= 1.0 + elas * (shocks[k] / 200.0) / (1.0 + (j - 1) * shocks[k] / 200.0);
    EXPECT_NEAR(euler_price[k], want, 1.0e-5 * want) << k;
  }

  ASSERT_EQ(run(command_file("method = newton ;\nsteps = 2 ;\nnewton shock = yes ;\n"
                             "newton steps-per-euler = 1 ;\nnewton extra-steps-at-end = 2 ;\n")),
            0)
      << log();
  const std::string text = log();
  // One correction after the first step, one plus the two extra after the second, in this order.
  std::size_t at = 0;
  for (const char* message :
       {"(Newton correction added to shocks for each euler step.)", "[This is actual Euler step number 1.]",
        "Beginning Newton correction step number 1 after 1 Euler steps.", "[This is actual Euler step number 2.]",
        "Beginning Newton correction step number 1 after 2 Euler steps.",
        "Beginning Newton correction step number 2 after 2 Euler steps.",
        "Beginning Newton correction step number 3 after 2 Euler steps.", "(The program has completed without error.)"}) {
    at = text.find(message, at);
    ASSERT_NE(at, std::string::npos) << message << "\n" << text;
  }
  EXPECT_EQ(text.find("Beginning Newton correction step number 4"), std::string::npos);
  EXPECT_EQ(text.find("Beginning Newton correction step number 2 after 1"), std::string::npos);
  const double newton_error = error_of_updated_data();
  std::cout << "[ errors   ] two Euler steps " << euler_error << ", with Newton corrections " << newton_error << '\n';

  // Two Euler steps of these shocks miss the price by several percent; the corrections leave an
  // error of the order of the single-precision data.
  EXPECT_GT(euler_error, 1.0e-2) << "Euler error " << euler_error;
  EXPECT_LT(newton_error, 1.0e-4) << "Newton error " << newton_error << ", Euler error " << euler_error;
  EXPECT_LT(newton_error, euler_error / 100.0);
}

// What Newton's method cannot do is refused before the simulation, as the user's error: subtotals,
// and Newton corrections under another method than Euler's. No Solution file is left.
TEST_F(NewtonRun, WhatItCannotDoIsRefused) {
  struct refusal {
    const char* what;
    const char* solution;
    const char* message;
  };
  for (const refusal r : {refusal{"subtotals", "method = newton ;\nsteps = 2 ;\nsubtotal p_VALUE = all ;\n",
                                  "(E-Subtotals and Newton's method not compatible)"},
                          refusal{"newton corrections under gragg", "method = gragg ;\nsteps = 2 4 6 ;\nNWT = yes ;\n",
                                  "(E - Newton solution needs Euler method)"}}) {
    SCOPED_TRACE(r.what);
    fs::remove(dir() / "case.sl4");
    EXPECT_EQ(run(command_file(r.solution)), 1) << log();
    EXPECT_NE(log().find(r.message), std::string::npos) << log();
    EXPECT_FALSE(fs::exists(dir() / "case.sl4"));
  }
}

// "report newton errors = final ;" runs a post-simulation job whose pass builds the equations on
// the updated data and reports their Newton errors: those of the levels equations at the end of
// two Euler steps, 100 (LOGE(PRICE') - ELAS LOGE(VALUE')) for the price of each component (the
// Euler price drifting from the levels equation) and 0 for the totals, each listed with its
// equation, their sum of absolute values and the largest. The results are those of the run
// without the report, and the job, which writes no sets, leaves the sets in the Solution file.
TEST_F(NewtonRun, TheNewtonErrorsAtTheEndComeFromThePostSimulationJob) {
  ASSERT_EQ(run(command_file("method = euler ;\nsteps = 2 ;\nreport newton errors = final ;\n")), 0) << log();
  const std::string text = log();
  const std::size_t start = text.find("Final Newton error terms (based on updated data).");
  ASSERT_NE(start, std::string::npos) << text;
  EXPECT_LT(text.find("---> Starting the Post-sim Job"), start);
  EXPECT_GT(text.find("[Finished the Post-sim Job.]"), start);
  const std::string report = text.substr(start, text.find("[Finished the Post-sim Job.]") - start);
  const char* com[] = {"food", "fibre"};
  const char* reg[] = {"r001", "r002", "r003"};
  double sum = 0.0, largest = 0.0;
  std::string largest_at;
  for (std::size_t k = 0; k < base.size(); ++k) {
    double euler_price = std::pow(base[k], elas);
    for (int j = 1; j <= 2; ++j) euler_price *= 1.0 + elas * (shocks[k] / 200.0) / (1.0 + (j - 1) * shocks[k] / 200.0);
    const double want = 100.0 * (std::log(euler_price) - elas * std::log(value_after(k)));
    const std::string equation = std::string("E_PRICE(\"") + com[k % 2] + "\",\"" + reg[k / 2] + "\")";
    const std::size_t at = report.find(" in equation " + equation + ".");
    ASSERT_NE(at, std::string::npos) << equation << "\n" << report;
    const std::size_t value_at = report.rfind("Newton error = ", at) + 15;
    EXPECT_NEAR(std::stod(report.substr(value_at, at - value_at)), want, 1.0e-4 * std::fabs(want) + 1.0e-4) << equation;
    sum += std::fabs(want);
    if (std::fabs(want) > largest) {
      largest = std::fabs(want);
      largest_at = equation;
    }
  }
  const std::string sum_line = "Sum of absolute values of the del_Newton terms is ";
  const std::size_t sum_at = report.find(sum_line);
  ASSERT_NE(sum_at, std::string::npos) << report;
  EXPECT_NEAR(std::stod(report.substr(sum_at + sum_line.size())), sum, 1.0e-4 * sum);
  EXPECT_NE(report.find("Largest $del_Newton term is in equation " + largest_at + "."), std::string::npos) << report;
  // The job changes no result: the updated price is the Euler price.
  const std::vector<float> price = header("PRC", {ncom, nreg});
  ASSERT_EQ(price.size(), base.size());
  for (std::size_t k = 0; k < base.size(); ++k) {
    double want = std::pow(base[k], elas);
    for (int j = 1; j <= 2; ++j) want *= 1.0 + elas * (shocks[k] / 200.0) / (1.0 + (j - 1) * shocks[k] / 200.0);
    EXPECT_NEAR(price[k], want, 1.0e-5 * want) << k;
  }
  std::int32_t u = 0;
  vz::errmes_t e;
  vzunit("new", u, e);
  vz::ha::test::open_har(u, (dir() / "case.sl4").string(), true);
  for (const char* h : {"STNM", "SSZ ", "STLB", "SIST", "STIM", "ELST", "STEL", "ELAD", "STTP"})
    EXPECT_TRUE(har_files::file_has_header(u, h)) << h;
  vz::ha::test::close_har(u);
}

}  // namespace VZ_TEST_FILE
}  // namespace
