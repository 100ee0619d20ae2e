// The main program's loops on the model program of the kit's tiny model (tests/tiny_program), run
// as a separate process on its kit instance and on Command files written here. The model's levels
// solution is known in closed form: with a shock of s percent to VALUE(c,r),
//   p_TOTAL(r)   = 100 * (SUM(c, VALUE(c,r) * (1 + s(c,r)/100)) / SUM(c, VALUE(c,r)) - 1),
//   p_PRICE(c,r) = 100 * ((1 + s(c,r)/100)^ELAS - 1),
// and the updated VALUE(c,r) = VALUE(c,r) * (1 + s(c,r)/100). Every result is read back from the
// Solution file and the updated data and compared with these, evaluated here in double precision
// from the base data the kit writes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/os_process.hpp"
#include "core/unit_pool.hpp"
#include "ha_out.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_file_util.hpp"
#include "headerarray/ha_general.hpp"
#include "instance_files.hpp"
#include "support/vz_test.hpp"
#include "tiny/model_description.hpp"

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t ncom = 2, nreg = 3;
// The shocks of p_VALUE(c,r), c fastest.
const std::vector<double> shocks = {10, 20, 30, 40, 50, 60};

double base_value(std::int32_t c, std::int32_t r) { return modelkit::base_value(1, (r - 1) * ncom + (c - 1)); }
double elas() { return modelkit::base_value(4, 0); }
double shock(std::int32_t c, std::int32_t r) { return shocks[static_cast<std::size_t>((r - 1) * ncom + c - 1)]; }

// The exact answers in the order of the Solution file's cumulative results (the endogenous
// components in variable order): p_TOTAL(r), then p_PRICE(c,r).
std::vector<double> exact() {
  std::vector<double> x;
  for (std::int32_t r = 1; r <= nreg; ++r) {
    double before = 0.0, after = 0.0;
    for (std::int32_t c = 1; c <= ncom; ++c) {
      before += base_value(c, r);
      after += base_value(c, r) * (1.0 + shock(c, r) / 100.0);
    }
    x.push_back(100.0 * (after / before - 1.0));
  }
  for (std::int32_t r = 1; r <= nreg; ++r)
    for (std::int32_t c = 1; c <= ncom; ++c) x.push_back(100.0 * (std::pow(1.0 + shock(c, r) / 100.0, elas()) - 1.0));
  return x;
}

// The updated VALUE(c,r), c fastest.
std::vector<double> updated_exact() {
  std::vector<double> x;
  for (std::int32_t r = 1; r <= nreg; ++r)
    for (std::int32_t c = 1; c <= ncom; ++c) x.push_back(base_value(c, r) * (1.0 + shock(c, r) / 100.0));
  return x;
}

