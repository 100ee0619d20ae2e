// Output names that go wrong, given to a real run of the tiny model's program (a separate
// process): names with "..", a trailing "/", a link to a folder at the name, names too long for
// their folder, a folder, a named pipe. Each run ends with exit 0 and its file written at the
// name's place, or with exit 1 and a message; never an internal error or a signal, and nothing
// is left under a temporary name.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/os_process.hpp"
#include "instance_files.hpp"
#include "support/run_program.hpp"
#include "support/vz_test.hpp"
#include "tiny/model_description.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;

class OutputNames : public vz::test::VzTest {
 protected:
  fs::path run_dir() const { return dir() / "run"; }
  void SetUp() override {
    VzTest::SetUp();
    fs::create_directories(run_dir() / "sub");
    fs::create_directories(dir() / "outside");
    const std::string why =
        modelkit::write_instance(tiny_model::description, tiny_model::example, run_dir().string(), 1);
    ASSERT_EQ(why, "");
  }
  // The experiment, with the statement that names an output (the updated file's own unless it is
  // one of that).
  static std::string command_file(const std::string& extra) {
    std::ostringstream s;
    s << "verbal description = output names ;\n"
      << "file DATA = data.har ;\n";
    if (extra.find("updated file DATA") == std::string::npos) s << "updated file DATA = <cmf>-data.upd ;\n";
    s
      << "exogenous p_VALUE ;\nrest endogenous ;\nmethod = euler ;\nsteps = 1 ;\n"
      << "shock p_VALUE = 10 20 30 40 50 60 ;\n"
      << extra;
    return s.str();
  }
  vz::test::program_run run(const std::string& cmf, const std::string& log = "run.log") {
    std::ofstream(run_dir() / "case.cmf", std::ios::binary) << cmf;
    const fs::path binary = fs::path(VZ_TINY_BINARY_DIR) / "tiny";
    return vz::test::run_program(binary.string(), {"-cmf", "case.cmf", "-los", log}, {run_dir(), 60.0});
  }
};

TEST_F(OutputNames, EachNameIsRefusedWithAMessageOrWrittenSafely) {
  fs::create_directory_symlink("../outside", run_dir() / "folder-link.sl4");
  fs::create_directory(run_dir() / "folder.sl4");
  ASSERT_EQ(::mkfifo((run_dir() / "pipe.upd").c_str(), 0644), 0);
  std::ofstream(dir() / "outside" / "keep.txt") << "keep";
  const std::string very_long(300, 'v'), long_enough(200, 'l');
  struct Case {
    std::string statement;  // the Command-file statement that names the output
    std::string file;       // the file the run writes when it accepts the name ("" none)
  };
  const std::vector<Case> cases = {
      {"solution file = sub/../sub/../plain ;", "plain.sl4"},
      {"solution file = ../outside/up ;", "../outside/up.sl4"},
      {"solution file = sub/ ;", ""},
      {"solution file = sub/.. ;", ""},
      {"solution file = folder-link ;", ""},
      {"solution file = folder ;", ""},
      {"solution file = " + very_long + " ;", ""},
      {"solution file = " + long_enough + " ;", long_enough + ".sl4"},
      {"solution file = no_such_folder/x ;", ""},
      {"updated file DATA = sub/ ;", ""},
      {"updated file DATA = pipe.upd ;", ""},
      {"updated file DATA = folder.sl4 ;", ""},
      {"updated file DATA = ../outside/data.upd ;", "../outside/data.upd"},
      {"updated file DATA = sub/../sub/data.upd ;", "sub/data.upd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement.substr(0, 60));
    const auto r = run(command_file(c.statement + "\n"));
    const std::string log = vz::test::slurp_file(run_dir() / "run.log");
    ASSERT_FALSE(r.timed_out);
    EXPECT_TRUE(r.exit_code == 0 || r.exit_code == 1) << "exit " << r.exit_code << "\n" << log;
    if (r.exit_code == 1) {
      // The line on the standard error stream names the error that the LOG ends with.
      const std::size_t e = log.rfind("(E-");
      ASSERT_NE(e, std::string::npos) << log;
      const std::string code = log.substr(e + 1, log.find(')', e) - e - 1);
      EXPECT_EQ(r.err.rfind("The run failed: ", 0), 0u) << r.err;
      EXPECT_NE(r.err.find(code), std::string::npos) << code << "\n" << r.err;
    }
    if (!c.file.empty()) {
      EXPECT_EQ(r.exit_code, 0) << log;
      struct stat st{};
      EXPECT_EQ(::lstat((run_dir() / c.file).c_str(), &st), 0) << c.file;
      EXPECT_TRUE(S_ISREG(st.st_mode)) << c.file;
    }
  }
  // A LOG name that goes wrong: refused with a message on the standard error stream.
  for (const std::string& log : {std::string("sub/"), std::string("folder.sl4"), std::string("pipe.upd"), very_long}) {
    SCOPED_TRACE(log.substr(0, 40));
    const auto r = run(command_file(""), log);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    EXPECT_FALSE(r.out.empty() && r.err.empty());
  }
  EXPECT_TRUE(fs::is_symlink(run_dir() / "folder-link.sl4"));
  EXPECT_TRUE(fs::is_directory(run_dir() / "folder.sl4"));
  EXPECT_TRUE(fs::is_fifo(run_dir() / "pipe.upd"));
  EXPECT_EQ(vz::test::slurp_file(dir() / "outside" / "keep.txt"), "keep");
  for (const auto& e : fs::recursive_directory_iterator(dir()))
    EXPECT_EQ(e.path().filename().string().find(".vz"), std::string::npos) << e.path() << " was left";
}

}  // namespace VZ_TEST_FILE
}  // namespace
