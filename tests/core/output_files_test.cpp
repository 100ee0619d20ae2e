// The files a process writes: whole or not at all. Every output is written to a temporary beside
// its name and put in place when published (at its close, or at the end of a run that ends
// without error); the earlier file of the name, and whatever a link at the name points to, stay
// untouched until then, and for good when the run fails.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/held_folders.hpp"
#include "core/io_runtime.hpp"
#include "core/state.hpp"
#include "support/scratch_mount.hpp"
#include "descriptor_limit.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace io = vz::io;
namespace fs = std::filesystem;
using vz::test::VzTest;

io::open_spec text(std::string_view file, io::status_t st, io::action_t act = io::action_t::readwrite_or_read) {
  io::open_spec s;
  s.file = file;
  s.status = st;
  s.action = act;
  return s;
}

// The names in the test's folder, sorted: what a listing shows (temporaries included).
std::vector<std::string> listing(const fs::path& d) {
  std::vector<std::string> v;
  for (const auto& e : fs::directory_iterator(d)) v.push_back(e.path().filename().string());
  std::sort(v.begin(), v.end());
  return v;
}

class OutputFiles : public VzTest {
 protected:
  std::string read_unit_text(int unit) {
    std::string all, line;
    while (io::read_line(unit, line) == 0) all += line + "\n";
    return all;
  }
  // Writes lines to the unit and closes it.
  static void write_and_close(int unit, const std::vector<std::string>& lines) {
    for (const auto& l : lines) ASSERT_EQ(io::write_line(unit, l), 0);
    ASSERT_EQ(io::close(unit), 0);
  }
};

// Each way of opening a file for writing, in a run: the earlier file stays as it was while the run
// goes on and the run reads its own version by name; the end decides.
TEST_F(OutputFiles, EveryWayOfWritingWaitsForTheEndOfTheRun) {
  struct Case {
    const char* what;
    io::status_t status;
    bool earlier;         // a file of the name exists before
    std::string written;  // what the file holds when the run's version is complete
  };
  const Case cases[] = {
      {"replace", io::status_t::replace, true, "new\n"},
      {"new name", io::status_t::new_file, false, "new\n"},
      {"unknown, no file", io::status_t::unknown, false, "new\n"},
      {"unknown, existing file", io::status_t::unknown, true, "new\n"},  // written over from its start
      {"old, appended to", io::status_t::old_file, true, "earlier\nnew\n"},
  };
  for (const bool success : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (success ? " / success" : " / failure"));
      vz::io::reset();
      io::begin_run();
      fs::remove("f.txt");
      if (c.earlier) write_file("f.txt", "earlier\n");
      io::open_spec how = text("f.txt", c.status);
      if (c.status == io::status_t::old_file) how.position = io::position_t::append;
      ASSERT_EQ(io::open(20, how), 0) << io::last_message();
      write_and_close(20, {"new"});
      // The earlier file (or its absence) is what the disk shows; the run sees its own version.
      EXPECT_EQ(fs::exists("f.txt"), c.earlier);
      if (c.earlier) { EXPECT_EQ(read_file("f.txt"), "earlier\n"); }
      EXPECT_TRUE(io::exists("f.txt"));
      ASSERT_EQ(io::open(21, text("f.txt", io::status_t::old_file, io::action_t::read)), 0);
      EXPECT_EQ(read_unit_text(21), c.written);
      ASSERT_EQ(io::close(21), 0);
      const io::finish_report r = io::finish_outputs(success);
      EXPECT_EQ(r.success, success);
      if (success) {
        EXPECT_EQ(read_file("f.txt"), c.written);
        EXPECT_EQ(r.published, std::vector<std::string>{"f.txt"});
      } else {
        EXPECT_EQ(fs::exists("f.txt"), c.earlier);
        if (c.earlier) { EXPECT_EQ(read_file("f.txt"), "earlier\n"); }
        EXPECT_EQ((c.earlier ? r.kept_earlier : r.not_made), std::vector<std::string>{"f.txt"});
      }
      // No temporary is left either way.
      EXPECT_EQ(listing(dir()), c.earlier || success ? std::vector<std::string>{"f.txt"} : std::vector<std::string>{});
    }
  }
}

// A file that waits for the run's end may be told, by name, after it is closed, to be kept at any
// end; a name that waits for nothing is left alone.
TEST_F(OutputFiles, AClosedFileWaitingForTheEndIsKeptAtAnyEndWhenToldByName) {
  io::begin_run();
  write_file("a.txt", "earlier\n");
  write_file("b.txt", "earlier\n");
  for (const int unit : {20, 21}) {
    ASSERT_EQ(io::open(unit, text(unit == 20 ? "a.txt" : "b.txt", io::status_t::replace)), 0);
    write_and_close(unit, {"new"});
  }
  io::set_publish_file("a.txt", io::publish_t::at_any_end);
  io::set_publish_file("none.txt", io::publish_t::at_any_end);
  EXPECT_EQ(read_file("a.txt"), "earlier\n");  // not yet
  const io::finish_report r = io::finish_outputs(false);
  EXPECT_EQ(read_file("a.txt"), "new\n");
  EXPECT_EQ(read_file("b.txt"), "earlier\n");
  EXPECT_EQ(r.published, std::vector<std::string>{"a.txt"});
  EXPECT_EQ(r.kept_earlier, std::vector<std::string>{"b.txt"});
  EXPECT_EQ(listing(dir()), (std::vector<std::string>{"a.txt", "b.txt"}));
}

// Outside a run a file is published when it is closed; until then the name shows the earlier file.
TEST_F(OutputFiles, OutsideARunAFileIsPutInPlaceWhenClosed) {
  write_file("a.txt", "earlier\n");
  ASSERT_EQ(io::open(20, text("a.txt", io::status_t::replace)), 0);
  ASSERT_EQ(io::write_line(20, "new"), 0);
  ASSERT_EQ(io::flush(20), 0);
  EXPECT_EQ(read_file("a.txt"), "earlier\n");
  ASSERT_EQ(io::close(20), 0);
  EXPECT_EQ(read_file("a.txt"), "new\n");
  EXPECT_EQ(listing(dir()), std::vector<std::string>{"a.txt"});
}