// The one-step (Johansen) answers of the linearised model.
std::vector<double> linear() {
  std::vector<double> x;
  for (std::int32_t r = 1; r <= nreg; ++r) {
    double total = 0.0, weighted = 0.0;
    for (std::int32_t c = 1; c <= ncom; ++c) {
      total += base_value(c, r);
      weighted += base_value(c, r) * shock(c, r);
    }
    x.push_back(weighted / total);
  }
  for (std::int32_t r = 1; r <= nreg; ++r)
    for (std::int32_t c = 1; c <= ncom; ++c) x.push_back(elas() * shock(c, r));
  return x;
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct experiment {
  std::string method = "euler";
  std::string steps = "1";
  std::int32_t subintervals = 1;
  bool automatic = false;
  std::string extra;  // more statements
};

class TinyProgram : public vz::test::VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    const std::string why = modelkit::write_instance(tiny_model::description, tiny_model::example, dir().string(), 1);
    ASSERT_EQ(why, "");
  }

  static std::string command_file(const experiment& x) {
    std::ostringstream s;
    s << "verbal description = a test of the loops ;\n"
      << "file DATA = data.har ;\nupdated file DATA = <cmf>-data.upd ;\n"
      << "exogenous p_VALUE ;\nrest endogenous ;\n"
      << "method = " << x.method << " ;\nsteps = " << x.steps << " ;\n";
    if (x.subintervals > 1) s << "subintervals = " << x.subintervals << " ;\n";
    if (x.automatic) s << "automatic accuracy = yes ;\naccuracy figures = 4 ;\naccuracy percent = 90 ;\n";
    s << "shock p_VALUE = 10 20 30 40 50 60 ;\n" << x.extra;
    return s.str();
  }

  // Runs the program on the Command file "case.cmf" holding cmf; its exit code.
  int run(const std::string& cmf, const std::vector<std::string>& more = {}) {
    std::ofstream(dir() / "case.cmf", std::ios::binary) << cmf;
    const fs::path binary = fs::path(VZ_TINY_BINARY_DIR) / "tiny";
    std::vector<std::string> args{binary.string(), "-cmf", "case.cmf", "-los", "run.log"};
    args.insert(args.end(), more.begin(), more.end());
    vz::os::child_process child(binary.string(), args, dir().string());
    if (!child.started()) return -1;
    return child.wait();
  }
  std::string log() { return slurp(dir() / "run.log"); }

  // A real header of a Header Array file (rows x cols), as one vector of its values.
  std::vector<double> reals(const std::string& file, const std::string& header, std::int32_t rows,
                            std::int32_t cols = 1) {
    const std::int32_t n = rows * cols;
    std::int32_t u = 0;
    vz::errmes_t e;
    vzunit("new", u, e);
    vz::ha::test::open_har(u, (dir() / file).string(), true);
    std::vector<float> v(static_cast<std::size_t>(n), -999.0F);
    vz::ftext<70> ln;
    getrmc(u, header, v.data(), rows, cols, 0, 0, ln, e);
    vz::ha::test::close_har(u);
    return std::vector<double>(v.begin(), v.end());
  }
  std::vector<double> results() { return reals("case.sl4", "CUMS", 9); }

  // The data file with these values of VALUE (c fastest) and of ELAS (no header when none).
  void write_data(const std::vector<float>& values, std::optional<float> elasticity) {
    std::int32_t u = 0;
    vz::errmes_t e;
    vzunit("new", u, e);
    modelkit::ha_out out(u, (dir() / "data.har").string());
    out.texts("REG", {"r001", "r002", "r003"}, 12, "Regions");
    out.texts("COM", {"food", "fibre"}, 12, "Commodities");
    out.reals("VAL", values, {{"COM", {"food", "fibre"}}, {"REG", {"r001", "r002", "r003"}}}, "VALUE", "VALUE");
    if (elasticity) out.reals("ELAS", {*elasticity}, {}, "ELAS", "ELAS");
    out.close();
  }
  std::vector<double> updated_values() { return reals("case-data.upd", "VAL", ncom, nreg); }

  // The largest error of the results against the exact answers.
  double largest_error(const std::vector<double>& got) {
    const std::vector<double> want = exact();
    double e = 0.0;
    for (std::size_t k = 0; k < want.size(); ++k) e = std::max(e, std::abs(got[k] - want[k]));
    return e;
  }
};

void expect_near_relative(const std::vector<double>& got, const std::vector<double>& want, double rel) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k)
    EXPECT_NEAR(got[k], want[k], rel * std::abs(want[k])) << "component " << k + 1;
}

// One Johansen step gives the linearised answers, and the updated values are the base values
// times (1 + cumulative percentage change / 100) of their levels variable.
TEST_F(TinyProgram, JohansenGivesTheLinearAnswersAndUpdatesTheLevels) {
  ASSERT_EQ(run(command_file({.method = "johansen"})), 0) << log();
  expect_near_relative(results(), linear(), 1.0e-5);
  expect_near_relative(updated_values(), updated_exact(), 1.0e-6);
}

// Euler's errors halve as the steps double; the updated values are exact whatever the steps,
// since the shocks of a percentage change compound to the whole shock.
TEST_F(TinyProgram, EulerErrorsHalveAsTheStepsDouble) {
  std::vector<double> errors;
  for (const char* steps : {"1", "2", "4"}) {
    ASSERT_EQ(run(command_file({.steps = steps})), 0) << steps << log();
    errors.push_back(largest_error(results()));
    expect_near_relative(updated_values(), updated_exact(), 1.0e-5);
  }
  EXPECT_GT(errors[0], 0.1);
  for (std::size_t k = 0; k + 1 < errors.size(); ++k) {
    EXPECT_GT(errors[k] / errors[k + 1], 1.7) << k;
    EXPECT_LT(errors[k] / errors[k + 1], 2.3) << k;
  }
}

