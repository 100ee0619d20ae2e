// The main program's loops on the model program of the kit's tiny model (tests/tiny_program), run
// as a separate process on its kit instance and on Command files written here. The model's levels
// solution is known in closed form: with a shock of s percent to VALUE(c,r),
//   p_TOTAL(r)   = 100 * (SUM(c, VALUE(c,r) * (1 + s(c,r)/100)) / SUM(c, VALUE(c,r)) - 1),
//   p_PRICE(c,r) = 100 * ((1 + s(c,r)/100)^ELAS - 1),
// and the updated VALUE(c,r) = VALUE(c,r) * (1 + s(c,r)/100). Every result is read back from the
// Solution file and the updated data and compared with these, evaluated here in double precision
// from the base data the kit writes.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <thread>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/os_process.hpp"
#include "core/unit_pool.hpp"
#include "ha_out.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_file_util.hpp"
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
    {
      std::int32_t u = 0;
      vz::errmes_t e;
      vzunit("new", u, e);
      modelkit::ha_out out(u, (dir() / "data.har").string());
      out.texts("REG", {"r001", "r002", "r003"}, 12, "Regions");
      out.texts("COM", {"food", "fibre"}, 12, "Commodities");
      out.reals("VAL", std::vector<float>(6, f.value), {{"COM", {"food", "fibre"}}, {"REG", {"r001", "r002", "r003"}}},
                "VALUE", "VALUE");
      if (f.with_elas) out.reals("ELAS", {f.elas}, {}, "ELAS", "ELAS");
      out.close();
    }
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

// Gragg 2-4-6 with servants doing calculations 2 and 3 (with debug switch 145 calculations 1 and 2,
// the master skipping the rest of its first after the first solve) gives every value of the
// Solution file and of the updated data bit for bit as the run that does all three itself, in one
// subinterval, over two and three (the servants of a later subinterval starting from the master's
// updated values) and under automatic accuracy; the servants' folders go at the end.
TEST_F(TinyProgram, ServantsGiveTheSameResultsBitForBit) {
  struct servant_case {
    experiment x;
    std::string statement;
    std::vector<std::string> words;
    std::vector<std::int32_t> by_servants;  // the calculations the servants do
  };
  const experiment one{.method = "gragg", .steps = "2 4 6"};
  const experiment two{.method = "gragg", .steps = "2 4 6", .subintervals = 2};
  const experiment three{.method = "gragg", .steps = "2 4 6", .subintervals = 3};
  const experiment automatic{.method = "gragg", .steps = "2 4 6", .subintervals = 2, .automatic = true};
  std::vector<servant_case> cases{{one, "servants = 2 ;", {}, {2, 3}},
                                  {one, "servants = 2 ;", {"-deb=145"}, {1, 2}},
                                  {one, "servants = 1 ;", {}, {3}},
                                  {one, "servants = 1 ;", {"-deb=145"}, {2}},
                                  {two, "servants = 2 ;", {}, {2, 3}},
                                  {three, "servants = 2 ;", {"-deb=145"}, {1, 2}},
                                  {three, "servants = 1 ;", {}, {3}},
                                  {automatic, "servants = 2 ;", {}, {2, 3}},
                                  // The attempt fails in the master, then in a servant (whose
                                  // Master Stop file says "outrange"), and is redone.
                                  {automatic, "servants = 2 ;", {"-csiflud=1,1"}, {2, 3}},
                                  {automatic, "servants = 2 ;", {"-csiflud=2,2"}, {2, 3}},
                                  {automatic, "servants = 2 ;", {"-deb=145", "-csiflud=2,1"}, {1, 2}}};
  // Debug switch 142 steps master and servants by hand, but never waits for input that is no
  // terminal (the programs share this test's input).
  if (::isatty(STDIN_FILENO) == 0) cases.push_back({one, "servants = 2 ;", {"-deb=142"}, {2, 3}});
  for (const servant_case& c : cases) {
    SCOPED_TRACE(c.statement + (c.words.empty() ? "" : " " + c.words[0]) + " subintervals " +
                 std::to_string(c.x.subintervals) + (c.x.automatic ? " automatic" : ""));
    const std::string plain_cmf = command_file(c.x);
    ASSERT_EQ(run(plain_cmf, c.words), 0) << log();
    const std::vector<double> alone = results();
    const std::vector<double> alone_updated = updated_values();
    expect_near_relative(alone, exact(), 1.0e-5);
    ASSERT_EQ(run(plain_cmf + c.statement + "\n", c.words), 0) << log();
    const std::string text = log();
    EXPECT_EQ(text.find("[Skipping rest of first multi-step calc since will be done by a servant.]") != std::string::npos,
              c.by_servants[0] == 1);
    EXPECT_EQ(text.find("[Will not be a master.]"), std::string::npos);
    const bool fails = c.words.size() > 0 && c.words.back().rfind("-csiflud=", 0) == 0;
    if (fails) {
      const std::string k = c.words.back().substr(9, 1);
      EXPECT_NE(text.find("+++>  Redoing subinterval number " + k + "."), std::string::npos);
      const std::string calc = c.words.back().substr(11, 1);
      const bool by_servant = std::find(c.by_servants.begin(), c.by_servants.end(), std::stoi(calc)) != c.by_servants.end();
      EXPECT_EQ(text.find("has encountered") != std::string::npos, by_servant) << text;
      // A failure of the master's own calculation stops the servants at work.
      if (!by_servant)
        EXPECT_NE(text.find("[Master about to redo subint. Waiting for servants to finish.]"), std::string::npos);
    }
    if (!c.words.empty() && c.words[0] == "-deb=142")
      EXPECT_NE(text.find("Is master. C/R to continue"), std::string::npos);
    for (std::int32_t k = 1; k <= 3; ++k) {
      // Servants start again in every subinterval.
      const std::string started = "[Servant to do multi-step calculation " + std::to_string(k) + " started";
      std::int32_t starts = 0;
      for (std::size_t at = text.find(started); at != std::string::npos; at = text.find(started, at + 1)) ++starts;
      const bool by_servant = std::find(c.by_servants.begin(), c.by_servants.end(), k) != c.by_servants.end();
      if (c.x.automatic)
        EXPECT_EQ(starts > 0, by_servant) << "calculation " << k;
      else
        EXPECT_EQ(starts, by_servant ? c.x.subintervals : 0) << "calculation " << k;
    }
    const std::vector<double> with = results();
    ASSERT_EQ(with.size(), alone.size());
    for (std::size_t k = 0; k < alone.size(); ++k) EXPECT_EQ(with[k], alone[k]) << "component " << k + 1;
    EXPECT_EQ(updated_values(), alone_updated);
    for (const char* folder : {"case-ms1", "case-ms2", "case-ms3"}) EXPECT_FALSE(fs::exists(dir() / folder));
  }
}

