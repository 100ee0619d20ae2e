// What a program settles before its libraries start: under a limit on the address space, the
// BLAS library finds OPENBLAS_NUM_THREADS=1 in the environment for as long as the libraries start,
// in the place of an entry that none of them reads then; after, the environment is as given. The
// stop signals are the run's from the start, blocked while the libraries start.
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/log_heading.hpp"
#include "core/os_start.hpp"
#include "core/stop_signals.hpp"
#include "support/run_program.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

constexpr unsigned long long limited = 200ULL << 20;
constexpr unsigned long long roomy = 4ULL << 30;
const unsigned long long unlimited = static_cast<unsigned long long>(RLIM_INFINITY);

// A null-terminated environment array over the given entries.
struct environment {
  std::vector<std::string> text;
  std::vector<char*> entries;
  explicit environment(std::vector<std::string> t) : text(std::move(t)) {
    for (std::string& s : text) entries.push_back(s.data());
    entries.push_back(nullptr);
  }
  char** envp() { return entries.data(); }
  std::vector<std::string> now() const {
    std::vector<std::string> v;
    for (char* const* e = entries.data(); *e != nullptr; ++e) v.emplace_back(*e);
    return v;
  }
};

TEST(OsStart, TheSettingTakesThePlaceOfTheFirstEntryNoLibraryReadsAsItStarts) {
  struct row {
    const char* what;
    std::vector<std::string> env;
    unsigned long long limit;
    std::ptrdiff_t slot;
    unsigned long long threads;  // what the library finds in the setting (0: no setting)
  };
  const row rows[] = {
      {"no limit", {"HOME=/root", "PATH=/bin"}, unlimited, -1, 0},
      {"a limit", {"HOME=/root", "PATH=/bin"}, limited, 0, 1},
      {"a limit, one thread chosen after the first entry", {"PATH=/bin", "OPENBLAS_NUM_THREADS=1"}, limited, -1, 0},
      {"a large limit, the threads chosen", {"HOME=/root", "OPENBLAS_NUM_THREADS=4"}, roomy, -1, 0},
      {"a large limit, as many threads as it allows", {"OPENBLAS_NUM_THREADS=15", "PATH=/bin"}, roomy, -1, 0},
      // More threads than the limit allows: lowered, in the entry's own place.
      {"a limit, four threads chosen", {"HOME=/root", "OPENBLAS_NUM_THREADS=4"}, limited, 1, 1},
      {"a limit of 700 MB, fifteen threads chosen", {"OPENBLAS_NUM_THREADS=15", "PATH=/bin"}, 700ULL << 20, 0, 2},
      {"a limit of 1 GB, four threads chosen", {"PATH=/bin", "OPENBLAS_NUM_THREADS=4"}, 1ULL << 30, 1, 3},
      {"a large limit, sixteen threads chosen", {"OPENBLAS_NUM_THREADS=16"}, roomy, 0, 15},
      // A value that chooses no number of threads is as if it were not set; the setting takes its
      // place, where the library reads it (also when an entry before it would do).
      {"a limit, an empty value", {"HOME=/root", "OPENBLAS_NUM_THREADS="}, limited, 1, 1},
      {"a large limit, an empty value first", {"OPENBLAS_NUM_THREADS=", "HOME=/root"}, roomy, 0, 1},
      {"a limit, zero threads", {"PATH=/bin", "OPENBLAS_NUM_THREADS=0"}, limited, 1, 1},
      {"a limit, zeros", {"OPENBLAS_NUM_THREADS=000"}, limited, 0, 1},
      {"a limit, a negative number", {"OPENBLAS_NUM_THREADS=-4"}, roomy, 0, 1},
      {"a limit, a word", {"OPENBLAS_NUM_THREADS=all"}, limited, 0, 1},
      {"a limit, a number and more", {"OPENBLAS_NUM_THREADS=4x"}, roomy, 0, 1},
      {"a limit, a blank before the number", {"OPENBLAS_NUM_THREADS= 4"}, roomy, 0, 1},
      {"a limit, a number too large for the library", {"OPENBLAS_NUM_THREADS=99999999999"}, roomy, 0, 1},
      {"a limit, a number of threads after an empty entry of the name",
       {"OPENBLAS_NUM_THREADS=", "OPENBLAS_NUM_THREADS=4"}, roomy, 0, 1},
      {"no limit, an empty value", {"OPENBLAS_NUM_THREADS="}, unlimited, -1, 0},
      {"no limit, many threads", {"OPENBLAS_NUM_THREADS=64"}, unlimited, -1, 0},
      {"the entries the libraries read are passed over",
       {"OMP_NUM_THREADS=2", "GOMP_SPINCOUNT=1", "KMP_X=1", "GFORTRAN_UNBUFFERED_ALL=1", "OPENBLAS_VERBOSE=2",
        "GOTO_NUM_THREADS=3", "GLIBC_TUNABLES=x", "LD_LIBRARY_PATH=/l", "MALLOC_ARENA_MAX=1", "TERM=xterm"},
       limited, 9, 1},
      {"only entries the libraries read", {"OMP_NUM_THREADS=2", "LD_LIBRARY_PATH=/l"}, limited, -1, 0},
      {"an empty environment", {}, limited, -1, 0},
      {"a name that only begins like OMP", {"OMPX=1"}, limited, 0, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    environment e(r.env);
    EXPECT_EQ(vz::os::blas_threads_slot(e.envp(), r.limit), r.slot);
    EXPECT_EQ(vz::os::blas_threads_set(e.envp(), r.limit), r.threads);
  }
  EXPECT_EQ(vz::os::blas_threads_slot(nullptr, limited), -1);
}

// The threads' work buffers (128 MB and a little more each) and stacks take at most half of the
// limit; one thread is always allowed.
TEST(OsStart, TheThreadsAllowedTakeAtMostHalfOfTheLimit) {
  constexpr unsigned long long mb = 1ULL << 20;
  const unsigned long long buffer = 128 * mb + 256 * 1024;
  struct row {
    unsigned long long limit, stack, threads;
  };
  const row rows[] = {
      {60 * mb, 8 * mb, 1},      {150 * mb, 8 * mb, 1},      {300 * mb, 8 * mb, 1},
      {700 * mb, 8 * mb, 2},     {1024 * mb, 8 * mb, 3},     {4096 * mb, 8 * mb, 15},
      {4096 * mb, 1024 * mb, 1}, {4096 * mb, unlimited, 12}, {unlimited, 8 * mb, ~0ULL},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.limit / mb) + " MB, stack " + std::to_string(r.stack / mb) + " MB");
    EXPECT_EQ(vz::os::blas_threads_allowed(r.limit, r.stack), r.threads);
    if (r.limit != unlimited && r.threads > 1) {
      const unsigned long long stack = r.stack == unlimited ? 32 * mb : r.stack;
      EXPECT_LE(r.threads * (buffer + stack), r.limit / 2);
      EXPECT_GT((r.threads + 1) * (buffer + stack), r.limit / 2);
    }
  }
}

