// The main files at the end of a run (kept or deleted by their flags, the report-file summary,
// scratch files kept for debugging, keep flags that contradict a normal end), the scratch
// directory, the set-element work file and the check of an existing SLC file; on the tiny model.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "core/io_runtime.hpp"
#include "core/kvdebg.hpp"
#include "core/unit_pool.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_close.hpp"
#include "model/token_records.hpp"
#include "run/open_files.hpp"
#include "run_files_support.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::test::RunFilesTest;
namespace fs = std::filesystem;

class MainFiles : public RunFilesTest {
 protected:
  void run(const std::string& text) {
    use_program("tiny");
    read_command_file("t.cmf", "file DATA = data.har ;\nupdated file DATA = <cmf>.upd ;\n" + text);
    start_up();
    open_run_files();
  }
  std::int32_t open_report() {
    std::int32_t rptun = 0;
    vzunit("new", rptun, e);
    bool ok = false;
    opflpn(rptun, "report.txt", "new", "formatted", ok, e);
    vzsrpt(true, rptun, e);
    return rptun;
  }
};

TEST_F(MainFiles, NormalEndKeepsTheResultsAndWritesTheSummary) {
  run("method = gragg ;\nsteps = 2 4 6 ;\nsubintervals = 2 ;\n");
  open_report();
  kvlg1::kpsln = true;
  kvslc1::kpslc = true;
  end_run();
  vz::io::flush_all();
  // The run's view: its files are put in place when the process ends.
  EXPECT_TRUE(vz::io::exists("t.sl4"));
  EXPECT_TRUE(vz::io::exists("t.slc"));
  for (const char* f : {"t.swk", "t.pwk", "t.dwk", "t.iwk", "t.rdt", "t-assert-arith-fail.har"})
    EXPECT_FALSE(vz::io::exists(f)) << f;
  EXPECT_NE(out().find("(Solution file is 't.sl4'.)"), std::string::npos);
  const std::string r = read_file(vz::io::disk_path("report.txt"));
  EXPECT_NE(r.find("Solution file = t.sl4\n"
                   "Cumulative solutions = yes\n"
                   "Individual solutions = no\n"
                   "Subtotal solutions = no\n"
                   "Levels solutions = yes\n"
                   "Levels STLV = yes\n"
                   "Number multistep solutions = 3\n"
                   "Solution steps 1 = 2\n"
                   "Solution steps 2 = 4\n"
                   "Solution steps 3 = 6\n"
                   "Number subintervals = 2\n"
                   "Solution method = gragg\n"
                   "Automatic accuracy = no\n"
                   "Number complementarities = 0\n"),
            std::string::npos)
      << r;
}

TEST_F(MainFiles, ScratchFilesKeptForDebugging) {
  run("method = gragg ;\nsteps = 2 4 6 ;\nsubintervals = 2 ;\n");
  kvdebg::debg(124) = 1;
  kvlg1::kpsln = true;
  end_run();
  for (const char* f : {"t.swk", "t.pwk", "t.iwk", "t.slc"}) EXPECT_TRUE(fs::exists(dir() / f)) << f;
  for (const char* f : {"t.dwk", "t.rdt"}) EXPECT_FALSE(fs::exists(dir() / f)) << f;
}

TEST_F(MainFiles, SolutionFileNotMarkedForKeepingAtANormalEnd) {
  run("method = euler ;\nsteps = 2 ;\n");
  e.clear();
  EXPECT_EQ(exit_code_of([&] { end_run(); }), 4);
  EXPECT_NE(out().find("(E-SLN should be kept)"), std::string::npos);
  // Every other file was dealt with first, and the Solution file deleted all the same.
  EXPECT_FALSE(fs::exists(dir() / "t.sl4"));
  EXPECT_FALSE(fs::exists(dir() / "t.swk"));
  EXPECT_FALSE(kvlg1::axsop || kvlg1::axtop);
}

TEST_F(MainFiles, FatalEndDeletesTheIncompleteResults) {
  run("equations file = eqs ;\nmethod = euler ;\nsteps = 2 ;\n");
  EXPECT_TRUE(kvlg1::eqsop);
  e = "E-Something went wrong";
  end_run();
  EXPECT_FALSE(fs::exists(dir() / "t.sl4"));
  EXPECT_FALSE(fs::exists(dir() / "eqs.eq4"));
  EXPECT_NE(out().find("(Incomplete new Equations file has been deleted.)"), std::string::npos);
  // The plain note at a fatal end.
  EXPECT_NE(out().find("Inputs have been taken from the Command file\n t.cmf"), std::string::npos) << out();
}