// The temporary is made exclusively with the mode a new file gets (0666 less the umask), beside
// the name; the published file keeps that mode.
TEST_F(OutputFiles, TemporaryBesideTheNameWithTheModeOfANewFile) {
  const mode_t old = ::umask(027);
  io::reset();
  io::begin_run();
  ASSERT_EQ(io::open(20, text("m.txt", io::status_t::replace)), 0);
  io::inquiry q;
  ASSERT_EQ(io::inquire_unit(20, q), 0);
  EXPECT_EQ(q.name, "m.txt");
  EXPECT_EQ(fs::path(q.path).parent_path(), fs::canonical(dir()));
  EXPECT_EQ(fs::path(q.path).filename().string().rfind(".m.txt.vz", 0), 0U) << q.path;
  ASSERT_EQ(io::close(20), 0);
  ASSERT_TRUE(io::finish_outputs(true).success);
  struct stat st{};
  ASSERT_EQ(::stat("m.txt", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640U);
  ::umask(old);
}

// A link at an output's name is replaced by the published file; what it points to, and every other
// name of a hard-linked file, stays as it was.
TEST_F(OutputFiles, LinksAtTheNameAreReplacedNeverWrittenThrough) {
  fs::create_directory("other");
  write_file("other/data.har", "precious");
  fs::create_symlink("other/data.har", "sym.sl4");
  write_file("snapshot.sl4", "earlier result");
  fs::create_hard_link("snapshot.sl4", "hard.sl4");
  fs::create_symlink("nowhere", "dangling.sl4");
  for (const char* name : {"sym.sl4", "hard.sl4", "dangling.sl4"}) {
    SCOPED_TRACE(name);
    io::reset();
    io::begin_run();
    ASSERT_EQ(io::open(20, text(name, io::status_t::replace)), 0) << io::last_message();
    write_and_close(20, {"result"});
    ASSERT_TRUE(io::finish_outputs(true).success);
    EXPECT_FALSE(fs::is_symlink(name));
    EXPECT_EQ(read_file(name), "result\n");
  }
  EXPECT_EQ(read_file("other/data.har"), "precious");
  EXPECT_EQ(read_file("snapshot.sl4"), "earlier result");
  EXPECT_FALSE(fs::exists("nowhere"));
}

// A name that is not a regular file is refused as an output, with a message naming it, and is
// left as it was; so is a name that ends in a folder.
TEST_F(OutputFiles, NamesThatAreNoRegularFilesAreRefused) {
  fs::create_directory("folder");
  ASSERT_EQ(::mkfifo("pipe", 0644), 0);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", "sock");
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  fs::create_directory_symlink("folder", "link-to-folder");
  const bool device = ::mknod("device", S_IFCHR | 0666, makedev(1, 3)) == 0;  // as /dev/null; root only
  std::vector<std::string> names{"folder", "pipe", "sock", "link-to-folder", "folder/", "folder/..", "x/"};
  if (device) names.emplace_back("device");
  else std::cout << "[ skipped ] the device node case needs root (mknod)\n";
  for (const io::status_t st : {io::status_t::replace, io::status_t::unknown, io::status_t::new_file}) {
    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      io::reset();
      io::begin_run();
      const std::int32_t s = io::open(20, text(name, st));
      EXPECT_NE(s, 0);
      EXPECT_FALSE(io::is_open(20));
      EXPECT_NE(io::last_message().find("'" + name + "'"), std::string::npos) << io::last_message();
      EXPECT_NE(io::check_output_name(name), 0);
    }
  }
  EXPECT_TRUE(fs::is_directory("folder"));
  EXPECT_TRUE(fs::is_empty("folder"));
  EXPECT_TRUE(fs::is_fifo("pipe"));
  EXPECT_TRUE(fs::is_socket("sock"));
  if (device) { EXPECT_TRUE(fs::is_character_file("device")); }
  ::close(sock);
}

// The LOG's name is no output's: refused before anything is written, and the LOG goes on. The
// LOG is at its own name from the moment it is the LOG, each line there as soon as it is written,
// so that it can be followed while the run goes; one that replaces an earlier file (an earlier
// LOG, or a link, which is replaced) waits, the earlier file untouched, until the run lets it go.
TEST_F(OutputFiles, NoOutputTakesTheLogsName) {
  write_file("earlier.log", "the earlier LOG\n");
  fs::create_symlink("earlier.log", "run.log");
  io::begin_run();
  ASSERT_EQ(io::open(30, text("run.log", io::status_t::replace)), 0);
  ASSERT_EQ(io::write_line(30, "first line"), 0);
  io::set_log(30);
  EXPECT_TRUE(io::log_waits());
  EXPECT_TRUE(fs::is_symlink("run.log")) << "replaced before the run let it";
  io::set_log(30);  // set again (a change of the log's kind): still waits
  EXPECT_TRUE(fs::is_symlink("run.log"));
  EXPECT_EQ(io::open(20, text("run.log", io::status_t::replace)), io::ios_replaces_log);
  io::release_log();
  EXPECT_FALSE(io::log_waits());
  EXPECT_FALSE(fs::is_symlink("run.log"));
  EXPECT_EQ(read_file("run.log"), "first line\n");
  EXPECT_EQ(read_file("earlier.log"), "the earlier LOG\n");
  ASSERT_EQ(io::write_line(30, "log line"), 0);
  EXPECT_EQ(read_file("run.log"), "first line\nlog line\n");
  EXPECT_EQ(listing(dir()), (std::vector<std::string>{"earlier.log", "run.log"})) << "a temporary beside the LOG";
  EXPECT_EQ(io::open(20, text("run.log", io::status_t::replace)), io::ios_replaces_log);
  EXPECT_EQ(io::check_output_name("./run.log"), io::ios_replaces_log);
  EXPECT_NE(io::last_message().find("LOG"), std::string::npos);
  EXPECT_TRUE(io::is_open(30));
  ASSERT_EQ(io::close(30), 0);
  // The LOG is kept at a failed end; a result is not.
  ASSERT_EQ(io::open(20, text("result.txt", io::status_t::replace)), 0);
  write_and_close(20, {"r"});
  const io::finish_report r = io::finish_outputs(false);
  EXPECT_EQ(read_file("run.log"), "first line\nlog line\n");
  EXPECT_FALSE(fs::exists("result.txt"));
  EXPECT_EQ(r.not_made, std::vector<std::string>{"result.txt"});
  EXPECT_EQ(read_file("earlier.log"), "the earlier LOG\n");
}

