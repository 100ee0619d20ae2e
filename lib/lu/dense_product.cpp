#include "lu/dense_product.hpp"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/wide_vectors.hpp"

namespace vz::dense_product {
namespace {

using i32 = std::int32_t;
using i64 = std::int64_t;

// A tile of C is 16 rows by 6 columns: twelve vectors of eight sums stay in registers.
constexpr i32 tile_rows = 16;
constexpr i32 tile_cols = 6;
// Row tiles of L worked at a time against every column tile: 16 of them at K = 128 are 128 KB.
constexpr i32 block_tiles = 16;

// One tile: C(rows, cols) -= A B, A the tile's packed L (K by 16, row positions fastest) and B its
// packed U (K by 6). Padding rows and columns of A and B are zeros and are not stored. An entry
// whose sum is zero keeps its value.
void tile_plain(i32 k, const std::uint64_t*, const std::uint64_t*, const float* a, const float* b, float* c,
                i32 ld, i32 rows, i32 cols) {
  float sum[tile_cols][tile_rows] = {};
  for (i32 t = 0; t < k; ++t) {
    const float* at = a + static_cast<i64>(t) * tile_rows;
    const float* bt = b + static_cast<i64>(t) * tile_cols;
    for (i32 j = 0; j < tile_cols; ++j)
      for (i32 i = 0; i < tile_rows; ++i) sum[j][i] = std::fma(at[i], bt[j], sum[j][i]);
  }
  for (i32 j = 0; j < cols; ++j)
    for (i32 i = 0; i < rows; ++i)
      if (sum[j][i] != 0.0f) c[i + static_cast<i64>(j) * ld] -= sum[j][i];
}

// The same sums, eight rows to a vector, each by one fused multiply-add as in the plain form, over
// the steps where both the tile's rows of L and its columns of U hold a value other than zero
// (MA and MB: one bit a step). A step left out would add only zeros, and a sum of zeros can
// differ from the full sum only in the sign of a zero, which the rule for a zero sum makes no
// matter.
__attribute__((target("avx2,fma"))) void tile_fused(i32 k, const std::uint64_t* ma, const std::uint64_t* mb,
                                                    const float* a, const float* b, float* c, i32 ld, i32 rows,
                                                    i32 cols) {
  __m256 s0a = _mm256_setzero_ps(), s0b = s0a, s1a = s0a, s1b = s0a, s2a = s0a, s2b = s0a, s3a = s0a,
         s3b = s0a, s4a = s0a, s4b = s0a, s5a = s0a, s5b = s0a;
#define VZ_TILE_COLUMN(j)                                       \
  {                                                             \
    const __m256 y = _mm256_broadcast_ss(bt + j);               \
    s##j##a = _mm256_fmadd_ps(xa, y, s##j##a);                  \
    s##j##b = _mm256_fmadd_ps(xb, y, s##j##b);                  \
  }
#define VZ_TILE_STEP(t)                                                     \
  {                                                                         \
    const float* at = a + (t) * tile_rows;                                  \
    const float* bt = b + (t) * tile_cols;                                  \
    const __m256 xa = _mm256_loadu_ps(at), xb = _mm256_loadu_ps(at + 8);   \
    VZ_TILE_COLUMN(0)                                                       \
    VZ_TILE_COLUMN(1)                                                       \
    VZ_TILE_COLUMN(2)                                                       \
    VZ_TILE_COLUMN(3)                                                       \
    VZ_TILE_COLUMN(4)                                                       \
    VZ_TILE_COLUMN(5)                                                       \
  }
  const i32 words = (k + 63) / 64;
  for (i32 w = 0; w < words; ++w) {
    std::uint64_t bits = ma[w] & mb[w];
    if (bits == ~std::uint64_t{0}) {
      // Every step of the word, in order.
      for (i64 t = static_cast<i64>(w) * 64, end = t + 64; t < end; ++t) VZ_TILE_STEP(t)
      continue;
    }
    while (bits != 0u) {
      const i64 t = static_cast<i64>(w) * 64 + __builtin_ctzll(bits);
      bits &= bits - 1u;
      VZ_TILE_STEP(t)
    }
  }
#undef VZ_TILE_STEP
#undef VZ_TILE_COLUMN
  if (rows == tile_rows && cols == tile_cols) {
    const __m256 zero = _mm256_setzero_ps();
#define VZ_TILE_STORE(p, s)                                                                   \
  {                                                                                           \
    const __m256 x = _mm256_loadu_ps(p);                                                      \
    _mm256_storeu_ps(p, _mm256_blendv_ps(_mm256_sub_ps(x, s), x, _mm256_cmp_ps(s, zero, _CMP_EQ_OQ))); \
  }
#define VZ_TILE_STORE_COLUMN(j)                       \
  {                                                   \
    float* cj = c + static_cast<i64>(j) * ld;         \
    VZ_TILE_STORE(cj, s##j##a)                        \
    VZ_TILE_STORE(cj + 8, s##j##b)                    \
  }
    VZ_TILE_STORE_COLUMN(0)
    VZ_TILE_STORE_COLUMN(1)
    VZ_TILE_STORE_COLUMN(2)
    VZ_TILE_STORE_COLUMN(3)
    VZ_TILE_STORE_COLUMN(4)
    VZ_TILE_STORE_COLUMN(5)
#undef VZ_TILE_STORE_COLUMN
#undef VZ_TILE_STORE
    return;
  }
  alignas(32) float sum[tile_cols][tile_rows];
  const __m256 all[2 * tile_cols] = {s0a, s0b, s1a, s1b, s2a, s2b, s3a, s3b, s4a, s4b, s5a, s5b};
  for (i32 j = 0; j < tile_cols; ++j) {
    _mm256_store_ps(sum[j], all[2 * j]);
    _mm256_store_ps(sum[j] + 8, all[2 * j + 1]);
  }
  for (i32 j = 0; j < cols; ++j)
    for (i32 i = 0; i < rows; ++i)
      if (sum[j][i] != 0.0f) c[i + static_cast<i64>(j) * ld] -= sum[j][i];
}

// Packs one tile of L or U: PLACES rows of L (or columns of U), STRIDE apart, each step STEP on,
// into K steps of WIDTH values (zeros past PLACES), and sets the bit of each step where a place
// holds a value other than zero. True where a value is not finite.
bool pack_tile(const float* first, i32 places, i32 width, i64 stride, i64 step, i32 k, float* out,
               std::uint64_t* mask) {
  std::uint32_t special = 0;  // bit 31 set by a value whose exponent bits are all set
  for (i32 t = 0; t < k; ++t) {
    const float* p = first + t * step;
    float* o = out + static_cast<i64>(t) * width;
    std::uint32_t any = 0;
    for (i32 q = 0; q < places; ++q) {
      const float v = p[q * stride];
      std::uint32_t x;
      std::memcpy(&x, &v, sizeof x);
      any |= x << 1;
      special |= (x & 0x7f800000u) + 0x00800000u;
      o[q] = v;
    }
    for (i32 q = places; q < width; ++q) o[q] = 0.0f;
    mask[t / 64] |= static_cast<std::uint64_t>(any != 0u) << (t % 64);
  }
  return (special >> 31) != 0u;
}

}  // namespace

void subtract(i32 m, i32 n, i32 k, const float* l, const float* u, float* c, i32 ld, workspace& w) {
  if (m < 1 || n < 1 || k < 1) return;
  const i32 words = (k + 63) / 64;
  const i32 row_count = (m + tile_rows - 1) / tile_rows, col_count = (n + tile_cols - 1) / tile_cols;
  const i64 a_size = static_cast<i64>(k) * tile_rows, b_size = static_cast<i64>(k) * tile_cols;
  // Every tile packed (each value written below), with the steps at which its rows of L or its
  // columns of U hold a value other than zero.
  w.a.resize(static_cast<std::size_t>(a_size * row_count));
  w.b.resize(static_cast<std::size_t>(b_size * col_count));
  w.row_mask.assign(static_cast<std::size_t>(row_count) * words, 0u);
  w.col_mask.assign(static_cast<std::size_t>(col_count) * words, 0u);
  std::vector<float>& a = w.a;
  std::vector<float>& b = w.b;
  std::vector<std::uint64_t>& row_mask = w.row_mask;
  std::vector<std::uint64_t>& col_mask = w.col_mask;
  bool special = !skip_zero_tiles;
  for (i32 r = 0; r < row_count; ++r) {
    const i32 r0 = r * tile_rows;
    special |= pack_tile(l + r0, std::min(tile_rows, m - r0), tile_rows, 1, ld, k, a.data() + a_size * r,
                         &row_mask[static_cast<std::size_t>(r) * words]);
  }
  for (i32 q = 0; q < col_count; ++q) {
    const i32 c0 = q * tile_cols;
    special |= pack_tile(u + static_cast<i64>(c0) * ld, std::min(tile_cols, n - c0), tile_cols, ld, 1, k,
                         b.data() + b_size * q, &col_mask[static_cast<std::size_t>(q) * words]);
  }
  if (special) {
    // Every step of every tile (the product of a zero with a value that is not finite is not zero).
    for (auto* masks : {&row_mask, &col_mask})
      for (std::size_t q = 0; q < masks->size(); ++q)
        (*masks)[q] = (q % words == static_cast<std::size_t>(words - 1) && k % 64 != 0)
                          ? (std::uint64_t{1} << (k % 64)) - 1u
                          : ~std::uint64_t{0};
  }
  auto kept = [words](const std::vector<std::uint64_t>& mask, i32 count) {
    std::vector<i32> tiles;
    for (i32 t = 0; t < count; ++t) {
      const std::uint64_t* w = &mask[static_cast<std::size_t>(t) * words];
      if (std::any_of(w, w + words, [](std::uint64_t x) { return x != 0u; })) tiles.push_back(t);
    }
    return tiles;
  };
  const std::vector<i32> row_tiles = kept(row_mask, row_count), col_tiles = kept(col_mask, col_count);

  static const bool fused = vz::has_wide_vectors() && __builtin_cpu_supports("fma");
  const auto tile = fused && tiles_in_vectors ? tile_fused : tile_plain;
  // A few row tiles at a time (they stay in cache) against every column tile.
  for (std::size_t first = 0; first < row_tiles.size(); first += block_tiles) {
    const std::size_t count = std::min<std::size_t>(block_tiles, row_tiles.size() - first);
    for (const i32 q : col_tiles) {
      const i32 c0 = q * tile_cols, width = std::min(tile_cols, n - c0);
      const std::uint64_t* mb = &col_mask[static_cast<std::size_t>(q) * words];
      for (std::size_t p = first; p < first + count; ++p) {
        const i32 r = row_tiles[p], r0 = r * tile_rows, height = std::min(tile_rows, m - r0);
        tile(k, &row_mask[static_cast<std::size_t>(r) * words], mb, a.data() + a_size * r, b.data() + b_size * q,
             c + r0 + static_cast<i64>(c0) * ld, ld, height, width);
      }
    }
  }
}

}  // namespace vz::dense_product