// A number of threads the limit does not allow is lowered where it stands, and comes back.
TEST(OsStart, ANumberOfThreadsTooLargeForTheLimitIsLoweredWhileTheLibrariesStart) {
  environment e({"PATH=/bin", "OPENBLAS_NUM_THREADS=15", "HOME=/root"});
  const std::vector<std::string> given = e.now();
  vz::os::settle_blas_threads(e.envp(), 1ULL << 30);
  EXPECT_EQ(e.now(), (std::vector<std::string>{"PATH=/bin", "OPENBLAS_NUM_THREADS=3", "HOME=/root"}));
  // What the run's report tells: the threads given and the number the environment asked for.
  EXPECT_EQ(vz::os::blas_threads_settled().threads, 3u);
  EXPECT_EQ(vz::os::blas_threads_settled().asked, 15u);
  vz::os::restore_environment(e.envp());
  EXPECT_EQ(e.now(), given);
}

TEST(OsStart, TheEntryComesBackOnceTheLibrariesHaveStarted) {
  environment e({"OMP_NUM_THREADS=2", "HOME=/root", "PATH=/bin"});
  const std::vector<std::string> given = e.now();
  vz::os::settle_blas_threads(e.envp(), limited);
  EXPECT_EQ(e.now(), (std::vector<std::string>{"OMP_NUM_THREADS=2", "OPENBLAS_NUM_THREADS=1", "PATH=/bin"}));
  // Settled once: a second call changes nothing more.
  vz::os::settle_blas_threads(e.envp(), limited);
  EXPECT_EQ(e.now()[1], "OPENBLAS_NUM_THREADS=1");
  // A copy of the array made meanwhile (as setting an entry makes one) is given the entry back too.
  std::vector<char*> copy(e.entries);
  vz::os::restore_environment(copy.data());
  EXPECT_EQ(e.now(), given);
  EXPECT_EQ(std::string(copy[1]), "HOME=/root");
  // Nothing to give back any more.
  vz::os::restore_environment(e.envp());
  EXPECT_EQ(e.now(), given);
}

