// The files a run writes after its passes (the call graph of --trace=, the files of the homogeneity
// check and simulation) and those of its debug switches are the run's files from its start: named
// as another file the run writes, they are refused before the first pass, with every input as it
// was and nothing new but the LOG. Run in this process on agrolat's kit example.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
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

class LateFiles : public vz::test::VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    const fs::path examples = fs::path(VZ_SOURCE_DIR) / "models" / "agrolat" / "examples";
    for (const auto& e : fs::directory_iterator(examples)) fs::copy_file(e.path(), dir() / e.path().filename());
    johansen = vz::test::slurp_file(dir() / "johansen.cmf");
    ASSERT_NE(johansen.find(markets), std::string::npos);
  }

  int run(const std::vector<std::string>& args) {
    vz::state::reset_all();
    const std::string program = (fs::path(VZ_MODELS_BINARY_DIR) / "agrolat" / "agrolat").string();
    vz::os::current().running_program = [program] { return program; };
    // The processor clock goes on, as a real one does: the trace's times come to something.
    vz::os::current().cpu_seconds = [this] { return fake_cpu += 0.001; };
    return exit_code_of([&] { vz::run_model_program(agrolat_program::description, args); });
  }

  std::string johansen;
  // The example's updated file of MARKETS, which a case that names another leaves out.
  const std::string markets = "updated file MARKETS = <cmf>-markets.upd ;\n";
};

TEST_F(LateFiles, AFileWrittenAfterThePassesNamedAsAnotherOfTheRunIsRefusedBeforeTheFirstPass) {
  struct late_case {
    const char* what;
    std::string statements;
    std::vector<std::string> words;
  };
  const std::string no_shock = "shock p_POP = uniform 10 ;";
  const late_case cases[] = {
      {"the call graph as an updated file", "updated file MARKETS = test.callgraph ;\n", {"--trace=1"}},
      {"the call graph as the display file", "xdisplay QCROPr ;\ndisplay file = test.callgraph ;\n", {"--trace=1"}},
      {"the text of the results as an updated file", "homogeneity simulation = real ;\nupdated file MARKETS = case.sol ;\n",
       {}},
      {"the values file as the Closure Information file",
       "homogeneity simulation = real ;\nclosure information file = case-rhomo.val ;\n", {}},
      {"the comparison as the LOG", "homogeneity simulation = real ;\n", {}},
      {"the report of the homogeneity check as an updated file",
       "homogeneity check = real ;\nupdated file MARKETS = case-rhomo-check.har ;\n", {}},
      {"the left-hand side of debug switch 101 as an updated file",
       "OrvanteLU = no ;\nupdated file MARKETS = case.lh ;\n", {"-deb=101"}},
      {"the left-hand side of debug switch 54 as an updated file",
       "OrvanteLU = no ;\nupdated file MARKETS = case.olh ;\n", {"-deb=54"}},
      {"the LHS file of debug switch 259 as an updated file",
       "tear-case = alltime ;\nupdated file MARKETS = case.LHS ;\n", {"-deb=259"}},
      {"the SBBD file of debug switch 259 as the display file",
       "tear-case = alltime ;\nxdisplay QCROPr ;\ndisplay file = case.SBBD ;\n", {"-deb=259"}},
      {"the dump of debug switch 248 as an updated file", "updated file MARKETS = case-DumpCUV.har ;\n", {"-deb=248"}},
      {"the copy of debug switch 224 as the display file",
       "updated file MARKETS = up.upd ;\nxdisplay QCROPr ;\ndisplay file = up.upd2 ;\n", {"-deb=224"}},
  };
  for (const late_case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = johansen + c.statements;
    if (c.statements.find("homogeneity simulation") != std::string::npos) text.erase(text.find(no_shock), no_shock.size());
    if (c.statements.find("updated file MARKETS") != std::string::npos) text.erase(text.find(markets), markets.size());
    write_file("case.cmf", text);
    const std::string log = std::string(c.what) == "the comparison as the LOG" ? "case-sl4-sol.cmh" : "case.log";
    const auto before = vz::test::folder_snapshot(dir());
    std::vector<std::string> args{"-cmf", "case.cmf", "-los", log};
    args.insert(args.end(), c.words.begin(), c.words.end());
    EXPECT_EQ(run(args), 1);
    const std::string said = vz::test::slurp_file(dir() / log) + out() + err();
    EXPECT_EQ(said.find("Beginning pass number"), std::string::npos) << said;
    EXPECT_TRUE(said.find("(E-Two files of the run would be one file)") != std::string::npos ||
                said.find("(E-New file would replace the LOG file)") != std::string::npos)
        << said.substr(said.find("(E-") == std::string::npos ? 0 : said.find("(E-"), 300)
        << said.substr(said.size() > 1500 ? said.size() - 1500 : 0);
    auto after = vz::test::folder_snapshot(dir());
    after.erase(log);
    EXPECT_TRUE(after == before) << "a file changed, went or came";
    clear_output();
    fs::remove(dir() / log);
  }
}

