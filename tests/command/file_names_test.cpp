// The names of the run's new files: after the Solution file (its name without ".sl4", then each
// file's own suffix), after the Command file when there is no simulation, and a servant's from
// its master; on the tiny model.
#include <gtest/gtest.h>

#include "command/model_identity.hpp"
#include "command/text_headers.hpp"
#include "memory/kvmemwf.hpp"
#include "core/io_runtime.hpp"
#include "core/unit_pool.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_close.hpp"
#include "run/mslave.hpp"
#include "run/open_files.hpp"
#include "run_files_support.hpp"

namespace {
namespace VZ_TEST_FILE {

using vz::test::RunFilesTest;
namespace fs = std::filesystem;

class FileNames : public RunFilesTest {
 protected:
  void run(const std::string& cmf, const std::string& text) {
    use_program("tiny");
    read_command_file(cmf, "file DATA = data.har ;\n" + text);
    start_up();
    solution = solution_settings();
  }
  // A Header Array file with one header, made here as a file of another run.
  void header_array_file(const std::string& name) {
    std::int32_t u = 0;
    vzunit("new", u, e);
    bool ok = false;
    opflpn(u, name, "new", "header", ok, e);
    ASSERT_TRUE(ok);
    std::string m = "TINY";
    m.resize(60, ' ');
    std::string v = "1";
    v.resize(60, ' ');
    std::string id(60, ' ');
    const std::string all = m + v + id;
    putcv(u, "MODL", vz::text_array(all.data(), 60, 3), 3, 1, 3, 60, "Model", e);
    vz::ftext<2> wt("ha");
    vzflwt("wr", u, wt, e);
    clnwhf(u, "keep", e);
  }
};

TEST_F(FileNames, SimulationFilesAfterTheCommandFile) {
  run("sim.cmf", "method = gragg ;\nsteps = 2 4 6 ;\nudc file = yes ;\navc file = yes ;\n");
  kvondf(solution, e);
  EXPECT_EQ(kvbas1::slnfil, "sim.sl4");
  EXPECT_EQ(kvrun1::slcfil, "sim.slc");
  EXPECT_EQ(kvrun1::udcfil, "sim.udc");
  EXPECT_EQ(kvrun1::avcfil, "sim.avc");
  EXPECT_EQ(kvbas1::swkfil, "sim.swk");
  EXPECT_EQ(kvbas1::pwkfil, "sim.pwk");
  EXPECT_EQ(kvbas1::dwkfil, "sim.dwk");
  EXPECT_EQ(kvbas1::assertfailfilename, "sim-assert-arith-fail.har");
  for (const char* f : {"sim.sl4", "sim.slc", "sim.udc", "sim.avc", "sim.swk", "sim.pwk", "sim.dwk", "sim.rdt",
                        "sim-assert-arith-fail.har"})
    EXPECT_TRUE(vz::io::exists(f)) << f;  // the run's view: its files are put in place at its end
  EXPECT_FALSE(vz::io::exists("sim.iwk"));  // one subinterval, no automatic accuracy
}

TEST_F(FileNames, CommandFileWithoutItsSuffixNamesNoSolutionFile) {
  run("sim.txt", "method = euler ;\nsteps = 2 ;\n");
  EXPECT_EQ(exit_code_of([&] { kvondf(solution, e); }), 1);
  EXPECT_NE(out().find("(E-Solution file name not specified)"), std::string::npos);
  EXPECT_NE(out().find("(Alternatively, change Command file name suffix to \".CMF\""), std::string::npos);
}

TEST_F(FileNames, WorkFilesAfterTheSolutionFile) {
  run("t.cmf", "solution file = run5 ;\nmethod = gragg ;\nsteps = 2 4 6 ;\nautomatic accuracy = yes ;\n"
               "extrapolation accuracy file = yes ;\n");
  dxinc5::nsubto = 1;
  kvondf(solution, e);
  for (const char* f : {"run5.sl4", "run5.slc", "run5.swk", "run5.pwk", "run5.rdt", "run5-assert-arith-fail.har",
                        "run5.dwk", "run5.iwk", "run5.ewk", "run5.pn0", "run5.en0", "run5.aal", "run5.xac"})
    EXPECT_TRUE(vz::io::exists(f)) << f;  // the run's view: its files are put in place at its end
  EXPECT_EQ(kvbas1::pnsfil, "run5.pn0");
  EXPECT_EQ(kvbas1::ensfil, "run5.en0");
  EXPECT_EQ(kvmemwf::cndwkfil, "run5.cdk");
  vz::io::flush_all();
  // The extrapolation-accuracy file begins with the counts of its multi-step calculations.
  EXPECT_NE(read_file(vz::io::disk_path("run5.xac")).find("   2-step,  4-step,  6-step  and extrapolated results."),
            std::string::npos);
}

TEST_F(FileNames, CommandFileKeyInTheSolutionFileName) {
  run("t.cmf", "solution file = <cmf>-out.sl4 ;\nmethod = euler ;\nsteps = 2 ;\n");
  kvondf(solution, e);
  EXPECT_EQ(kvbas1::slnfil, "t-out.sl4");
  EXPECT_EQ(kvrun1::slcfil, "t-out.slc");
}

TEST_F(FileNames, ServantFilesFromItsMaster) {
  run("t.cmf", "method = gragg ;\nsteps = 2 4 6 ;\nsubintervals = 2 ;\n");
  mslave::isslave = true;
  mslave::thisslavekmstsl = 3;
  mslave::thisslaveoutputfile = "run5";
  mslave::thisslaveslcinfofile = "master-slc.ms0";
  mslave::thisslavepwkfile = "master.pwk";
  mslave::thisslaveiwkfile = "master.iwk";
  header_array_file("master-slc.ms0");
  header_array_file("master.iwk");
  write_file("master.pwk", "");
  write_file("run5.swk", "");
  kvondf(solution, e);
  EXPECT_EQ(kvbas1::slnfil, "run5.sl4");
  EXPECT_EQ(kvbas1::assertfailfilename, "run5-assert-arith-fail-ms3.har");
  EXPECT_EQ(kvbas1::pwkfil, "master.pwk");
  EXPECT_EQ(kvbas1::iwkfil, "master.iwk");
  EXPECT_EQ(kvrun1::slcfil, "master-slc.ms0");
  EXPECT_FALSE(kvrun1::wrudc || kvrun1::wravc || kvrun1::wrcvl);
  EXPECT_FALSE(fs::exists(dir() / "run5.slc"));
}

TEST_F(FileNames, CvlFileOfARunWithoutSimulation) {
  run("t.cmf", "CVL file = yes ;\n");
  dxinc1::pgdsim = false;
  kvondf(solution, e);
  EXPECT_TRUE(kvrun1::wrcvl);
  EXPECT_EQ(kvrun1::cvlfil, "t.cvl");
  EXPECT_TRUE(vz::io::exists("t.cvl"));
  EXPECT_NE(out().find("(Will write CVL file)."), std::string::npos);
}

TEST_F(FileNames, CvlFileIgnoredInASimulation) {
  run("t.cmf", "method = euler ;\nsteps = 2 ;\nCVL file = yes ;\n");
  kvondf(solution, e);
  EXPECT_FALSE(kvrun1::wrcvl);
  EXPECT_NE(out().find("Ignoring request to write CVL file since are doing simulation."), std::string::npos);
}

TEST_F(FileNames, ExistingEquationsFileWithItsSlcFile) {
  header_array_file("old.eq4");
  header_array_file("old.slc");
  run("t.cmf", "use equations file old ;\nmethod = euler ;\nsteps = 2 ;\n");
  try {
    kvondf(solution, e);
  } catch (const vz::ProcessExit& x) {
    FAIL() << x.code << out();
  }
  EXPECT_TRUE(kvrun1::usoebc);
  EXPECT_EQ(kvbas1::eqsfil, "old.eq4");
  EXPECT_EQ(kvbas1::bcvfil, "old.slc");
  EXPECT_EQ(dxinc1::model, "TINY");
  EXPECT_TRUE(kvlg1::kpeqs);
  EXPECT_NE(out().find("(Using existing SLC file 'old.slc'.)"), std::string::npos);
}

TEST_F(FileNames, DisplayFileAfterTheCommandFile) {
  run("t.cmf", "method = euler ;\nsteps = 2 ;\n");
  solution.pgdods = true;
  kvondf(solution, e);
  EXPECT_EQ(kvbas1::dspfil, "t.dis");
  EXPECT_TRUE(kvlg1::dspop && kvlg1::kpdsp);
  EXPECT_EQ(solution.ldspf, 5);
}

}  // namespace VZ_TEST_FILE
}  // namespace
