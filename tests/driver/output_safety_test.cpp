// Both programs on copies of their kit examples, as separate processes: a run writes its results
// whole or not at all. A failed or stopped rerun leaves every earlier result byte for byte; a
// link at an output's name is replaced, never written through; a device, a named pipe or a folder
// there is refused; no output takes the LOG's name; two runs at once in one folder each end with
// complete files; a full disk and a read-only run folder end as they should.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/os_process.hpp"
#include "driver/model_program.hpp"
#include "models/agrolat/program.hpp"
#include "models/agrolat_noAdapt_ghg/program.hpp"
#include "modelkit/kit_test_util.hpp"
#include "support/run_program.hpp"
#include "support/scratch_mount.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;
using vz::test::put_file;
using vz::test::slurp_file;
using files = std::map<std::string, std::string>;


files snapshot(const fs::path& folder) { return vz::test::folder_snapshot(folder); }
using vz::test::names_in;

std::string edited(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The headers of a Header Array file, all read back through the Header Array reader: empty when
// the file cannot be read whole.
std::vector<std::string> readable_headers(const fs::path& file, std::int32_t unit) {
  kit_test::ha_file f(unit, file.string());
  if (!f.ok()) return {};
  std::vector<std::string> h = f.headers();
  for (const std::string& name : h)
    if (f.dims(name).empty() && !f.has(name)) return {};
  return h;
}

// The result files a LOG names: the Solution and SLC files and the new updated data files.
std::vector<std::string> results_named(const std::string& log) {
  std::vector<std::string> r;
  for (const std::string lead : {" (Solution file is '", " (SLC file is '", " (Opened new header file '"}) {
    for (std::size_t at = log.find(lead); at != std::string::npos; at = log.find(lead, at + 1)) {
      const std::size_t from = at + lead.size(), to = log.find('\'', from);
      const std::string name = log.substr(from, to - from);
      const std::string ext = fs::path(name).extension().string();
      if ((ext == ".sl4" || ext == ".slc" || ext == ".upd") && std::find(r.begin(), r.end(), name) == r.end())
        r.push_back(name);
    }
  }
  return r;
}

class OutputSafety : public vz::test::VzTest, public ::testing::WithParamInterface<const vz::model_program*> {
 protected:
  std::string name() const { return std::string(GetParam()->name); }
  std::string binary() const { return (fs::path(VZ_MODELS_BINARY_DIR) / name() / name()).string(); }
  fs::path examples() const { return fs::path(VZ_SOURCE_DIR) / "models" / name() / "examples"; }
  void copy_examples(const fs::path& to) const {
    fs::create_directories(to);
    for (const auto& e : fs::directory_iterator(examples()))
      fs::copy_file(e.path(), to / e.path().filename(), fs::copy_options::overwrite_existing);
  }
  vz::test::program_run run(const fs::path& folder, const std::vector<std::string>& words,
                            vz::test::run_options o = {}) const {
    o.workdir = folder;
    if (o.time_limit == 60.0) o.time_limit = 120.0;
    const auto r = vz::test::run_program(binary(), words, o);
    EXPECT_FALSE(r.timed_out);
    EXPECT_NE(r.exit_code, 4) << "an internal error";
    EXPECT_LT(r.exit_code, 128) << "ended by a signal";
    return r;
  }
};

// A rerun that fails (a mistake in the Command file) or is stopped (SIGTERM, SIGHUP as when its
// terminal closes, or SIGPIPE as when the reader of its output goes, while it solves)
// leaves every earlier result as it was, and in the folder nothing of its own but its LOG, which
// says which results were kept from before; the failure is named on the standard error stream.
TEST_P(OutputSafety, AFailedOrStoppedRerunLeavesEveryEarlierResult) {
  const fs::path folder = dir() / "run";
  copy_examples(folder);
  ASSERT_EQ(run(folder, {"-cmf", "gragg.cmf", "-los", "gragg.log"}).exit_code, 0);
  const files earlier = snapshot(folder);
  const std::vector<std::string> names = names_in(folder);
  for (const char* result : {"gragg.sl4", "gragg.slc", "gragg-landdata.upd"}) ASSERT_TRUE(earlier.count(result)) << result;
  const std::string good_cmf = earlier.at("gragg.cmf");

  struct failure {
    const char* what;
    std::string cmf;
    std::function<bool()> signal_if;
    const char* message;
    const char* cause;  // what the line on the standard error stream says of it
    int signal = SIGTERM;
  };
  // Stopped while the simulation solves (its first work file of a step is there).
  const auto solving = [folder] {
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().filename().string().find(".uc5.vz") != std::string::npos) return true;
    return false;
  };
  const failure cases[] = {
      {"a mistake in the Command file", edited(good_cmf, "shock p_POP = uniform 10 ;", "shock p_NOSUCH = uniform 10 ;"),
       {}, "(E-Unknown variable)", "'p_NOSUCH' is not one of the variables"},
      {"stopped by SIGTERM", good_cmf, solving, "(E-Run stopped by a signal)", "stopped by signal 15 (SIGTERM)"},
      {"stopped by SIGHUP", good_cmf, solving, "(E-Run stopped by a signal)", "stopped by signal 1 (SIGHUP)", SIGHUP},
      {"stopped by SIGPIPE", good_cmf, solving, "(E-Run stopped by a signal)", "stopped by signal 13 (SIGPIPE)",
       SIGPIPE},
  };
  for (const failure& c : cases) {
    SCOPED_TRACE(c.what);
    put_file(folder / "gragg.cmf", c.cmf);
    vz::test::run_options o;
    if (c.signal_if) {
      o.signal = c.signal;
      o.signal_if = c.signal_if;
    }
    const auto r = run(folder, {"-cmf", "gragg.cmf", "-los", "gragg.log"}, o);
    EXPECT_EQ(r.exit_code, 1);
    const std::string log = slurp_file(folder / "gragg.log");
    EXPECT_NE(log.find(c.message), std::string::npos) << log;
    EXPECT_NE(log.find("(The program terminated with an error.)"), std::string::npos);
    EXPECT_NE(log.find("; the file of this name from before is unchanged.)"), std::string::npos) << log;
    EXPECT_EQ(r.err.rfind("The run failed: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.cause), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("see the LOG file 'gragg.log'"), std::string::npos) << r.err;
    for (const auto& [file, bytes] : earlier) {
      if (file == "gragg.log" || file == "gragg.cmf") continue;
      EXPECT_EQ(slurp_file(folder / file), bytes) << file << " changed";
    }
    EXPECT_EQ(names_in(folder), names) << "a file was left or removed";
  }
  put_file(folder / "gragg.cmf", good_cmf);
}

// A rerun that ends as a success before it has any result (the LU tuning of "VZLUOptimize = yes ;",
// the LU alternatives test of debug switch 177 under the classic LU) writes none: every earlier
// result stays byte for byte, a user's files at the names of the run's work files are kept, and
// nothing new is left in the folder but the LOG, which says what the run did and what it did not
// write.
TEST_P(OutputSafety, ARunEndingBeforeItsResultsKeepsEveryEarlierResult) {
  const fs::path folder = dir() / "run";
  copy_examples(folder);
  ASSERT_EQ(run(folder, {"-cmf", "johansen.cmf", "-los", "johansen.log"}).exit_code, 0);
  // Files of the user's at the names of the run's work files.
  for (const char* work : {"johansen.pwk", "johansen.swk", "johansen.rdt", "johansen.exs"})
    put_file(folder / work, std::string("the user's own ") + work + "\n");
  const files earlier = snapshot(folder);
  for (const char* result : {"johansen.sl4", "johansen.slc", "johansen-landdata.upd", "johansen-markets.upd"})
    ASSERT_TRUE(earlier.count(result)) << result;
  const std::vector<std::string> names = names_in(folder);
  const std::string good_cmf = earlier.at("johansen.cmf");
  struct early_end {
    const char* what;
    const char* statements;
    std::vector<std::string> words;
    const char* done;  // what the LOG says the run did
    const char* said;  // and that it ended before its results
  };
  const early_end cases[] = {
      {"the LU tuning", "VZLUOptimize = yes ;\n", {}, "Recommended input settings are:",
       " (The LU tuning (VZLUOptimize = yes ;) has ended the run after its first LU.)\n"},
      {"the LU alternatives test", "OrvanteLU = no ;\n", {"-deb=177"}, "CPU for LU decomp of LHS using MA48 was",
       " (The LU alternatives test (debug switch 177) has ended the run after its first LU.)\n"},
  };
  for (const early_end& c : cases) {
    SCOPED_TRACE(c.what);
    put_file(folder / "johansen.cmf", good_cmf + c.statements);
    std::vector<std::string> words{"-cmf", "johansen.cmf", "-los", "johansen.log"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    const auto r = run(folder, words);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string log = slurp_file(folder / "johansen.log");
    EXPECT_NE(log.find(c.done), std::string::npos) << log;
    EXPECT_NE(log.find(c.said), std::string::npos) << log;
    EXPECT_NE(log.find(" (This run has no results: it writes none, and removes its work files.)"), std::string::npos);
    for (const char* result : {"johansen-landdata.upd", "johansen-markets.upd"})
      EXPECT_NE(log.find(std::string(" (Not written: file '") + result +
                         "'; the file of this name from before is unchanged.)"),
                std::string::npos)
          << result << "\n" << log;
    EXPECT_NE(log.find("(The program has completed without error.)"), std::string::npos);
    for (const auto& [file, bytes] : earlier) {
      if (file == "johansen.log" || file == "johansen.cmf") continue;
      EXPECT_EQ(slurp_file(folder / file), bytes) << file << " changed";
    }
    EXPECT_EQ(names_in(folder), names) << "a file was left (a work file, a temporary) or removed";
  }
  put_file(folder / "johansen.cmf", good_cmf);
}

// A servant's word typed by hand, in a folder that no master prepared (a kit folder with a user's
// files at the names of a servant's Running, Finished and Master Stop files, an empty folder, a
// folder that is not there): refused before the process writes anything, naming the word.
TEST_P(OutputSafety, AServantWordInAFolderNoMasterPreparedIsRefused) {
  const fs::path folder = dir() / "run";
  copy_examples(folder);
  for (const char* own : {"master-stop", "servant-running.ms0", "servant-finished.ms0", "servant-job.ms0"})
    put_file(folder / own, std::string("the user's own ") + own + "\n");
  fs::create_directories(folder / "empty");
  struct hand_run {
    const char* what;
    std::vector<std::string> words;
  };
  const hand_run cases[] = {
      {"the kit folder", {"-servant2=."}},
      {"the kit folder with more words", {"-servant3=.", "-nrp"}},
      {"an empty folder", {"-servant1=empty"}},
      {"a folder that is not there", {"-servant2=nowhere"}},
  };
  for (const hand_run& c : cases) {
    SCOPED_TRACE(c.what);
    const files before = snapshot(folder);
    const std::vector<std::string> names = names_in(folder), empty = names_in(folder / "empty");
    const auto r = run(folder, c.words);
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    EXPECT_NE((r.out + r.err).find("E-No master prepared the servant's folder"), std::string::npos) << r.out << r.err;
    EXPECT_NE(r.out.find("The word \"" + c.words[0].substr(0, c.words[0].find('=') + 1) + "\" is for a servant"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(snapshot(folder), before) << "a file changed";
    EXPECT_EQ(names_in(folder), names) << "a file was left or removed";
    EXPECT_EQ(names_in(folder / "empty"), empty);
    EXPECT_FALSE(fs::exists(folder / "nowhere"));
  }
}

// A debug switch's tearing with a tear case that does not fit the model's matrix ("-deb=259" with
// "tear-case = qelm61-reg ;") is the user's choice: a user error naming the case (exit 1, never
// the internal error's 4), with the earlier results kept.
TEST_P(OutputSafety, ATearCaseThatDoesNotFitIsAUserError) {
  const fs::path folder = dir() / "run";
  copy_examples(folder);
  ASSERT_EQ(run(folder, {"-cmf", "johansen.cmf", "-los", "johansen.log"}).exit_code, 0);
  const files earlier = snapshot(folder);
  const std::vector<std::string> names = names_in(folder);
  const std::string good_cmf = earlier.at("johansen.cmf");
  put_file(folder / "johansen.cmf", good_cmf + "tear-case = qelm61-reg ;\n");
  const auto r = run(folder, {"-cmf", "johansen.cmf", "-los", "johansen.log", "-deb=259"});
  EXPECT_EQ(r.exit_code, 1) << r.err;
  const std::string log = slurp_file(folder / "johansen.log");
  EXPECT_NE(log.find("(E-Tear-Case qelm61-reg: not bordered block-diagonal form)"), std::string::npos) << log;
  EXPECT_NE(log.find("%% The tear case \"qelm61-reg\" (tear-case = qelm61-reg ;) does not put"), std::string::npos)
      << log;
  EXPECT_NE(r.err.find("qelm61-reg"), std::string::npos) << r.err;
  for (const auto& [file, bytes] : earlier) {
    if (file == "johansen.log" || file == "johansen.cmf") continue;
    EXPECT_EQ(slurp_file(folder / file), bytes) << file << " changed";
  }
  EXPECT_EQ(names_in(folder), names) << "a file was left or removed";
  put_file(folder / "johansen.cmf", good_cmf);
}

// A symbolic link or a hard link at the name of each kind of output: the run replaces the link by
// its complete file, and what the link pointed to (or the other name of the file) keeps its bytes.
// A device node there is refused with a message naming it, and stays a device.
TEST_P(OutputSafety, LinksAndDevicesAtEachKindOfOutputName) {
  const fs::path folder = dir() / "run", outside = dir() / "outside";
  copy_examples(folder);
  fs::create_directories(outside);
  const char* kinds[] = {"johansen.sl4", "johansen.slc", "johansen-landdata.upd", "johansen.log"};
  const bool may_mknod = ::mknod((dir() / "probe").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  if (!may_mknod) std::cout << "[ skipped ] device nodes at output names: mknod needs root\n";
  fs::remove(dir() / "probe");
  for (const char* kind : kinds) {
    SCOPED_TRACE(kind);
    const fs::path at = folder / kind;
    const bool log_kind = fs::path(kind).extension() == ".log";
    const std::vector<std::string> words{"-cmf", "johansen.cmf", "-los", log_kind ? kind : "run.log"};
    // A symbolic link to a file outside the run's folder. Where the LOG goes, the file is an
    // earlier LOG (a LOG never replaces a file that is not one).
    fs::remove(at);
    std::string precious = std::string("precious ") + kind;
    if (log_kind) {
      ASSERT_EQ(run(folder, words).exit_code, 0);
      precious = slurp_file(at) + precious;
      fs::remove(at);
    }
    put_file(outside / "target", precious);
    fs::create_symlink(fs::relative(outside / "target", folder), at);
    ASSERT_EQ(run(folder, words).exit_code, 0);
    EXPECT_EQ(slurp_file(outside / "target"), precious);
    EXPECT_FALSE(fs::is_symlink(at));
    EXPECT_TRUE(fs::is_regular_file(at));
    if (!log_kind) { EXPECT_FALSE(readable_headers(at, 81).empty()); }
    // A hard link: the other name of the file (a snapshot of an earlier run) keeps its bytes.
    const std::string before = slurp_file(at);
    fs::remove(outside / "snapshot");
    fs::create_hard_link(at, outside / "snapshot");
    ASSERT_EQ(run(folder, words).exit_code, 0);
    EXPECT_EQ(slurp_file(outside / "snapshot"), before);
    EXPECT_FALSE(fs::equivalent(at, outside / "snapshot"));
    if (!log_kind) { EXPECT_FALSE(readable_headers(at, 82).empty()); }
    // A device node.
    if (!may_mknod) continue;
    fs::remove(at);
    ASSERT_EQ(::mknod(at.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    const auto r = run(folder, words);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(fs::is_character_file(at));
    // Where the LOG's own name is refused, the run's LOG is the one its line on the standard
    // error stream names.
    std::string log_name = "run.log";
    if (log_kind) {
      const std::string lead = "see the LOG file '";
      const std::size_t from = r.err.find(lead);
      ASSERT_NE(from, std::string::npos) << r.err;
      log_name = r.err.substr(from + lead.size(), r.err.find('\'', from + lead.size()) - from - lead.size());
      EXPECT_NE(log_name, kind);
    }
    const std::string log = slurp_file(folder / log_name);
    EXPECT_NE(log.find(std::string("'") + kind + "'"), std::string::npos) << log;
    EXPECT_NE(log.find(log_kind ? "would replace a file that is not a LOG file" : "It is not a regular file"),
              std::string::npos)
        << log;
    fs::remove(at);
  }
}

// An output that would take the LOG's name is refused before the run starts; the LOG is kept and
// says why, and the standard error stream names the error and the LOG.
TEST_P(OutputSafety, AnOutputNamedLikeTheLogIsRefused) {
  const fs::path folder = dir() / "run";
  copy_examples(folder);
  const std::string cmf = slurp_file(folder / "johansen.cmf");
  put_file(folder / "case.cmf", edited(cmf, "updated file LANDDATA = <cmf>-landdata.upd ;", "updated file LANDDATA = case.log ;"));
  struct Case {
    const char* what;
    std::vector<std::string> words;
    const char* log;
  };
  const Case cases[] = {
      {"the LOG named like an updated file", {"-cmf", "johansen.cmf", "-los", "johansen-landdata.upd"},
       "johansen-landdata.upd"},
      {"an updated file named like the LOG", {"-cmf", "case.cmf", "-los", "case.log"}, "case.log"},
      {"the same, the LOG in the terminal too", {"-cmf", "case.cmf", "-lon", "case.log"}, "case.log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = run(folder, c.words);
    EXPECT_EQ(r.exit_code, 1);
    const std::string log = slurp_file(folder / c.log);
    EXPECT_NE(log.find("It is the LOG file of this run."), std::string::npos) << log;
    EXPECT_NE(log.find("(E-New file would replace the LOG file)"), std::string::npos) << log;
    EXPECT_NE(log.find("(The program terminated with an error.)"), std::string::npos);
    EXPECT_EQ(r.err, std::string("The run failed: UNABLE TO CREATE NEW FILE '") + c.log +
                         "'. It is the LOG file of this run. Please choose another name. (E-New file would replace "
                         "the LOG file) - see the LOG file '" + c.log + "'\n");
    EXPECT_FALSE(fs::exists(folder / "johansen.sl4"));
  }
}

// Two runs of one Command file at once in one folder, with one LOG name and with two: every run
// that ends without error has every result its LOG names, complete; the last to end wins.
TEST_P(OutputSafety, TwoRunsAtOnceInOneFolder) {
  const fs::path reference = dir() / "reference", folder = dir() / "run";
  copy_examples(reference);
  ASSERT_EQ(run(reference, {"-cmf", "gragg.cmf", "-los", "gragg.log"}).exit_code, 0);
  const std::vector<std::string> wanted = results_named(slurp_file(reference / "gragg.log"));
  ASSERT_GE(wanted.size(), 3U);
  std::map<std::string, std::vector<std::string>> headers;
  for (const std::string& f : wanted) headers[f] = readable_headers(reference / f, 83);
  for (const bool same_log : {true, false}) {
    SCOPED_TRACE(same_log ? "one LOG name" : "two LOG names");
    fs::remove_all(folder);
    copy_examples(folder);
    const std::string logs[] = {"a.log", same_log ? "a.log" : "b.log"};
    std::vector<vz::os::child_process> runs;
    for (const std::string& log : logs)
      runs.emplace_back(binary(), std::vector<std::string>{binary(), "-cmf", "gragg.cmf", "-los", log}, folder.string());
    // Both runs end before any file is read: while one still runs, the LOG they share is its.
    int codes[2] = {-1, -1};
    for (std::size_t k = 0; k < 2; ++k) {
      ASSERT_TRUE(runs[k].started());
      codes[k] = runs[k].wait();
    }
    int succeeded = 0;
    for (std::size_t k = 0; k < 2; ++k) {
      const int code = codes[k];
      EXPECT_TRUE(code == 0 || code == 1) << code;
      if (code != 0) continue;
      ++succeeded;
      // A shared LOG is the last run's: it is this run's where both ended without error.
      if (!same_log || codes[1 - k] == 0) {
        const std::string log = slurp_file(folder / logs[k]);
        EXPECT_NE(log.find("(The program has completed without error.)"), std::string::npos);
        EXPECT_EQ(results_named(log), wanted);
      }
      for (const std::string& f : wanted) EXPECT_EQ(readable_headers(folder / f, 84), headers[f]) << f;
    }
    EXPECT_GE(succeeded, 1);
    for (const std::string& n : names_in(folder)) EXPECT_NE(n.front(), '.') << n << " was left";
  }
}

// A disk that fills up: the run ends with exit 1 and a message that says the disk is full and
// names the file and the disk; no result, partial or not, is left on it. On a tmpfs of the test's
// own where it may mount one, else with the I/O layer's seam that fails writes as a full disk would.
TEST_P(OutputSafety, AFullDiskEndsTheRunWithNoPartialResult) {
  const fs::path disk = dir() / "disk";
  vz::test::scratch_mount m(disk, "360k");
  const bool mounted = m.mounted();
  if (!mounted) {
    std::cout << "[ note ] no tmpfs (needs the right to mount): the full disk is the I/O layer's seam\n";
    ::setenv("VZ_TEST_FAIL_WRITES_AFTER", "150000", 1);
  }
  copy_examples(disk);
  const std::vector<std::string> inputs = names_in(disk);
  const auto r = run(disk, {"-cmf", "gragg.cmf", "-los", (dir() / "gragg.log").string()});
  ::unsetenv("VZ_TEST_FAIL_WRITES_AFTER");
  EXPECT_EQ(r.exit_code, 1);
  const std::string log = slurp_file(dir() / "gragg.log");
  EXPECT_NE(log.find("The disk is full: no room to write file '"), std::string::npos) << log;
  EXPECT_NE(log.find("mounted at '" + fs::canonical(mounted ? disk : fs::path(dir())).string()), std::string::npos)
      << log;
  EXPECT_NE(log.find("(The program terminated with an error.)"), std::string::npos);
  EXPECT_EQ(r.err.rfind("The run failed: The disk is full: no room to write file '", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("(E-"), std::string::npos) << r.err;
  EXPECT_EQ(names_in(disk), inputs) << "a result or a temporary was left";
}

// A run started on a full disk (its folder, where its LOG would be written): it cannot write even
// the temporary log that stands in for its LOG until the LOG is open. It stops at that first
// failure, leaves nothing on the disk, and its only line on the standard error stream says that
// the disk is full and which. On a tmpfs of the test's own, filled, where it may mount one; else
// with the I/O layer's seam (every write fails as on a full disk).
TEST_P(OutputSafety, ARunOnAFullDiskSaysSoInOneLineAndLeavesNothing) {
  const fs::path disk = dir() / "full";
  vz::test::scratch_mount m(disk, "1m");
  copy_examples(disk);
  if (m.mounted()) {
    const int fd = ::open((disk / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
  } else {
    std::cout << "[ note ] no tmpfs (needs the right to mount): the full disk is the I/O layer's seam\n";
    ::setenv("VZ_TEST_FAIL_WRITES_AFTER", "0", 1);
  }
  const std::vector<std::string> before = names_in(disk);
  const auto r = run(disk, {"-cmf", "johansen.cmf", "-los", "johansen.log"});
  ::unsetenv("VZ_TEST_FAIL_WRITES_AFTER");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(names_in(disk), before) << "a file was left";
  const std::string mounted = fs::canonical(m.mounted() ? disk : fs::path(dir())).string();
  // The seam names the disk of the folder the test's folder is on.
  const std::string lead = "The run failed: The disk is full: no room to write file '";
  EXPECT_EQ(r.err.rfind(lead, 0), 0U) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  if (m.mounted()) {
    EXPECT_NE(r.err.find("' on the disk mounted at '" + mounted + "' (E-The disk is full) (no LOG file was written)\n"),
              std::string::npos)
        << r.err;
  } else {
    EXPECT_NE(r.err.find("(E-The disk is full) (no LOG file was written)\n"), std::string::npos) << r.err;
  }
  // Stopped at its first failure: nothing after it is reported as another.
  for (const char* later : {"REWINDING", "ERROR RETURN FROM ROUTINE: CLSEQ", "While the run was stopping"})
    EXPECT_EQ(r.out.find(later), std::string::npos) << later << "\n" << r.out;
}

// A read-only run folder (read-only for root too, on a file system of the test's own) works when
// the LOG and every output are named in writable folders.
TEST_P(OutputSafety, AReadOnlyRunFolderWithOutputsElsewhere) {
  const fs::path ro = dir() / "ro", out = dir() / "out";
  vz::test::scratch_mount m(ro, "2m");
  if (!m.mounted() && ::geteuid() == 0) GTEST_SKIP() << "needs the right to mount a tmpfs, or a user other than root";
  copy_examples(ro);
  fs::create_directories(out);
  std::string cmf = slurp_file(ro / "johansen.cmf");
  for (const char* logical : {"LANDDATA", "MARKETS", "NUTRITION", "HEALTH"}) {
    std::string lower = logical;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const std::string line = std::string("updated file ") + logical + " = <cmf>-" + lower + ".upd ;";
    if (cmf.find(line) != std::string::npos)
      cmf = edited(cmf, line, std::string("updated file ") + logical + " = " + (out / ("ro-" + lower + ".upd")).string() + " ;");
  }
  cmf += "solution file = " + (out / "ro").string() + " ;\n";
  put_file(ro / "ro.cmf", cmf);
  if (m.mounted()) {
    ASSERT_TRUE(m.make_read_only());
  } else {
    fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec);
  }
  const auto r = run(ro, {"-cmf", "ro.cmf", "-los", (out / "ro.log").string()});
  if (!m.mounted()) fs::permissions(ro, fs::perms::owner_all);
  const std::string log = slurp_file(out / "ro.log");
  EXPECT_EQ(r.exit_code, 0) << log;
  for (const std::string& f : results_named(log)) EXPECT_FALSE(readable_headers(f, 85).empty()) << f;
  EXPECT_FALSE(readable_headers(out / "ro.sl4", 86).empty());
  EXPECT_FALSE(readable_headers(out / "ro.slc", 87).empty());
}

// A run whose LOG is to go to a read-only folder writes no LOG: the line it leaves on the error
// stream says so, rather than pointing to a file that is not there.
TEST_P(OutputSafety, ALogThatCannotBeWrittenIsNotPointedTo) {
  const fs::path ro = dir() / "ro";
  vz::test::scratch_mount m(ro, "2m");
  if (!m.mounted() && ::geteuid() == 0) GTEST_SKIP() << "needs the right to mount a tmpfs, or a user other than root";
  copy_examples(ro);
  if (m.mounted()) {
    ASSERT_TRUE(m.make_read_only());
  } else {
    fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec);
  }
  const auto r = run(ro, {"-cmf", "johansen.cmf", "-los", "johansen.log"});
  if (!m.mounted()) fs::permissions(ro, fs::perms::owner_all);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_FALSE(fs::exists(ro / "johansen.log"));
  EXPECT_EQ(r.err.rfind("The run failed: ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("E-"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("(no LOG file was written)"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("see the LOG file"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, OutputSafety,
                         ::testing::Values(&agrolat_program::description, &agrolat_noadapt_ghg_program::description),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace VZ_TEST_FILE
}  // namespace
