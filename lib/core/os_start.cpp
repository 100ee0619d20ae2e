#include "core/os_start.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

extern char** environ;

namespace vz::os {
namespace {

char one_blas_thread[] = "OPENBLAS_NUM_THREADS=1";
// The entry whose place the setting took, and where (null: none).
char* displaced = nullptr;
char** displaced_at = nullptr;

bool begins_with(const char* entry, const char* lead) { return std::strncmp(entry, lead, std::strlen(lead)) == 0; }

// Read by the OpenMP, Fortran, BLAS or C libraries as they start (or by the loader).
bool read_as_libraries_start(const char* entry) {
  static const char* const leads[] = {"OMP_", "GOMP_", "KMP_", "GFORTRAN_", "OPENBLAS_", "GOTO_", "GLIBC", "LD_", "MALLOC_"};
  for (const char* lead : leads)
    if (begins_with(entry, lead)) return true;
  return false;
}

}  // namespace

std::ptrdiff_t blas_threads_slot(char* const* envp, unsigned long long address_space_limit) {
  if (address_space_limit == static_cast<unsigned long long>(RLIM_INFINITY) || envp == nullptr) return -1;
  std::ptrdiff_t slot = -1;
  for (std::ptrdiff_t i = 0; envp[i] != nullptr; ++i) {
    if (begins_with(envp[i], "OPENBLAS_NUM_THREADS=")) return -1;
    if (slot < 0 && !read_as_libraries_start(envp[i])) slot = i;
  }
  return slot;
}

void settle_blas_threads(char** envp, unsigned long long address_space_limit) {
  if (displaced != nullptr) return;
  const std::ptrdiff_t slot = blas_threads_slot(envp, address_space_limit);
  if (slot < 0) return;
  displaced = envp[slot];
  displaced_at = &envp[slot];
  envp[slot] = one_blas_thread;
}

void restore_environment(char** env) {
  if (displaced == nullptr) return;
  // Where the array was copied meanwhile (an entry set), the copy holds the setting too.
  for (char** e = env; e != nullptr && *e != nullptr; ++e)
    if (*e == one_blas_thread) *e = displaced;
  if (*displaced_at == one_blas_thread) *displaced_at = displaced;
  displaced = nullptr;
  displaced_at = nullptr;
}

void before_libraries(int /*argc*/, char** /*argv*/, char** envp) {
  // A limit on the data segment limits the same memory (ulimit -d).
  rlimit as{}, data{};
  if (getrlimit(RLIMIT_AS, &as) != 0 || getrlimit(RLIMIT_DATA, &data) != 0) return;
  const rlim_t limit = as.rlim_cur == RLIM_INFINITY ? data.rlim_cur
                       : data.rlim_cur == RLIM_INFINITY ? as.rlim_cur
                                                        : std::min(as.rlim_cur, data.rlim_cur);
  settle_blas_threads(envp, static_cast<unsigned long long>(limit));
}

void after_libraries() { restore_environment(environ); }

}  // namespace vz::os
