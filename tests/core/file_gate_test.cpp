// The gate of new files: every writer of the I/O run time and of the operating-system layer puts
// the name it is about to create or replace to the gate before anything is made, and makes nothing
// when the gate refuses it; a file that is only read is never put to it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/file_gate.hpp"
#include "core/io_runtime.hpp"
#include "core/os_files.hpp"
#include "core/state.hpp"
#include "support/run_program.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace io = vz::io;
namespace fs = std::filesystem;
namespace gate = vz::file_gate;
using vz::test::VzTest;

// What the gate was asked, and whether it lets the names pass.
struct asked_name {
  std::string name;
  gate::kind what;
};
std::vector<asked_name> g_asked;
bool g_refuse = false;
const char* const k_refusal = "refused by the test's gate";

bool test_gate(std::string_view name, gate::kind what, std::string& why) {
  g_asked.push_back({std::string(name), what});
  if (!g_refuse) return true;
  why = k_refusal;
  return false;
}

// What the gate's reader was asked, and whether it lets the names pass.
std::vector<std::string> g_read;
bool g_refuse_read = false;

bool test_reader(std::string_view name, std::string& why) {
  g_read.emplace_back(name);
  if (!g_refuse_read) return true;
  why = k_refusal;
  return false;
}

class FileGate : public VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    g_asked.clear();
    g_refuse = false;
    g_read.clear();
    g_refuse_read = false;
    gate::install(&test_gate);
    gate::install_reader(&test_reader);
  }
  // The gate is the process's, not a run's: a reset keeps it, so each test takes its own away.
  void TearDown() override {
    gate::install(nullptr);
    gate::install_reader(nullptr);
    VzTest::TearDown();
  }
};

io::open_spec opening(std::string_view file, io::status_t st, io::action_t act = io::action_t::readwrite_or_read) {
  io::open_spec s;
  s.file = file;
  s.status = st;
  s.action = act;
  return s;
}

// A writer: what it makes (the name the gate must be asked), the kind, and the call. The call
// returns whether it succeeded.
struct writer {
  const char* what;
  const char* name;
  gate::kind kind;
  std::function<bool()> write;
};

std::vector<writer> every_writer() {
  return {
      {"a new file opened on a unit", "new.txt", gate::kind::file,
       [] {
         if (io::open(20, opening("new.txt", io::status_t::new_file)) != 0) return false;
         return io::write_line(20, "new") == 0 && io::close(20) == 0;
       }},
      {"an existing file replaced", "earlier.txt", gate::kind::file,
       [] {
         if (io::open(20, opening("earlier.txt", io::status_t::replace)) != 0) return false;
         return io::write_line(20, "replaced") == 0 && io::close(20) == 0;
       }},
      {"a missing file opened with status unknown", "missing.txt", gate::kind::file,
       [] {
         if (io::open(20, opening("missing.txt", io::status_t::unknown)) != 0) return false;
         return io::write_line(20, "made") == 0 && io::close(20) == 0;
       }},
      {"a work file claimed at its name", "claimed.tmp", gate::kind::file,
       [] {
         io::open_spec how = opening("claimed.tmp", io::status_t::new_file);
         how.claim = true;
         if (io::open(20, how) != 0) return false;
         return io::write_line(20, "work") == 0 && io::close(20) == 0;
       }},
      {"the first write to an existing file opened for writing", "earlier.txt", gate::kind::file,
       [] {
         if (io::open(20, opening("earlier.txt", io::status_t::unknown, io::action_t::readwrite)) != 0) return false;
         const bool wrote = io::write_line(20, "written over") == 0;
         io::close(20);
         return wrote;
       }},
      {"an output reserved for another process", "reserved.txt", gate::kind::file,
       [] {
         std::string path;
         return io::reserve_output("reserved.txt", path) == 0;
       }},
      {"a copy made by the run time", "copy.txt", gate::kind::file, [] { return io::copy_file("source.txt", "copy.txt") == 0; }},
      {"a whole file written at once", "whole.txt", gate::kind::file,
       [] { return io::write_file("whole.txt", "whole\n") == 0; }},
      {"a copy made by the operating-system layer", "oscopy.txt", gate::kind::file,
       [] { return vz::os::copy_file("source.txt", "oscopy.txt"); }},
      {"a folder made", "made", gate::kind::folder, [] { return vz::os::make_directory("made"); }},
      {"a new folder made", "made_new", gate::kind::folder,
       [] { return vz::os::make_new_directory("made_new") == vz::os::new_directory::made; }},
  };
}