// An empty value under a limit: the library finds one thread where the empty entry stood, and the
// entry comes back as it was.
TEST(OsStart, AnEmptyValueIsReplacedForAsLongAsTheLibrariesStart) {
  environment e({"PATH=/bin", "OPENBLAS_NUM_THREADS=", "HOME=/root"});
  const std::vector<std::string> given = e.now();
  vz::os::settle_blas_threads(e.envp(), limited);
  EXPECT_EQ(e.now(), (std::vector<std::string>{"PATH=/bin", "OPENBLAS_NUM_THREADS=1", "HOME=/root"}));
  vz::os::restore_environment(e.envp());
  EXPECT_EQ(e.now(), given);
}

TEST(OsStart, AValueChoosesThreadsWhenItIsAWholeNumberAboveZero) {
  for (const char* yes : {"1", "4", "15", "0100", "2147483647"}) EXPECT_TRUE(vz::os::blas_threads_chosen(yes)) << yes;
  for (const char* no :
       {"", "0", "00", "-1", "+4", " 4", "4 ", "4x", "four", "1.5", "2147483648", "99999999999999999999"})
    EXPECT_FALSE(vz::os::blas_threads_chosen(no)) << '"' << no << '"';
  EXPECT_FALSE(vz::os::blas_threads_chosen(nullptr));
}

// The stop signals are the run's before the libraries start, and blocked while they do: a thread
// started then (as the BLAS library starts its own) has them blocked, so that a signal sent
// meanwhile waits for the program's own thread, which takes it once they are unblocked.
TEST(OsStart, TheStopSignalsAreTakenAndBlockedWhileTheLibrariesStart) {
  constexpr int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ};
  struct sigaction was[5] = {};
  for (int k = 0; k < 5; ++k) sigaction(signals[k], nullptr, &was[k]);
  sigset_t mask_before;
  pthread_sigmask(SIG_SETMASK, nullptr, &mask_before);
  vz::stop_signals::pending = 0;
  vz::os::take_stop_signals();
  for (int k = 0; k < 4; ++k) {
    struct sigaction now {};
    sigaction(signals[k], nullptr, &now);
    EXPECT_NE(now.sa_handler, SIG_DFL) << signals[k];
  }
  bool blocked_in_thread = false;
  std::thread([&] {
    sigset_t m;
    pthread_sigmask(SIG_SETMASK, nullptr, &m);
    blocked_in_thread = sigismember(&m, SIGINT) == 1 && sigismember(&m, SIGTERM) == 1 &&
                        sigismember(&m, SIGHUP) == 1 && sigismember(&m, SIGPIPE) == 1;
  }).join();
  EXPECT_TRUE(blocked_in_thread);
  // To this thread: the process's other threads (the test's BLAS library's) do not block it.
  pthread_kill(pthread_self(), SIGTERM);
  EXPECT_EQ(vz::stop_signals::pending, 0) << "taken while blocked";
  vz::os::after_libraries_started();
  EXPECT_EQ(vz::stop_signals::pending, SIGTERM);
  sigset_t mask_after;
  pthread_sigmask(SIG_SETMASK, nullptr, &mask_after);
  for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
    EXPECT_EQ(sigismember(&mask_after, s), sigismember(&mask_before, s)) << s;
  for (int k = 0; k < 5; ++k) sigaction(signals[k], &was[k], nullptr);
  vz::stop_signals::reset();
}