// A LOG at a name where no file stands is put in place at once. One that waits to replace an
// earlier file is put in place at a failed end all the same, or, where the earlier file must stay,
// at another name of its folder; the earlier file is then as it was.
TEST_F(OutputFiles, ALogThatWaitsIsKeptAtAnyEndOrElsewhere) {
  io::begin_run();
  ASSERT_EQ(io::open(30, text("new.log", io::status_t::replace)), 0);
  io::set_log(30);
  EXPECT_FALSE(io::log_waits());
  EXPECT_TRUE(fs::exists("new.log"));
  EXPECT_NE(io::move_log("other.log"), 0) << "only a LOG that waits moves";
  ASSERT_EQ(io::close(30), 0);
  io::finish_outputs(true);

  for (const bool moved : {false, true}) {
    SCOPED_TRACE(moved);
    io::reset();
    for (const auto& e : fs::directory_iterator(dir())) fs::remove_all(e.path());
    fs::create_directory("sub");
    write_file("sub/read.txt", "a file the run reads\n");
    write_file("sub/taken.log", "taken\n");
    io::begin_run();
    ASSERT_EQ(io::open(30, text("sub/read.txt", io::status_t::replace)), 0);
    ASSERT_EQ(io::write_line(30, "the LOG"), 0);
    io::set_log(30);
    ASSERT_TRUE(io::log_waits());
    if (moved) {
      EXPECT_EQ(io::move_log("elsewhere.log"), io::ios_bad_specifier) << "not in the LOG's folder";
      EXPECT_EQ(io::move_log("sub/taken.log"), io::ios_file_exists);
      ASSERT_EQ(io::move_log("sub/aside.log"), 0);
      io::inquiry q;
      ASSERT_EQ(io::inquire_unit(30, q), 0);
      EXPECT_EQ(q.name, "sub/aside.log");
    }
    ASSERT_EQ(io::write_line(30, "its last line"), 0);
    ASSERT_EQ(io::close(30), 0);
    io::finish_outputs(false);
    EXPECT_EQ(read_file(moved ? "sub/aside.log" : "sub/read.txt"), "the LOG\nits last line\n");
    if (moved) { EXPECT_EQ(read_file("sub/read.txt"), "a file the run reads\n"); }
    EXPECT_EQ(read_file("sub/taken.log"), "taken\n");
    std::vector<std::string> want{"read.txt", "taken.log"};
    if (moved) want.insert(want.begin(), "aside.log");
    EXPECT_EQ(listing(dir() / "sub"), want) << "a temporary left";
  }
}

// A LOG whose folder refuses its temporary cannot be put in place at once: it waits, as every
// output there does, and its failure to be put in place at the end is reported.
TEST_F(OutputFiles, ALogInAFolderThatRefusesItWaitsForTheEnd) {
  vz::test::scratch_mount m(dir() / "ro", "64k");
  if (m.mounted()) {
    ASSERT_TRUE(m.make_read_only());
  } else {
    if (::geteuid() == 0) GTEST_SKIP() << "needs the right to mount a tmpfs, or a user other than root";
    fs::permissions("ro", fs::perms::owner_read | fs::perms::owner_exec);
  }
  io::begin_run();
  ASSERT_EQ(io::open(30, text("ro/run.log", io::status_t::replace)), 0) << io::last_message();
  io::set_log(30);
  ASSERT_EQ(io::write_line(30, "log line"), 0);
  EXPECT_FALSE(fs::exists("ro/run.log"));
  ASSERT_EQ(io::close(30), 0);
  const io::finish_report r = io::finish_outputs(false);
  ASSERT_EQ(r.failures.size(), 1U);
  EXPECT_NE(r.failures[0].find("run.log"), std::string::npos);
  EXPECT_EQ(r.not_made, std::vector<std::string>{"ro/run.log"});
  if (!m.mounted()) fs::permissions("ro", fs::perms::owner_all);
  EXPECT_TRUE(fs::is_empty("ro"));
}

// Removing a file the process did not make removes it from the run's view only; a removal the
// user asked for is real. A file of the process's own goes at once.
TEST_F(OutputFiles, OnlyTheProcesssOwnFilesAreRemoved) {
  write_file("theirs.txt", "theirs");
  io::begin_run();
  ASSERT_EQ(io::open(20, text("theirs.txt", io::status_t::old_file, io::action_t::read)), 0);
  ASSERT_EQ(io::close(20, io::close_t::remove), 0);
  EXPECT_EQ(read_file("theirs.txt"), "theirs");
  EXPECT_FALSE(io::exists("theirs.txt"));
  EXPECT_EQ(io::open(20, text("theirs.txt", io::status_t::old_file)), io::ios_file_not_found);
  ASSERT_EQ(io::open(20, text("theirs.txt", io::status_t::new_file)), 0);  // the name is free in the run's view
  ASSERT_EQ(io::close(20, io::close_t::remove), 0);
  // Asked for by the user (a file to delete at the end of the run).
  write_file("marker.txt", "x");
  ASSERT_EQ(io::open(20, text("marker.txt", io::status_t::old_file)), 0);
  io::allow_removal(20);
  ASSERT_EQ(io::close(20, io::close_t::remove), 0);
  EXPECT_FALSE(fs::exists("marker.txt"));
  ASSERT_TRUE(io::finish_outputs(true).success);
  EXPECT_EQ(read_file("theirs.txt"), "theirs");
  EXPECT_EQ(listing(dir()), std::vector<std::string>{"theirs.txt"});
}

