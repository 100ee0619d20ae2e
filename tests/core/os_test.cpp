// The operating-system layer: file kinds, file and directory operations, the current directory
// and program path, environment variables, and starting programs without a shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "core/farray.hpp"
#include "core/os_files.hpp"
#include "core/os_memory.hpp"
#include "core/os_process.hpp"
#include "core/os_seam.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

namespace fs = std::filesystem;
using vz::test::VzTest;

class OsLayer : public VzTest {};

// Discarded storage reads as zeros in the whole pages inside the range and keeps its values
// everywhere else, also in the pages the range only partly covers; what comes back is the end
// of the pages given back.
TEST_F(OsLayer, DiscardedPagesReadAsZerosAndNothingElseChanges) {
  constexpr std::int64_t n = std::int64_t{3} << 20;  // 12 MB of 4-byte values, a mapped array
  vz::farray<std::int32_t> a({n});
  std::int32_t* const p = a.data();
  const auto refill = [&] {
    for (std::int64_t i = 0; i < n; ++i) p[i] = static_cast<std::int32_t>(i % 1000) + 1;
  };
  refill();
  char* const base = reinterpret_cast<char*>(p);
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  ASSERT_EQ(reinterpret_cast<std::uintptr_t>(base) % page, 0u) << "a mapped array starts on a page";
  struct Case {
    std::int64_t first, count;  // in values
  } cases[] = {{1, 10}, {3, static_cast<std::int64_t>(page)}, {1001, 3 * static_cast<std::int64_t>(page) + 7},
               {n / 2 + 5, n / 4}, {0, n}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " + " + std::to_string(c.count));
    refill();
    char* const from = base + 4 * c.first;
    const std::size_t bytes = static_cast<std::size_t>(4 * c.count);
    const auto lo = reinterpret_cast<std::uintptr_t>(from);
    const std::uintptr_t begin = (lo + page - 1) / page * page;
    const std::uintptr_t end = (lo + bytes) / page * page;
    char* const got = vz::os::discard_pages(from, bytes);
    EXPECT_EQ(got, end > begin ? base + (end - reinterpret_cast<std::uintptr_t>(base)) : from);
    std::int64_t wrong = 0;
    for (std::int64_t i = 0; i < n; ++i) {
      const auto at = reinterpret_cast<std::uintptr_t>(p + i);
      const bool gone = end > begin && at >= begin && at < end;
      const std::int32_t want = gone ? 0 : static_cast<std::int32_t>(i % 1000) + 1;
      if (p[i] != want) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
  }
}

// The ranges of [lo, hi) whose mappings carry the given VmFlags flag in /proc/self/smaps, in
// address order, each clipped to [lo, hi).
std::vector<std::pair<std::uintptr_t, std::uintptr_t>> flagged_ranges(std::uintptr_t lo, std::uintptr_t hi,
                                                                      const std::string& flag) {
  std::vector<std::pair<std::uintptr_t, std::uintptr_t>> out;
  std::ifstream in("/proc/self/smaps");
  std::string line;
  std::uintptr_t a = 0, b = 0;
  while (std::getline(in, line)) {
    // A mapping's first line: "lo-hi perms ..."; the lines after it: "Key: value".
    const std::string first = line.substr(0, line.find(' '));
    unsigned long x = 0, y = 0;
    if (first.find(':') == std::string::npos && std::sscanf(first.c_str(), "%lx-%lx", &x, &y) == 2) {
      a = x;
      b = y;
      continue;
    }
    if (line.rfind("VmFlags:", 0) != 0) continue;
    const std::string flags = line.substr(8) + " ";
    if (flags.find(" " + flag + " ") == std::string::npos) continue;
    const std::uintptr_t f = std::max(a, lo), t = std::min(b, hi);
    if (f >= t) continue;
    if (!out.empty() && out.back().second == f)
      out.back().second = t;
    else
      out.emplace_back(f, t);
  }
  return out;
}