// The midpoint method's errors fall with the square of the step length.
TEST_F(TinyProgram, MidpointErrorsFallWithTheSquareOfTheSteps) {
  std::vector<double> errors;
  for (const char* steps : {"2", "4"}) {
    ASSERT_EQ(run(command_file({.method = "midpoint", .steps = steps})), 0) << steps << log();
    errors.push_back(largest_error(results()));
  }
  EXPECT_GT(errors[0] / errors[1], 3.4);
  EXPECT_LT(errors[0] / errors[1], 4.6);
}

// Gragg 2-4-6, extrapolated, agrees with the exact answers to 5 significant figures over 1 to 3
// subintervals, and under automatic accuracy.
TEST_F(TinyProgram, GraggExtrapolatedAgreesToFiveFigures) {
  for (std::int32_t n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    ASSERT_EQ(run(command_file({.method = "gragg", .steps = "2 4 6", .subintervals = n})), 0) << log();
    expect_near_relative(results(), exact(), 1.0e-5);
    if (n > 1) EXPECT_NE(log().find("+++>  Beginning subinterval number " + std::to_string(n)), std::string::npos);
  }
  ASSERT_EQ(run(command_file({.method = "gragg", .steps = "2 4 6", .subintervals = 2, .automatic = true})), 0) << log();
  expect_near_relative(results(), exact(), 1.0e-5);
}

// Under automatic accuracy an attempt that fails (made to by the test word "-csiflud=" after the
// first calculation of subinterval 1 or 2) is redone shorter from the data at its start: the
// results and the updated data are those of the closed form all the same.
TEST_F(TinyProgram, ARedoneSubintervalStartsAgainFromItsData) {
  for (const char* word : {"-csiflud=1,1", "-csiflud=2,2"}) {
    SCOPED_TRACE(word);
    ASSERT_EQ(run(command_file({.method = "gragg", .steps = "2 4 6", .subintervals = 2, .automatic = true}), {word}), 0)
        << log();
    const std::string k = std::string(word).substr(9, 1);
    EXPECT_NE(log().find("+++>  Redoing subinterval number " + k + "."), std::string::npos) << log();
    expect_near_relative(results(), exact(), 1.0e-5);
    expect_near_relative(updated_values(), updated_exact(), 1.0e-5);
  }
}

// A closure swap: p_PRICE exogenous and shocked, p_VALUE endogenous; p_VALUE = 100 * ((1 +
// s/100)^(1/ELAS) - 1).
TEST_F(TinyProgram, ASwapClosure) {
  std::string cmf = command_file({.method = "gragg", .steps = "2 4 6"});
  cmf.replace(cmf.find("shock p_VALUE = 10 20 30 40 50 60 ;"), 36,
              "swap p_VALUE = p_PRICE ;\nshock p_PRICE = 10 20 30 40 50 60 ;");
  ASSERT_EQ(run(cmf), 0) << log();
  const std::vector<double> got = reals("case.sl4", "CUMS", 9);
  // The endogenous components in variable order: p_VALUE(c,r), then p_TOTAL(r).
  for (std::int32_t r = 1; r <= nreg; ++r)
    for (std::int32_t c = 1; c <= ncom; ++c) {
      const double want = 100.0 * (std::pow(1.0 + shock(c, r) / 100.0, 1.0 / elas()) - 1.0);
      EXPECT_NEAR(got[static_cast<std::size_t>((r - 1) * ncom + c - 1)], want, 1.0e-5 * want);
    }
}

