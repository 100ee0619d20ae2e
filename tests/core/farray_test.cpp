// Owning arrays: the values given at allocation (zero storage without a fill, other values filled),
// arrays allocated for overwrite (marked in checked builds), storage kept when an array is
// allocated again at a size that fits, copies and moves, and allocations that cannot be had; work
// vectors on zero storage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/uio.h>
#include <unistd.h>
#endif

#include "core/farray.hpp"
#include "core/ftext.hpp"
#include "core/os_memory.hpp"
#include "core/zeroed_allocator.hpp"

namespace {

// Sizes on both sides of the heap/mapped boundary and of the large-page one.
const std::vector<std::int64_t> sizes = {0, 1, 7, 1000, 200'000, 300'000, 1'100'000, 3'000'001};

template <class T>
std::int64_t count_not(const vz::farray<T>& a, const T& x) {
  std::int64_t bad = 0;
  for (std::int64_t k = 1; k <= a.size(); ++k) bad += std::memcmp(&a.at(k), &x, sizeof(T)) != 0;
  return bad;
}

TEST(FarrayStorage, EveryEntryHoldsTheValueGivenAtAllocation) {
  for (const std::int64_t n : sizes) {
    vz::farray<float> zero({vz::fdim(n)});
    EXPECT_TRUE(zero.allocated());
    EXPECT_EQ(zero.size(), n);
    EXPECT_EQ(count_not(zero, 0.0F), 0) << n;
    vz::farray<float> minus_zero({vz::fdim(n)}, -0.0F);
    EXPECT_EQ(count_not(minus_zero, -0.0F), 0) << n;
    vz::farray<std::int32_t> ints({vz::fdim(n)}, 7);
    EXPECT_EQ(count_not(ints, 7), 0) << n;
    vz::farray<vz::ftext<3>> texts({vz::fdim(n)});
    EXPECT_EQ(count_not(texts, vz::ftext<3>()), 0) << n;
    if (n > 0) { EXPECT_EQ(texts.at(n).view(), "   "); }
  }
}

TEST(FarrayStorage, ShapeAndIndexingFollowTheBounds) {
  vz::farray<double> a({vz::fdim(0, 2), vz::fdim(-1, 1), vz::fdim(4)}, 1.5);
  ASSERT_EQ(a.size(), 3 * 3 * 4);
  EXPECT_EQ(a.lbound(1), 0);
  EXPECT_EQ(a.ubound(2), 1);
  EXPECT_EQ(a.extent(3), 4);
  a(2, 1, 4) = 9.0;
  EXPECT_EQ(a.at(a.size()), 9.0);
  a(1, -1, 1) = 3.0;
  EXPECT_EQ(a.at(2), 3.0);
  EXPECT_EQ(a.storage().size(), static_cast<std::size_t>(a.size()));
  EXPECT_EQ(a.storage().data(), a.data());
}

TEST(FarrayStorage, AllocatedForOverwriteHoldsWhatIsWrittenAndIsMarkedBeforehand) {
  for (const std::int64_t n : sizes) {
    vz::farray<float> f;
    f.allocate_for_overwrite({vz::fdim(n)});
    vz::farray<std::int32_t> i;
    i.allocate_for_overwrite({vz::fdim(n)});
    ASSERT_EQ(f.size(), n);
    ASSERT_EQ(i.size(), n);
#if defined(VZ_CHECKS) && VZ_CHECKS
    // A read before the write sees a value no computation takes for a number.
    std::int64_t unmarked = 0;
    for (std::int64_t k = 1; k <= n; ++k) unmarked += !std::isnan(f.at(k)) || i.at(k) != -1515870811;
    EXPECT_EQ(unmarked, 0) << n;
#endif
    for (std::int64_t k = 1; k <= n; ++k) f.at(k) = static_cast<float>(k), i.at(k) = static_cast<std::int32_t>(-k);
    std::int64_t wrong = 0;
    for (std::int64_t k = 1; k <= n; ++k) wrong += f.at(k) != static_cast<float>(k) || i.at(k) != -k;
    EXPECT_EQ(wrong, 0) << n;
  }
}

TEST(FarrayStorage, AllocatingAgainKeepsTheStorageWhenTheSizeFits) {
  struct c {
    std::int64_t first, second;
    bool kept;
  };
  const std::vector<c> cases = {
      {1000, 1000, true},           {1000, 600, true},          {1000, 400, false},
      {1000, 1001, false},          {2'000'000, 2'000'000, true}, {2'000'000, 1'500'000, true},
      {2'000'000, 900'000, false},  {2'000'000, 2'100'000, false}, {5, 0, false},
  };
  for (const c& k : cases) {
    vz::farray<float> a({vz::fdim(k.first)}, 3.0F);
    const float* before = a.data();
    for (std::int64_t e = 1; e <= a.size(); ++e) a.at(e) = static_cast<float>(e);
    a.allocate({vz::fdim(k.second)});
    EXPECT_EQ(a.data() == before, k.kept) << k.first << " then " << k.second;
    EXPECT_EQ(a.size(), k.second);
    EXPECT_EQ(count_not(a, 0.0F), 0) << k.first << " then " << k.second;
    EXPECT_GE(a.capacity_bytes(), k.second * static_cast<std::int64_t>(sizeof(float)));
    // Again with a value that is not zero, then for overwrite: the storage stays.
    const float* held = a.data();
    a.allocate({vz::fdim(k.second)}, -2.0F);
    EXPECT_EQ(count_not(a, -2.0F), 0);
    a.allocate_for_overwrite({vz::fdim(k.second)});
    EXPECT_EQ(a.data(), held);
  }
}

TEST(FarrayStorage, DeallocationGivesTheStorageBack) {
  vz::farray<std::int32_t> a({vz::fdim(2'000'000)});
  a.deallocate();
  EXPECT_FALSE(a.allocated());
  EXPECT_EQ(a.size(), 0);
  EXPECT_EQ(a.data(), nullptr);
  EXPECT_EQ(a.capacity_bytes(), 0);
  vz::farray<std::int32_t> empty({vz::fdim(0)});
  EXPECT_TRUE(empty.allocated());
  EXPECT_EQ(empty.size(), 0);
}

TEST(FarrayStorage, CopiesAreDeepAndMovesLeaveNothingBehind) {
  for (const std::int64_t n : {std::int64_t{3}, std::int64_t{600'000}}) {
    vz::farray<std::int32_t> a({vz::fdim(n)}, 4);
    vz::farray<std::int32_t> b = a;
    b.at(n) = 5;
    EXPECT_EQ(a.at(n), 4);
    EXPECT_NE(a.data(), b.data());
    EXPECT_EQ(count_not(b, 4), 1);
    vz::farray<std::int32_t> c = std::move(b);
    EXPECT_FALSE(b.allocated());  // NOLINT: the moved-from state is the point
    EXPECT_EQ(b.data(), nullptr);
    EXPECT_EQ(c.at(n), 5);
    a = c;
    EXPECT_EQ(a.at(n), 5);
    c = std::move(a);
    EXPECT_FALSE(a.allocated());  // NOLINT
    EXPECT_EQ(c.size(), n);
  }
}

TEST(FarrayStorage, EntriesThatOwnStorageAreBuiltAndDestroyed) {
  vz::farray<std::string> a({vz::fdim(4)}, std::string(40, 'x'));
  EXPECT_EQ(a.at(4), std::string(40, 'x'));
  a.allocate({vz::fdim(3)}, "y");
  EXPECT_EQ(a.at(1), "y");
  a.allocate_for_overwrite({vz::fdim(3)});
  EXPECT_EQ(a.at(3), "");
  const vz::farray<std::string> b = a;
  a.at(1) = "z";
  EXPECT_EQ(b.at(1), "");
  a.deallocate();
  EXPECT_EQ(b.size(), 3);
}

TEST(FarrayStorage, LargeArraysStartOnLargePageBoundaries) {
#if defined(__linux__)
  vz::farray<double> a({vz::fdim(1'000'000)});
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a.data()) % (std::uintptr_t{1} << 21), 0U);
  EXPECT_EQ(a.capacity_bytes() % (std::int64_t{1} << 21), 0);
  EXPECT_TRUE(vz::array_storage::mapped(8'000'000));
#else
  GTEST_SKIP() << "large pages only where the system maps them";
#endif
}

TEST(FarrayStorage, AnAllocationThatCannotBeHadLeavesTheArrayAsItWas) {
  const std::vector<std::int64_t> impossible = {std::int64_t{1} << 61, std::int64_t{1} << 62};
  for (const std::int64_t n : impossible) {
    vz::farray<float> a({vz::fdim(5)}, 1.0F);
    const float* before = a.data();
    EXPECT_THROW(a.allocate({vz::fdim(n)}), std::bad_alloc) << n;
    EXPECT_THROW(a.allocate_for_overwrite({vz::fdim(n)}), std::bad_alloc) << n;
    EXPECT_EQ(a.data(), before);
    EXPECT_EQ(a.size(), 5);
    EXPECT_EQ(a.ubound(1), 5);
    EXPECT_EQ(count_not(a, 1.0F), 0);
  }
}

TEST(ZeroedAllocator, VectorsSizedAtConstructionStartAtZeroAndKeepWhatIsStored) {
  using zvec = std::vector<std::int32_t, vz::zeroed_allocator<std::int32_t>>;
  for (const std::int64_t n : sizes) {
    zvec v(static_cast<std::size_t>(n));
    ASSERT_EQ(v.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(std::count(v.begin(), v.end(), 0), n) << n;
    for (std::size_t k = 0; k < v.size(); ++k) v[k] = static_cast<std::int32_t>(k % 1000 + 1);
    const zvec copy = v;
    v.push_back(-1);  // growth moves the entries into new storage
    std::int64_t wrong = 0;
    for (std::size_t k = 0; k < copy.size(); ++k) wrong += v[k] != copy[k] || v[k] != static_cast<std::int32_t>(k % 1000 + 1);
    EXPECT_EQ(wrong, 0) << n;
    EXPECT_EQ(v.back(), -1);
    zvec filled(static_cast<std::size_t>(n), 5);
    EXPECT_EQ(std::count(filled.begin(), filled.end(), 5), n) << n;
  }
  // A block's usable size covers what was asked, in whole pages when it is mapped.
  for (const std::size_t bytes : {std::size_t{1}, std::size_t{1} << 20, (std::size_t{5} << 20) + 3}) {
    EXPECT_GE(vz::array_storage::capacity_for(bytes), bytes);
    EXPECT_LT(vz::array_storage::capacity_for(bytes), bytes + (std::size_t{1} << 21));
  }
}

#if defined(__linux__)
// True when every page of [p, p + bytes) is mapped (mincore fails on an unmapped page).
bool all_mapped(const void* p, std::size_t bytes) {
  std::vector<unsigned char> pages((bytes + 4095) / 4096);
  return mincore(const_cast<void*>(p), bytes, pages.data()) == 0;
}
// True when no page of [p, p + bytes) is mapped.
bool unmapped(const void* p, std::size_t bytes) {
  for (std::size_t at = 0; at < bytes; at += 4096)
    if (all_mapped(static_cast<const char*>(p) + at, 4096)) return false;
  return true;
}
// Whether [p, p + bytes) is zero throughout.
bool all_zero(const void* p, std::size_t bytes) {
  const auto* z = static_cast<const unsigned char*>(p);
  return std::count(z, z + bytes, 0) == static_cast<std::ptrdiff_t>(bytes);
}
// The bytes that mark a block's pages in these tests.
constexpr unsigned char mark = 0x5A;
void mark_pages(const vz::array_storage::block& b) {
  for (std::size_t at = 0; at < b.bytes; at += 4096) std::memset(static_cast<char*>(b.p) + at, mark, 64);
}
// No page of [p, p + bytes) holds what mark_pages wrote: each is unmapped, or mapped since by
// someone else (other threads of the process, the BLAS library's among them, map memory too).
bool none_mapped(const void* p, std::size_t bytes) {
  for (std::size_t at = 0; at < bytes; at += 4096) {
    char* page = const_cast<char*>(static_cast<const char*>(p)) + at;
    if (!all_mapped(page, 4096)) continue;
    unsigned char head[64];
    iovec local{head, sizeof head}, remote{page, sizeof head};
    if (process_vm_readv(getpid(), &local, 1, &remote, 1, 0) != static_cast<ssize_t>(sizeof head)) continue;
    if (std::count(head, head + sizeof head, mark) == static_cast<std::ptrdiff_t>(sizeof head)) return false;
  }
  return true;
}
#endif

#if defined(__linux__)
// The pages of [p, p + bytes) the system holds now.
std::size_t resident_pages(const void* p, std::size_t bytes) {
  std::vector<unsigned char> pages((bytes + 4095) / 4096);
  if (mincore(const_cast<void*>(p), bytes, pages.data()) != 0) return 0;
  return static_cast<std::size_t>(std::count_if(pages.begin(), pages.end(), [](unsigned char c) { return (c & 1) != 0; }));
}
// False on a system that cannot take a mapping's pages in before their first write.
bool pages_taken_in_at_once() {
  void* const p = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return false;
  const bool ok = madvise(p, 4096, 23 /* MADV_POPULATE_WRITE */) == 0;
  munmap(p, 4096);
  return ok;
}
#endif

TEST(ArrayStorage, ABlockTakenFilledHoldsItsPagesAtOnceAndOneForOverwriteEachAtItsFirstWrite) {
#if defined(__linux__)
  if (!pages_taken_in_at_once()) GTEST_SKIP() << "the system gives pages only at their first write";
  namespace st = vz::array_storage;
  const std::size_t page = 4096, mb = std::size_t{1} << 20;
  // Mapped on small pages, past whole pages, and on large pages with a tail of small ones (the
  // blocks below four MB under a scope with no heap blocks given back to hand on).
  st::return_free_heap();
  for (const std::size_t bytes : {mb, 3 * mb + 5, 9 * mb + page + 1}) {
    SCOPED_TRACE(bytes);
    const st::reuse_scope scope;
    const std::size_t pages = (bytes + page - 1) / page;
    const st::block plain = st::take(bytes, false);
    EXPECT_EQ(resident_pages(plain.p, bytes), 0U);
    const st::block filled = st::take_filled(bytes);
    ASSERT_GE(filled.bytes, bytes);
    EXPECT_EQ(resident_pages(filled.p, bytes), pages);
    // Zero, as a new block is, and the caller's to write.
    EXPECT_TRUE(all_zero(filled.p, bytes));
    std::memset(filled.p, 1, bytes);
    st::give(plain);
    st::give(filled);
  }
  // A kept block serves it as it serves any take, holding what it held, and the pages its last
  // taker never touched are taken in as well.
  {
    const st::reuse_scope scope;
    const st::block a = st::take(8 * mb, false);
    std::memset(a.p, mark, page);
    st::give(a);
    const st::block b = st::take_filled(6 * mb);
    EXPECT_EQ(b.p, a.p);
    EXPECT_EQ(static_cast<const unsigned char*>(b.p)[page - 1], mark);
    EXPECT_EQ(resident_pages(b.p, 6 * mb), 6 * mb / page);
    st::give(b);
  }
  // Storage of the C heap, as take gives it.
  const st::block small = st::take_filled(1000);
  ASSERT_NE(small.p, nullptr);
  EXPECT_GE(small.bytes, 1000U);
  st::give(small);
#else
  GTEST_SKIP() << "blocks are mapped from the system only on Linux";
#endif
}

TEST(FilledAllocator, VectorsHoldWhatIsWrittenAndAreMarkedBeforehandInCheckedBuilds) {
  using fvec = std::vector<std::int32_t, vz::filled_allocator<std::int32_t>>;
  for (const std::int64_t n : sizes) {
    fvec v(static_cast<std::size_t>(n));
    ASSERT_EQ(v.size(), static_cast<std::size_t>(n));
#if defined(VZ_CHECKS) && VZ_CHECKS
    EXPECT_EQ(std::count(v.begin(), v.end(), vz::array_storage::overwrite_mark<std::int32_t>()), n) << n;
#endif
    for (std::size_t k = 0; k < v.size(); ++k) v[k] = static_cast<std::int32_t>(k % 977);
    const fvec copy(v.begin(), v.end());
    std::int64_t wrong = 0;
    for (std::size_t k = 0; k < copy.size(); ++k) wrong += copy[k] != static_cast<std::int32_t>(k % 977);
    EXPECT_EQ(wrong, 0) << n;
  }
}

TEST(ReuseScope, GivenBackBlocksServeLaterTakesCutToSizeAndZeroWhenAsked) {
#if defined(__linux__)
  namespace st = vz::array_storage;
  const std::size_t mb = std::size_t{1} << 20;
  struct reuse_case {
    std::size_t given, asked;
    bool zeroed;
  };
  // Mapped blocks of every size, none of the heap's to hand on.
  st::return_free_heap();
  // A large block serving a smaller large request, an equal one, a small-page one; zeroed or not.
  const std::vector<reuse_case> cases = {
      {64 * mb, 8 * mb + 5, true}, {64 * mb, 8 * mb, false}, {6 * mb, 6 * mb, true}, {16 * mb, 2 * mb + 1, true}};
  for (const reuse_case& c : cases) {
    SCOPED_TRACE(c.given);
    const st::reuse_scope scope;
    st::block a = st::take(c.given, true);
    std::memset(a.p, mark, a.bytes);
    st::give(a);
    EXPECT_EQ(st::kept_bytes(), a.bytes);
    const st::block b = st::take(c.asked, c.zeroed);
    EXPECT_EQ(b.p, a.p);  // the kept block, not a new one
    EXPECT_EQ(b.bytes, st::capacity_for(c.asked));
    const auto* bytes = static_cast<const unsigned char*>(b.p);
    EXPECT_EQ(std::count(bytes, bytes + b.bytes, c.zeroed ? 0 : mark), static_cast<std::ptrdiff_t>(b.bytes));
    // The surplus stays kept and serves the next take that it holds, zero when asked.
    const std::size_t surplus = a.bytes - b.bytes;
    EXPECT_EQ(st::kept_bytes(), surplus);
    if (surplus >= 2 * mb) {
      const st::block s = st::take(mb + 5, true);
      EXPECT_EQ(s.p, static_cast<const void*>(bytes + b.bytes));
      EXPECT_TRUE(all_zero(s.p, s.bytes));
      st::give(s);
    }
    st::give(b);
  }
  EXPECT_EQ(st::kept_bytes(), 0U);
#else
  GTEST_SKIP() << "blocks are mapped from the system only on Linux";
#endif
}

TEST(ReuseScope, WhetherAKeptBlockHoldsATakeIsWhatTheTakeThenDoes) {
#if defined(__linux__)
  namespace st = vz::array_storage;
  const std::size_t kb = std::size_t{1} << 10, mb = kb * kb;
  // Mapped blocks of every size, none of the heap's to hand on.
  st::return_free_heap();
  struct hold_case {
    std::size_t kept, asked;
    bool held;
  };
  // Requests of the kept block's size and below, of a byte more, and below the size the kept
  // blocks serve (a sixteenth of a large page), on large pages and on small ones.
  const std::vector<hold_case> cases = {{6 * mb, 6 * mb, true},     {6 * mb, 6 * mb + 1, false},
                                        {6 * mb, mb + 5, true},     {6 * mb, 600 * kb, true},
                                        {6 * mb, 100 * kb, false},  {3 * mb, 3 * mb, true},
                                        {3 * mb, 600 * kb, true},   {3 * mb, 8 * mb, false}};
  for (const hold_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kept << " " << c.asked);
    const st::reuse_scope scope;
    const st::block a = st::take(c.kept, true);
    // The part of a's last large page kept past it (a three-MB block leaves one MB).
    const std::size_t past = st::kept_bytes();
    st::give(a);
    ASSERT_GT(st::kept_bytes(), 0U);
    const bool held = st::kept_holds(c.asked);
    EXPECT_EQ(held, c.held);
    // The take then comes from the kept blocks (a and the part past it) exactly when it was
    // said to.
    const st::block b = st::take(c.asked, false);
    const auto* at = static_cast<const char*>(b.p);
    const auto* base = static_cast<const char*>(a.p);
    EXPECT_EQ(held, at >= base && at < base + a.bytes + past);
    st::give(b);
  }
  // Outside a scope nothing is kept, so nothing is held.
  const st::block c = st::take(6 * mb, true);
  st::give(c);
  EXPECT_FALSE(st::kept_holds(mb + 5));
#else
  GTEST_SKIP() << "blocks are mapped from the system only on Linux";
#endif
}

TEST(ReuseScope, ATakeNoKeptBlockHoldsAndTheScopesEndGiveEveryKeptBlockBack) {
#if defined(__linux__)
  namespace st = vz::array_storage;
  const std::size_t mb = std::size_t{1} << 20;
  st::block small{}, other{};
  {
    const st::reuse_scope outer;
    {
      const st::reuse_scope inner;
      small = st::take(8 * mb, true);
      other = st::take(4 * mb, true);
      mark_pages(small);
      mark_pages(other);
      st::give(small);
      st::give(other);
    }
    // The inner scope's end keeps them: the outer one still lives.
    EXPECT_EQ(st::kept_bytes(), small.bytes + other.bytes);
    EXPECT_TRUE(all_mapped(small.p, small.bytes));
    // Larger than both: both go back before a new block is mapped.
    const st::block big = st::take(32 * mb, true);
    EXPECT_EQ(st::kept_bytes(), 0U);
    // The new block may take their addresses; it comes zero all the same.
    EXPECT_TRUE(none_mapped(small.p, small.bytes));
    EXPECT_TRUE(none_mapped(other.p, other.bytes));
    EXPECT_TRUE(all_zero(big.p, big.bytes));
    mark_pages(big);
    st::give(big);
    EXPECT_EQ(st::kept_bytes(), big.bytes);
    // Storage of the C heap is never kept.
    st::give(st::take(1000, true));
    EXPECT_EQ(st::kept_bytes(), big.bytes);
    // Another thread's blocks go back to the system as ever.
    std::size_t kept_there = 1;
    std::thread([&] {
      st::give(st::take(8 * mb, true));
      kept_there = st::kept_bytes();
    }).join();
    EXPECT_EQ(kept_there, 0U);
    small = big;
  }
  EXPECT_EQ(st::kept_bytes(), 0U);
  EXPECT_TRUE(none_mapped(small.p, small.bytes));
  // Outside a scope nothing is kept.
  const st::block c = st::take(8 * mb, true);
  mark_pages(c);
  st::give(c);
  EXPECT_EQ(st::kept_bytes(), 0U);
  EXPECT_TRUE(none_mapped(c.p, c.bytes));
  // give_back_kept empties the store at once.
  {
    const st::reuse_scope scope;
    const st::block d = st::take(8 * mb, true);
    mark_pages(d);
    st::give(d);
    st::give_back_kept();
    EXPECT_EQ(st::kept_bytes(), 0U);
    EXPECT_TRUE(none_mapped(d.p, d.bytes));
  }
#else
  GTEST_SKIP() << "blocks are mapped from the system only on Linux";
#endif
}

#if defined(__linux__)
// Whether every byte of [p, p + bytes) that mark_pages writes holds its mark.
bool marked(const void* p, std::size_t bytes) {
  const auto* c = static_cast<const unsigned char*>(p);
  for (std::size_t at = 0; at < bytes; at += 4096)
    if (std::count(c + at, c + at + 64, mark) != 64) return false;
  return true;
}

// A take (to write) of the length of HELD, a held block marked by mark_pages, gets that block
// with its marks, and gives it back.
void expect_served_by(const vz::array_storage::block& held) {
  const vz::array_storage::block b = vz::array_storage::take(held.bytes, false);
  EXPECT_EQ(b.p, held.p);
  EXPECT_TRUE(marked(b.p, b.bytes));
  vz::array_storage::give(b);
}
#endif

TEST(HeldBlocks, ALargeBlockGivenBackOutsideAScopeServesTheNextTakeOfItsLengthWithItsPagesIn) {
#if defined(__linux__)
  namespace st = vz::array_storage;
  const std::size_t mb = std::size_t{1} << 20, page = 4096;
  const st::block a = st::take(32 * mb, false);
  ASSERT_GE(a.bytes, 32 * mb);
  mark_pages(a);
  st::give(a);
  // Its pages are in and hold what they held: the same storage, not a new mapping.
  const st::block again = st::take(32 * mb, false);
  ASSERT_EQ(again.p, a.p);
  EXPECT_EQ(again.bytes, a.bytes);
  EXPECT_TRUE(marked(again.p, again.bytes));
  EXPECT_EQ(resident_pages(again.p, again.bytes), again.bytes / page);
  st::give(again);
  // Asked for zero, it comes zero, its pages out as those of a block mapped afresh are.
  const st::block b = st::take(48 * mb, false);
  std::memset(b.p, 1, 8 * mb);
  st::give(b);
  const st::block zero = st::take(48 * mb, true);
  ASSERT_EQ(zero.p, b.p);
  EXPECT_EQ(resident_pages(zero.p, zero.bytes), 0U);
  EXPECT_TRUE(all_zero(zero.p, zero.bytes));
  st::give(zero);
  // Two held of one length, one with all its pages in, one with a single page written: a take
  // asked for zero gets the latter, a take to write the other, its pages in.
  const st::block full = st::take(24 * mb, false);
  const st::block sparse = st::take(24 * mb, false);
  mark_pages(full);
  mark_pages(st::block{sparse.p, 4096});
  st::give(full);
  st::give(sparse);
  const st::block cleared = st::take(24 * mb, true);
  EXPECT_EQ(cleared.p, sparse.p);
  EXPECT_TRUE(all_zero(cleared.p, 4096));
  expect_served_by(full);
  st::give(cleared);
#else
  GTEST_SKIP() << "blocks are mapped from the system only on Linux";
#endif
}

TEST(HeldBlocks, ATakeNoHeldBlockServesGivesBackWhatWouldPassTheMostEverInUse) {
#if defined(__linux__)
  namespace st = vz::array_storage;
  const std::size_t mb = std::size_t{1} << 20;
  // The most in use at once: 64 MB. Held beside a new block of 32 MB, the 64 MB block would pass
  // it, so the take gives it back.
  const st::block big = st::take(64 * mb, false);
  mark_pages(big);
  st::give(big);
  const st::block a = st::take(32 * mb, false);
  EXPECT_TRUE(none_mapped(big.p, big.bytes));
  mark_pages(a);
  st::give(a);
  // 32 MB held beside 24 MB in use fits under it: the block stays held and serves the next take.
  const st::block b = st::take(24 * mb, false);
  mark_pages(b);
  expect_served_by(a);
  st::give(b);
  // Both held (56 MB); a take of 40 MB gives them both back.
  const st::block c = st::take(40 * mb, false);
  EXPECT_TRUE(none_mapped(b.p, b.bytes));
  EXPECT_TRUE(none_mapped(a.p, a.bytes));
  // Held: c, with one page in, and d, of half its size, with all of them in (60 MB). A take of
  // 8 MB would pass the mark: of the two, the block with the fewer pages in goes back.
  // (The checks above may have read pages of c where a and b lay: those go out first.)
  ASSERT_EQ(madvise(c.p, c.bytes, MADV_DONTNEED), 0);
  const st::block one_page{c.p, 4096};
  mark_pages(one_page);
  st::give(c);
  const st::block d = st::take(20 * mb, false);
  mark_pages(d);
  st::give(d);
  const st::block e = st::take(8 * mb, false);
  EXPECT_TRUE(none_mapped(c.p, 4096));
  expect_served_by(d);
  st::give(e);
  // Blocks below 16 MB go back to the system as ever.
  const st::block small = st::take(8 * mb, false);
  mark_pages(small);
  st::give(small);
  EXPECT_TRUE(none_mapped(small.p, small.bytes));
#else
  GTEST_SKIP() << "blocks are mapped from the system only on Linux";
#endif
}

#if defined(__linux__)
// Under a limit on the address space, a large block given back goes back to the system.
[[noreturn]] void give_back_under_a_limit() {
  namespace st = vz::array_storage;
  const std::size_t mb = std::size_t{1} << 20;
  rlimit as{};
  getrlimit(RLIMIT_AS, &as);
  as.rlim_cur = rlim_t{1} << 40;
  if (setrlimit(RLIMIT_AS, &as) != 0) std::_Exit(2);
  const st::block a = st::take(32 * mb, false);
  mark_pages(a);
  st::give(a);
  std::_Exit(none_mapped(a.p, a.bytes) ? 0 : 1);
}
#endif

TEST(HeldBlocks, NoneIsHeldUnderALimitOnTheAddressSpace) {
#if defined(__linux__)
  EXPECT_EXIT(give_back_under_a_limit(), ::testing::ExitedWithCode(0), "");
#else
  GTEST_SKIP() << "blocks are mapped from the system only on Linux";
#endif
}

TEST(ReuseScope, ATakeNoKeptBlockHoldsGivesBackTheSmallestThatMakeItsRoomAndKeepsTheRest) {
#if defined(__linux__)
  namespace st = vz::array_storage;
  const std::size_t mb = std::size_t{1} << 20;
  st::return_free_heap();
  const st::reuse_scope scope;
  // Four kept blocks of 4 MB, the first the smallest, each filling too little of its last large
  // page for the rest of it to be kept with it; a take of 6 MB (and as little of its last large
  // page) none of them holds gives back the two smallest (8 MB, its size at least) and keeps
  // the other two.
  std::vector<st::block> given;
  for (const std::size_t extra : {0, 1, 2, 3}) given.push_back(st::take(4 * mb + extra * 4096, true));
  for (const st::block& b : given) {
    mark_pages(b);
    st::give(b);
  }
  const std::size_t kept_before = st::kept_bytes();
  ASSERT_EQ(kept_before, given[0].bytes + given[1].bytes + given[2].bytes + given[3].bytes);
  const st::block big = st::take(6 * mb + 4096, true);
  EXPECT_EQ(st::kept_bytes(), given[2].bytes + given[3].bytes);
  EXPECT_LE(st::kept_bytes() + big.bytes, kept_before);  // in use and kept: no more than before
  EXPECT_TRUE(all_mapped(given[2].p, given[2].bytes));
  EXPECT_TRUE(all_mapped(given[3].p, given[3].bytes));
  const auto* z = static_cast<const unsigned char*>(big.p);
  EXPECT_EQ(std::count(z, z + big.bytes, 0), static_cast<std::ptrdiff_t>(big.bytes));
  // The kept ones serve the takes they hold.
  const st::block again = st::take(3 * mb, false);
  EXPECT_TRUE(again.p == given[2].p || again.p == given[3].p);
  st::give(again);
  st::give(big);
#else
  GTEST_SKIP() << "blocks are mapped from the system only on Linux";
#endif
}

// Blocks given back side by side under a scope join as they are kept: together they serve a
// take that neither holds alone, with its bytes zero when asked, and the whole block they were
// cut from comes back as one.
TEST(ReuseScope, BlocksGivenBackSideBySideServeATakeThatNeedsThemTogether) {
#if defined(__linux__)
  namespace st = vz::array_storage;
  const std::size_t mb = std::size_t{1} << 20;
  st::return_free_heap();
  // Three blocks of 2 MB side by side, cut from one kept block of 6 MB. Given back in each
  // order, each joins the kept ones beside it: once the first two are back, they hold a take
  // of 4 MB (zero when asked, though both were written) where either alone does not.
  const std::vector<std::vector<int>> orders = {{0, 1, 2}, {1, 0, 2}, {0, 2, 1}, {2, 0, 1}};
  for (const std::vector<int>& order : orders) {
    SCOPED_TRACE(order[0] * 100 + order[1] * 10 + order[2]);
    const st::reuse_scope scope;
    st::give(st::take(6 * mb, true));
    std::vector<st::block> part;
    for (int k = 0; k < 3; ++k) part.push_back(st::take(2 * mb, false));
    ASSERT_EQ(st::kept_bytes(), 0U);
    for (int k = 0; k < 3; ++k) {
      ASSERT_EQ(part[static_cast<std::size_t>(k)].p, static_cast<char*>(part[0].p) + k * 2 * mb);
      std::memset(part[static_cast<std::size_t>(k)].p, mark, part[static_cast<std::size_t>(k)].bytes);
    }
    st::give(part[static_cast<std::size_t>(order[0])]);
    EXPECT_FALSE(st::kept_holds(4 * mb));
    st::give(part[static_cast<std::size_t>(order[1])]);
    const bool together = std::abs(order[0] - order[1]) == 1;
    EXPECT_EQ(st::kept_holds(4 * mb), together);
    st::give(part[static_cast<std::size_t>(order[2])]);
    EXPECT_EQ(st::kept_bytes(), 6 * mb);
    EXPECT_TRUE(st::kept_holds(6 * mb));
    const st::block whole = st::take(6 * mb, true);
    EXPECT_EQ(whole.p, part[0].p);
    EXPECT_TRUE(all_zero(whole.p, whole.bytes));
    st::give(whole);
  }
  EXPECT_EQ(st::kept_bytes(), 0U);
#else
  GTEST_SKIP() << "blocks are mapped from the system only on Linux";
#endif
}

// A large take that no kept block on a large-page boundary holds is cut from one that holds it
// off the boundary, with what it held (or zero when asked), and its surplus kept, instead of
// being mapped afresh after that block went back to the system.
TEST(ReuseScope, ALargeTakeIsCutFromAKeptBlockOffALargePageBoundaryWhenNoneOnOneHoldsIt) {
#if defined(__linux__)
  namespace st = vz::array_storage;
  const std::size_t mb = std::size_t{1} << 20, large = std::size_t{2} << 20;
  st::return_free_heap();  // mapped blocks, none of the heap's to hand on
  for (const bool zeroed : {false, true}) {
    SCOPED_TRACE(zeroed);
    const st::reuse_scope scope;
    const st::block whole = st::take(16 * mb, true);
    mark_pages(whole);
    st::give(whole);
    // A small-page take leaves the rest of the block kept, starting off a large-page boundary.
    const st::block head = st::take(3 * mb + 4096, false);
    ASSERT_EQ(head.p, whole.p);
    const auto* rest = static_cast<const char*>(whole.p) + head.bytes;
    ASSERT_NE(reinterpret_cast<std::uintptr_t>(rest) % large, 0U);
    ASSERT_EQ(st::kept_bytes(), whole.bytes - head.bytes);
    EXPECT_TRUE(st::kept_holds(6 * mb));
    const st::block big = st::take(6 * mb, zeroed);
    EXPECT_EQ(static_cast<const char*>(big.p), rest);
    EXPECT_EQ(big.bytes, st::capacity_for(6 * mb));
    EXPECT_EQ(st::kept_bytes(), whole.bytes - head.bytes - big.bytes);
    if (zeroed) {
      EXPECT_TRUE(all_zero(big.p, big.bytes));
    } else {
      const auto* z = static_cast<const unsigned char*>(big.p);
      std::size_t marked = 0;
      for (std::size_t at = 0; at < big.bytes; at += 4096) marked += z[at] == mark ? 1 : 0;
      EXPECT_EQ(marked, big.bytes / 4096);
    }
    st::give(big);
    st::give(head);
  }
  EXPECT_EQ(st::kept_bytes(), 0U);
#else
  GTEST_SKIP() << "blocks are mapped from the system only on Linux";
#endif
}

#if defined(__linux__)
// True when the mapping that holds address p is advised onto large pages (its "hg" flag in
// /proc/self/smaps).
bool advised_large(const void* p) {
  std::FILE* f = std::fopen("/proc/self/smaps", "r");
  if (f == nullptr) return false;
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  char line[512];
  bool inside = false, advised = false;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    unsigned long lo = 0, hi = 0;
    char dash = 0;
    if (std::sscanf(line, "%lx%c%lx", &lo, &dash, &hi) == 3 && dash == '-') {
      inside = at >= lo && at < hi;
    } else if (inside && std::strncmp(line, "VmFlags:", 8) == 0) {
      advised = std::strstr(line, " hg") != nullptr;
      break;
    }
  }
  std::fclose(f);
  return advised;
}
bool large_pages_advisable() {
  std::FILE* f = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
  if (f == nullptr) return false;
  char line[128] = {};
  const bool read = std::fgets(line, sizeof line, f) != nullptr;
  std::fclose(f);
  return read && std::strstr(line, "[never]") == nullptr;
}
#endif

// Under a scope, a block mapped afresh whose request fills a quarter of its last large page or
// more is mapped to that page's end and advised onto large pages throughout; below four MB the
// part past the block is kept, serves the next take it holds, and goes back at the scope's end
// (from four on, the block itself reaches that end). A request that fills less of its last large
// page leaves that page's part on small pages, as a block taken outside a scope does, and keeps
// nothing past it.
TEST(ReuseScope, ABlockMappedAfreshThatFillsEnoughOfItsLastLargePageIsMappedToItsEndAndThePartPastItKept) {
#if defined(__linux__)
  namespace st = vz::array_storage;
  const std::size_t mb = std::size_t{1} << 20, page = 4096, large = std::size_t{1} << 21;
  struct mapped_case {
    std::size_t bytes;
    std::size_t block;  // the block's length
    std::size_t past;  // the part of the last large page kept past the block
    bool last_advised;  // the request's last byte on a mapping advised onto large pages
  };
  const std::vector<mapped_case> cases = {
      {mb + 5, mb + page, mb - page, true},                // half of one large page
      {mb, mb, mb, true},                                  // half exactly
      {2 * mb + 5, 2 * mb + page, 0, false},               // five bytes into the second
      {2 * mb + mb / 2, 2 * mb + mb / 2, 3 * mb / 2, true},  // a quarter of the second exactly
      {2 * mb + mb / 2 - page - 1, 2 * mb + mb / 2 - page, 0, false},  // just less
      {3 * mb + 123, 3 * mb + page, mb - page, true},
      {4 * mb - page - 1, 4 * mb - page, page, true},
      {5 * mb, 6 * mb, 0, true},                           // a large block: the page is its own
      {8 * mb + page + 1, 10 * mb, 0, false},              // a large block filling little of its last
  };
  const bool check_advice = large_pages_advisable();
  st::return_free_heap();  // none of the heap's blocks to hand on
  for (const mapped_case& c : cases) {
    for (const bool filled : {false, true}) {
      SCOPED_TRACE(std::to_string(c.bytes) + (filled ? " bytes, filled" : " bytes"));
      const char* past_start = nullptr;
      {
        const st::reuse_scope scope;
        const st::block b = filled ? st::take_filled(c.bytes) : st::take(c.bytes, true);
        ASSERT_NE(b.p, nullptr);
        EXPECT_EQ(b.bytes, c.block);
        EXPECT_EQ(b.bytes, st::capacity_for(c.bytes));
        ASSERT_EQ(st::kept_bytes(), c.past);  // the checks below write into that part
        const auto* z = static_cast<const unsigned char*>(b.p);
        EXPECT_EQ(std::count(z, z + c.bytes, 0), static_cast<std::ptrdiff_t>(c.bytes));
        if (check_advice) EXPECT_EQ(advised_large(z + c.bytes - 1), c.last_advised);
        mark_pages(b);
        if (c.past > 0) {
          EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.p) % large, 0U);
          past_start = reinterpret_cast<const char*>(z + b.bytes);
        }
        if (c.past >= mb) {
          // The part past the block serves a mapped take it holds, zero, and then nothing is kept.
          const st::block s = st::take(c.past, true);
          EXPECT_EQ(s.p, static_cast<const void*>(z + b.bytes));
          EXPECT_EQ(s.bytes, c.past);
          const auto* sz = static_cast<const unsigned char*>(s.p);
          EXPECT_EQ(std::count(sz, sz + s.bytes, 0), static_cast<std::ptrdiff_t>(s.bytes));
          EXPECT_EQ(st::kept_bytes(), 0U);
          st::give(s);
        }
        // The scope's, as kept blocks are (below a mapped take's size, it keeps the large page whole).
        if (past_start != nullptr) mark_pages({const_cast<char*>(past_start), c.past});
        st::give(b);
        EXPECT_EQ(st::kept_bytes(), b.bytes + c.past);
        // A take that the kept blocks do not hold gives them back before its own is mapped.
        const st::block big = st::take(64 * mb, false);
        EXPECT_EQ(st::kept_bytes(), 0U);
        EXPECT_TRUE(none_mapped(b.p, b.bytes));
        if (past_start != nullptr) EXPECT_TRUE(none_mapped(past_start, c.past));
        mark_pages(big);
        st::give(big);
      }
      EXPECT_EQ(st::kept_bytes(), 0U);
    }
  }
  // Outside a scope nothing is kept past a block, whatever it fills of its last large page.
  for (const mapped_case& c : cases) {
    const st::block b = st::take(c.bytes, true);
    EXPECT_EQ(st::kept_bytes(), 0U);
    st::give(b);
  }
  st::return_free_heap();
