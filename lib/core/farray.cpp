#include "core/farray.hpp"

#include "core/os_memory.hpp"
#include "core/zeroed_allocator.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <sys/resource.h>
#endif

namespace vz::array_storage {

namespace {

// Blocks from this size up are mapped from the system; from large_min up they are placed on
// whole large pages and advised onto them, their length a whole number of large pages.
constexpr std::size_t map_min = std::size_t{1} << 20;
constexpr std::size_t large_min = std::size_t{4} << 20;
// Blocks from map_min up to heap_max may come from the C heap instead: a step run again and
// again in one process then has the heap hand it the storage its last run gave back, pages
// touched already, instead of new pages mapped (and faulted in) each time. Outside a
// reuse_scope they always do; under one only while the heap blocks of these sizes given back
// since the heap's free storage last went back to the system (return_free_heap) hold the
// block: where the heap has none, the scope's kept blocks serve its takes with fewer new pages.
// A block written whole as soon as it is taken (take_filled) comes from the heap under a scope
// only where the system still holds the pages the heap gives it (see pages_out_at_most).
constexpr std::size_t heap_max = std::size_t{4} << 20;
// Blocks from this size up to large_min that are mapped start on a large-page boundary, and the
// whole large pages inside them are advised onto large pages: one fault and one clearing of a
// large page, where the system has them, cost far less than one fault for each of its small
// pages. Their length stays a whole number of small pages. They are mapped outside a reuse_scope
// too, and come from the heap only when the system refuses the mapping (or, under a scope, as
// the blocks above do). Outside a scope, a block whose request fills last_page_fill of its last
// large page or more (an array of twice an analysis's entries, which it writes through, is
// one) lies on whole large pages all the same, since one fault and one clearing of a large page
// cost less than the faults of the small pages the request would take there: it ends on a
// large-page boundary, and the start of its first large page that it leaves free (a head) is
// the place of the next such block taken: that block ends where the head's owner starts, and
// what it needs past the head is mapped just below it, so that the two share a large page
// instead of each leaving most of one unused (an analysis's values and their rows are two such
// blocks). A head goes back to the system with the block it lies below.
constexpr std::size_t aligned_min = std::size_t{2} << 20;
constexpr std::size_t small_page = std::size_t{1} << 12;
constexpr std::size_t large_page = std::size_t{1} << 21;
// Under a reuse_scope, a block mapped afresh whose request fills this much of its last large
// page or more is mapped on whole large pages, all of them advised: the system's one fault and
// clearing of a large page then costs less than the faults of the small pages the request
// writes there. The part of the last large page past the block is kept for the scope's later
// takes as a block of its own (so the block is as long as capacity_for tells), and goes back
// at the scope's end with the other kept blocks, or before a take that no kept block holds,
// as they do. So the memory in use and kept under a scope may pass what a step that gave every
// block back at once would have in use by less than a large page for each block so mapped.
constexpr std::size_t last_page_fill = large_page / 4;
// Under a reuse_scope, blocks from this size up to map_min are cut from the kept blocks when one
// holds them: a step's work arrays of this size then take the rest of the large pages mapped
// for larger blocks, and the pages of blocks given back before them, which the system has
// cleared and given already. Where none holds one, it comes from the C heap when the system
// holds all but pages_out_at_most of the pages the heap gives it (pages_in), as it does once an
// earlier step wrote there. Otherwise (the heap grown for it, or its free storage gone back to
// the system after a step) each of those pages would come with a fault and a clearing of its
// own, one by one, and the block is cut from the front of a large page mapped afresh and
// advised instead (one fault and one clearing for the whole page), the rest of the page kept
// for the takes after it as the part past a larger block is (see last_page_fill). Such a
// block is as long as it was asked for (capacity_for), its part of the kept block or of the
// large page that in whole small pages, and it is recorded (note_small_block), so that it goes
// to the kept blocks or to the system when it is given back, under a scope or outside one; past
// the record's room it comes from the heap.
constexpr std::size_t scope_map_min = large_page / 16;
// Under a reuse_scope, a block of map_min up to heap_max bytes written whole as soon as it is
// taken (take_filled), and one of scope_map_min up to map_min that no kept block holds, does
// not come from the heap when more than this many of the small pages the heap would give it
// have gone back to the system (see pages_in): a fault and a clearing of a small page cost over
// a fiftieth of those of a large page, and come one by one.
constexpr std::size_t pages_out_at_most = 32;

std::size_t round_up(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

// Whether a request of `bytes` fills last_page_fill of its last large page or more (or ends on
// a large-page boundary).
bool fills_last_page(std::size_t bytes) {
  const std::size_t in_last = bytes % large_page;
  return in_last == 0 || in_last >= last_page_fill;
}

// A block kept for later takes; `clean` when no taker has had it since it was mapped (all its
// bytes are zero then, whether its pages are in or not).
struct kept_block {
  void* p = nullptr;
  std::size_t bytes = 0;
  bool clean = false;
};

// The blocks kept by the reuse_scopes of this thread.
struct kept_blocks {
  int depth = 0;
  std::vector<kept_block> blocks;
  std::size_t bytes = 0;
};
thread_local kept_blocks kept;

#if defined(__linux__)
void unmap_kept() noexcept {
  for (const kept_block& b : kept.blocks) munmap(b.p, b.bytes);
  kept.blocks.clear();
  kept.bytes = 0;
}

// Joins b to a kept block that ends where it starts or starts where it ends (to both when it
// lies between two), as one block (clean when both are): blocks given back side by side then
// serve a take as long as they are together, where apart neither might hold it and the take
// would map new pages. False, and nothing kept, when b has no such neighbour.
bool join_kept(kept_block b) noexcept {
  char* const lo = static_cast<char*>(b.p);
  char* const hi = lo + b.bytes;
  std::size_t below = kept.blocks.size(), above = kept.blocks.size();
  for (std::size_t i = 0; i < kept.blocks.size(); ++i) {
    char* const p = static_cast<char*>(kept.blocks[i].p);
    if (p + kept.blocks[i].bytes == lo) below = i;
    if (p == hi) above = i;
  }
  if (below == kept.blocks.size() && above == kept.blocks.size()) return false;
  kept.bytes += b.bytes;
  if (below != kept.blocks.size()) {
    kept_block& k = kept.blocks[below];
    k.bytes += b.bytes;
    k.clean = k.clean && b.clean;
    if (above != kept.blocks.size()) {
      k.bytes += kept.blocks[above].bytes;
      k.clean = k.clean && kept.blocks[above].clean;
      kept.blocks.erase(kept.blocks.begin() + static_cast<std::ptrdiff_t>(above));
    }
    return true;
  }
  kept_block& k = kept.blocks[above];
  k.p = b.p;
  k.bytes += b.bytes;
  k.clean = k.clean && b.clean;
  return true;
}

// Keeps b for later takes (joined to a neighbour, see join_kept); false when it cannot be kept.
bool add_kept(kept_block b) noexcept {
  if (join_kept(b)) return true;
  try {
    kept.blocks.push_back(b);
    kept.bytes += b.bytes;
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Keeps a block for later takes, or gives it back to the system when it cannot be kept or is
// too small for a take of mapped storage ever to use it (unless it joins a kept neighbour).
void keep_or_unmap(kept_block b) noexcept {
  if (b.bytes >= scope_map_min ? add_kept(b) : join_kept(b)) return;
  munmap(b.p, b.bytes);
}

// Keeps the part of a large page past a block just mapped, whatever its size (given back to
// the system, it would leave the rest of the large page on small pages), or gives it back when
// it cannot be kept.
void keep_past_block(block b) noexcept {
  if (!add_kept({b.p, b.bytes, true})) munmap(b.p, b.bytes);
}

// A kept block cut to `len` bytes at an alignment of `align` (the smallest that holds it, the
// lowest of equal ones), its surplus kept in turn (clean when the block was), or an empty one.
// On a miss, with `make_room`, kept blocks of at least `len` bytes in all go back to the
// system, the smallest first (every one when they hold less), before the caller maps a new
// block: the memory in use and kept then never exceeds what it was before the take, or what is
// in use with the new block when nothing is left kept, so that the kept blocks never raise the
// peak above that of a step that gave every block back at once.
// The place of the kept block a take of `len` bytes at an alignment of `align` is cut from (see
// take_kept), or kept.blocks.size() when none holds it. Where no block at that alignment holds
// it, one at any alignment does: a kept block of a large take's size was given back by an
// earlier taker, its pages mostly in already, each on the page size it came with, where a
// block mapped afresh would take every page new (and make its room by giving that block back).
std::size_t kept_fitting(std::size_t len, std::size_t align) {
  const auto smallest = [len](std::size_t a) {
    std::size_t best = kept.blocks.size();
    for (std::size_t i = 0; i < kept.blocks.size(); ++i) {
      const kept_block& b = kept.blocks[i];
      if (b.bytes < len || reinterpret_cast<std::uintptr_t>(b.p) % a != 0) continue;
      if (best == kept.blocks.size() || b.bytes < kept.blocks[best].bytes ||
          (b.bytes == kept.blocks[best].bytes && b.p < kept.blocks[best].p))
        best = i;
    }
    return best;
  };
  const std::size_t best = smallest(align);
  return best != kept.blocks.size() || align <= small_page ? best : smallest(small_page);
}

kept_block take_kept(std::size_t len, std::size_t align, bool make_room) {
  const std::size_t best = kept_fitting(len, align);
  if (best == kept.blocks.size()) {
    if (!make_room) return {};
    if (kept.bytes <= len) {
      unmap_kept();
      return {};
    }
    std::sort(kept.blocks.begin(), kept.blocks.end(),
              [](const kept_block& x, const kept_block& y) { return x.bytes < y.bytes; });
    std::size_t freed = 0, k = 0;
    while (freed < len) {
      munmap(kept.blocks[k].p, kept.blocks[k].bytes);
      freed += kept.blocks[k].bytes;
      ++k;
    }
    kept.blocks.erase(kept.blocks.begin(), kept.blocks.begin() + static_cast<std::ptrdiff_t>(k));
    kept.bytes -= freed;
    return {};
  }
  const kept_block b = kept.blocks[best];
  kept.blocks.erase(kept.blocks.begin() + static_cast<std::ptrdiff_t>(best));
  kept.bytes -= b.bytes;
  if (b.bytes > len) keep_or_unmap({static_cast<char*>(b.p) + len, b.bytes - len, b.clean});
  return {b.p, len, b.clean};
}
#endif

}  // namespace

void give_back_kept() noexcept {
#if defined(__linux__)
  unmap_kept();
#endif
}

namespace {

// While a reuse_scope lives, an allocation of the C++ heap that fails gives the kept blocks back
// and is tried again: kept blocks never make an allocation fail that would succeed without them.
std::new_handler handler_before = nullptr;
int scopes_open = 0;  // reuse_scopes alive on all threads

void give_back_or_fail() {
  if (!kept.blocks.empty()) {
    give_back_kept();
    return;
  }
  if (handler_before != nullptr) {
    handler_before();
    return;
  }
  throw std::bad_alloc();
}

std::mutex& handler_lock() {
  static std::mutex m;
  return m;
}

}  // namespace

reuse_scope::reuse_scope() {
  if (kept.depth++ > 0) return;
  const std::lock_guard<std::mutex> hold(handler_lock());
  if (scopes_open++ == 0) handler_before = std::set_new_handler(&give_back_or_fail);
}

reuse_scope::~reuse_scope() {
  if (--kept.depth > 0) return;
  give_back_kept();
  std::vector<kept_block>().swap(kept.blocks);
  const std::lock_guard<std::mutex> hold(handler_lock());
  if (--scopes_open == 0) std::set_new_handler(handler_before);
}

std::size_t kept_bytes() { return kept.bytes; }

bool kept_holds(std::size_t bytes) {
#if defined(__linux__)
  if (kept.depth == 0 || bytes < scope_map_min) return false;
  // As take_block looks for it: a block mapped from map_min up, a small one below.
  const std::size_t len = bytes >= map_min ? capacity_for(bytes) : round_up(bytes, small_page);
  const std::size_t align = bytes >= large_min ? large_page : small_page;
  return kept_fitting(len, align) != kept.blocks.size();
#else
  (void)bytes;
  return false;
#endif
}

std::size_t capacity_for(std::size_t bytes) {
#if defined(__linux__)
  if (bytes >= map_min) return round_up(bytes, bytes >= large_min ? large_page : small_page);
#endif
  return bytes;
}

bool mapped(std::size_t bytes) {
#if defined(__linux__)
  return bytes >= heap_max;
#else
  (void)bytes;
  return false;
#endif
}

std::size_t large_pages_from() {
#if defined(__linux__)
  return large_min;
#else
  return 0;
#endif
}

namespace {

#if defined(__linux__) && !defined(MADV_POPULATE_WRITE)
constexpr int MADV_POPULATE_WRITE = 23;
#endif
#if defined(__linux__) && !defined(MAP_FIXED_NOREPLACE)
// Where the headers lack it, the system (before Linux 4.17) takes it for a hint, and a mapping
// placed elsewhere is given back.
constexpr int MAP_FIXED_NOREPLACE = 0x100000;
#endif

// The heap blocks of mapping size in use, the only blocks of that size that go back to the
// heap, not to the system. Past the room here, blocks are mapped.
constexpr std::size_t heap_room = 64;
std::array<void*, heap_room> heap_taken{};
std::size_t heap_count = 0;
// The bytes of such blocks given back to the heap since its free storage last went back to the
// system, less those taken from it since.
std::size_t heap_given = 0;
std::mutex& heap_taken_lock() {
  static std::mutex m;
  return m;
}

// Whether a block of `len` bytes (of mapping size) is to come from the heap.
bool from_heap(std::size_t len) {
  if (kept.depth == 0) return true;
  const std::lock_guard<std::mutex> hold(heap_taken_lock());
  return heap_given >= len;
}

// Records a heap block of mapping size; false (and nothing recorded) when there is no room.
bool note_heap_block(void* p, std::size_t len) noexcept {
  const std::lock_guard<std::mutex> hold(heap_taken_lock());
  if (heap_count == heap_room) return false;
  heap_taken[heap_count++] = p;
  heap_given -= std::min(heap_given, len);
  return true;
}

// True, and the record gone, when p is a heap block of mapping size.
bool forget_heap_block(void* p, std::size_t len) noexcept {
  const std::lock_guard<std::mutex> hold(heap_taken_lock());
  void** const end = heap_taken.data() + heap_count;
  void** const at = std::find(heap_taken.data(), end, p);
  if (at == end) return false;
  *at = *(end - 1);
  --heap_count;
  heap_given += len;
  return true;
}

// Up to N records of mapped blocks, taken and changed under heap_taken_lock; their count is read
// without the lock by give() and the takes, which pass by while there are none.
template <class T, std::size_t N>
struct block_records {
  std::array<T, N> at{};
  std::atomic<std::size_t> count{0};

  bool full() const noexcept { return count.load(std::memory_order_relaxed) == N; }
  // Records r; false (and nothing recorded) when there is no room.
  bool note(const T& r) noexcept {
    const std::lock_guard<std::mutex> hold(heap_taken_lock());
    const std::size_t c = count.load(std::memory_order_relaxed);
    if (c == N) return false;
    at[c] = r;
    count.store(c + 1, std::memory_order_relaxed);
    return true;
  }
  // True, with the record in `found` and gone from here, for the first record `is` holds for.
  template <class Is>
  bool forget(Is is, T& found) noexcept {
    if (count.load(std::memory_order_relaxed) == 0) return false;
    const std::lock_guard<std::mutex> hold(heap_taken_lock());
    const std::size_t c = count.load(std::memory_order_relaxed);
    for (std::size_t i = 0; i < c; ++i) {
      if (!is(at[i])) continue;
      found = at[i];
      at[i] = at[c - 1];
      count.store(c - 1, std::memory_order_relaxed);
      return true;
    }
    return false;
  }
};

// The mapped blocks of scope_map_min up to map_min bytes.
block_records<void*, 64> small_mapped;

// Records such a block; false (and nothing recorded) when there is no room.
bool note_small_block(void* p) noexcept { return small_mapped.note(p); }

// True, and the record gone, when p is such a block.
bool forget_small_block(void* p) noexcept {
  void* found = nullptr;
  return small_mapped.forget([p](void* q) { return q == p; }, found);
}

// Blocks of this size and more given back outside a reuse_scope are held, mapped, for a later
// take of the same length (up to held_room of them): a step that gives its large arrays back and
// takes them again, as the sparse LU's store is from one solve to the next, then finds their
// pages in, where pages mapped afresh would each come with a fault and a clearing. A take asked
// for zero gets a held block with its pages given back to the system, as a block mapped afresh
// has them. Held blocks never raise the bytes of the blocks of mapping size in use, held and kept
// above the most that were in use at once before (in_use_high): a take that no held block serves
// first gives held blocks back, those with the fewest pages in first (the smallest of equal
// ones), until its block fits under that mark; they all go back before a mapping or an
// allocation of the C heap refused is tried again. None are held under a limit on the address
// space or the data segment, or where the system commits no more memory than it has, where a
// held block could make an allocation fail that would succeed without it.
constexpr std::size_t held_min = std::size_t{16} << 20;
constexpr std::size_t held_room = 4;

// Under heap_taken_lock.
struct held_blocks {
  std::array<block, held_room> at{};
  std::size_t count = 0;
  std::size_t bytes = 0;
};
held_blocks held;
// Bytes of the blocks of mapping size taken and not given back, and the most there were at once.
std::size_t in_use = 0;
std::size_t in_use_high = 0;

void note_taken(std::size_t bytes) noexcept {
  if (bytes < map_min) return;
  const std::lock_guard<std::mutex> hold(heap_taken_lock());
  in_use += bytes;
  in_use_high = std::max(in_use_high, in_use);
}

void note_given(std::size_t bytes) noexcept {
  if (bytes < map_min) return;
  const std::lock_guard<std::mutex> hold(heap_taken_lock());
  in_use -= std::min(in_use, bytes);
}

#if defined(__linux__)
// Whether the system refuses memory beyond what it can commit (overcommit mode 2).
bool strict_commit() {
  static const bool strict = [] {
    std::FILE* f = std::fopen("/proc/sys/vm/overcommit_memory", "r");
    if (f == nullptr) return false;
    int mode = 0;
    const bool read = std::fscanf(f, "%d", &mode) == 1;
    std::fclose(f);
    return read && mode == 2;
  }();
  return strict;
}

bool unlimited() {
  rlimit as{}, data{};
  return getrlimit(RLIMIT_AS, &as) == 0 && getrlimit(RLIMIT_DATA, &data) == 0 && as.rlim_cur == RLIM_INFINITY &&
         data.rlim_cur == RLIM_INFINITY && !strict_commit();
}

// Removes held block k (under the lock) and returns it.
block unhold(std::size_t k) noexcept {
  const block b = held.at[k];
  held.at[k] = held.at[--held.count];
  held.bytes -= b.bytes;
  return b;
}

// Holds b when it may be held; false when it goes back to the system.
bool hold_block(block b) noexcept {
  if (b.bytes < held_min || kept.depth > 0 || !unlimited()) return false;
  const std::lock_guard<std::mutex> hold(heap_taken_lock());
  if (held.count == held_room || in_use + held.bytes + b.bytes > in_use_high) return false;
  held.at[held.count++] = b;
  held.bytes += b.bytes;
  return true;
}

// How many of the small pages of [lo, lo + bytes) (lo on a page boundary) the system holds,
// asked about a stretch at a time, without storage of its own (a block of a few GB among them);
// SIZE_MAX when it cannot tell.
std::size_t pages_in_count(void* lo, std::size_t bytes) noexcept {
  std::array<unsigned char, 4096> in;
  auto* const base = static_cast<char*>(lo);
  std::size_t n = 0;
  for (std::size_t at = 0; at < bytes; at += in.size() * small_page) {
    const std::size_t len = std::min(bytes - at, in.size() * small_page);
    if (mincore(base + at, len, in.data()) != 0) return std::numeric_limits<std::size_t>::max();
    const std::size_t pages = (len + small_page - 1) / small_page;
    for (std::size_t k = 0; k < pages; ++k) n += in[k] & 1u;
  }
  return n;
}

// How many of the pages of a held block the system holds (none where it cannot tell).
std::size_t pages_in_of(block b) noexcept {
  const std::size_t n = pages_in_count(b.p, b.bytes);
  return n == std::numeric_limits<std::size_t>::max() ? 0 : n;
}

// Gives held blocks back, those with the fewest pages in first (the smallest of equal ones),
// until a block of `len` bytes more fits under in_use_high (all of them with `all`); returns how
// many went back.
std::size_t fit_held(std::size_t len, bool all = false) noexcept {
  std::array<block, held_room> out{};
  std::size_t n = 0;
  {
    const std::lock_guard<std::mutex> hold(heap_taken_lock());
    if (held.count == 0 || (!all && in_use + held.bytes + kept.bytes + len <= in_use_high)) return 0;
    std::array<std::size_t, held_room> in{};
    for (std::size_t i = 0; i < held.count; ++i) in[i] = pages_in_of(held.at[i]);
    while (held.count > 0 && (all || in_use + held.bytes + kept.bytes + len > in_use_high)) {
      std::size_t k = 0;
      for (std::size_t i = 1; i < held.count; ++i)
        if (in[i] < in[k] || (in[i] == in[k] && held.at[i].bytes < held.at[k].bytes)) k = i;
      out[n++] = unhold(k);
      in[k] = in[held.count];  // unhold moved the last block into k
    }
  }
  for (std::size_t i = 0; i < n; ++i) munmap(out[i].p, out[i].bytes);
  return n;
}

// Makes a held block all zero: its pages go back to the system and come back as zero pages at
// their first touch, as those of a block mapped afresh do (where they are only read, they then
// take no memory, where clearing them in place would).
void clear_held(block b) noexcept {
  if (madvise(b.p, b.bytes, MADV_DONTNEED) != 0) std::memset(b.p, 0, b.bytes);
}

// A held block of `len` bytes, or an empty one when none is held. Zero when `zeroed`: where
// several are held, the one with the fewest pages in, which leaves the others' pages for a taker
// that writes its block through; otherwise the one with the most. Its pages brought in with
// `filled`.
block take_held(std::size_t len, bool zeroed, bool filled) {
  block b{};
  {
    const std::lock_guard<std::mutex> hold(heap_taken_lock());
    std::size_t best = held.count, pick = 0;
    for (std::size_t i = 0; i < held.count; ++i) {
      if (held.at[i].bytes != len) continue;
      const std::size_t n = pages_in_of(held.at[i]);
      if (best == held.count || (zeroed ? n < pick : n > pick)) {
        best = i;
        pick = n;
      }
    }
    if (best == held.count) return {};
    b = unhold(best);
  }
  if (zeroed) clear_held(b);
  if (filled) (void)madvise(b.p, b.bytes, MADV_POPULATE_WRITE);
  return b;
}
#endif

#if defined(__linux__)
// The heads of blocks of aligned_min up to large_min mapped outside a reuse_scope (see
// aligned_min): [lo, hi), lo on a large-page boundary, hi the start of the block that owns it.
struct block_head {
  char* lo = nullptr;
  char* hi = nullptr;
};
block_records<block_head, 16> heads;

// The block given back with the head below it, if it has one (the record gone).
block with_head(block b) noexcept {
  block_head h;
  if (!heads.forget([&b](const block_head& x) { return x.hi == static_cast<char*>(b.p); }, h)) return b;
  return {h.lo, static_cast<std::size_t>(static_cast<char*>(b.p) + b.bytes - h.lo)};
}

// The `span` bytes of a mapping of `ask` bytes at m from its first large-page boundary on; the
// mapping's parts before and past them go back to the system.
char* trim_to_large_page(void* m, std::size_t ask, std::size_t span) {
  auto* const base = static_cast<char*>(m);
  const auto at = reinterpret_cast<std::uintptr_t>(base);
  const std::size_t head = static_cast<std::size_t>(round_up(at, large_page) - at);
  if (head > 0) munmap(base, head);
  const std::size_t tail = ask - head - span;
  if (tail > 0) munmap(base + head + span, tail);
  return base + head;
}

// A block of `len` bytes (whole small pages, more than any head holds) that ends where the head
// last recorded starts its owner: on the head and on pages mapped just below it, their whole
// large pages advised (all of them when the part below the head fills last_page_fill of its
// last large page or more, the rest of which is the block's own head). An empty block when there
// is no head, or the room below it is taken.
block take_at_head(std::size_t len) {
  if (heads.count.load(std::memory_order_relaxed) == 0) return {};
  const std::lock_guard<std::mutex> hold(heap_taken_lock());
  const std::size_t c = heads.count.load(std::memory_order_relaxed);
  if (c == 0) return {};
  const block_head h = heads.at[c - 1];
  const std::size_t need = len - static_cast<std::size_t>(h.hi - h.lo);
  const std::size_t ext = round_up(need, fills_last_page(need) ? large_page : small_page);
  if (reinterpret_cast<std::uintptr_t>(h.lo) < ext) return {};
  char* const at = h.lo - ext;
  void* const m = mmap(at, ext, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
  if (m == MAP_FAILED) return {};
  if (m != at) {
    munmap(m, ext);
    return {};
  }
#if defined(MADV_HUGEPAGE)
  char* const first_whole = at + (round_up(reinterpret_cast<std::uintptr_t>(at), large_page) - reinterpret_cast<std::uintptr_t>(at));
  if (first_whole < h.lo) (void)madvise(first_whole, static_cast<std::size_t>(h.lo - first_whole), MADV_HUGEPAGE);
#endif
  char* const start = h.hi - len;
  if (start > at) {
    heads.at[c - 1] = {at, start};
  } else {
    heads.count.store(c - 1, std::memory_order_relaxed);
  }
  return {start, len};
}

// Whether the system holds all but pages_out_at_most of the small pages that the heap block
// p .. p+len-1 lies on whole (true when it cannot tell). A block the heap gives out again may
// lie on free storage whose pages went back to the system with the heap's (return_free_heap):
// written whole, it would take a fault and a clearing for each of those pages at once, where a
// block mapped afresh under a reuse_scope takes one of each for every large page (see
// last_page_fill), or none when a kept block holds it.
bool pages_in(void* p, std::size_t len) {
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t lo = round_up(at, small_page), hi = (at + len) / small_page * small_page;
  if (hi <= lo) return true;
  const std::size_t in = pages_in_count(reinterpret_cast<void*>(lo), hi - lo);
  return in == std::numeric_limits<std::size_t>::max() || (hi - lo) / small_page - in <= pages_out_at_most;
}

// Under a reuse_scope, a block of scope_map_min up to map_min bytes cut from the front of a large
// page mapped afresh and advised onto a large page, the rest of the page kept (see
// scope_map_min); an empty block when the mapping is refused or there is no room for its record.
block take_on_large_page(std::size_t bytes, bool filled) {
  void* const m = mmap(nullptr, 2 * large_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) return {};
  char* const at = trim_to_large_page(m, 2 * large_page, large_page);
  if (!note_small_block(at)) {
    munmap(at, large_page);
    return {};
  }
#if defined(MADV_HUGEPAGE)
  (void)madvise(at, large_page, MADV_HUGEPAGE);
#endif
  const std::size_t len = round_up(bytes, small_page);
  if (filled) (void)madvise(at, len, MADV_POPULATE_WRITE);
  keep_past_block({at + len, large_page - len});
  return {at, bytes};
}
#endif

// take(), and with `filled` take_filled().
block take_block(std::size_t bytes, bool zeroed, bool filled) {
  if (bytes == 0) return {};
#if defined(__linux__)
  // As long as a mapped one would be, whose size the callers give back. With `in_only`, none
  // (an empty block) when the system has taken back more than a few of its pages (see
  // pages_in).
  const auto from_the_heap = [bytes, zeroed](bool in_only) -> block {
    const std::size_t len = capacity_for(bytes);
    if (void* p = zeroed ? std::calloc(len, 1) : std::malloc(len)) {
      if (in_only && !pages_in(p, len)) {
        std::free(p);
        return {};
      }
      if (note_heap_block(p, len)) return {p, len};
      std::free(p);
    }
    return {};
  };
  if (bytes >= held_min) {
    if (const block b = take_held(capacity_for(bytes), zeroed, filled); b.p != nullptr) return b;
  }
  const bool aligned = bytes >= aligned_min && bytes < large_min;
  if (bytes >= map_min) fit_held(capacity_for(bytes));
  if (bytes >= map_min && bytes < heap_max && (aligned ? kept.depth > 0 : true) && from_heap(capacity_for(bytes))) {
    // A block written whole at once under a scope is mapped instead when the heap would give it
    // pages the system has taken back (see pages_in).
    if (const block b = from_the_heap(filled && kept.depth > 0); b.p != nullptr) return b;
  }
  if (bytes >= map_min) {
    if (bytes > std::numeric_limits<std::size_t>::max() - 2 * large_page) throw std::bad_alloc();
    const bool large = bytes >= large_min;
    const std::size_t align = large ? large_page : small_page;
    const std::size_t len = capacity_for(bytes);
    if (kept.depth > 0 && !kept.blocks.empty()) {
      const kept_block b = take_kept(len, align, true);
      if (b.p != nullptr) {
        if (zeroed && !b.clean) std::memset(b.p, 0, b.bytes);
        // A kept block may hold pages never touched (past what its last taker wrote).
        if (filled) (void)madvise(b.p, round_up(bytes, small_page), MADV_POPULATE_WRITE);
        return {b.p, b.bytes};
      }
    }
    // Outside a scope, a block that lies on whole large pages takes the last head's place when
    // it can (see aligned_min).
    const bool headed = aligned && kept.depth == 0 && fills_last_page(bytes);
    if (headed) {
      if (const block b = take_at_head(len); b.p != nullptr) {
        if (filled) (void)madvise(b.p, len, MADV_POPULATE_WRITE);
        return b;
      }
    }
    // A large block is mapped one large page longer and trimmed to a large-page boundary.
    // The mapping reaches the end of the request's last large page when the request fills
    // enough of it (last_page_fill), under a scope or (headed) outside one; where that is
    // refused, it is the block's.
    const bool whole = (kept.depth > 0 || headed) && fills_last_page(bytes);
    std::size_t span = whole ? round_up(bytes, large_page) : len;  // mapped from the mapping's start
    bool on_large = large || aligned || whole;
    std::size_t ask = on_large ? span + large_page : span;
    void* m = mmap(nullptr, ask, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED && span > len) {
      span = len;
      on_large = large || aligned;
      ask = on_large ? len + large_page : len;
      m = mmap(nullptr, ask, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    }
    if (m == MAP_FAILED && aligned) {
      // Where the room for the boundary is refused, the block as the heap or an unaligned
      // mapping gives it, as blocks of this size once came.
      if (const block b = from_the_heap(false); b.p != nullptr) return b;
      on_large = false;
      span = len;
      ask = len;
      m = mmap(nullptr, ask, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    }
    if (m == MAP_FAILED) {
      // The heap may hold free storage of such blocks given back: its top goes back first, and
      // the held blocks with it.
      fit_held(0, true);
      return_free_heap();
      m = mmap(nullptr, ask, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    }
    if (m == MAP_FAILED) throw std::bad_alloc();
    auto* base = static_cast<char*>(m);
    if (on_large) {
      base = trim_to_large_page(m, ask, span);
#if defined(MADV_HUGEPAGE)
      // Otherwise only the large pages the request fills are advised: the system clears a
      // large page whole at its first touch, so the part of the last one past a request that
      // fills little of it stays on ordinary pages, which cost nothing while untouched. A
      // refusal only leaves the ordinary pages.
      (void)madvise(base, span > len || (whole && span % large_page == 0) ? span : bytes / large_page * large_page,
                    MADV_HUGEPAGE);
#endif
    }
    // Outside a scope the block ends at the mapping's end, its head below it; under one it
    // starts at the mapping's start, the part past it kept.
    char* start = base;
    if (headed && span > len) {
      start = base + (span - len);
      // Without room for the record, the head goes back at once (the block's first large page
      // then on small pages).
      if (!heads.note({base, start})) munmap(base, span - len);
    }
    // A refusal (a system without it, or no memory to give now) leaves the pages to come at
    // their first write, as they otherwise do.
    if (filled) (void)madvise(start, round_up(bytes, small_page), MADV_POPULATE_WRITE);
    if (!headed && span > len) keep_past_block({base + len, span - len});
    return {start, len};
  }
  if (bytes >= scope_map_min && kept.depth > 0 && !small_mapped.full()) {
    const kept_block b = take_kept(round_up(bytes, small_page), small_page, false);
    if (b.p != nullptr) {
      if (note_small_block(b.p)) {
        if (zeroed && !b.clean) std::memset(b.p, 0, b.bytes);
        if (filled) (void)madvise(b.p, b.bytes, MADV_POPULATE_WRITE);
        return {b.p, bytes};
      }
      keep_or_unmap(b);  // the record filled up meanwhile (on another thread)
    }
    // The heap's storage, where its pages are in; otherwise a large page's (see scope_map_min).
    if (void* q = std::malloc(bytes)) {
      if (pages_in(q, bytes)) {
        if (zeroed) std::memset(q, 0, bytes);
        return {q, bytes};
      }
      std::free(q);
      if (const block b = take_on_large_page(bytes, filled); b.p != nullptr) return b;
    }
  }
#endif
  void* p = zeroed ? std::calloc(bytes, 1) : std::malloc(bytes);
#if defined(__linux__)
  const bool any_held = p == nullptr && fit_held(0, true) > 0;
#else
  const bool any_held = false;
#endif
  if (p == nullptr && (any_held || !kept.blocks.empty())) {
    give_back_kept();
    p = zeroed ? std::calloc(bytes, 1) : std::malloc(bytes);
  }
  if (p == nullptr) throw std::bad_alloc();
  return {p, bytes};
}

}  // namespace

block take(std::size_t bytes, bool zeroed) {
  const block b = take_block(bytes, zeroed, false);
  note_taken(b.bytes);
  return b;
}

block take_filled(std::size_t bytes) {
  const block b = take_block(bytes, false, true);
  note_taken(b.bytes);
  return b;
}

void give(block b) noexcept {
  if (b.p == nullptr) return;
  note_given(b.bytes);
#if defined(__linux__)
  // A block below map_min mapped under a scope goes where the mapped ones go.
  const bool small = b.bytes >= scope_map_min && b.bytes < map_min && forget_small_block(b.p);
  if (small) b.bytes = round_up(b.bytes, small_page);
  if (b.bytes >= map_min && b.bytes <= heap_max && forget_heap_block(b.p, b.bytes)) {
    std::free(b.p);
    return;
  }
  if (b.bytes >= map_min || small) {
    if (b.bytes >= aligned_min && b.bytes < large_min) b = with_head(b);
    if (kept.depth > 0 && add_kept({b.p, b.bytes, false})) return;
    if (hold_block(b)) return;
    munmap(b.p, b.bytes);
    return;
  }
#endif
  std::free(b.p);
}

void return_free_heap() {
  {
    const std::lock_guard<std::mutex> hold(heap_taken_lock());
    heap_given = 0;
  }
  vz::os::return_free_heap();
}

}  // namespace vz::array_storage
