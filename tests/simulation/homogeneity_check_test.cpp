// The automated homogeneity check: its file names and job argument vectors (pure), the expected
// results worked out from the test's rules, and the whole check with jobs that stand for the
// suite's programs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "closure/closure_support.hpp"
#include "core/io_runtime.hpp"
#include "core/unit_pool.hpp"
#include "core/vzrun.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_close.hpp"
#include "headerarray/har_files.hpp"
#include "output/output_support.hpp"
#include "run/open_files.hpp"
#include "memory/dxinc5.hpp"
#include "model/kvbas1.hpp"
#include "simulation/homogeneity_check.hpp"
#include "tiny/model_description.hpp"

namespace {
namespace VZ_TEST_FILE {

using homogeneity::variable;
constexpr float unknown = homogeneity::not_worked_out;

class Homogeneity : public vz::output_test::OutputTest {};

TEST_F(Homogeneity, FileNamesFromTheSolutionFile) {
  const auto r = homogeneity::names_of("sim.sl4", 'r');
  EXPECT_EQ(r.stem, "sim");
  EXPECT_EQ(r.values, "sim-rhomo.val");
  EXPECT_EQ(r.stored_input, "sim-rhomo-vantil2.sti");
  EXPECT_EQ(r.job_log, "sim-rhomo-vantil2.log");
  EXPECT_EQ(r.expected_solution, "sim-rhomo-expected.sl4");
  EXPECT_EQ(r.solution_text, "sim.sol");
  EXPECT_EQ(r.expected_text, "sim-rhomo-expected.sol");
  EXPECT_EQ(r.comparison, "sim-sl4-sol.cmh");
  const auto n = homogeneity::names_of("\"out/run 2.SL4\"   ", 'n');
  EXPECT_EQ(n.stem, "out/run 2");
  EXPECT_EQ(n.expected_solution, "out/run 2-nhomo-expected.sl4");
}

// Each job is the program itself with the job's words; a name with blanks and quotes stays one
// argument, exactly as it is.
TEST_F(Homogeneity, JobsAreArgumentVectors) {
  const auto f = homogeneity::names_of("my \"odd\" run; rm x.sl4", 'r');
  const auto jobs = homogeneity::jobs_of("/opt/agrolat", f);
  ASSERT_EQ(jobs.size(), 4U);
  const std::string stem = "my \"odd\" run; rm x";
  using args = std::vector<std::string>;
  EXPECT_EQ(jobs[0].argv, (args{"/opt/agrolat", "-job", "vantil2b", "-sti", stem + "-rhomo-vantil2.sti"}));
  EXPECT_EQ(jobs[0].output, stem + "-rhomo-expected.sl4");
  EXPECT_EQ(jobs[1].argv, (args{"/opt/agrolat", "-job", "raftun", stem, "-homo"}));
  EXPECT_EQ(jobs[1].output, stem + ".sol");
  EXPECT_EQ(jobs[2].argv, (args{"/opt/agrolat", "-job", "raftun", stem + "-rhomo-expected", "-homo"}));
  EXPECT_EQ(jobs[2].output, stem + "-rhomo-expected.sol");
  EXPECT_EQ(jobs[3].argv,
            (args{"/opt/agrolat", "-job", "vergle", stem + ".sl4", stem + "-rhomo-expected.sl4", "-sol"}));
  EXPECT_EQ(jobs[3].output, stem + "-sl4-sol.cmh");
}

TEST_F(Homogeneity, StoredInputLines) {
  const auto f = homogeneity::names_of("sim.sl4", 'n');
  const std::string field = "sim.sl4" + std::string(505, ' ');
  const auto lines = homogeneity::stored_input_lines(field, f);
  const std::vector<std::string> expected{"bat", "log", "b", "sim-nhomo-vantil2.log", " ", "1", "2R", field,
                                          "sim-nhomo-expected", "a", "sim-nhomo.val", "n",
                                          "Expected homogenity results on this file", "**end"};
  EXPECT_EQ(lines, expected);
}

// The expected results of each kind of variable in both tests.
TEST_F(Homogeneity, ExpectedResults) {
  // q% p% v% (levels 250) qc  pc (no levels) uc; then an omitted variable; then a backsolved qc.
  const std::vector<variable> vars{
      {"q", 'c', 'p', 'q', false, 2}, {"p", 'c', 'p', 'p', false, 1}, {"v", 'c', 'p', 'v', false, 1},
      {"qlev", 'c', 'c', 'q', true, 1}, {"pnolev", 'c', 'c', 'p', false, 1}, {"u", 'c', 'p', 'u', false, 1},
      {"gone", 'o', 'p', 'q', false, 5}, {"qb", 'b', 'c', 'q', true, 2}};
  const std::vector<std::int32_t> endcmp{2, 1, 1, 1, 1, 1};
  // Results: q moves 1 (error 0), p moves 0.25, v 1, qlev 2.5, pnolev 7, u 3, qb 0.4 and 0.6.
  const std::vector<float> endsol{1.0F, 1.0F, 0.25F, 1.0F, 2.5F, 7.0F, 3.0F, 0.4F, 0.6F};
  const std::vector<float> prelev{250.0F, 40.0F, 60.0F};  // qlev, then qb's two components
  struct Case {
    char test;
    std::vector<float> expected;
    float maxp;
    std::int32_t maxpvc;
    float maxc;
    std::int32_t maxcvc;
    std::vector<std::int32_t> no_levels;
  };
  const Case cases[] = {
      // real: quantities and values move by 1 (levels / 100 for a change), prices not at all.
      {'r', {1.0F, 1.0F, 0.0F, 1.0F, 250.0F / 100.0F, unknown, unknown, 40.0F / 100.0F, 60.0F / 100.0F}, 0.25F, 2,
       0.0F, 1, {}},
      // nominal: prices and values move, quantities not; the change price variable has no levels.
      {'n', {0.0F, 0.0F, 1.0F, 1.0F, 0.0F, unknown, unknown, 0.0F, 0.0F}, 1.0F, 1, 2.5F, 4, {5}},
  };
  for (const Case& c : cases) {
    const auto o = homogeneity::expected_results(c.test, vars, endcmp, endsol, prelev, {});
    EXPECT_TRUE(o.meaningful);
    EXPECT_EQ(o.expected, c.expected) << c.test;
    EXPECT_FLOAT_EQ(o.maxpchangediff, c.maxp) << c.test;
    EXPECT_EQ(o.maxpchangevcno, c.maxpvc) << c.test;
    EXPECT_NEAR(o.maxchangediff, c.maxc, 1e-6F) << c.test;
    EXPECT_EQ(o.maxchangevcno, c.maxcvc) << c.test;
    EXPECT_EQ(o.no_levels, c.no_levels) << c.test;
    EXPECT_EQ(o.unspecified, std::vector<std::int32_t>{6}) << c.test;
  }
}

// A condensed change variable of which only components 2 and 4 are endogenous: their expected
// values from their own levels, in the order of the list.
TEST_F(Homogeneity, PartlyEndogenousChangeVariable) {
  const std::vector<variable> vars{{"p", 'c', 'p', 'q', false, 2}, {"x", 'c', 'c', 'v', true, 4}};
  const std::vector<std::int32_t> endcmp{2, 2}, endlst{2, 4};
  const std::vector<float> endsol{1, 1, 9, 0.2F, 9, 0.5F};
  const std::vector<float> prelev{10, 20, 30, 40};
  const auto o = homogeneity::expected_results('r', vars, endcmp, endsol, prelev, endlst);
  EXPECT_EQ(o.expected, (std::vector<float>{1.0F, 1.0F, 20.0F / 100.0F, 40.0F / 100.0F}));
  EXPECT_NEAR(o.maxchangediff, 0.1F, 1e-6F);  // component 4: 0.5 against 0.4
  EXPECT_EQ(o.maxchangevcno, 2);
}

// Every difference 0: both maxima 0, naming the model's first variable twice.
TEST_F(Homogeneity, NoDifferences) {
  const std::vector<variable> vars{{"first", 'o', 'p', 'q', false, 1}, {"q", 'b', 'p', 'q', false, 1}};
  const auto o = homogeneity::expected_results('r', vars, {}, std::vector<float>{1.0F}, {}, {});
  EXPECT_EQ(o.maxpchangediff, 0.0F);
  EXPECT_EQ(o.maxpchangevcno, 1);
  EXPECT_EQ(o.maxchangevcno, 1);
  const std::vector<variable> none{{"c", 'c', 'c', 'q', false, 1}, {"u", 'b', 'p', 'u', false, 1}};
  EXPECT_FALSE(homogeneity::expected_results('r', none, std::vector<std::int32_t>{1}, {}, {}, {}).meaningful);
}

// The whole check on a small Solution file, with jobs that make their output files.
class HomogeneityCheck : public Homogeneity {
 protected:
  std::vector<variable> vars{{"q", 'c', 'p', 'q', false, 2}, {"pr", 'b', 'p', 'p', false, 1},
                             {"w", 'c', 'p', 'u', false, 1}};
  std::vector<std::int32_t> endcmp{2, 1};
  std::vector<float> endsol{1.0F, 0.5F, 0.0F, 3.0F};
  std::int32_t sln = 0;
  bool slnop = false;
  std::vector<homogeneity::job> ran;
  vz::errmes_t e;
  void SetUp() override {
    Homogeneity::SetUp();
    vzuni2("new", sln, "SLNUN ", e);
    bool ok = false;
    opflpn(sln, "sim.sl4", "new", "header", ok, e);
    ASSERT_TRUE(ok);
    const std::int32_t one = 1;
    putim(sln, "FRST", &one, 1, 1, 1, 1, "Before the check", e);
    slnop = true;
    std::ofstream(dir() / "agrolat") << "program";
    homogeneity::set_program_finder([this] { return (dir() / "agrolat").string(); });
    homogeneity::set_job_runner([this](const homogeneity::job& j) {
      ran.push_back(j);
      std::ofstream(std::filesystem::path(j.workdir) / j.output) << "made by " << j.argv[2] << "\n";
      return 0;
    });
  }
  void run(char test = 'r') {
    homogeneity::check(test, std::string("sim.sl4") + std::string(505, ' '), vars, endcmp, endsol, {}, {}, sln, slnop,
                       e);
  }
};

TEST_F(HomogeneityCheck, WritesItsFilesRunsTheJobsAndReopensTheSolutionFile) {
  std::int32_t logun = 0;
  vzuni2("new", logun, "LOGUN ", e);
  open_text(logun, "run.log");
  vzrun::vzrcon.at(19) = 'b';
  vzrun::rcni(3) = logun;
  run();
  ASSERT_EQ(ran.size(), 4U);
  EXPECT_EQ(ran[0].argv[4], "sim-rhomo-vantil2.sti");
  EXPECT_TRUE(slnop);
  EXPECT_NE(out().find(" Automated sim is Real Homogeneity test"), std::string::npos);
  EXPECT_NE(out().find("Max error for percent-change variables is 0.5000000"), std::string::npos) << out();
  EXPECT_NE(out().find("0.5000000 (variable \"q\")."), std::string::npos);  // q's second component
  EXPECT_NE(out().find(" %%WARNING. VPQType of variable \"w\" has not been specified."), std::string::npos);
  EXPECT_EQ(e.trimmed(), "W-Some variables have Value/Price/Quant type not specified");
  EXPECT_NE(out().find("Solution file containing expected homogeneity results is \"sim-rhomo-expected.sl4\""),
            std::string::npos);
  EXPECT_NE(out().find(" End of checking automated homogeneity sim results."), std::string::npos);
  // The values file: one value per endogenous component, the unspecified variable's unknown.
  std::int32_t val = 0;
  vzuni2("new", val, "VAL   ", e);
  bool ok = false;
  opflpn(val, "sim-rhomo.val", "old", "header", ok, e);
  ASSERT_TRUE(ok);
  std::vector<float> cums(4, -1.0F);
  vz::ftext<70> ln;
  getrmc(val, "CUMS", cums.data(), 4, 1, 4, 1, ln, e);
  EXPECT_EQ(cums, (std::vector<float>{1.0F, 1.0F, 0.0F, unknown}));
  EXPECT_EQ(ln.trimmed(), "Expected solution values");
  // The Stored-input file, line by line.
  const auto sti = vz::output_test::lines_of(read_file(dir() / "sim-rhomo-vantil2.sti"));
  ASSERT_EQ(sti.size(), 14U);
  EXPECT_EQ(sti[7].size(), 512U);
  EXPECT_EQ(sti[13], "**end");
  // The comparison went into the LOG file.
  vzrun::vzrcon.at(19) = 'n';
  vz::io::close(logun);
  const std::string log = read_file(dir() / "run.log");
  EXPECT_NE(log.find("made by vergle"), std::string::npos) << log;
  // The Solution file goes on from its end.
  const std::int32_t two = 2;
  putim(sln, "SCND", &two, 1, 1, 1, 1, "After the check", e);
  clnwhf(sln, "keep", e);
  opflpn(sln, "sim.sl4", "old", "header", ok, e);
  EXPECT_TRUE(har_files::file_has_header(sln, "FRST"));
  EXPECT_TRUE(har_files::file_has_header(sln, "SCND"));
}

// Without the program the jobs are skipped; no error, and the Solution file is open again.
TEST_F(HomogeneityCheck, MissingProgramSkipsTheJobs) {
  homogeneity::set_program_finder([] { return std::string(); });
  run('n');
  EXPECT_TRUE(ran.empty());
  EXPECT_TRUE(slnop);
  EXPECT_NE(out().find(" %% Sorry, the following program(s) are not present."), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(dir() / "sim-nhomo.val"));
}

TEST_F(HomogeneityCheck, Failures) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    const char* message;
    std::size_t jobs_run;
  };
  const Case cases[] = {
      {"second job makes no output", [this] {
         homogeneity::set_job_runner([this](const homogeneity::job& j) {
           ran.push_back(j);
           if (ran.size() != 2) std::ofstream(std::filesystem::path(j.workdir) / j.output) << "x";
           return 0;
         });
       }, "E-Expected first SOL file not produced by RAFTUN", 2},
      {"last job fails", [this] {
         homogeneity::set_job_runner([this](const homogeneity::job& j) {
           ran.push_back(j);
           std::ofstream(std::filesystem::path(j.workdir) / j.output) << "x";
           return ran.size() == 4 ? 3 : 0;
         });
       }, "E-Expected VERGLE output file not produced", 4},
      {"a file of another run", [this] { std::ofstream(dir() / "sim.sol") << "keep me"; },
       "E-Homogeneity check file exists already", 0},
      {"nothing meaningful", [this] { vars = {{"u", 'c', 'c', 'q', false, 2}, {"b", 'b', 'p', 'u', false, 1}}; },
       "E-No meaningful \"expected\" results", 0},
  };
  for (const Case& c : cases) {
    ran.clear();
    c.arrange();
    EXPECT_NE(stop_code([&] { run(); }), 0) << c.what;
    EXPECT_NE(out().find(c.message), std::string::npos) << c.what << out();
    EXPECT_EQ(ran.size(), c.jobs_run) << c.what;
    clear_output();
    for (const char* f : {"sim-rhomo.val", "sim-rhomo-vantil2.sti", "sim-rhomo-expected.sl4", "sim-rhomo-expected.sol",
                          "sim-sl4-sol.cmh"})
      std::filesystem::remove(dir() / f);
    if (std::string(c.what) == "a file of another run") { EXPECT_EQ(read_file(dir() / "sim.sol"), "keep me"); }
    std::filesystem::remove(dir() / "sim.sol");
    SetUp();
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace

// The check of a run: the variables from the model's tables, the results from the run's arrays.
namespace {
namespace VZ_TEST_FILE {

class RunCheck : public vz::test::VzTest {};

TEST_F(RunCheck, TakesTheModelAndTheRunsResults) {
  using namespace kxkvcom1;
  vz::test::fill_model_tables(tiny_model::description, tiny_model::example);
  vz::errmes_t e;
  vcvpqtype(1) = "v";
  vcvpqtype(2) = "q";
  vcvpqtype(3) = "p";
  std::int32_t total = 0;
  for (std::int32_t v = 1; v <= 3; ++v) {
    dxinc1::endcmp(v) = ncp(v);
    total += ncp(v);
  }
  if (dxinc5::endsol.allocated()) dxinc5::endsol.deallocate();
  dxinc5::endsol.allocate({vz::fdim(total)});
  dxinc5::kxcol = total;
  for (std::int32_t k = 1; k <= total; ++k) dxinc5::endsol(k) = k <= ncp(1) + ncp(2) ? 1.0F : 0.0F;
  dxinc5::endsol(ncp(1) + 1) = 1.25F;  // the first component of p_TOTAL is a quarter off
  kvbas1::autohomosimtodo = 'r';
  kvbas1::slnfil = "sim.sl4";
  std::int32_t sln = 0;
  vzuni2("new", sln, "SLNUN ", e);
  bool ok = false;
  opflpn(sln, "sim.sl4", "new", "header", ok, e);
  bool slnop = true;
  homogeneity::set_program_finder([] { return std::string(); });
  kvthsim(sln, slnop, e);
  EXPECT_TRUE(slnop);
  EXPECT_NE(out().find("Max error for percent-change variables is 0.2500000 (variable \"p_TOTAL\")."),
            std::string::npos)
      << out();
  EXPECT_TRUE(std::filesystem::exists(dir() / "sim-rhomo.val"));
}

}  // namespace VZ_TEST_FILE
}  // namespace
