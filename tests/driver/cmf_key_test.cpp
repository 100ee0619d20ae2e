// The key "<cmf>" in the name that a statement gives a file the run writes: it stands for the
// Command file's name without ".cmf" in the LU file's name and in the names of the information files
// (Closure Information, SVI, condensation and submatrix nonzeros information files), as in the
// Equations and Solution files' and the LOG's, and is kept as written in the name of an Environment
// file to save, which gets no replacement. Each statement in its own run of agrolat's Johansen
// example (a separate process), from a Command file named case.cmf: the file is written under the
// name the rule gives, with the LOG naming it, and under no other name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "support/run_program.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;
using vz::test::slurp_file;

class CmfKey : public vz::test::VzTest {};

TEST_F(CmfKey, EachStatementThatNamesAFileTakesTheKeyByItsOwnRule) {
  const fs::path examples = fs::path(VZ_SOURCE_DIR) / "models" / "agrolat" / "examples";
  const std::string johansen = slurp_file(examples / "johansen.cmf");
  struct named {
    const char* statement;
    const char* written;  // the file the run writes, from case.cmf
  };
  const named table[] = {
      {"save LU file <cmf> ;", "case.lu4"},
      {"save LU file <CMF>-lu ;", "case-lu.lu4"},
      {"save environment file <cmf>-e ;", "<cmf>-e.en4"},
      {"save environment file <cmf> ;", "<cmf>.en4"},
      {"closure information file = <cmf>.cli ;", "case.cli"},
      {"SVI file = <cmf>.svi ;", "case.svi"},
      {"condensation information file = <cmf>-cnd.txt ;", "case-cnd.txt"},
      {"submatrix nonzeros information file = <cmf>-nz ;", "case-nz-CEQNZ.har"},
      {"equations file = <cmf>-eq ;", "case-eq.eq4"},
      {"solution file = <cmf>-sol ;", "case-sol.sl4"},
  };
  const fs::path binary = fs::path(VZ_MODELS_BINARY_DIR) / "agrolat" / "agrolat";
  int number = 0;
  for (const named& n : table) {
    SCOPED_TRACE(n.statement);
    const fs::path folder = dir() / ("case" + std::to_string(++number));
    fs::create_directories(folder);
    for (const auto& e : fs::directory_iterator(examples))
      if (e.path().extension() == ".har") fs::copy_file(e.path(), folder / e.path().filename());
    std::ofstream(folder / "case.cmf", std::ios::binary) << johansen << n.statement << "\n";
    std::set<std::string> before;
    for (const auto& e : fs::directory_iterator(folder)) before.insert(e.path().filename().string());
    vz::test::run_options o;
    o.workdir = folder;
    o.time_limit = 120.0;
    const auto r = vz::test::run_program(binary.string(), {"-cmf", "case.cmf", "-los", "case.log"}, o);
    const std::string log = slurp_file(folder / "case.log");
    ASSERT_EQ(r.exit_code, 0) << r.err << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    EXPECT_TRUE(fs::is_regular_file(folder / n.written)) << n.written;
    EXPECT_GT(fs::file_size(folder / n.written), 0u) << n.written;
    EXPECT_NE(log.find(std::string("'") + n.written + "'"), std::string::npos) << "the LOG does not name " << n.written;
    // Nothing else new but what every run of the example writes (named after the Command file).
    const std::string ordinary_stem = std::string(n.statement).rfind("solution file", 0) == 0 ? "case-sol" : "case";
    for (const auto& e : fs::directory_iterator(folder)) {
      const std::string f = e.path().filename().string();
      if (before.contains(f) || f == n.written || f == "case.log") continue;
      const bool ordinary = f.rfind("case-", 0) == 0 && f.ends_with(".upd");
      const bool results = f == ordinary_stem + ".sl4" || f == ordinary_stem + ".slc";
      EXPECT_TRUE(ordinary || results) << "new: " << f;
      EXPECT_EQ(f.find("<cmf>"), std::string::npos) << f;
      EXPECT_EQ(f.find("<CMF>"), std::string::npos) << f;
    }
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
