// Runs that end at an edge still end cleanly: a run under a limit on its address space (ulimit -v)
// ends by itself with exit 0 or with "E-Insufficient memory" and exit 1, an allocation that fails
// anywhere in a run ends it as the insufficient-memory stop, and a run that receives two or three
// signals in quick succession (as a time limit, a batch scheduler or a process-group kill sends
// them) finishes its clean-up: exit 1, its LOG kept, no temporaries, every earlier result as it
// was. A run started with hangups ignored (nohup) keeps ignoring them. A run short of what it
// needs (open files, room in a file under a limit on its size, its folder where it was) ends with
// exit 1 and one line on the standard error stream that names the shortage, never as an internal
// error, and leaves no temporary; a signal in the first milliseconds of a run ends it cleanly too.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/os_seam.hpp"
#include "core/state.hpp"
#include "driver/model_program.hpp"
#include "instance_files.hpp"
#include "models/agrolat/model_description.hpp"
#include "models/agrolat/program.hpp"
#include "models/agrolat_noAdapt_ghg/program.hpp"
#include "support/run_program.hpp"
#include "support/vz_test.hpp"
#include "tests/tiny_program/tiny_program.hpp"
#include "tiny/model_description.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using vz::test::slurp_file;
using files = std::map<std::string, std::string>;
using clock_type = std::chrono::steady_clock;

files snapshot(const fs::path& folder) { return vz::test::folder_snapshot(folder); }
using vz::test::names_in;

std::vector<std::string> hidden_in(const fs::path& folder) {
  std::vector<std::string> v;
  for (const std::string& n : names_in(folder))
    if (n[0] == '.') v.push_back(n);
  return v;
}

struct ended {
  int status = -1;         // exit status, or 128 + the signal that ended the process
  bool timed_out = false;  // still running at the time limit (and killed)
  double seconds = 0.0;
  std::string err;
};

// A signal sent `after` seconds after the first one of a run was sent.
struct later_signal {
  int signal;
  double after;
};

struct launch {
  std::vector<std::string> argv;  // argv[0] is the program's path
  fs::path folder;
  // The environment: the test's own, without OPENBLAS_NUM_THREADS, and with these entries.
  std::vector<std::string> env;
  double time_limit = 60.0;
  // Signals: the first once `when` is true (checked every millisecond), then the others.
  std::function<bool()> when;
  int first_signal = 0;
  std::vector<later_signal> then;
  // Or done once `when` is true (instead of, or before, the first signal).
  std::function<void()> action;
  bool ignore_hangups = false;  // started as under nohup
  std::string out = "/dev/null";  // where its standard output goes
};

// Starts the program (posix_spawn, an argument vector) in its own process group, sends the
// signals, and waits for its end; past the time limit the group is killed.
ended run(const launch& l) {
  ended r;
  std::vector<std::string> env_text;
  for (char** e = environ; *e != nullptr; ++e)
    if (std::string(*e).rfind("OPENBLAS_NUM_THREADS=", 0) != 0) env_text.emplace_back(*e);
  env_text.insert(env_text.end(), l.env.begin(), l.env.end());
  std::vector<char*> envp, argv;
  for (std::string& s : env_text) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> words = l.argv;
  for (std::string& s : words) argv.push_back(s.data());
  argv.push_back(nullptr);
  const fs::path err_file = fs::temp_directory_path() / ("vz_limits_err_" + std::to_string(::getpid()));
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, l.out.c_str(), O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&fa, l.folder.c_str());
  // Only the three standard streams: a descriptor that the test inherited (from its runner) would
  // count against a limit on the program's open files.
  posix_spawn_file_actions_addclosefrom_np(&fa, 3);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setpgroup(&attr, 0);
  short flags = POSIX_SPAWN_SETPGROUP;
  // A signal ignored at the start stays ignored in the program; every other starts at its
  // default and unblocked, whatever the test was started with.
  sigset_t defaults, none;
  sigemptyset(&defaults);
  sigemptyset(&none);
  for (int s = 1; s < NSIG; ++s)
    if (s != SIGKILL && s != SIGSTOP && !(l.ignore_hangups && s == SIGHUP)) sigaddset(&defaults, s);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &none);
  flags |= POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  struct sigaction was {};
  if (l.ignore_hangups) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGHUP, &ignore, &was);
  }
  posix_spawnattr_setflags(&attr, flags);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &fa, &attr, argv.data(), envp.data());
  if (l.ignore_hangups) sigaction(SIGHUP, &was, nullptr);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return r;
  const auto start = clock_type::now();
  auto since = [](clock_type::time_point t) { return std::chrono::duration<double>(clock_type::now() - t).count(); };
  std::optional<clock_type::time_point> first_sent;
  std::size_t next = 0;
  int status = 0;
  for (;;) {
    if (waitpid(pid, &status, WNOHANG) == pid) break;
    if ((l.first_signal != 0 || l.action) && !first_sent && l.when && l.when()) {
      if (l.action) l.action();
      if (l.first_signal != 0) ::kill(pid, l.first_signal);
      first_sent = clock_type::now();
    }
    while (first_sent && next < l.then.size() && since(*first_sent) >= l.then[next].after) {
      ::kill(pid, l.then[next].signal);
      ++next;
    }
    if (since(start) > l.time_limit) {
      r.timed_out = true;
      ::kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    const bool soon = (first_sent && next < l.then.size()) || (l.first_signal != 0 && !first_sent);
    std::this_thread::sleep_for(std::chrono::microseconds(soon ? 100 : 1000));
  }
  r.seconds = since(start);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -2;
  r.err = slurp_file(err_file);
  std::error_code ec;
  fs::remove(err_file, ec);
  return r;
}