#else
  GTEST_SKIP() << "blocks are mapped from the system only on Linux";
#endif
}

TEST(ArrayStorage, BlocksOfOneToTwoMegabytesComeFromTheHeapButUnderAScopeOnlyWhenItHasSuchBlocksToHandOn) {
#if defined(__linux__) && defined(__GLIBC__)
  namespace st = vz::array_storage;
  const std::size_t mb = std::size_t{1} << 20;
  // The heap's storage in use, as the C library counts it (its own mappings included).
  const auto heap_in_use = [] {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
  };
  st::return_free_heap();
  // Outside a scope: the heap, as long as a mapped block would be, and back to it.
  for (const std::size_t bytes : {mb, mb + mb / 2 + 5, 2 * mb - 1}) {
    SCOPED_TRACE(bytes);
    const std::size_t before = heap_in_use();
    const st::block b = st::take(bytes, false);
    ASSERT_EQ(b.bytes, st::capacity_for(bytes));
    EXPECT_GE(heap_in_use(), before + b.bytes);
    std::memset(b.p, mark, b.bytes);
    st::give(b);
    EXPECT_LT(heap_in_use(), before + mb);
    // A zero block after it is zero, wherever the heap puts it.
    const st::block z = st::take(bytes, true);
    EXPECT_TRUE(all_zero(z.p, z.bytes));
    st::give(z);
  }
  {
    // Blocks were given back to the heap: it serves the scope's take of their size, and the
    // block goes back to it, not to the kept ones.
    const st::reuse_scope scope;
    const std::size_t before = heap_in_use();
    const st::block b = st::take(2 * mb, false);
    EXPECT_GE(heap_in_use(), before + b.bytes);
    st::give(b);
    EXPECT_EQ(st::kept_bytes(), 0U);
    // Once the heap's free storage went back to the system, the scope maps its blocks and
    // keeps them.
    st::return_free_heap();
    const std::size_t now = heap_in_use();
    const st::block m = st::take(2 * mb, true);
    EXPECT_LT(heap_in_use(), now + mb);
    EXPECT_TRUE(all_zero(m.p, m.bytes));
    mark_pages(m);
    st::give(m);
    EXPECT_EQ(st::kept_bytes(), m.bytes);
    st::give_back_kept();
    EXPECT_TRUE(none_mapped(m.p, m.bytes));
  }
  // Each goes back to where it came from, whichever side of a scope it is given back on: a heap
  // block taken outside one and given back under one, a mapped one taken under one and given
  // back outside.
  st::return_free_heap();
  const std::size_t base = heap_in_use();
  const st::block outside = st::take(mb + mb / 2, false);
  st::block inside{};
  {
    const st::reuse_scope scope;
    inside = st::take(mb + mb / 2, false);
    const std::size_t past = st::kept_bytes();  // what lies past it on its large page
    EXPECT_LT(past, 2 * mb - inside.bytes + 1);
    st::give(outside);
    EXPECT_EQ(st::kept_bytes(), past);
    EXPECT_LT(heap_in_use(), base + mb);
  }
  mark_pages(inside);
  st::give(inside);
  EXPECT_TRUE(none_mapped(inside.p, inside.bytes));
  // Past the blocks the heap's record has room for, they are mapped, and all go back.
  std::vector<st::block> many;
  for (int k = 0; k < 70; ++k) {
    many.push_back(st::take(mb, false));
    std::memset(many.back().p, mark, mb);
  }
  const std::size_t taken = heap_in_use() - base;
  EXPECT_GE(taken, 64 * mb);
  EXPECT_LT(taken, 66 * mb);
  for (const st::block& b : many) st::give(b);
  EXPECT_LT(heap_in_use(), base + mb);
  st::return_free_heap();
#else
  GTEST_SKIP() << "blocks are mapped from the system only on Linux";
#endif
}