// A stop signal that the process that started the program blocked (a mask it handed on) is
// unblocked once the libraries have started: the run takes it all the same.
TEST(OsStart, AStopSignalBlockedAtTheStartIsUnblockedOnceTheLibrariesHaveStarted) {
  struct sigaction was {};
  sigaction(SIGUSR1, nullptr, &was);
  sigset_t before, usr1;
  pthread_sigmask(SIG_SETMASK, nullptr, &before);
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  sigaddset(&usr1, SIGCHLD);
  pthread_sigmask(SIG_BLOCK, &usr1, nullptr);
  vz::stop_signals::pending = 0;
  vz::os::take_stop_signals();
  vz::os::after_libraries_started();
  sigset_t after;
  pthread_sigmask(SIG_SETMASK, nullptr, &after);
  EXPECT_EQ(sigismember(&after, SIGUSR1), 0);
  EXPECT_EQ(sigismember(&after, SIGCHLD), 1) << "no stop signal: as the process was started";
  pthread_kill(pthread_self(), SIGUSR1);
  EXPECT_EQ(vz::stop_signals::pending, SIGUSR1);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  sigaction(SIGUSR1, &was, nullptr);
  vz::stop_signals::reset();
}

// A stack limit below what the run needs is raised to 8 MB, or as far as the hard limit allows;
// below 256 KB of hard limit the run is refused. A limit high enough, or none, is kept.
TEST(OsStart, AStackTooSmallIsRaisedWithinTheHardLimitOrRefused) {
  constexpr unsigned long long kb = 1024;
  struct stack_case {
    unsigned long long soft, hard;
    unsigned long long raised_to;
    bool refused;
  };
  const stack_case cases[] = {
      {32 * kb, unlimited, 8192 * kb, false}, {32 * kb, 65536 * kb, 8192 * kb, false},
      {32 * kb, 1024 * kb, 1024 * kb, false}, {32 * kb, 256 * kb, 256 * kb, false},
      {32 * kb, 32 * kb, 0, true},            {200 * kb, 255 * kb, 0, true},
      {8192 * kb, 8192 * kb, 0, false},       {65536 * kb, unlimited, 0, false},
      {unlimited, unlimited, 0, false},       {4096 * kb, unlimited, 8192 * kb, false},
  };
  for (const stack_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.soft) + " " + std::to_string(c.hard));
    const vz::os::stack_settlement s = vz::os::settle_stack_limit(c.soft, c.hard);
    EXPECT_EQ(s.raised_to, c.raised_to);
    EXPECT_EQ(s.refused, c.refused);
  }
  char text[512];
  const std::size_t n = vz::os::stack_refusal(32 * kb, text, sizeof text);
  EXPECT_EQ(std::string(text, n),
            "The run failed: its stack is limited to 32 KB (ulimit -s), and the run needs at least 256 KB, more "
            "than the hard limit allows; start it with a larger stack limit (ulimit -s 8192).\n");
  // Cut to the room given, and always ended.
  char small[20];
  EXPECT_EQ(vz::os::stack_refusal(32 * kb, small, sizeof small), 19U);
  EXPECT_EQ(std::string(small), "The run failed: its");
}