// A pass that fails ends the run with its message and exit code, and leaves every input as it
// was: a header missing from the data, a division by zero in a formula.
TEST_F(TinyProgram, AFailingPassLeavesTheInputsUnchanged) {
  struct failure {
    const char* what;
    bool with_elas;
    float value;  // every VALUE
    float elas;
    bool price_exogenous;  // p_PRICE exogenous in place of p_VALUE
    const char* message;
  };
  // With ELAS 0 and p_PRICE exogenous, the rows of E_PRICE hold no endogenous entry: the
  // left-hand side is singular.
  for (const failure& f :
       {failure{"missing header", false, 1.0F, 0.5F, false, "ELAS"},
        failure{"division by zero", true, 0.0F, 0.5F, false, "(E-Division by zero in formula for SHARE)"},
        failure{"singular left-hand side", true, 1.0F, 0.0F, true,
                "(E-One row or column of LHS Matrix has no entries)"}}) {
    SCOPED_TRACE(f.what);
    write_data(std::vector<float>(6, f.value), f.with_elas ? std::optional<float>(f.elas) : std::nullopt);
    const std::string data = slurp(dir() / "data.har");
    std::string cmf = command_file({});
    if (f.price_exogenous) {
      cmf.replace(cmf.find("exogenous p_VALUE ;"), 19, "exogenous p_PRICE ;");
      cmf.replace(cmf.find("shock p_VALUE"), 13, "shock p_PRICE");
    }
    EXPECT_EQ(run(cmf), 1) << log();
    EXPECT_NE(log().find(f.message), std::string::npos) << log();
    EXPECT_EQ(slurp(dir() / "data.har"), data);
    EXPECT_EQ(slurp(dir() / "case.cmf"), cmf);
  }
}

}  // namespace

// Subtotals: one per commodity's shocks. They add up to the whole result, and a commodity's
// shock moves no other commodity's price.
TEST_F(TinyProgram, SubtotalsAddUpToTheWholeResult) {
  const std::string subtotals = "subtotal p_VALUE(\"food\",REG) = food ;\nsubtotal p_VALUE(\"fibre\",REG) = fibre ;\n";
  ASSERT_EQ(run(command_file({.method = "gragg", .steps = "2 4 6", .extra = subtotals})), 0) << log();
  const std::vector<double> whole = results(), food = reals("case.sl4", "001S", 9),
                            fibre = reals("case.sl4", "002S", 9);
  expect_near_relative(whole, exact(), 1.0e-5);
  for (std::size_t k = 0; k < whole.size(); ++k) EXPECT_NEAR(food[k] + fibre[k], whole[k], 1.0e-4 * std::abs(whole[k]));
  for (std::int32_t r = 1; r <= nreg; ++r) {
    const std::size_t food_price = static_cast<std::size_t>(nreg + (r - 1) * ncom);
    EXPECT_EQ(food[food_price + 1], 0.0);
    EXPECT_EQ(fibre[food_price], 0.0);
    EXPECT_NEAR(food[food_price], whole[food_price], 1.0e-5 * whole[food_price]);
  }
}

// The Command file's extra statements act in the pass: "xwrite TOTAL to terminal ;" writes the
// formula's values, the sums of the base values of each region.
TEST_F(TinyProgram, ExtraStatementsActInThePass) {
  ASSERT_EQ(run(command_file({.extra = "xwrite TOTAL to terminal ;\n"})), 0) << log();
  const std::string text = log();
  const std::size_t at = text.find("!   r001");
  ASSERT_NE(at, std::string::npos) << text;
  std::istringstream values(text.substr(text.find('\n', at)));
  for (std::int32_t r = 1; r <= nreg; ++r) {
    double got = 0.0, want = 0.0;
    values >> got;
    for (std::int32_t c = 1; c <= ncom; ++c) want += base_value(c, r);
    EXPECT_NEAR(got, want, 1.0e-6 * want) << r;
  }
}

// A run that asks for servants stops before its first pass, its files closed as after a failed run:
// no Solution file and no servant folder is left.
TEST_F(TinyProgram, ServantsStopTheRunBeforeItsFirstPass) {
  ASSERT_EQ(run(command_file({.method = "gragg", .steps = "2 4 6", .extra = "servants = 2 ;\n"})), 1) << log();
  EXPECT_NE(log().find("(E-Servants not available)"), std::string::npos) << log();
  EXPECT_EQ(log().find("Beginning the preliminary pass"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir() / "case.sl4"));
  for (const char* folder : {"case-ms1", "case-ms2", "case-ms3"}) EXPECT_FALSE(fs::exists(dir() / folder));
}

