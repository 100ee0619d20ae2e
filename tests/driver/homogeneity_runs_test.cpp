// The automated homogeneity check of both programs on their kit examples, as separate processes:
// the Johansen example with its shock replaced by "homogeneity simulation = real|nominal ;" ends
// with exit code 0; its expected Solution file holds, for every retained result, the value a
// homogeneous model gives, worked out here from the model description (1 or 0 for a
// percentage-change variable by its value/price/quantity type, 999999 where no value can be
// worked out); the text of both Solution files has a line per result; and the comparison is in
// the LOG.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/os_process.hpp"
#include "models/agrolat/model_description.hpp"
#include "models/agrolat_noAdapt_ghg/model_description.hpp"
#include "modelkit/kit_test_util.hpp"
#include "support/run_program.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;
namespace md = vz::model_desc;

std::string slurp(const fs::path& p) { return vz::test::slurp_file(p); }

std::size_t line_count(const std::string& text) {
  std::size_t n = 0;
  for (const char c : text) n += c == '\n' ? 1 : 0;
  return n;
}

constexpr double unknown = 999999.0;

// The expected result of a component of variable v in the test ('r' or 'n'). No variable of the
// kit models has a change type with levels values, so a change variable's value is not known.
double expected_of(const md::variable_def& v, char test) {
  if (v.vpq == 'u' || v.change != 'p') return unknown;
  const bool moves = test == 'r' ? (v.vpq == 'q' || v.vpq == 'v') : (v.vpq == 'p' || v.vpq == 'v');
  return moves ? 1.0 : 0.0;
}

struct program_case {
  const char* name;
  const md::model* model;
};

class HomogeneityRuns : public vz::test::VzTest, public ::testing::WithParamInterface<program_case> {};

TEST_P(HomogeneityRuns, TheCheckCompletesWithTheExpectedResults) {
  const program_case& p = GetParam();
  const fs::path examples = fs::path(VZ_SOURCE_DIR) / "models" / p.name / "examples";
  for (const auto& e : fs::directory_iterator(examples))
    fs::copy_file(e.path(), dir() / e.path().filename(), fs::copy_options::overwrite_existing);
  const std::string johansen = slurp(dir() / "johansen.cmf");
  const std::string shock = "shock p_POP = uniform 10 ;";
  ASSERT_NE(johansen.find(shock), std::string::npos);
  const fs::path binary = fs::path(VZ_MODELS_BINARY_DIR) / p.name / p.name;
  for (const char test : {'r', 'n'}) {
    SCOPED_TRACE(test);
    const std::string stem = test == 'r' ? "real" : "nominal";
    std::string cmf = johansen;
    cmf.replace(cmf.find(shock), shock.size(), "homogeneity simulation = " + stem + " ;");
    std::ofstream(dir() / (stem + ".cmf"), std::ios::binary) << cmf;
    vz::os::child_process child(binary.string(), {binary.string(), "-cmf", stem + ".cmf", "-los", stem + ".log"},
                                dir().string());
    ASSERT_TRUE(child.started());
    const std::string log_file = stem + ".log";
    ASSERT_EQ(child.wait(), 0) << slurp(dir() / log_file);

    const std::string tag = test == 'r' ? "-rhomo" : "-nhomo";
    kit_test::ha_file f(73, (dir() / (stem + tag + "-expected.sl4")).string());
    ASSERT_TRUE(f.ok());
    const auto names = f.texts("VARS");
    const auto retained = f.ints("CMND"), start = f.ints("PCUM");
    const auto cums = f.real_array("CUMS");
    ASSERT_EQ(retained.size(), names.size());
    std::size_t checked = 0, compared = 0;
    for (std::size_t k = 0; k < names.size(); ++k) {
      const md::variable_def* v = nullptr;
      for (const auto& x : p.model->variables)
        if (x.name == names[k]) v = &x;
      ASSERT_NE(v, nullptr) << names[k];
      // Every reported variable's results are all its components or none.
      for (std::int32_t c = 0; c < retained[k]; ++c) {
        const auto at = static_cast<std::size_t>(start[k] - 1 + c);
        ASSERT_LT(at, cums.size());
        EXPECT_EQ(cums[at], expected_of(*v, test)) << names[k] << " component " << c + 1;
        ++checked;
        if (expected_of(*v, test) != unknown) ++compared;
      }
    }
    EXPECT_EQ(checked, cums.size());
    EXPECT_GT(compared, 0U);
    // One line per result, after the title line, in each text.
    EXPECT_EQ(line_count(slurp(dir() / (stem + ".sol"))), cums.size() + 1);
    EXPECT_EQ(line_count(slurp(dir() / (stem + tag + "-expected.sol"))), cums.size() + 1);
    const std::string log = slurp(dir() / log_file);
    EXPECT_NE(log.find(" &&& Begin VERGLE output file."), std::string::npos);
    EXPECT_NE(log.find("Components compared: " + std::to_string(compared) + "\n"), std::string::npos) << compared;
    EXPECT_NE(log.find(" End of checking automated homogeneity sim results."), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, HomogeneityRuns,
                         ::testing::Values(program_case{"agrolat", &agrolat_model::description},
                                           program_case{"agrolat_noAdapt_ghg",
                                                        &agrolat_noadapt_ghg_model::description}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace VZ_TEST_FILE
}  // namespace