// Under a limit on the address space that leaves less than the run needs to start beyond what the
// system mapped as it loaded the program, the run is refused before its libraries start, naming
// the limit; a limit with the room, or none, or an address space that could not be read, lets it go.
TEST(OsStart, TooLittleRoomToStartIsRefusedNamingTheLimit) {
  constexpr unsigned long long kb = 1024;
  const unsigned long long loaded = 56000 * kb;
  EXPECT_TRUE(vz::os::too_little_to_start(56500 * kb, loaded));
  EXPECT_TRUE(vz::os::too_little_to_start(loaded + vz::os::least_start_room_bytes - 1, loaded));
  EXPECT_TRUE(vz::os::too_little_to_start(50000 * kb, loaded)) << "a limit below what is mapped already";
  EXPECT_FALSE(vz::os::too_little_to_start(loaded + vz::os::least_start_room_bytes, loaded));
  EXPECT_FALSE(vz::os::too_little_to_start(unlimited, loaded));
  EXPECT_FALSE(vz::os::too_little_to_start(56500 * kb, 0)) << "unknown: the run goes on";
  char text[512];
  const std::size_t n = vz::os::address_space_refusal(56500 * kb, loaded, text, sizeof text);
  EXPECT_EQ(std::string(text, n),
            "The run failed: its address space is limited to 56500 KB (ulimit -v), and the program takes 56000 KB of "
            "it as it is loaded: too little is left for the run to start, which takes at least 2048 KB more. "
            "(E-Insufficient memory)\n");
  // What this process has mapped: more than nothing, less than all.
  const unsigned long long now = vz::os::loaded_bytes();
  EXPECT_GT(now, 1000 * kb);
  EXPECT_LT(now, 1ULL << 50);
}

// A command line as the loader hands it on: argv[0] the program, null-terminated.
struct command_line {
  std::vector<std::string> words;
  std::vector<char*> argv;
  explicit command_line(std::vector<std::string> w) : words(std::move(w)) {
    for (std::string& s : words) argv.push_back(s.data());
    argv.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(words.size()); }
};