// Under a scope, a block of one to four MB written whole as soon as it is taken comes from the
// heap only where the system still holds the heap's pages for it: storage the heap was given
// back and whose pages then went back to the system with the heap's free storage is left there,
// and the block mapped instead. Either way every page of it is in when the take returns.
TEST(ReuseScope, ABlockTakenFilledComesFromTheHeapOnlyWhereTheSystemHoldsItsPages) {
#if defined(__linux__) && defined(__GLIBC__)
  if (!pages_taken_in_at_once()) GTEST_SKIP() << "the system gives pages only at their first write";
  namespace st = vz::array_storage;
  const std::size_t mb = std::size_t{1} << 20, page = 4096;
  const auto heap_in_use = [] {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
  };
  struct case_t {
    int parts;        // heap blocks of 1.5 MB given back before the take, side by side
    bool pages_gone;  // the heap's free storage goes back to the system after the gives
  };
  // The C library serves blocks of these sizes from its heap, not from mappings of its own,
  // once it has given back a larger mapping of its own (its threshold follows what it gives back).
  {
    void* volatile larger = std::malloc(8 * mb);
    ASSERT_NE(larger, nullptr);
    std::free(larger);
  }
  for (const case_t c : {case_t{1, false}, case_t{1, true}, case_t{2, false}, case_t{2, true}}) {
    // One block's room, or (two to four MB) that of the two together.
    const std::size_t bytes = c.parts == 1 ? mb + mb / 2 : 3 * mb - 64 * 1024;
    SCOPED_TRACE(testing::Message() << bytes << (c.pages_gone ? " pages gone" : " pages in"));
    st::return_free_heap();
    // Heap blocks, as a step outside a scope takes them, written through and given back, with a
    // small block after them that keeps their storage from the heap's end.
    std::vector<st::block> given;
    for (int k = 0; k < c.parts; ++k) given.push_back(st::take(mb + mb / 2, false));
    void* const after = std::malloc(64 << 10);
    ASSERT_NE(after, nullptr);
    const std::size_t with_them = heap_in_use();
    for (const st::block& g : given) {
      std::memset(g.p, mark, g.bytes);
      st::give(g);
    }
    ASSERT_LE(heap_in_use() + static_cast<std::size_t>(c.parts) * (mb + mb / 2), with_them + page);
    // The free storage's pages go back; the record of the blocks given back stays.
    if (c.pages_gone) vz::os::return_free_heap();
    {
      const st::reuse_scope scope;
      const std::size_t before = heap_in_use();
      const st::block b = st::take_filled(bytes);
      ASSERT_GE(b.bytes, bytes);
      const bool from_heap = heap_in_use() >= before + bytes;
      // The whole pages it lies on (a heap block need not start on one).
      const auto at = reinterpret_cast<std::uintptr_t>(b.p);
      const std::uintptr_t lo = (at + page - 1) / page * page, hi = (at + bytes) / page * page;
      EXPECT_EQ(resident_pages(reinterpret_cast<const void*>(lo), hi - lo), (hi - lo) / page);
      // The block given back serves a take of its size; two side by side may or may not.
      if (c.pages_gone) EXPECT_FALSE(from_heap);
      if (c.parts == 1 && !c.pages_gone) EXPECT_TRUE(from_heap);
      std::memset(b.p, 1, bytes);
      st::give(b);
    }
    std::free(after);
  }
  st::return_free_heap();
#else
  GTEST_SKIP() << "blocks are mapped from the system only on Linux";
#endif
}

