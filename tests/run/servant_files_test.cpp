// Servant directories and file names, the Command-file root and the operating-system layer.
#include <chrono>
#include <cstdint>
#include <thread>
#include <filesystem>
#include <string>
#include <vector>

#include "run/cmf_root.hpp"
#include "run/command_line.hpp"
#include "core/ftext.hpp"
#include "core/kvdebg.hpp"
#include "run/mslave.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/termination_types.hpp"
#include "core/vzjobs.hpp"
#include "core/vzrun.hpp"
#include "core/vzbas1_variables.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;

class ServantFilesTest : public vz::test::VzTest {
 protected:
  vz::errmes_t e;
  std::string sep() const { return "/"; }
};

// The servant's side of a fatal error and of the run end (reached from the run end).
TEST_F(ServantFilesTest, ServantWritesTheMasterStopFileAndClosureOnlyStillReturns) {
  mslave::isslave = true;
  mslave::thisslavemasterstopfile = "master-stop";
  termination_types::activate_error_handling("IsSlave");
  termination_types::activate_error_handling("kvdxen1clos");
  termination::error_stop("R", "E-in servant", termination::user_err_id);
  EXPECT_EQ(read_file(dir() / "master-stop"), "E-in servant\n");
  EXPECT_EQ(out().find("(ERROR RETURN FROM ROUTINE:R)"), std::string::npos);
}

TEST_F(ServantFilesTest, OnlyAServantWritesTheFinishedFileAtTheEndOfItsRun) {
  for (const bool servant : {false, true}) {
    SCOPED_TRACE(servant);
    vz::state::reset_all();
    fs::remove(dir() / "servant-finished.ms0");
    mslave::isslave = servant;
    mslave::thisslavefinishedfile = "servant-finished.ms0";
    EXPECT_EQ(exit_code_of([] {
                vz::errmes_t done;
                termination::vzstop(done);
              }),
              0);
    EXPECT_EQ(fs::exists(dir() / "servant-finished.ms0"), servant);
    if (servant) { EXPECT_EQ(read_file(dir() / "servant-finished.ms0"), "Finished\n"); }
  }
}