TEST_F(MainFiles, CompleteEquationsFileDeletedForDebugging) {
  run("equations file = eqs ;\nmethod = euler ;\nsteps = 2 ;\n");
  kvlg1::kpeqs = true;
  kvlg1::kpsln = true;
  kvdebg::debg(9) = 1;
  end_run();
  EXPECT_NE(out().find("(Deleted new Equations file 'eqs.eq4'.)"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir() / "eqs.eq4"));
}

TEST_F(MainFiles, CloseThatFailsEndsTheRunNonZero) {
  run("method = euler ;\nsteps = 2 ;\n");
  kvlg1::kpsln = true;
  // The SWK work file's unit has lost its file.
  vz::io::close(kvun1::swkun);
  EXPECT_NE(exit_code_of([&] { end_run(); }), 0);
  EXPECT_NE(out().find("(E-No file connected to unit)"), std::string::npos) << out();
  EXPECT_TRUE(fs::exists(dir() / "t.sl4"));  // the kept result is kept all the same
}

TEST_F(MainFiles, ScratchDirectoryLosesOnlyTheProgramsFiles) {
  run("method = euler ;\nsteps = 2 ;\n");
  EXPECT_EQ(kvbas1::progscratchdir, "t-xxvzxxx");
  scratch_dir::make(e);
  ASSERT_TRUE(fs::is_directory(dir() / "t-xxvzxxx"));
  write_file(scratch_dir::file("coefficients.har"), "values");
  write_file("t-xxvzxxx/mine.txt", "the user's own file");
  kvlg1::kpsln = true;
  end_run();
  EXPECT_FALSE(fs::exists(dir() / "t-xxvzxxx" / "coefficients.har"));
  EXPECT_TRUE(fs::exists(dir() / "t-xxvzxxx" / "mine.txt"));
}

struct scratch_case {
  std::string cmdfil, expected;
};

class ScratchName : public vz::test::VzTest, public ::testing::WithParamInterface<scratch_case> {};

