// The files through which a master and its servants talk, the refusal of servant folders that a
// Solution-file stem cannot name, and the printed form of a servant's start command.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "command/servant_files.hpp"
#include "driver/servant_runs.hpp"
#include "core/platform_constants.hpp"
#include "core/state.hpp"
#include "core/unit_pool.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_close.hpp"
#include "lu/ma48mod.hpp"
#include "lu/ma50flo.hpp"
#include "lu/reuse_state.hpp"
#include "run/open_files.hpp"
#include "model/kvrun1.hpp"
#include "run/mslave.hpp"
#include "support/vz_test.hpp"

namespace {

namespace fs = std::filesystem;

class ServantFiles : public vz::test::VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    // The build's compiler code, as the programs settle it at start-up.
    vz::errmes_t e;
    vzscmp(e);
  }
};

// Everything the job file carries comes back as written; the subinterval's position bit for bit.
TEST_F(ServantFiles, TheJobFileReadsBackAsWritten) {
  vz::servants::job w;
  w.master_cmf = "dir with blanks/case.cmf";
  w.lhsnz1 = 17;
  w.nonzero_capacities = {50000, 60000, 70000};
  w.use48 = true;
  w.ksint = 3;
  w.ksinta = 5;
  w.sidone = 1.0 / 3.0;
  w.silen = std::nextafter(0.25, 1.0);
  w.sitot = 0.1 + 0.2;
  w.cpdoac = true;
  w.piv2lh2valid = true;
  w.totrow = 4;
  w.columns = 2;
  w.first_step = {1.5F, -2.25F, 3.0F, 1.0e-7F, 9.0F, 8.0F, 7.0F, 6.0F};
  vz::errmes_t e;
  vz::servants::write_job_file("job.ms0", w, e);

  vz::servants::job psp1, cmf, ksint, rest;
  vz::servants::read_job_file("job.ms0", "psp1", psp1, e);
  EXPECT_FALSE(psp1.dopostsimpass1);
  EXPECT_EQ(psp1.ksint, 1);  // nothing else is read
  vz::servants::read_job_file("job.ms0", "cmffile", cmf, e);
  EXPECT_EQ(cmf.master_cmf, w.master_cmf);
  vz::servants::read_job_file("job.ms0", "ksint", ksint, e);
  EXPECT_EQ(ksint.ksint, 3);
  EXPECT_EQ(ksint.ksinta, 5);
  EXPECT_EQ(ksint.sidone, w.sidone);
  EXPECT_EQ(ksint.silen, w.silen);
  EXPECT_EQ(ksint.sitot, w.sitot);
  EXPECT_FALSE(ksint.use48);  // "rest" only
  rest.totrow = 4;
  rest.columns = 2;
  vz::servants::read_job_file("job.ms0", "rest", rest, e);
  EXPECT_EQ(rest.lhsnz1, 17);
  EXPECT_EQ(rest.nonzero_capacities, w.nonzero_capacities);
  EXPECT_TRUE(rest.use48);
  EXPECT_TRUE(rest.cpdoac);
  EXPECT_TRUE(rest.piv2lh2valid);
  EXPECT_EQ(rest.first_step, w.first_step);
  // The updated values at the start of the subinterval: none in the first.
  vz::servants::job start;
  vz::servants::read_start_values("job.ms0", start, e);
  EXPECT_TRUE(start.start_values.empty());
  w.start_values = {{1.0F, std::nextafter(2.0F, 3.0F)}, {}, {-4.5F, 1.0e-30F, 7.0F}};
  vz::servants::write_job_file("later.ms0", w, e);
  vz::servants::read_start_values("later.ms0", start, e);
  EXPECT_EQ(start.start_values, w.start_values);
}

// The kept LU orders and pivot sequences come back as written; a damaged file stops the run.
TEST_F(ServantFiles, TheLuReuseStateReadsBackAsWritten) {
  ma48mod::diag_perm.allocate({3});
  for (std::int32_t k = 1; k <= 3; ++k) ma48mod::diag_perm(k) = 4 - k;
  ma48mod::strong_perm.allocate({3});
  for (std::int32_t k = 1; k <= 3; ++k) ma48mod::strong_perm(k) = k;
  ma48mod::nblock_save = 2;
  m_ma50flo::attempt_reuse = true;
  m_ma50flo::nto_sing = 1;
  m_ma50flo::pivs.allocate({2});
  m_ma50flo::pivs(2).nselect = 2;
  m_ma50flo::pivs(2).ipiv.allocate({2});
  m_ma50flo::pivs(2).ipiv(1) = 2;
  m_ma50flo::pivs(2).ipiv(2) = 1;
  vz::errmes_t e;
  vz::lu_reuse_state::write("lu.ms0", e);
  vz::state::reset_all();
  vzscmp(e);
  vz::lu_reuse_state::read("lu.ms0", e);
  ASSERT_TRUE(ma48mod::diag_perm.allocated());
  EXPECT_EQ(std::vector<std::int32_t>(ma48mod::diag_perm.data(), ma48mod::diag_perm.data() + 3),
            (std::vector<std::int32_t>{3, 2, 1}));
  EXPECT_EQ(ma48mod::strong_perm.size(), 3);
  EXPECT_FALSE(ma48mod::block_starts.allocated());
  EXPECT_EQ(ma48mod::nblock_save, 2);
  EXPECT_TRUE(m_ma50flo::attempt_reuse);
  EXPECT_EQ(m_ma50flo::nto_sing, 1);
  ASSERT_EQ(m_ma50flo::pivs.size(), 2);
  EXPECT_FALSE(m_ma50flo::pivs(1).ipiv.allocated());
  EXPECT_EQ(m_ma50flo::pivs(2).nselect, 2);
  ASSERT_EQ(m_ma50flo::pivs(2).ipiv.size(), 2);
  EXPECT_EQ(m_ma50flo::pivs(2).ipiv(1), 2);
  EXPECT_FALSE(m_ma50flo::pivs(2).jpiv.allocated());

  // A state cut short (its count says more values than follow are there).
  std::int32_t u = 0;
  vzunit("new", u, e);
  bool ok = false;
  opflpn(u, "cut.ms0", "new", "header", ok, e);
  ASSERT_TRUE(ok);
  std::int32_t n = 4;
  const std::array<std::int32_t, 4> cut{1, 1, 9, 1};
  putim(u, "LURN", &n, 1, 1, 1, 1, "count", e);
  putim(u, "LURS", cut.data(), n, 1, n, 1, "state", e);
  clnwhf(u, "keep", e);
  vzunit("end", u, e);
  EXPECT_NE(exit_code_of([&] { vz::lu_reuse_state::read("cut.ms0", e); }), 0);
  EXPECT_NE(out().find("E-Damaged LU reuse file"), std::string::npos) << out();
}

