#include <gtest/gtest.h>

#include "lu/mem_pool.hpp"
#include "support/vz_test.hpp"

namespace {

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
  mem_pool::get_block(a, 2);
  EXPECT_EQ(mem_pool::chunk_count(2), 1);
}

}  // namespace
