// A simulation with a complementarity, on the model program of the kit's floor-price model
// (tests/tiny_program/tiny_cp_program.cpp), run as a separate process on data and Command files
// written here. The price paid FP(c,r) follows the market value VALUE(c,r) but never falls below
// 8, so after a shock of s percent to VALUE the exact answers are
//   VALUE'(c,r) = VALUE(c,r) * (1 + s(c,r)/100),  FP'(c,r) = max(VALUE'(c,r), 8),
//   CEXP'(c,r) = FP'(c,r) - VALUE'(c,r),
// and, the shock being applied as a straight line in the levels, a component whose value falls
// through 8 does so when the fraction t = (8/VALUE - 1) / (s/100) of the shock has been applied.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/os_process.hpp"
#include "core/unit_pool.hpp"
#include "ha_out.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_file_util.hpp"
#include "support/run_program.hpp"
#include "support/vz_test.hpp"

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t ncom = 2, nreg = 3, ncomp = ncom * nreg;
constexpr double floor_price = 8.0;
// Base values and shocks of VALUE(c,r), c fastest: components 1, 3 and 5 fall through the floor
// (at t = 2/3, 0.8 and 5/9 of the shock), components 2, 4 and 6 stay above it.
const std::vector<double> base = {10, 10, 10, 12, 10, 10};
const std::vector<double> shocks = {-30, -10, -25, -20, -36, -15};

double after(std::size_t k) { return base[k] * (1.0 + shocks[k] / 100.0); }
// The fraction of the shock at which component k reaches the floor (none: -1).
double crossing(std::size_t k) {
  const double t = (floor_price / base[k] - 1.0) / (shocks[k] / 100.0);
  return t > 0.0 && t < 1.0 ? t : -1.0;
}

std::string slurp(const fs::path& p) { return vz::test::slurp_file(p); }

class TinyComplementarity : public vz::test::VzTest {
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
    const std::vector<float> value(base.begin(), base.end());
    out.reals("VAL", value, dims, "VALUE", "VALUE");
    out.reals("ELAS", {0.5F}, {}, "ELAS", "ELAS");
    out.reals("FPRC", value, dims, "FPRICE", "FPRICE");
    out.reals("CEXP", std::vector<float>(ncomp, 0.0F), dims, "CEXP", "CEXP");
    out.close();
  }

  // The accurate run's method and steps.
  static std::string command_file(const std::string& solution) {
    std::ostringstream s;
    s << "verbal description = a floor price ;\n"
      << "file DATA = data.har ;\nupdated file DATA = <cmf>-data.upd ;\n"
      << "exogenous p_VALUE ;\nrest endogenous ;\n"
      << solution
      << "complementarity steps_approx_run = 4 ;\ncomplementarity redo_steps = yes ;\n"
      << "complementarity redo_step_min_fraction = 0.1 ;\n"
      << "shock p_VALUE = -30 -10 -25 -20 -36 -15 ;\n";
    return s.str();
  }

  int run(const std::string& cmf) {
    std::ofstream(dir() / "case.cmf", std::ios::binary) << cmf;
    const fs::path binary = fs::path(VZ_TINY_BINARY_DIR) / "tiny_cp";
    std::vector<std::string> args{binary.string(), "-cmf", "case.cmf", "-los", "run.log"};
    vz::os::child_process child(binary.string(), args, dir().string());
    if (!child.started()) return -1;
    return child.wait();
  }
  std::string log() { return slurp(dir() / "run.log"); }

  std::vector<float> header(const std::string& file, const std::string& name, std::vector<std::int64_t> dims) {
    std::int32_t u = 0;
    vz::errmes_t e;
    vzunit("new", u, e);
    vz::ha::test::open_har(u, (dir() / file).string(), true);
    const vz::ha::test::real_header h = vz::ha::test::read_real_header(u, name, dims);
    vz::ha::test::close_har(u);
    return h.values;
  }
};

// The numbers of a log line pattern, in order.
std::vector<double> numbers_after(const std::string& text, const std::string& pattern) {
  std::vector<double> v;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
    v.push_back(std::strtod((*it)[1].str().c_str(), nullptr));
  return v;
}

