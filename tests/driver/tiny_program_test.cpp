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
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/os_process.hpp"
#include "core/runtime_random.hpp"
#include "core/state.hpp"
#include "core/unit_pool.hpp"
#include "ha_out.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_file_util.hpp"
#include "headerarray/har_files.hpp"
#include "headerarray/ha_general.hpp"
#include "instance_files.hpp"
#include "lu/residual_check.hpp"
#include "model/kvrun1.hpp"
#include "model/psimmod1.hpp"
#include "support/run_program.hpp"
#include "support/vz_test.hpp"
#include "tests/tiny_program/tiny_program.hpp"
#include "tiny_answers.hpp"
#include "tiny/model_description.hpp"

namespace {

namespace fs = std::filesystem;

using namespace tiny_answers;

std::string slurp(const fs::path& p) { return vz::test::slurp_file(p); }

// The position of text in the log after the start of the first pass of the simulation (npos when
// it does not come after it).
std::size_t after_first_pass(const std::string& log, const std::string& text) {
  const std::size_t pass = log.find("Beginning pass number 1 of");
  return pass == std::string::npos ? std::string::npos : log.find(text, pass);
}

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

struct experiment {
  std::string method = "euler";
  std::string steps = "1";
  std::int32_t subintervals = 1;
  bool automatic = false;
  std::string extra{};  // more statements
  std::string shock = "10 20 30 40 50 60";  // the shocks to p_VALUE, as the statement gives them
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
    s << "shock p_VALUE = " << x.shock << " ;\n" << x.extra;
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
  // The headers of a Header Array file.
  std::vector<std::string> headers(const std::string& file) {
    std::int32_t u = 0;
    vz::errmes_t e;
    vzunit("new", u, e);
    vz::ha::test::open_har(u, (dir() / file).string(), true);
    std::vector<std::string> h = har_files::get_headers_on_file(u);
    vz::ha::test::close_har(u);
    return h;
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
    if (n > 1) { EXPECT_NE(log().find("+++>  Beginning subinterval number " + std::to_string(n)), std::string::npos); }
  }
  ASSERT_EQ(run(command_file({.method = "gragg", .steps = "2 4 6", .subintervals = 2, .automatic = true})), 0) << log();
  expect_near_relative(results(), exact(), 1.0e-5);
}

// Under automatic accuracy an attempt that fails (made to by the test word "-csiflud=" after the
// first calculation of subinterval 1 or 2, or by "-csifludexsi=" after the updated data of
// subinterval 1 or 2, the last) is redone shorter from the data at its start: the results and the
// updated data are those of the closed form all the same.
TEST_F(TinyProgram, ARedoneSubintervalStartsAgainFromItsData) {
  struct failure {
    const char* word;
    const char* k;  // the subinterval redone
    const char* message;
  };
  const char* after_calculation = "[CONTSI,RTSIOK set false after this KMSTSL (command line).]";
  const char* after_updates = "[CONTSI,RTSIOK set false after KVUDEX (command line).]";
  for (const failure& f : {failure{"-csiflud=1,1", "1", after_calculation}, failure{"-csiflud=2,2", "2", after_calculation},
                           failure{"-csifludexsi=1", "1", after_updates}, failure{"-csifludexsi=2", "2", after_updates}}) {
    SCOPED_TRACE(f.word);
    ASSERT_EQ(run(command_file({.method = "gragg", .steps = "2 4 6", .subintervals = 2, .automatic = true}), {f.word}), 0)
        << log();
    const std::string k = f.k;
    const std::string text = log();
    EXPECT_EQ(count_of(text, f.message), 1u);
    EXPECT_LT(text.find(f.message), text.find("+++>  Redoing subinterval number " + k + "."));
    EXPECT_NE(log().find("+++>  Redoing subinterval number " + k + "."), std::string::npos) << log();
    expect_near_relative(results(), exact(), 1.0e-5);
    expect_near_relative(updated_values(), updated_exact(), 1.0e-5);
  }
}

// What the LOG of an automatic-accuracy run says of its attempts, in order.
struct attempt_verdict {
  std::int32_t subinterval = 0;
  bool sufficient = false;
  double percent = 0.0;     // the accuracy measured
  std::string deemed;       // the test word's line before the verdict, if any
  bool redone = false;      // followed by "Redoing subinterval number k."
  double from = 0.0, to = 0.0, completed = 0.0;  // a failed attempt's lengths, and the part done before it
};

std::vector<attempt_verdict> verdicts_of(const std::string& log) {
  std::vector<attempt_verdict> v;
  std::istringstream in(log);
  std::string line, deemed;
  std::smatch m;
  const std::regex verdict(R"(^  Accuracy for subinterval (\d+) (is sufficient|not sufficient) - accuracy was ([0-9.Ee+-]+) percent\.$)");
  const std::regex reducing(R"(^  Reducing subinterval length from ([0-9.Ee+-]+) to ([0-9.Ee+-]+)\.$)");
  const std::regex completed(R"(^  \[Have completed about ([0-9.Ee+-]+) percent of the simulation\.\]$)");
  const std::regex redoing(R"(^  \+\+\+>  Redoing subinterval number (\d+)\.$)");
  while (std::getline(in, line)) {
    if (line.find("[This subinterval deemed not sufficiently accurate (command line).]") != std::string::npos ||
        line.find("[This subinterval (would have been the last) deemed") != std::string::npos) {
      deemed = line.substr(line.find('['));
    } else if (std::regex_match(line, m, verdict)) {
      v.push_back({std::stoi(m[1]), m[2] == "is sufficient", std::stod(m[3]), deemed});
      deemed.clear();
    } else if (!v.empty() && std::regex_match(line, m, reducing)) {
      v.back().from = std::stod(m[1]);
      v.back().to = std::stod(m[2]);
    } else if (!v.empty() && std::regex_match(line, m, completed)) {
      v.back().completed = std::stod(m[1]) / 100.0;
    } else if (!v.empty() && std::regex_match(line, m, redoing)) {
      v.back().redone = std::stoi(m[1]) == v.back().subinterval;
    }
  }
  return v;
}

// The part of the simulation done after each accepted subinterval, from the AAL file.
std::vector<double> completed_parts(const std::string& aal) {
  std::vector<double> parts;
  std::istringstream in(aal);
  std::string line;
  std::smatch m;
  const std::regex done(R"(^ Subinterval (\d+)\. Completed ([0-9.Ee+-]+) percent\..*$)");
  while (std::getline(in, line))
    if (std::regex_match(line, m, done)) parts.push_back(std::stod(m[2]) / 100.0);
  return parts;
}

// The test words of automatic accuracy, given on the command line, fail the attempts they name,
// each once: "-aaflsi=k" the first test of subinterval k, "-aaflsia=n" the n-th attempt of the run
// (redone attempts counted, and only without "-aaflsi="), "-aafllast" the first attempt that would
// complete the simulation. Each such attempt prints its line, fails although every component was
// accurate, and is redone from where it started with the length that the measured accuracy gives,
// max(L / 2.5, (accuracy / 90) L / 1.5) for an attempt of length L (90 the percent the run asks
// for); the run ends with the results and updated data of the closed form all the same.
TEST_F(TinyProgram, TheAccuracyTestWordsFailTheAttemptsTheyName) {
  const std::string si = "[This subinterval deemed not sufficiently accurate (command line).]";
  const std::string last = "[This subinterval (would have been the last) deemed";
  // Where a failed attempt's length comes from: the first attempt of the run (1 / 2 subintervals),
  // the whole rest of the simulation, or the length its own failed attempt before it was cut to.
  enum class length_from { first, rest, redo };
  struct forced {
    std::int32_t subinterval;
    std::string line;
    length_from length;
  };
  struct words_case {
    std::vector<std::string> words;
    std::vector<forced> failures;  // in the order of the run
  };
  const std::vector<words_case> table = {
      {{}, {}},
      {{"-aaflsi=1"}, {{1, si, length_from::first}}},
      {{"-aaflsi=2"}, {{2, si, length_from::rest}}},
      {{"-aaflsi=9"}, {}},  // a subinterval the run does not reach
      {{"-aaflsia=1"}, {{1, si, length_from::first}}},
      {{"-aaflsia=2"}, {{2, si, length_from::rest}}},
      {{"-aafllast"}, {{2, last, length_from::rest}}},
      {{"-aaflsi=1", "-aafllast"}, {{1, si, length_from::first}, {3, last, length_from::rest}}},
      // The attempt word counts the redone attempt: attempt 3 is subinterval 2 again.
      {{"-aafllast", "-aaflsia=3"}, {{2, last, length_from::rest}, {2, si, length_from::redo}}},
      // With a subinterval word the attempt word does nothing.
      {{"-aaflsi=2", "-aaflsia=1"}, {{2, si, length_from::rest}}},
  };
  for (const words_case& c : table) {
    std::string label;
    for (const std::string& w : c.words) label += w + " ";
    SCOPED_TRACE(label);
    ASSERT_EQ(run(command_file({.method = "gragg", .steps = "2 4 6", .subintervals = 2, .automatic = true, .extra = ""}),
                  c.words),
              0)
        << log();
    const std::string text = log();
    const std::vector<attempt_verdict> v = verdicts_of(text);
    const std::vector<double> parts = completed_parts(slurp(dir() / "case.aal"));
    ASSERT_FALSE(parts.empty());
    EXPECT_NEAR(parts.back(), 1.0, 1.0e-6);
    EXPECT_EQ(count_of(text, si) + count_of(text, last), c.failures.size());

    // Accepted subintervals 1, 2, ... each once, one per line of the AAL file; a failed attempt only
    // where a word names it, redone at once.
    std::size_t failed = 0;
    std::int32_t accepted = 0;
    double previous_to = 0.0;
    for (std::size_t k = 0; k < v.size(); ++k) {
      const attempt_verdict& a = v[k];
      SCOPED_TRACE("verdict " + std::to_string(k + 1) + " of subinterval " + std::to_string(a.subinterval));
      EXPECT_GE(a.percent, 90.0);  // every attempt was accurate enough
      if (a.sufficient) {
        EXPECT_EQ(a.deemed, "");
        EXPECT_EQ(a.subinterval, ++accepted);
        continue;
      }
      ASSERT_LT(failed, c.failures.size());
      const forced& f = c.failures[failed++];
      EXPECT_EQ(a.subinterval, f.subinterval);
      EXPECT_EQ(a.subinterval, accepted + 1);
      EXPECT_EQ(a.deemed.substr(0, f.line.size()), f.line);
      EXPECT_TRUE(a.redone);
      const double done = accepted == 0 ? 0.0 : parts[static_cast<std::size_t>(accepted - 1)];
      EXPECT_NEAR(a.completed, done, 1.0e-6);
      switch (f.length) {
        case length_from::first: EXPECT_NEAR(a.from, 0.5, 1.0e-7); break;
        case length_from::rest: EXPECT_NEAR(a.from, 1.0 - done, 1.0e-6); break;
        case length_from::redo: EXPECT_NEAR(a.from, previous_to, 1.0e-7); break;
      }
      EXPECT_NEAR(a.to, std::max(a.from / 2.5, (a.percent / 90.0) * a.from / 1.5), 1.0e-6 * a.from);
      previous_to = a.to;
      // The redo, when accepted, is as long as its attempt was cut to.
      if (k + 1 < v.size() && v[k + 1].sufficient) {
        const double before = done, after = parts[static_cast<std::size_t>(accepted)];
        EXPECT_NEAR(after - before, a.to, 1.0e-5);
      }
    }
    EXPECT_EQ(failed, c.failures.size());
    EXPECT_EQ(static_cast<std::size_t>(accepted), parts.size());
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

// A run without a simulation that asks for a CVL file writes it as a file of its own, not as the
// SLC file it takes the place of: the LOG names the CVL file as such, the coefficients' values on
// it are those of the data, and no SLC file is named or made. A run that fails on its reads
// leaves no CVL file, under its name or hidden.
TEST_F(TinyProgram, ARunWithoutSimulationWritesItsCvlFileUnderItsOwnName) {
  const std::string cmf = command_file({.method = "johansen", .extra = "CVL file = yes ;\n"});
  ASSERT_EQ(run(cmf, {"-nosim"}), 0) << log();
  const std::string text = log();
  EXPECT_EQ(count_of(text, "(CVL (Coefficient Values) file [for Dissectra] is 'case.cvl'.)"), 1u) << text;
  EXPECT_EQ(count_of(text, " (Writing the Coefficient Values (CVL) file.)"), 1u);
  EXPECT_EQ(count_of(text, "SLC file"), 0u);
  EXPECT_EQ(count_of(text, "Solution Coefficients (SLC)"), 0u);
  EXPECT_FALSE(fs::exists(dir() / "case.slc"));
  ASSERT_TRUE(fs::exists(dir() / "case.cvl"));
  const std::vector<std::string> h = headers("case.cvl");
  for (const char* header : {"XXTD", "CSNM", "0001"})
    EXPECT_NE(std::find(h.begin(), h.end(), header), h.end()) << header;
  // Coefficient 1 is VALUE, as the data hold it.
  const std::vector<double> values = reals("case.cvl", "0001", ncom, nreg);
  for (std::int32_t r = 1; r <= nreg; ++r)
    for (std::int32_t c = 1; c <= ncom; ++c)
      EXPECT_NEAR(values[static_cast<std::size_t>((r - 1) * ncom + c - 1)], base_value(c, r), 1.0e-6 * base_value(c, r));

  fs::remove(dir() / "case.cvl");
  write_data(std::vector<float>(6, 1.0F), std::nullopt);  // no ELAS: the reads fail
  EXPECT_EQ(run(cmf, {"-nosim"}), 1) << log();
  for (const auto& e : fs::directory_iterator(dir()))
    EXPECT_EQ(e.path().filename().string().find("case.cvl"), std::string::npos) << e.path();
}

}  // namespace

// Subtotals: one per commodity's shocks. They add up to the whole result, and a commodity's
// shock moves no other commodity's price; over one subinterval, several (each one's results and
// subtotals added to those at its start, kept on the work files between them) and under automatic
// accuracy with a subinterval redone (the test word "-csiflud=2,3" fails its first attempt).
TEST_F(TinyProgram, SubtotalsAddUpToTheWholeResult) {
  const std::string subtotals = "subtotal p_VALUE(\"food\",REG) = food ;\nsubtotal p_VALUE(\"fibre\",REG) = fibre ;\n";
  const std::vector<std::pair<experiment, std::vector<std::string>>> cases = {
      {{.method = "gragg", .steps = "2 4 6", .extra = subtotals}, {}},
      {{.method = "gragg", .steps = "2 4 6", .subintervals = 3, .extra = subtotals}, {}},
      {{.method = "gragg", .steps = "2 4 6", .subintervals = 2, .automatic = true, .extra = subtotals}, {"-csiflud=2,3"}}};
  for (const auto& [x, words] : cases) {
    SCOPED_TRACE(x.subintervals);
    ASSERT_EQ(run(command_file(x), words), 0) << log();
    EXPECT_EQ(log().find("Redoing subinterval number 2.") != std::string::npos, !words.empty());
    const std::vector<double> whole = results(), food = reals("case.sl4", "001S", 9),
                              fibre = reals("case.sl4", "002S", 9);
    expect_near_relative(whole, exact(), 1.0e-5);
    for (std::size_t k = 0; k < whole.size(); ++k)
      EXPECT_NEAR(food[k] + fibre[k], whole[k], 1.0e-4 * std::abs(whole[k]));
    for (std::int32_t r = 1; r <= nreg; ++r) {
      const std::size_t food_price = static_cast<std::size_t>(nreg + (r - 1) * ncom);
      EXPECT_EQ(food[food_price + 1], 0.0);
      EXPECT_EQ(fibre[food_price], 0.0);
      EXPECT_NEAR(food[food_price], whole[food_price], 1.0e-5 * whole[food_price]);
    }
  }
}

// Subtotals over every way of taking the steps: one calculation, two or three calculations
// extrapolated in one or several subintervals, and automatic accuracy. Along the
// straight path of VALUE, a commodity's subtotal of p_TOTAL(r) is exactly VALUE(c,r) s(c,r) /
// SUM(c, VALUE(c,r)) at the base data (every step's contribution 100 dVALUE(c,r) / TOTAL(r) is
// compounded by TOTAL(r) / its base value), whatever the method; a commodity's subtotal of its own
// price is the whole result and of the other's 0. The subtotals add up to the whole result.
TEST_F(TinyProgram, SubtotalsOverSubintervalsAndMethods) {
  const std::string subtotals = "subtotal p_VALUE(\"food\",REG) = food ;\nsubtotal p_VALUE(\"fibre\",REG) = fibre ;\n";
  struct Case {
    const char* what;
    experiment x;
    bool extrapolated;  // the whole results are the exact answers to 1e-5
  };
  const Case cases[] = {
      {"euler 8", {.method = "euler", .steps = "8", .extra = subtotals}, false},
      {"euler 2-4 over two subintervals", {.method = "euler", .steps = "2 4", .subintervals = 2, .extra = subtotals},
       false},
      {"gragg 2-4-6", {.method = "gragg", .steps = "2 4 6", .extra = subtotals}, true},
      {"gragg 2-4-6 over three subintervals",
       {.method = "gragg", .steps = "2 4 6", .subintervals = 3, .extra = subtotals}, true},
      {"gragg 2-4-6 under automatic accuracy",
       {.method = "gragg", .steps = "2 4 6", .subintervals = 2, .automatic = true, .extra = subtotals}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(run(command_file(c.x)), 0) << log();
    const std::vector<double> whole = results(), food = reals("case.sl4", "001S", 9),
                              fibre = reals("case.sl4", "002S", 9);
    if (c.extrapolated) expect_near_relative(whole, exact(), 1.0e-5);
    for (std::size_t k = 0; k < whole.size(); ++k)
      EXPECT_NEAR(food[k] + fibre[k], whole[k], 2.0e-6 * std::max(std::abs(whole[k]), 1.0)) << k;
    for (std::int32_t r = 1; r <= nreg; ++r) {
      const auto at = static_cast<std::size_t>(r - 1);
      const double total = base_value(1, r) + base_value(2, r);
      EXPECT_NEAR(food[at], base_value(1, r) * shock(1, r) / total, 2.0e-6 * whole[at]) << r;
      EXPECT_NEAR(fibre[at], base_value(2, r) * shock(2, r) / total, 2.0e-6 * whole[at]) << r;
      const std::size_t food_price = static_cast<std::size_t>(nreg + (r - 1) * ncom);
      EXPECT_EQ(food[food_price + 1], 0.0);
      EXPECT_EQ(fibre[food_price], 0.0);
      EXPECT_NEAR(food[food_price], whole[food_price], 1.0e-6 * whole[food_price]);
      EXPECT_NEAR(fibre[food_price + 1], whole[food_price + 1], 1.0e-6 * whole[food_price + 1]);
    }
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

// Without final updates ("NUD = yes") a run gives the results it gives with them, whether its last
// step is its only one, the last of several or that of an extrapolated calculation, and leaves no
// updated data: neither the updated data file nor the files of the calculations' updated values.
TEST_F(TinyProgram, NoFinalUpdatesGiveTheSameResultsAndNoUpdatedData) {
  const std::vector<experiment> runs{
      {.method = "johansen"}, {.steps = "2"}, {.method = "gragg", .steps = "2 4 6"}, {.method = "gragg", .steps = "2 4 6", .subintervals = 2}};
  for (const experiment& x : runs) {
    SCOPED_TRACE(x.method + " " + x.steps + " over " + std::to_string(x.subintervals));
    ASSERT_EQ(run(command_file(x)), 0) << log();
    const std::vector<double> with = results();
    fs::remove(dir() / "case.sl4");
    fs::remove(dir() / "case-data.upd");
    experiment without = x;
    without.extra = "NUD = yes ;\n";
    ASSERT_EQ(run(command_file(without)), 0) << log();
    EXPECT_EQ(results(), with);
    EXPECT_FALSE(fs::exists(dir() / "case-data.upd"));
    for (const auto& e : fs::directory_iterator(dir()))
      EXPECT_EQ(e.path().extension().string().rfind(".uc", 0), std::string::npos) << e.path();
  }
}

// Saving the updated formula(initial) data ("SUI = yes") in a run whose last step writes the final
// updated versions: a step of its own, or the last of two.
TEST_F(TinyProgram, SavingUpdatedFormulaInitialDataWithoutExtrapolation) {
  for (const experiment& x : {experiment{.method = "johansen"}, experiment{.steps = "2"}}) {
    SCOPED_TRACE(x.method + " " + x.steps);
    ASSERT_EQ(run(command_file(x)), 0) << log();
    const std::vector<double> with = results(), updated = updated_values();
    experiment saving = x;
    saving.extra = "SUI = yes ;\n";
    ASSERT_EQ(run(command_file(saving)), 0) << log();
    EXPECT_EQ(results(), with);
    EXPECT_EQ(updated_values(), updated);
  }
}

// Without equations ("NEQ = yes") the run reads, works out its formulas and acts on its extra
// statements, sets up and checks the closure against the equation system's sizes, and writes the
// SVI file it is asked for; it simulates nothing, so it leaves no Solution file.
TEST_F(TinyProgram, NoEquationsStillSetsUpTheClosure) {
  ASSERT_EQ(run(command_file({.extra = "NEQ = yes ;\nxwrite TOTAL to terminal ;\nSVI file = vars.svi ;\n"})), 0) << log();
  const std::string text = log();
  EXPECT_NE(text.find("!   r001"), std::string::npos) << text;
  EXPECT_TRUE(fs::exists(dir() / "vars.svi"));
  EXPECT_GT(fs::file_size(dir() / "vars.svi"), 0U);
  EXPECT_FALSE(fs::exists(dir() / "case.sl4"));
  // The closure is still checked: one exogenous variable too many.
  std::string cmf = command_file({.extra = "NEQ = yes ;\n"});
  const std::string exogenous = "exogenous p_VALUE ;";
  ASSERT_NE(cmf.find(exogenous), std::string::npos);
  cmf.replace(cmf.find(exogenous), exogenous.size(), "exogenous p_VALUE p_TOTAL ;");
  ASSERT_EQ(run(cmf), 1) << log();
  EXPECT_NE(log().find("(You require 3 more endogenous.)"), std::string::npos) << log();
}

// A run that asks for the UDC file has a post-simulation job: one more pass after the simulation
// whose reads and formulas start from the updated data. The UDC file holds the post-simulation
// value of every coefficient, the SLC file the values of the data; the results are those of the
// run without the job.
TEST_F(TinyProgram, APostSimulationJobWritesThePostSimulationValues) {
  // Base and updated values of VALUE(c,r) (c fastest), TOTAL(r) and SHARE(c,r).
  std::vector<double> base, updated, total, share;
  for (std::int32_t r = 1; r <= nreg; ++r) {
    double sum = 0.0;
    for (std::int32_t c = 1; c <= ncom; ++c) {
      base.push_back(base_value(c, r));
      updated.push_back(base_value(c, r) * (1.0 + shock(c, r) / 100.0));
      sum += updated.back();
    }
    total.push_back(sum);
    for (std::int32_t c = 1; c <= ncom; ++c) share.push_back(updated[updated.size() - ncom + c - 1] / sum);
  }
  for (const bool averages : {false, true}) {
    SCOPED_TRACE(averages);
    const std::string files = averages ? "udc file = yes ;\navc file = yes ;\n" : "udc file = yes ;\n";
    ASSERT_EQ(run(command_file({.method = "gragg", .steps = "2 4 6", .subintervals = 2, .extra = files})), 0) << log();
    const std::string text = log();
    const std::size_t start = text.find("---> Starting the Post-sim Job");
    ASSERT_NE(start, std::string::npos) << text;
    EXPECT_EQ(text.find("---> Starting the Post-sim Job", start + 1), std::string::npos);
    const std::size_t end = text.find("[Finished the Post-sim Job.]", start);
    ASSERT_NE(end, std::string::npos) << text;
    const std::string job = text.substr(start, end - start);
    EXPECT_NE(job.find("[On this pass, do all reads and formulas, starting from the updated data."), std::string::npos);
    EXPECT_EQ(job.find("Beginning pass number 2"), std::string::npos) << job;
    EXPECT_EQ(job.find("+++>  Beginning subinterval"), std::string::npos) << job;
    // The final writing comes once, after the job.
    EXPECT_GT(text.find("Maximum residual ratio across whole simulation"), end);

    expect_near_relative(results(), exact(), 1.0e-5);
    expect_near_relative(reals("case.udc", "0001", ncom, nreg), updated, 1.0e-5);
    expect_near_relative(reals("case.udc", "0002", nreg), total, 1.0e-5);
    expect_near_relative(reals("case.udc", "0003", ncom, nreg), share, 1.0e-5);
    expect_near_relative(reals("case.udc", "0004", 1), {elas()}, 1.0e-6);
    expect_near_relative(reals("case.slc", "0001", ncom, nreg), base, 1.0e-6);
    if (averages) {
      std::vector<double> mean;
      for (std::size_t k = 0; k < base.size(); ++k) mean.push_back((base[k] + updated[k]) / 2.0);
      expect_near_relative(reals("case.avc", "0001", ncom, nreg), mean, 1.0e-5);
    }
  }
}

// Extra statements of a post-simulation part make the job three passes: pass 2 builds the part's
// set, pass 3 carries out its writes, with the post-simulation values of the coefficients; the SLC
// file keeps the values of the data and takes the updated ones beside them.
TEST_F(TinyProgram, APostSimulationPartRunsInPassesTwoAndThree) {
  const std::string post = "xpostsim (begin) ;\nxset TWO (r001, r002) ;\nxwrite (set) TWO to terminal ;\n"
                           "xwrite TOTAL to terminal ;\nxpostsim (end) ;\n";
  ASSERT_EQ(run(command_file({.extra = post})), 0) << log();
  const std::string text = log();
  const std::size_t start = text.find("---> Starting the Post-sim Job");
  ASSERT_NE(start, std::string::npos) << text;
  std::size_t at = start;
  for (const char* step : {"Beginning pass number 1 of 3-pass calculation.", "do all reads and formulas",
                           "Beginning pass number 2 of 3-pass calculation.", "do all sets, subsets and mappings",
                           "Set 'TWO'", "Beginning pass number 3 of 3-pass calculation.",
                           "carry out all actions", "Writing elements of set \"TWO\"", "!   r001",
                           "[Finished the Post-sim Job.]"}) {
    const std::size_t next = text.find(step, at);
    ASSERT_NE(next, std::string::npos) << step << "\n" << text.substr(start);
    at = next;
  }
  // The set is built in pass 2 only.
  EXPECT_EQ(text.find("Set 'TWO'"), text.find("Set 'TWO'", start));
  EXPECT_EQ(text.find("Set 'TWO'", text.find("Set 'TWO'", start) + 1), std::string::npos);
  // TOTAL as pass 3 writes it: the sums of the updated values.
  std::istringstream values(text.substr(text.find('\n', text.find("!   r001", start))));
  std::vector<double> total, updated_total;
  for (std::int32_t r = 1; r <= nreg; ++r) {
    double got = 0.0, want = 0.0;
    values >> got;
    for (std::int32_t c = 1; c <= ncom; ++c) want += base_value(c, r) * (1.0 + shock(c, r) / 100.0);
    EXPECT_NEAR(got, want, 1.0e-5 * want) << r;
    updated_total.push_back(want);
  }
  expect_near_relative(reals("case.slc", "0001", ncom, nreg), [] {
    std::vector<double> b;
    for (std::int32_t r = 1; r <= nreg; ++r)
      for (std::int32_t c = 1; c <= ncom; ++c) b.push_back(base_value(c, r));
    return b;
  }(), 1.0e-6);
  expect_near_relative(reals("case.slc", "U001", ncom, nreg), updated_exact(), 1.0e-5);
  expect_near_relative(reals("case.slc", "U002", nreg), updated_total, 1.0e-5);
}

// Gragg 2-4-6 with servants doing calculations 2 and 3 (with debug switch 145 calculations 1 and 2,
// the master skipping the rest of its first after the first solve) gives every value of the
// Solution file and of the updated data bit for bit as the run that does all three itself, in one
// subinterval, over two and three (the servants of a later subinterval starting from the master's
// updated values), with a post-simulation job and under automatic accuracy (with attempts that fail
// in the master and in a servant), also with the classic solver; the servants' folders go at the
// end.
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
  const experiment post{.method = "gragg", .steps = "2 4 6", .subintervals = 2, .extra = "udc file = yes ;\n"};
  const experiment classic{.method = "gragg", .steps = "2 4 6", .subintervals = 2, .extra = "OrvanteLU = no ;\n"};
  // A parameter in a statement and one in a comment; with "-p2=<p1>" a value that names a marker
  // is text (the comment takes it).
  const experiment with_parameter{.method = "gragg", .steps = "2 4 6", .subintervals = 2,
                                  .extra = "! shocked by <p1> per cent (<p2>)\n", .shock = "<p1> 20 30 40 50 60"};
  std::vector<servant_case> cases{{one, "servants = 2 ;", {}, {2, 3}},
                                  {one, "servants = 2 ;", {"-deb=145"}, {1, 2}},
                                  {one, "servants = 1 ;", {}, {3}},
                                  {one, "servants = 1 ;", {"-deb=145"}, {2}},
                                  {two, "servants = 2 ;", {}, {2, 3}},
                                  {three, "servants = 2 ;", {"-deb=145"}, {1, 2}},
                                  {three, "servants = 1 ;", {}, {3}},
                                  {post, "servants = 2 ;", {}, {2, 3}},
                                  // The classic solver: a servant reuses the pivots of its master's
                                  // first pass, and so does the master's last calculation under
                                  // the test word -likeserv1.
                                  {classic, "servants = 2 ;", {}, {2, 3}},
                                  {classic, "servants = 1 ;", {"-likeserv1"}, {3}},
                                  {automatic, "servants = 2 ;", {}, {2, 3}},
                                  // The attempt fails in the master, then in a servant (whose
                                  // Master Stop file says "outrange"), and is redone.
                                  {automatic, "servants = 2 ;", {"-csiflud=1,1"}, {2, 3}},
                                  {automatic, "servants = 2 ;", {"-csiflud=2,2"}, {2, 3}},
                                  {automatic, "servants = 2 ;", {"-deb=145", "-csiflud=2,1"}, {1, 2}},
                                  // The master's Command-file parameters are in its servants'
                                  // Command file, and its words that decide how a calculation is
                                  // done go with them.
                                  {with_parameter, "servants = 2 ;", {"-p1=10"}, {2, 3}},
                                  {with_parameter, "servants = 1 ;", {"-p1=10", "-p2=<p1>"}, {3}},
                                  {one, "servants = 2 ;", {"-steps=4,6,8"}, {2, 3}},
                                  {one, "servants = 2 ;", {"-si=2"}, {2, 3}},
                                  {two, "servants = 2 ;", {"-meth=gragg", "-steps=3,5,7", "-si=3"}, {2, 3}},
                                  {two, "servants = 2 ;", {"-nrp"}, {2, 3}},
                                  {automatic, "servants = 2 ;", {"-ap=95", "-af=5"}, {2, 3}},
                                  // All 15 words a master may have go with its servants, after
                                  // their own.
                                  {one, "servants = 2 ;",
                                   {"-meth=gragg", "-steps=2,4,6", "-si=1", "-nrp", "-nrp", "-nrp", "-nrp", "-nrp", "-nrp",
                                    "-nrp", "-nrp", "-nrp", "-nrp", "-nrp", "-nrp"},
                                   {2, 3}}};
  // Debug switch 142 steps master and servants by hand, but never waits for input that is no
  // terminal (the programs share this test's input).
  if (::isatty(STDIN_FILENO) == 0) cases.push_back({one, "servants = 2 ;", {"-deb=142"}, {2, 3}});
  for (const servant_case& c : cases) {
    SCOPED_TRACE(c.statement + (c.words.empty() ? "" : " " + c.words[0]) + " subintervals " +
                 std::to_string(c.x.subintervals) + (c.x.automatic ? " automatic" : "") + " " + c.x.extra);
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
      if (!by_servant) {
        EXPECT_NE(text.find("[Master about to redo subint. Waiting for servants to finish.]"), std::string::npos);
      }
    }
    if (!c.words.empty() && c.words[0] == "-deb=142") {
      EXPECT_NE(text.find("Is master. C/R to continue"), std::string::npos);
    }
    for (std::int32_t k = 1; k <= 3; ++k) {
      // Servants start again in every subinterval.
      const std::string started = "[Servant to do multi-step calculation " + std::to_string(k) + " started";
      std::int32_t starts = 0;
      for (std::size_t at = text.find(started); at != std::string::npos; at = text.find(started, at + 1)) ++starts;
      const bool by_servant = std::find(c.by_servants.begin(), c.by_servants.end(), k) != c.by_servants.end();
      // The subintervals that "-si=" sets, or the Command file's.
      std::int32_t subintervals = c.x.subintervals;
      for (const std::string& w : c.words)
        if (w.rfind("-si=", 0) == 0) subintervals = std::stoi(w.substr(4));
      if (c.x.automatic)
        EXPECT_EQ(starts > 0, by_servant) << "calculation " << k;
      else
        EXPECT_EQ(starts, by_servant ? subintervals : 0) << "calculation " << k;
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

// Starts the program as a master of two servants on a long Gragg run (servants that take their
// first step from the master need thousands of steps to be still at work when both run) and waits
// until both servants run; the servants' process ids and command lines.
std::map<pid_t, std::string> start_master(const fs::path& dir, const std::string& cmf, vz::os::child_process& master) {
  std::ofstream(dir / "case.cmf", std::ios::binary) << cmf;
  const fs::path binary = fs::path(VZ_TINY_BINARY_DIR) / "tiny";
  // The temporary files of the master and its servants (TEMP) in the test's folder: a process the
  // test kills leaves them, and they go with the folder.
  const char* temp = std::getenv("TEMP");
  const std::optional<std::string> old_temp = temp != nullptr ? std::optional<std::string>(temp) : std::nullopt;
  ::setenv("TEMP", dir.c_str(), 1);
  master = vz::os::child_process(binary.string(), {binary.string(), "-cmf", "case.cmf", "-los", "run.log"},
                                 dir.string());
  if (old_temp) {
    ::setenv("TEMP", old_temp->c_str(), 1);
  } else {
    ::unsetenv("TEMP");
  }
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
      start_master(dir(), command_file({.method = "gragg", .steps = "2000 4000 6000", .extra = "servants = 2 ;\n"}), master);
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
  // The failed servant's LOG stays for the user, and nothing else of the servants' folders.
  EXPECT_TRUE(fs::exists(dir() / "case-ms2" / "servant-log.ms0"));
  for (const fs::directory_entry& e : fs::directory_iterator(dir() / "case-ms2")) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(name == "servant-log.ms0" || (name == "servant-stderror.ms0" && fs::file_size(e.path()) > 0)) << name;
  }
  EXPECT_FALSE(fs::exists(dir() / "case-ms3"));
}

// The files (and folders) in a folder, with what each holds ("<folder>" for a folder), by name.
std::map<std::string, std::string> contents(const fs::path& folder) {
  std::map<std::string, std::string> c;
  for (const fs::directory_entry& e : fs::directory_iterator(folder))
    c[e.path().filename().string()] = e.is_directory() ? "<folder>" : slurp(e.path());
  return c;
}

// A folder of a servant's name that the run did not make (a user's, one an earlier run kept, with
// files of the servant's names in it, and a folder where a servant's Solution file would go) is
// never used, emptied or removed: the servant takes a folder of its own beside it, and the run
// ends as without it, that folder gone.
TEST_F(TinyProgram, AServantFolderThatWasThereIsLeftAsItWas) {
  fs::create_directories(dir() / "case-ms2" / "servant-output.sl4");
  std::ofstream(dir() / "case-ms2" / "keep.txt") << "the user's\n";
  std::ofstream(dir() / "case-ms2" / "servant-log.ms0") << "an earlier run's LOG\n";
  std::ofstream(dir() / "case-ms2" / "servant-xs.axs") << "an input of the user's\n";
  const std::map<std::string, std::string> before = contents(dir() / "case-ms2");
  ASSERT_EQ(run(command_file({.method = "gragg", .steps = "2 4 6", .extra = "servants = 2 ;\n"})), 0) << log();
  EXPECT_NE(log().find("'case-ms2-2/servant-job.ms0'"), std::string::npos) << log();
  expect_near_relative(results(), exact(), 1.0e-5);
  EXPECT_EQ(contents(dir() / "case-ms2"), before);
  for (const fs::directory_entry& e : fs::directory_iterator(dir()))
    if (e.path().filename() != "case-ms2") {
      EXPECT_EQ(e.path().filename().string().find("-ms"), std::string::npos) << e.path();
    }
}

// A servant that stops on an error of its own (here its Slave Output file cannot be made, a folder
// put in its place while it runs) tells its master, which stops with its own message. Of the
// servants' folders only what tells why the servant failed stays: its LOG file (and what it
// printed, where it printed anything); the other servant's folder goes.
TEST_F(TinyProgram, AServantsErrorStopsTheMasterAndKeepsOnlyItsLog) {
  vz::os::child_process master;
  const std::map<pid_t, std::string> servants =
      start_master(dir(), command_file({.method = "gragg", .steps = "2000 4000 6000", .extra = "servants = 2 ;\n"}), master);
  ASSERT_EQ(servants.size(), 2u) << log();
  fs::create_directory(dir() / "case-ms2" / "servant-output");
  ASSERT_TRUE(ends_within(master.pid(), 60)) << "the master still runs a minute after its servant failed";
  EXPECT_EQ(master.wait(), 1);
  const std::string text = log();
  EXPECT_NE(text.find("Servant running KMSTSL=2 has had fatal error"), std::string::npos) << text;
  EXPECT_NE(text.find("see its LOG file \"case-ms2/servant-log.ms0\""), std::string::npos) << text;
  EXPECT_NE(text.find("(E-Stopping because a servant has stopped with fatal error)"), std::string::npos) << text;
  for (const auto& [pid, cmdline] : servants) EXPECT_FALSE(process_runs(pid)) << cmdline;
  std::map<std::string, std::string> kept = contents(dir() / "case-ms2");
  EXPECT_NE(kept["servant-log.ms0"].find("servant-output"), std::string::npos) << kept["servant-log.ms0"];
  EXPECT_EQ(kept["servant-output"], "<folder>");  // the test's, not the run's
  kept.erase("servant-log.ms0");
  kept.erase("servant-output");
  if (kept.count("servant-stderror.ms0") != 0 && !kept["servant-stderror.ms0"].empty()) kept.erase("servant-stderror.ms0");
  EXPECT_TRUE(kept.empty()) << kept.begin()->first;
  EXPECT_FALSE(fs::exists(dir() / "case-ms3"));
}

// A master killed while its servants run leaves none of them running for long: each sees at its
// next pass that its master has gone and ends.
TEST_F(TinyProgram, ServantsOfAKilledMasterEnd) {
  vz::os::child_process master;
  const std::map<pid_t, std::string> servants =
      start_master(dir(), command_file({.method = "gragg", .steps = "2000 4000 6000", .extra = "servants = 2 ;\n"}), master);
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

// Debug switch 14 does every read and formula in every pass after the preliminary one: the same
// results and updated data.
TEST_F(TinyProgram, DebugSwitch14DoesEveryFormulaWithTheSameResults) {
  ASSERT_EQ(run(command_file({.steps = "2 4"})), 0) << log();
  const std::vector<double> plain = results(), updated = updated_values();
  ASSERT_EQ(run(command_file({.steps = "2 4"}), {"-deb=14"}), 0) << log();
  EXPECT_EQ(results(), plain);
  EXPECT_EQ(updated_values(), updated);
}

namespace {

// The tiny program run in the test's own process, some of its phases with doubles.
class TinyProgramInProcess : public TinyProgram {
 protected:
  void SetUp() override {
    TinyProgram::SetUp();
    const fs::path binary = fs::path(VZ_TINY_BINARY_DIR) / "tiny";
    vz::os::current().running_program = [binary] { return binary.string(); };
  }
  int run_program(const vz::model_program& p, const std::string& cmf) {
    std::ofstream(dir() / "case.cmf", std::ios::binary) << cmf;
    vz::state::reset_all();
    clear_output();
    return exit_code_of([&] { vz::run_model_program(p, {"-cmf", "case.cmf"}); });
  }
};

// A backsolve that stands for the residual check of a pass that solved badly: fifty equations
// not satisfied very accurately each pass.
void fifty_badly_satisfied(vz::pass_arguments&, vz::errmes_t&) { pzwens::nwens += 50; }
constexpr vz::sequencer badly_satisfied[] = {&fifty_badly_satisfied};

}  // namespace

// More than a hundred equations not satisfied very accurately over the run end it with an error
// once every output has been written: the run's exit code says so even though nothing failed after.
TEST_F(TinyProgramInProcess, TooManyEquationsNotWellSatisfiedEndTheRunWithAnError) {
  vz::model_program p = tiny_program::description;
  p.backsolves = badly_satisfied;
  struct Case {
    const char* steps;
    int exit_code;
    const char* text;
  };
  for (const Case& c : {Case{"2", 0, "There have been 100 warnings about"},
                        Case{"3", 1, "(E-Too many equations not well satisfied)"}}) {
    SCOPED_TRACE(c.steps);
    EXPECT_EQ(run_program(p, command_file({.steps = c.steps})), c.exit_code) << out();
    EXPECT_NE(out().find(c.text), std::string::npos) << out();
    // Every output written all the same: the updated data, and results at least as close to the
    // exact answers as the one-step answers are.
    expect_near_relative(updated_values(), updated_exact(), 1.0e-5);
    ASSERT_TRUE(fs::exists(dir() / "case.sl4"));
    EXPECT_LE(largest_error(results()), largest_error(linear()) * (1.0 + 1.0e-5));
  }
}

namespace {

// An equation sequencer whose term's failed division was reported and the report returned.
void division_reported(vz::pass_arguments& pass, vz::errmes_t&) { pass.division_replaced = true; }
// An update sequencer after which the flag is left set.
void flag_left_set(vz::pass_arguments& pass, vz::errmes_t&) { pass.division_replaced = true; }

}  // namespace

// A pass whose equations hold a replaced quotient is not solved: the run ends with "E-Division by
// zero", the inputs as they were. The flag belongs to one pass: left set after the updates of
// pass 1, it does not stop pass 2.
TEST_F(TinyProgramInProcess, APassWithAReplacedQuotientIsNotSolved) {
  const std::string cmf = command_file({.steps = "2"});
  const std::string data = slurp(dir() / "data.har");
  vz::model_program p = tiny_program::description;
  const vz::sequencer eqs[] = {p.equations[0], &division_reported};
  p.equations = eqs;
  EXPECT_EQ(run_program(p, cmf), 1) << out();
  EXPECT_NE(out().find("(E-Division by zero)"), std::string::npos) << out();
  EXPECT_EQ(out().find("Beginning pass number 2"), std::string::npos) << out();
  EXPECT_EQ(slurp(dir() / "data.har"), data);

  vz::model_program q = tiny_program::description;
  const vz::sequencer upds[] = {q.updates[0], &flag_left_set};
  q.updates = upds;
  ASSERT_EQ(run_program(q, cmf), 0) << out();
  expect_near_relative(updated_values(), updated_exact(), 1.0e-5);
}

namespace {

// Equations that leave the left-hand side empty on one pass of the run's first attempt: the
// second pass, or the first.
template <std::int32_t Pass>
void empty_on_pass(vz::pass_arguments& pass, vz::errmes_t& errmes) {
  if (kvrun1::ksinta == 1 && kvrun1::kstepa == Pass) return;
  tiny_program::description.equations[0](pass, errmes);
}
constexpr vz::sequencer empty_on_second[] = {&empty_on_pass<2>};
constexpr vz::sequencer empty_on_first[] = {&empty_on_pass<1>};

}  // namespace

// Under automatic accuracy a singular left-hand side after the first pass of a calculation has
// the subinterval redone shorter, and the results are those of the closed form; on the first pass
// it ends the run.
TEST_F(TinyProgramInProcess, ASingularLaterPassIsRedoneUnderAutomaticAccuracy) {
  const std::string cmf = command_file({.method = "gragg", .steps = "2 4 6", .subintervals = 2, .automatic = true});
  vz::model_program p = tiny_program::description;
  p.equations = empty_on_second;
  ASSERT_EQ(run_program(p, cmf), 0) << out();
  EXPECT_NE(out().find("(Will redo this subinterval to try to avoid this singularity.)"), std::string::npos);
  EXPECT_NE(out().find("+++>  Redoing subinterval number 1."), std::string::npos);
  expect_near_relative(results(), exact(), 1.0e-5);
  expect_near_relative(updated_values(), updated_exact(), 1.0e-5);

  p.equations = empty_on_first;
  EXPECT_EQ(run_program(p, cmf), 1) << out();
  EXPECT_NE(out().find("LHS Matrix has no entries"), std::string::npos) << out();
  EXPECT_EQ(out().find("(Will redo this subinterval"), std::string::npos);
}

namespace {

// The first random number of each pass's reads and formulas, with the pass it was drawn in.
struct draw {
  std::string pass;
  double value;
};
std::vector<draw> draws;
void draw_a_number(vz::pass_arguments&, vz::errmes_t&) {
  std::string pass = psimmod1::postsimjob ? "job " + std::to_string(kvrun1::kstep) : std::to_string(kvrun1::kstep);
  draws.push_back({pass, vz::runtime_random::next_uniform()});
}

}  // namespace

// The random numbers of the preliminary pass, of the first pass of the simulation and of passes 2
// and 3 of the post-simulation job start from the run's seed; the other passes go on drawing.
TEST_F(TinyProgramInProcess, SomePassesStartTheRandomNumbersFromTheRunsSeed) {
  vz::model_program p = tiny_program::description;
  const vz::sequencer reads[] = {p.reads_and_formulas[0], &draw_a_number};
  p.reads_and_formulas = reads;
  const std::string post = "xpostsim (begin) ;\nxset TWO (r001, r002) ;\nxpostsim (end) ;\n";
  draws.clear();
  ASSERT_EQ(run_program(p, command_file({.steps = "3", .extra = post})), 0) << out();
  std::vector<std::string> passes;
  for (const draw& d : draws) passes.push_back(d.pass);
  ASSERT_EQ(passes, (std::vector<std::string>{"0", "1", "2", "3", "job 1", "job 2", "job 3"}));
  const double seed = draws[0].value;
  EXPECT_EQ(draws[1].value, seed);
  EXPECT_NE(draws[2].value, seed);
  EXPECT_NE(draws[3].value, draws[2].value);
  EXPECT_EQ(draws[6].value, draws[5].value);
}

// The first pass sets the closure and the shocks up before its reads when nothing asks otherwise;
// after the last WRITE to a new file among the extra statements (which the closure must follow);
// the shocks after the reads and formulas when they take a coefficient's values.
TEST_F(TinyProgram, TheClosureAndTheShocksComeWhereTheFirstPassAllows) {
  const std::string to_new_file =
      "xfile (new) NEWF ;\nfile NEWF = new.har ;\nxwrite TOTAL to file NEWF header \"TOTL\" ;\n";
  struct setup_case {
    const char* what;
    std::string extra;
    bool shocks_from_values;
    const char* closure_after;  // the closure comes after this text (nullptr: before the reads)
    const char* shocks_after;
  };
  const char* reads = "Reading VALUE(COM,REG)";
  const char* write = "(Written real array, size 3, header \"TOTL\".)";
  for (const setup_case& c : {setup_case{"nothing in the way", "", false, nullptr, nullptr},
                              setup_case{"a write to a new file", to_new_file, false, write, write},
                              setup_case{"shocks from a coefficient", "", true, nullptr, reads}}) {
    SCOPED_TRACE(c.what);
    std::string cmf = command_file({.method = "johansen", .extra = c.extra});
    if (c.shocks_from_values)
      cmf.replace(cmf.find("shock p_VALUE = 10 20 30 40 50 60 ;"), 35, "shock p_VALUE = coefficient VALUE ;");
    ASSERT_EQ(run(cmf), 0) << log();
    const std::string text = log();
    const std::size_t closure = after_first_pass(text, "CHOICE OF ECONOMIC ENVIRONMENT");
    const std::size_t shocks = after_first_pass(text, "SHOCKS\n");
    ASSERT_NE(closure, std::string::npos) << text;
    ASSERT_NE(shocks, std::string::npos) << text;
    EXPECT_LT(closure, shocks);
    const auto check = [&](std::size_t at, const char* after) {
      if (after == nullptr)
        EXPECT_LT(at, after_first_pass(text, reads));
      else
        EXPECT_GT(at, after_first_pass(text, after)) << after;
    };
    check(closure, c.closure_after);
    check(shocks, c.shocks_after);
    if (c.shocks_from_values) {
      // One Johansen step with the shocks p_VALUE(c,r) = VALUE(c,r): p_PRICE = ELAS * VALUE.
      const std::vector<double> got = results();
      for (std::int32_t r = 1; r <= nreg; ++r)
        for (std::int32_t k = 1; k <= ncom; ++k)
          EXPECT_NEAR(got[static_cast<std::size_t>(nreg + (r - 1) * ncom + k - 1)], elas() * base_value(k, r),
                      1.0e-5 * elas() * base_value(k, r));
    }
    if (!c.extra.empty()) {
      const std::vector<double> totl = reals("new.har", "TOTL", nreg);
      for (std::int32_t r = 1; r <= nreg; ++r)
        EXPECT_NEAR(totl[static_cast<std::size_t>(r - 1)], base_value(1, r) + base_value(2, r), 1.0e-5);
    }
  }
}

// The information files of the first pass: the Condensation Information file (the condensed
// system's size), the SVI file written before the closure (every variable's closure unknown, "?")
// and the Closure Information file after it (exogenous "X", endogenous "N"), for the standard
// closure and a swap; the SVI file also for a run without a simulation.
TEST_F(TinyProgram, TheFirstPassWritesItsInformationFiles) {
  const std::string files = "condensation information file = case.cdi ;\nSVI file = case.svi ;\n"
                            "closure information file = case.cli ;\n";
  struct closure_case {
    const char* what;
    bool swap;
    const char* exogenous;
  };
  for (const closure_case& c : {closure_case{"standard", false, "p_VALUE"}, closure_case{"swap", true, "p_PRICE"}}) {
    SCOPED_TRACE(c.what);
    std::string cmf = command_file({.method = "johansen", .extra = files});
    if (c.swap)
      cmf.replace(cmf.find("shock p_VALUE = 10 20 30 40 50 60 ;"), 35,
                  "swap p_VALUE = p_PRICE ;\nshock p_PRICE = 10 20 30 40 50 60 ;");
    ASSERT_EQ(run(cmf), 0) << log();
    const std::string cdi = slurp(dir() / "case.cdi");
    EXPECT_NE(cdi.find("Number of equations in condensed system is " + std::to_string(nreg + ncom * nreg)),
              std::string::npos)
        << cdi;
    EXPECT_NE(cdi.find("Number of variables in condensed system is " + std::to_string(2 * ncom * nreg + nreg)),
              std::string::npos)
        << cdi;
    // Each variable's line of the #VARIABLES section: number, name, components, arguments and the
    // closure letter followed by its label (the label repeats the name).
    const std::map<std::string, std::int32_t> sizes{{"p_VALUE", ncom * nreg}, {"p_TOTAL", nreg}, {"p_PRICE", ncom * nreg}};
    const auto letters = [&](const std::string& file) {
      std::map<std::string, char> got;
      std::istringstream in(slurp(dir() / file));
      std::string line;
      while (std::getline(in, line) && line != "#VARIABLES") {
      }
      while (std::getline(in, line) && line.rfind('#', 0) != 0) {
        std::istringstream fields(line);
        std::int32_t number = 0, size = 0, arguments = 0;
        std::string name, label;
        if (!(fields >> number >> name >> size >> arguments >> label)) continue;
        EXPECT_EQ(size, sizes.at(name)) << name;
        got[name] = label.front();
        EXPECT_EQ(label.substr(1), name);
      }
      return got;
    };
    const std::map<std::string, char> svi = letters("case.svi"), cli = letters("case.cli");
    ASSERT_EQ(svi.size(), 3u);
    ASSERT_EQ(cli.size(), 3u);
    for (const auto& [name, size] : sizes) {
      EXPECT_EQ(svi.at(name), '?') << name;
      EXPECT_EQ(cli.at(name), name == c.exogenous ? 'X' : 'N') << name;
    }
    EXPECT_NE(slurp(dir() / "case.svi").find("#NCVARIABLES\n    0"), std::string::npos);
  }
  // A run without a simulation or a closure writes the SVI file all the same (the closure itself
  // is not set up).
  ASSERT_EQ(run("file DATA = data.har ;\nupdated file DATA = <cmf>-data.upd ;\nSVI file = only.svi ;\n"
                "simulation = no ;\n"),
            0)
      << log();
  const std::string svi = slurp(dir() / "only.svi");
  EXPECT_NE(svi.find("#VARIABLES\n         3\n"), std::string::npos) << svi;
  EXPECT_NE(svi.find("?p_PRICE"), std::string::npos) << svi;
}

// The memory reports of the passes and the nonzero summary of the run's end. The first nonzero
// capacities (10 with debug switch 71, else 50000) are reported when they are allocated; the
// smallest capacities that would have done are those the LU analysis found; reallocations, which
// the small capacities force, bring the advice to set them in the Command file. Debug switch 95
// adds the process's memory before the first allocation and at the end.
TEST_F(TinyProgram, TheRunReportsItsMemoryAndTheNonzeroCapacitiesItNeeded) {
  for (const bool small : {false, true}) {
    SCOPED_TRACE(small);
    ASSERT_EQ(run(command_file({.method = "johansen"}), small ? std::vector<std::string>{"-deb=71", "-deb=95"}
                                                                : std::vector<std::string>{}),
              0)
        << log();
    const std::string text = log();
    EXPECT_EQ(count_of(text, " [Total CPU is "), 1u);
    for (const char* when : {"allocatable memory available\n  before preliminary allocation of MMNZ,MMNZ1.)",
                             "allocatable memory available\n  at the end.)"})
      EXPECT_EQ(text.find(when) != std::string::npos, small) << when;
    // After the sizing of the preliminary pass, and at the first allocation.
    const std::size_t sized = text.find("END OF MODEL REPORT");
    ASSERT_NE(sized, std::string::npos);
    EXPECT_LT(text.find("Total memory currently used for all arrays", sized), text.find("Beginning pass number 1"));
    const std::string first = small ? "MMNZ=10, MMNZ1=10 and MMNZ2=10." : "MMNZ=50000, MMNZ1=50000 and MMNZ2=50000.";
    EXPECT_NE(after_first_pass(text, first), std::string::npos) << text;
    // The most memory of the run, before the results are completed.
    EXPECT_EQ(count_of(text, "[This is probably the most memory that will be used in this run.]"), 1u);
    EXPECT_LT(text.find("[This is probably the most memory"), text.find("[Deallocated MMNZ memory before KVCMST"));
    // The smallest capacities: those of the LU analysis.
    const std::string lu = "(Minimum size of MMNZ and MMNZ1 to allow LU decomposition by MA48 is ";
    const std::size_t at = text.find(lu);
    ASSERT_NE(at, std::string::npos) << text;
    const std::string minimum = text.substr(at + lu.size(), text.find('.', at + lu.size()) - at - lu.size());
    EXPECT_NE(text.find("(Minimum values for successful completion seem to be:\n    MMNZ=" + minimum + ", MMNZ1=" +
                        minimum + ", MMNZ2=" + minimum + ".)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("been reported earlier - search for \"most memory\".]"), std::string::npos);
    if (small) {
      const std::string grown = "[Have been ";
      const std::size_t g = text.find(grown);
      ASSERT_NE(g, std::string::npos) << text;
      const std::string times = text.substr(g + grown.size(), text.find(' ', g + grown.size()) - g - grown.size());
      EXPECT_NE(text.find("%% ADVICE. During this run MMNZ,MMNZ1 were\n       reallocated " + times + " times."),
                std::string::npos)
          << text;
      EXPECT_NE(text.find("statement of the form \"mmnz = <value> ;\""), std::string::npos);
    } else {
      EXPECT_EQ(text.find("%% ADVICE."), std::string::npos);
    }
  }
}

// Debug switch 141 lists the set tables on the first pass of the simulation (the sets, their
// elements and the subset map); debug switch 240 follows every pass headline with the time.
TEST_F(TinyProgram, DebugSwitchesListTheSetTablesAndTraceThePasses) {
  ASSERT_EQ(run(command_file({.steps = "2"}), {"-deb=141", "-deb=240"}), 0) << log();
  const std::string text = log();
  EXPECT_EQ(count_of(text, " NUMST="), 1u);
  const std::size_t listing = after_first_pass(text, " NUMST=3\n");
  ASSERT_NE(listing, std::string::npos) << text;
  EXPECT_LT(listing, text.find("Beginning pass number 2"));
  for (const char* line : {" NUMSS=1\n", "I=1, STNM(I)=REG, ELAD(I)=1\n", "J=3, STEL(TMPI1)=r003\n",
                           "I=2, STNM(I)=COM, ELAD(I)=4\n", "J=2, STEL(TMPI1)=fibre\n",
                           "Subset mapping from S@food to COM\n", "J=1, SSMP(TMPI1)=1\n"})
    EXPECT_NE(text.find(line, listing), std::string::npos) << line;
  EXPECT_EQ(count_of(text, "-- starting PRELIMINARY PASS [kvgscod3]"), 1u);
  EXPECT_EQ(count_of(text, "-- starting A PASS [kvgscod3]"), count_of(text, "--->  Beginning pass number"));
  EXPECT_EQ(count_of(text, "--->  Beginning pass number"), 2u);
  const std::size_t banner = text.find("--->  Beginning pass number 2 of 2-pass calculation.\n");
  ASSERT_NE(banner, std::string::npos);
  EXPECT_EQ(text.find("-- starting", banner), text.find("-- starting A PASS [kvgscod3]", banner));
  EXPECT_LT(text.find("-- starting", banner), text.find('\n', text.find('\n', banner) + 1) + 1);
}

// A structurally singular left-hand side solved with modified equations (the classic LU): with
// p_TOTAL, both prices of r001 and the food price of r002 exogenous, region r001 has three
// equations for two endogenous values and r003 four endogenous values for three equations. The
// run is cut to one calculation of one pass, its results stay on the Solution file, and it ends
// with exit 1 and "E-LHS Structurally Singular". Region r002's block is square and untouched by
// the modification: p_VALUE("food","r002") = 0 (its price is fixed), p_VALUE("fibre","r002") =
// 20 * TOTAL(r002) / VALUE("fibre","r002"), p_PRICE("fibre","r002") = ELAS times that.
TEST_F(TinyProgram, AStructurallySingularSystemIsSolvedOnceWithModifiedEquations) {
  std::string cmf = command_file({.steps = "1 2 3",
                                  .extra = "OrvanteLU = no ;\nstructurally singular solve modified equations = yes ;\n"});
  cmf.replace(cmf.find("exogenous p_VALUE ;"), 19,
              "exogenous p_TOTAL p_PRICE(\"food\",\"r001\") p_PRICE(\"fibre\",\"r001\") p_PRICE(\"food\",\"r002\") ;");
  cmf.replace(cmf.find("shock p_VALUE = 10 20 30 40 50 60 ;"), 35, "shock p_TOTAL = 10 20 30 ;");
  EXPECT_EQ(run(cmf), 1) << log();
  const std::string text = log();
  EXPECT_NE(text.find("Have modified the 1 equations above"), std::string::npos) << text;
  EXPECT_NE(text.find("%% LHS Matrix was structurally singular and have"), std::string::npos) << text;
  EXPECT_NE(text.find("(E-LHS Structurally Singular)"), std::string::npos) << text;
  // One pass of one calculation, then the closing stage: no second or third calculation.
  EXPECT_EQ(count_of(text, "--->  Beginning pass number"), 1u);
  EXPECT_EQ(text.find("of 2-pass calculation"), std::string::npos);
  EXPECT_EQ(count_of(text, "---> Beginning the extrapolation."), 1u);
  ASSERT_TRUE(fs::exists(dir() / "case.sl4"));
  // The endogenous components in variable order: p_VALUE(c,r), then p_PRICE("fibre","r002"),
  // p_PRICE("food","r003"), p_PRICE("fibre","r003").
  const std::vector<double> got = results();
  const double total2 = base_value(1, 2) + base_value(2, 2);
  const double fibre2 = 20.0 * total2 / base_value(2, 2);
  EXPECT_EQ(got[2], 0.0);
  EXPECT_NEAR(got[3], fibre2, 1.0e-5 * fibre2);
  EXPECT_NEAR(got[6], elas() * fibre2, 1.0e-5 * elas() * fibre2);
}

// An extrapolated run (three calculations) keeps its accuracy summaries on the Solution file
// (ACSV, ACSD); with debug switch 116 also its accumulated linear solution (LINA), every component
// with the shocked ones: p_VALUE its shocks, p_TOTAL and p_PRICE the exact answers.
TEST_F(TinyProgram, AnExtrapolatedRunKeepsItsSummariesAndOnRequestItsLinearSolution) {
  for (const bool debug : {false, true}) {
    SCOPED_TRACE(debug);
    ASSERT_EQ(run(command_file({.method = "gragg", .steps = "2 4 6"}),
                  debug ? std::vector<std::string>{"-deb=116"} : std::vector<std::string>{}),
              0)
        << log();
    const std::vector<std::string> h = headers("case.sl4");
    const auto has = [&](const char* name) { return std::find(h.begin(), h.end(), name) != h.end(); };
    EXPECT_TRUE(has("ACSV"));
    EXPECT_TRUE(has("ACSD"));
    EXPECT_EQ(has("LINA"), debug);
    if (!debug) continue;
    std::vector<double> want = shocks;
    for (const double x : exact()) want.push_back(x);
    // In variable order: p_VALUE, then p_TOTAL (the first nreg exact answers), then p_PRICE.
    expect_near_relative(reals("case.sl4", "LINA", 2 * ncom * nreg + nreg), want, 1.0e-5);
  }
}

// The automated homogeneity check of a run, jobs and all: the shocks are 1 percent to every
// exogenous component of the variables that move in the test; p_VALUE and p_TOTAL are value
// variables, p_PRICE a price variable. A homogeneous model moves p_TOTAL by 1 percent in both
// tests, p_PRICE by 0 in the real test and by 1 percent in the nominal one: the expected
// Solution file holds these; the text of each Solution file holds its results; the comparison in
// the LOG finds the difference of p_PRICE, whose result is ELAS times its 1 percent shock (one
// Johansen step) against the expected value.
TEST_F(TinyProgram, TheHomogeneityCheckMakesTheExpectedSolutionFileAndComparesIt) {
  for (const char test : {'r', 'n'}) {
    SCOPED_TRACE(test);
    for (const auto& e : fs::directory_iterator(dir()))
      if (e.path().filename().string().rfind("case", 0) == 0) fs::remove(e.path());
    std::string cmf = command_file({.method = "johansen"});
    cmf.replace(cmf.find("shock p_VALUE = 10 20 30 40 50 60 ;"), 36,
                std::string("homogeneity simulation = ") + (test == 'r' ? "real" : "nominal") + " ;");
    ASSERT_EQ(run(cmf), 0) << log();
    const std::string tag = test == 'r' ? "-rhomo" : "-nhomo";
    const double price = test == 'r' ? 0.0 : 1.0;
    const std::vector<double> expected{1.0, 1.0, 1.0, price, price, price, price, price, price};
    EXPECT_EQ(reals("case" + tag + "-expected.sl4", "CUMS", 9), expected);
    // The run's results: p_TOTAL 1, p_PRICE ELAS.
    const std::vector<double> got = results();
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(got[k], 1.0, 1.0e-6);
    for (std::size_t k = 3; k < 9; ++k) EXPECT_NEAR(got[k], elas(), 1.0e-6 * elas());
    // The texts of both Solution files: one line per result, each value that of its file.
    for (const auto& [file, values] : {std::pair{std::string("case.sol"), got},
                                       std::pair{"case" + tag + "-expected.sol", expected}}) {
      std::istringstream text(slurp(dir() / file));
      std::string line;
      std::getline(text, line);
      std::size_t k = 0;
      for (; std::getline(text, line); ++k) {
        std::istringstream s(line);
        std::string name;
        std::int32_t component = 0;
        double value = 0.0;
        s >> name >> component >> value;
        ASSERT_LT(k, values.size()) << file;
        EXPECT_EQ(name, k < 3 ? "p_TOTAL" : "p_PRICE") << line;
        EXPECT_EQ(component, static_cast<std::int32_t>(k < 3 ? k + 1 : k - 2)) << line;
        EXPECT_NEAR(value, values[k], 1.0e-6 * std::max(1.0, std::abs(values[k]))) << line;
      }
      EXPECT_EQ(k, values.size()) << file;
    }
    const std::string text = log();
    EXPECT_NE(text.find(" &&& Begin VERGLE output file."), std::string::npos) << text;
    EXPECT_NE(text.find("Components compared: 9"), std::string::npos) << text;
    const std::size_t at = text.find("\"p_PRICE\" 6 components, largest difference ");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_NEAR(std::stod(text.substr(at + 43)), std::abs(elas() - price), 1.0e-6);
    EXPECT_NE(text.find(" End of checking automated homogeneity sim results."), std::string::npos);
  }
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

namespace {

// The program carries out a job of the homogeneity check when its first word is "-job": a job
// whose input is missing, or words that name no job, end it with exit code 1 and no output.
TEST_F(TinyProgram, AJobWithoutItsInputEndsWithAnError) {
  const fs::path binary = fs::path(VZ_TINY_BINARY_DIR) / "tiny";
  const std::vector<std::vector<std::string>> cases{{"vantil2b", "-sti", "none.sti"},
                                                     {"raftun", "none", "-homo"},
                                                     {"vergle", "none.sl4", "other.sl4", "-sol"},
                                                     {"vantil2b", "none.sti"}};
  for (const auto& words : cases) {
    SCOPED_TRACE(words[0] + " " + words[1]);
    std::vector<std::string> args{binary.string(), "-job"};
    args.insert(args.end(), words.begin(), words.end());
    vz::os::child_process child(binary.string(), args, dir().string());
    ASSERT_TRUE(child.started());
    EXPECT_EQ(child.wait(), 1);
    for (const char* f : {"none-expected.sl4", "none.sol", "none-sl4-sol.cmh"}) EXPECT_FALSE(fs::exists(dir() / f));
  }
}

}  // namespace