TEST_F(ServantFiles, AnUnknownJobActionStops) {
  vz::servants::job j;
  vz::errmes_t e;
  EXPECT_NE(exit_code_of([&] { vz::servants::read_job_file("job.ms0", "everything", j, e); }), 0);
  EXPECT_NE(out().find("E-Unexpected ACTION: everything"), std::string::npos) << out();
  EXPECT_NE(exit_code_of([&] { vz::servants::read_job_file("missing.ms0", "ksint", j, e); }), 0);
  EXPECT_NE(out().find("E-Unable to open Slave Job file"), std::string::npos) << out();
}

// A servant's results: a column per slot, and the three residual ratios.
TEST_F(ServantFiles, TheOutputFileReadsBackAsWritten) {
  vz::servants::output w;
  w.rows = 3;
  w.columns = 2;
  w.results = {0.5F, -1.0F, 2.0F, 4.0F, 8.0F, -16.0F};
  w.max_residual_ratios = {1.0e-6F, 2.0e-5F, 0.0F};
  vz::errmes_t e;
  vz::servants::write_output_file("servant-output", w, e);
  vz::servants::output r;
  r.rows = 3;
  r.columns = 2;
  vz::servants::read_output_file("servant-output", r, e);
  EXPECT_EQ(r.results, w.results);
  EXPECT_EQ(r.max_residual_ratios, w.max_residual_ratios);
}

// Stop files hold their one line, appear only whole (no temporary file is left), and a servant
// removes its own once it has seen it.
TEST_F(ServantFiles, StopFilesAppearWholeAndTheServantRemovesItsOwn) {
  mslave::isslave = true;
  mslave::thisslavekmstsl = 2;
  mslave::thisslavestopfile = "servant-stop";
  mslave::thisslavemasterstopfile = "master-stop";
  mslave::slavestopfile[2] = "servant-stop";
  vz::errmes_t e;
  EXPECT_FALSE(kvslst(e));
  kvcssf(2, e);
  std::string line;
  ASSERT_TRUE(vz::servants::read_stop_file("servant-stop", line));
  EXPECT_EQ(line, "slave-stop");
  EXPECT_TRUE(kvslst(e));
  EXPECT_FALSE(fs::exists("servant-stop"));
  EXPECT_NE(out().find("[Servant running KMSTSL=2 has been told to stop by the master program.]"), std::string::npos);

  const std::string message = "E-" + std::string(80, 'x');
  for (const auto& [reason, want] : {std::pair<std::string, std::string>{"outrange", "outrange"},
                                     std::pair<std::string, std::string>{"fatal", message.substr(0, 70)}}) {
    fs::remove("master-stop");
    kvcmsf(reason, message);
    ASSERT_TRUE(vz::servants::read_stop_file("master-stop", line)) << reason;
    EXPECT_EQ(line, want);
  }
  for (const fs::directory_entry& f : fs::directory_iterator(dir()))
    EXPECT_EQ(f.path().filename().string().find(".tmp"), std::string::npos) << f.path();
}

// The servants' folders are named after the Solution file's stem: one that names no folder of
// its own is refused.
TEST_F(ServantFiles, AStemThatNamesNoFolderIsRefused) {
  for (const char* stem : {"", ".", "..", "out/."}) {
    SCOPED_TRACE(stem);
    mslave::ismaster = true;
    mslave::dokmstslbyslave[2] = true;
    mslave::slaveworkdir[2] = std::string(stem) + "-ms2";
    vz::errmes_t e;
    EXPECT_NE(exit_code_of([&] { kvprog::servant_runs::settle_master(e); }), 0);
    EXPECT_NE(out().find("E-Solution file name unsuitable for servant folders"), std::string::npos) << out();
    clear_output();
  }
  // A stem that names a folder keeps the servants, in a run of several subintervals too.
  mslave::slaveworkdir[2] = "out/case-ms2";
  kvrun1::nsint = 3;
  vz::errmes_t e;
  kvprog::servant_runs::settle_master(e);
  EXPECT_TRUE(mslave::ismaster);
  EXPECT_TRUE(mslave::dokmstslbyslave[2]);
  EXPECT_EQ(out().find("[Will not be a master.]"), std::string::npos);
}

TEST(ServantCommand, ThePrintedCommandQuotesTheProgram) {
  EXPECT_EQ(kvprog::servant_runs::command_text("/opt/my prog", 3, "a@b-ms3", true, true),
            "\"/opt/my prog\" -servant3=a@b-ms3 -aa -tr");
  EXPECT_EQ(kvprog::servant_runs::command_text("tiny", 2, "case-ms2", false, false), "\"tiny\" -servant2=case-ms2");
}

}  // namespace
