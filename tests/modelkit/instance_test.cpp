// The example instances the kit writes: the committed ones are the kit's output, the Command
// files are read by the Command-file reader without a complaint, the data files hold every read
// of the model with the right shape, and a scaled instance multiplies the sets.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "command/command_support.hpp"
#include "core/process_exit.hpp"
#include "core/state.hpp"
#include "descriptions.hpp"
#include "instance_files.hpp"
#include "kit_test_util.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;
namespace md = vz::model_desc;
using kit_test::ha_file;

const modelkit::known_model& known(const char* name) {
  const auto* k = modelkit::find_model(name);
  if (k == nullptr) throw "no such model";
  return *k;
}

class Instance : public vz::test::VzTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    vz::errmes_t e;
    vzseha("off", e);
  }
};

TEST_P(Instance, DataFilesHoldEveryReadWithItsShape) {
  const auto& k = known(GetParam());
  const md::model& m = *k.model;
  ASSERT_EQ(modelkit::write_instance(m, *k.instance, dir().string(), 1), "");
  const auto el = modelkit::instance_elements(m, *k.instance, 1);
  std::map<std::int32_t, std::string> actual;
  for (const auto& f : k.instance->files) actual[f.file] = std::string(f.actual);
  std::int32_t unit = 84;
  for (const auto& [file, name] : actual) {
    ha_file h(unit++, (dir() / name).string());
    ASSERT_TRUE(h.ok()) << name;
    // Element names of the read sets, as the instance makes them.
    for (const auto& s : m.sets) {
      if (s.kind != md::set_kind::read || s.file != file) continue;
      const auto& want = el[static_cast<std::size_t>(s.number - 1)];
      EXPECT_EQ(h.texts(s.header), want) << s.name;
      EXPECT_LE(static_cast<std::int32_t>(want.size()), s.max_size) << s.name;
      EXPECT_EQ(std::set<std::string>(want.begin(), want.end()).size(), want.size()) << s.name;
    }
    for (const auto& r : m.reads) {
      if (r.file != file) continue;
      const auto& c = m.coefficients[static_cast<std::size_t>(r.coefficient - 1)];
      std::size_t n = 1;
      for (const auto a : c.args) n *= el[static_cast<std::size_t>(a - 1)].size();
      ASSERT_TRUE(h.has(r.header)) << c.name;
      if (c.domain > 0) {
        // A set mapping: for each element of the domain, an element of the codomain.
        const auto v = h.texts(r.header);
        const auto& co = el[static_cast<std::size_t>(c.codomain - 1)];
        EXPECT_EQ(v.size(), n) << c.name;
        for (const auto& x : v) EXPECT_NE(std::find(co.begin(), co.end(), x), co.end()) << c.name << " " << x;
      } else {
        const auto v = h.real_array(r.header);
        EXPECT_EQ(v.size(), n) << c.name;
        // Positive, but the one parameter a model's rules set to zero: agrolat's ELAS_Dm (its
        // market's crops do not respond to their price, description.md).
        const bool zero = k.name == "agrolat" && c.name == "ELAS_Dm";
        for (const double x : v) {
          if (zero)
            EXPECT_EQ(x, 0.0) << c.name;
          else
            EXPECT_GT(x, 0.0) << c.name;
        }
      }
    }
  }
  // Every read set has elements.
  for (const auto& s : m.sets)
    if (s.kind == md::set_kind::read) {
      EXPECT_FALSE(el[static_cast<std::size_t>(s.number - 1)].empty()) << s.name;
    }
}

TEST_P(Instance, CommandFilesNameTheFilesAndVariablesOfTheModel) {
  const auto& k = known(GetParam());
  const auto cmfs = modelkit::command_files(*k.model, *k.instance);
  ASSERT_EQ(cmfs.size(), 5u);
  for (const auto& [name, text] : cmfs) {
    for (const auto& f : k.instance->files) {
      const std::string line = "file " + std::string(k.model->files[static_cast<std::size_t>(f.file - 1)].name) + " = " +
                               std::string(f.actual) + " ;";
      EXPECT_NE(text.find(line), std::string::npos) << name << ": " << line;
    }
    EXPECT_NE(text.find("rest endogenous ;"), std::string::npos) << name;
    EXPECT_NE(text.find("shock "), std::string::npos) << name;
  }
}

TEST_P(Instance, ScaledInstanceMultipliesEverySetThatIsNotListedOrFixed) {
  const auto& k = known(GetParam());
  const auto one = modelkit::instance_elements(*k.model, *k.instance, 1);
  const auto three = modelkit::instance_elements(*k.model, *k.instance, 3);
  for (const auto& si : k.instance->sets) {
    const auto s = static_cast<std::size_t>(si.set - 1);
    EXPECT_EQ(one[s].size(), static_cast<std::size_t>(si.size)) << si.set;
    // A set that only takes the elements of other sets grows with them, as far as they reach; a
    // fixed set keeps its size.
    if (si.fixed) {
      EXPECT_EQ(three[s], one[s]) << si.set;
    } else if (!si.prefix.empty()) {
      EXPECT_EQ(three[s].size(), static_cast<std::size_t>(3 * si.size)) << si.set;
    }
    // The small instance's elements come first.
    for (std::size_t e = 0; e < one[s].size() && e < three[s].size(); ++e)
      if (si.includes.empty() && si.excludes.empty()) {
        EXPECT_EQ(one[s][e], three[s][e]) << si.set;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(Models, Instance, ::testing::Values("agrolat", "agrolat_noAdapt_ghg", "tiny"));

// The Command files go through the project's Command-file reader.
class ExampleCommandFiles : public vz::test::CommandTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ExampleCommandFiles, AreReadWithoutAnError) {
  const auto& k = known(GetParam());
  for (const auto& [name, text] : modelkit::command_files(*k.model, *k.instance)) {
    vz::state::reset_all();
    clear_output();
    try {
      load(text);
    } catch (const vz::ProcessExit& x) {
      ADD_FAILURE() << name << " ended the run with code " << x.code << ":\n" << out();
      continue;
    }
    EXPECT_GT(vzcm::ncm, 5) << name;
    EXPECT_EQ(out().find("%%"), std::string::npos) << name << ":\n" << out();
  }
}

INSTANTIATE_TEST_SUITE_P(Models, ExampleCommandFiles, ::testing::Values("agrolat", "agrolat_noAdapt_ghg", "tiny"));

// The examples committed with each program are what the kit writes now.
class CommittedExamples : public vz::test::VzTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CommittedExamples, AreTheKitsOutput) {
  vz::errmes_t e;
  vzseha("off", e);
  const auto& k = known(GetParam());
  ASSERT_EQ(modelkit::write_instance(*k.model, *k.instance, dir().string(), 1), "");
  const fs::path examples = fs::path(VZ_SOURCE_DIR) / "models" / GetParam() / "examples";
  std::size_t n = 0;
  for (const auto& f : fs::directory_iterator(dir())) {
    ++n;
    const fs::path committed = examples / f.path().filename();
    ASSERT_TRUE(fs::exists(committed)) << committed << " is missing: run modelkit instance " << GetParam() << " "
                                       << examples.string();
    EXPECT_EQ(read_file(f.path()), read_file(committed))
        << committed << " differs from the kit's output: run modelkit instance " << GetParam() << " " << examples.string();
  }
  EXPECT_GT(n, 5u);
}

INSTANTIATE_TEST_SUITE_P(Programs, CommittedExamples, ::testing::Values("agrolat", "agrolat_noAdapt_ghg"));

}  // namespace VZ_TEST_FILE
}  // namespace
