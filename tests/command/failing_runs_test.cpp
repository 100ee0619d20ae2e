// A run that ends in an error changes or deletes none of its input files: agrolat's Gragg
// experiment with one statement that makes it fail, at start-up or after a fatal error late in the
// run, with every input file compared before and after.
#include <gtest/gtest.h>

#include <functional>

#include "run/open_files.hpp"
#include "run_files_support.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::test::RunFilesTest;
using vz::test::snapshot;

struct failing_case {
  const char* what;
  std::function<void(std::string&)> edit;  // changes to gragg.cmf
  std::function<void(RunFilesTest&)> before;
  const char* message;
};

class FailingRuns : public RunFilesTest, public ::testing::WithParamInterface<failing_case> {
 public:
  kvondf_settings& settings() { return solution; }
};

// Adds statements before the solution method's.
std::function<void(std::string&)> add(std::string statements) {
  return [statements](std::string& cmf) { cmf.insert(cmf.find("! Solution method"), statements); };
}
// Replaces a text of the Command file.
std::function<void(std::string&)> replace(std::string from, std::string to) {
  return [from, to](std::string& cmf) { cmf.replace(cmf.find(from), from.size(), to); };
}

std::vector<failing_case> cases() {
  return {
      {"an unknown logical file", add("file NOSUCH = sets.har ;\n"), nullptr, "E-Unknown logical file name"},
      {"a data file that does not exist", replace("params.har", "missing.har"), nullptr, "E-File not opened"},
      {"an updated file named like an original", replace("<cmf>-landdata.upd", "sets.har"), nullptr,
       "E-Update file name same as orig file name"},
      {"an intermediate version named like an input file",
       [](std::string& cmf) {
         cmf.replace(cmf.find("params.har"), 10, "params.ud5");
         cmf.insert(cmf.find("! Solution method"), "intermediate file LANDDATA = params ;\n");
       },
       [](RunFilesTest& t) { std::filesystem::rename(t.dir_path() / "params.har", t.dir_path() / "params.ud5"); },
       "E-New file would replace an input file"},
      {"a Display file named like a data file", add("display file = sets.har ;\n"),
       [](RunFilesTest&) { vz::test::force_displays = true; }, "E-New file would replace an input file"},
      {"a Display file named like the Command file", add("display file = gragg.cmf ;\n"),
       [](RunFilesTest&) { vz::test::force_displays = true; }, "E-New file would replace an input file"},
      {"a second steps statement", add("steps = 1 ;\n"), nullptr, "E-Two 'STEPS =' statements"},
  };
}

TEST_P(FailingRuns, LeaveEveryInputFileAsItWas) {
  const failing_case& c = GetParam();
  use_program("agrolat");
  std::string cmf = read_file(dir() / "gragg.cmf");
  c.edit(cmf);
  write_file("gragg.cmf", cmf);
  vz::test::force_displays = false;
  if (c.before) c.before(*this);
  const auto inputs = snapshot(dir());
  const int code = exit_code_of([&] {
    read_command_file("gragg.cmf");
    start_up();
    solution = solution_settings();
    if (vz::test::force_displays) solution.pgdods = true;
    kvondf(solution, e);
    data = data_settings();
    kvoadf(data, e);
  });
  EXPECT_NE(code, 0);
  if (*c.message) { EXPECT_NE(out().find(std::string("(") + c.message + ")"), std::string::npos) << out(); }
  const auto after = snapshot(dir());
  for (const auto& [name, bytes] : inputs) {
    const auto it = after.find(name);
    ASSERT_NE(it, after.end()) << name << " was deleted";
    EXPECT_TRUE(it->second == bytes) << name << " was changed";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, FailingRuns, ::testing::ValuesIn(cases()), [](const auto& info) {
  std::string n;
  for (char ch : std::string(info.param.what)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return n;
});

// A fatal error late in the run, in the extrapolation stage, while a data file that nothing
// updates is read as the version of a later subinterval (its original file stands for it): the
// clean-up after the error deletes the run's versions but never the original.
TEST_F(RunFilesTest, CleanUpAfterAFatalErrorKeepsTheOriginals) {
  use_program("agrolat");
  const auto inputs = snapshot(dir());
  read_command_file("gragg.cmf");
  start_up();
  open_run_files();
  using namespace kxkvcom1;
  std::int32_t kept = 0, updated = 0;
  for (std::int32_t i = 1; i <= numfl; ++i) {
    if (fludst(i) == "y" && updated == 0) updated = i;
    if (fludst(i) != "y" && kept == 0) kept = i;
  }
  ASSERT_NE(kept, 0);
  ASSERT_NE(updated, 0);
  // The stage holds slot 8 of the file nothing updates open on its unit, and an intermediate
  // version of the updated file that the run wrote.
  bool ok = false;
  opflpn(kvun1::uxun4, afn(kept, 8).trimmed(), "old", "header", ok, e);
  ASSERT_TRUE(ok);
  afs(kept, 8) = "r";
  opflpn(kvun1::uxun1, afn(updated, 5).trimmed(), "new", "header", ok, e);
  ASSERT_TRUE(ok);
  afs(updated, 5) = "w";
  e = "E-Something failed late in the run";
  kvcdfe(data.extif, true, e);
  EXPECT_EQ(e, "E-Something failed late in the run");
  EXPECT_FALSE(std::filesystem::exists(dir() / afn(updated, 5).trimmed()));
  kvcmf(true, true, true, e);
  const auto after = snapshot(dir());
  for (const auto& [name, bytes] : inputs) {
    const auto it = after.find(name);
    ASSERT_NE(it, after.end()) << name << " was deleted";
    EXPECT_TRUE(it->second == bytes) << name << " was changed";
  }
  // The incomplete Solution file is deleted at a fatal end.
  EXPECT_FALSE(std::filesystem::exists(dir() / "gragg.sl4"));
  EXPECT_NE(out().find("Inputs have been taken from the Command file"), std::string::npos);
}

}  // namespace VZ_TEST_FILE
}  // namespace