// Each writer asks the gate about its name (and about nothing else) before it makes anything; a
// gate that lets the name pass lets the writer make its file, one that refuses it leaves the folder
// as it was, every earlier file unchanged, with the gate's reason as the writer's message.
TEST_F(FileGate, EveryWriterAsksTheGateBeforeItMakesAnything) {
  for (const writer& w : every_writer()) {
    for (const bool refuse : {false, true}) {
      SCOPED_TRACE(std::string(w.what) + (refuse ? ", refused" : ", allowed"));
      vz::state::reset_all();
      for (const auto& e : fs::directory_iterator(dir())) fs::remove_all(e.path());
      write_file("earlier.txt", "earlier\n");
      write_file("source.txt", "source\n");
      const auto before = vz::test::folder_snapshot(dir());
      g_asked.clear();
      g_refuse = refuse;
      const bool done = w.write();
      ASSERT_EQ(g_asked.size(), 1U) << "the gate was asked " << g_asked.size() << " times";
      EXPECT_EQ(g_asked[0].name, w.name);
      EXPECT_EQ(g_asked[0].what, w.kind);
      if (refuse) {
        EXPECT_FALSE(done);
        if (w.kind == gate::kind::file && std::string(w.what).find("operating-system") == std::string::npos) {
          EXPECT_EQ(io::last_message(), k_refusal);
        }
        io::close_all();
        io::finish_outputs(false);
        EXPECT_EQ(vz::test::folder_snapshot(dir()), before);
        EXPECT_EQ(vz::test::names_in(dir()), (std::vector<std::string>{"earlier.txt", "source.txt"}));
      } else {
        EXPECT_TRUE(done) << io::last_message();
        // (An output reserved for another process stands under its temporary until the end of the
        // run: it is there in the run's view.)
        EXPECT_TRUE(io::exists(w.name) || fs::is_directory(dir() / w.name)) << w.name;
      }
    }
  }
}

// A refused open says so by its status, and the unit stays free.
TEST_F(FileGate, ARefusedOpenGivesTheRefusedStatus) {
  g_refuse = true;
  EXPECT_EQ(io::open(20, opening("out.txt", io::status_t::replace)), io::ios_refused);
  EXPECT_EQ(io::last_message(), k_refusal);
  EXPECT_FALSE(io::is_open(20));
  EXPECT_FALSE(fs::exists(dir() / "out.txt"));
}

// Reading is no writing: opening an existing file to read it, or reading the run's own version of
// a file it made, asks nothing.
TEST_F(FileGate, AFileThatIsOnlyReadIsNeverPutToTheGate) {
  write_file("input.txt", "input\n");
  ASSERT_EQ(io::open(20, opening("input.txt", io::status_t::old_file, io::action_t::read)), 0);
  std::string line;
  ASSERT_EQ(io::read_line(20, line), 0);
  EXPECT_EQ(line, "input");
  ASSERT_EQ(io::close(20), 0);
  EXPECT_TRUE(g_asked.empty());
  io::begin_run();
  ASSERT_EQ(io::write_file("mine.txt", "mine\n"), 0);
  g_asked.clear();
  ASSERT_EQ(io::open(21, opening("mine.txt", io::status_t::old_file, io::action_t::read)), 0);
  ASSERT_EQ(io::read_line(21, line), 0);
  EXPECT_EQ(line, "mine");
  ASSERT_EQ(io::close(21), 0);
  EXPECT_TRUE(g_asked.empty());
}