// Another's file opened for writing but never written is not copied: reading it changes nothing.
TEST_F(OutputFiles, AnothersFileIsCopiedOnlyWhenWritten) {
  write_file("in.txt", "a\nb\n");
  const auto before = fs::last_write_time("in.txt");
  io::begin_run();
  ASSERT_EQ(io::open(20, text("in.txt", io::status_t::old_file)), 0);
  EXPECT_EQ(read_unit_text(20), "a\nb\n");
  io::inquiry q;
  ASSERT_EQ(io::inquire_unit(20, q), 0);
  EXPECT_EQ(q.path, "in.txt");
  ASSERT_EQ(io::rewind(20), 0);
  std::string line;
  ASSERT_EQ(io::read_line(20, line), 0);
  ASSERT_EQ(io::endfile(20), 0);  // cuts after the first line: the copy now holds the change
  ASSERT_EQ(io::inquire_unit(20, q), 0);
  EXPECT_NE(q.path, "in.txt");
  ASSERT_EQ(io::close(20), 0);
  EXPECT_EQ(read_file("in.txt"), "a\nb\n");
  EXPECT_EQ(fs::last_write_time("in.txt"), before);
  ASSERT_TRUE(io::finish_outputs(true).success);
  EXPECT_EQ(read_file("in.txt"), "a\n");
}

// A full disk: the write fails with a message that says so and names the file and the disk; the
// file is never put in place and the run cannot end without error.
TEST_F(OutputFiles, AFullDiskIsNamedAndNothingPartialIsPublished) {
  write_file("big.bin", "earlier");
  io::begin_run();
  io::fail_writes_after(1000, ENOSPC);
  io::open_spec how = text("big.bin", io::status_t::replace);
  how.access = io::access_t::stream;
  how.form = io::form_t::unformatted;
  ASSERT_EQ(io::open(20, how), 0);
  const std::string block(600000, 'x');  // more than a unit's buffer: written at once
  const std::int32_t s = io::write_bytes(20, block.data(), block.size());
  EXPECT_EQ(s, io::ios_disk_full);
  EXPECT_NE(io::last_message().find("The disk is full"), std::string::npos) << io::last_message();
  EXPECT_NE(io::last_message().find("'big.bin'"), std::string::npos);
  EXPECT_NE(io::last_message().find("mounted at '"), std::string::npos);
  io::close(20);
  io::fail_writes_after(-1, 0);
  // Even a caller that ignored the failure cannot end the run without error.
  const io::finish_report r = io::finish_outputs(true);
  EXPECT_FALSE(r.success);
  ASSERT_FALSE(r.failures.empty());
  EXPECT_NE(r.failures[0].find("big.bin"), std::string::npos);
  EXPECT_EQ(read_file("big.bin"), "earlier");
  EXPECT_EQ(listing(dir()), std::vector<std::string>{"big.bin"});
}

// A limit on the size of a file (ulimit -f), with SIGXFSZ ignored as the programs ignore it: the
// write fails with a message that names the file and the limit, the run has met a shortage, and
// nothing partial is put in place.
TEST_F(OutputFiles, ALimitOnTheSizeOfAFileIsAShortageThatNamesTheFileAndTheLimit) {
  write_file("big.bin", "earlier");
  struct sigaction was {};
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &was);
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  io::begin_run();
  io::open_spec how = text("big.bin", io::status_t::replace);
  how.access = io::access_t::stream;
  how.form = io::form_t::unformatted;
  ASSERT_EQ(io::open(20, how), 0);
  rlimit limit = before;
  limit.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  const std::string block(600000, 'x');
  const std::int32_t s = io::write_bytes(20, block.data(), block.size());
  setrlimit(RLIMIT_FSIZE, &before);
  sigaction(SIGXFSZ, &was, nullptr);
  EXPECT_EQ(s, io::ios_file_too_large);
  EXPECT_TRUE(io::is_shortage(s));
  const std::string cause = "The limit on the size of a file is reached: file 'big.bin' cannot grow beyond the 64 KB "
                            "the run may write to one file (ulimit -f)";
  EXPECT_EQ(io::last_message(), cause + " (" + std::strerror(EFBIG) + ")");
  EXPECT_EQ(io::shortage(), io::shortage_t::file_size);
  EXPECT_EQ(io::shortage_cause(), cause);
  io::close(20);
  const io::finish_report r = io::finish_outputs(true);
  EXPECT_FALSE(r.success);
  EXPECT_EQ(read_file("big.bin"), "earlier");
  EXPECT_EQ(listing(dir()), std::vector<std::string>{"big.bin"});
}

// No descriptor left (ulimit -n): opening a file the run reads, making a new one and claiming a
// work file all fail as a shortage that names the file and the limit; nothing is left behind.
TEST_F(OutputFiles, NoDescriptorLeftIsAShortageThatNamesTheFileAndTheLimit) {
  write_file("in.txt", "read\n");
  io::begin_run();
  // The lowest free descriptor becomes the limit: every open from now on finds none.
  vz::test::no_free_descriptor none;
  const int probe = none.limit();
  ASSERT_GE(probe, 0);
  io::open_spec claim = text("work.tmp", io::status_t::new_file);
  claim.claim = true;
  const struct {
    const char* what;
    io::open_spec how;
    const char* file;
  } opens[] = {{"an input", text("in.txt", io::status_t::old_file, io::action_t::read), "in.txt"},
               {"a new file", text("out.txt", io::status_t::replace), "out.txt"},
               {"a claimed work file", claim, "work.tmp"}};
  std::vector<std::int32_t> got;
  std::vector<std::string> messages;
  for (const auto& o : opens) {
    got.push_back(io::open(20, o.how));
    messages.push_back(io::last_message());
  }
  none.restore();
  for (std::size_t k = 0; k < got.size(); ++k) {
    SCOPED_TRACE(opens[k].what);
    EXPECT_EQ(got[k], io::ios_no_descriptor);
    EXPECT_EQ(messages[k], "Too many open files: file '" + std::string(opens[k].file) +
                               "' cannot be opened, since the run may have only " + std::to_string(probe) +
                               " files open at once (ulimit -n)");
  }
  EXPECT_EQ(io::shortage(), io::shortage_t::descriptors);
  EXPECT_EQ(io::shortage_cause(), messages[0]);
  EXPECT_FALSE(io::is_open(20));
  io::finish_outputs(false);
  EXPECT_EQ(listing(dir()), std::vector<std::string>{"in.txt"});
}