// Whether a run in folder has begun the first step of its simulation: its first step work file
// (a .uc5 file) stands there under its temporary name.
bool first_step_begun(const fs::path& folder) {
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().find(".uc5.vz") != std::string::npos) return true;
  return false;
}

class EdgeRuns : public vz::test::VzTest, public ::testing::WithParamInterface<const vz::model_program*> {
 protected:
  std::string name() const { return std::string(GetParam()->name); }
  std::string binary() const { return (fs::path(VZ_MODELS_BINARY_DIR) / name() / name()).string(); }
  fs::path copy_examples(const std::string& folder) const {
    const fs::path to = dir() / folder;
    fs::create_directories(to);
    for (const auto& e : fs::directory_iterator(fs::path(VZ_SOURCE_DIR) / "models" / name() / "examples"))
      fs::copy_file(e.path(), to / e.path().filename(), fs::copy_options::overwrite_existing);
    return to;
  }
};

// Under each limit the run ends by itself, in seconds: with its results and exit 0 where it fits,
// else with "E-Insufficient memory" and exit 1, its LOG at its name and nothing else of its own
// left; with the BLAS library's threads left to their default (one per processor, which under
// such a limit could not all be had), set to no number (empty: the same as not set), to one
// thread, to four and to one per processor (more than such a limit has room for: as many as it
// has). The smallest limit leaves no room for the run's first arrays, the next ones (for agrolat)
// none for the BLAS library's work buffer, the largest fits.
TEST_P(EdgeRuns, UnderEveryLimitOnTheAddressSpaceARunEndsByItself) {
  const std::string cores = std::to_string(std::max(1U, std::thread::hardware_concurrency()));
  const std::optional<std::string> settings[] = {std::nullopt, "", "1", "4", cores};
  for (const std::optional<std::string>& threads : settings) {
    int fitted = 0, insufficient = 0;
    for (const int mb : {64, 90, 150, 210, 270, 700}) {
      SCOPED_TRACE(std::string("OPENBLAS_NUM_THREADS=") + (threads ? "'" + *threads + "'" : "(not set)") +
                   ", limit " + std::to_string(mb) + " MB");
      const fs::path folder = copy_examples("run");
      const std::vector<std::string> inputs = names_in(folder);
      launch l;
      l.argv = {VZ_ADDRESS_LIMIT, std::to_string(mb * 1024), binary(), "-cmf", "johansen.cmf", "-los", "johansen.log"};
      l.folder = folder;
      if (threads) l.env.push_back("OPENBLAS_NUM_THREADS=" + *threads);
      const ended r = run(l);
      ASSERT_FALSE(r.timed_out) << "still running after " << r.seconds << " s";
      EXPECT_LT(r.seconds, 30.0);
      ASSERT_TRUE(r.status == 0 || r.status == 1) << "status " << r.status << ": " << r.err;
      EXPECT_EQ(hidden_in(folder), std::vector<std::string>{});
      ASSERT_TRUE(fs::is_regular_file(folder / "johansen.log"));
      const std::string log = slurp_file(folder / "johansen.log");
      if (r.status == 0) {
        ++fitted;
        EXPECT_NE(log.find("(The program has completed without error.)"), std::string::npos) << log;
        // The LOG gives the BLAS library's threads as the run has them: one where the setting gives
        // no number, else the number set as far as half the limit has room for a thread's buffer
        // (128 MB) and stack.
        const std::size_t at = log.find("  BLAS number of threads: ");
        ASSERT_NE(at, std::string::npos) << log.substr(0, 3000);
        const int logged = std::atoi(log.c_str() + at + 26);
        rlimit stack{};
        ASSERT_EQ(::getrlimit(RLIMIT_STACK, &stack), 0);
        const double per_thread = 128.25 * 1048576.0 +
                                  (stack.rlim_cur == RLIM_INFINITY ? 32.0 * 1048576.0 : static_cast<double>(stack.rlim_cur));
        const int room = std::max(1, static_cast<int>(std::floor(mb * 1048576.0 / 2.0 / per_thread)));
        const int asked = threads && !threads->empty() ? std::atoi(threads->c_str()) : 0;
        EXPECT_EQ(logged, asked == 0 ? 1 : std::min(asked, room)) << log.substr(at, 200);
        for (const char* result : {"johansen.sl4", "johansen.slc", "johansen-landdata.upd", "johansen-markets.upd"})
          EXPECT_TRUE(fs::is_regular_file(folder / result)) << result;
      } else {
        ++insufficient;
        EXPECT_NE(log.find("(E-Insufficient memory)"), std::string::npos) << log;
        EXPECT_NE(r.err.find("The run failed: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("(E-Insufficient memory) - see the LOG file 'johansen.log'"), std::string::npos) << r.err;
        std::vector<std::string> want = inputs;
        want.push_back("johansen.log");
        std::sort(want.begin(), want.end());
        EXPECT_EQ(names_in(folder), want);
      }
      if (mb == 700) { EXPECT_EQ(r.status, 0) << log; }
      if (mb == 64) { EXPECT_EQ(r.status, 1) << log; }
      fs::remove_all(folder);
    }
    EXPECT_GE(fitted, 1);
    EXPECT_GE(insufficient, 1);
  }
}

// Just above the least limit the program starts under, the run can still run out of memory
// before it has opened its LOG (as it sets up its storage): such a run, like every other that got
// past the loader, has its LOG at its name holding its failure, and its line on the standard error
// stream names the LOG; it leaves no temporary and changes no input. Swept from where the program
// cannot even be loaded up to 66 MB in steps of half a megabyte, and in steps of 0.1 MB over the
// four megabytes above the start-up refusal, where the run's first arrays take the room left.
TEST_P(EdgeRuns, AboveTheStartUpRefusalEveryRunHasItsLog) {
  const fs::path folder = copy_examples("run");
  const files inputs = snapshot(folder);
  int refused = 0, past_refusal = 0;
  // The run under a limit of kb kilobytes; whether the start-up refused it.
  const auto run_under = [&](int kb) {
    SCOPED_TRACE("limit " + std::to_string(kb) + " KB");
    launch l;
    l.argv = {VZ_ADDRESS_LIMIT, std::to_string(kb), binary(), "-cmf", "johansen.cmf", "-los", "johansen.log"};
    l.folder = folder;
    const ended r = run(l);
    EXPECT_FALSE(r.timed_out) << "still running after " << r.seconds << " s";
    EXPECT_EQ(hidden_in(folder), std::vector<std::string>{});
    // The loader itself, or the C library as it starts, found no room: nothing of the run's.
    if (r.status == 127) {
      EXPECT_EQ(snapshot(folder), inputs);
      return false;
    }
    EXPECT_TRUE(r.status == 0 || r.status == 1) << "status " << r.status << ": " << r.err;
    EXPECT_TRUE(fs::is_regular_file(folder / "johansen.log")) << r.err;
    const std::string log = slurp_file(folder / "johansen.log");
    const bool at_start = r.err.find("too little is left for the run to start") != std::string::npos;
    if (r.status == 1) {
      EXPECT_NE(log.find("(E-Insufficient memory)"), std::string::npos) << log;
      EXPECT_NE(log.find("(The program terminated with an error.)"), std::string::npos) << log;
      EXPECT_NE(r.err.find("The run failed: "), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("(E-Insufficient memory) - see the LOG file 'johansen.log'"), std::string::npos) << r.err;
      EXPECT_EQ(r.err.find("no LOG file was written"), std::string::npos) << r.err;
    }
    // Nothing else of the run's is left (a run that fits may leave its results).
    if (r.status == 1) {
      files after = snapshot(folder);
      after.erase("johansen.log");
      EXPECT_EQ(after, inputs);
    }
    for (const auto& [name, bytes] : inputs) EXPECT_EQ(slurp_file(folder / name), bytes) << name;
    for (const auto& e : fs::directory_iterator(folder))
      if (!inputs.count(e.path().filename().string())) fs::remove(e.path());
    (at_start ? refused : past_refusal) += 1;
    return at_start;
  };
  int last_refused = 0;
  for (int kb = 50 * 1024; kb <= 66 * 1024; kb += 512)
    if (run_under(kb)) last_refused = kb;
  ASSERT_GT(last_refused, 0) << "no limit of the sweep was refused at the start";
  for (int kb = last_refused + 102; kb <= last_refused + 4 * 1024; kb += 102) run_under(kb);
  // The sweeps reached both sides of the start-up's refusal.
  EXPECT_GE(refused, 1);
  EXPECT_GE(past_refusal, 1);
}

// Two signals 1 to 20 ms apart, or three, while the run solves: the first stops it, the others
// come during its clean-up and change nothing. Every run ends with exit 1 and its LOG, leaves no
// temporary, and every result of the earlier run of the same Command file keeps its bytes.
TEST_P(EdgeRuns, SignalsInQuickSuccessionDoNotCutTheCleanUpShort) {
  const fs::path folder = copy_examples("run");
  launch first;
  first.argv = {binary(), "-cmf", "gragg.cmf", "-los", "gragg.log"};
  first.folder = folder;
  ASSERT_EQ(run(first).status, 0);
  const files earlier = snapshot(folder);
  const std::vector<std::string> names = names_in(folder);
  ASSERT_TRUE(earlier.count("gragg.sl4") && earlier.count("gragg-landdata.upd"));
  // Stopped while the simulation solves (the work file of a step is there).
  const auto solving = [folder] {
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().filename().string().find(".uc5.vz") != std::string::npos) return true;
    return false;
  };
  struct signals {
    const char* what;
    int first;
    std::vector<later_signal> then;
  };
  const signals cases[] = {
      {"SIGTERM, SIGTERM 1 ms later", SIGTERM, {{SIGTERM, 0.001}}},
      {"SIGTERM, SIGTERM 5 ms later", SIGTERM, {{SIGTERM, 0.005}}},
      {"SIGTERM, SIGTERM 20 ms later", SIGTERM, {{SIGTERM, 0.020}}},
      {"SIGINT, SIGTERM 2 ms later", SIGINT, {{SIGTERM, 0.002}}},
      {"SIGINT, SIGTERM 10 ms later", SIGINT, {{SIGTERM, 0.010}}},
      {"SIGTERM, SIGHUP, SIGINT 1 ms apart", SIGTERM, {{SIGHUP, 0.001}, {SIGINT, 0.002}}},
  };
  for (const signals& c : cases) {
    SCOPED_TRACE(c.what);
    launch l = first;
    l.when = solving;
    l.first_signal = c.first;
    l.then = c.then;
    const ended r = run(l);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string log = slurp_file(folder / "gragg.log");
    EXPECT_NE(log.find("(E-Run stopped by a signal)"), std::string::npos) << log;
    EXPECT_NE(log.find("(The program terminated with an error.)"), std::string::npos) << log;
    EXPECT_NE(log.find(" This run ended "), std::string::npos) << log;
    for (const auto& [file, bytes] : earlier) {
      if (file == "gragg.log") continue;
      EXPECT_EQ(slurp_file(folder / file), bytes) << file << " changed";
    }
    EXPECT_EQ(names_in(folder), names) << "a file was left or removed";
  }
}

// Started as under nohup (hangups ignored from the start), the run keeps ignoring them: a hangup
// while it solves changes nothing, and a SIGTERM after it still stops the run cleanly.
TEST_P(EdgeRuns, ARunStartedWithHangupsIgnoredKeepsIgnoringThem) {
  const fs::path folder = copy_examples("run");
  launch l;
  l.argv = {binary(), "-cmf", "gragg.cmf", "-los", "gragg.log"};
  l.folder = folder;
  l.ignore_hangups = true;
  l.when = [folder] { return first_step_begun(folder); };
  l.first_signal = SIGHUP;
  const ended r = run(l);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(slurp_file(folder / "gragg.log").find("(The program has completed without error.)"), std::string::npos);
  EXPECT_TRUE(fs::is_regular_file(folder / "gragg.sl4"));
  EXPECT_EQ(hidden_in(folder), std::vector<std::string>{});
  l.then = {{SIGTERM, 0.002}};
  const ended stopped = run(l);
  EXPECT_EQ(stopped.status, 1) << stopped.err;
  EXPECT_NE(slurp_file(folder / "gragg.log").find("(SIGTERM)"), std::string::npos);
  EXPECT_EQ(slurp_file(folder / "gragg.log").find("(SIGHUP)"), std::string::npos);
  EXPECT_EQ(hidden_in(folder), std::vector<std::string>{});
}

// The names in a folder that a run may not leave: temporaries (hidden names) and temporary logs.
std::vector<std::string> leftovers_in(const fs::path& folder) {
  std::vector<std::string> v;
  for (const std::string& n : names_in(folder))
    if (n[0] == '.' || (n.rfind("vzxx", 0) == 0 && n.size() > 4 && n.substr(n.size() - 4) == ".log")) v.push_back(n);
  return v;
}

std::size_t lines_in(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

// Under a limit on its open files (ulimit -n) or on the size of a file it writes (ulimit -f) a run
// ends with its results, or with exit 1 and one line on the standard error stream that names what
// ran short and the file; never as an internal error, and with no temporary left. Its inputs stay
// as they were. The smallest limits stop it as it starts; the largest fit.
TEST_P(EdgeRuns, UnderALimitOnItsOpenFilesOrOnTheSizeOfAFileARunEndsNamingIt) {
  struct limit {
    const char* word;  // of vz_address_limit
    int amount;
    // What the line on the standard error stream gives as the cause after exit 1 (after the
    // Command file's line, where the file that could not be opened is named there).
    const char* cause;
    int status;         // -1: either
  };
  const limit limits[] = {
      {"nofile", 6, "Too many open files: file '", 1},
      {"nofile", 11, "Too many open files: file '", 1},
      {"nofile", 16, "Too many open files: file '", 1},
      {"nofile", 24, nullptr, 0},
      {"fsize", 10, "The limit on the size of a file is reached: file '", 1},
      {"fsize", 40, "The limit on the size of a file is reached: file '", 1},
      {"fsize", 60, "The limit on the size of a file is reached: file '", 1},
      {"fsize", 400, nullptr, 0},
  };
  const fs::path folder = copy_examples("run");
  const files inputs = snapshot(folder);
  for (const limit& k : limits) {
    SCOPED_TRACE(std::string(k.word) + "=" + std::to_string(k.amount));
    launch l;
    l.argv = {VZ_ADDRESS_LIMIT, std::string(k.word) + "=" + std::to_string(k.amount), binary(), "-cmf", "johansen.cmf",
              "-los", "johansen.log"};
    l.folder = folder;
    const ended r = run(l);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, k.status) << r.err;
    EXPECT_EQ(leftovers_in(folder), std::vector<std::string>{});
    for (const auto& [file, bytes] : inputs) EXPECT_EQ(slurp_file(folder / file), bytes) << file << " changed";
    if (r.status == 1) {
      EXPECT_EQ(lines_in(r.err), 1u) << r.err;
      EXPECT_EQ(r.err.rfind("The run failed: ", 0), 0u) << r.err;
      EXPECT_NE(r.err.find(k.cause), std::string::npos) << r.err;
      EXPECT_EQ(r.err.find("%%%"), std::string::npos) << r.err;
      // Nothing of the run's but its LOG (where the limit left room for one).
      std::vector<std::string> want = names_in(folder);
      want.erase(std::remove(want.begin(), want.end(), "johansen.log"), want.end());
      std::vector<std::string> given;
      for (const auto& [file, bytes] : inputs) given.push_back(file);
      EXPECT_EQ(want, given);
    }
    for (const std::string& n : names_in(folder))
      if (!inputs.count(n)) fs::remove(folder / n);
  }
}

// The run's folder moved away while it solves (mv run run.moved; mkdir run): the run stops with
// exit 1 and one line on the standard error stream naming the folder, leaves no temporary and no
// work file in either folder, and keeps its LOG where it was written, in the moved folder.
TEST_P(EdgeRuns, ARunWhoseFolderIsMovedAwayEndsWithExit1AndLeavesNoTemporary) {
  const fs::path folder = copy_examples("run");
  const std::vector<std::string> inputs = names_in(folder);
  const fs::path moved = dir() / "run.moved";
  launch l;
  l.argv = {binary(), "-cmf", "gragg.cmf", "-los", "gragg.log"};
  l.folder = folder;
  l.when = [folder] { return first_step_begun(folder); };
  l.action = [folder, moved] {
    fs::rename(folder, moved);
    fs::create_directory(folder);
  };
  const ended r = run(l);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(lines_in(r.err), 1u) << r.err;
  EXPECT_EQ(r.err.rfind("The run failed: The folder '" + fs::canonical(dir()).string() + "/run' of file '", 0), 0u)
      << r.err;
  EXPECT_NE(r.err.find("(E-A folder of the run was moved away)"), std::string::npos) << r.err;
  EXPECT_EQ(names_in(folder), std::vector<std::string>{});
  std::vector<std::string> want = inputs;
  want.push_back("gragg.log");
  std::sort(want.begin(), want.end());
  EXPECT_EQ(names_in(moved), want);
  EXPECT_NE(slurp_file(moved / "gragg.log").find("(E-A folder of the run was moved away)"), std::string::npos);
}

// The folder of the updated files replaced by a link to another folder while the run solves: the
// run ends with exit 1 and one line naming the folder (its results are nowhere a name leads), and
// leaves nothing in the folder it wrote them in, in the folder the link leads to or in its own.
TEST_P(EdgeRuns, AnOutputFolderReplacedByALinkLeavesNothingHidden) {
  const fs::path folder = copy_examples("run");
  fs::create_directory(folder / "out");
  fs::create_directory(dir() / "elsewhere");
  std::string cmf = slurp_file(folder / "gragg.cmf");
  for (std::size_t at = cmf.find("= <cmf>-"); at != std::string::npos; at = cmf.find("= <cmf>-", at + 1))
    cmf.replace(at, 2, "= out/");
  std::ofstream(folder / "gragg.cmf", std::ios::binary) << cmf;
  const std::vector<std::string> inputs = names_in(folder);
  launch l;
  l.argv = {binary(), "-cmf", "gragg.cmf", "-los", "gragg.log"};
  l.folder = folder;
  l.when = [folder] { return first_step_begun(folder); };
  l.action = [folder, this] {
    fs::rename(folder / "out", folder / "out.old");
    fs::create_directory_symlink(dir() / "elsewhere", folder / "out");
  };
  const ended r = run(l);
  ASSERT_FALSE(r.timed_out);
  ASSERT_TRUE(fs::exists(folder / "out.old")) << "the link was not made while the run went on";
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(lines_in(r.err), 1u) << r.err;
  EXPECT_NE(r.err.find("/run/out' of file 'out/"), std::string::npos) << r.err;
  EXPECT_EQ(names_in(folder / "out.old"), std::vector<std::string>{});
  EXPECT_EQ(names_in(dir() / "elsewhere"), std::vector<std::string>{});
  std::vector<std::string> want = inputs;
  for (const char* n : {"gragg.log", "out.old"}) want.push_back(n);
  std::sort(want.begin(), want.end());
  EXPECT_EQ(names_in(folder), want);
}

// A signal in the first milliseconds of a run, in a folder that holds the LOG of an earlier run:
// the run ends by the signal's default action before it has made anything (the folder as it
// was), or with exit 1, one line on the standard error stream and the earlier LOG kept or replaced
// by a whole LOG of this run, or with its results; never with a temporary or a temporary log left.
TEST_P(EdgeRuns, ASignalInTheFirstMillisecondsEndsTheRunCleanly) {
  const fs::path folder = copy_examples("run");
  launch first;
  first.argv = {binary(), "-cmf", "gragg.cmf", "-los", "gragg.log"};
  first.folder = folder;
  ASSERT_EQ(run(first).status, 0);
  const files before = snapshot(folder);
  const int signals[] = {SIGTERM, SIGINT, SIGHUP};
  int by_default = 0;
  for (int k = 0; k < 12; ++k) {
    const int signal = signals[k % 3];
    const double after = 0.0125 * k / 11;
    SCOPED_TRACE("signal " + std::to_string(signal) + " " + std::to_string(after * 1000) + " ms after the start");
    launch l = first;
    auto started = std::make_shared<std::optional<clock_type::time_point>>();
    l.when = [started, after] {
      if (!*started) *started = clock_type::now();
      return std::chrono::duration<double>(clock_type::now() - **started).count() >= after;
    };
    l.first_signal = signal;
    const ended r = run(l);
    ASSERT_FALSE(r.timed_out);
    const files now = snapshot(folder);
    EXPECT_EQ(leftovers_in(folder), std::vector<std::string>{});
    if (r.status == 128 + signal) {
      ++by_default;
      EXPECT_TRUE(now == before) << "the run made something before its end by the signal";
    } else if (r.status == 1) {
      EXPECT_EQ(lines_in(r.err), 1u) << r.err;
      EXPECT_NE(r.err.find("(E-Run stopped by a signal)"), std::string::npos) << r.err;
      const std::string log = now.count("gragg.log") ? now.at("gragg.log") : std::string();
      const bool earlier = log == before.at("gragg.log");
      const bool whole = log.find("(E-Run stopped by a signal)") != std::string::npos &&
                         log.find(" This run ended ") != std::string::npos;
      EXPECT_TRUE(earlier || whole) << log;
      for (const auto& [file, bytes] : before)
        if (file != "gragg.log") {
          EXPECT_TRUE(now.count(file) && now.at(file) == bytes) << file << " changed";
        }
      EXPECT_EQ(now.size(), before.size());
    } else {
      EXPECT_EQ(r.status, 0) << r.err;
    }
    // The next run starts from the same folder.
    for (const auto& [file, bytes] : now)
      if (!before.count(file)) fs::remove(folder / file);
    for (const auto& [file, bytes] : before) std::ofstream(folder / file, std::ios::binary) << bytes;
  }
  RecordProperty("ended_by_the_default_action", by_default);
}

// Every other signal whose default action would end the run, sent while it solves, stops it as
// SIGTERM does: exit 1, one line on the standard error stream that names the signal, the LOG
// whole, no temporary left and every result of the earlier run as it was. (The whole table on
// agrolat; two of them on the other program, which shares the code.)
TEST_P(EdgeRuns, EverySignalThatWouldEndTheRunStopsItAsSIGTERMDoes) {
  const fs::path folder = copy_examples("run");
  launch first;
  first.argv = {binary(), "-cmf", "gragg.cmf", "-los", "gragg.log"};
  first.folder = folder;
  ASSERT_EQ(run(first).status, 0);
  const files earlier = snapshot(folder);
  const std::vector<std::string> names = names_in(folder);
  std::vector<std::pair<int, const char*>> signals = {{SIGUSR1, "SIGUSR1"}, {SIGPWR, "SIGPWR"}};
  if (name() == "agrolat")
    signals = {{SIGUSR1, "SIGUSR1"},     {SIGUSR2, "SIGUSR2"}, {SIGALRM, "SIGALRM"}, {SIGVTALRM, "SIGVTALRM"},
               {SIGPROF, "SIGPROF"},     {SIGPWR, "SIGPWR"},   {SIGQUIT, "SIGQUIT"}, {SIGSTKFLT, "SIGSTKFLT"},
               {SIGRTMIN + 1, "SIGRTMIN+1"}};
  for (const auto& [signal, signal_name] : signals) {
    SCOPED_TRACE(signal_name);
    launch l = first;
    l.when = [folder] { return first_step_begun(folder); };
    l.first_signal = signal;
    const ended r = run(l);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(lines_in(r.err), 1u) << r.err;
    EXPECT_EQ(r.err, "The run failed: The run was stopped by signal " + std::to_string(signal) + " (" + signal_name +
                         "). (E-Run stopped by a signal) - see the LOG file 'gragg.log'\n");
    const std::string log = slurp_file(folder / "gragg.log");
    EXPECT_NE(log.find("(The program terminated with an error.)"), std::string::npos) << log;
    EXPECT_NE(log.find(" This run ended "), std::string::npos) << log;
    for (const auto& [file, bytes] : earlier)
      if (file != "gragg.log") { EXPECT_EQ(slurp_file(folder / file), bytes) << file << " changed"; }
    EXPECT_EQ(names_in(folder), names) << "a file was left or removed";
  }
}

// Killed (SIGKILL, which no process can take) while it solves, a run leaves only its LOG and
// hidden temporaries: every work file, the extra statements' among them, is made under a hidden
// temporary name, never at a plain name that could replace a user's file.
TEST_P(EdgeRuns, AKilledRunLeavesOnlyItsLogAndHiddenTemporaries) {
  const fs::path folder = copy_examples("run");
  const std::vector<std::string> inputs = names_in(folder);
  launch l;
  l.argv = {binary(), "-cmf", "gragg.cmf", "-los", "gragg.log"};
  l.folder = folder;
  // Killed once the run's extra-statement work file is there.
  l.when = [folder] {
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().filename().string().rfind(".gragg.exs.vz", 0) == 0) return true;
    return false;
  };
  l.first_signal = SIGKILL;
  const ended r = run(l);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 128 + SIGKILL) << "the run ended before it was killed: " << r.err;
  std::vector<std::string> plain;
  for (const std::string& n : names_in(folder))
    if (n[0] != '.' && std::find(inputs.begin(), inputs.end(), n) == inputs.end()) plain.push_back(n);
  EXPECT_EQ(plain, std::vector<std::string>{"gragg.log"});
}