TEST_F(ServantFilesTest, DirectoriesFromTheSolutionFileName) {
  struct Case {
    std::string solution;
    std::string dir1, dir3;
  };
  const std::vector<Case> cases = {
      {"sim.sl4", "sim-ms1", "sim-ms3"},
      {"my sim.sl4", "my@sim-ms1", "my@sim-ms3"},
      {"results", "res-ms1", "res-ms3"},  // the suffix is removed by its length only
      {"/runs/a/sim1.sl4", "sim1-ms1", "sim1-ms3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.solution);
    vz::state::reset_all();
    mslave_methods::masterslavefilenames("test", c.solution, e);
    EXPECT_EQ(mslave::slaveworkdir[1], c.dir1);
    EXPECT_EQ(mslave::slaveworkdir[3], c.dir3);
  }
  EXPECT_EQ(mslave::slavelogfile[2], "sim1-ms2/servant-log.ms0");
  EXPECT_EQ(mslave::slaveswkfile[1], "sim1-ms1/servant-output.swk");
  EXPECT_EQ(mslave::slaveensfile[3], "sim1-ms3/servant-output.en0");
  EXPECT_EQ(mslave::masterstopfile[1], "sim1-ms1/master-stop");
  EXPECT_FALSE(mslave::masterusesvzisjobdone);  // this system's path rules are unix
}

TEST_F(ServantFilesTest, UpdatedCoefficientFileNames) {
  mslave_methods::masterslavefilenames("test", "sim.sl4", e);
  struct Case {
    std::int32_t kmstsl, ksint;
    std::string name;
  };
  const std::vector<Case> cases = {
      {2, 3, "sim-ms2/servant-cmf-3-2.uc6"},
      {1, 9, "sim-ms1/servant-cmf-9-1.uc5"},
      {2, 12, "sim-ms2/servant-cmf-12-2.uc6"},  // never the name of subinterval 1
      {2, 1, "sim-ms2/servant-cmf-1-2.uc6"},
      {3, 10, "sim-ms3/servant-cmf-10-3.uc7"},
      {4, 5, "servant-cmf-5.uc8"},
  };
  for (const auto& c : cases) {
    vz::ftext<512> name;
    mslave_methods::getservantucxfilename(c.kmstsl, c.ksint, name, e);
    EXPECT_EQ(name, c.name) << c.kmstsl << " " << c.ksint;
  }
  vz::ftext<512> name;
  EXPECT_EQ(exit_code_of([&] { mslave_methods::getservantucxfilename(5, 1, name, e); }), 4);
  EXPECT_NE(out().find("(E-Unexpected KMSTSL)"), std::string::npos);
}

TEST_F(ServantFilesTest, RunningAndFinishedMarkers) {
  mslave_methods::masterslavefilenames("test", "sim.sl4", e);
  bool running = true, finished = true;
  mslave_methods::isslavejobrunning(1, running, e);
  mslave_methods::vzisslavejobfinished(1, finished, e);
  EXPECT_FALSE(running);
  EXPECT_FALSE(finished);

  mslave_methods::makeslaveworkdir(1, e);
  mslave_methods::slavefilenames(1, e);
  mslave::thisslaverunningfile = mslave::slaverunningfile[1];
  mslave_methods::writeslaverunningfile(e);
  EXPECT_EQ(read_file(dir() / "sim-ms1" / "servant-running.ms0"), "Running\n");
  mslave_methods::isslavejobrunning(1, running, e);
  EXPECT_TRUE(running);
  write_file("sim-ms1/servant-finished.ms0", "Finished\n");
  mslave_methods::vzisslavejobfinished(1, finished, e);
  EXPECT_TRUE(finished);
  kvdebg::debg(143) = 1;  // asks the job hook instead, which knows no such job
  mslave_methods::vzisslavejobfinished(1, finished, e);
  EXPECT_FALSE(finished);
}

TEST_F(ServantFilesTest, CleanUpRemovesOnlyTheProgramsOwnFiles) {
  mslave_methods::masterslavefilenames("test", "sim.sl4", e);
  // A directory the program made: its files go (the master's, the servant's and their hidden
  // temporaries), then the directory.
  mslave_methods::makeslaveworkdir(1, e);
  write_file("sim-ms1/servant-log.ms0", "log");
  write_file("sim-ms1/servant-output.swk", "work");
  write_file("sim-ms1/servant-cmf-1-1.uc5", "step");
  write_file("sim-ms1/.servant-output.sl4.vzab12cd", "temporary");
  write_file("sim-ms1/master-stop", "E-stop");
  mslave_methods::masterdeleteslaveworkfiles(1, e);
  EXPECT_FALSE(fs::exists(dir() / "sim-ms1"));
  EXPECT_FALSE(mslave_methods::madeworkdir[1]);
  // A user's file in it stays, and so does the directory.
  mslave_methods::makeslaveworkdir(2, e);
  write_file("sim-ms2/servant-log.ms0", "log");
  write_file("sim-ms2/notes.txt", "mine");
  mslave_methods::masterdeleteslaveworkfiles(2, e);
  EXPECT_FALSE(fs::exists(dir() / "sim-ms2" / "servant-log.ms0"));
  EXPECT_EQ(read_file(dir() / "sim-ms2" / "notes.txt"), "mine");
  // A directory that existed before is never used: the slot makes one of its own, and removes
  // only that.
  fs::create_directory(dir() / "sim-ms3");
  write_file("sim-ms3/servant-log.ms0", "an earlier run's");
  mslave_methods::makeslaveworkdir(3, e);
  EXPECT_EQ(mslave::slaveworkdir[3], "sim-ms3-2");
  write_file("sim-ms3-2/servant-log.ms0", "log");
  mslave_methods::masterdeleteslaveworkfiles(3, e);
  EXPECT_FALSE(fs::exists(dir() / "sim-ms3-2"));
  EXPECT_EQ(read_file(dir() / "sim-ms3" / "servant-log.ms0"), "an earlier run's");
  EXPECT_TRUE(e.blank());
}

// Before each start of servants the run's files in the folder go (a servant of the last
// subinterval left its markers and step files there); the folder stays, and so does a file that
// is not the run's.
TEST_F(ServantFilesTest, EmptyingBeforeAStartKeepsTheFolder) {
  mslave_methods::masterslavefilenames("test", "sim.sl4", e);
  mslave_methods::makeslaveworkdir(2, e);
  for (const char* f : {"servant-finished.ms0", "servant-running.ms0", "master-stop", "servant-cmf-1-2.uc6",
                        "servant-lu.ms0", "servant-output"})
    write_file(dir() / "sim-ms2" / f, "x");
  write_file("sim-ms2/readme.txt", "mine");
  mslave_methods::masteremptyslaveworkdir(2);
  std::vector<std::string> left;
  for (const fs::directory_entry& f : fs::directory_iterator(dir() / "sim-ms2")) left.push_back(f.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"readme.txt"});
  EXPECT_TRUE(mslave_methods::madeworkdir[2]);
  // The next start finds the folder the slot made and keeps it.
  mslave_methods::makeslaveworkdir(2, e);
  EXPECT_EQ(mslave::slaveworkdir[2], "sim-ms2");
}