// A folder that holds files of the run's own, moved away while the run goes (and another made at
// its path): the run's names there still mean its own files, but none is opened again, made or
// put in place; the end removes the temporaries in the moved folder, leaves the new one as it
// is, and keeps a LOG there that waits to replace an earlier one.
TEST_F(OutputFiles, AFolderMovedAwayTakesNoNewFileAndPublishesNone) {
  fs::create_directory("sub");
  write_file("sub/earlier.log", "an earlier LOG\n");
  io::begin_run();
  ASSERT_EQ(io::open(30, text("sub/earlier.log", io::status_t::replace)), 0);
  io::set_log(30);
  ASSERT_TRUE(io::log_waits());
  ASSERT_EQ(io::write_line(30, "the LOG"), 0);
  ASSERT_EQ(io::open(20, text("sub/result.txt", io::status_t::replace)), 0);
  write_and_close(20, {"a result"});
  fs::rename("sub", "sub.moved");
  fs::create_directory("sub");
  const std::string folder = fs::canonical(dir()).string() + "/sub";
  const std::string moved_message = "The folder '" + folder +
                                    "' of file 'sub/result.txt' was moved or replaced while the run went on: the "
                                    "run's files there are not where it made them";
  EXPECT_EQ(io::open(20, text("sub/result.txt", io::status_t::old_file)), io::ios_folder_moved);
  EXPECT_EQ(io::last_message(), moved_message);
  EXPECT_EQ(io::shortage(), io::shortage_t::folder_moved);
  EXPECT_EQ(io::shortage_cause(), moved_message);
  EXPECT_EQ(io::open(20, text("sub/other.txt", io::status_t::replace)), io::ios_folder_moved);
  io::open_spec claim = text("sub/work.tmp", io::status_t::new_file);
  claim.claim = true;
  EXPECT_EQ(io::open(20, claim), io::ios_folder_moved);
  // The same names through an absolute path: the same files.
  EXPECT_EQ(io::open(20, text(folder + "/result.txt", io::status_t::old_file)), io::ios_folder_moved);
  ASSERT_EQ(io::write_line(30, "its last line"), 0);
  ASSERT_EQ(io::close(30), 0);
  const io::finish_report r = io::finish_outputs(true);
  EXPECT_FALSE(r.success);
  ASSERT_FALSE(r.failures.empty());
  EXPECT_EQ(r.failures[0], moved_message);
  EXPECT_EQ(listing(dir() / "sub"), std::vector<std::string>{});
  EXPECT_EQ(listing(dir() / "sub.moved"), std::vector<std::string>{"earlier.log"});
  EXPECT_EQ(read_file("sub.moved/earlier.log"), "the LOG\nits last line\n");
}

// The run's own folder, held from the start of the run: moved away, it takes no new file, and the
// end removes the run's temporaries from it wherever it is.
TEST_F(OutputFiles, TheRunsFolderMovedAwayTakesNoNewFile) {
  fs::create_directory("run");
  fs::current_path("run");
  io::begin_run();
  ASSERT_EQ(io::open(20, text("result.txt", io::status_t::replace)), 0);
  write_and_close(20, {"a result"});
  io::open_spec claim = text("work.tmp", io::status_t::new_file);
  claim.claim = true;
  ASSERT_EQ(io::open(21, claim), 0);
  fs::rename(dir() / "run", dir() / "run.moved");
  fs::create_directory(dir() / "run");
  EXPECT_EQ(io::open(22, text("next.txt", io::status_t::replace)), io::ios_folder_moved);
  EXPECT_NE(io::last_message().find("/run' of file 'next.txt' was moved or replaced"), std::string::npos)
      << io::last_message();
  ASSERT_EQ(io::close(21, io::close_t::remove), 0);
  EXPECT_FALSE(io::finish_outputs(true).success);
  fs::current_path(dir());
  EXPECT_EQ(listing(dir() / "run"), std::vector<std::string>{});
  EXPECT_EQ(listing(dir() / "run.moved"), std::vector<std::string>{});
}

