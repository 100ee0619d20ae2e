// Runs of the tiny model's program (tests/tiny_program) that start from the Equations file and the
// SLC file of an earlier run ("use equations file = ... ;"). The earlier run writes both; the run
// from them takes its set tables and its coefficient values from the SLC file and its first
// left-hand side from the Equations file. Its results are checked against the closed form of the
// linearised model (p_TOTAL(r) the value-weighted shock, p_PRICE(c,r) = ELAS times the shock),
// against the exact levels answers, and against the same run made without the old files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/os_process.hpp"
#include "core/unit_pool.hpp"
#include "ha_out.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_file_util.hpp"
#include "headerarray/har_files.hpp"
#include "instance_files.hpp"
#include "support/run_program.hpp"
#include "support/vz_test.hpp"
#include "tiny/model_description.hpp"
#include "tiny_answers.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;

using namespace tiny_answers;

std::string slurp(const fs::path& p) { return vz::test::slurp_file(p); }

void expect_near_relative(const std::vector<double>& got, const std::vector<double>& want, double rel) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k)
    EXPECT_NEAR(got[k], want[k], rel * std::max(std::abs(want[k]), 1.0e-3)) << "component " << k + 1;
}

class EquationsReuse : public vz::test::VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    const std::string why = modelkit::write_instance(tiny_model::description, tiny_model::example, dir().string(), 1);
    ASSERT_EQ(why, "");
  }

  static std::string command_file(const std::string& method, const std::string& steps, const std::string& extra,
                                  const std::string& shock = "10 20 30 40 50 60") {
    return "verbal description = a run from old files ;\nfile DATA = data.har ;\nupdated file DATA = <cmf>-data.upd ;\nexogenous p_VALUE ;\nrest endogenous ;\n"
           "method = " + method + " ;\nsteps = " + steps + " ;\nshock p_VALUE = " + shock + " ;\n" + extra;
  }

  // Runs the program on stem.cmf holding cmf; its exit code.
  int run(const std::string& stem, const std::string& cmf, const std::string& word = "") {
    std::ofstream(dir() / (stem + ".cmf"), std::ios::binary) << cmf;
    const fs::path binary = fs::path(VZ_TINY_BINARY_DIR) / "tiny";
    std::vector<std::string> args{binary.string(), "-cmf", stem + ".cmf", "-los", stem + ".log"};
    if (!word.empty()) args.push_back(word);
    vz::os::child_process child(binary.string(), args, dir().string());
    if (!child.started()) return -1;
    return child.wait();
  }
  std::string log(const std::string& stem) { return slurp(dir() / (stem + ".log")); }

  // A Johansen run that writes old.eq4 and old.slc.
  void write_old_files(const std::string& extra = "") {
    ASSERT_EQ(run("old", command_file("johansen", "1", "equations file = old ;\n" + extra)), 0) << log("old");
    ASSERT_TRUE(fs::exists(dir() / "old.eq4"));
    ASSERT_TRUE(fs::exists(dir() / "old.slc"));
  }
  static std::string reuse(const std::string& eq = "old", const std::string& slc = "old") {
    return "use equations file " + eq + " ;\nuse slc file " + slc + " ;\n";
  }

  std::vector<double> reals(const std::string& file, const std::string& header, std::int32_t rows,
                            std::int32_t cols = 1) {
    std::int32_t u = 0;
    vz::errmes_t e;
    vzunit("new", u, e);
    vz::ha::test::open_har(u, (dir() / file).string(), true);
    std::vector<float> v(static_cast<std::size_t>(rows * cols), -999.0F);
    vz::ftext<70> ln;
    getrmc(u, header, v.data(), rows, cols, 0, 0, ln, e);
    vz::ha::test::close_har(u);
    return std::vector<double>(v.begin(), v.end());
  }
  std::vector<double> results(const std::string& stem) { return reals(stem + ".sl4", "CUMS", 9); }
  std::vector<double> updated(const std::string& stem) { return reals(stem + "-data.upd", "VAL", ncom, nreg); }
};

