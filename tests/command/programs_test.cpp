// Both programs' start-up on the auxiliary files the build placed next to them and on their
// example instances: the auxiliary files opened and identified, the solution statements of a kit
// Command file read, the result, report and data files named by it opened, and everything closed
// at the end of the run with the states the run leaves.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "headerarray/ha_close.hpp"
#include "command/stmt_access.hpp"
#include "modelkit/kit_test_util.hpp"
#include "run_files_support.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::test::RunFilesTest;
using namespace kxkvcom1;

class Programs : public RunFilesTest, public ::testing::WithParamInterface<const char*> {};

std::set<std::string> files_in(const std::filesystem::path& d) {
  std::set<std::string> s;
  for (const auto& f : std::filesystem::directory_iterator(d))
    if (f.is_regular_file()) s.insert(f.path().filename().string());
  return s;
}

TEST_P(Programs, GraggRunOpensChecksAndClosesItsFiles) {
  use_program(GetParam());
  const std::set<std::string> inputs = files_in(dir());
  read_command_file("gragg.cmf");
  start_up();
  EXPECT_TRUE(kvlg1::axsop && kvlg1::axtop);
  EXPECT_EQ(sizes.vnofl, 62);
  EXPECT_EQ(datext, kit->model->id.stamp);
  EXPECT_EQ(kvbas1::kavfilename, kit->model->id.model_file);
  EXPECT_EQ(kvbas1::progscratchdir, "gragg-xxvzxxx");
  open_run_files();

  // The solution statements of the Command file.
  EXPECT_EQ(dxinc1::method, "gragg");
  EXPECT_EQ(dxinc5::nmstsl, 3);
  EXPECT_EQ((std::vector<std::int32_t>{dxinc5::mstsl[1], dxinc5::mstsl[2], dxinc5::mstsl[3]}),
            (std::vector<std::int32_t>{2, 4, 6}));
  EXPECT_EQ(kvrun1::nsint, 3);
  EXPECT_TRUE(solution.extrap);
  EXPECT_EQ(kvrcw2::udrtst, 'w');
  EXPECT_EQ(kvrcw2::inrtst, 'w');

  // The new files, named after the Command file.
  EXPECT_EQ(kvbas1::slnfil, "gragg.sl4");
  EXPECT_EQ(kvrun1::slcfil, "gragg.slc");
  EXPECT_EQ(kvbas1::swkfil, "gragg.swk");
  EXPECT_EQ(kvbas1::pwkfil, "gragg.pwk");
  EXPECT_EQ(kvbas1::dwkfil, "gragg.dwk");
  EXPECT_EQ(kvbas1::iwkfil, "gragg.iwk");
  EXPECT_EQ(kvbas1::assertfailfilename, "gragg-assert-arith-fail.har");
  EXPECT_TRUE(kvlg1::slnop && kvslc1::slcop && kvlg1::swkop && kvlg1::pwkop && kvlg1::dwkop && kvlg1::iwkop);
  EXPECT_TRUE(dxinc1::rdtop && kvbas1::assertfailopen);
  EXPECT_EQ(kvun1::smdun, -1);
  EXPECT_EQ(kvun1::stpun, -1);
  EXPECT_NE(out().find("(Solution file is 'gragg.sl4'.)"), std::string::npos);

  // The data files: every original file named by the Command file opened and closed again ('k');
  // each updated version named, test-created and settled ('n'); the intermediate versions named
  // from the updated names and test-created for slots 5 to 9 ('n'), the originals of files from
  // which nothing is updated standing for slots 8 and 9.
  ASSERT_EQ(numfl, static_cast<std::int32_t>(kit->model->files.size()));
  for (std::int32_t i = 1; i <= numfl; ++i) {
    SCOPED_TRACE(std::string(fllnam(i).trimmed()));
    EXPECT_EQ(afs(i, 1), "k");
    const std::string lname = std::string(fllnam(i).trimmed());
    if (fludst(i) == "y") {
      std::string lower = lname;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      EXPECT_EQ(afn(i, 2), "gragg-" + lower + ".upd");
      EXPECT_EQ(afs(i, 2), "n");
      for (std::int32_t k = 3; k <= 9; ++k) EXPECT_EQ(afn(i, k), "gragg-" + lower + ".ud" + std::to_string(k));
      for (std::int32_t k = 5; k <= 9; ++k) EXPECT_EQ(afs(i, k), "n");
      EXPECT_TRUE(std::filesystem::exists(dir() / afn(i, 2).trimmed()));
    } else {
      EXPECT_TRUE(afn(i, 2).blank());
      EXPECT_EQ(afn(i, 8), afn(i, 1));
      EXPECT_EQ(afn(i, 9), afn(i, 1));
    }
  }
  EXPECT_EQ(kvrun1::lfnord, 0);
  for (const auto& f : files_in(dir())) EXPECT_EQ(f.find(".ud"), std::string::npos) << f;  // no test file is left

  // The Solution file's identification.
  {
    vz::errmes_t e2;
    clnwhf(kvun1::slnun, "keep", e2);
    kvlg1::slnop = false;
    kit_test::ha_file sl(91, (dir() / "gragg.sl4").string());
    ASSERT_TRUE(sl.ok());
    for (const char* h : {"XXCR", "XXHS", "XXTD", "XXWT", "XXNB", "XXPG", "XXPR", "XXVN", "PGNM", "WDIR", "CMDL", "XXTT",
                          "TSFN", "CMDF", "CMFN"})
      EXPECT_TRUE(sl.has(h)) << h;
    EXPECT_EQ(sl.texts("XXTT"), std::vector<std::string>{std::string(kit->model->id.stamp)});
    EXPECT_EQ(sl.texts("CMFN"), std::vector<std::string>{"gragg.cmf"});
    EXPECT_EQ(sl.texts("XXWT"), std::vector<std::string>{"ha"});
    EXPECT_EQ(sl.ints("XXNB"), std::vector<std::int32_t>{4});
    EXPECT_EQ(sl.ints("XXPR"), (std::vector<std::int32_t>{1, 120002}));
    EXPECT_EQ(sl.ints("XXVN"), std::vector<std::int32_t>{1});
    const auto cmdf = sl.texts("CMDF");
    EXPECT_NE(std::find(cmdf.begin(), cmdf.end(), "method = gragg ;"), cmdf.end());
  }

  // The end of a run whose simulation completed: the Solution file kept (it was closed above and
  // is kept), the SLC file kept by its writer, the scratch and work files deleted.
  kvslc1::kpslc = true;
  end_run();
  EXPECT_FALSE(kvlg1::axsop || kvlg1::axtop || kvlg1::swkop || kvlg1::pwkop || kvlg1::dwkop || kvlg1::iwkop);
  EXPECT_FALSE(dxinc1::rdtop || kvbas1::assertfailopen || kvslc1::slcop);
  std::set<std::string> expected = inputs;
  expected.insert("gragg.sl4");
  expected.insert("gragg.slc");
  for (std::int32_t i = 1; i <= numfl; ++i)
    if (!afn(i, 2).blank()) expected.insert(std::string(afn(i, 2).trimmed()));
  EXPECT_EQ(files_in(dir()), expected);
  EXPECT_NE(out().find("(SLC file is 'gragg.slc'.)"), std::string::npos);
  EXPECT_NE(out().find("(Inputs have been taken from the Command file"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir() / "gragg-xxvzxxx"));
}

