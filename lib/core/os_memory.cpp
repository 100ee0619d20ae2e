#include "core/os_memory.hpp"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vz::os {

void advise_large_pages(void* first, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t page = std::uintptr_t{1} << 21;
  const auto begin = reinterpret_cast<std::uintptr_t>(first);
  const std::uintptr_t lo = (begin + page - 1) & ~(page - 1);
  const std::uintptr_t hi = (begin + bytes) & ~(page - 1);
  if (first == nullptr || hi <= lo) return;
  // A refusal only leaves the ordinary pages.
  (void)madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_HUGEPAGE);
#else
  (void)first;
  (void)bytes;
#endif
}

void advise_small_pages(void* first, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_NOHUGEPAGE)
  static const std::uintptr_t page = [] {
    const long p = sysconf(_SC_PAGESIZE);
    return p > 0 ? static_cast<std::uintptr_t>(p) : std::uintptr_t{4096};
  }();
  // Whole pages only: the pages an array shares with its neighbours keep their advice.
  const auto begin = reinterpret_cast<std::uintptr_t>(first);
  const std::uintptr_t lo = (begin + page - 1) & ~(page - 1);
  const std::uintptr_t hi = (begin + bytes) & ~(page - 1);
  if (first == nullptr || hi <= lo) return;
  (void)madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_NOHUGEPAGE);
#else
  (void)first;
  (void)bytes;
#endif
}

char* discard_pages(void* first, std::size_t bytes) {
  char* const at = static_cast<char*>(first);
#if defined(__linux__) && defined(MADV_DONTNEED)
  static const std::uintptr_t page = [] {
    const long p = sysconf(_SC_PAGESIZE);
    return p > 0 ? static_cast<std::uintptr_t>(p) : std::uintptr_t{4096};
  }();
  const auto begin = reinterpret_cast<std::uintptr_t>(first);
  const std::uintptr_t lo = (begin + page - 1) & ~(page - 1);
  const std::uintptr_t hi = (begin + bytes) & ~(page - 1);
  if (first == nullptr || hi <= lo) return at;
  if (madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_DONTNEED) != 0) return at;
  return at + (hi - begin);
#else
  (void)bytes;
  return at;
#endif
}

void return_free_heap() {
#if defined(__GLIBC__)
  (void)malloc_trim(0);
#endif
}

}  // namespace vz::os

namespace vz::os {

bool address_space_has_room(std::size_t bytes) {
#if defined(__linux__)
  // Writable and private, as the memory a library takes: counted against a limit on the address
  // space and against one on the data segment alike.
  void* const p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return false;
  (void)munmap(p, bytes);
#else
  (void)bytes;
#endif
  return true;
}

}  // namespace vz::os