// A folder of the run's files that moves away and back again while the run goes, with another
// folder standing at its path in between (as a user's "mv sub sub.away; mkdir sub" and back, again
// and again): the run makes, opens again and removes its work files and temporaries in the folder
// it holds, wherever that folder is at the moment; a step that finds the folder away is refused
// as a moved folder; and nothing of the run's ever lands in the folder that stood at the path
// meanwhile. (The run holds a result in the folder throughout, so that it never lets go of it.)
TEST_F(OutputFiles, FilesOfTheRunAreMadeInTheFolderItHoldsWhileThatFolderMoves) {
  fs::create_directory("sub");
  io::begin_run();
  ASSERT_EQ(io::open(30, text("sub/held.txt", io::status_t::replace)), 0);
  write_and_close(30, {"held"});
  std::atomic<bool> stop{false};
  std::atomic<int> swaps{0};
  std::atomic<int> steps{0};
  std::vector<std::string> strays;  // names found in the folder that stood at the path
  // One swap for each step of the run at most: on a machine of few cores the swapper would
  // otherwise keep the folder away for nearly every step.
  std::thread swapper([&] {
    std::error_code ec;
    int seen = -1;
    while (!stop.load()) {
      if (steps.load() == seen) {
        std::this_thread::yield();
        continue;
      }
      seen = steps.load();
      if (::rename("sub", "sub.away") != 0) continue;
      ::mkdir("sub", 0777);
      for (const auto& e : fs::directory_iterator("sub", ec)) strays.push_back(e.path().filename().string());
      fs::remove_all("sub", ec);
      ::rename("sub.away", "sub");
      swaps.fetch_add(1);
    }
  });
  const auto allowed = [](std::int32_t s) { return s == io::ios_ok || s == io::ios_folder_moved; };
  int made = 0, refused = 0;
  std::vector<std::string> failures;
  // At least 4000 steps, and on until the swapper has had its turns: on a loaded machine, or
  // with both threads on one core, the steps can outrun it for a long while (a bound on the
  // steps keeps a swapper that never runs from hanging the test; the counts below then fail).
  for (int k = 0; (k < 4000 || swaps.load() <= 10 || refused == 0) && k < 400000 && failures.size() < 5; ++k) {
    steps.fetch_add(1);
    // A work file claimed at its name, written and removed.
    io::open_spec claim = text("sub/work.tmp", io::status_t::new_file);
    claim.claim = true;
    std::int32_t s = io::open(20, claim);
    if (!allowed(s)) failures.push_back("claim: " + io::last_message());
    if (s == io::ios_ok) {
      ++made;
      if (io::write_line(20, "work") != 0) failures.push_back("claim, write: " + io::last_message());
      if (io::close(20, io::close_t::remove) != 0) failures.push_back("claim, remove: " + io::last_message());
    } else {
      ++refused;
    }
    // A new file under its temporary, opened again by its name, read and removed.
    s = io::open(21, text("sub/out.tmp", io::status_t::replace));
    if (!allowed(s)) failures.push_back("new file: " + io::last_message());
    if (s != io::ios_ok) continue;
    ++made;
    if (io::write_line(21, "out") != 0 || io::close(21) != 0) failures.push_back("new file, write: " + io::last_message());
    s = io::open(21, text("sub/out.tmp", io::status_t::old_file, io::action_t::read));
    if (!allowed(s)) failures.push_back("opened again: " + io::last_message());
    std::string line;
    if (s == io::ios_ok && (io::read_line(21, line) != 0 || line != "out")) failures.push_back("read: '" + line + "'");
    if (s == io::ios_ok) {
      if (io::close(21, io::close_t::remove) != 0) failures.push_back("removed: " + io::last_message());
    } else if (io::remove_file("sub/out.tmp") != 0) {
      failures.push_back("removed by name: " + io::last_message());
    }
  }
  stop.store(true);
  swapper.join();
  EXPECT_EQ(failures, std::vector<std::string>{});
  EXPECT_EQ(strays, std::vector<std::string>{});
  // The test saw both: steps done and steps refused while the folder was away.
  EXPECT_GT(swaps.load(), 10);
  EXPECT_GT(made, 0);
  EXPECT_GT(refused, 0);
  ASSERT_TRUE(fs::is_directory("sub"));
  io::finish_outputs(false);
  EXPECT_EQ(listing(dir() / "sub"), std::vector<std::string>{});
}

// The folder swap of a user ("mv sub sub.away; mkdir sub") at the moment the run time has found
// its held folder still in place and goes on to use it (the seam after the check), once.
bool swap_armed = false;
void swap_folder_once() {
  if (!swap_armed) return;
  swap_armed = false;
  ASSERT_EQ(::rename("sub", "sub.away"), 0);
  ASSERT_EQ(::mkdir("sub", 0777), 0);
}

// A folder of the run's files moved away just after the run found it in place: what the run
// does next with its own files (opening its own version of a file again, claiming a work file,
// making a temporary) is done in the folder it holds, wherever that is now, never at the path in
// the folder that stands there since; the steps after it find the folder moved.
TEST_F(OutputFiles, AFolderMovedJustAfterItWasFoundInPlaceStillGetsTheRunsOwnFiles) {
  struct step {
    const char* what;
    std::function<std::int32_t()> act;
    std::vector<std::string> in_held;  // the run's names in the held folder after it (but held.txt's temporary)
  };
  const step steps[] = {
      {"its own version opened again",
       [] {
         const std::int32_t s = io::open(21, text("sub/out.tmp", io::status_t::old_file, io::action_t::read));
         std::string line;
         if (s == io::ios_ok && (io::read_line(21, line) != 0 || line != "out")) return std::int32_t{-1};
         return s;
       },
       {".out.tmp.vz"}},
      {"a work file claimed at its name",
       [] {
         io::open_spec claim = text("sub/work.tmp", io::status_t::new_file);
         claim.claim = true;
         const std::int32_t s = io::open(22, claim);
         return s == io::ios_ok ? io::write_line(22, "work") : s;
       },
       {".out.tmp.vz", "work.tmp"}},
      {"a new file made under its temporary",
       [] {
         const std::int32_t s = io::open(24, text("sub/new.txt", io::status_t::replace));
         return s == io::ios_ok ? io::write_line(24, "new") : s;
       },
       {".new.txt.vz", ".out.tmp.vz"}},
  };
  for (const step& c : steps) {
    SCOPED_TRACE(c.what);
    vz::state::reset_all();
    fs::remove_all("sub");
    fs::remove_all("sub.away");
    fs::create_directory("sub");
    io::begin_run();
    // A result held in the folder throughout, and a file of the run's waiting there.
    ASSERT_EQ(io::open(30, text("sub/held.txt", io::status_t::replace)), 0);
    write_and_close(30, {"held"});
    ASSERT_EQ(io::open(21, text("sub/out.tmp", io::status_t::replace)), 0);
    write_and_close(21, {"out"});
    vz::io::folders::g_after_check = &swap_folder_once;
    swap_armed = true;
    EXPECT_EQ(c.act(), io::ios_ok) << io::last_message();
    EXPECT_FALSE(swap_armed) << "the folder was not checked";
    vz::io::folders::g_after_check = nullptr;
    EXPECT_EQ(listing(dir() / "sub"), std::vector<std::string>{}) << "a file of the run at the path";
    std::vector<std::string> held;
    for (const std::string& n : listing(dir() / "sub.away"))
      if (n.rfind(".held.txt.vz", 0) != 0) held.push_back(n[0] == '.' ? n.substr(0, n.rfind(".vz") + 3) : n);
    EXPECT_EQ(held, c.in_held);
    // From now on the folder is away: no new file of the run goes there or to the path.
    EXPECT_EQ(io::open(23, text("sub/next.txt", io::status_t::replace)), io::ios_folder_moved);
    // The work file goes as the run removes it.
    if (io::is_open(22)) { EXPECT_EQ(io::close(22, io::close_t::remove), io::ios_ok) << io::last_message(); }
    io::close_all();
    io::finish_outputs(false);
    EXPECT_EQ(listing(dir() / "sub"), std::vector<std::string>{});
    EXPECT_EQ(listing(dir() / "sub.away"), std::vector<std::string>{});
  }
}