// A run whose terminal output cannot be written (sent to a full device) fails instead of
// seeming to succeed with all it printed lost: exit 1, one line on the standard error stream,
// nothing left and the earlier results as they were.
TEST_P(EdgeRuns, ARunWhoseTerminalIsAFullDeviceFails) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const fs::path folder = copy_examples("run");
  launch first;
  first.argv = {binary(), "-cmf", "johansen.cmf"};
  first.folder = folder;
  ASSERT_EQ(run(first).status, 0);
  const files earlier = snapshot(folder);
  launch l = first;
  l.out = "/dev/full";
  const ended r = run(l);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(lines_in(r.err), 1u) << r.err;
  EXPECT_NE(r.err.find("could not be written (No space left on device)"), std::string::npos) << r.err;
  EXPECT_TRUE(snapshot(folder) == earlier) << "a result replaced, or a file left";
}

// Under a limit on the stack that is too small for the run: raised where the hard limit allows
// it (the run goes on to its results), else refused at once, naming the limit, with nothing made.
TEST_P(EdgeRuns, AStackLimitTooSmallIsRaisedOrRefusedNamingIt) {
  const fs::path folder = copy_examples("run");
  const files inputs = snapshot(folder);
  launch l;
  l.argv = {VZ_ADDRESS_LIMIT, "stack=32", binary(), "-cmf", "johansen.cmf", "-los", "johansen.log"};
  l.folder = folder;
  const ended refused = run(l);
  EXPECT_EQ(refused.status, 1) << refused.err;
  EXPECT_EQ(refused.err,
            "The run failed: its stack is limited to 32 KB (ulimit -s), and the run needs at least 256 KB, more than "
            "the hard limit allows; start it with a larger stack limit (ulimit -s 8192).\n");
  EXPECT_TRUE(snapshot(folder) == inputs);
  l.argv[1] = "stack-soft=32";
  const ended raised = run(l);
  EXPECT_EQ(raised.status, 0) << raised.err;
  EXPECT_EQ(hidden_in(folder), std::vector<std::string>{});
  EXPECT_TRUE(fs::is_regular_file(folder / "johansen.sl4"));
}

