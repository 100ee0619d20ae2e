// The shocks a Solution file records (headers "SHOC" and "PSHK") are the shocks the Command file
// gives, whatever the method spreads over its steps: both programs as separate processes on copies
// of their kit examples, over Johansen, Euler 2, Gragg 2-4-6 over 3 subintervals, automatic
// accuracy, shocks read from a file, a run shared with servants and one that writes the Equations
// file. The expected values come from
// the Command file's "shock" statements (and the shock file they name), read here.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "modelkit/kit_test_util.hpp"
#include "support/run_program.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;
using vz::test::slurp_file;

// The shocks of a Command file: per shocked variable, either one value for every component or the
// values of a header of a shock file. Comments ("!" to the end of the line) are skipped.
struct given_shock {
  double uniform = 0.0;
  bool from_file = false;
  std::string file, header;
};
std::map<std::string, given_shock> shocks_of(const std::string& cmf) {
  std::string text;
  std::istringstream lines(cmf);
  for (std::string line; std::getline(lines, line);) text += line.substr(0, line.find('!')) + "\n";
  std::map<std::string, given_shock> out;
  std::istringstream statements(text);
  for (std::string st; std::getline(statements, st, ';');) {
    std::istringstream words(st);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (w.size() < 5 || w[0] != "shock" || w[2] != "=") continue;
    given_shock s;
    if (w[3] == "uniform") {
      s.uniform = std::stod(w[4]);
    } else if (w[3] == "file" && w.size() >= 7 && w[5] == "header") {
      s.from_file = true;
      s.file = w[4];
      s.header = w[6].substr(1, w[6].size() - 2);  // without its quotes
    } else {
      ADD_FAILURE() << "a shock statement this test does not read: " << st;
    }
    out[w[1]] = s;
  }
  return out;
}

struct shock_case {
  const char* what;
  const char* example;                                        // the kit's Command file it starts from
  std::vector<std::pair<std::string, std::string>> edits;     // from -> to, each found once
};

const shock_case cases[] = {
    {"johansen", "johansen.cmf", {}},
    {"euler 2", "swap.cmf", {}},
    {"euler 2 from a shock file", "shockfile.cmf", {}},
    {"gragg 2-4-6 over 3 subintervals", "gragg.cmf", {}},
    {"automatic accuracy", "autoacc.cmf", {}},
    {"gragg over 3 subintervals from a shock file",
     "shockfile.cmf",
     {{"method = euler ;", "method = gragg ;"}, {"steps = 2 ;", "steps = 2 4 6 ;\nsubintervals = 3 ;"}}},
    {"gragg over 3 subintervals with 2 servants", "gragg.cmf", {{"subintervals = 3 ;", "subintervals = 3 ;\nservants = 2 ;"}}},
    // (its first pass collects the whole matrix and forms no shock columns)
    {"gragg writing the Equations file", "gragg.cmf", {{"method = gragg ;", "method = gragg ;\nequations file = eq ;"}}},
};

class SolutionShocks : public vz::test::VzTest, public ::testing::WithParamInterface<const char*> {
 protected:
  std::string program() const { return GetParam(); }
  fs::path binary() const { return fs::path(VZ_MODELS_BINARY_DIR) / program() / program(); }
  void SetUp() override {
    VzTest::SetUp();
    for (const auto& e : fs::directory_iterator(fs::path(VZ_SOURCE_DIR) / "models" / program() / "examples"))
      fs::copy_file(e.path(), dir() / e.path().filename(), fs::copy_options::overwrite_existing);
  }
};

TEST_P(SolutionShocks, TheSolutionFileHoldsTheCommandFilesShocks) {
  std::int32_t n = 0;
  for (const shock_case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string stem = "case" + std::to_string(++n);
    std::string text = slurp_file(dir() / c.example);
    for (const auto& [from, to] : c.edits) {
      const std::size_t at = text.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      text.replace(at, from.size(), to);
    }
    std::ofstream(dir() / (stem + ".cmf"), std::ios::binary) << text;
    vz::test::run_options o;
    o.workdir = dir();
    o.time_limit = 120.0;
    const auto r = vz::test::run_program(binary().string(), {"-cmf", stem + ".cmf", "-los", stem + ".log"}, o);
    ASSERT_EQ(r.exit_code, 0) << slurp_file(dir() / (stem + ".log"));

    const std::map<std::string, given_shock> given = shocks_of(text);
    ASSERT_FALSE(given.empty());
    kit_test::ha_file sl4(71, (dir() / (stem + ".sl4")).string());
    ASSERT_TRUE(sl4.ok());
    const std::vector<std::string> names = sl4.texts("VARS");
    const std::vector<std::int32_t> ncp = sl4.ints("VNCP"), shocked = sl4.ints("SHCK"), start = sl4.ints("PSHK");
    const std::vector<double> shoc = sl4.real_array("SHOC");
    ASSERT_EQ(ncp.size(), names.size());
    ASSERT_EQ(shocked.size(), names.size());
    ASSERT_EQ(start.size(), names.size());
    EXPECT_TRUE(sl4.ints("SHCL").empty());  // every shocked variable is shocked in all its components
    std::size_t total = 0, found = 0;
    for (std::size_t v = 0; v < names.size(); ++v) {
      const auto g = given.find(names[v]);
      if (g == given.end()) {
        EXPECT_EQ(shocked[v], 0) << names[v];
        EXPECT_EQ(start[v], 0) << names[v];
        continue;
      }
      ++found;
      ASSERT_EQ(shocked[v], ncp[v]) << names[v];
      EXPECT_EQ(start[v], static_cast<std::int32_t>(total) + 1) << names[v];
      std::vector<double> want(static_cast<std::size_t>(ncp[v]), g->second.uniform);
      if (g->second.from_file) {
        kit_test::ha_file f(72, (dir() / g->second.file).string());
        ASSERT_TRUE(f.ok()) << g->second.file;
        want = f.real_array(g->second.header);
        ASSERT_EQ(want.size(), static_cast<std::size_t>(ncp[v])) << g->second.header;
      }
      for (std::size_t k = 0; k < want.size(); ++k) {
        ASSERT_LT(total + k, shoc.size());
        // Single-precision values on both files.
        EXPECT_FLOAT_EQ(shoc[total + k], want[k]) << names[v] << " component " << k + 1;
      }
      total += want.size();
    }
    EXPECT_EQ(found, given.size()) << "a shocked variable missing from the Solution file";
    EXPECT_EQ(shoc.size(), total);
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, SolutionShocks, ::testing::Values("agrolat", "agrolat_noAdapt_ghg"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace VZ_TEST_FILE
}  // namespace