// The approximate run (4 Euler steps of 0.25): the first step with a state change is the third
// (0.5 to 0.75), where components 5 and 1 cross at fractions 2/9 and 2/3 of it; the step is redone
// to end just past the first crossing. Every crossing then ends a redone step, 1E-4 of the step
// first tried after it. The accurate run fixes the price paid at the floor where the approximate
// run ended there, and its result respects the bound; the SLC file holds the states. The accurate
// run takes the Command file's method: two Euler steps, or Gragg's method with extrapolation.
TEST_F(TinyComplementarity, TheApproximateRunFindsEachCrossingAndTheAccurateRunRespectsTheFloor) {
  for (const char* solution : {"method = euler ;\nsteps = 2 ;\n", "method = gragg ;\nsteps = 2 4 6 ;\n"}) {
    SCOPED_TRACE(solution);
    ASSERT_EQ(run(command_file(solution)), 0) << log();
    const std::string text = log();
    EXPECT_NE(text.find("===> Beginning approximate complementarity run (4-step Euler)."), std::string::npos);
    EXPECT_NE(text.find("===> Beginning accurate complementarity calculation."), std::string::npos);

    // The first state changes reported: those of the third step, before its redo.
    const std::vector<double> fractions = numbers_after(text, R"(Occurs after ([0-9.Ee+-]+) part of the step)");
    ASSERT_GE(fractions.size(), 2u);
    const double len = 0.25, start = 0.5;
    std::vector<double> first_two = {fractions[0], fractions[1]};
    std::sort(first_two.begin(), first_two.end());
    EXPECT_NEAR(first_two[0], (crossing(4) - start) / len, 1.0e-5);
    EXPECT_NEAR(first_two[1], (crossing(0) - start) / len, 1.0e-5);
    EXPECT_EQ(text.find("State change"), text.find("State change from 2 to 1", text.find("pass number 3 of")));

    // Every redone step ends just past a crossing: at t + 1E-4 of the step first tried (0.25 or, when
    // that was cut to end the run, less), and each crossing ends one.
    const std::vector<double> redone_ends =
        numbers_after(text, R"(Will have done ([0-9.Ee+-]+) by the end of this \(redone\) step)");
    std::vector<double> crossings;
    for (std::size_t k = 0; k < base.size(); ++k)
      if (crossing(k) > 0.0) crossings.push_back(crossing(k));
    std::sort(crossings.begin(), crossings.end());
    ASSERT_EQ(redone_ends.size(), crossings.size()) << text;
    for (std::size_t i = 0; i < crossings.size(); ++i) {
      EXPECT_GT(redone_ends[i], crossings[i]) << i;
      EXPECT_LT(redone_ends[i], crossings[i] + len * 1.0e-4 + 1.0e-6) << i;
    }

    // The accurate run's result: the closed form, the floor held to the tolerance (2E-5, relative).
    const std::vector<float> value = header("case-data.upd", "VAL", {ncom, nreg});
    const std::vector<float> fp = header("case-data.upd", "FPRC", {ncom, nreg});
    const std::vector<float> cexp = header("case-data.upd", "CEXP", {ncom, nreg});
    ASSERT_EQ(fp.size(), base.size());
    for (std::size_t k = 0; k < base.size(); ++k) {
      const double want = std::max(after(k), floor_price);
      EXPECT_NEAR(value[k], after(k), 1.0e-5 * after(k)) << k;
      EXPECT_NEAR(fp[k], want, 2.0e-5 * want) << k;
      EXPECT_GE(fp[k], floor_price * (1.0 - 2.0e-5)) << k;
      EXPECT_NEAR(cexp[k], want - after(k), 1.0e-4) << k;
    }

    // The SLC file: per component its states before and after, the price paid and the expression
    // before and after, and the floor.
    const std::vector<float> slc = header("case.slc", "C001", {ncom, nreg, 8});
    ASSERT_EQ(slc.size(), 8u * ncomp);
    auto at = [&](std::size_t k, std::size_t block) { return static_cast<double>(slc[k + block * ncomp]); };
    for (std::size_t k = 0; k < base.size(); ++k) {
      const double want = std::max(after(k), floor_price);
      EXPECT_EQ(at(k, 0), 2.0) << k;
      EXPECT_EQ(at(k, 1), crossing(k) > 0.0 ? 1.0 : 2.0) << k;
      EXPECT_NEAR(at(k, 2), base[k], 1.0e-6) << k;
      EXPECT_NEAR(at(k, 3), want, 2.0e-5 * want) << k;
      EXPECT_NEAR(at(k, 4), 0.0, 1.0e-6) << k;
      EXPECT_NEAR(at(k, 5), want - after(k), 1.0e-4) << k;
      EXPECT_EQ(at(k, 6), floor_price) << k;
      EXPECT_EQ(at(k, 7), floor_price) << k;
    }
  }
}

// Each subinterval has its approximate and accurate run, the accurate one starting from the
// data at the subinterval's start; automatic accuracy redoes the pair. The result is the closed
// form and the SLC file holds the states over the whole simulation.
TEST_F(TinyComplementarity, SeveralSubintervalsAndAutomaticAccuracy) {
  for (const char* solution : {"method = gragg ;\nsteps = 2 4 6 ;\nsubintervals = 2 ;\n",
                               "method = gragg ;\nsteps = 2 4 6 ;\nautomatic accuracy = yes ;\n"}) {
    SCOPED_TRACE(solution);
    ASSERT_EQ(run(command_file(solution)), 0) << log();
    const std::vector<float> fp = header("case-data.upd", "FPRC", {ncom, nreg});
    const std::vector<float> cexp = header("case-data.upd", "CEXP", {ncom, nreg});
    const std::vector<float> slc = header("case.slc", "C001", {ncom, nreg, 8});
    ASSERT_EQ(fp.size(), base.size());
    ASSERT_EQ(slc.size(), 8u * ncomp);
    for (std::size_t k = 0; k < base.size(); ++k) {
      const double want = std::max(after(k), floor_price);
      EXPECT_NEAR(fp[k], want, 2.0e-5 * want) << k;
      EXPECT_NEAR(cexp[k], want - after(k), 1.0e-4) << k;
      EXPECT_EQ(slc[k], 2.0F) << k;
      EXPECT_EQ(slc[k + ncomp], crossing(k) > 0.0 ? 1.0F : 2.0F) << k;
    }
  }
}

// A closure that makes the complementarity's variable exogenous is refused at the first step,
// with the count of such components.
TEST_F(TinyComplementarity, AnExogenousComplementarityVariableIsRefused) {
  std::string cmf = command_file("method = euler ;\nsteps = 2 ;\n");
  cmf.replace(cmf.find("exogenous p_VALUE ;"), 19, "exogenous c_FP ;");
  cmf.replace(cmf.find("shock p_VALUE"), 13, "shock c_FP");
  EXPECT_EQ(run(cmf), 1);
  const std::string text = log();
  EXPECT_NE(text.find("However, 6 such components are exogenous."), std::string::npos) << text;
  EXPECT_NE(text.find("E-Problem with closure/shocks and complementarities"), std::string::npos);
}

}  // namespace