// The processes whose parent is parent, with their command lines.
std::map<pid_t, std::string> children_of(pid_t parent) {
  std::map<pid_t, std::string> found;
  for (const fs::directory_entry& e : fs::directory_iterator("/proc")) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = slurp(e.path() / "stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 2));
    std::string state;
    pid_t ppid = 0;
    rest >> state >> ppid;
    if (ppid == parent) found[static_cast<pid_t>(std::stol(name))] = slurp(e.path() / "cmdline");
  }
  return found;
}

// Whether the process still runs (an ended one that nobody has collected yet counts as ended).
bool process_runs(pid_t pid) {
  const std::string stat = slurp(fs::path("/proc") / std::to_string(pid) / "stat");
  const std::size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// Starts the program as a master of two servants on a long Gragg run and waits until both
// servants run; the servants' process ids and command lines.
std::map<pid_t, std::string> start_master(const fs::path& dir, const std::string& cmf, vz::os::child_process& master) {
  std::ofstream(dir / "case.cmf", std::ios::binary) << cmf;
  const fs::path binary = fs::path(VZ_TINY_BINARY_DIR) / "tiny";
  master = vz::os::child_process(binary.string(), {binary.string(), "-cmf", "case.cmf", "-los", "run.log"},
                                 dir.string());
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!(fs::exists(dir / "case-ms2" / "servant-running.ms0") && fs::exists(dir / "case-ms3" / "servant-running.ms0")) &&
         !master.ended() && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return master.started() ? children_of(master.pid()) : std::map<pid_t, std::string>{};
}

// Waits up to seconds for the process to end.
bool ends_within(pid_t pid, int seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (process_runs(pid) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return !process_runs(pid);
}

// A servant killed while it runs ends the master within 10 seconds with an error that names the
// servant and its LOG file; the master ends the other servant, and no process is left.
TEST_F(TinyProgram, AKilledServantEndsTheMasterAndNoProcessIsLeft) {
  vz::os::child_process master;
  const std::map<pid_t, std::string> servants =
      start_master(dir(), command_file({.method = "gragg", .steps = "200 400 600", .extra = "servants = 2 ;\n"}), master);
  ASSERT_EQ(servants.size(), 2u) << log();
  pid_t victim = 0;
  for (const auto& [pid, cmdline] : servants)
    if (cmdline.find("-servant2=case-ms2") != std::string::npos) victim = pid;
  ASSERT_NE(victim, 0);
  ASSERT_EQ(::kill(victim, SIGKILL), 0);
  ASSERT_TRUE(ends_within(master.pid(), 10)) << "the master still runs 10 s after its servant was killed";
  EXPECT_NE(master.wait(), 0);
  const std::string text = log();
  EXPECT_NE(text.find("servant running multi-step calculation 2"), std::string::npos) << text;
  EXPECT_NE(text.find("has terminated abnormally."), std::string::npos) << text;
  EXPECT_NE(text.find("see its LOG file \"case-ms2/servant-log.ms0\""), std::string::npos) << text;
  EXPECT_NE(text.find("(E-Servant job has terminated abnormally)"), std::string::npos) << text;
  for (const auto& [pid, cmdline] : servants) EXPECT_FALSE(process_runs(pid)) << cmdline;
  // The failed servant's LOG stays for the user.
  EXPECT_TRUE(fs::exists(dir() / "case-ms2" / "servant-log.ms0"));
}

// A servant that stops on an error of its own (here its Solution file cannot be made, a folder
// standing in its place) tells its master, which stops with its own message; a servant folder
// that was there before the run keeps what the run did not make.
TEST_F(TinyProgram, AServantsErrorStopsTheMasterAndLeavesOthersFiles) {
  fs::create_directories(dir() / "case-ms2" / "servant-output.sl4");
  std::ofstream(dir() / "case-ms2" / "keep.txt") << "the user's\n";
  ASSERT_EQ(run(command_file({.method = "gragg", .steps = "2 4 6", .extra = "servants = 2 ;\n"})), 1) << log();
  const std::string text = log();
  EXPECT_NE(text.find("Servant running KMSTSL=2 has had fatal error"), std::string::npos) << text;
  EXPECT_NE(text.find("(E-Stopping because a servant has stopped with fatal error)"), std::string::npos) << text;
  EXPECT_EQ(slurp(dir() / "case-ms2" / "keep.txt"), "the user's\n");
  EXPECT_TRUE(fs::is_directory(dir() / "case-ms2" / "servant-output.sl4"));
  std::string line;
  std::ifstream(dir() / "case-ms2" / "master-stop") >> line;
  EXPECT_EQ(line.substr(0, 2), "E-");
}

// A master killed while its servants run leaves none of them running for long: each sees at its
// next pass that its master has gone and ends.
TEST_F(TinyProgram, ServantsOfAKilledMasterEnd) {
  vz::os::child_process master;
  const std::map<pid_t, std::string> servants =
      start_master(dir(), command_file({.method = "gragg", .steps = "200 400 600", .extra = "servants = 2 ;\n"}), master);
  ASSERT_EQ(servants.size(), 2u) << log();
  master.kill_now();
  master.wait();
  for (const auto& [pid, cmdline] : servants) EXPECT_TRUE(ends_within(pid, 10)) << cmdline;
}

// A Command file (and so a Solution-file stem and the servants' folders) named with blanks,
// quotes, ";" and "$" works as any other and runs no command: nothing the name would run in a
// shell is run.
TEST_F(TinyProgram, AServantFolderNamedWithShellCharactersRunsNoCommand) {
  const std::string stem = "a b'c;touch pwned;$HOME";
  std::ofstream(dir() / (stem + ".cmf"), std::ios::binary)
      << command_file({.method = "gragg", .steps = "2 4 6", .extra = "servants = 2 ;\n"});
  const fs::path binary = fs::path(VZ_TINY_BINARY_DIR) / "tiny";
  vz::os::child_process child(binary.string(), {binary.string(), "-cmf", stem + ".cmf", "-los", "run.log"},
                              dir().string());
  ASSERT_TRUE(child.started());
  ASSERT_EQ(child.wait(), 0) << log();
  EXPECT_NE(log().find("[Servant to do multi-step calculation 3 started"), std::string::npos);
  expect_near_relative(reals(stem + ".sl4", "CUMS", 9), exact(), 1.0e-5);
  EXPECT_FALSE(fs::exists(dir() / "pwned"));
  for (const fs::directory_entry& e : fs::directory_iterator(dir()))
    EXPECT_EQ(e.path().filename().string().find("-ms"), std::string::npos) << e.path();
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