// The LOG of a run refused before its libraries start is named as the run's own reading of the
// command line names the LOG of a silent run: the name after its one LOG word, -los or -lon (in
// any case, blanks after it apart); none for -log, for two LOG words, for a missing name or for a
// name that the reading would still change.
TEST(OsStart, TheEarlyLogIsNamedAsASilentRunsLog) {
  struct name_case {
    std::vector<std::string> words;
    const char* name;  // "" none
  };
  const name_case cases[] = {
      {{"-cmf", "j.cmf", "-los", "j.log"}, "j.log"},
      {{"-lon", "sub/j.log", "-cmf", "j.cmf"}, "sub/j.log"},
      {{"-cmf", "j.cmf", "-LOS", "j.log  "}, "j.log"},
      {{"-cmf", "j.cmf", "-log", "j.log"}, ""},
      {{"-los", "j.log", "-lon", "k.log"}, ""},
      {{"-los", "j.log", "-log", "k.log"}, ""},
      {{"-cmf", "j.cmf", "-los"}, ""},
      {{"-los", "-cmf", "j.cmf"}, ""},
      {{"-los", "%cmf.log"}, ""},
      {{"-los", "#sti"}, ""},
      {{"-los", "\"j.log\""}, ""},
      {{"-cmf", "j.cmf"}, ""},
  };
  for (const name_case& c : cases) {
    std::vector<std::string> words{"/x/agrolat"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    command_line l(words);
    char name[vz::os::early_log_name_room] = "";
    const bool named = vz::os::early_log_name(l.argc(), l.argv.data(), name, sizeof name);
    EXPECT_EQ(named ? std::string(name) : std::string(), c.name) << words.size() << " " << words.back();
  }
}

// Its text: the heading's first lines as every LOG begins (so that a later run knows it for a LOG
// it may replace), the program's name, the refusal's line and the end of a run with an error.
TEST(OsStart, TheEarlyLogBeginsAsEveryLog) {
  std::tm when{};
  when.tm_hour = 7;
  when.tm_min = 5;
  when.tm_sec = 9;
  when.tm_mday = 3;
  when.tm_mon = 11;
  when.tm_year = 2026 - 1900;
  const std::string line = "The run failed: too little room (ulimit -v). (E-Insufficient memory)\n";
  char text[1024];
  const std::size_t n = vz::os::early_log_text("/opt/bin/agrolat", when, line.data(), line.size(), text, sizeof text);
  EXPECT_EQ(std::string(text, n),
            " \n This ORVANTE log file was created at 07:05:09 on 03-DEC-2026 by the program\n  agrolat\n \n"
            " The run failed: too little room (ulimit -v). (E-Insufficient memory)\n \n"
            "  (The program terminated with an error.)\n");
  EXPECT_TRUE(vz::log_heading::begins_as_log(std::string_view(text, n)));
  // Cut to its room, and always ended.
  char small[12];
  EXPECT_EQ(vz::os::early_log_text("agrolat", when, line.data(), line.size(), small, sizeof small), 11U);
  EXPECT_EQ(std::string(small), " \n This ORV");
}

class EarlyLog : public vz::test::VzTest {
 protected:
  // Writes the early LOG of the line for the words; the name it took ("" none).
  std::string write(std::vector<std::string> words) {
    words.insert(words.begin(), "agrolat");
    command_line l(words);
    char name[vz::os::early_log_name_room] = "";
    const std::string line = "The run failed: refused. (E-Insufficient memory)\n";
    return vz::os::early_log(l.argc(), l.argv.data(), line.data(), line.size(), name, sizeof name) ? name : "";
  }
  std::vector<std::string> names() const { return vz::test::names_in(dir()); }
};

// The LOG is put in place whole, under its name, over no file, an empty file or an earlier LOG,
// and leaves no temporary; a file that is not a LOG, the Command or Stored-input file the line
// names, or a name in a folder that does not exist, is left as it is, with no LOG.
TEST_F(EarlyLog, IsPutInPlaceOnlyWhereTheRunsLogWouldBe) {
  EXPECT_EQ(write({"-cmf", "j.cmf", "-los", "j.log"}), "j.log");
  const std::string first = vz::test::slurp_file(dir() / "j.log");
  EXPECT_TRUE(vz::log_heading::begins_as_log(first));
  EXPECT_NE(first.find("\n The run failed: refused. (E-Insufficient memory)\n"), std::string::npos) << first;
  EXPECT_EQ(names(), std::vector<std::string>{"j.log"});
  // An earlier LOG, and an empty file, are replaced.
  EXPECT_EQ(write({"-lon", "j.log"}), "j.log");
  write_file("empty.log", "");
  EXPECT_EQ(write({"-los", "empty.log"}), "empty.log");
  EXPECT_TRUE(vz::log_heading::begins_as_log(vz::test::slurp_file(dir() / "empty.log")));
  // What the LOG may not replace.
  write_file("notes.txt", "my notes\n");
  write_file("j.cmf", vz::test::slurp_file(dir() / "j.log"));
  write_file("s.sti", "");
  std::filesystem::create_directory(dir() / "folder");
  const auto before = vz::test::folder_snapshot(dir());
  EXPECT_EQ(write({"-los", "notes.txt"}), "");
  EXPECT_EQ(write({"-cmf", "j.cmf", "-los", "j.cmf"}), "") << "the Command file, though it begins as a LOG";
  EXPECT_EQ(write({"-sti", "s.sti", "-los", "./s.sti"}), "") << "the Stored-input file, empty";
  EXPECT_EQ(write({"-los", "folder"}), "");
  EXPECT_EQ(write({"-los", "none/j.log"}), "");
  EXPECT_EQ(write({"-log", "k.log"}), "");
  EXPECT_TRUE(vz::test::folder_snapshot(dir()) == before) << "a file changed, went or came";
  EXPECT_EQ(names(), (std::vector<std::string>{"empty.log", "folder", "j.cmf", "j.log", "notes.txt", "s.sti"}));
}

TEST(OsStart, WithoutALimitTheEnvironmentIsUntouched) {
  environment e({"HOME=/root", "PATH=/bin"});
  vz::os::settle_blas_threads(e.envp(), unlimited);
  EXPECT_EQ(e.now(), (std::vector<std::string>{"HOME=/root", "PATH=/bin"}));
  vz::os::restore_environment(e.envp());
  EXPECT_EQ(e.now(), (std::vector<std::string>{"HOME=/root", "PATH=/bin"}));
}

}  // namespace VZ_TEST_FILE
}  // namespace
