// What the given terms imply, as both programs' description.md and reference pages state it: the
// kit's check runs each program on its committed examples, works out every effect the section
// states from the runs' Solution and SLC files, and finds the section's figures those of the runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "descriptions.hpp"
#include "implications.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Implications : public vz::test::VzTest, public ::testing::WithParamInterface<const char*> {
 protected:
  std::string binary() const { return (fs::path(VZ_MODELS_BINARY_DIR) / GetParam() / GetParam()).string(); }
};

TEST_P(Implications, TheDescriptionStatesWhatTheRunsGive) {
  const modelkit::known_model* k = modelkit::find_model(GetParam());
  ASSERT_NE(k, nullptr);
  for (const auto& e : fs::directory_iterator(fs::path(VZ_SOURCE_DIR) / "models" / GetParam() / "examples"))
    fs::copy_file(e.path(), dir() / e.path().filename(), fs::copy_options::overwrite_existing);
  const auto found = modelkit::measure_implications(*k, binary(), dir().string());
  ASSERT_EQ(found.error, "");
  ASSERT_GE(found.effects.size(), 5u);
  const std::string md = read(fs::path(VZ_SOURCE_DIR) / "models" / GetParam() / "description.md");
  const std::string section = modelkit::implications_section(md);
  ASSERT_FALSE(section.empty());
  std::string measured;
  for (const auto& e : found.effects) measured += e.scope + ": " + e.lead + " " + modelkit::written(e) + "\n";
  for (const auto& wrong : modelkit::misstated(section, found.effects)) ADD_FAILURE() << wrong << "\nmeasured:\n" << measured;
  // The reference page carries the section as it stands.
  const std::string page = read(fs::path(VZ_SOURCE_DIR) / "docs" / (std::string(GetParam()) + ".md"));
  EXPECT_NE(page.find(section.substr(section.find('\n') + 1)), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, Implications, ::testing::Values("agrolat", "agrolat_noAdapt_ghg"));

}  // namespace VZ_TEST_FILE
}  // namespace