// The names of the files the run writes in a servant's folder, and no others.
TEST_F(ServantFilesTest, TheRunsFileNamesInAServantsFolder) {
  for (const char* f : {"servant-log.ms0", "servant-cmf.cmf", "servant-output", "servant-cmf-12-3.uc7", "master-stop",
                        ".servant-output.sl4.vzQ1w2E3", ".master-stop.vz000000"})
    EXPECT_TRUE(mslave_methods::is_servant_file_name(f)) << f;
  for (const char* f : {"notes.txt", "servant", "Servant-log.ms0", "my-servant-log.ms0", ".hidden", "", "..servant-x",
                        "masterstop"})
    EXPECT_FALSE(mslave_methods::is_servant_file_name(f)) << f;
}

// A servant that failed keeps only what tells why (its LOG file, what it printed when that is not
// empty), and from then on the folder is the user's: the end of the run leaves it.
TEST_F(ServantFilesTest, AFailedServantKeepsItsLogAndWhatItPrinted) {
  mslave_methods::masterslavefilenames("test", "sim.sl4", e);
  for (std::int32_t k = 1; k <= 3; ++k) mslave_methods::makeslaveworkdir(k, e);
  for (const char* f : {"servant-slc.ms0", "servant-xs.axs", "servant-job.ms0", "master-stop", "servant-finished.ms0"})
    for (const char* d : {"sim-ms1", "sim-ms2", "sim-ms3"}) write_file(dir() / d / f, "copy");
  write_file("sim-ms1/servant-log.ms0", "its LOG");
  write_file("sim-ms1/servant-stderror.ms0", "");
  write_file("sim-ms2/servant-stderror.ms0", "E-Command-file parameter <p1> not set on command line\n");
  EXPECT_EQ(mslave_methods::failedservantreport(1), "sim-ms1/servant-log.ms0");
  EXPECT_EQ(mslave_methods::failedservantreport(2), "sim-ms2/servant-stderror.ms0");
  EXPECT_EQ(mslave_methods::failedservantreport(3), "");
  for (std::int32_t k = 1; k <= 3; ++k) mslave_methods::masterkeepfailedservantfiles(k);
  const auto files = [&](const char* d) {
    std::vector<std::string> v;
    for (const fs::directory_entry& f : fs::directory_iterator(dir() / d)) v.push_back(f.path().filename());
    return v;
  };
  EXPECT_EQ(files("sim-ms1"), std::vector<std::string>{"servant-log.ms0"});
  EXPECT_EQ(files("sim-ms2"), std::vector<std::string>{"servant-stderror.ms0"});
  EXPECT_FALSE(fs::exists(dir() / "sim-ms3"));  // nothing told why: nothing stays
  for (std::int32_t k = 1; k <= 3; ++k) {
    mslave_methods::masterdeleteslaveworkfiles(k, e);
    EXPECT_FALSE(mslave_methods::madeworkdir[static_cast<std::size_t>(k)]);
  }
  EXPECT_EQ(read_file(dir() / "sim-ms1" / "servant-log.ms0"), "its LOG");
  EXPECT_TRUE(fs::exists(dir() / "sim-ms2" / "servant-stderror.ms0"));
}

