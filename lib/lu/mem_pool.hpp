// Block pools: power-of-two slices of integer and real storage for the block pivot analysis.
// Slices are cut from chunks and recycled through a free list per size class; all chunks are
// released at once at the end of a block analysis. The chunks of a class grow geometrically:
// the first holds about a page, each next one twice the last, up to nalloc slices, so that a
// small analysis takes little and a large one few chunks.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace mem_pool {

inline constexpr int nclass = 31;

// Slice length of class k (1-based): 2^(k-1).
inline constexpr std::int64_t pow2(int k) { return std::int64_t{1} << (k - 1); }

// Slices of the largest chunk of class k: 2,000,000 / 2^(k-1), bounded to 1..2000.
inline constexpr std::int32_t nalloc_of(int k) {
  const std::int64_t v = 2000000 / pow2(k);
  return static_cast<std::int32_t>(v < 1 ? 1 : (v > 2000 ? 2000 : v));
}
inline constexpr auto nalloc_table = [] {
  std::array<std::int32_t, 32> t{};
  for (int k = 1; k <= 31; ++k) t[static_cast<std::size_t>(k)] = nalloc_of(k);
  return t;
}();
inline constexpr std::int32_t nalloc(int k) { return nalloc_table[static_cast<std::size_t>(k)]; }

// Slices of the first chunk of class k: 1024 elements' worth (at least one slice, at most nalloc).
inline constexpr std::int32_t first_chunk(int k) {
  const std::int64_t v = 1024 / pow2(k);
  return static_cast<std::int32_t>(v < 1 ? 1 : (v > nalloc(k) ? nalloc(k) : v));
}

// Size class of a list of len elements: the slice is the smallest power of two above len.
inline std::int32_t size_class(std::int32_t len) {
  return len <= 0 ? 1 : static_cast<std::int32_t>(std::bit_width(static_cast<std::uint32_t>(len))) + 1;
}

// One integer slice: ivec[0 .. pow2(class)-1] (element k of the 1-based view is ivec[k-1]).
struct block {
  std::int32_t* ivec = nullptr;
  block* next = nullptr;
};
// One real slice.
struct rblock {
  float* rvec = nullptr;
  rblock* next = nullptr;
};

// Heads of the free lists of returned slices, per class (index class-1).
inline std::array<block*, nclass> free_slices{};
inline std::array<rblock*, nclass> free_slices_r{};

// The uncut rest of a class's last chunk: its next handle, the handle past its last, and the
// slice the next handle views. The slices are cut from it in order; a class whose last chunk is
// cut whole (or that has none) has next == end.
template <class T, class H>
struct cut_cursor {
  H* next = nullptr;
  H* end = nullptr;
  T* slice = nullptr;
};
inline std::array<cut_cursor<std::int32_t, block>, nclass> cursors{};
inline std::array<cut_cursor<float, rblock>, nclass> cursors_r{};

// A slice cut from the class's chunks (none returned is waiting, the last chunk cut whole).
void cut_block(block*& iblock, std::int32_t ipow);
void cut_block_r(rblock*& block_r, std::int32_t rpow);

// The next slice of the class's last chunk, when it has one left.
template <class T, class H, T* H::*view>
inline bool cut_next(std::array<cut_cursor<T, H>, nclass>& cs, H*& h, std::int32_t k) {
  cut_cursor<T, H>& c = cs[static_cast<std::size_t>(k - 1)];
  if (c.next == c.end) return false;
  h = c.next++;
  h->*view = c.slice;
  h->next = nullptr;
  c.slice += pow2(k);
  return true;
}

// The free-list steps shared by both families.
template <class H>
inline bool pop_free(std::array<H*, nclass>& heads, H*& h, std::int32_t k) {
  H*& head = heads[static_cast<std::size_t>(k - 1)];
  if (!head) return false;
  h = head;
  head = h->next;
  h->next = nullptr;
  return true;
}
template <class H>
inline void push_free(std::array<H*, nclass>& heads, H* h, std::int32_t k) {
  H*& head = heads[static_cast<std::size_t>(k - 1)];
  h->next = head;
  head = h;
}

inline void get_block(block*& iblock, std::int32_t ipow) {
  if (!pop_free(free_slices, iblock, ipow) && !cut_next<std::int32_t, block, &block::ivec>(cursors, iblock, ipow))
    cut_block(iblock, ipow);
}
inline void return_block(block*& iblock, std::int32_t ipow) { push_free(free_slices, iblock, ipow); }
void destroy_pools();

// destroy_pools/rdestroy_pools keep the chunks they take out of the classes as spares for the
// next block analysis; this returns the memory of the spares of classes min_class and above,
// and of the spares of each class below beyond its first (smallest) ones that fit keep_bytes
// (by default all of them stay).
void release_spares(int min_class, std::int64_t keep_bytes = INT64_MAX);

// Bytes of storage (slices and their handles) the spares of both families hold.
std::int64_t spare_bytes();

inline void get_block_r(rblock*& block_r, std::int32_t rpow) {
  if (!pop_free(free_slices_r, block_r, rpow) && !cut_next<float, rblock, &rblock::rvec>(cursors_r, block_r, rpow))
    cut_block_r(block_r, rpow);
}
inline void return_block_r(rblock*& block_r, std::int32_t rpow) {
  push_free(free_slices_r, block_r, rpow);
}
void rdestroy_pools();

// Number of chunks currently held by class k of the integer / real family.
std::int32_t chunk_count(int k);
std::int32_t chunk_count_r(int k);

void reset();

}  // namespace mem_pool