// Under a scope, blocks of an eighth of a MB up to one are cut from a kept block that holds them:
// zero when asked (cleared when the kept block was written, as it is when nothing wrote there),
// as long as they were asked for, kept again when given back under the scope and given back to
// the system at once outside one. A take that no kept block holds where the heap's storage for
// it has its pages in, a smaller block, and a block taken outside a scope come from the C heap,
// and the kept blocks stay as they were.
TEST(ReuseScope, BlocksOfAnEighthOfAMegabyteToOneAreCutFromTheKeptBlocksThatHoldThem) {
#if defined(__linux__) && defined(__GLIBC__)
  namespace st = vz::array_storage;
  const std::size_t kb = 1024, mb = kb * kb, page = 4096;
  const auto heap_in_use = [] {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
  };
  enum class kind { zero, filled, overwrite };
  const auto take = [](std::size_t bytes, kind k) {
    return k == kind::filled ? st::take_filled(bytes) : st::take(bytes, k == kind::zero);
  };
  struct small_case {
    std::size_t bytes;
    bool cut;  // from a kept block that holds it
  };
  const std::vector<small_case> cases = {
      {128 * kb - 1, false},  // below the size: the heap's
      {128 * kb, true},       // a sixteenth of a large page exactly
      {417'297, true},        // an order's worth of 3-byte entries, not whole pages
      {556'396, true},        // an order's worth of 4-byte entries
      {mb - 1, true},         // just below the mapped blocks' own size
  };
  const bool check_pages = pages_taken_in_at_once();
  for (const small_case& c : cases) {
    for (const kind k : {kind::zero, kind::filled, kind::overwrite}) {
      for (const bool written : {true, false}) {
        SCOPED_TRACE(std::to_string(c.bytes) + " bytes, kind " + std::to_string(static_cast<int>(k)) +
                     (written ? ", from a block written" : ", from one nothing wrote"));
        const std::size_t len = (c.bytes + page - 1) / page * page;  // its part of the kept block
        st::return_free_heap();
        st::block outlives{};
        {
          const st::reuse_scope scope;
          // A written block given back, or the part of a large page past a block mapped afresh.
          const st::block big = st::take(written ? 8 * mb : mb, true);
          const char* from = static_cast<const char*>(big.p);
          if (written) {
            std::memset(big.p, mark, big.bytes);
            st::give(big);
          } else {
            from += big.bytes;
          }
          const std::size_t kept = st::kept_bytes();
          ASSERT_GE(kept, mb - page);
          const std::size_t heap_before = heap_in_use();
          const st::block a = take(c.bytes, k);
          ASSERT_NE(a.p, nullptr);
          EXPECT_EQ(a.bytes, st::capacity_for(c.bytes));
          EXPECT_EQ(a.bytes, c.bytes);
          if (k == kind::zero || (k == kind::filled && !written && c.cut)) EXPECT_TRUE(all_zero(a.p, a.bytes));
          if (!c.cut) {
            EXPECT_GE(heap_in_use(), heap_before + c.bytes);
            EXPECT_EQ(st::kept_bytes(), kept);
            std::memset(a.p, mark, a.bytes);
            st::give(a);
            EXPECT_EQ(st::kept_bytes(), kept);
            if (!written) st::give(big);
            continue;
          }
          EXPECT_EQ(a.p, static_cast<const void*>(from));
          EXPECT_LT(heap_in_use(), heap_before + c.bytes);
          // The rest of the kept block stays kept, unless it is too small for any take cut
          // from kept blocks (less than a sixteenth of a large page): then it goes back.
          const std::size_t rest = kept - len >= 128 * kb ? kept - len : 0;
          EXPECT_EQ(st::kept_bytes(), rest);
          if (k == kind::overwrite && written) EXPECT_EQ(*static_cast<const unsigned char*>(a.p), mark);
          if (k == kind::filled && check_pages) EXPECT_EQ(resident_pages(a.p, c.bytes), len / page);
          std::memset(a.p, mark, a.bytes);
          // Given back, it is kept whole and serves the next take it holds, the smallest kept
          // block that does, zero when asked though it was written.
          st::give(a);
          EXPECT_EQ(st::kept_bytes(), len + rest);
          const st::block z = st::take(c.bytes, true);
          EXPECT_EQ(z.p, a.p);
          EXPECT_TRUE(all_zero(z.p, z.bytes));
          st::give(z);
          // One taken now and given back after the scope goes to the system then.
          outlives = take(c.bytes, k);
          EXPECT_EQ(outlives.p, a.p);
          if (!written) st::give(big);
        }
        if (!c.cut) continue;
        mark_pages({outlives.p, (outlives.bytes + page - 1) / page * page});
        EXPECT_TRUE(all_mapped(outlives.p, outlives.bytes));
        st::give(outlives);
        EXPECT_TRUE(none_mapped(outlives.p, outlives.bytes));
      }
    }
  }
  {
    // A take that no kept block holds comes from the heap and leaves them kept, where the heap's
    // storage for it has its pages in: here a block of its size written and given back, the
    // heap serving such blocks from its own storage once it has given back a larger mapping of
    // its own (and keeping its top then).
    st::return_free_heap();
    void* volatile larger = std::malloc(8 * mb);
    ASSERT_NE(larger, nullptr);
    std::free(larger);
    auto* const written = static_cast<volatile unsigned char*>(std::malloc(600 * kb));
    ASSERT_NE(written, nullptr);
    for (std::size_t at = 0; at < 600 * kb; at += page) written[at] = mark;
    std::free(const_cast<unsigned char*>(written));
    const st::reuse_scope scope;
    const st::block big = st::take(mb, true);
    const st::block a = st::take(512 * kb, true);
    EXPECT_EQ(a.p, static_cast<const void*>(static_cast<const char*>(big.p) + big.bytes));
    ASSERT_EQ(st::kept_bytes(), 512 * kb);
    const std::size_t heap_before = heap_in_use();
    const st::block h = st::take(600 * kb, true);
    EXPECT_GE(heap_in_use(), heap_before + 600 * kb);
    EXPECT_EQ(st::kept_bytes(), 512 * kb);
    EXPECT_TRUE(all_zero(h.p, h.bytes));
    st::give(h);
    st::give(a);
    st::give(big);
  }
  // Outside a scope they are the heap's, and a heap block given back under a scope is not kept.
  st::return_free_heap();
  const std::size_t base = heap_in_use();
  const st::block h = st::take(556'396, true);
  EXPECT_GE(heap_in_use(), base + h.bytes);
  EXPECT_TRUE(all_zero(h.p, h.bytes));
  {
    const st::reuse_scope scope;
    st::give(h);
    EXPECT_EQ(st::kept_bytes(), 0U);
    EXPECT_LT(heap_in_use(), base + h.bytes);
    // Past the room of their record they come from the heap, and each goes back where it came
    // from.
    const st::block big = st::take(64 * mb, false);
    st::give(big);
    std::vector<st::block> many;
    for (int k = 0; k < 70; ++k) {
      many.push_back(st::take(600 * kb, true));
      ASSERT_TRUE(all_zero(many.back().p, many.back().bytes));
      std::memset(many.back().p, mark, many.back().bytes);
    }
    const std::size_t from_heap = heap_in_use() - base;
    EXPECT_GE(from_heap, 6 * 600 * kb);
    EXPECT_LT(from_heap, 7 * 600 * kb);
    EXPECT_EQ(st::kept_bytes(), big.bytes - 64 * 600 * kb);
    for (const st::block& b : many) st::give(b);
    EXPECT_LT(heap_in_use(), base + 600 * kb);
    EXPECT_EQ(st::kept_bytes(), big.bytes);
  }
  EXPECT_EQ(st::kept_bytes(), 0U);
  st::return_free_heap();
#else
  GTEST_SKIP() << "blocks are mapped from the system only on Linux";
#endif
}

// Under a scope, a take of an eighth of a MB up to one that no kept block holds, where the heap's
// storage for it has more than a few of its pages out (here the heap's free storage went back
// to the system just before), is cut from the front of a large page mapped afresh and advised, its pages all in at
// once when it is taken filled, and the rest of the page kept: the next such take is cut from
// there, past it. Given back under the scope, it is kept and serves the next take it holds,
// zero when asked though it was written; the scope's end gives the whole page back.
TEST(ReuseScope, ATakeOfAnEighthOfAMegabyteToOneWhoseHeapStorageHasItsPagesOutLiesOnALargePage) {
#if defined(__linux__) && defined(__GLIBC__)
  namespace st = vz::array_storage;
  const std::size_t kb = 1024, page = 4096, large = std::size_t{2} << 20;
  const auto heap_in_use = [] {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
  };
  const auto whole_pages = [page](std::size_t n) { return (n + page - 1) / page * page; };
  const bool check_pages = pages_taken_in_at_once(), check_advice = large_pages_advisable();
  enum class kind { zero, filled, overwrite };
  // From 50 pages up: the heap's storage for a smaller block has too few pages to leave out.
  for (const std::size_t bytes : {std::size_t{200 * kb}, std::size_t{556'396}, std::size_t{1024 * kb - 1}}) {
    for (const kind k : {kind::zero, kind::filled, kind::overwrite}) {
      SCOPED_TRACE(std::to_string(bytes) + " bytes, kind " + std::to_string(static_cast<int>(k)));
      const std::size_t len = whole_pages(bytes);
      st::return_free_heap();
      const char* at = nullptr;
      {
        const st::reuse_scope scope;
        ASSERT_EQ(st::kept_bytes(), 0U);
        const std::size_t heap_before = heap_in_use();
        const st::block a = k == kind::filled ? st::take_filled(bytes) : st::take(bytes, k == kind::zero);
        ASSERT_NE(a.p, nullptr);
        at = static_cast<const char*>(a.p);
        EXPECT_EQ(a.bytes, bytes);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a.p) % large, 0U);
        EXPECT_LT(heap_in_use(), heap_before + bytes);
        EXPECT_EQ(st::kept_bytes(), large - len);
        if (check_advice) EXPECT_TRUE(advised_large(a.p));
        if (k == kind::zero) EXPECT_TRUE(all_zero(a.p, a.bytes));
        if (k == kind::filled && check_pages) EXPECT_EQ(resident_pages(a.p, bytes), len / page);
        std::memset(a.p, mark, a.bytes);
        // The next take cut from the rest, just past it.
        const std::size_t next = 128 * kb + 1;
        const st::block b = st::take(next, true);
        EXPECT_EQ(b.p, static_cast<const void*>(at + len));
        EXPECT_TRUE(all_zero(b.p, b.bytes));
        EXPECT_EQ(st::kept_bytes(), large - len - whole_pages(next));
        std::memset(b.p, mark, b.bytes);
        st::give(a);
        EXPECT_EQ(st::kept_bytes(), large - whole_pages(next));
        const st::block z = st::take(bytes, true);
        EXPECT_EQ(z.p, a.p);
        EXPECT_TRUE(all_zero(z.p, z.bytes));
        st::give(z);
        st::give(b);
        EXPECT_EQ(st::kept_bytes(), large);
      }
      EXPECT_EQ(st::kept_bytes(), 0U);
      EXPECT_TRUE(unmapped(at, large));
    }
  }
  st::return_free_heap();
#else
  GTEST_SKIP() << "blocks are mapped from the system only on Linux";
#endif
}

// Blocks of two to four MB are mapped from a large-page boundary, outside a scope and under one,
// in whole small pages, and advised onto large pages as far as the request fills them: when it
// fills less than a quarter of its last large page, that page's part stays on small pages; when
// it fills a quarter or more (an array of twice an order's 4-byte entries among them), the
// mapping reaches that page's end, advised too. Under a scope the block then starts on the
// mapping's boundary and the part past it is kept; outside one the block ends on that page's end,
// and the part of its first large page before it (its head) goes back with it.
TEST(ArrayStorage, BlocksOfTwoToFourMegabytesAreMappedFromALargePageBoundaryInWholePages) {
#if defined(__linux__) && defined(__GLIBC__)
  namespace st = vz::array_storage;
  const std::size_t mb = std::size_t{1} << 20, page = 4096, large = std::size_t{1} << 21;
  const auto heap_in_use = [] {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
  };
  struct block_case {
    std::size_t bytes;
    std::size_t block;  // the block's length
    std::size_t rest;   // the rest of its large pages: its head outside a scope, kept under one
    bool last_advised;  // its last byte on a mapping advised onto large pages
  };
  const std::vector<block_case> cases = {
      {2 * mb, 2 * mb, 0, true},                                       // one large page exactly
      {2 * mb + 5, 2 * mb + page, 0, false},                           // five bytes into the second
      {2 * mb + mb / 2 - page - 1, 2 * mb + mb / 2 - page, 0, false},  // just less than a quarter of it
      {2 * mb + mb / 2, 2 * mb + mb / 2, 3 * mb / 2, true},            // a quarter exactly
      {2 * std::size_t{360'546} * 4, 2'887'680, 1'306'624, true},      // twice 360,546 entries
      {3 * mb + 123, 3 * mb + page, mb - page, true},
      {4 * mb - 1, 4 * mb, 0, true},                                   // the last page whole
  };
  const bool check_advice = large_pages_advisable();
  st::return_free_heap();  // none of the heap's blocks to hand on under the scope below
  const std::size_t base = heap_in_use();
  struct side {
    const char* name;
    bool scoped;
  };
  for (const side& where : {side{"outside a scope", false}, side{"under a scope", true}}) {
    std::optional<st::reuse_scope> scope;
    if (where.scoped) scope.emplace();
    for (const block_case& c : cases) {
      const std::size_t bytes = c.bytes;
      SCOPED_TRACE(std::string(where.name) + ", " + std::to_string(bytes) + " bytes");
      for (const int kind : {0, 1, 2}) {  // zero, as it comes, filled
        const bool zeroed = kind == 0;
        const st::block b = kind == 2 ? st::take_filled(bytes) : st::take(bytes, zeroed);
        const auto at = reinterpret_cast<std::uintptr_t>(b.p);
        // The mapping's start: the block's, or its head's.
        const auto* from = static_cast<const char*>(b.p) - (where.scoped ? 0 : c.rest);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(from) % large, 0U);
        if (!where.scoped && c.rest > 0) EXPECT_EQ((at + b.bytes) % large, 0U);
        EXPECT_EQ(st::kept_bytes(), where.scoped ? c.rest : 0U);
        EXPECT_EQ(b.bytes, c.block);
        EXPECT_EQ(b.bytes, st::capacity_for(bytes));
        ASSERT_TRUE(all_mapped(from, b.bytes + c.rest));  // the checks below write into it
        EXPECT_LT(heap_in_use(), base + mb);  // not the heap's
        const auto* z = static_cast<const unsigned char*>(b.p);
        if (zeroed) EXPECT_EQ(std::count(z, z + b.bytes, 0), static_cast<std::ptrdiff_t>(b.bytes));
        if (check_advice) {
          EXPECT_TRUE(advised_large(z));
          EXPECT_EQ(advised_large(z + b.bytes - 1), c.last_advised);
        }
        mark_pages(b);
        if (c.rest > 0) mark_pages({const_cast<char*>(where.scoped ? from + b.bytes : from), c.rest});
        st::give(b);
        if (where.scoped) {
          EXPECT_EQ(st::kept_bytes(), b.bytes + c.rest);
          st::give_back_kept();
        }
        EXPECT_TRUE(none_mapped(from, b.bytes + c.rest));
      }
    }
  }
  // Below two MB, outside a scope, the heap's: no boundary to keep.
  const st::block small = st::take(2 * mb - 1, false);
  EXPECT_GE(heap_in_use(), base + small.bytes);
  st::give(small);
  st::return_free_heap();
#else
  GTEST_SKIP() << "blocks are mapped from the system only on Linux";
#endif
}

// Outside a scope, a block of two to four MB that lies on whole large pages ends where the last
// such block starts, on that block's head and on pages mapped just below it: there on whole
// large pages, its own head below it, when the part below fills a quarter of its last large page
// or more, and on small pages below its whole large pages otherwise. Each goes back with its
// head, whichever goes first, and leaves the other as it was; a block that fills less of its
// last large page, or one whose room below the head is taken, is mapped on its own.
TEST(ArrayStorage, ABlockOfTwoToFourMegabytesOnWholeLargePagesEndsWhereTheLastOneStarts) {
#if defined(__linux__)
  namespace st = vz::array_storage;
  const std::size_t mb = std::size_t{1} << 20, page = 4096, large = std::size_t{1} << 21;
  const bool check_advice = large_pages_advisable();
  const std::size_t entries = 2 * std::size_t{360'546} * 4, len = 2'887'680;  // an analysis's values
  const auto end_of = [](const st::block& b) { return static_cast<char*>(b.p) + b.bytes; };
  const auto holds_mark = [](const st::block& b) {
    for (std::size_t at = 0; at < b.bytes; at += page)
      if (static_cast<const unsigned char*>(b.p)[at] != mark) return false;
    return true;
  };
  // The blocks below need the room under the first one's head. The system may map the first into
  // a hole among other mappings that is too small for them: that hole is then filled (`plugs`,
  // given back at the end), and the first taken again elsewhere.
  std::vector<void*> plugs;
  const auto take_with_room_below = [&](bool zeroed) {
    for (int attempt = 0; attempt < 64; ++attempt) {
      const st::block a = st::take(entries, zeroed);
      char* const top = end_of(a);
      if (unmapped(top - 3 * len, 3 * len - 4 * mb)) return a;
      st::give(a);
      void* const plug = mmap(top - 4 * mb, 4 * mb, PROT_NONE,
                              MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
      if (plug == MAP_FAILED) break;
      plugs.push_back(plug);
    }
    return st::block{};
  };
  st::return_free_heap();
  for (const bool first_back_first : {true, false}) {
    SCOPED_TRACE(first_back_first ? "the first given back first" : "the last given back first");
    // Another thread of the process (the BLAS library's among them) may map memory into that room
    // between two takes: the three are then given back and taken again.
    st::block a, b, c;
    for (int attempt = 0;; ++attempt) {
      a = take_with_room_below(true);
      ASSERT_NE(a.p, nullptr);
      // Its head holds 4 MB - 2,887,680 = 1,306,624 bytes; the next needs 1,581,056 more, three
      // quarters of a large page: one mapped below, of which 516,096 bytes are the next one's head.
      b = st::take_filled(entries);
      // The third needs 2,887,680 - 516,096 = 2,371,584 bytes below that head: a large page and
      // 274,432 bytes, less than a quarter of the next, which stay on small pages.
      c = st::take(entries, false);
      if (attempt == 7 || (end_of(b) == a.p && end_of(c) == b.p)) break;
      char* const room_top = end_of(a);
      st::give(c);
      st::give(b);
      st::give(a);
      // With ours given back, what lies in the room now is another's; when nothing does, the
      // blocks are taken once more, and what follows tells the fault.
      if (unmapped(room_top - 3 * len, 3 * len - 4 * mb)) attempt = 6;
    }
    ASSERT_EQ(a.bytes, len);
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(end_of(a)) % large, 0U);
    char* const top = end_of(a);  // a's head starts 4 MB below
    ASSERT_EQ(b.bytes, len);
    EXPECT_EQ(end_of(b), static_cast<char*>(a.p));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.p) % large, 516'096U);
    EXPECT_TRUE(all_mapped(top - 6 * mb, 6 * mb));
    const auto* bz = static_cast<const unsigned char*>(b.p);
    EXPECT_EQ(std::count(bz, bz + b.bytes, 0), static_cast<std::ptrdiff_t>(b.bytes));
    ASSERT_EQ(c.bytes, len);
    EXPECT_EQ(end_of(c), static_cast<char*>(b.p));
    EXPECT_EQ(top - static_cast<char*>(c.p), static_cast<std::ptrdiff_t>(3 * len));
    if (check_advice) {
      EXPECT_TRUE(advised_large(a.p));
      EXPECT_TRUE(advised_large(b.p));
      EXPECT_TRUE(advised_large(top - 6 * mb - 1));  // c's whole large page
      EXPECT_FALSE(advised_large(c.p));              // its small pages below
    }
    for (const st::block* x : {&a, &b, &c}) std::memset(x->p, mark, x->bytes);
    const st::block& first = first_back_first ? a : c;
    const st::block& last = first_back_first ? c : a;
    st::give(first);
    EXPECT_TRUE(none_mapped(first.p, first.bytes));
    EXPECT_TRUE(holds_mark(b));
    EXPECT_TRUE(holds_mark(last));
    st::give(b);
    EXPECT_TRUE(holds_mark(last));
    st::give(last);
    EXPECT_TRUE(none_mapped(c.p, static_cast<std::size_t>(top - static_cast<char*>(c.p))));
  }
  {
    // A block filling less than a quarter of its last large page takes no head.
    const st::block a = take_with_room_below(false);
    ASSERT_NE(a.p, nullptr);
    const st::block d = st::take(2 * mb + 5, false);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(d.p) % large, 0U);
    EXPECT_NE(end_of(d), static_cast<char*>(a.p));
    st::give(d);
    // Where the room below the head is taken, the next block is mapped on its own, and what
    // holds that room is left as it was.
    char* const room = end_of(a) - 4 * mb - page;
    void* const taken = mmap(room, page, PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    ASSERT_EQ(taken, static_cast<void*>(room));
    std::memset(taken, mark, page);
    const st::block b = st::take(entries, false);
    EXPECT_NE(end_of(b), static_cast<char*>(a.p));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(end_of(b)) % large, 0U);
    EXPECT_EQ(std::count(room, room + page, static_cast<char>(mark)), static_cast<std::ptrdiff_t>(page));
    st::give(b);
    st::give(a);
    munmap(taken, page);
  }
  {
    // Under a scope, blocks start on their own boundaries.
    const st::reuse_scope scope;
    const st::block a = st::take(entries, false);
    const st::block b = st::take(entries, false);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a.p) % large, 0U);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.p) % large, 0U);
    st::give(b);
    st::give(a);
  }
  for (void* plug : plugs) munmap(plug, 4 * mb);
  st::return_free_heap();