// Each name that stands already (a folder, a file, a link) is passed over; with all of them taken,
// or a folder that refuses new folders, the run stops naming the folder.
TEST_F(ServantFilesTest, AServantFolderIsAlwaysANewOne) {
  mslave_methods::masterslavefilenames("test", "sim.sl4", e);
  fs::create_directory("sim-ms2");
  write_file("sim-ms2-2", "a file");
  fs::create_symlink("elsewhere", "sim-ms2-3");
  mslave_methods::makeslaveworkdir(2, e);
  EXPECT_EQ(mslave::slaveworkdir[2], "sim-ms2-4");
  EXPECT_EQ(mslave::slavelogfile[2], "sim-ms2-4/servant-log.ms0");
  EXPECT_EQ(mslave::slavelureusefile[2], "sim-ms2-4/servant-lu.ms0");
  EXPECT_TRUE(fs::is_directory("sim-ms2-4"));
  EXPECT_TRUE(fs::is_symlink("sim-ms2-3"));
  EXPECT_EQ(read_file(dir() / "sim-ms2-2"), "a file");

  for (int n = 2; n <= 99; ++n) fs::create_directory(dir() / ("sim-ms3-" + std::to_string(n)));
  fs::create_directory("sim-ms3");
  EXPECT_EQ(exit_code_of([&] { mslave_methods::makeslaveworkdir(3, e); }), 1);
  EXPECT_NE(out().find("E-No free name for a servant's folder"), std::string::npos) << out();
  EXPECT_NE(out().find("\"sim-ms3\" and \"sim-ms3-2\" to \"sim-ms3-99\" all exist"), std::string::npos) << out();
  EXPECT_FALSE(mslave_methods::madeworkdir[3]);
  clear_output();

  // A folder that cannot be made where it is named (here below a file).
  vz::state::reset_all();
  write_file("plain", "a file");
  mslave::slaveworkdir[1] = "plain/sim-ms1";
  vz::errmes_t e1;
  EXPECT_EQ(exit_code_of([&] { mslave_methods::makeslaveworkdir(1, e1); }), 1);
  EXPECT_NE(out().find("Unable to make directory \"plain/sim-ms1\""), std::string::npos) << out();
  EXPECT_NE(out().find("E-Unable to make directory"), std::string::npos) << out();
  // The error's own line, in the LOG and on the standard error stream: the servant, the folder it
  // was to be made in and the system's reason.
  EXPECT_NE(out().find(" %% Unable to make directory \"plain/sim-ms1\" for servant 1 in folder \"plain\" ("),
            std::string::npos)
      << out();
  EXPECT_EQ(err().rfind("The run failed: Unable to make directory \"plain/sim-ms1\" for servant 1 in folder \"plain\" (", 0),
            0u)
      << err();
  EXPECT_NE(err().find("). (E-Unable to make directory)"), std::string::npos) << err();
}

TEST_F(ServantFilesTest, CommandFileRoot) {
  struct Case {
    std::string name;
    bool ok;
    std::string root;
  };
  const std::vector<Case> cases = {
      {"run.cmf", true, "run"}, {"run.CMF", true, "run"}, {"MODEL.CMF", true, "MODEL"},
      {".cmf", false, ""},      {"model.sti", false, ""}, {"a.b.cmf", true, "a.b"},
  };
  for (const auto& c : cases) {
    bool ok = !c.ok;
    vz::ftext<20> root("x");
    std::int32_t l = -1;
    kvcmrt2(c.name, ok, root, l, e);
    EXPECT_EQ(ok, c.ok) << c.name;
    EXPECT_EQ(root, c.root) << c.name;
    EXPECT_EQ(l, static_cast<std::int32_t>(c.root.size())) << c.name;
  }
  vz::ftext<2> tiny;
  bool ok = false;
  std::int32_t l = 0;
  EXPECT_EQ(exit_code_of([&] { kvcmrt2("long.cmf", ok, tiny, l, e); }), 4);
}

