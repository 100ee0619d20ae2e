// Both programs hold together as systems of levels relations, on real runs of their kit examples
// (the kit's checks of run_checks.hpp, each run a separate process): consistency of every
// recomputed levels coefficient after +10 % and +50 % population, two chained runs against one,
// Gragg 2-4-6 over 3 subintervals against 4-6-8 over 10 and no quantity below zero, and homogeneity
// in the numeraire. What the given terms of a program make unavoidable is excused by name, and
// every name the examples excuse is found, so that the list cannot outlive its reason. The same
// checks hold at twice the example, and with another entry of the closure shocked. And the kit's
// instance at ten times the example, its read sets scaled, solves by Johansen's method.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "descriptions.hpp"
#include "instance_files.hpp"
#include "run_checks.hpp"
#include "support/run_program.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;

std::string report(const modelkit::verification& v, const vz::model_desc::instance& inst) {
  std::string text;
  for (const auto& line : modelkit::report_lines(v, inst)) text += line + "\n";
  return text;
}

// The runs of the checks converge: each ends without a warning (no result outside the model's
// domain, none that the extrapolation judges accurate to no figure).
void expect_runs_without_warnings(const fs::path& folder, const std::string& what) {
  std::size_t runs = 0;
  for (const auto& e : fs::directory_iterator(folder)) {
    if (e.path().extension() != ".log" || !e.path().stem().string().starts_with("check")) continue;
    ++runs;
    EXPECT_NE(vz::test::slurp_file(e.path()).find("(The program has completed without warnings.)"), std::string::npos)
        << what << " " << e.path().filename();
  }
  EXPECT_GE(runs, 6U) << what;
}

class LevelsRuns : public vz::test::VzTest, public ::testing::WithParamInterface<const char*> {
 protected:
  std::string binary() const { return (fs::path(VZ_MODELS_BINARY_DIR) / GetParam() / GetParam()).string(); }
};

TEST_P(LevelsRuns, TheExampleHoldsTogetherUnderTheKitsChecks) {
  const modelkit::known_model* k = modelkit::find_model(GetParam());
  ASSERT_NE(k, nullptr);
  for (const auto& e : fs::directory_iterator(fs::path(VZ_SOURCE_DIR) / "models" / GetParam() / "examples"))
    fs::copy_file(e.path(), dir() / e.path().filename(), fs::copy_options::overwrite_existing);
  const auto v = modelkit::verify_runs(*k, binary(), dir().string(), 1);
  const std::string text = report(v, *k->instance);
  ASSERT_EQ(v.error, "") << text;
  EXPECT_TRUE(v.passed()) << text;
  // Every check ran, on every component it covers.
  std::set<std::string> checks;
  for (const auto& c : v.checks) {
    EXPECT_GT(c.compared, 0) << c.check;
    checks.insert(c.check);
  }
  EXPECT_EQ(checks, (std::set<std::string>{"consistency", "chaining", "smoothness", "positive quantities", "homogeneity"}));
  expect_runs_without_warnings(dir(), "the example");
  // Each exception of the instance is a finding of these runs.
  for (const auto& e : k->instance->exceptions) {
    bool found = false;
    for (const auto& c : v.checks)
      for (const auto& f : c.off) found = found || (f.excused && c.check == e.check && f.name == e.name);
    EXPECT_TRUE(found) << e.check << " " << e.name << " is excused but not found\n" << text;
  }
}

// At twice the example every read set the kit may scale has grown: the regions, grid cells and
// commodities it generates, with the commodity set the closure names ("XFCOM", "XCOM"), pass the
// same checks.
TEST_P(LevelsRuns, TheInstanceAtTwiceTheExampleHoldsTogetherToo) {
  const modelkit::known_model* k = modelkit::find_model(GetParam());
  ASSERT_NE(k, nullptr);
  ASSERT_EQ(modelkit::write_instance(*k->model, *k->instance, dir().string(), 2), "");
  const auto v = modelkit::verify_runs(*k, binary(), dir().string(), 2);
  const std::string text = report(v, *k->instance);
  ASSERT_EQ(v.error, "") << text;
  EXPECT_TRUE(v.passed()) << text;
  expect_runs_without_warnings(dir(), "twice the example");
}

// The experiments may shock another entry of the closure: a whole variable, or some of its
// components, whose shock the consistency check then expects of those components only (agrolat's
// p_P(NFCOM,REG) moves the recomputed P of the non-food commodities by 10 %, and of the others by
// their results; agrolat_noAdapt_ghg's closure takes p_P whole). An entry that is no percentage change, or that names no component at the
// instance's scale, is refused before any run.
TEST_P(LevelsRuns, TheChecksTakeTheShockedEntryOfTheClosureGiven) {
  const modelkit::known_model* k = modelkit::find_model(GetParam());
  ASSERT_NE(k, nullptr);
  ASSERT_EQ(modelkit::write_instance(*k->model, *k->instance, dir().string(), 1), "");
  const bool agrolat = std::string(GetParam()) == "agrolat";
  for (const char* shocked : {"p_INC_PC", agrolat ? "p_P(NFCOM,REG)" : "p_P"}) {
    const auto v = modelkit::verify_runs(*k, binary(), dir().string(), 1, 600.0, shocked);
    const std::string text = report(v, *k->instance);
    ASSERT_EQ(v.error, "") << shocked << "\n" << text;
    EXPECT_TRUE(v.passed()) << shocked << "\n" << text;
    expect_runs_without_warnings(dir(), shocked);
    EXPECT_NE(vz::test::slurp_file(dir() / "check10a.cmf").find(std::string("shock ") + shocked + " = uniform 10 ;"),
              std::string::npos);
  }
  const std::pair<const char*, const char*> refused[] = {
      {"s_QLANDr", "the experiments shock s_QLANDr, which is not a percentage change"},
      {agrolat ? "p_P(XFCOM,REG)" : "p_QPC(XCOM,REG)",
       agrolat ? "the experiments shock p_P(XFCOM,REG), which has no components at this scale"
               : "the experiments shock p_QPC(XCOM,REG), which has no components at this scale"},
      {"p_NOTHING", "the experiments cannot shock p_NOTHING: the closure names p_NOTHING, no variable of the model"},
  };
  for (const auto& [shocked, why] : refused) {
    fs::remove(dir() / "check10a.cmf");
    const auto v = modelkit::verify_runs(*k, binary(), dir().string(), 1, 600.0, shocked);
    EXPECT_EQ(v.error, why);
    EXPECT_TRUE(v.checks.empty());
    EXPECT_FALSE(fs::exists(dir() / "check10a.cmf"));
  }
}

TEST_P(LevelsRuns, TheInstanceAtTenTimesTheExampleSolves) {
  const modelkit::known_model* k = modelkit::find_model(GetParam());
  ASSERT_NE(k, nullptr);
  ASSERT_EQ(modelkit::write_instance(*k->model, *k->instance, dir().string(), 10), "");
  vz::test::run_options o;
  o.workdir = dir();
  o.time_limit = 300.0;
  const auto r = vz::test::run_program(binary(), {"-cmf", "johansen.cmf", "-los", "johansen.log"}, o);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 0) << vz::test::slurp_file(dir() / "johansen.log");
  const auto s = modelkit::read_solution((dir() / "johansen.sl4").string());
  EXPECT_EQ(s.error, "");
  EXPECT_GT(s.largest, 0.0);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, LevelsRuns, ::testing::Values("agrolat", "agrolat_noAdapt_ghg"));

}  // namespace VZ_TEST_FILE
}  // namespace