// The automated homogeneity simulation replaces no file: each file it would write that exists
// already (an earlier run's) is refused before the first pass, named, and kept as it was.
TEST_F(LateFiles, AnExistingFileOfTheHomogeneitySimulationIsRefusedBeforeTheFirstPass) {
  const std::string no_shock = "shock p_POP = uniform 10 ;";
  std::string text = johansen + "homogeneity simulation = real ;\n";
  text.erase(text.find(no_shock), no_shock.size());
  write_file("case.cmf", text);
  for (const char* name : {"case-rhomo.val", "case-rhomo-vantil2.sti", "case-rhomo-vantil2.log",
                           "case-rhomo-expected.sl4", "case.sol", "case-rhomo-expected.sol", "case-sl4-sol.cmh"}) {
    SCOPED_TRACE(name);
    write_file(name, "an earlier run's\n");
    const auto before = vz::test::folder_snapshot(dir());
    EXPECT_EQ(run({"-cmf", "case.cmf", "-los", "case.log"}), 1);
    const std::string log = vz::test::slurp_file(dir() / "case.log");
    EXPECT_EQ(log.find("Beginning pass number"), std::string::npos) << "refused only after a pass";
    EXPECT_NE(log.find("%% The homogeneity check would write the file \"" + std::string(name) + "\""), std::string::npos)
        << log.substr(log.size() > 1500 ? log.size() - 1500 : 0);
    EXPECT_EQ(err().rfind("The run failed: The homogeneity check would write the file \"" + std::string(name), 0), 0U)
        << err();
    EXPECT_EQ(std::count(err().begin(), err().end(), '\n'), 1) << err();
    auto after = vz::test::folder_snapshot(dir());
    after.erase("case.log");
    EXPECT_TRUE(after == before) << "a file changed, went or came";
    clear_output();
    fs::remove(dir() / name);
    fs::remove(dir() / "case.log");
  }
}

// A debug file is a file of the run like its results: written under a temporary name and put in
// place only when the run ends without error. A run that fails once it has written some of it (a
// disk that fills, through the I/O layer's seam) leaves neither it nor its temporary; the same run
// with room writes it.
TEST_F(LateFiles, ADebugFileIsPutInPlaceOnlyAtAGoodEnd) {
  write_file("case.cmf", johansen);
  const auto before = vz::test::folder_snapshot(dir());
  // No LOG: what the run says, the full disk's account too, comes to the terminal.
  ::setenv("VZ_TEST_FAIL_WRITES_AFTER", "400000", 1);
  const int failed = run({"-cmf", "case.cmf", "-deb=248"});
  ::unsetenv("VZ_TEST_FAIL_WRITES_AFTER");
  const std::string said = out() + err();
  EXPECT_EQ(failed, 1);
  EXPECT_NE(said.find("(Opened new header file 'case-DumpCUV.har'.)"), std::string::npos) << said.substr(0, 3000);
  EXPECT_NE(said.find("Beginning pass number 1"), std::string::npos) << "failed before the passes";
  EXPECT_NE(said.find("The disk is full"), std::string::npos) << said.substr(said.size() > 2000 ? said.size() - 2000 : 0);
  EXPECT_TRUE(vz::test::folder_snapshot(dir()) == before) << "a file changed, went or came";
  clear_output();
  EXPECT_EQ(run({"-cmf", "case.cmf", "-los", "case.log", "-deb=248"}), 0) << out();
  EXPECT_TRUE(fs::is_regular_file(dir() / "case-DumpCUV.har"));
  for (const auto& e : fs::directory_iterator(dir()))
    EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
}

}  // namespace VZ_TEST_FILE
}  // namespace
