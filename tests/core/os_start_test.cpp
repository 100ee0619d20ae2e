// What a program settles before its libraries start: under a limit on the address space, the
// BLAS library finds OPENBLAS_NUM_THREADS=1 in the environment for as long as the libraries start,
// in the place of an entry that none of them reads then; after, the environment is as given.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <string>
#include <vector>

#include "core/os_start.hpp"

namespace {

constexpr unsigned long long limited = 200ULL << 20;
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
  };
  const row rows[] = {
      {"no limit", {"HOME=/root", "PATH=/bin"}, unlimited, -1},
      {"a limit", {"HOME=/root", "PATH=/bin"}, limited, 0},
      {"a limit, the threads chosen", {"HOME=/root", "OPENBLAS_NUM_THREADS=4"}, limited, -1},
      {"a limit, one thread chosen after the first entry", {"PATH=/bin", "OPENBLAS_NUM_THREADS=1"}, limited, -1},
      {"the entries the libraries read are passed over",
       {"OMP_NUM_THREADS=2", "GOMP_SPINCOUNT=1", "KMP_X=1", "GFORTRAN_UNBUFFERED_ALL=1", "OPENBLAS_VERBOSE=2",
        "GOTO_NUM_THREADS=3", "GLIBC_TUNABLES=x", "LD_LIBRARY_PATH=/l", "MALLOC_ARENA_MAX=1", "TERM=xterm"},
       limited, 9},
      {"only entries the libraries read", {"OMP_NUM_THREADS=2", "LD_LIBRARY_PATH=/l"}, limited, -1},
      {"an empty environment", {}, limited, -1},
      {"a name that only begins like OMP", {"OMPX=1"}, limited, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    environment e(r.env);
    EXPECT_EQ(vz::os::blas_threads_slot(e.envp(), r.limit), r.slot);
  }
  EXPECT_EQ(vz::os::blas_threads_slot(nullptr, limited), -1);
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

TEST(OsStart, WithoutALimitTheEnvironmentIsUntouched) {
  environment e({"HOME=/root", "PATH=/bin"});
  vz::os::settle_blas_threads(e.envp(), unlimited);
  EXPECT_EQ(e.now(), (std::vector<std::string>{"HOME=/root", "PATH=/bin"}));
  vz::os::restore_environment(e.envp());
  EXPECT_EQ(e.now(), (std::vector<std::string>{"HOME=/root", "PATH=/bin"}));
}

}  // namespace