// Debug switch 161 adds one pass after the last of each calculation (none in the extrapolation
// stage); the results are those of the run without it.
TEST_F(TinyProgram, DebugSwitch161AddsOnePassPerCalculation) {
  ASSERT_EQ(run(command_file({.steps = "2 4"})), 0) << log();
  const std::vector<double> plain = results();
  ASSERT_EQ(run(command_file({.steps = "2 4"}), {"-deb=161"}), 0) << log();
  const std::string text = log();
  std::size_t n = 0;
  for (std::size_t at = text.find("[Doing extra pass"); at != std::string::npos;
       at = text.find("[Doing extra pass", at + 1))
    ++n;
  EXPECT_EQ(n, 2u);
  EXPECT_NE(text.find("Beginning pass number 5 of 4-pass calculation."), std::string::npos);
  EXPECT_EQ(results(), plain);
}

namespace {

// One header of the Homogeneity Report file read whole: its values (first index fastest), its set
// names, its coefficient name and long name.
struct report_header {
  std::vector<double> values;
  std::vector<std::string> sets;
  std::string coefficient, long_name;
};

report_header read_report_header(const fs::path& file, const std::string& header, const std::vector<std::int64_t>& dims) {
  std::int32_t u = 0;
  vz::errmes_t e;
  vzunit("new", u, e);
  vz::ha::test::open_har(u, file.string(), true);
  const vz::ha::test::real_header r = vz::ha::test::read_real_header(u, header, dims);
  vz::ha::test::close_har(u);
  report_header h{std::vector<double>(r.values.begin(), r.values.end()), {}, std::string(r.setel.csname.trimmed()),
                  r.long_name};
  for (std::size_t k = 0; k < dims.size(); ++k) h.sets.emplace_back(r.setel.setnames[k].trimmed());
  return h;
}

std::vector<std::string> read_strings(const fs::path& file, const std::string& header, std::int32_t n,
                                      std::int32_t len) {
  std::int32_t u = 0;
  vz::errmes_t e;
  vzunit("new", u, e);
  vz::ha::test::open_har(u, file.string(), true);
  std::vector<vz::ftext<17>> got(static_cast<std::size_t>(n));
  vz::ftext<70> ln;
  getcvc(u, header, got, n, 1, n, len, ln, e);
  vz::ha::test::close_har(u);
  std::vector<std::string> s;
  for (const auto& g : got) s.emplace_back(g.view());
  return s;
}

}  // namespace