// Storage advised to stay on ordinary pages: the advice covers exactly the whole pages inside
// the range (none that the range only partly covers, which its neighbours may own), and the
// values do not change.
TEST_F(OsLayer, SmallPageAdviceCoversTheWholePagesInsideTheRangeOnly) {
#if !defined(__linux__)
  GTEST_SKIP() << "the advice is read back from /proc";
#else
  if (!fs::exists("/sys/kernel/mm/transparent_hugepage/enabled"))
    GTEST_SKIP() << "no large pages on this system: the advice has nothing to say";
  constexpr std::int64_t n = std::int64_t{3} << 20;  // 12 MB of 4-byte values, a mapped array
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  struct Case {
    std::int64_t first, count;  // in values
  } cases[] = {{1, 10}, {0, static_cast<std::int64_t>(page) / 4}, {3, static_cast<std::int64_t>(page)},
               {1001, 3 * static_cast<std::int64_t>(page) + 7}, {n / 2 + 5, n / 4}, {0, n}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " + " + std::to_string(c.count));
    vz::farray<std::int32_t> a({n});  // fresh: the advice stays with the mapping
    std::int32_t* const p = a.data();
    for (std::int64_t i = 0; i < n; ++i) p[i] = static_cast<std::int32_t>(i % 1000) + 1;
    char* const base = reinterpret_cast<char*>(p);
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(base) % page, 0u) << "a mapped array starts on a page";
    const auto whole_lo = reinterpret_cast<std::uintptr_t>(base);
    const std::uintptr_t whole_hi = whole_lo + 4 * static_cast<std::uintptr_t>(n);
    ASSERT_TRUE(flagged_ranges(whole_lo, whole_hi, "nh").empty()) << "a fresh array carries no such advice";
    char* const from = base + 4 * c.first;
    const std::size_t bytes = static_cast<std::size_t>(4 * c.count);
    const auto lo = reinterpret_cast<std::uintptr_t>(from);
    const std::uintptr_t begin = (lo + page - 1) / page * page;
    const std::uintptr_t end = (lo + bytes) / page * page;
    vz::os::advise_small_pages(from, bytes);
    const auto got = flagged_ranges(whole_lo, whole_hi, "nh");
    if (end > begin) {
      ASSERT_EQ(got.size(), 1u);
      EXPECT_EQ(got[0].first, begin);
      EXPECT_EQ(got[0].second, end);
    } else {
      EXPECT_TRUE(got.empty());
    }
    std::int64_t wrong = 0;
    for (std::int64_t i = 0; i < n; ++i)
      if (p[i] != static_cast<std::int32_t>(i % 1000) + 1) ++wrong;
    EXPECT_EQ(wrong, 0);
  }
  vz::os::advise_small_pages(nullptr, 4096);  // nothing to advise: no effect, no failure
#endif
}

// Storage whose pages are had back at once: every page the range touches is in memory
// afterwards, those it only partly covers too, the pages outside it are not, and no value
// changes; a range shorter than populate_min is left alone. Residency is read back from the
// system (mincore), on a fresh mapping kept on ordinary pages.
TEST_F(OsLayer, PopulatedPagesAreInMemoryAndKeepTheirValues) {
#if !defined(__linux__)
  GTEST_SKIP() << "residency is read back from the system";
#else
#if defined(MADV_POPULATE_WRITE)
  constexpr int populate_write = MADV_POPULATE_WRITE;
#else
  constexpr int populate_write = 23;
#endif
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t pages = 256;
  const std::size_t len = pages * page;
  const auto map = [&] {
    void* const m = mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return static_cast<char*>(nullptr);
#if defined(MADV_NOHUGEPAGE)
    (void)madvise(m, len, MADV_NOHUGEPAGE);
#endif
    return static_cast<char*>(m);
  };
  {
    char* const probe = map();
    ASSERT_NE(probe, nullptr);
    const bool refused = madvise(probe, page, populate_write) != 0;
    munmap(probe, len);
    if (refused) GTEST_SKIP() << "the system refuses the advice: the pages come at their first write";
  }
  const std::size_t least = vz::os::populate_min;
  struct Case {
    std::size_t first, bytes;  // from the mapping's start
  } const cases[] = {{page / 2, least}, {0, least}, {3 * page + 5, least + 2 * page + 1},
                     {7 * page, least - 1}, {100 * page - 1, 40 * page + 2}, {0, len}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " + " + std::to_string(c.bytes));
    char* const base = map();
    ASSERT_NE(base, nullptr);
    // A value on a few pages, inside the range and outside it.
    std::vector<std::size_t> written;
    for (std::size_t q = 1; q < pages; q += 37) {
      base[q * page + 11] = static_cast<char>(q);
      written.push_back(q);
    }
    vz::os::populate_pages(base + c.first, c.bytes);
    std::vector<unsigned char> in(pages);
    ASSERT_EQ(mincore(base, len, in.data()), 0);
    const bool short_range = c.bytes < least;
    const std::size_t lo = c.first / page, hi = (c.first + c.bytes + page - 1) / page;
    std::size_t wrong_residency = 0, wrong_values = 0;
    for (std::size_t q = 0; q < pages; ++q) {
      const bool was_written = std::find(written.begin(), written.end(), q) != written.end();
      const bool want_in = was_written || (!short_range && q >= lo && q < hi);
      if (((in[q] & 1) != 0) != want_in) ++wrong_residency;
      for (std::size_t b = 0; b < page; ++b) {
        const char want = (was_written && b == 11) ? static_cast<char>(q) : 0;
        if (base[q * page + b] != want) ++wrong_values;
      }
    }
    EXPECT_EQ(wrong_residency, 0u);
    EXPECT_EQ(wrong_values, 0u);
    munmap(base, len);
  }
  vz::os::populate_pages(nullptr, len);  // nothing to take in: no effect, no failure
