// The files through which a master and its servants talk, the refusal of servant folders that a
// Solution-file stem cannot name, and the printed form of a servant's start command.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cerrno>
#include <csignal>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "closure/shock_work_file.hpp"
#include "closure/top_solution_file.hpp"
#include "command/run_areas.hpp"
#include "command/servant_files.hpp"
#include "core/seq_files.hpp"
#include "driver/main_settings.hpp"
#include "lu/classic_analysis.hpp"
#include "memory/condensation_lists.hpp"
#include "memory/dxinc5.hpp"
#include "driver/servant_runs.hpp"
#include "core/os_files.hpp"
#include "core/platform_constants.hpp"
#include "core/state.hpp"
#include "core/stop_signals.hpp"
#include "core/unit_pool.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_close.hpp"
#include "lu/ma48mod.hpp"
#include "lu/ma50flo.hpp"
#include "lu/reuse_state.hpp"
#include "lu/column_sort.hpp"
#include "lu/sparse_utils.hpp"
#include "lu/step_solve_common.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc3.hpp"
#include "model/dxinc6.hpp"
#include "model/kxkvcom1.hpp"
#include "run/open_files.hpp"
#include "model/kvrun1.hpp"
#include "run/mslave.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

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

// The orders that the pass's column sorts keep go with the LU reuse state: the reading process's
// sorter of the left-hand side takes the next sort of that size through its writer's order, and
// its sorter of the transpose, for which the writer kept none, keeps none either.
TEST_F(ServantFiles, TheColumnSortsOrdersGoWithTheLuReuseState) {
  using ivec = std::vector<std::int32_t>;
  const std::int32_t ncol = 4;
  const ivec cols = {4, 2, 2, 1, 4, 3, 1};
  const auto sort_once = [&](vz::kept_column_sort& s, float base) {
    std::vector<float> a;
    ivec rows, c = cols, starts(ncol + 1);
    for (std::size_t k = 0; k < cols.size(); ++k) {
      a.push_back(base + static_cast<float>(k));
      rows.push_back(static_cast<std::int32_t>(k % 3 + 1));
    }
    s.sort(ncol, static_cast<std::int32_t>(cols.size()), a, rows, c, starts);
    return std::pair{a, starts};
  };
  vz::kept_column_sort& lhs = vz::step_solve::lhs_sort();
  (void)sort_once(lhs, 1.0F);
  (void)sort_once(lhs, 2.0F);
  ASSERT_TRUE(lhs.keeps_order());
  const vz::kept_column_sort::order_of_size written = lhs.kept();
  vz::errmes_t e;
  vz::lu_reuse_state::write("lu.ms0", e);
  vz::state::reset_all();
  vzscmp(e);
  ASSERT_FALSE(lhs.keeps_order());
  // An order of the reader's own for the transpose is not kept beside one the file does not hold.
  vz::kept_column_sort& transposed = vz::step_solve::transposed_lhs_sort();
  (void)sort_once(transposed, 1.0F);
  (void)sort_once(transposed, 2.0F);
  ASSERT_TRUE(transposed.keeps_order());
  vz::lu_reuse_state::read("lu.ms0", e);
  ASSERT_TRUE(lhs.keeps_order());
  EXPECT_EQ(lhs.kept().order, written.order);
  EXPECT_EQ(lhs.kept().starts, written.starts);
  EXPECT_FALSE(transposed.keeps_order());
  // The entries come out where mc20a's own sort puts them.
  const auto [a, starts] = sort_once(lhs, 10.0F);
  EXPECT_TRUE(lhs.reused());
  std::vector<float> want_a;
  ivec want_rows, want_cols = cols, want_starts(ncol + 1);
  for (std::size_t k = 0; k < cols.size(); ++k) {
    want_a.push_back(10.0F + static_cast<float>(k));
    want_rows.push_back(static_cast<std::int32_t>(k % 3 + 1));
  }
  const auto view = [](auto& v) {
    return vz::fview<typename std::remove_reference_t<decltype(v)>::value_type>(v.data(),
                                                                               {static_cast<std::int64_t>(v.size())});
  };
  mc20a(ncol, static_cast<std::int32_t>(cols.size()), view(want_a), view(want_rows), view(want_starts), view(want_cols),
        0);
  want_starts[ncol] = static_cast<std::int32_t>(cols.size()) + 1;
  EXPECT_EQ(a, want_a);
  EXPECT_EQ(starts, want_starts);
}

