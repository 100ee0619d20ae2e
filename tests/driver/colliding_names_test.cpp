// Two files of one run that are one file: both programs on copies of their Gragg example (several
// subintervals and calculations, so that every kind of work file is made), each a separate
// process. An updated data file named like another output by another spelling, by an absolute
// path or through a link, or named like one of the run's work files, is refused with exit 1 before
// the first pass, with a message that names both; a result whose folder cannot be written is
// refused then too; a failed run's LOG does not say it completed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "driver/model_program.hpp"
#include "models/agrolat/program.hpp"
#include "models/agrolat_noAdapt_ghg/program.hpp"
#include "support/run_program.hpp"
#include "support/scratch_mount.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;
using vz::test::slurp_file;

std::map<std::string, std::string> snapshot(const fs::path& folder) {
  std::map<std::string, std::string> f;
  for (const auto& e : fs::directory_iterator(folder))
    f[e.path().filename().string()] = e.is_symlink()     ? "link to " + fs::read_symlink(e.path()).string()
                                      : e.is_directory() ? std::string("a folder")
                                                         : slurp_file(e.path());
  return f;
}

class CollidingNames : public vz::test::VzTest, public ::testing::WithParamInterface<const vz::model_program*> {
 protected:
  std::string name() const { return std::string(GetParam()->name); }
  std::string binary() const { return (fs::path(VZ_MODELS_BINARY_DIR) / name() / name()).string(); }
  fs::path folder() const { return dir() / "run"; }
  void SetUp() override {
    VzTest::SetUp();
    fs::create_directories(folder());
    for (const auto& e : fs::directory_iterator(fs::path(VZ_SOURCE_DIR) / "models" / name() / "examples"))
      fs::copy_file(e.path(), folder() / e.path().filename());
    gragg = slurp_file(folder() / "gragg.cmf");
    ASSERT_NE(gragg.find(markets), std::string::npos);
  }
  // The Gragg example with its statement for the updated MARKETS file replaced, as case.cmf.
  void write_case(const std::string& statement) const {
    std::string cmf = gragg;
    cmf.replace(cmf.find(markets), markets.size(), statement);
    std::ofstream(folder() / "case.cmf", std::ios::binary) << cmf;
  }
  vz::test::program_run run() const {
    const auto r = vz::test::run_program(binary(), {"-cmf", "case.cmf", "-los", "case.log"}, {folder(), 120.0});
    EXPECT_FALSE(r.timed_out);
    return r;
  }
  const std::string markets = "updated file MARKETS = <cmf>-markets.upd ;";
  std::string gragg;
};

