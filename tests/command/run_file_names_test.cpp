// The names of the files a run reads and writes, compared by the file they name: other spellings,
// absolute paths, links at the name or on the way (and ".." after them), hard links, and the step
// work files that come later. A file the run writes may be no file it reads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "command/run_file_names.hpp"
#include "core/io_runtime.hpp"
#include "core/os_files.hpp"
#include "support/run_program.hpp"
#include "command_support.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;

class RunFileNames : public vz::test::CommandTest {
 protected:
  // Notes the first file, then the second: the exit code the second ends with (0 when accepted).
  int second_of(const std::string& first, const std::string& second, const std::string& what2 = "updated data file",
                const std::string& statement2 = "updated file B = x ;") {
    vz::errmes_t e;
    EXPECT_TRUE(run_file_names::note(first, "updated data file", "updated file A = x ;", e)) << first;
    int code = 0;
    try {
      if (!run_file_names::note(second, what2, statement2, e)) code = -1;
    } catch (const vz::ProcessExit& x) {
      code = x.code;
    }
    run_file_names::reset();
    return code;
  }
};

TEST_F(RunFileNames, TwoNamesOfOneFileAreRefused) {
  fs::create_directories("sub/deeper");
  fs::create_directory_symlink("sub", "sublink");
  fs::create_symlink("x.upd", "l2");
  fs::create_symlink("l2", "l1");  // a chain of links ending at x.upd (which is not there yet)
  std::ofstream("old.upd") << "earlier";
  fs::create_hard_link("old.upd", "sub/hard.upd");
  const std::string abs = fs::current_path().string();
  struct Case {
    std::string first, second;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"x.upd", "./x.upd", true},
      {"x.upd", "sub/../x.upd", true},
      {"x.upd", "sub/deeper/../../x.upd", true},
      {"x.upd", abs + "/x.upd", true},
      {"sub/y.upd", "sublink/y.upd", true},
      {"x.upd", "l1", true},
      {"old.upd", "sub/hard.upd", true},
      {"x.upd", "x.upd ", true},  // trailing blanks do not count
      {"x.upd", "y.upd", false},
      {"x.upd", "sub/x.upd", false},
      {"x.upd", "X.upd", false},  // file names are case-sensitive here
      {"x.upd", "x.upd.upd", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first + " / " + c.second);
    clear_output();
    const int code = second_of(c.first, c.second);
    EXPECT_EQ(code, c.refused ? 1 : 0);
    if (c.refused) {
      EXPECT_NE(out().find("%% Two files of this run would be one file:"), std::string::npos) << out();
      EXPECT_NE(out().find("updated file A = x ;"), std::string::npos) << out();
      EXPECT_NE(out().find("updated file B = x ;"), std::string::npos) << out();
      EXPECT_NE(out().find("(E-Two files of the run would be one file)"), std::string::npos) << out();
    }
  }
}

// One file noted again for the same use is the same file opened again; for another use it is a
// second file.
TEST_F(RunFileNames, TheSameFileForTheSameUseIsNotASecondFile) {
  EXPECT_EQ(second_of("x.upd", "./x.upd", "updated data file", "updated file A = x ;"), 0);
  EXPECT_EQ(second_of("x.upd", "x.upd", "Solution file", ""), 1);
  EXPECT_EQ(second_of("x.upd", "x.upd", "updated data file", "updated file B = x ;"), 1);
}