// The equation homogeneity check on the first step. The test solution moves p_VALUE and p_TOTAL
// (value variables) by one per cent in both checks and p_PRICE (a price) in the nominal check only,
// so a row of E_TOTAL sums to TOTAL(r) - SUM(c, VALUE(c,r)) = 0 over the absolute values
// 2 * SUM(c, VALUE(c,r)), and a row of E_PRICE to 1 - ELAS (nominal) or -ELAS (real) over 1 + ELAS
// or ELAS. With ELAS = 1 the nominal check finds every row homogeneous; otherwise E_PRICE is not,
// and every one of its rows is reported. The simulation goes on to the usual answers.
TEST_F(TinyProgram, TheHomogeneityCheckReportsEachRowOfTheFirstStep) {
  struct check {
    const char* kind;
    char letter;
    bool unit_elasticity;
  };
  for (const check& k : {check{"nominal", 'n', true}, check{"nominal", 'n', false}, check{"real", 'r', false}}) {
    SCOPED_TRACE(std::string(k.kind) + (k.unit_elasticity ? ", ELAS 1" : ", ELAS of the kit"));
    std::vector<float> values;
    for (std::int32_t r = 1; r <= nreg; ++r)
      for (std::int32_t c = 1; c <= ncom; ++c) values.push_back(static_cast<float>(base_value(c, r)));
    const double e = k.unit_elasticity ? 1.0 : elas();
    write_data(values, static_cast<float>(e));
    const fs::path report = dir() / (std::string("case-") + k.letter + "homo-check.har");
    fs::remove(report);
    ASSERT_EQ(run(command_file({.extra = std::string("homogeneity check = ") + k.kind + " ;\n"})), 0) << log();
    const std::string text = log();
    EXPECT_NE(text.find(k.letter == 'r' ? " Begin checking REAL homogeneity" : " Begin checking NOMINAL homogeneity"),
              std::string::npos);
    EXPECT_NE(text.find("Have written equation row sum info to Homogeneity Report file:\n    " +
                        report.filename().string() + "."),
              std::string::npos)
        << text;
    ASSERT_TRUE(fs::exists(report));

    // The expected rows, in double precision from the data.
    const double price_sum = k.letter == 'n' ? 1.0 - e : -e;
    const double price_abs = k.letter == 'n' ? 1.0 + e : e;
    const double price_ratio = price_sum / price_abs;
    const report_header total = read_report_header(report, "0001", {nreg, 4});
    const report_header price = read_report_header(report, "0002", {ncom, nreg, 4});
    EXPECT_EQ(total.sets, (std::vector<std::string>{"REG", "Details"}));
    EXPECT_EQ(price.sets, (std::vector<std::string>{"COM", "REG", "Details"}));
    EXPECT_EQ(price.coefficient, "E_PRICE");
    EXPECT_EQ(price.long_name, "E_PRICE              All info available here");
    for (std::int32_t r = 1; r <= nreg; ++r) {
      const auto i = static_cast<std::size_t>(r - 1);
      const double sum = base_value(1, r) + base_value(2, r);
      EXPECT_NEAR(total.values[i], 0.0, 1.0e-6 * sum) << r;
      EXPECT_NEAR(total.values[2 * nreg + i], 2.0 * sum, 1.0e-6 * sum) << r;
      EXPECT_EQ(total.values[3 * nreg + i], 1.0);
    }
    const std::size_t rows = ncom * nreg;
    for (std::size_t i = 0; i < rows; ++i) {
      EXPECT_NEAR(price.values[i], price_sum, 1.0e-6) << i;
      EXPECT_NEAR(price.values[rows + i], price_ratio, 1.0e-6) << i;
      EXPECT_NEAR(price.values[2 * rows + i], price_abs, 1.0e-6) << i;
      EXPECT_EQ(price.values[3 * rows + i], 1.0);
    }
    // The summary: one row per block (all terms valued; largest error, its sum, ratio, terms).
    const report_header summary = read_report_header(report, "0000", {2, 5});
    EXPECT_EQ(summary.sets, (std::vector<std::string>{"CondEqNames", "SummaryInfo"}));
    EXPECT_EQ(summary.values[0], 1.0);
    EXPECT_EQ(summary.values[1], 1.0);
    EXPECT_LT(summary.values[2], 1.0e-6);
    const double price_error = price_abs >= 1.0 ? std::abs(price_ratio) : std::min(std::abs(price_ratio), std::abs(price_sum));
    EXPECT_NEAR(summary.values[3], price_error, 1.0e-6);
    if (price_error > 0.0) {
      EXPECT_NEAR(summary.values[5], price_sum, 1.0e-6);
      EXPECT_NEAR(summary.values[7], std::abs(price_ratio), 1.0e-6);
      EXPECT_NEAR(summary.values[9], price_abs, 1.0e-6);
      EXPECT_NE(text.find(" MaxErrorOkBlocks="), std::string::npos);
      EXPECT_NE(text.find(" for \"E_PRICE\"\n"), std::string::npos) << text;
    }
    EXPECT_EQ(read_strings(report, "VPQT", 3, 17),
              (std::vector<std::string>{"p_VALUE         v", "p_TOTAL         v", "p_PRICE         p"}));
    // The check changes nothing: one Euler step gives the linearised answers.
    expect_near_relative(results(), [&] {
      std::vector<double> x = linear();
      for (std::size_t i = nreg; i < x.size(); ++i) x[i] *= e / elas();
      return x;
    }(), 1.0e-5);
  }
}