#else
  GTEST_SKIP() << "blocks are mapped from the system only on Linux";
#endif
}

#if defined(__linux__) && !defined(VZ_ADDRESS_SANITIZER)
// Limits the process's address space to what it uses now and `room` bytes more; returns the
// limit before. Ends the process (99, 98, 97) when the use or the limit cannot be had or set.
rlimit limit_address_space(std::size_t room) {
  std::size_t pages = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%zu", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  if (pages == 0) std::_Exit(99);
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(98);
  const rlimit before = limit;
  limit.rlim_cur = static_cast<rlim_t>(pages * 4096 + room);
  if (setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(97);
  return before;
}

// take(bytes, zeroed), or an empty block, told on the standard error, where it throws bad_alloc.
vz::array_storage::block take_or_tell(std::size_t bytes, bool zeroed) {
  try {
    return vz::array_storage::take(bytes, zeroed);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "no block of %zu bytes\n", bytes);
    return {};
  }
}

// Writes the mark over block b, which must be writable throughout, and gives it back.
void write_through_and_give(const vz::array_storage::block& b) {
  if (b.p != nullptr) std::memset(b.p, mark, b.bytes);
  vz::array_storage::give(b);
}

// Takes blocks of two to four MB, zero and not, outside a reuse_scope and under one, each after
// `before_take` (given its size), checks that it is as long as capacity_for tells, zero where
// asked and writable throughout, and gives it back. Ends the process with the number of faults,
// each told on the standard error.
template <class Before>
[[noreturn]] void take_two_to_four_megabytes(const Before& before_take) {
  namespace st = vz::array_storage;
  const std::size_t mb = std::size_t{1} << 20;
  int faults = 0;
  for (const bool scoped : {false, true}) {
    std::optional<st::reuse_scope> scope;
    if (scoped) scope.emplace();
    for (const std::size_t bytes : {2 * mb, 3 * mb + 123, 4 * mb - 1}) {
      for (const bool zeroed : {true, false}) {
        before_take(bytes);
        const st::block b = take_or_tell(bytes, zeroed);
        if (b.p == nullptr || b.bytes != st::capacity_for(bytes) || (zeroed && !all_zero(b.p, b.bytes))) {
          std::fprintf(stderr, "block of %zu bytes: %zu usable, zero %d (scope %d)\n", bytes, b.bytes, int{zeroed}, int{scoped});
          ++faults;
        }
        write_through_and_give(b);
      }
    }
  }
  std::_Exit(faults);
}
#endif