// A file the run reads and a file it writes, recorded in either order, are refused when they are one
// file, with a message that names both and their statements; a file read twice, as two things, is
// no second file.
TEST_F(RunFileNames, AFileTheRunWritesIsNoFileItReads) {
  fs::create_directories("deep/sub");
  fs::create_directory_symlink("deep/sub", "lnk");  // lnk/../.. is this folder, lexically its parent
  std::ofstream("m.har") << "data";
  std::ofstream("deep/other.har") << "other data";
  fs::create_hard_link("m.har", "deep/hard.har");
  fs::create_symlink("m.har", "link.har");
  const std::string abs = fs::current_path().string();
  struct Case {
    std::string input, output;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"m.har", "lnk/../../m.har", true},      {"lnk/../../m.har", "m.har", true},
      {"m.har", "./m.har", true},              {"m.har", abs + "/m.har", true},
      {"m.har", "deep/hard.har", true},        {"m.har", "link.har", true},
      {"deep/other.har", "lnk/../other.har", true},
      {"m.har", "deep/m.har", false},          {"m.har", "../m.har", false},
      {"deep/other.har", "lnk/other.har", false},
  };
  for (const Case& c : cases) {
    for (const bool input_first : {true, false}) {
      SCOPED_TRACE(c.input + " read, " + c.output + " written, " + (input_first ? "read first" : "written first"));
      clear_output();
      vz::errmes_t e;
      int code = 0;
      try {
        if (input_first) {
          EXPECT_TRUE(run_file_names::note_input(c.input, "data file", "file M = " + c.input + " ;", e));
          if (!run_file_names::note(c.output, "updated data file", "updated file M = " + c.output + " ;", e)) code = -1;
        } else {
          EXPECT_TRUE(run_file_names::note(c.output, "updated data file", "updated file M = " + c.output + " ;", e));
          if (!run_file_names::note_input(c.input, "data file", "file M = " + c.input + " ;", e)) code = -1;
        }
      } catch (const vz::ProcessExit& x) {
        code = x.code;
      }
      EXPECT_EQ(run_file_names::is_input(c.output), c.refused && input_first);
      run_file_names::reset();
      EXPECT_EQ(code, c.refused ? 1 : 0);
      if (!c.refused) continue;
      EXPECT_NE(out().find("%% A file that this run writes would replace a file that it reads:\n"
                           "   the updated data file '" + c.output + "', named in the statement\n"
                           "     updated file M = " + c.output + " ;\n"
                           "   would replace the data file '" + c.input + "', named in the statement\n"
                           "     file M = " + c.input + " ;\n"),
                std::string::npos)
          << out();
      EXPECT_NE(out().find("(E-New file would replace an input file)"), std::string::npos) << out();
    }
  }
  // One file read as two things, and an input named on the command line.
  vz::errmes_t e;
  EXPECT_TRUE(run_file_names::note_input("m.har", "data file", "file A = m.har ;", e));
  EXPECT_TRUE(run_file_names::note_input("./m.har", "shock file", "shock x = file m.har ;", e));
  EXPECT_TRUE(run_file_names::note_input("c.cmf", "Command file", "-cmf c.cmf", e));
  EXPECT_TRUE(run_file_names::is_input("link.har"));
  EXPECT_FALSE(run_file_names::is_input("deep/other.har"));
  clear_output();
  EXPECT_THROW(run_file_names::note("lnk/../../c.cmf", "Solution file", "", e), vz::ProcessExit);
  EXPECT_NE(out().find("would replace the Command file 'c.cmf', named on the command line\n     -cmf c.cmf\n"),
            std::string::npos)
      << out();
}

TEST_F(RunFileNames, StepFilesOfTheCalculationsTheRunMakes) {
  struct Case {
    std::string name;
    int calculations;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"c-1-1.uc5", 1, true},   {"c-12-3.uc7", 3, true},  {"c-3.uc8", 1, true},   {"./c-2-2.uc6", 2, true},
      {"c-1-2.uc6", 1, false},  {"c-1-3.uc7", 2, false},  {"c-1-1.uc6", 3, false}, {"c-x-1.uc5", 3, false},
      {"c-1-1.uc9", 3, false},  {"d-1-1.uc5", 3, false},  {"c-.uc8", 3, false},    {"c-1-1.uc5x", 3, false},
      {"sub/c-1-1.uc5", 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " with " + std::to_string(c.calculations));
    clear_output();
    vz::errmes_t e;
    ASSERT_TRUE(run_file_names::note(c.name, "updated data file", "updated file A = " + c.name + " ;", e));
    int code = 0;
    try {
      if (!run_file_names::check_step_files("c", c.calculations, e)) code = -1;
    } catch (const vz::ProcessExit& x) {
      code = x.code;
    }
    run_file_names::reset();
    EXPECT_EQ(code, c.refused ? 1 : 0);
    if (c.refused) { EXPECT_NE(out().find("the step work file '"), std::string::npos) << out(); }
  }
}