TEST_F(ServantFilesTest, CmfKeyInFileNames) {
  vzbas1_variables::cmdfil = "sim.cmf";
  for (const char* key : {"<cmf>-out.har", "<CMF>-out.har"}) {
    vz::ftext<512> name(key);
    kvecmf(name, e);
    EXPECT_EQ(name, "sim-out.har") << key;
  }
  vzbas1_variables::cmdfil = "sim.txt";
  vz::ftext<512> name("<cmf>.har");
  EXPECT_EQ(exit_code_of([&] { kvecmf(name, e); }), 1);
}

TEST_F(ServantFilesTest, ServantLogIsAppendedOnlyWithALog) {
  mslave::ismaster = true;
  mslave_methods::masterslavefilenames("test", "sim.sl4", e);
  kvaslf(1, e);
  EXPECT_EQ(out(), "");  // no LOG: nothing
  mslave::ismaster = false;
  EXPECT_EQ(exit_code_of([&] { kvaslf(1, e); }), 4);
}

// ---- Operating-system layer --------------------------------------------------------------

TEST_F(ServantFilesTest, SleepIsWholeSecondsAtLeastOne) {
  const std::vector<std::pair<std::int32_t, double>> cases = {
      {0, 1}, {12, 1}, {400, 1}, {499, 1}, {500, 1}, {1499, 1}, {1500, 2}, {2600, 3}};
  for (const auto& [ms, seconds] : cases) {
    fake_wall = 0;
    vzjobs::vzsleep(ms);
    EXPECT_EQ(fake_wall, seconds) << ms;
  }
}

TEST_F(ServantFilesTest, FileAndDirectoryExistence) {
  fs::create_directory(dir() / "d");
  write_file("f.txt", "");
  bool know = false, exists = true;
  vzjobs::vzfileexists("d", know, exists);
  EXPECT_TRUE(know);
  EXPECT_FALSE(exists);
  vzjobs::vzfileexists("f.txt   ", know, exists);
  EXPECT_TRUE(exists);
  vzjobs::vzfileexists("missing", know, exists);
  EXPECT_FALSE(exists);
  vzjobs::vzdirexists("d", know, exists);
  EXPECT_TRUE(exists);
}

TEST_F(ServantFilesTest, StatusMeanings) {
  vzbas1_variables::iomsgstring.clear();
  vztios(5008);
  EXPECT_EQ(out(), " \n %% C++ run-time error message\n Tried to read past end-of-file record\n \n");
  clear_output();
  vztios(42);
  EXPECT_EQ(out(), "");
  vzbas1_variables::iomsgstring = "No such file";
  vztios(42);
  EXPECT_NE(out().find(" No such file\n"), std::string::npos);
}

TEST_F(ServantFilesTest, OperatingSystemNameIsCutToTheField) {
  vz::ftext<3> three;
  vzwopsys(three, e);
  EXPECT_EQ(three, "uni");
  EXPECT_EQ(vzthreadnum(), 0);
}

TEST_F(ServantFilesTest, JobStartsFromItsArgumentVectorAndItsEndIsSeen) {
  std::int32_t th = -1, ph = 0;
  // The words reach the program as they are: "; touch pwned" is one argument of false.
  ASSERT_EQ(vzjobs::vzlaunchjob({"/bin/false", "; touch pwned"}, "", 0, th, ph), 0);
  EXPECT_EQ(th, 0);
  EXPECT_GT(ph, 0);
  std::int32_t code = -1;
  bool done = false;
  for (int i = 0; i < 500 && !done; ++i) {
    done = vzjobs::vzisjobdone(th, ph, 0, code, e) == 1;
    if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(done);
  EXPECT_EQ(code, 1);
  EXPECT_FALSE(fs::exists(dir() / "pwned"));
  EXPECT_EQ(vzjobs::vzlaunchjob({"/no/such/program"}, "", 0, th, ph), -1);
  EXPECT_EQ(vzjobs::vzisjobdone(0, 12345, 0, code, e), 0);  // an unknown job is not done
}

}  // namespace VZ_TEST_FILE
}  // namespace