TEST_P(ScratchName, FormedFromTheCommandFile) {
  vz::errmes_t e;
  vzscmf(true, e);
  vzbas1_variables::cmdfil = GetParam().cmdfil;
  kvfindscrdir(e);
  EXPECT_EQ(kvbas1::progscratchdir.trimmed(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ScratchName,
                         ::testing::Values(scratch_case{"sim1.cmf", "sim1-xxvzxxx"},
                                           scratch_case{"C:\\runs\\base.test.cmf", "C:\\runs\\base.test-xxvzxxx"},
                                           scratch_case{"mysim", "mysim-xxvzxxx"},
                                           scratch_case{".cmf", " -xxvzxxx"},
                                           scratch_case{"./runs.d/sim", "./runs-xxvzxxx"}));

TEST(ScratchNameWithoutCommandFile, StaysAsItWas) {
  vz::errmes_t e;
  kvbas1::progscratchdir = "kept";
  vzscmf(false, e);
  kvfindscrdir(e);
  EXPECT_EQ(kvbas1::progscratchdir, "kept");
}

TEST_F(MainFiles, ElementWorkFileNamedAfterTheCommandFile) {
  use_program("tiny");
  read_command_file("t.cmf", "method = euler ;\n");
  kvbas1::axsfil = "tiny";
  kvbas1::axtfil = "tiny";
  kvoaxf("kv", kvbas1::axsfil, kvbas1::axtfil, kvun1::axsun, kvun1::axtun, kvlg1::axsop, kvlg1::axtop, true, e);
  kvraxs(kvun1::axsun, 62, sizes, pgdocp, e);
  keep_axs_sizes(sizes);
  size_model_tables(sizes, kvun1::axtun, e);
  kvrxt1(kvun1::axtun, "kv", datext, true, numucs, e);
  kvrfe(kvun1::axtun, kxkvcom1::mmnst, kxkvcom1::numst, kxkvcom1::stelst, kxkvcom1::stadd, kxkvcom1::stszub, el2un, e);
  EXPECT_TRUE(vz::io::exists("t.el2"));
  EXPECT_EQ(dxinc1::tpstel, 1);  // the listed set S@food has one element
  vz::ftext<52> record;
  kxgtrc(el2un, 1, record, e);
  EXPECT_EQ(record.sub(1, 12), std::string_view("food        "));
  EXPECT_EQ(vz::trim_right(record.sub(13, 52)), "food");
}

TEST_F(MainFiles, ElementPositionsBeyondTheListedNamesStop) {
  use_program("tiny");
  // A set whose elements are read given positions among the one name listed (a listed set out of
  // its place is refused as the file is read).
  vz::test::rewrite_axt((dir() / "bin" / "tiny.axt").string(), {"ELAD"}, [](std::int32_t u) {
    const std::int32_t elad[3] = {1, 0, 1};
    vz::errmes_t e2;
    putiv(u, "ELAD", elad, 3, 1, 3, 1, "positions", e2);
  });
  read_command_file("t.cmf", "method = euler ;\n");
  kvbas1::axsfil = "tiny";
  kvbas1::axtfil = "tiny";
  kvoaxf("kv", kvbas1::axsfil, kvbas1::axtfil, kvun1::axsun, kvun1::axtun, kvlg1::axsop, kvlg1::axtop, true, e);
  kvraxs(kvun1::axsun, 62, sizes, pgdocp, e);
  keep_axs_sizes(sizes);
  size_model_tables(sizes, kvun1::axtun, e);
  kvrxt1(kvun1::axtun, "kv", datext, true, numucs, e);
  EXPECT_EQ(exit_code_of([&] {
              kvrfe(kvun1::axtun, kxkvcom1::mmnst, kxkvcom1::numst, kxkvcom1::stelst, kxkvcom1::stadd,
                    kxkvcom1::stszub, el2un, e);
            }),
            1);
  EXPECT_NE(out().find(" %% Set number 1 has its elements at positions 1 to 3"), std::string::npos) << out();
  EXPECT_NE(out().find("(E-Element positions not consistent with the listed elements)"), std::string::npos);
}

TEST_F(MainFiles, ExistingSlcFileAgainstTheModel) {
  std::int32_t u = 0;
  vzunit("new", u, e);
  bool ok = false;
  opflpn(u, "old.slc", "new", "header", ok, e);
  std::vector<std::int32_t> sizes12(12, 1), map(20, 1), ios(8, 0);
  putiv(u, "SSZ ", sizes12.data(), 12, 1, 12, 1, "sizes", e);
  putiv(u, "SSMP", map.data(), 20, 1, 20, 1, "maps", e);
  putiv(u, "SSIO", ios.data(), 8, 1, 8, 1, "offsets", e);
  clnwhf(u, "keep", e);
  opflpn(u, "old.slc", "old", "header", ok, e);
  std::int32_t numstf = 0, numssf = 0, nssmpf = 0;
  kvntb1(u, 10, 8, numstf, numssf, nssmpf, e);
  EXPECT_EQ(numstf, 12);
  EXPECT_EQ(numssf, 8);
  EXPECT_EQ(nssmpf, 20);
  EXPECT_EQ(exit_code_of([&] { kvntb1(u, 14, 8, numstf, numssf, nssmpf, e); }), 1);
  EXPECT_NE(out().find(" The BCV file has 12 sets but the model has 14."), std::string::npos);
  EXPECT_NE(out().find("(E-Incompatible BCV file)"), std::string::npos);

  // A header whose declared size is more than the file holds counts no subsets: the file is damaged.
  vz::io::close(u);
  std::string bytes;
  {
    std::ifstream in("old.slc", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::size_t full = bytes.find("FULLoffsets");
  ASSERT_NE(full, std::string::npos);
  const std::int32_t declared = 100000000;
  std::memcpy(bytes.data() + full + 4 + 70 + 4, &declared, 4);  // past the description and the count of dimensions
  {
    std::ofstream f("old.slc", std::ios::binary | std::ios::trunc);
    f << bytes;
  }
  clear_output();
  e.clear();
  opflpn(u, "old.slc", "old", "header", ok, e);
  EXPECT_EQ(exit_code_of([&] { kvntb1(u, 10, 8, numstf, numssf, nssmpf, e); }), 1);
  EXPECT_NE(out().find(" %% The BCV file gives 100000000 subsets, more than it can hold."), std::string::npos) << out();
  EXPECT_NE(out().find("(E-Incompatible BCV file)"), std::string::npos);
}

}  // namespace VZ_TEST_FILE
}  // namespace