// Where the system gives no large pages (here they are off for the process, as they are on a
// system whose transparent large pages are "never"), or refuses the room a block needs to be
// placed on a large-page boundary (here a limit on the address space leaves the block itself
// room, and less than a large page more), a block of two to four MB still comes as long as it
// would otherwise, zero where asked, and goes back.
TEST(ArrayStorageDeath, BlocksOfTwoToFourMegabytesComeWithoutLargePagesOrRoomForTheBoundary) {
#if defined(__linux__) && !defined(VZ_ADDRESS_SANITIZER)
  EXPECT_EXIT(
      {
        // Refused only on systems without the setting, where large pages are not given anyway.
        (void)prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
        take_two_to_four_megabytes([](std::size_t) {});
      },
      ::testing::ExitedWithCode(0), "")
      << "large pages off";
  EXPECT_EXIT(
      {
        take_two_to_four_megabytes([](std::size_t bytes) {
          // The address space in use now, and room for the block and its page of the heap's
          // own records, less than the large page more that the boundary takes.
          (void)limit_address_space(bytes + (std::size_t{1} << 20));
        });
      },
      ::testing::ExitedWithCode(0), "")
      << "no room for the boundary";
#else
  GTEST_SKIP() << "blocks are mapped from the system only on Linux; AddressSanitizer maps its own";
#endif
}

