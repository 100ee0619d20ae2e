// File operations: copying, making directories and deleting files are done directly, report
// their failures, and wait through the platform seam between delete attempts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/file_ops.hpp"
#include "core/os_seam.hpp"
#include "core/unit_pool.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;
using vz::test::VzTest;

class FileOps : public VzTest {};

TEST_F(FileOps, CopyTakesPlainAndQuotedNames) {
  write_file("a.dat", "contents");
  write_file("name with blanks.dat", "blank name");
  struct row {
    const char* in;
    const char* out;
    const char* target;
    const char* text;
  };
  const std::vector<row> rows = {
      {"a.dat", "b.dat", "b.dat", "contents"},
      {"\"a.dat\"   ", "\"c.dat\"", "c.dat", "contents"},
      {"name with blanks.dat  ", "copy of it.dat", "copy of it.dat", "blank name"},
      {"a.dat", "b.dat", "b.dat", "contents"},  // replaces an existing copy
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.in);
    vz::errmes_t e;
    vzcpfl(r.in, r.out, e);
    EXPECT_TRUE(e.blank()) << e.view();
    EXPECT_EQ(read_file(dir() / r.target), r.text);
  }
  EXPECT_FALSE(fs::exists("nul"));
}

TEST_F(FileOps, FailedCopyIsAnError) {
  fs::create_directory("d");
  write_file("a.dat", "x");
  struct row {
    const char* in;
    const char* out;
  };
  for (const row& r : std::vector<row>{{"missing.dat", "b.dat"},
                                       {"d", "b.dat"},
                                       {"a.dat", "no/dir/b.dat"}}) {
    SCOPED_TRACE(r.in);
    clear_output();
    vz::errmes_t e;
    EXPECT_EQ(exit_code_of([&] { vzcpfl(r.in, r.out, e); }), 1);
    EXPECT_EQ(e.trimmed(), "E-Unable to copy file");
    EXPECT_NE(out().find(std::string("Unable to copy file \"") + r.in + "\""), std::string::npos);
  }
  EXPECT_FALSE(fs::exists("b.dat"));
  EXPECT_FALSE(fs::exists("nul"));
}

TEST_F(FileOps, UnknownSystemStops) {
  vz::os::current().system_name = [] { return std::string("solaris-x"); };
  write_file("a.dat", "x");
  vz::errmes_t e;
  EXPECT_EQ(exit_code_of([&] { vzcpfl("a.dat", "b.dat", e); }), 4);
  EXPECT_EQ(e.trimmed(), "E-Unexpected operating system: solaris");
  EXPECT_FALSE(fs::exists("b.dat"));
}

TEST_F(FileOps, MakeDirectory) {
  vz::errmes_t e;
  vzmkdir("dir with blanks", e);
  vzmkdir("\"quoted dir\"", e);
  vzmkdir("dir with blanks", e);  // already there
  EXPECT_TRUE(e.blank());
  EXPECT_TRUE(fs::is_directory("dir with blanks"));
  EXPECT_TRUE(fs::is_directory("quoted dir"));

  write_file("plain", "x");
  EXPECT_EQ(exit_code_of([&] { vzmkdir("plain", e); }), 1);
  EXPECT_EQ(e.trimmed(), "E-Unable to make directory");
  // Marked as the LOG marks an error, and the cause on the standard error stream.
  EXPECT_NE(out().find(" %% Unable to make directory \"plain\" ("), std::string::npos) << out();
  EXPECT_EQ(err().rfind("The run failed: Unable to make directory \"plain\" (", 0), 0u) << err();
  EXPECT_NE(err().find(") (E-Unable to make directory)"), std::string::npos) << err();
}

TEST_F(FileOps, DeleteSucceedsAfterOneWait) {
  write_file("gone.dat", "x");
  vz::errmes_t e;
  vzd1fl("gone.dat    ", true, e);
  EXPECT_FALSE(fs::exists("gone.dat"));
  EXPECT_EQ(sleeps, 1);
  EXPECT_DOUBLE_EQ(fake_wall, 1.0);
  EXPECT_TRUE(e.blank());
}

TEST_F(FileOps, UndeletableFileIsTriedSixTimes) {
  // A file the system refuses to remove, whoever runs the test.
  const char* stubborn = "/proc/version";
  vz::errmes_t e;
  EXPECT_EQ(exit_code_of([&] { vzd1fl(stubborn, true, e); }), 1);
  EXPECT_EQ(e.trimmed(), "E-Unable to delete file");
  EXPECT_EQ(sleeps, 11);
  EXPECT_NE(out().find(" %% Unable to delete file \"/proc/version\""), std::string::npos);

  // Not fatal: the caller goes on, but the failure is not passed off as success.
  sleeps = 0;
  clear_output();
  vz::errmes_t w;
  vzd1fl(stubborn, false, w);
  EXPECT_EQ(sleeps, 11);
  EXPECT_EQ(w.trimmed(), "W-Unable to delete file");
  EXPECT_NE(out().find("%%WARNING. Unable to delete file"), std::string::npos);
}

TEST_F(FileOps, DeleteIfPresent) {
  vz::errmes_t e;
  vzdflifex("missing.dat", true, e);
  EXPECT_EQ(sleeps, 0);
  write_file("here.dat", "x");
  vzdflifex("here.dat", true, e);
  EXPECT_FALSE(fs::exists("here.dat"));
  EXPECT_TRUE(e.blank());
}

TEST_F(FileOps, OneAttemptChecksItsMethod) {
  write_file("a.dat", "x");
  write_file("b.dat", "x");
  vz::errmes_t e;
  vztd1fl("a.dat", delete_by_files, e);
  EXPECT_FALSE(fs::exists("a.dat"));
  vztd1fl("b.dat  ", delete_by_system, e);
  EXPECT_FALSE(fs::exists("b.dat"));
  vztd1fl("a.dat", delete_by_files, e);  // nothing there: the attempt just fails
  EXPECT_TRUE(e.blank());
  // The unit taken for the attempt goes back to the pool.
  std::int32_t unit = 0;
  vzuni2("new", unit, "CHECK", e);
  EXPECT_EQ(unit, 51);
  EXPECT_EQ(exit_code_of([&] { vztd1fl("a.dat", "shell", e); }), 4);
  EXPECT_EQ(e.trimmed(), "E-Unexpected MethodToUse shell");
}

TEST_F(FileOps, DeleteAllFilesOfADirectory) {
  fs::create_directories("w d/sub");
  write_file("w d/a.dat", "x");
  write_file("w d/b.txt", "y");
  write_file("w d/sub/keep.dat", "z");
  write_file("outside.dat", "o");
  vz::errmes_t e;
  vzdfld("\"w d\"", e);
  EXPECT_TRUE(e.blank());
  EXPECT_FALSE(fs::exists("w d/a.dat"));
  EXPECT_FALSE(fs::exists("w d/b.txt"));
  EXPECT_TRUE(fs::exists("w d/sub/keep.dat"));
  EXPECT_TRUE(fs::exists("outside.dat"));
  EXPECT_FALSE(fs::exists("vzcrxxx.sti"));
  vzdfld("no such dir", e);  // nothing to delete
  EXPECT_TRUE(e.blank());
}

TEST_F(FileOps, DeleteAllReportsFilesThatStay) {
  vz::errmes_t e;
  EXPECT_EQ(exit_code_of([&] { vzdfld("/proc/sys/kernel", e); }), 1);
  EXPECT_EQ(e.trimmed(), "E-Unable to delete file");
}

}  // namespace VZ_TEST_FILE
}  // namespace