// A Johansen run from the old files gives the results of the run that wrote them, to single
// precision, which are the closed-form linear answers; the run says where its data came from, and
// its left-hand side was never built: no submatrices are worked out.
TEST_F(EquationsReuse, JohansenFromOldFilesGivesTheLinearAnswers) {
  ASSERT_NO_FATAL_FAILURE(write_old_files());
  ASSERT_EQ(run("new", command_file("johansen", "1", reuse())), 0) << log("new");
  const std::vector<double> before = results("old"), after = results("new");
  expect_near_relative(after, before, 1.0e-6);
  expect_near_relative(after, linear(), 1.0e-5);
  expect_near_relative(updated("new"), updated("old"), 1.0e-6);
  const std::string text = log("new");
  for (const char* line : {"Using existing Equations file", "Using existing SLC file",
                           "(Reading pre-sim values from the old SLC file.)"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  EXPECT_EQ(text.find("[Starting KVCSM2W submatrices]"), std::string::npos) << text;
  // The updated data keep the set elements, which the run knows from the old SLC file alone.
  std::int32_t u = 0;
  vz::errmes_t e;
  vzunit("new", u, e);
  vz::ha::test::open_har(u, (dir() / "new-data.upd").string(), true);
  const std::vector<std::string> headers = har_files::get_headers_on_file(u);
  vz::ha::test::close_har(u);
  for (const char* h : {"REG", "COM", "VAL"})
    EXPECT_NE(std::find(headers.begin(), headers.end(), h), headers.end()) << h;
}

// Multi-step runs from the old files: their first passes take the old left-hand side, their later
// passes build their own, and the results are those of the same runs made from the data; so are
// those of a run over two subintervals under automatic accuracy.
TEST_F(EquationsReuse, MultiStepRunsFromOldFilesMatchTheRunsWithout) {
  ASSERT_NO_FATAL_FAILURE(write_old_files());
  struct method {
    const char* name;
    const char* steps;
  };
  for (const method m : {method{"euler", "2"}, method{"gragg", "2 4 6"}}) {
    SCOPED_TRACE(m.name);
    ASSERT_EQ(run("plain", command_file(m.name, m.steps, "")), 0) << log("plain");
    ASSERT_EQ(run("new", command_file(m.name, m.steps, reuse())), 0) << log("new");
    expect_near_relative(results("new"), results("plain"), 2.0e-6);
    expect_near_relative(updated("new"), updated("plain"), 2.0e-6);
    EXPECT_NE(log("new").find("[Starting KVCSM2W submatrices]"), std::string::npos);
  }
  expect_near_relative(results("new"), exact(), 1.0e-5);  // Gragg 2-4-6 extrapolated
  // Under automatic accuracy the later subintervals start from the updated data; a redone first
  // subinterval (made to fail by the test word "-csiflud=") starts again from the old files.
  for (const char* word : {"", "-csiflud=1,1", "-csiflud=2,2"}) {
    SCOPED_TRACE(word);
    ASSERT_EQ(run("new", command_file("gragg", "2 4 6", reuse() + "automatic accuracy = yes ;\n"), word), 0)
        << log("new");
    EXPECT_NE(log("new").find("+++>  Beginning subinterval number 2."), std::string::npos);
    if (*word != '\0') {
      EXPECT_NE(log("new").find("+++>  Redoing subinterval number"), std::string::npos) << log("new");
    }
    expect_near_relative(results("new"), exact(), 1.0e-5);
  }
}

// A damaged Equations file, or one written for data of other set sizes, ends the run with a
// message and exit code 1, before any pass solves.
TEST_F(EquationsReuse, ADamagedOrMismatchedEquationsFileEndsTheRun) {
  ASSERT_NO_FATAL_FAILURE(write_old_files());
  // The same model on data with two regions: its Equations file has fewer rows and columns.
  {
    std::int32_t u = 0;
    vz::errmes_t e;
    vzunit("new", u, e);
    modelkit::ha_out out(u, (dir() / "small.har").string());
    out.texts("REG", {"r001", "r002"}, 12, "Regions");
    out.texts("COM", {"food", "fibre"}, 12, "Commodities");
    out.reals("VAL", {1, 2, 3, 4}, {{"COM", {"food", "fibre"}}, {"REG", {"r001", "r002"}}}, "VALUE", "VALUE");
    out.reals("ELAS", {0.5F}, {}, "ELAS", "ELAS");
    out.close();
  }
  std::string small = command_file("johansen", "1", "equations file = small ;\n", "1 2 3 4");
  small.replace(small.find("data.har"), 8, "small.har");
  ASSERT_EQ(run("small", small), 0) << log("small");
  const std::string eq4 = slurp(dir() / "old.eq4");
  std::ofstream(dir() / "cut.eq4", std::ios::binary) << eq4.substr(0, eq4.size() / 2);
  std::ofstream(dir() / "cut.slc", std::ios::binary) << slurp(dir() / "old.slc");
  std::ofstream(dir() / "small2.slc", std::ios::binary) << slurp(dir() / "old.slc");
  std::ofstream(dir() / "wrong.slc", std::ios::binary) << eq4;  // a Header Array file of another kind
  {  // a Header Array file holding nothing but the model's name
    std::int32_t u = 0;
    vz::errmes_t e;
    vzunit("new", u, e);
    modelkit::ha_out out(u, (dir() / "bare.slc").string());
    out.texts("MODL", {"TINY"}, 60, "Model identity");
    out.close();
  }
  struct bad {
    const char* eq;
    const char* slc;
    const char* message;
    const char* explanation;
  };
  for (const bad b : {bad{"small", "small2", "(E-Eq file not compatible with Auxiliary files)",
                          "Is count mismatch between some features of the"},
                      bad{"cut", "cut", "(E-End of file during read)", "reading file \"cut.eq4\""},
                      bad{"old", "wrong", "(E-", "wrong.slc"},
                      bad{"old", "bare", "(E-Incompatible BCV file)", "bare.slc' is not a Header Array file"}}) {
    SCOPED_TRACE(b.eq);
    ASSERT_EQ(run("new", command_file("johansen", "1", reuse(b.eq, b.slc))), 1) << log("new");
    const std::string text = log("new");
    EXPECT_NE(text.find(b.message), std::string::npos) << text;
    EXPECT_NE(text.find(b.explanation), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(dir() / "new.sl4"));
  }
}

// Statements that a start from old files cannot serve stop the run with their message.
TEST_F(EquationsReuse, StatementsThatCannotBeServedStopTheRun) {
  ASSERT_NO_FATAL_FAILURE(write_old_files());
  struct refused {
    const char* method;
    const char* steps;
    const char* statements;
    const char* message;
    int exit_code;  // 1: a user's error
  };
  for (const refused r :
       {refused{"gragg", "2 4 6", "subtotal p_VALUE(\"food\",REG) = food ;\n",
                "(E-Subtotals and reusing old Eq file not compatible)", 1},
        refused{"johansen", "1", "xwrite TOTAL to terminal ;\n", "(E-BCV and extra statements not compatible)", 1},
        refused{"gragg", "2 4 6", "servants = 2 ;\n", "(E-Cannot be a master since are using existing EQ/BCV files)", 1}}) {
    SCOPED_TRACE(r.statements);
    ASSERT_EQ(run("new", command_file(r.method, r.steps, reuse() + r.statements)), r.exit_code) << log("new");
    EXPECT_NE(log("new").find(r.message), std::string::npos) << log("new");
  }
}

// A run from old files reports no levels results, and says so.
TEST_F(EquationsReuse, LevelsResultsAreNotAvailable) {
  ASSERT_NO_FATAL_FAILURE(write_old_files());
  ASSERT_EQ(run("new", command_file("johansen", "1", reuse())), 0) << log("new");
  EXPECT_NE(log("new").find("Levels results will not be available since are"), std::string::npos) << log("new");
}

}  // namespace VZ_TEST_FILE
}  // namespace