// At a limit on open files too small to read the earlier LOG at the LOG's name, the run names the
// limit, never the earlier file as one that is not a LOG.
TEST_P(EdgeRuns, TooFewDescriptorsToReadTheEarlierLogNamesTheLimit) {
  const fs::path folder = copy_examples("run");
  launch first;
  first.argv = {binary(), "-cmf", "johansen.cmf", "-los", "johansen.log"};
  first.folder = folder;
  ASSERT_EQ(run(first).status, 0);
  launch l = first;
  l.argv = {VZ_ADDRESS_LIMIT, "nofile=4", binary(), "-cmf", "johansen.cmf", "-los", "johansen.log"};
  const ended r = run(l);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(lines_in(r.err), 1u) << r.err;
  EXPECT_NE(r.err.find("Too many open files: file 'johansen.log' cannot be opened, since the run may have only 4 files "
                       "open at once (ulimit -n)"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("not a LOG"), std::string::npos) << r.err;
  EXPECT_EQ(leftovers_in(folder), std::vector<std::string>{});
}

// The smallest limits on the address space, 0.3 MB apart from where the system cannot load the
// program (exit 127) to where the run goes past its start: every run that the system loads has its
// LOG at its name. One refused before its libraries start ends with exit 1 and one line that names
// the limit and the LOG, which holds that line, and makes nothing else; none crashes or ends
// without a word.
TEST_P(EdgeRuns, AtTheSmallestLimitsOnTheAddressSpaceEveryRunThatStartsHasItsLog) {
  const fs::path folder = copy_examples("run");
  const files inputs = snapshot(folder);
  int loader = 0, refused = 0, logged = 0;
  for (int tenths = 500; tenths <= 680 && logged < 2; tenths += 3) {
    const int kb = tenths * 1024 / 10;
    SCOPED_TRACE(std::to_string(kb) + " KB");
    launch l;
    l.argv = {VZ_ADDRESS_LIMIT, std::to_string(kb), binary(), "-cmf", "johansen.cmf", "-los", "johansen.log"};
    l.folder = folder;
    const ended r = run(l);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(leftovers_in(folder), std::vector<std::string>{});
    const fs::path log = folder / "johansen.log";
    if (r.status == 127) {
      ++loader;
      EXPECT_EQ(logged + refused, 0) << "the loader failed above a limit the program started under";
      EXPECT_FALSE(fs::exists(log));
    } else {
      EXPECT_TRUE(fs::exists(log)) << "a run that started has no LOG at its name: " << r.status << ": " << r.err;
      const std::string text = fs::exists(log) ? slurp_file(log) : std::string();
      const std::string lead = "The run failed: its address space is limited to " + std::to_string(kb) +
                               " KB (ulimit -v), and the program takes ";
      EXPECT_EQ(lines_in(r.err), r.status == 0 ? 0u : 1u) << r.err;
      if (r.err.rfind(lead, 0) == 0) {
        ++refused;
        EXPECT_EQ(logged, 0) << "refused before the libraries start above a limit that let a run go further";
        EXPECT_EQ(r.status, 1) << r.err;
        const std::string tail = " (E-Insufficient memory) - see the LOG file 'johansen.log'\n";
        ASSERT_GE(r.err.size(), tail.size());
        EXPECT_EQ(r.err.substr(r.err.size() - tail.size()), tail) << r.err;
        // The LOG holds the line (less its pointer to the LOG), as a LOG that a later run may replace.
        const std::string line = r.err.substr(0, r.err.size() - tail.size()) + " (E-Insufficient memory)\n";
        EXPECT_NE(text.find("\n " + line), std::string::npos) << text;
        EXPECT_EQ(text.rfind(" \n This ORVANTE log file was created at ", 0), 0u) << text;
        std::vector<std::string> made;
        for (const std::string& n : names_in(folder))
          if (!inputs.count(n)) made.push_back(n);
        EXPECT_EQ(made, std::vector<std::string>{"johansen.log"}) << "made more than its LOG";
      } else {
        ++logged;
        EXPECT_TRUE(r.status == 0 || r.status == 1) << r.status << ": " << r.err;
      }
    }
    for (const std::string& n : names_in(folder))
      if (!inputs.count(n)) fs::remove(folder / n);
  }
  EXPECT_GT(loader, 0);
  EXPECT_GT(refused, 0);
  EXPECT_EQ(logged, 2);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, EdgeRuns,
                         ::testing::Values(&agrolat_program::description, &agrolat_noadapt_ghg_program::description),
                         [](const auto& info) { return std::string(info.param->name); });

// The tiny program in the test's own process, one phase of its passes failing an allocation.
class FailedAllocation : public vz::test::VzTest {
 protected:
  void SetUp() override {
    VzTest::SetUp();
    ASSERT_EQ(modelkit::write_instance(tiny_model::description, tiny_model::example, dir().string(), 1), "");
    const fs::path binary = fs::path(VZ_TINY_BINARY_DIR) / "tiny";
    vz::os::current().running_program = [binary] { return binary.string(); };
    std::ofstream(dir() / "case.cmf", std::ios::binary)
        << "verbal description = allocations that fail ;\nfile DATA = data.har ;\nupdated file DATA = <cmf>-data.upd ;\n"
        << "exogenous p_VALUE ;\nrest endogenous ;\nmethod = euler ;\nsteps = 2 ;\n"
        << "shock p_VALUE = 10 20 30 40 50 60 ;\n";
  }
};

void no_memory(vz::pass_arguments&, vz::errmes_t&) { throw std::bad_alloc(); }
constexpr vz::sequencer fails[] = {&no_memory};

// Wherever the run allocates, an allocation that fails ends it as the run's own insufficient-
// memory stop: exit 1, the message in the LOG, the LOG at its name and no temporary left.
TEST_F(FailedAllocation, AnAllocationThatFailsAnywhereEndsTheRunAsInsufficientMemory) {
  struct where {
    const char* phase;
    void (*fail)(vz::model_program&);
  };
  const where cases[] = {
      {"reads and formulas", [](vz::model_program& p) { p.reads_and_formulas = fails; }},
      {"equations", [](vz::model_program& p) { p.equations = fails; }},
      {"backsolves", [](vz::model_program& p) { p.backsolves = fails; }},
      {"updates", [](vz::model_program& p) { p.updates = fails; }},
  };
  const std::vector<std::string> before = names_in(dir());
  for (const where& c : cases) {
    SCOPED_TRACE(c.phase);
    vz::model_program p = tiny_program::description;
    c.fail(p);
    vz::state::reset_all();
    clear_output();
    EXPECT_EQ(exit_code_of([&] { vz::run_model_program(p, {"-cmf", "case.cmf", "-los", "case.log"}); }), 1);
    const std::string log = read_file(dir() / "case.log");
    EXPECT_NE(log.find("Unable to allocate sufficient memory."), std::string::npos) << log;
    EXPECT_NE(log.find("(E-Insufficient memory)"), std::string::npos) << log;
    EXPECT_NE(log.find("(The program terminated with an error.)"), std::string::npos) << log;
    std::vector<std::string> want = before;
    want.push_back("case.log");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(names_in(dir()), want);
    fs::remove(dir() / "case.log");
  }
}

// Under a soft limit on processor time (ulimit -S -t 1) the system sends SIGXCPU at the limit:
// the run stops as on any other signal and the line names the limit. An instance the run takes
// several seconds of processor time on (about 5 s on a recent processor, where one of size 6
// takes under 1 s and ends before the limit), so that the limit comes first on any machine the
// suite runs on. (The earlier results staying as they were at such a stop is the signals' test
// above.)
class ProcessorTimeLimit : public vz::test::VzTest {};

TEST_F(ProcessorTimeLimit, ASoftLimitOnProcessorTimeStopsTheRunNamingTheLimit) {
  ASSERT_EQ(modelkit::write_instance(agrolat_model::description, agrolat_model::example, dir().string(), 16), "");
  launch first;
  first.argv = {(fs::path(VZ_MODELS_BINARY_DIR) / "agrolat" / "agrolat").string(), "-cmf", "gragg.cmf", "-los",
                "gragg.log"};
  first.folder = dir();
  const files inputs = snapshot(dir());
  launch l = first;
  l.argv.insert(l.argv.begin(), {VZ_ADDRESS_LIMIT, "cpu-soft=1"});
  const ended r = run(l);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.err, "The run failed: The run was stopped by signal " + std::to_string(SIGXCPU) +
                       " (SIGXCPU): it has used the 1 s of processor time that its limit allows (ulimit -t). (E-The "
                       "limit on processor time is reached) - see the LOG file 'gragg.log'\n");
  const std::string log = slurp_file(dir() / "gragg.log");
  EXPECT_NE(log.find(" This run ended "), std::string::npos) << log;
  for (const auto& [file, bytes] : inputs) EXPECT_EQ(slurp_file(dir() / file), bytes) << file << " changed";
  // Nothing of the run's but its LOG.
  EXPECT_EQ(names_in(dir()).size(), inputs.size() + 1);
}

}  // namespace
