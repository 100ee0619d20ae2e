// The jobs of the homogeneity check ("-job vantil2b|raftun|vergle ...") write no file over one
// they read, nor over one that exists: each file a job writes, named as each of its inputs (its
// Stored-input file among them, plainly, through a link of its folder or as a hard link), is
// refused with every file of the folder as it was and nothing new, and so is a file of a job that
// exists already. Run in this process on a Solution file of agrolat's kit example.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/os_seam.hpp"
#include "core/state.hpp"
#include "driver/model_program.hpp"
#include "models/agrolat/program.hpp"
#include "support/run_program.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;

class JobFiles : public vz::test::VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    const std::string program = (fs::path(VZ_MODELS_BINARY_DIR) / "agrolat" / "agrolat").string();
    vz::os::current().running_program = [program] { return program; };
    const fs::path examples = fs::path(VZ_SOURCE_DIR) / "models" / "agrolat" / "examples";
    for (const auto& e : fs::directory_iterator(examples)) fs::copy_file(e.path(), dir() / e.path().filename());
    ASSERT_EQ(run({"-cmf", "johansen.cmf", "-los", "johansen.log"}), 0) << out();
    fs::rename(dir() / "johansen.sl4", dir() / "base.sl4");
    // Only the Solution file stays, and a link into a folder of this one.
    for (const auto& e : fs::directory_iterator(dir()))
      if (e.path().filename() != "base.sl4") fs::remove_all(e.path());
    fs::create_directories(dir() / "deep" / "sub");
    fs::create_directory_symlink("deep/sub", dir() / "lnk");
  }

  int run(const std::vector<std::string>& args) {
    vz::state::reset_all();
    const std::string program = (fs::path(VZ_MODELS_BINARY_DIR) / "agrolat" / "agrolat").string();
    vz::os::current().running_program = [program] { return program; };
    return exit_code_of([&] { vz::run_model_program(agrolat_program::description, args); });
  }

  // The Stored-input file of -job vantil2b: the job's log, the Solution file, the stem of the
  // expected Solution file and the values file on their lines.
  void stored_input(const std::string& name, const std::string& log, const std::string& solution,
                    const std::string& expected_stem, const std::string& values) {
    vz::test::put_file(dir() / name, "bat\nlog\nb\n" + log + "\n \n1\n2R\n" + solution + "\n" + expected_stem +
                                         "\na\n" + values + "\nn\nExpected results\n**end\n");
  }
};