namespace {
namespace VZ_TEST_FILE {

// The kit's agrolat started from the Equations and SLC files of its Johansen example: what such a
// start cannot do is refused naming what the user asked for and why, in the LOG ("%%") and in the
// one line on the standard error stream; the Equations and SLC files are named as what they are
// (no BCV file is involved).
class KitEquationsReuse : public vz::test::VzTest {
 protected:
  vz::test::program_run run(const std::string& stem, const std::string& cmf) {
    std::ofstream(dir() / (stem + ".cmf"), std::ios::binary) << cmf;
    const fs::path binary = fs::path(VZ_MODELS_BINARY_DIR) / "agrolat" / "agrolat";
    return vz::test::run_program(binary.string(), {"-cmf", stem + ".cmf", "-los", stem + ".log"}, {dir(), 300.0});
  }
  static std::string kit(const std::string& name) {
    return slurp(fs::path(VZ_SOURCE_DIR) / "models" / "agrolat" / "examples" / name);
  }
};

TEST_F(KitEquationsReuse, WhatAStartFromOldFilesCannotDoIsNamed) {
  for (const auto& e : fs::directory_iterator(fs::path(VZ_SOURCE_DIR) / "models" / "agrolat" / "examples"))
    fs::copy_file(e.path(), dir() / e.path().filename());
  const auto old = run("old", kit("johansen.cmf") + "equations file = old ;\n");
  ASSERT_EQ(old.exit_code, 0) << old.err;
  const std::string reuse = "use equations file old.eq4 ;\nuse slc file old.slc ;\n";
  struct refused {
    std::string cmf, message;
    std::vector<std::string> reasons;  // on the standard error stream and in the LOG's "%%" message
  };
  const std::vector<refused> cases = {
      {kit("johansen.cmf") + reuse + "xset XCROPS # Crops alone # (crops) ;\n",
       "(E-BCV and extra statements not compatible)",
       {"Using existing Equations and SLC files is not compatible with extra KAVRO-like statements",
        "from 'old.eq4' and 'old.slc' as the earlier run left them", "Leave them out"}},
      {kit("gragg.cmf") + reuse, "(E-Must start from original data)",
       {"Nothing on data file with logical name 'SETS' is updated, and this run has 3 subintervals",
        "starting from existing Equations and SLC files", "over one subinterval without automatic accuracy"}},
      {kit("autoacc.cmf") + reuse, "(E-Must start from original data)", {"this run uses automatic accuracy"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const auto r = run("new", c.cmf);
    EXPECT_EQ(r.exit_code, 1);
    const std::string log = slurp(dir() / "new.log");
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(log.find("BCV file"), std::string::npos) << "no BCV file is involved";
    const auto mark = log.rfind("%% ");
    ASSERT_NE(mark, std::string::npos) << log;
    std::string message;  // the "%%" message of the LOG, its lines joined
    for (std::size_t at = mark + 3; at < log.size() && log[at] != '(';) {
      const auto end = log.find('\n', at);
      std::string l = log.substr(at, end - at);
      l.erase(0, l.find_first_not_of(' '));
      if (l.empty()) break;
      message += (message.empty() ? "" : " ") + l;
      at = end == std::string::npos ? log.size() : end + 1;
    }
    for (const auto& reason : c.reasons) {
      EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
      EXPECT_NE(message.find(reason), std::string::npos) << message;
    }
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
