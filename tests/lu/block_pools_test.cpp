#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "lu/mem_pool.hpp"
#include "support/vz_test.hpp"

namespace {
namespace VZ_TEST_FILE {

class BlockPools : public vz::test::VzTest {};

TEST_F(BlockPools, SizeClassIsSmallestPowerOfTwoAboveLength) {
  struct Case {
    std::int32_t len, cls;
  } cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 3}, {4, 4}, {7, 4}, {8, 5}, {1000, 11}, {1024, 12}};
  for (const auto& c : cases) {
    EXPECT_EQ(mem_pool::size_class(c.len), c.cls) << c.len;
    EXPECT_GT(mem_pool::pow2(c.cls), c.len);
  }
  EXPECT_EQ(mem_pool::nalloc(1), 2000);
  EXPECT_EQ(mem_pool::nalloc(11), 1953);
  EXPECT_EQ(mem_pool::nalloc(20), 3);
  EXPECT_EQ(mem_pool::nalloc(21), 1);
  EXPECT_EQ(mem_pool::pow2(31), 1073741824);
}

// Class 1 (one element a slice): a first chunk of 1024 slices, then chunks of 2000 (twice 1024,
// bounded by nalloc); class 12 (2048 elements): chunks of 1, 2, 4, ... slices.
TEST_F(BlockPools, ChunksGrowGeometricallyAndSlicesAreDistinct) {
  EXPECT_EQ(mem_pool::first_chunk(1), 1024);
  EXPECT_EQ(mem_pool::first_chunk(11), 1);
  EXPECT_EQ(mem_pool::first_chunk(21), 1);
  std::vector<mem_pool::block*> taken(3025, nullptr);
  for (int i = 0; i < 3025; ++i) {
    mem_pool::get_block(taken[static_cast<std::size_t>(i)], 1);
    taken[static_cast<std::size_t>(i)]->ivec[0] = i;
    const int want = i < 1024 ? 1 : i < 3024 ? 2 : 3;
    ASSERT_EQ(mem_pool::chunk_count(1), want) << "slice " << i;
  }
  for (int i = 0; i < 3025; ++i) EXPECT_EQ(taken[static_cast<std::size_t>(i)]->ivec[0], i);

  std::vector<mem_pool::block*> big(16, nullptr);
  for (int i = 0; i < 16; ++i) {
    mem_pool::get_block(big[static_cast<std::size_t>(i)], 12);
    big[static_cast<std::size_t>(i)]->ivec[2047] = i;
    const int want = i < 1 ? 1 : i < 3 ? 2 : i < 7 ? 3 : i < 15 ? 4 : 5;
    ASSERT_EQ(mem_pool::chunk_count(12), want) << "slice " << i;
  }
  for (int i = 0; i < 16; ++i) EXPECT_EQ(big[static_cast<std::size_t>(i)]->ivec[2047], i);
  // After the pools are emptied and their spares given back, a class starts small again.
  mem_pool::destroy_pools();
  mem_pool::release_spares(1);
  mem_pool::block* b = nullptr;
  mem_pool::get_block(b, 12);
  mem_pool::get_block(b, 12);
  EXPECT_EQ(mem_pool::chunk_count(12), 2);
}