// A folder replaced by a link to another folder while the run goes: its names still mean the
// run's files in the folder it resolved them in, which it does not put in place; nothing is
// made or left in the folder the link leads to.
TEST_F(OutputFiles, AFolderReplacedByALinkTakesNoFileOfTheRun) {
  fs::create_directory("out");
  fs::create_directory("elsewhere");
  io::begin_run();
  ASSERT_EQ(io::open(20, text("out/result.txt", io::status_t::replace)), 0);
  write_and_close(20, {"a result"});
  fs::rename("out", "out.old");
  fs::create_directory_symlink("elsewhere", "out");
  EXPECT_EQ(io::open(20, text("out/result.txt", io::status_t::old_file)), io::ios_folder_moved);
  EXPECT_EQ(io::open(20, text("out/other.txt", io::status_t::replace)), io::ios_folder_moved);
  EXPECT_FALSE(io::finish_outputs(true).success);
  EXPECT_EQ(listing(dir() / "out.old"), std::vector<std::string>{});
  EXPECT_EQ(listing(dir() / "elsewhere"), std::vector<std::string>{});
}

// A file whose folder refused its temporary is copied into its folder when it is put in place; a
// disk that is full by then fails the copy as a full disk, with the message that names the file
// and the disk and the status of a full disk, both when the file is closed and at the end of a run.
TEST_F(OutputFiles, AFullDiskMetWhileAFileIsCopiedIntoItsFolderIsAFullDisk) {
  vz::test::scratch_mount m(dir() / "ro", "64k");
  if (!m.mounted() || !m.make_read_only()) GTEST_SKIP() << "needs the right to mount a tmpfs";
  const std::string disk = fs::canonical(dir() / "ro").string();
  const auto full_disk = [&](const std::string& message, const std::string& file) {
    EXPECT_EQ(message, "The disk is full: no room to write file '" + file + "' on the disk mounted at '" + disk +
                           "' (" + std::strerror(ENOSPC) + ")");
  };
  // Outside a run: put in place when closed.
  ASSERT_EQ(io::open(20, text("ro/closed.txt", io::status_t::replace)), 0) << io::last_message();
  ASSERT_EQ(io::write_line(20, "its line"), 0);
  ASSERT_EQ(io::flush(20), 0);
  ASSERT_TRUE(m.make_writable());
  io::fail_writes_after(0, ENOSPC);
  EXPECT_EQ(io::close(20), io::ios_disk_full);
  full_disk(io::last_message(), "ro/closed.txt");
  full_disk(io::write_failure(), "ro/closed.txt");
  io::fail_writes_after(-1, 0);
  EXPECT_EQ(listing(dir() / "ro"), std::vector<std::string>{});
  // In a run: at its end.
  vz::state::reset_all();
  ASSERT_TRUE(m.make_read_only());
  io::begin_run();
  ASSERT_EQ(io::open(20, text("ro/result.txt", io::status_t::replace)), 0) << io::last_message();
  write_and_close(20, {"result"});
  ASSERT_TRUE(m.make_writable());
  io::fail_writes_after(0, ENOSPC);
  const io::finish_report r = io::finish_outputs(true);
  io::fail_writes_after(-1, 0);
  EXPECT_FALSE(r.success);
  ASSERT_EQ(r.failures.size(), 1U);
  full_disk(r.failures[0], "ro/result.txt");
  EXPECT_EQ(listing(dir() / "ro"), std::vector<std::string>{});
}

// A folder that refuses new files: a work file that the run deletes is written elsewhere; a result
// that would have to be put there fails the end of the run with a message naming it.
TEST_F(OutputFiles, AReadOnlyFolderHoldsNoTemporaries) {
  // Read-only for root too: a file system of the test's own, remounted read-only; without the
  // right to mount, a folder without write permission (which root ignores).
  vz::test::scratch_mount m(dir() / "ro", "64k");
  if (m.mounted()) {
    ASSERT_TRUE(m.make_read_only());
  } else {
    if (::geteuid() == 0) GTEST_SKIP() << "needs the right to mount a tmpfs, or a user other than root";
    fs::permissions("ro", fs::perms::owner_read | fs::perms::owner_exec);
  }
  io::begin_run();
  ASSERT_EQ(io::open(20, text("ro/work.tmp", io::status_t::replace)), 0) << io::last_message();
  write_and_close(20, {"work"});
  ASSERT_EQ(io::open(21, text("ro/work.tmp", io::status_t::old_file, io::action_t::read)), 0);
  EXPECT_EQ(read_unit_text(21), "work\n");
  ASSERT_EQ(io::close(21, io::close_t::remove), 0);
  ASSERT_EQ(io::open(20, text("ro/result.txt", io::status_t::replace)), 0);
  write_and_close(20, {"result"});
  const io::finish_report r = io::finish_outputs(true);
  EXPECT_FALSE(r.success);
  ASSERT_EQ(r.failures.size(), 1U);
  EXPECT_NE(r.failures[0].find("result.txt"), std::string::npos);
  if (!m.mounted()) fs::permissions("ro", fs::perms::owner_all);
  EXPECT_TRUE(fs::is_empty("ro"));
}