TEST_P(Programs, JohansenRunNeedsNoIntermediateVersions) {
  use_program(GetParam());
  read_command_file("johansen.cmf");
  start_up();
  open_run_files();
  EXPECT_EQ(dxinc1::method, "euler");
  EXPECT_EQ(dxinc5::nmstsl, 1);
  EXPECT_EQ(dxinc5::mstsl[1], 1);
  EXPECT_NE(out().find("(Using Johansen's method.)"), std::string::npos);
  // The "steps" statement is checked but not used; no data file gets intermediate versions.
  std::int32_t steps = 0;
  cmgnck("steps =", steps, e);
  EXPECT_EQ(steps, 0);
  for (std::int32_t i = 1; i <= numfl; ++i)
    for (std::int32_t k = 3; k <= 9; ++k) EXPECT_TRUE(afn(i, k).blank());
  EXPECT_FALSE(kvlg1::dwkop);
  EXPECT_FALSE(kvlg1::iwkop);
}

TEST_P(Programs, AutomaticAccuracyRunOpensItsAccuracyFiles) {
  use_program(GetParam());
  read_command_file("autoacc.cmf");
  start_up();
  open_run_files();
  EXPECT_TRUE(kvrcw1::autacc);
  EXPECT_EQ(solution.accfig, 4);
  EXPECT_FLOAT_EQ(solution.accpc, 90.0F);
  EXPECT_EQ(kvrun1::nsint, 2);
  EXPECT_EQ(kvrcw2::udrtst, 'b');
  EXPECT_EQ(kvrcw2::inrtst, 'y');
  EXPECT_TRUE(kvaal2::doaal);
  EXPECT_EQ(kvaal1::aalfil, "autoacc.aal");
  EXPECT_TRUE(std::filesystem::exists(dir() / "autoacc.aal"));
  EXPECT_TRUE(kvlg1::iwkop);
}

// The history of the Solution file says how the simulation is solved: the method and the steps of
// each multi-step calculation, as the Command file gives them.
TEST_P(Programs, TheSolutionFileHistoryGivesTheMethodAndTheSteps) {
  use_program(GetParam());
  std::ifstream in(dir() / "johansen.cmf");
  const std::string johansen((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  struct Case {
    std::string method, steps, line;
  };
  const Case cases[] = {
      {"johansen", "1", "Simulation used Johansen's method."},
      {"euler", "3", "A 3-step simulation using Euler's method."},
      {"euler", "2 4", "A 2,4-step simulation using Euler's method."},
      {"midpoint", "1 3 5", "A 1,3,5-step simulation using the midpoint method."},
      {"gragg", "2 4 6", "A 2,4,6-step simulation using Gragg's method."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method + " " + c.steps);
    restart();
    use_program(GetParam());
    std::string text = johansen;
    text.replace(text.find("method = johansen ;"), 19, "method = " + c.method + " ;");
    text.replace(text.find("steps = 1 ;"), 11, "steps = " + c.steps + " ;");
    try {
      read_command_file("h.cmf", text);
      start_up();
      open_run_files();
    } catch (const vz::ProcessExit& x) {
      FAIL() << "stopped with " << x.code << "\n" << out();
    }
    vz::errmes_t e2;
    clnwhf(kvun1::slnun, "keep", e2);
    kvlg1::slnop = false;
    kit_test::ha_file sl(91, (dir() / "h.sl4").string());
    ASSERT_TRUE(sl.ok());
    const auto history = sl.texts("XXHS");
    std::string all;
    for (const auto& h : history) all += h + "\n";
    EXPECT_NE(std::find(history.begin(), history.end(), c.line), history.end()) << all;
    EXPECT_NE(std::find(history.begin(), history.end(), "Command file was \"h.cmf\""), history.end()) << all;
  }
}

INSTANTIATE_TEST_SUITE_P(Both, Programs, ::testing::Values("agrolat", "agrolat_noAdapt_ghg"));

}  // namespace VZ_TEST_FILE
}  // namespace