// After a large analysis the spares of a small class are cut to its first chunks that fit the
// given bytes (all of them for a class at or above min_class); the next analysis takes the kept
// chunks back, largest first, and then goes on growing from the last kept size.
TEST_F(BlockPools, SparesOfSmallClassesAreCutToTheirFirstChunks) {
  constexpr int k = 5;  // 16 elements a slice: chunks of 64, 128, ..., 1024, then 2000 slices
  const std::int64_t per_slice = mem_pool::pow2(k) * 4 + static_cast<std::int64_t>(sizeof(mem_pool::block));
  std::vector<std::int64_t> chunk_slices;
  for (std::int64_t s = mem_pool::first_chunk(k); chunk_slices.size() < 6; s = std::min<std::int64_t>(2 * s, mem_pool::nalloc(k)))
    chunk_slices.push_back(s);
  ASSERT_EQ(chunk_slices.front(), 64);
  ASSERT_EQ(chunk_slices.back(), 2000);
  // Bytes held by the first c chunks.
  const auto first_bytes = [&](std::size_t c) {
    std::int64_t b = 0;
    for (std::size_t i = 0; i < c; ++i) b += chunk_slices[i] * per_slice;
    return b;
  };
  struct Case {
    int min_class;
    std::int64_t keep_bytes;
    std::size_t kept_chunks;
  } cases[] = {{k + 1, 0, 0},
               {k + 1, first_bytes(1), 1},
               {k + 1, first_bytes(2) - 1, 1},
               {k + 1, first_bytes(4), 4},
               {k + 1, first_bytes(6) + 1000, 6},
               {k + 1, INT64_MAX, 6},
               {k, INT64_MAX, 0},
               {1, first_bytes(6), 0}};
  for (const auto& c : cases) {
    mem_pool::destroy_pools();
    mem_pool::release_spares(1);
    std::int64_t total = 0;
    for (std::int64_t s : chunk_slices) total += s;
    mem_pool::block* b = nullptr;
    for (std::int64_t i = 0; i < total; ++i) mem_pool::get_block(b, k);
    ASSERT_EQ(mem_pool::chunk_count(k), 6);
    mem_pool::destroy_pools();
    ASSERT_EQ(mem_pool::spare_bytes(), first_bytes(6));
    mem_pool::release_spares(c.min_class, c.keep_bytes);
    EXPECT_EQ(mem_pool::spare_bytes(), first_bytes(c.kept_chunks)) << c.min_class << " " << c.keep_bytes;
    // The kept chunks come back before a new one is made, which has twice the last kept size.
    const std::int64_t again = first_bytes(c.kept_chunks) / per_slice + 1;
    for (std::int64_t i = 0; i < again; ++i) mem_pool::get_block(b, k);
    EXPECT_EQ(mem_pool::chunk_count(k), static_cast<std::int32_t>(c.kept_chunks) + 1);
    EXPECT_EQ(mem_pool::spare_bytes(), 0);
    const std::int64_t next = c.kept_chunks == 0 ? chunk_slices[0]
                                                 : std::min<std::int64_t>(2 * chunk_slices[c.kept_chunks - 1], mem_pool::nalloc(k));
    for (std::int64_t i = 1; i < next; ++i) mem_pool::get_block(b, k);
    EXPECT_EQ(mem_pool::chunk_count(k), static_cast<std::int32_t>(c.kept_chunks) + 1) << "new chunk of " << next;
    mem_pool::get_block(b, k);
    EXPECT_EQ(mem_pool::chunk_count(k), static_cast<std::int32_t>(c.kept_chunks) + 2);
  }
}

TEST_F(BlockPools, LastReturnedSliceComesBackWithItsContents) {
  mem_pool::block* a = nullptr;
  mem_pool::block* b = nullptr;
  mem_pool::get_block(a, 4);
  mem_pool::get_block(b, 4);
  a->ivec[7] = 42;
  mem_pool::block* keep = a;
  mem_pool::return_block(b, 4);
  mem_pool::return_block(a, 4);
  mem_pool::block* c = nullptr;
  mem_pool::get_block(c, 4);
  EXPECT_EQ(c, keep);
  EXPECT_EQ(c->ivec[7], 42);
  EXPECT_EQ(c->next, nullptr);

  mem_pool::rblock* r = nullptr;
  mem_pool::get_block_r(r, 3);
  r->rvec[3] = 2.5f;
  mem_pool::rblock* rk = r;
  mem_pool::return_block_r(r, 3);
  mem_pool::rblock* r2 = nullptr;
  mem_pool::get_block_r(r2, 3);
  EXPECT_EQ(r2, rk);
  EXPECT_EQ(r2->rvec[3], 2.5f);
}

TEST_F(BlockPools, DestroyReleasesEveryClassAndStartsAfresh) {
  mem_pool::block* a = nullptr;
  mem_pool::rblock* r = nullptr;
  mem_pool::get_block(a, 2);
  mem_pool::get_block(a, 12);
  mem_pool::get_block_r(r, 5);
  mem_pool::destroy_pools();
  mem_pool::rdestroy_pools();
  for (int k = 1; k <= mem_pool::nclass; ++k) {
    EXPECT_EQ(mem_pool::chunk_count(k), 0);
    EXPECT_EQ(mem_pool::chunk_count_r(k), 0);
  }
  // The chunks the classes held were partly cut: the next slices come from new chunks (or
  // spares), not from what was left of the old ones.
  mem_pool::get_block(a, 2);
  EXPECT_EQ(mem_pool::chunk_count(2), 1);
  mem_pool::get_block_r(r, 5);
  EXPECT_EQ(mem_pool::chunk_count_r(5), 1);
}

}  // namespace VZ_TEST_FILE
}  // namespace