// Files exchanged with another process while both run are put in place as each is closed, also in
// a run; a copy is one output too.
TEST_F(OutputFiles, HandOverFolderAndCopies) {
  fs::create_directory("servant");
  io::begin_run();
  io::hand_over_folder("servant");
  ASSERT_EQ(io::open(20, text("servant/job.txt", io::status_t::replace)), 0);
  write_and_close(20, {"job"});
  EXPECT_EQ(read_file("servant/job.txt"), "job\n");
  ASSERT_EQ(io::write_file("servant/stop", "slave-stop\n"), 0);
  EXPECT_EQ(read_file("servant/stop"), "slave-stop\n");
  // A copy of a file of the run's own (not yet in place) into the folder, and out of it.
  ASSERT_EQ(io::open(20, text("mine.txt", io::status_t::replace)), 0);
  write_and_close(20, {"mine"});
  ASSERT_EQ(io::copy_file("mine.txt", "servant/mine.txt"), 0);
  EXPECT_EQ(read_file("servant/mine.txt"), "mine\n");
  ASSERT_EQ(io::copy_file("servant/job.txt", "copy.txt"), 0);
  EXPECT_FALSE(fs::exists("copy.txt"));
  EXPECT_EQ(io::copy_file("nothing.txt", "copy2.txt"), io::ios_os_error);
  ASSERT_TRUE(io::finish_outputs(true).success);
  EXPECT_EQ(read_file("copy.txt"), "job\n");
  EXPECT_EQ(read_file("mine.txt"), "mine\n");
  EXPECT_FALSE(fs::exists("copy2.txt"));
}

// An output reserved for another process to fill: the path is beside the name, and what the other
// process leaves there is published with the run's results.
TEST_F(OutputFiles, ReservedOutputForAnotherProcess) {
  io::begin_run();
  std::string path;
  ASSERT_EQ(io::reserve_output("expected.sl4", path), 0);
  EXPECT_NE(path, "expected.sl4");
  EXPECT_TRUE(fs::exists(path));
  { std::ofstream(path, std::ios::trunc) << "filled"; }
  EXPECT_EQ(io::disk_path("expected.sl4"), path);
  ASSERT_TRUE(io::finish_outputs(true).success);
  EXPECT_EQ(read_file("expected.sl4"), "filled");
}

// The module reset removes what the process left waiting (a test's or an abandoned run's).
TEST_F(OutputFiles, ResetRemovesWhatWasWaiting) {
  io::begin_run();
  ASSERT_EQ(io::open(20, text("w.txt", io::status_t::replace)), 0);
  ASSERT_EQ(io::write_line(20, "x"), 0);
  io::reset();
  EXPECT_FALSE(io::run_begun());
  EXPECT_TRUE(fs::is_empty(dir()));
}

}  // namespace VZ_TEST_FILE
}  // namespace

namespace {
namespace VZ_TEST_FILE {

// Output names made at random from the pieces that go wrong ("..", ".", a trailing "/", links to
// folders and files, dangling links, a folder, very long names): each is refused with a message
// or written safely: the file ends at the name's place as a regular file holding what was written,
// and nothing else changes; no temporary stays.
TEST_F(OutputFiles, RandomOutputNamesAreRefusedOrWrittenSafely) {
  fs::create_directories("run/sub");
  fs::create_directories("outside");
  write_file("outside/precious.txt", "precious");
  fs::create_directory_symlink("../outside", "run/link-to-folder");
  fs::create_symlink("../outside/precious.txt", "run/link-to-file");
  fs::create_symlink("nowhere", "run/dangling");
  fs::current_path("run");
  const std::vector<std::string> pieces{"..",   ".",      "sub",       "link-to-folder", "link-to-file", "dangling",
                                        "new",  "a b",    "é",         std::string(250, 'n'), std::string(300, 'm'),
                                        "sub/", "x.sl4", "-", "..."};
  std::uint64_t seed = 12345;
  auto next = [&seed](std::size_t n) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::size_t>((seed >> 33) % n);
  };
  int written = 0, refused = 0;
  for (int k = 0; k < 400; ++k) {
    std::string name;
    const std::size_t parts = 1 + next(3);
    for (std::size_t p = 0; p < parts; ++p) name += (p > 0 ? "/" : "") + pieces[next(pieces.size())];
    if (next(5) == 0) name += "/";
    SCOPED_TRACE(name);
    // Only names inside the test's folder (".." twice would leave it).
    std::error_code ec;
    const std::string where = fs::weakly_canonical(fs::absolute(name), ec).string();
    if (ec || where.rfind(fs::canonical(dir()).string(), 0) != 0) continue;
    io::reset();
    io::begin_run();
    const std::int32_t s = io::open(20, text(name, io::status_t::replace));
    if (s != 0) {
      ++refused;
      EXPECT_FALSE(io::last_message().empty());
      EXPECT_FALSE(io::is_open(20));
      continue;
    }
    ASSERT_EQ(io::write_line(20, "w"), 0);
    ASSERT_EQ(io::close(20), 0);
    const io::finish_report r = io::finish_outputs(true);
    if (!r.success) {
      ++refused;  // refused when put in place (a name too long for its folder, say)
      EXPECT_FALSE(r.failures.empty());
      continue;
    }
    ++written;
    struct stat ls{};
    ASSERT_EQ(::lstat(name.c_str(), &ls), 0) << "not at its place";
    EXPECT_TRUE(S_ISREG(ls.st_mode));
    EXPECT_EQ(read_file(name), "w\n");
    fs::remove(name);
  }
  io::reset();
  fs::current_path(dir());
  EXPECT_GT(written, 50);
  EXPECT_GT(refused, 50);
  // What the links point to is as it was (a link itself may have been replaced by a result).
  EXPECT_EQ(read_file("outside/precious.txt"), "precious");
  for (const auto& e : fs::recursive_directory_iterator(dir()))
    EXPECT_EQ(e.path().filename().string().find(".vz"), std::string::npos) << e.path() << " was left";
}

}  // namespace VZ_TEST_FILE
}  // namespace
