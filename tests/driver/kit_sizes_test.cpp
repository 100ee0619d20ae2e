// Every Command file the kit writes for an instance (Johansen, Gragg, automatic accuracy, the closure
// swap, shocks from a file) runs on both programs at 1, 3 and 10 times the example as a user runs it
// (a separate process, `-cmf <file> -los <log>`): exit 0, nothing on the standard error stream, the
// LOG ending with "(The program has completed without warnings.)" (no result outside the model's
// domain, none judged accurate to no figure), and a Solution file with results that are finite and
// not all zero. The Command files are those the kit writes for the instance at that scale.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <tuple>

#include "descriptions.hpp"
#include "instance_files.hpp"
#include "run_checks.hpp"
#include "support/run_program.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;

class KitSizes : public vz::test::VzTest, public ::testing::WithParamInterface<std::tuple<const char*, std::int32_t>> {
 protected:
  const char* program() const { return std::get<0>(GetParam()); }
  std::int32_t scale() const { return std::get<1>(GetParam()); }
  std::string binary() const { return (fs::path(VZ_MODELS_BINARY_DIR) / program() / program()).string(); }
};

TEST_P(KitSizes, EveryCommandFileOfTheInstanceRunsWithoutAWarning) {
  const modelkit::known_model* k = modelkit::find_model(program());
  ASSERT_NE(k, nullptr);
  ASSERT_EQ(modelkit::write_instance(*k->model, *k->instance, dir().string(), scale()), "");
  const auto files = modelkit::command_files(*k->model, *k->instance, scale());
  ASSERT_EQ(files.size(), 5u);
  vz::test::run_options o;
  o.workdir = dir();
  o.time_limit = 300.0;
  for (const auto& [name, text] : files) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::exists(dir() / name));
    const std::string stem = fs::path(name).stem().string();
    const auto r = vz::test::run_program(binary(), {"-cmf", name, "-los", stem + ".log"}, o);
    const std::string log = vz::test::slurp_file(dir() / (stem + ".log"));
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.err << log.substr(log.size() > 6000 ? log.size() - 6000 : 0);
    EXPECT_EQ(r.err, "");
    EXPECT_NE(log.find("(The program has completed without warnings.)"), std::string::npos)
        << log.substr(log.size() > 6000 ? log.size() - 6000 : 0);
    const auto s = modelkit::read_solution((dir() / (stem + ".sl4")).string());
    ASSERT_EQ(s.error, "");
    std::size_t not_finite = 0;
    for (const auto& [variable, values] : s.values)
      for (const double v : values) not_finite += std::isfinite(v) ? 0 : 1;
    EXPECT_EQ(not_finite, 0u);
    EXPECT_GT(s.largest, 0.0);
  }
}

INSTANTIATE_TEST_SUITE_P(BothProgramsAtThreeSizes, KitSizes,
                         ::testing::Combine(::testing::Values("agrolat", "agrolat_noAdapt_ghg"), ::testing::Values(1, 3, 10)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param)) + "_times" + std::to_string(std::get<1>(info.param));
                         });

}  // namespace VZ_TEST_FILE
}  // namespace