TEST_P(CollidingNames, AnOutputNamedLikeAnotherFileOfTheRunIsRefusedBeforeTheFirstPass) {
  const std::string landdata = "updated file LANDDATA = <cmf>-landdata.upd ;";
  ASSERT_NE(gragg.find(landdata), std::string::npos);
  // A link whose target is the run's own updated LANDDATA file (not there yet).
  fs::create_symlink("case-landdata.upd", folder() / "link.upd");
  fs::create_directories(folder() / "sub");
  struct Case {
    std::string name;   // the updated MARKETS file's name
    std::string other;  // what the message names as the other file: its statement, or its name
  };
  const std::string abs = fs::canonical(folder()).string();
  const std::vector<Case> cases = {
      {"./case-landdata.upd", landdata},
      {"sub/../case-landdata.upd", landdata},
      {abs + "/case-landdata.upd", landdata},
      {"link.upd", landdata},
      {"case.sl4", "the Solution file 'case.sl4'"},
      {"case.slc", "the SLC file 'case.slc'"},
      {"case.exs", "the EXS work file 'case.exs'"},
      {"case.inx", "the INX work file 'case.inx'"},
      {"case.el2", "the set-element work file 'case.el2'"},
      {"case-1-1.uc5", "the step work file 'case-1-1.uc5'"},
      {"case-3-3.uc7", "the step work file 'case-3-3.uc7'"},
      {"case-2.uc8", "the step work file 'case-2.uc8'"},
      {"case-assert-arith-fail.har", "the assertion-failure file 'case-assert-arith-fail.har'"},
      {"case.swk", "the SWK work file 'case.swk'"},
      {"case.pwk", "the PWK work file 'case.pwk'"},
      {"case.rdt", "the RDT file 'case.rdt'"},
      {"case.dwk", "the DWK work file 'case.dwk'"},
      {"case.iwk", "the IWK work file 'case.iwk'"},
      {"case.cdk", "the CDK work file 'case.cdk'"},
      {"case-landdata.ud5", "the intermediate data file 'case-landdata.ud5'"},
  };
  const auto before = snapshot(folder());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string statement = "updated file MARKETS = " + c.name + " ;";
    write_case(statement);
    const auto r = run();
    const std::string log = slurp_file(folder() / "case.log");
    EXPECT_EQ(r.exit_code, 1) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    EXPECT_NE(log.find("%% Two files of this run would be one file:"), std::string::npos);
    EXPECT_NE(log.find("\n     " + statement + "\n"), std::string::npos) << "the statement is named";
    EXPECT_NE(log.find(c.other), std::string::npos) << "the other file is named";
    EXPECT_NE(log.find("(E-Two files of the run would be one file)"), std::string::npos);
    EXPECT_EQ(log.find("Beginning the preliminary pass"), std::string::npos) << "refused only after a pass";
    EXPECT_EQ(log.find("Beginning pass number"), std::string::npos) << "refused only after a pass";
    EXPECT_EQ(log.find("fatal error"), std::string::npos) << "an internal error";
    EXPECT_EQ(log.find("completed without warnings"), std::string::npos);
    EXPECT_EQ(r.err.rfind("The run failed: ", 0), 0U) << r.err;
    EXPECT_NE(r.err.find("E-Two files of the run would be one file"), std::string::npos) << r.err;
    // Nothing left but the experiment and its LOG; the link still points where it did.
    auto after = snapshot(folder());
    after.erase("case.cmf");
    after.erase("case.log");
    EXPECT_EQ(after, before);
  }
  // Near misses are other files: the run ends without error and writes them.
  for (const std::string near : {"case-1-2.uc5", "other-1-1.uc5"}) {
    SCOPED_TRACE(near);
    write_case("updated file MARKETS = " + near + " ;");
    const auto r = run();
    EXPECT_EQ(r.exit_code, 0) << slurp_file(folder() / "case.log");
    EXPECT_TRUE(fs::is_regular_file(folder() / near));
    EXPECT_TRUE(fs::is_regular_file(folder() / "case-landdata.upd"));
  }
  // Under Johansen's method there is one calculation: no second calculation's step files.
  std::string johansen = slurp_file(folder() / "johansen.cmf");
  ASSERT_NE(johansen.find(markets), std::string::npos);
  johansen.replace(johansen.find(markets), markets.size(), "updated file MARKETS = case-1-2.uc6 ;");
  std::ofstream(folder() / "case.cmf", std::ios::binary) << johansen;
  EXPECT_EQ(run().exit_code, 0) << slurp_file(folder() / "case.log");
  EXPECT_TRUE(fs::is_regular_file(folder() / "case-1-2.uc6"));
}

// A result to be written in a folder that refuses new files (a read-only file system of the
// test's own, read-only for root too) is refused before the simulation, naming the file and the
// folder.
TEST_P(CollidingNames, AResultInAFolderThatCannotBeWrittenIsRefusedBeforeTheSimulation) {
  const fs::path ro = dir() / "ro";
  vz::test::scratch_mount m(ro, "64k");
  if (!m.mounted() || !m.make_read_only()) GTEST_SKIP() << "needs the right to mount a tmpfs";
  const std::string cmf = gragg;
  const std::vector<std::string> statements = {
      "updated file MARKETS = " + (ro / "case-markets.upd").string() + " ;",
      markets + "\nsolution file = " + (ro / "case").string() + " ;",
  };
  for (const std::string& statement : statements) {
    SCOPED_TRACE(statement);
    write_case(statement);
    const auto r = run();
    const std::string log = slurp_file(folder() / "case.log");
    EXPECT_EQ(r.exit_code, 1) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    EXPECT_NE(log.find("' cannot be written: its folder '" + ro.string() + "' refuses new files"), std::string::npos)
        << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    EXPECT_NE(log.find("(E-The folder of a new file cannot be written)"), std::string::npos);
    EXPECT_EQ(log.find("Beginning pass number"), std::string::npos) << "refused only after a pass";
    EXPECT_EQ(log.find("completed without warnings"), std::string::npos);
    EXPECT_NE(r.err.find("E-The folder of a new file cannot be written"), std::string::npos) << r.err;
  }
}