// Before the run knows every file it reads, the run's own version of a file it made is read only
// where the gate's reader lets it (a writer of the options took the name of a file the run goes on
// to read); another's file, and any file once the inputs are known, are read without asking.
TEST_F(FileGate, BeforeTheInputsAreKnownTheRunsOwnFileIsReadOnlyWhereTheGateLetsIt) {
  write_file("input.txt", "input\n");
  io::begin_run();
  gate::await_inputs();
  ASSERT_EQ(io::write_file("mine.txt", "mine\n"), 0);
  g_refuse_read = true;
  EXPECT_EQ(io::open(20, opening("mine.txt", io::status_t::old_file, io::action_t::read)), io::ios_refused);
  EXPECT_EQ(io::last_message(), k_refusal);
  EXPECT_FALSE(io::is_open(20));
  EXPECT_EQ(g_read, (std::vector<std::string>{"mine.txt"}));
  ASSERT_EQ(io::open(21, opening("input.txt", io::status_t::old_file, io::action_t::read)), 0);
  ASSERT_EQ(io::close(21), 0);
  gate::inputs_known();
  ASSERT_EQ(io::open(22, opening("mine.txt", io::status_t::old_file, io::action_t::read)), 0);
  ASSERT_EQ(io::close(22), 0);
  EXPECT_EQ(g_read.size(), 1U);
}

// A file kept at any end (the report of a run) over an earlier file: a failure before the run knows
// every file it reads leaves the earlier file as it was; once it does, a failure keeps the new one.
TEST_F(FileGate, AFileKeptAtAnyEndIsKeptByAFailureOnlyOnceTheInputsAreKnown) {
  for (const bool known : {false, true}) {
    SCOPED_TRACE(known ? "inputs known" : "inputs not yet known");
    vz::state::reset_all();
    gate::install(&test_gate);
    gate::install_reader(&test_reader);
    write_file("report.txt", "earlier\n");
    io::begin_run();
    gate::await_inputs();
    ASSERT_EQ(io::open(20, opening("report.txt", io::status_t::replace)), 0);
    io::set_publish(20, io::publish_t::at_any_end);
    ASSERT_EQ(io::write_line(20, "report"), 0);
    if (known) gate::inputs_known();
    const io::finish_report r = io::finish_outputs(false);
    io::close_all();
    EXPECT_EQ(read_file(dir() / "report.txt"), known ? "report\n" : "earlier\n");
    EXPECT_EQ(vz::test::names_in(dir()), (std::vector<std::string>{"report.txt"}));
    EXPECT_EQ(r.published.size(), known ? 1U : 0U);
  }
}

// A file withdrawn by its writer (a deselected option's file): the earlier file of its name is
// untouched and stands for the name again in the run's view; a new one is gone.
TEST_F(FileGate, AWithdrawnFileLeavesTheEarlierFileAsItWas) {
  write_file("earlier.txt", "earlier\n");
  io::begin_run();
  ASSERT_EQ(io::open(20, opening("earlier.txt", io::status_t::replace)), 0);
  ASSERT_EQ(io::write_line(20, "replaced"), 0);
  ASSERT_EQ(io::open(21, opening("new.txt", io::status_t::new_file)), 0);
  ASSERT_EQ(io::write_line(21, "new"), 0);
  EXPECT_EQ(io::withdraw(20), 0);
  EXPECT_EQ(io::withdraw(21), 0);
  EXPECT_FALSE(io::is_open(20));
  EXPECT_TRUE(io::exists("earlier.txt"));
  EXPECT_FALSE(io::exists("new.txt"));
  ASSERT_EQ(io::open(22, opening("earlier.txt", io::status_t::old_file, io::action_t::read)), 0);
  std::string line;
  ASSERT_EQ(io::read_line(22, line), 0);
  EXPECT_EQ(line, "earlier");
  ASSERT_EQ(io::close(22), 0);
  io::finish_outputs(true);
  EXPECT_EQ(read_file(dir() / "earlier.txt"), "earlier\n");
  EXPECT_EQ(vz::test::names_in(dir()), (std::vector<std::string>{"earlier.txt"}));
}

}  // namespace VZ_TEST_FILE
}  // namespace