// The statement that names a file, found by its leading words whatever their case and spacing.
TEST_F(RunFileNames, TheStatementThatNamesAFile) {
  load("file MARKETS = m.har ;\nupdated file markets = <cmf>-m.upd ;\nUpdated   File LANDDATA =\n l.upd ;\n"
       "solution file = s ;\n");
  EXPECT_EQ(run_file_names::statement_beginning("updated file MARKETS ="), "updated file markets = <cmf>-m.upd ;");
  const std::string land = run_file_names::statement_beginning("updated file LANDDATA =");
  EXPECT_NE(land.find("l.upd"), std::string::npos) << land;
  EXPECT_NE(run_file_names::statement_beginning("solution file =").find("= s ;"), std::string::npos);
  EXPECT_EQ(run_file_names::statement_beginning("updated file SETS ="), "");
  EXPECT_EQ(run_file_names::statement_beginning("updated file MARKET ="), "");  // a whole word, not a part
  EXPECT_EQ(run_file_names::statement_beginning(""), "");
}

// The gate of new files: every way the I/O run time creates or replaces a file, and the
// operating-system layer's copy and folder making, ask the run's record of its files first, so that
// no writer replaces a file the run reads, by whatever name; the file stays byte for byte.
TEST_F(RunFileNames, EveryWriterAsksTheGate) {
  fs::create_directories("deep/sub");
  fs::create_directory_symlink("deep/sub", "lnk");
  const std::string bytes = "data the run reads";
  std::ofstream("in.har", std::ios::binary) << bytes;
  std::ofstream("other.txt") << "other";
  namespace io = vz::io;
  // missing: the writer makes a file (or folder) where none stands, at the name of a file the run
  // reads that is not there now: then nothing may be made there.
  struct writer {
    const char* what;
    std::function<std::int32_t(const std::string&)> write;
    bool missing = false;
  };
  auto opened = [](const std::string& name, io::status_t status, io::action_t action) {
    io::open_spec how;
    how.file = name;
    how.status = status;
    how.action = action;
    return io::open(71, how);
  };
  const std::vector<writer> writers = {
      {"open, replace", [&](const std::string& n) { return opened(n, io::status_t::replace, io::action_t::write); }},
      {"open, unknown", [&](const std::string& n) { return opened(n, io::status_t::unknown, io::action_t::readwrite); },
       true},
      {"open, new", [&](const std::string& n) { return opened(n, io::status_t::new_file, io::action_t::write); }, true},
      {"open, then the first write",
       [&](const std::string& n) {
         if (const std::int32_t s = opened(n, io::status_t::old_file, io::action_t::readwrite); s != 0) return s;
         return io::write_line(71, "over");
       }},
      {"copy_file", [](const std::string& n) { return io::copy_file("other.txt", n); }},
      {"write_file", [](const std::string& n) { return io::write_file(n, "over"); }},
      {"reserve_output",
       [](const std::string& n) {
         std::string path;
         return io::reserve_output(n, path);
       }},
      {"os copy_file", [](const std::string& n) { return vz::os::copy_file("other.txt", n) ? 0 : 1; }},
      {"os make_directory", [](const std::string& n) { return vz::os::make_directory(n) ? 0 : 1; }, true},
      {"os make_new_directory",
       [](const std::string& n) { return vz::os::make_new_directory(n) == vz::os::new_directory::made ? 0 : 1; }, true},
  };
  for (const writer& w : writers) {
    for (const std::string name : {"in.har", "./in.har", "lnk/../../in.har"}) {
      SCOPED_TRACE(std::string(w.what) + " " + name);
      if (w.missing) fs::remove("in.har");
      vz::errmes_t e;
      ASSERT_TRUE(run_file_names::note_input("in.har", "data file", "file M = in.har ;", e));
      clear_output();
      int code = 0;
      try {
        w.write(name);
      } catch (const vz::ProcessExit& x) {
        code = x.code;
      }
      io::close(71, io::close_t::keep);
      run_file_names::reset();
      EXPECT_EQ(code, 1);
      EXPECT_NE(out().find("%% A file that this run writes would replace a file that it reads:\n"
                           "   the " + std::string(std::string_view(w.what).ends_with("directory") ? "folder" : "file") +
                           " '" + name + "', which this run makes\n"
                           "   would replace the data file 'in.har', named in the statement\n"),
                std::string::npos)
          << out();
      EXPECT_NE(out().find("(E-New file would replace an input file)"), std::string::npos) << out();
      if (w.missing) {
        EXPECT_FALSE(fs::exists(fs::symlink_status("in.har")));
        std::ofstream("in.har", std::ios::binary) << bytes;
      }
      EXPECT_EQ(vz::test::slurp_file("in.har"), bytes);
      EXPECT_EQ(vz::test::names_in("."), (std::vector<std::string>{"deep", "in.har", "lnk", "other.txt"}));
    }
  }
  // Any other name passes.
  vz::errmes_t e;
  ASSERT_TRUE(run_file_names::note_input("in.har", "data file", "file M = in.har ;", e));
  EXPECT_EQ(io::write_file("out.txt", "new"), io::ios_ok);
  EXPECT_TRUE(vz::os::make_directory("made"));
}