// A disk that fills up at any point of the run (file systems of the test's own, of sizes that
// end the run in its set-up, in its work files and in its results): the LOG's last error line and
// the line on the standard error stream both say the disk is full, the LOG's line before its
// error and the line on the standard error stream name the file and the disk, the exit code is 1,
// the LOG does not say the run completed, and nothing is left on the disk but the inputs.
TEST_P(CollidingNames, AFullDiskIsCalledAFullDiskAtWhateverPointItFills) {
  write_case(markets);
  // The room the inputs take on a tmpfs: whole pages.
  std::uintmax_t inputs = 0;
  for (const auto& e : fs::directory_iterator(folder())) inputs += (fs::file_size(e.path()) + 4095) / 4096 * 4096;
  int failed = 0;
  for (const int room_kb : {16, 40, 80, 160, 240, 320, 400, 480, 640, 800, 1000}) {
    SCOPED_TRACE(room_kb);
    const fs::path disk = dir() / ("disk" + std::to_string(room_kb));
    vz::test::scratch_mount m(disk, std::to_string(inputs / 1024 + room_kb) + "k");
    if (!m.mounted()) GTEST_SKIP() << "needs the right to mount a tmpfs";
    for (const auto& e : fs::directory_iterator(folder())) fs::copy_file(e.path(), disk / e.path().filename());
    const auto before = snapshot(disk);
    const auto r =
        vz::test::run_program(binary(), {"-cmf", "case.cmf", "-los", (dir() / "case.log").string()}, {disk, 120.0});
    ASSERT_FALSE(r.timed_out);
    const std::string log = slurp_file(dir() / "case.log");
    if (r.exit_code == 0) continue;
    ++failed;
    EXPECT_EQ(r.exit_code, 1) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    const std::size_t last = log.rfind("\n (E-");
    ASSERT_NE(last, std::string::npos);
    EXPECT_EQ(log.substr(last + 2, log.find('\n', last + 1) - last - 2), "(E-The disk is full)");
    const std::string where = "' on the disk mounted at '" + fs::canonical(disk).string() + "'";
    // The line before the error's names the file and the disk.
    const std::size_t before_error = log.rfind("\n (ERROR RETURN FROM ROUTINE:", last);
    ASSERT_NE(before_error, std::string::npos);
    const std::size_t said = log.rfind("\n  (The disk is full: no room to write file '", before_error);
    ASSERT_NE(said, std::string::npos) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    EXPECT_NE(log.substr(said, before_error - said).find(where + ".)"), std::string::npos);
    EXPECT_EQ(r.err.rfind("The run failed: The disk is full: no room to write file '", 0), 0U) << r.err;
    EXPECT_NE(r.err.find(where + " (E-The disk is full) - see the LOG file"), std::string::npos) << r.err;
    EXPECT_EQ(log.find("fatal error"), std::string::npos) << "an internal error";
    EXPECT_EQ(log.find("completed without warnings"), std::string::npos);
    EXPECT_EQ(snapshot(disk), before) << "a result or a temporary was left";
  }
  EXPECT_GE(failed, 5) << "the sizes no longer fill the disk during the run";
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, CollidingNames,
                         ::testing::Values(&agrolat_program::description, &agrolat_noadapt_ghg_program::description),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace VZ_TEST_FILE
}  // namespace