TEST_F(JobFiles, AJobsFileNamedAsOneOfItsInputsOrOneThatExistsIsRefused) {
  struct job_case {
    const char* what;
    std::vector<std::string> args;
    // Files made before the job: a copy of the Solution file, a hard link to it, a Stored-input file.
    std::vector<std::string> copies, links;
    std::vector<std::string> sti;  // name, log, solution, expected stem, values
    const char* refusal;
  };
  const char* input = "(E-New file would replace an input file)";
  const char* two = "(E-Two files of the run would be one file)";
  const char* exists = "(E-Job file exists already)";
  const job_case cases[] = {
      {"vantil2b: the expected Solution file as the Solution file", {"-job", "vantil2b", "-sti", "s.sti"}, {"v.har"}, {},
       {"s.sti", "j.log", "base.sl4", "base", "v.har"}, input},
      {"vantil2b: the expected Solution file as the values file", {"-job", "vantil2b", "-sti", "s.sti"}, {"v.sl4"}, {},
       {"s.sti", "j.log", "base.sl4", "v", "v.sl4"}, input},
      {"vantil2b: the expected Solution file as its Stored-input file", {"-job", "vantil2b", "-sti", "e.sl4"},
       {"v.har"}, {}, {"e.sl4", "j.log", "base.sl4", "e", "v.har"}, input},
      {"vantil2b: the log as its Stored-input file", {"-job", "vantil2b", "-sti", "s.sti"}, {"v.har"}, {},
       {"s.sti", "s.sti", "base.sl4", "exp", "v.har"}, input},
      {"vantil2b: the log as its Stored-input file, through lnk/../..", {"-job", "vantil2b", "-sti", "s.sti"}, {"v.har"},
       {}, {"s.sti", "lnk/../../s.sti", "base.sl4", "exp", "v.har"}, input},
      {"vantil2b: the log as the values file", {"-job", "vantil2b", "-sti", "s.sti"}, {"v.har"}, {},
       {"s.sti", "v.har", "base.sl4", "exp", "v.har"}, input},
      {"vantil2b: the log as the Solution file", {"-job", "vantil2b", "-sti", "s.sti"}, {"v.har"}, {},
       {"s.sti", "./base.sl4", "base.sl4", "exp", "v.har"}, input},
      {"vantil2b: the log as the expected Solution file", {"-job", "vantil2b", "-sti", "s.sti"}, {"v.har"}, {},
       {"s.sti", "exp.sl4", "base.sl4", "exp", "v.har"}, two},
      {"vantil2b: an expected Solution file that exists", {"-job", "vantil2b", "-sti", "s.sti"}, {"v.har", "exp.sl4"},
       {}, {"s.sti", "j.log", "base.sl4", "exp", "v.har"}, exists},
      {"raftun: the text as a hard link to the Solution file", {"-job", "raftun", "base", "-homo"}, {}, {"base.sol"}, {},
       input},
      {"raftun: a text that exists", {"-job", "raftun", "base", "-homo"}, {"base.sol"}, {}, {}, exists},
      {"vergle: the comparison as the second Solution file", {"-job", "vergle", "base.sl4", "base-sl4-sol.cmh", "-sol"},
       {"base-sl4-sol.cmh"}, {}, {}, input},
      {"vergle: the comparison as the second Solution file, through lnk/../..",
       {"-job", "vergle", "base.sl4", "lnk/../../base-sl4-sol.cmh", "-sol"}, {"base-sl4-sol.cmh"}, {}, {}, input},
      {"vergle: the comparison as a hard link to the first Solution file",
       {"-job", "vergle", "base.sl4", "other.sl4", "-sol"}, {"other.sl4"}, {"base-sl4-sol.cmh"}, {}, input},
      {"vergle: a comparison that exists", {"-job", "vergle", "base.sl4", "other.sl4", "-sol"},
       {"other.sl4", "base-sl4-sol.cmh"}, {}, {}, exists},
  };
  for (const job_case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& f : c.copies) fs::copy_file(dir() / "base.sl4", dir() / f);
    for (const auto& f : c.links) fs::create_hard_link(dir() / "base.sl4", dir() / f);
    if (!c.sti.empty()) stored_input(c.sti[0], c.sti[1], c.sti[2], c.sti[3], c.sti[4]);
    const auto before = vz::test::folder_snapshot(dir());
    EXPECT_EQ(run(c.args), 1) << out();
    EXPECT_NE(out().find(c.refusal), std::string::npos) << out();
    EXPECT_TRUE(vz::test::folder_snapshot(dir()) == before) << "a file changed, went or came";
    EXPECT_EQ(vz::test::names_in(dir()).size(), before.size() + 2) << "a file came (beside deep and lnk)";
    clear_output();
    for (const auto& e : fs::directory_iterator(dir())) {
      const std::string n = e.path().filename().string();
      if (n != "base.sl4" && n != "deep" && n != "lnk") fs::remove(e.path());
    }
  }
  // The jobs as they are meant to run: the text of the Solution file and a comparison with itself.
  EXPECT_EQ(run({"-job", "raftun", "base", "-homo"}), 0) << out();
  EXPECT_NE(vz::test::slurp_file(dir() / "base.sol").find("! Results of Solution file \"base.sl4\""), std::string::npos);
  fs::copy_file(dir() / "base.sl4", dir() / "other.sl4");
  EXPECT_EQ(run({"-job", "vergle", "base.sl4", "other.sl4", "-sol"}), 0) << out();
  EXPECT_NE(vz::test::slurp_file(dir() / "base-sl4-sol.cmh").find(" End of comparison"), std::string::npos);
}

}  // namespace VZ_TEST_FILE
}  // namespace