// In a run, a file that no writer named before the gate saw it is one the run writes: no later
// input may be it, and a writer that names it later takes it over under its own description. A
// folder made where a file of the run is to be is refused. Outside a run nothing is recorded.
TEST_F(RunFileNames, FilesMetAtTheGateAreFilesTheRunWrites) {
  namespace io = vz::io;
  vz::errmes_t e;
  EXPECT_EQ(io::write_file("before.txt", "made outside a run"), io::ios_ok);
  EXPECT_TRUE(run_file_names::note_input("before.txt", "data file", "file A = before.txt ;", e));
  run_file_names::reset();

  io::begin_run();
  ASSERT_EQ(io::write_file("made.txt", "made in the run"), io::ios_ok);
  clear_output();
  EXPECT_THROW(run_file_names::note_input("./made.txt", "data file", "file A = made.txt ;", e), vz::ProcessExit);
  EXPECT_NE(out().find("   the file 'made.txt', which this run makes\n   would replace the data file './made.txt'"),
            std::string::npos)
      << out();
  // Named by its writer after the gate saw it: the writer's name for it, then a second writer refused.
  EXPECT_TRUE(run_file_names::note("made.txt", "updated data file", "updated file A = made.txt ;", e));
  EXPECT_TRUE(run_file_names::note("made.txt", "updated data file", "updated file A = made.txt ;", e));
  clear_output();
  EXPECT_THROW(run_file_names::note("made.txt", "Solution file", "solution file = made ;", e), vz::ProcessExit);
  EXPECT_NE(out().find("the updated data file 'made.txt', named in the statement"), std::string::npos) << out();
  // A folder where a file of the run's is to be, and a file where the run made a folder.
  EXPECT_TRUE(run_file_names::note("x.upd", "updated data file", "updated file B = x.upd ;", e));
  clear_output();
  EXPECT_THROW(vz::os::make_directory("x.upd"), vz::ProcessExit);
  EXPECT_NE(out().find("%% Two files of this run would be one file:"), std::string::npos) << out();
  EXPECT_FALSE(fs::exists("x.upd"));
  ASSERT_TRUE(vz::os::make_directory("folder"));
  clear_output();
  EXPECT_THROW(run_file_names::note("folder", "updated data file", "updated file C = folder ;", e), vz::ProcessExit);
  EXPECT_NE(out().find("the folder 'folder', which this run makes"), std::string::npos) << out();
}

TEST_F(RunFileNames, WorkFilesAndResults) {
  for (const char* work : {"SWK work file", "memory work file", "RDT file", "intermediate data file",
                           "assertion-failure file", "Current Step Subtotals work file"})
    EXPECT_TRUE(run_file_names::is_work_file(work)) << work;
  for (const char* result : {"Solution file", "SLC file", "updated data file", "Display file", "data file"})
    EXPECT_FALSE(run_file_names::is_work_file(result)) << result;
}

}  // namespace VZ_TEST_FILE
}  // namespace
