// The tools of the build as a user starts them: each prints its usage when asked and exits 0, and
// its version as the programs print theirs; the kit refuses an instance too large to make before it
// makes anything, and makes the folder of an instance; ha_dump reads only a regular file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_program.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;

std::string tool(const std::string& name) {
  return std::string(VZ_TOOLS_DIR) + (name == "modelkit" ? "/modelkit/" : "/") + name;
}

class Tools : public vz::test::VzTest {};

TEST_F(Tools, EachPrintsItsUsageWhenAsked) {
  for (const char* name : {"ha_dump", "ha_table", "lu_check", "modelkit"}) {
    for (const char* word : {"--help", "-h"}) {
      SCOPED_TRACE(std::string(name) + " " + word);
      const auto r = vz::test::run_program(tool(name), {word}, {dir(), 30.0});
      EXPECT_EQ(r.exit_code, 0) << r.err;
      EXPECT_EQ(r.out.rfind(std::string("usage: ") + name, 0), 0U) << r.out;
    }
  }
}

// "--version": the tool's name, then the lines of the library's release, the compiler and the
// commit that a program of the same build prints under its own first line.
TEST_F(Tools, EachPrintsItsVersion) {
  const fs::path program = fs::path(VZ_TOOLS_DIR).parent_path() / "models" / "agrolat" / "agrolat";
  const auto p = vz::test::run_program(program.string(), {"--version"}, {dir(), 30.0});
  ASSERT_EQ(p.exit_code, 0) << p.err;
  const std::string build_lines = p.out.substr(p.out.find('\n') + 1);
  EXPECT_EQ(build_lines.rfind("library: vzlib <ORVANTE Release ", 0), 0U) << p.out;
  EXPECT_NE(build_lines.find("\ncommit: "), std::string::npos) << p.out;
  for (const char* name : {"ha_dump", "ha_table", "lu_check", "lu_model_gen", "modelkit"}) {
    SCOPED_TRACE(name);
    const auto r = vz::test::run_program(tool(name), {"--version"}, {dir(), 30.0});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, std::string(name) + "\n" + build_lines);
    EXPECT_EQ(r.err, "");
  }
  EXPECT_TRUE(fs::is_empty(dir())) << "nothing is made of the word";
}

// An instance into a folder that is not there yet: the folder (and its parents) is made and the
// instance written in full; a name where a file stands is refused before any work, and so is an
// instance too large, without making its folder.
TEST_F(Tools, AnInstanceMakesItsFolder) {
  const fs::path deep = dir() / "new" / "deeper";
  const auto ok = vz::test::run_program(tool("modelkit"), {"instance", "agrolat", deep.string() + "/", "1"}, {dir(), 120.0});
  EXPECT_EQ(ok.exit_code, 0) << ok.err;
  for (const char* f : {"landdata.har", "markets.har", "sets.har", "johansen.cmf", "gragg.cmf"})
    EXPECT_TRUE(fs::is_regular_file(deep / f)) << f;
  // What the README says it writes: base data and Command files, no auxiliary file.
  for (const auto& e : fs::directory_iterator(deep)) {
    const std::string suffix = e.path().extension().string();
    EXPECT_TRUE(suffix == ".har" || suffix == ".cmf") << e.path();
  }
  const std::string readme = vz::test::slurp_file(fs::path(VZ_SOURCE_DIR) / "README.md");
  EXPECT_NE(readme.find("`modelkit instance <program> <folder> [<scale>]` writes an instance (base data and Command "
                        "files;"),
            std::string::npos);
  std::ofstream(dir() / "file") << "a file\n";
  const auto on_file = vz::test::run_program(tool("modelkit"), {"instance", "agrolat", (dir() / "file").string(), "1"},
                                             {dir(), 30.0});
  EXPECT_EQ(on_file.exit_code, 1);
  EXPECT_NE(on_file.err.find("is not a folder"), std::string::npos) << on_file.err;
  EXPECT_LT(on_file.seconds, 5.0) << "refused before the instance is worked out";
  const auto big = vz::test::run_program(tool("modelkit"), {"instance", "agrolat", (dir() / "big" / "x").string(), "100000"},
                                         {dir(), 30.0});
  EXPECT_EQ(big.exit_code, 1);
  EXPECT_FALSE(fs::exists(dir() / "big"));
}

TEST_F(Tools, AnInstanceTooLargeIsRefusedBeforeAnyFileIsMade) {
  fs::create_directory(dir() / "big");
  const auto r = vz::test::run_program(tool("modelkit"), {"instance", "agrolat", (dir() / "big").string(), "100000"},
                                       {dir(), 30.0});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("an instance of scale 100000 would hold more than 1024 MB of base data"), std::string::npos)
      << r.err;
  EXPECT_TRUE(fs::is_empty(dir() / "big"));
  EXPECT_LT(r.peak_kb, 200 * 1024);
  // A scale that fits is made in full.
  const auto ok =
      vz::test::run_program(tool("modelkit"), {"instance", "agrolat", (dir() / "big").string(), "2"}, {dir(), 60.0});
  EXPECT_EQ(ok.exit_code, 0) << ok.err;
  EXPECT_TRUE(fs::exists(dir() / "big" / "landdata.har"));
}

TEST_F(Tools, HaDumpReadsOnlyARegularFile) {
  ASSERT_EQ(::mkfifo((dir() / "pipe").c_str(), 0600), 0);
  fs::create_directory(dir() / "folder");
  for (const char* name : {"pipe", "folder"}) {
    SCOPED_TRACE(name);
    const auto r = vz::test::run_program(tool("ha_dump"), {name}, {dir(), 20.0});
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("E-Not a regular file"), std::string::npos) << r.err;
  }
}

}  // namespace VZ_TEST_FILE
}  // namespace