#if defined(__linux__) && !defined(VZ_ADDRESS_SANITIZER)
// Takes, under a scope, blocks that fill enough of their last large page to be mapped to its
// end, each with a limit on the address space that leaves room for the block on its boundary
// and less than that end; checks that each comes as long as capacity_for tells, on its boundary
// from two MB up, zero, with nothing kept past it. Ends the process with the number of faults.
[[noreturn]] void take_without_room_past_the_block() {
  namespace st = vz::array_storage;
  const std::size_t mb = std::size_t{1} << 20, large = std::size_t{1} << 21;
  int faults = 0;
  st::return_free_heap();
  for (const std::size_t bytes : {mb + mb / 2, 3 * mb + 123}) {
    const st::reuse_scope scope;
    // The block, the large page that places it, and a little for the heap's records.
    const std::size_t len = st::capacity_for(bytes);
    const rlimit before = limit_address_space(len + large + mb / 4);
    const st::block b = take_or_tell(bytes, true);
    if (setrlimit(RLIMIT_AS, &before) != 0) std::_Exit(96);
    // On its boundary from two MB up, as such blocks are placed.
    const bool placed = bytes < 2 * mb || reinterpret_cast<std::uintptr_t>(b.p) % large == 0;
    if (b.p == nullptr || b.bytes != len || st::kept_bytes() != 0 || !placed || !all_zero(b.p, b.bytes)) {
      std::fprintf(stderr, "block of %zu bytes: %zu usable, %zu kept\n", bytes, b.bytes, st::kept_bytes());
      ++faults;
    }
    write_through_and_give(b);
  }
  std::_Exit(faults);
}
#endif