TEST_F(ServantFiles, AnUnknownJobActionStops) {
  vz::servants::job j;
  vz::errmes_t e;
  EXPECT_NE(exit_code_of([&] { vz::servants::read_job_file("job.ms0", "everything", j, e); }), 0);
  EXPECT_NE(out().find("E-Unexpected ACTION: everything"), std::string::npos) << out();
  EXPECT_NE(exit_code_of([&] { vz::servants::read_job_file("missing.ms0", "ksint", j, e); }), 0);
  EXPECT_NE(out().find("E-Unable to open Slave Job file"), std::string::npos) << out();
}

// A job file whose values no master writes (a flag other than 0 or 1, a negative size, values
// missing) was damaged after it was written: the user's error, naming the file.
TEST_F(ServantFiles, ADamagedJobFileIsTheUsersError) {
  struct Case {
    const char* what;
    std::int32_t cpda;
    std::array<std::int32_t, 2> sizes;  // of the updated arrays ("UPDN")
    bool values;                        // "UPDV" written
    bool start;                         // read the start values, else the job's "rest"
    const char* message;
  };
  const Case cases[] = {
      {"a flag of 2", 2, {1, 1}, true, false, "E-Unexpected integer value for MasterCPDOAC"},
      {"a flag of -1", -1, {1, 1}, true, false, "E-Unexpected integer value for MasterCPDOAC"},
      {"a negative size", 1, {-1, 3}, true, true, "E-Unexpected size of an updated array"},
      {"values missing", 1, {1, 2}, false, true, "E-Updated values missing from the Slave Job file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vz::errmes_t e;
    std::int32_t u = 0;
    vzunit("new", u, e);
    bool ok = false;
    opflpn(u, "job.ms0", "new", "header", ok, e);
    ASSERT_TRUE(ok);
    const std::array<std::int32_t, 2> ks{1, 1};
    putim(u, "KSNT", ks.data(), 2, 1, 2, 1, "KSINT", e);
    const std::array<std::int32_t, 6> position{};
    putim(u, "SIDN", position.data(), 6, 1, 6, 1, "SIDN", e);
    putim(u, "CPDA", &c.cpda, 1, 1, 1, 1, "CPDOAC", e);
    putim(u, "UPDN", c.sizes.data(), 2, 1, 2, 1, "sizes", e);
    const std::array<float, 2> values{1.0F, 2.0F};
    if (c.values) putrm(u, "UPDV", values.data(), 2, 1, 2, 1, "values", e);
    clnwhf(u, "keep", e);
    vzunit("end", u, e);
    vz::servants::job j;
    const int code = exit_code_of([&] {
      if (c.start)
        vz::servants::read_start_values("job.ms0", j, e);
      else
        vz::servants::read_job_file("job.ms0", "rest", j, e);
    });
    EXPECT_EQ(code, 1) << out();
    EXPECT_NE(out().find(c.message), std::string::npos) << out();
    EXPECT_NE(out().find("The file 'job.ms0' that passes a run between a master and its servants"), std::string::npos)
        << out();
    clear_output();
    fs::remove("job.ms0");
  }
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

// A stop that comes just after a servant has started (a signal is acted on at the next routine,
// here the one that dates the start's line) ends that servant with the master: no process of
// the run is left running or uncollected, and the run's own servant folder goes.
TEST_F(ServantFiles, AStopJustAfterAServantStartsLeavesNoServantBehind) {
  const fs::path program = fs::path(VZ_TINY_BINARY_DIR) / "tiny";
  vz::os::current().running_program = [program] { return program.string(); };
  vz::errmes_t e;
  mslave_methods::masterslavefilenames("TEST", (dir() / "sim.sl4").string(), e);
  mslave::ismaster = true;
  mslave::dokmstslbyslave[2] = true;
  mslave_methods::makeslaveworkdir(2, e);
  ASSERT_TRUE(fs::is_directory(dir() / "sim-ms2"));
  vz::os::current().now = [this] {
    vz::stop_signals::pending = SIGTERM;
    return fake_now;
  };
  EXPECT_EQ(exit_code_of([&] { kvprog::servant_runs::kvstsl(2, e); }), 1);
  EXPECT_NE(out().find("E-Run stopped by a signal"), std::string::npos) << out();
  int status = 0;
  errno = 0;
  EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
  // The folder was the run's own, and no servant failed.
  EXPECT_FALSE(fs::exists(dir() / "sim-ms2"));
}

// Two runs in one folder whose Solution files share a stem would share the servants' folders,
// each emptying the other's under its running servant, and a folder that a user or an earlier run
// left would lose its files. A folder that the run did not make is left as it is: the slot makes
// the next free name, and its files follow; the run keeps its own folder while it empties it before
// each start, and removes it at its end.
TEST_F(ServantFiles, AServantFolderThatTheRunDidNotMakeIsLeftAsItIs) {
  const auto name_of = [](const mslave::slots_t& names) {
    return fs::path(std::string(names[2].trimmed())).lexically_relative(".").string();
  };
  vz::errmes_t e;
  mslave_methods::masterslavefilenames("TEST", "sim.sl4", e);
  ASSERT_EQ(name_of(mslave::slaveworkdir), "sim-ms2");
  fs::create_directory("sim-ms2");
  write_file("sim-ms2/servant-log.ms0", "the other run's");
  write_file("sim-ms2/servant-xs.axs", "a user's input");

  mslave_methods::makeslaveworkdir(2, e);
  EXPECT_EQ(name_of(mslave::slaveworkdir), "sim-ms2-2");
  EXPECT_EQ(name_of(mslave::slavelogfile), "sim-ms2-2/servant-log.ms0");
  EXPECT_EQ(name_of(mslave::slavejobinfofile), "sim-ms2-2/servant-job.ms0");
  EXPECT_TRUE(fs::is_directory("sim-ms2-2"));
  write_file("sim-ms2-2/servant-log.ms0", "this run's");
  mslave_methods::masteremptyslaveworkdir(2);
  mslave_methods::makeslaveworkdir(2, e);
  EXPECT_EQ(name_of(mslave::slaveworkdir), "sim-ms2-2");
  EXPECT_FALSE(fs::exists("sim-ms2-2/servant-log.ms0"));

  // A second run of the same stem, while this one has its folder: a third name.
  mslave::slaveworkdir[2] = "sim-ms2-2";
  const mslave::name_t mine = mslave::slaveworkdir[2];
  mslave_methods::madeworkdir[2] = false;
  mslave_methods::makeslaveworkdir(2, e);
  EXPECT_EQ(name_of(mslave::slaveworkdir), "sim-ms2-3");
  mslave_methods::masterdeleteslaveworkfiles(2, e);
  EXPECT_FALSE(fs::exists("sim-ms2-3"));
  EXPECT_TRUE(fs::is_directory(std::string(mine.trimmed())));

  EXPECT_EQ(read_file("sim-ms2/servant-log.ms0"), "the other run's");
  EXPECT_EQ(read_file("sim-ms2/servant-xs.axs"), "a user's input");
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

// The set and subset tables of a small model: sets A (2 elements) and B (3), B's first two
// elements forming subset A, one read statement.
void small_set_tables() {
  using namespace kxkvcom1;
  numst = 2;
  numss = 1;
  numrd = 1;
  ssz.allocate({2});
  stadd.allocate({2});
  ssz(1) = 2, ssz(2) = 3;
  stadd(1) = 1, stadd(2) = 3;
  dxinc1::tpstel = 5;
  vz::errmes_t e;
  dxinc3::allel("p", 5, e);
  const char* names[] = {"a1", "a2", "a1", "a2", "b3"};
  for (std::int32_t r = 1; r <= 5; ++r) dxinc3::stel(r) = names[r - 1];
  dxinc6::allssm("p", 2, e);
  dxinc6::nssmp = 2;
  dxinc6::ssmp(1) = 1, dxinc6::ssmp(2) = 2;
  ssios.allocate({1});
  ssios(1) = 0;
  ssmpst.allocate({2});
  ssmpst(1) = 1, ssmpst(2) = 3;
  rdtxor.allocate({1});
  rdtxor(1) = "s";
  rdlnm.allocate({1});
  rdlnm(1) = "  prices of B";
}

// The Slave Set file carries the model's tables (its 8-byte subset tables as 4-byte integers)
// and gives them back as they were written.
TEST_F(ServantFiles, TheSetFileCarriesTheModelsTables) {
  small_set_tables();
  vz::errmes_t e;
  const vz::servants::set_tables t = vz::servants::run_set_tables(e);
  EXPECT_EQ(t.ssz, (std::vector<std::int32_t>{2, 3}));
  EXPECT_EQ(t.stadd, (std::vector<std::int32_t>{1, 3}));
  ASSERT_EQ(t.stel.size(), 5u);
  EXPECT_EQ(t.stel[4], "b3          ");
  EXPECT_EQ(t.ssmp, (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(t.ssio, (std::vector<std::int32_t>{0}));
  EXPECT_EQ(t.ssmpst, (std::vector<std::int32_t>{1, 3}));
  EXPECT_EQ(t.rdtxor, "s");
  ASSERT_EQ(t.rdlnm.size(), 1u);
  EXPECT_EQ(t.rdlnm[0].substr(0, 13), "  prices of B");
  vz::servants::write_set_file("servant-set.ms0", t, e);
  vz::servants::set_tables back;
  vz::servants::read_set_file("servant-set.ms0", 2, 1, 1, back, e);
  EXPECT_EQ(back, t);
  EXPECT_EQ(vz::servants::set_tables_difference(back, t), "");
  // A model without subsets or reads.
  vz::servants::set_tables bare = t;
  bare.ssmp.clear();
  bare.ssio.clear();
  bare.ssmpst = {1};
  bare.rdtxor.clear();
  bare.rdlnm.clear();
  vz::servants::write_set_file("bare.ms0", bare, e);
  vz::servants::read_set_file("bare.ms0", 2, 0, 0, back, e);
  EXPECT_EQ(back, bare);
  EXPECT_FALSE(vz::is_error(e)) << e.view();
}

// Each table that differs is named by its header.
TEST_F(ServantFiles, AnyDifferingSetTableIsNamed) {
  small_set_tables();
  vz::errmes_t e;
  const vz::servants::set_tables t = vz::servants::run_set_tables(e);
  using change = void (*)(vz::servants::set_tables&);
  const std::vector<std::pair<change, std::string>> cases{
      {[](vz::servants::set_tables& x) { x.ssz[1] = 4; }, "SSZ"},
      {[](vz::servants::set_tables& x) { x.stadd[0] = 2; }, "ELAD"},
      {[](vz::servants::set_tables& x) { x.stel[2] = "c1"; }, "STEL"},
      {[](vz::servants::set_tables& x) { x.ssmp.push_back(3); }, "SSMP"},
      {[](vz::servants::set_tables& x) { x.ssio[0] = 1; }, "SSIO"},
      {[](vz::servants::set_tables& x) { x.ssmpst[1] = 4; }, "SSMS"},
      {[](vz::servants::set_tables& x) { x.rdtxor = "n"; }, "RDTX"},
      {[](vz::servants::set_tables& x) { x.rdlnm[0] = "other"; }, "RDLN"}};
  for (const auto& [f, header] : cases) {
    vz::servants::set_tables other = t;
    f(other);
    EXPECT_EQ(vz::servants::set_tables_difference(t, other), header);
  }
}

// A servant takes its master's set and subset tables over those its preliminary pass made: here a
// master whose set B has a fourth element, whose subset map differs and whose read is not in
// spreadsheet order; the element store grows to hold the extra name.
TEST_F(ServantFiles, AServantTakesItsSetsFromItsMaster) {
  small_set_tables();
  mslave::isslave = true;
  mslave::thisslavesetinfofile = "servant-set.ms0";
  vz::errmes_t e;
  vz::servants::set_tables master = vz::servants::run_set_tables(e);
  master.ssz = {2, 4};
  master.stel.clear();
  for (const char* name : {"a1", "a2", "a1", "a2", "b3", "b4"}) master.stel.emplace_back(std::string(name) + std::string(10, ' '));
  master.ssmp = {2, 1};
  master.ssio = {1};
  master.rdtxor = "n";
  vz::servants::write_set_file("servant-set.ms0", master, e);
  kvrssl(e);
  EXPECT_FALSE(vz::is_error(e)) << e.view();
  EXPECT_EQ(dxinc1::tpstel, 6);
  EXPECT_GE(dxinc3::mmel, 6);
  EXPECT_EQ(dxinc3::stel(6).trimmed(), "b4");
  EXPECT_EQ(kxkvcom1::ssz(2), 4);
  EXPECT_EQ(dxinc6::nssmp, 2);
  EXPECT_EQ(dxinc6::ssmp(1), 2);
  EXPECT_EQ(kxkvcom1::ssios(1), 1);
  EXPECT_EQ(kxkvcom1::rdtxor(1).view(), "n");
  EXPECT_EQ(vz::servants::run_set_tables(e), master);
  fs::remove("servant-set.ms0");
  EXPECT_NE(exit_code_of([&] { kvrssl(e); }), 0);
  EXPECT_NE(out().find("E-Unable to open Slave Set file"), std::string::npos) << out();
}

// A servant at the first pass of its own calculation: a closure of three condensed variables (a: 4
// components, all exogenous and shocked; b: 5, the first 3 exogenous, the second shocked; c: 2,
// endogenous) and three results; its master's files written from that state.
class ServantCheck : public ServantFiles {
 protected:
  // The servant's state afresh (an error stop ends the run and leaves it behind).
  void servant_state() {
    vz::state::reset_all();
    vz::errmes_t e;
    vzscmp(e);
    dxinc1::allcvc(3, e);
    dxinc1::numcvc = 3;
    const std::array<std::int32_t, 3> n{4, 5, 2}, ex{4, 3, 0}, en{0, 2, 2}, sh{4, 1, 0};
    for (std::int32_t v = 1; v <= 3; ++v) {
      const auto i = static_cast<std::size_t>(v - 1);
      dxinc1::cvcncp(v) = n[i], dxinc1::excmp(v) = ex[i], dxinc1::endcmp(v) = en[i], dxinc1::shcomp(v) = sh[i];
      dxinc1::cvctp(v) = "c";  // ordinary changes
    }
    dxinc5::allmli(20, e);
    dxinc5::exlst(1) = 1, dxinc5::exlst(2) = 2, dxinc5::exlst(3) = 3;
    dxinc5::endlst(1) = 4, dxinc5::endlst(2) = 5;
    dxinc5::shlst(1) = 2;
    dxinc5::texlst = 3, dxinc5::tndlst = 2, dxinc5::tshlst = 1;
    dxinc5::mmshk = dxinc5::tshock = 5;
    dxinc5::shock.allocate({5});
    for (std::int32_t k = 1; k <= 5; ++k) dxinc5::shock(k) = 0.25F * static_cast<float>(k);
    kvpf1::u = 0.1F;
    dxinc1::totrow = 3;
    dxinc5::mmsbt = 1;  // room for one subtotal column
    dxinc5::allmnr(3, e);
    for (std::int32_t i = 1; i <= 3; ++i) dxinc5::cumcol(i, 1) = 1.0F / static_cast<float>(i);
    mslave::isslave = true;
    mslave::thisslavetopsolfile = "servant-topsol.ms0";
    mslave::thisslavejobinfofile = "servant-job.ms0";
  }
  // The servant's state with its own closure and shock work file, and the master's files from that
  // state as changed by the two changes.
  void masters_files(void (*top)(vz::servants::top_solution&), void (*job)(vz::servants::job&)) {
    servant_state();
    vz::errmes_t e;
    vzunit("new", kvun1::swkun, e);
    bool ok = false;
    opflpn(kvun1::swkun, "servant-output.swk", "new", "unformatted", ok, e);
    ASSERT_TRUE(ok);
    vz::write_shock_work_file(kvun1::swkun, e);
    vz::servants::top_solution t = vz::servants::run_top_solution(kvun1::swkun, false, kvpf1::u, e);
    top(t);
    std::int32_t u = 0;
    vzunit("new", u, e);
    ok = false;
    opflpn(u, "servant-topsol.ms0", "new", "unformatted", ok, e);
    ASSERT_TRUE(ok);
    vz::servants::write_top_solution(u, t, e);
    clseq(u, "keep", e);
    vzunit("end", u, e);
    vz::servants::job j;
    j.use48 = kvprog::run.o.use48;
    j.totrow = 3;
    j.first_step = {1.0F, 0.5F, 1.0F / 3.0F};
    job(j);
    vz::servants::write_job_file("servant-job.ms0", j, e);
  }
};

// The first pass of a servant's own calculation takes the first step of its master's job file, every
// column (results, then each subtotal), and the sum of the absolute values of the results against
// which the next pass is compared; the shocks of the step are read again from its closure and
// shock work file (the master's Top-Solution file, which the servant opens as its own).
TEST_F(ServantCheck, TheFirstStepIsTheMastersFromTheJobFile) {
  const std::vector<float> results{1.5F, -0.25F, 1.0F / 3.0F}, subtotal{0.5F, 0.0F, -2.0F};
  masters_files([](vz::servants::top_solution&) {}, [](vz::servants::job&) {});
  vz::errmes_t e;
  dxinc5::nsubto = 1;
  vz::servants::job j;
  j.totrow = 3;
  j.columns = 2;
  j.first_step = results;
  j.first_step.insert(j.first_step.end(), subtotal.begin(), subtotal.end());
  vz::servants::write_job_file("servant-job.ms0", j, e);
  kvrun1::kstepa = kvrun1::kstep = 1;
  float prevas = 99.0F;
  kvprog::servant_runs::first_step_from_master(prevas, e);
  EXPECT_FALSE(vz::is_error(e)) << e.view();
  double sum = 0.0;
  for (std::int32_t i = 1; i <= 3; ++i) {
    EXPECT_EQ(dxinc5::cumcol(i, 1), results[static_cast<std::size_t>(i - 1)]) << i;
    EXPECT_EQ(dxinc5::cumcol(i, 2), subtotal[static_cast<std::size_t>(i - 1)]) << i;
    sum += std::abs(static_cast<double>(results[static_cast<std::size_t>(i - 1)]));
  }
  EXPECT_EQ(prevas, static_cast<float>(sum));
  EXPECT_EQ(dxinc5::tshock, 5);
  // A job file without the step's columns stops the servant.
  j.columns = 1;
  j.first_step = results;
  vz::servants::write_job_file("servant-job.ms0", j, e);
  EXPECT_EQ(exit_code_of([&] { kvprog::servant_runs::first_step_from_master(prevas, e); }), 1);
  EXPECT_NE(out().find("E-First step of the Slave Job file does not fit this servant"), std::string::npos) << out();
}

TEST(ServantCommand, ThePrintedCommandQuotesTheProgram) {
  EXPECT_EQ(kvprog::servant_runs::command_text("/opt/my prog", 3, "a@b-ms3", {"-aa", "-tr"}),
            "\"/opt/my prog\" -servant3=a@b-ms3 -aa -tr");
  EXPECT_EQ(kvprog::servant_runs::command_text("tiny", 2, "case-ms2", {}), "\"tiny\" -servant2=case-ms2");
}

}  // namespace VZ_TEST_FILE
}  // namespace