#endif
}

TEST_F(OsLayer, KindOfNamesOnDisk) {
  write_file("f.txt", "x");
  fs::create_directory("d");
  struct row {
    const char* name;
    vz::os::file_kind kind;
    bool file;
    bool dir;
  };
  const std::vector<row> rows = {
      {"f.txt", vz::os::file_kind::regular, true, false},
      {"d", vz::os::file_kind::directory, false, true},
      {"missing", vz::os::file_kind::missing, false, false},
      {"", vz::os::file_kind::missing, false, false},
      {"f.txt/below", vz::os::file_kind::missing, false, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(vz::os::kind_of(r.name), r.kind);
    EXPECT_EQ(vz::os::file_exists(r.name), r.file);
    EXPECT_EQ(vz::os::directory_exists(r.name), r.dir);
  }
}

TEST_F(OsLayer, CopyReplacesTargetAndReportsFailures) {
  write_file("a.dat", "new contents");
  write_file("b.dat", "old and longer contents");
  std::string why;
  ASSERT_TRUE(vz::os::copy_file("a.dat", "b.dat", &why)) << why;
  EXPECT_EQ(read_file(dir() / "b.dat"), "new contents");

  fs::create_directory("sub");
  struct row {
    const char* from;
    const char* to;
  };
  for (const row& r : std::vector<row>{{"missing.dat", "c.dat"},
                                       {"sub", "c.dat"},
                                       {"a.dat", "no/such/dir/c.dat"},
                                       {"a.dat", "/proc/version"}}) {
    SCOPED_TRACE(std::string(r.from) + " -> " + r.to);
    why.clear();
    EXPECT_FALSE(vz::os::copy_file(r.from, r.to, &why));
    EXPECT_FALSE(why.empty());
  }
  EXPECT_FALSE(fs::exists("c.dat"));
  EXPECT_FALSE(fs::exists("nul"));
}

TEST_F(OsLayer, RemoveFileRemovesOnlyFiles) {
  write_file("a.dat", "x");
  fs::create_directory("d");
  EXPECT_TRUE(vz::os::remove_file("a.dat"));
  EXPECT_FALSE(fs::exists("a.dat"));
  std::string why;
  EXPECT_FALSE(vz::os::remove_file("a.dat", &why));  // already gone
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(vz::os::remove_file("d"));
  EXPECT_TRUE(fs::is_directory("d"));
  EXPECT_FALSE(vz::os::remove_file("/proc/version"));  // refused by the system
}

TEST_F(OsLayer, DirectoriesAreMadeAndRemoved) {
  EXPECT_TRUE(vz::os::make_directory("a dir"));
  EXPECT_TRUE(fs::is_directory("a dir"));
  EXPECT_TRUE(vz::os::make_directory("a dir"));  // already there
  write_file("file", "x");
  EXPECT_FALSE(vz::os::make_directory("file"));
  EXPECT_FALSE(vz::os::make_directory("no/parent"));

  write_file("a dir/inside.txt", "x");
  EXPECT_FALSE(vz::os::remove_directory("a dir"));  // not empty
  fs::create_directory("a dir/sub");
  EXPECT_EQ(vz::os::remove_files_in("a dir"), 0);
  EXPECT_FALSE(fs::exists("a dir/inside.txt"));
  EXPECT_TRUE(fs::is_directory("a dir/sub"));  // subdirectories stay
  EXPECT_EQ(vz::os::remove_files_in("missing dir"), -1);
  EXPECT_TRUE(vz::os::remove_directory("a dir/sub"));
  EXPECT_TRUE(vz::os::remove_directory("a dir"));
  EXPECT_FALSE(fs::exists("a dir"));
}

// A new directory is made only where nothing stands: an existing folder, a file, a link (also one
// that points nowhere) are each "exists", and the call leaves them as they were.
TEST_F(OsLayer, ANewDirectoryIsNeverOneThatWasThere) {
  using nd = vz::os::new_directory;
  EXPECT_EQ(vz::os::make_new_directory("fresh"), nd::made);
  EXPECT_TRUE(fs::is_directory("fresh"));
  write_file("fresh/mine.txt", "x");
  EXPECT_EQ(vz::os::make_new_directory("fresh"), nd::exists);
  EXPECT_EQ(read_file("fresh/mine.txt"), "x");
  write_file("file", "y");
  EXPECT_EQ(vz::os::make_new_directory("file"), nd::exists);
  EXPECT_EQ(read_file("file"), "y");
  fs::create_symlink("nowhere", "dangling");
  EXPECT_EQ(vz::os::make_new_directory("dangling"), nd::exists);
  EXPECT_TRUE(fs::is_symlink("dangling"));
  std::string why;
  EXPECT_EQ(vz::os::make_new_directory("no/parent", &why), nd::failed);
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(vz::os::make_new_directory(""), nd::failed);
}

TEST_F(OsLayer, CurrentDirectoryAndProgramPath) {
  const auto cwd = vz::os::current_directory();
  ASSERT_TRUE(cwd.has_value());
  EXPECT_EQ(fs::path(*cwd), fs::current_path());
  const auto exe = vz::os::program_path();
  ASSERT_TRUE(exe.has_value());
  EXPECT_EQ(exe->front(), '/');
  EXPECT_EQ(fs::path(*exe).filename(), "test_core");
  EXPECT_TRUE(vz::os::file_exists(*exe));
}

TEST_F(OsLayer, EnvironmentThroughTheSeam) {
  ::setenv("VZ_OS_TEST_VALUE", " a b ", 1);
  ::unsetenv("VZ_OS_TEST_UNSET");
  EXPECT_EQ(vz::os::get_env("VZ_OS_TEST_VALUE"), std::optional<std::string>(" a b "));
  EXPECT_FALSE(vz::os::get_env("VZ_OS_TEST_UNSET").has_value());
  vz::os::current().get_env = [](const std::string& n) -> std::optional<std::string> {
    return n == "X" ? std::optional<std::string>("faked") : std::nullopt;
  };
  EXPECT_EQ(vz::os::get_env("X"), std::optional<std::string>("faked"));
  EXPECT_FALSE(vz::os::get_env("VZ_OS_TEST_VALUE").has_value());
  ::unsetenv("VZ_OS_TEST_VALUE");
  EXPECT_EQ(vz::os::system_name(), "unix");
}

TEST_F(OsLayer, SpawnedProgramsEndWithTheirStatus) {
  struct row {
    const char* program;
    std::vector<std::string> args;
    int code;
  };
  const std::vector<row> rows = {
      {"/bin/true", {}, 0},
      {"/bin/false", {}, 1},
      // The words reach the program as they are: nothing interprets ";" or "$".
      {"/usr/bin/test", {"test", "a;b $HOME", "=", "a;b $HOME"}, 0},
      {"/usr/bin/test", {"test", "a;b", "=", "a"}, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.program);
    vz::os::child_process p(r.program, r.args);
    ASSERT_TRUE(p.started()) << p.start_error();
    EXPECT_GT(p.pid(), 0);
    EXPECT_EQ(p.wait(), r.code);
    EXPECT_TRUE(p.ended());
    EXPECT_EQ(p.exit_code(), std::optional<int>(r.code));
  }
}

TEST_F(OsLayer, EndOfAChildIsNoticedByPolling) {
  vz::os::child_process p("/bin/true", {});
  ASSERT_TRUE(p.started());
  // Poll as a master polls its servants; the blocking wait bounds the loop.
  int polls = 0;
  while (!p.ended() && polls < 1000000) ++polls;
  if (!p.ended()) p.wait();
  EXPECT_TRUE(p.ended());
  EXPECT_EQ(p.exit_code(), std::optional<int>(0));
}

// A watch over children wakes when a watched process ends, also one that ended before the wait,
// and only then when nothing else is watched; the deadline is kept.
TEST_F(OsLayer, ChildWatchWakesWhenAWatchedProcessEnds) {
  using clock = std::chrono::steady_clock;
  vz::os::child_process p("/bin/sleep", {"sleep", "0.3"});
  ASSERT_TRUE(p.started());
  EXPECT_GE(p.end_descriptor(), 0);
  {
    vz::os::child_watch w;
    w.watch_end(p);
    EXPECT_TRUE(w.sighted());
    EXPECT_TRUE(w.wait(clock::now() + std::chrono::seconds(60)));
    // The end is news once the process has ended: it can be collected at once.
    EXPECT_TRUE(p.ended());
  }
  {
    vz::os::child_watch w;  // set up after the end: news at once
    w.watch_end(p);
    EXPECT_TRUE(w.wait(clock::now() + std::chrono::seconds(60)));
  }
  EXPECT_EQ(p.exit_code(), std::optional<int>(0));
  // A process still running and nothing else: the wait ends at the deadline.
  vz::os::child_process q("/bin/sleep", {"sleep", "30"});
  ASSERT_TRUE(q.started());
  {
    vz::os::child_watch w;
    w.watch_end(q);
    const auto t0 = clock::now();
    EXPECT_FALSE(w.wait(t0 + std::chrono::milliseconds(150)));
    EXPECT_GE(clock::now() - t0, std::chrono::milliseconds(150));
  }
  q.kill_now();
  q.wait();
}

// A watch over a folder wakes when an entry with a watched name is made, written or moved in there,
// not for other entries; entries of other folders are not watched.
TEST_F(OsLayer, ChildWatchWakesForTheWatchedNamesOfAFolder) {
  using clock = std::chrono::steady_clock;
  fs::create_directory("w");
  fs::create_directory("elsewhere");
  struct row {
    const char* name;
    bool by_rename;  // the file is written under another name and moved in
  };
  for (const row& r : {row{"done", false}, row{"done", true}, row{"stop", false}}) {
    SCOPED_TRACE(std::string(r.name) + (r.by_rename ? " moved in" : " written"));
    fs::remove(fs::path("w") / r.name);
    vz::os::child_watch w;
    w.watch_folder((dir() / "w").string(), {"done", "stop"});
    EXPECT_TRUE(w.sighted());
    std::thread writer([&] {
      std::ofstream(fs::path("w") / "other") << "x\n";
      std::ofstream(fs::path("elsewhere") / r.name) << "x\n";
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (r.by_rename) {
        std::ofstream(fs::path("w") / ".pending") << "x\n";
        fs::rename(fs::path("w") / ".pending", fs::path("w") / r.name);
      } else {
        std::ofstream(fs::path("w") / r.name) << "x\n";
      }
    });
    const bool news = w.wait(clock::now() + std::chrono::seconds(60));
    // Woken by the watched name, which is there by then, not by the entries before it.
    const bool there = fs::exists(fs::path("w") / r.name);
    writer.join();
    EXPECT_TRUE(news);
    EXPECT_TRUE(there);
  }
  // Nothing happens: the deadline ends the wait.
  vz::os::child_watch w;
  w.watch_folder((dir() / "w").string(), {"never"});
  const auto t0 = clock::now();
  EXPECT_FALSE(w.wait(t0 + std::chrono::milliseconds(150)));
  EXPECT_GE(clock::now() - t0, std::chrono::milliseconds(150));
}

// A folder that cannot be watched leaves the watch without sight: its waits come back after a
// short pause (well before the deadline), so that the caller keeps looking.
TEST_F(OsLayer, ChildWatchThatCannotSeeLooksAgainAfterAPause) {
  using clock = std::chrono::steady_clock;
  vz::os::child_watch w;
  w.watch_folder((dir() / "no such folder").string(), {"done"});
  EXPECT_FALSE(w.sighted());
  EXPECT_TRUE(w.wait(clock::now() + std::chrono::seconds(600)));
  EXPECT_FALSE(w.wait(clock::now() - std::chrono::seconds(1)));  // a deadline already past
}

TEST_F(OsLayer, SpawnRunsInTheGivenDirectory) {
  fs::create_directory("work");
  vz::os::child_process p("/bin/mkdir", {"mkdir", "x y;z"}, (dir() / "work").string());
  ASSERT_TRUE(p.started());
  EXPECT_EQ(p.wait(), 0);
  EXPECT_TRUE(fs::is_directory("work/x y;z"));
}

TEST_F(OsLayer, MissingProgramDoesNotStart) {
  vz::os::child_process p("/no/such/program", {"program"});
  EXPECT_FALSE(p.started());
  EXPECT_FALSE(p.start_error().empty());
  EXPECT_FALSE(p.ended());
  EXPECT_EQ(p.wait(), -1);
}

}  // namespace VZ_TEST_FILE
}  // namespace