// Where the room to map a block to the end of its last large page is refused, the block comes
// as it would without it, and nothing is kept past it.
TEST(ArrayStorageDeath, ABlockWhoseLastLargePageCannotBeMappedWholeComesWithNothingKeptPastIt) {
#if defined(__linux__) && !defined(VZ_ADDRESS_SANITIZER)
  EXPECT_EXIT(take_without_room_past_the_block(), ::testing::ExitedWithCode(0), "");
#else
  GTEST_SKIP() << "blocks are mapped from the system only on Linux; AddressSanitizer maps its own";
#endif
}

#if defined(__linux__) && defined(__GLIBC__) && !defined(VZ_ADDRESS_SANITIZER)
// Takes, under a scope, blocks of an eighth of a MB up to one, zero and not, each after the heap's
// free storage went back to the system (so that the heap's storage for it has its pages out) and
// after `before_take` (given its size); checks that each is as long as asked, zero where asked,
// from the heap when `from_heap`, with nothing kept then, and writable throughout. Ends the
// process with the number of faults, each told on the standard error.
template <class Before>
[[noreturn]] void take_small_blocks_on_pages_out(const Before& before_take, bool from_heap) {
  namespace st = vz::array_storage;
  int faults = 0;
  const st::reuse_scope scope;
  for (const std::size_t bytes : {std::size_t{200} << 10, std::size_t{556'396}, (std::size_t{1} << 20) - 1}) {
    for (const bool zeroed : {true, false}) {
      st::give_back_kept();
      st::return_free_heap();
      const struct mallinfo2 m0 = mallinfo2();
      rlimit before{};
      if (getrlimit(RLIMIT_AS, &before) != 0) std::_Exit(95);
      before_take(bytes);
      const st::block b = take_or_tell(bytes, zeroed);
      if (setrlimit(RLIMIT_AS, &before) != 0) std::_Exit(96);
      const struct mallinfo2 m1 = mallinfo2();
      const bool heap = m1.uordblks + m1.hblkhd >= m0.uordblks + m0.hblkhd + bytes;
      if (b.p == nullptr || b.bytes != bytes || (from_heap && (!heap || st::kept_bytes() != 0)) ||
          (zeroed && !all_zero(b.p, b.bytes))) {
        std::fprintf(stderr, "block of %zu bytes: %zu usable, heap %d, %zu kept, zero %d\n", bytes, b.bytes,
                     int{heap}, st::kept_bytes(), int{zeroed});
        ++faults;
      }
      write_through_and_give(b);
    }
  }
  std::_Exit(faults);
}
#endif

// Where the system gives no large pages (here they are off for the process), a block of an eighth
// of a MB up to one that would lie on a large page still comes as asked; where it refuses the
// mapping (here a limit on the address space leaves room for the block and the heap's growth
// for it, and less than the large page), it comes from the heap, zero where asked, and nothing
// is kept.
TEST(ArrayStorageDeath, ASmallBlockMeantForALargePageComesWithoutLargePagesOrTheMapping) {
#if defined(__linux__) && defined(__GLIBC__) && !defined(VZ_ADDRESS_SANITIZER)
  EXPECT_EXIT(
      {
        (void)prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
        take_small_blocks_on_pages_out([](std::size_t) {}, false);
      },
      ::testing::ExitedWithCode(0), "")
      << "large pages off";
  EXPECT_EXIT(take_small_blocks_on_pages_out(
                  [](std::size_t bytes) { (void)limit_address_space(bytes + (std::size_t{1} << 20)); }, true),
              ::testing::ExitedWithCode(0), "")
      << "no room for the large page";
#else
  GTEST_SKIP() << "blocks are mapped from the system only on Linux; AddressSanitizer maps its own";
#endif
}

TEST(ReuseScope, AHeapAllocationThatFailsGivesTheKeptBlocksBackFirst) {
#if defined(__linux__)
  namespace st = vz::array_storage;
  const std::new_handler before = std::get_new_handler();
  {
    const st::reuse_scope scope;
    const std::new_handler during = std::get_new_handler();
    ASSERT_NE(during, nullptr);
    const st::block b = st::take(8 << 20, true);
    mark_pages(b);
    st::give(b);
    ASSERT_GT(st::kept_bytes(), 0U);
    // What operator new calls when the heap has no room: the kept blocks go, and it tries again.
    during();
    EXPECT_EQ(st::kept_bytes(), 0U);
    EXPECT_TRUE(none_mapped(b.p, b.bytes));
    // With nothing kept, the allocation fails as it would without the scope.
    EXPECT_THROW(during(), std::bad_alloc);
    // An allocation that cannot be had at all still fails with bad_alloc.
    EXPECT_THROW(static_cast<void>(std::vector<char>(std::numeric_limits<std::ptrdiff_t>::max() / 2)), std::bad_alloc);
  }
  EXPECT_EQ(std::get_new_handler(), before);
#else
  GTEST_SKIP() << "blocks are mapped from the system only on Linux";
#endif
}

}  // namespace
