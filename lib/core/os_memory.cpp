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

#if defined(__linux__)
namespace {

// The system's page size.
std::uintptr_t system_page() {
  static const std::uintptr_t page = [] {
    const long p = sysconf(_SC_PAGESIZE);
    return p > 0 ? static_cast<std::uintptr_t>(p) : std::uintptr_t{4096};
  }();
  return page;
}

// The whole pages of `page` bytes (a power of two) inside [first, first + bytes): lo == hi where
// there is none.
struct page_span {
  std::uintptr_t lo = 0, hi = 0;
};
page_span whole_pages(const void* first, std::size_t bytes, std::uintptr_t page) {
  const auto begin = reinterpret_cast<std::uintptr_t>(first);
  const std::uintptr_t lo = (begin + page - 1) & ~(page - 1);
  const std::uintptr_t hi = (begin + bytes) & ~(page - 1);
  if (first == nullptr || hi <= lo) return {};
  return {lo, hi};
}

// Every page of `page` bytes that [first, first + bytes) touches, those it only partly covers too.
page_span touched_pages(const void* first, std::size_t bytes, std::uintptr_t page) {
  const auto begin = reinterpret_cast<std::uintptr_t>(first);
  if (first == nullptr || bytes == 0) return {};
  return {begin & ~(page - 1), (begin + bytes + page - 1) & ~(page - 1)};
}

}  // namespace
#endif

void advise_large_pages(void* first, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  const page_span w = whole_pages(first, bytes, std::uintptr_t{1} << 21);
  if (w.hi == w.lo) return;
  // A refusal only leaves the ordinary pages.
  (void)madvise(reinterpret_cast<void*>(w.lo), w.hi - w.lo, MADV_HUGEPAGE);
#else
  (void)first;
  (void)bytes;
#endif
}

void advise_small_pages(void* first, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_NOHUGEPAGE)
  // Whole pages only: the pages an array shares with its neighbours keep their advice.
  const page_span w = whole_pages(first, bytes, system_page());
  if (w.hi == w.lo) return;
  (void)madvise(reinterpret_cast<void*>(w.lo), w.hi - w.lo, MADV_NOHUGEPAGE);
#else
  (void)first;
  (void)bytes;
#endif
}

char* discard_pages(void* first, std::size_t bytes) {
  char* const at = static_cast<char*>(first);
#if defined(__linux__) && defined(MADV_DONTNEED)
  const page_span w = whole_pages(first, bytes, system_page());
  if (w.hi == w.lo) return at;
  if (madvise(reinterpret_cast<void*>(w.lo), w.hi - w.lo, MADV_DONTNEED) != 0) return at;
  return at + (w.hi - reinterpret_cast<std::uintptr_t>(first));
#else
  (void)bytes;
  return at;
#endif
}

void populate_pages(void* first, std::size_t bytes) {
#if defined(__linux__)
#if defined(MADV_POPULATE_WRITE)
  constexpr int populate_write = MADV_POPULATE_WRITE;
#else
  constexpr int populate_write = 23;  // the value of the advice since Linux 5.14
#endif
  if (bytes < populate_min) return;
  // The pages the range only partly covers too: the advice changes no contents, so the
  // neighbours that share them lose nothing.
  const page_span t = touched_pages(first, bytes, system_page());
  if (t.hi == t.lo) return;
  (void)madvise(reinterpret_cast<void*>(t.lo), t.hi - t.lo, populate_write);
#else
  (void)first;
  (void)bytes;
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
