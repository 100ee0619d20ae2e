#include "lu/dense_product.hpp"

#include <cblas.h>
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/wide_vectors.hpp"

namespace vz::dense_product {
namespace {

using i32 = std::int32_t;
using i64 = std::int64_t;

// A tile of C is 16 rows by 6 columns: twelve vectors of eight sums stay in registers.
constexpr i32 tile_rows = 16;
constexpr i32 tile_cols = 6;
// Row tiles of L packed and worked at a time against a chunk of column tiles: 16 of them at
// K = 128 are 128 KB.
constexpr i32 block_tiles = 16;
// Column tiles whose steps' bits are kept at a time.
constexpr i32 chunk_tiles = 256;
// The steps' bits of a tile, one word per 64 steps.
constexpr i32 max_words = (max_steps + 63) / 64;

// C(rows, cols) -= a tile's sums (H rows to a column: one row tile or two); an entry whose sum is
// zero keeps its value.
template <i32 H>
void take_sums(const float (&sum)[tile_cols][H], float* c, i32 ld, i32 rows, i32 cols) {
  for (i32 j = 0; j < cols; ++j)
    for (i32 i = 0; i < rows; ++i)
      if (sum[j][i] != 0.0f) c[i + static_cast<i64>(j) * ld] -= sum[j][i];
}

// One tile: C(rows, cols) -= A B, A the tile's packed L (K by 16, row positions fastest) and B its
// columns of U where they lie (B[j][t]: column j at step t). Padding rows of A and padding
// columns of B are zeros and are not stored. An entry whose sum is zero keeps its value.
void tile_plain(i32 k, const std::uint64_t*, const std::uint64_t*, const float* a, const float* const* b, float* c,
                i32 ld, i32 rows, i32 cols) {
  float sum[tile_cols][tile_rows] = {};
  for (i32 t = 0; t < k; ++t) {
    const float* at = a + static_cast<i64>(t) * tile_rows;
    for (i32 j = 0; j < tile_cols; ++j)
      for (i32 i = 0; i < tile_rows; ++i) sum[j][i] = std::fma(at[i], b[j][t], sum[j][i]);
  }
  take_sums(sum, c, ld, rows, cols);
}

// The kernels' common parts. The six columns of a tile, each by X(j); and every step set in the
// steps' words (word w: STEPS_OF(w)), in order, each worked by STEP(t), a whole word without
// looking at its bits.
#define VZ_TILE_SIX(X) X(0) X(1) X(2) X(3) X(4) X(5)
#define VZ_TILE_WALK(STEPS_OF, STEP)                                             \
  for (i32 w = 0, words = (k + 63) / 64; w < words; ++w) {                       \
    std::uint64_t bits = STEPS_OF(w);                                            \
    if (bits == ~std::uint64_t{0}) {                                             \
      for (i64 t = static_cast<i64>(w) * 64, end = t + 64; t < end; ++t) STEP(t) \
      continue;                                                                  \
    }                                                                            \
    while (bits != 0u) {                                                         \
      const i64 t = static_cast<i64>(w) * 64 + __builtin_ctzll(bits);            \
      bits &= bits - 1u;                                                         \
      STEP(t)                                                                    \
    }                                                                            \
  }

// The same sums, eight rows to a vector, each by one fused multiply-add as in the plain form, over
// the steps where both the tile's rows of L and its columns of U hold a value other than zero
// (MA and MB: one bit a step). A step left out would add only zeros, and a sum of zeros can
// differ from the full sum only in the sign of a zero, which the rule for a zero sum makes no
// matter.
__attribute__((target("avx2,fma"))) void tile_fused(i32 k, const std::uint64_t* ma, const std::uint64_t* mb,
                                                    const float* a, const float* const* b, float* c, i32 ld,
                                                    i32 rows, i32 cols) {
  __m256 s0a = _mm256_setzero_ps(), s0b = s0a, s1a = s0a, s1b = s0a, s2a = s0a, s2b = s0a, s3a = s0a,
         s3b = s0a, s4a = s0a, s4b = s0a, s5a = s0a, s5b = s0a;
  const float *b0 = b[0], *b1 = b[1], *b2 = b[2], *b3 = b[3], *b4 = b[4], *b5 = b[5];
#define VZ_TILE_COLUMN(j)                                       \
  {                                                             \
    const __m256 y = _mm256_broadcast_ss(b##j + step);          \
    s##j##a = _mm256_fmadd_ps(xa, y, s##j##a);                  \
    s##j##b = _mm256_fmadd_ps(xb, y, s##j##b);                  \
  }
#define VZ_TILE_STEP(t)                                                     \
  {                                                                         \
    const i64 step = (t);                                                   \
    const float* at = a + step * tile_rows;                                 \
    const __m256 xa = _mm256_loadu_ps(at), xb = _mm256_loadu_ps(at + 8);   \
    VZ_TILE_SIX(VZ_TILE_COLUMN)                                             \
  }
#define VZ_TILE_STEPS_OF(w) (ma[w] & mb[w])
  VZ_TILE_WALK(VZ_TILE_STEPS_OF, VZ_TILE_STEP)
#undef VZ_TILE_STEPS_OF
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
    VZ_TILE_SIX(VZ_TILE_STORE_COLUMN)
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
  take_sums(sum, c, ld, rows, cols);
}

// The same sums in the 512-bit vectors, a whole row tile to a vector: one row tile (A0) or two
// (A0 and A1, the next 16 rows) against one tile of columns, over the steps set in STEPS. For two
// row tiles these are the steps where either of them and the columns hold a value other than zero:
// a step where one of the two holds only zeros adds only zeros to its sums, as the steps left out.
template <bool Two>
__attribute__((target("avx512f"))) void tile_512(i32 k, const std::uint64_t* steps, const float* a0, const float* a1,
                                                 const float* const* b, float* c, i32 ld, i32 rows, i32 cols) {
  __m512 s0a = _mm512_setzero_ps(), s0b = s0a, s1a = s0a, s1b = s0a, s2a = s0a, s2b = s0a, s3a = s0a,
         s3b = s0a, s4a = s0a, s4b = s0a, s5a = s0a, s5b = s0a;
  const float *b0 = b[0], *b1 = b[1], *b2 = b[2], *b3 = b[3], *b4 = b[4], *b5 = b[5];
#define VZ_TILE_COLUMN(j)                                             \
  {                                                                   \
    const __m512 y = _mm512_set1_ps(b##j[step]);                      \
    s##j##a = _mm512_fmadd_ps(xa, y, s##j##a);                        \
    if constexpr (Two) s##j##b = _mm512_fmadd_ps(xb, y, s##j##b);     \
  }
#define VZ_TILE_STEP(t)                                                                  \
  {                                                                                      \
    const i64 step = (t);                                                                \
    const __m512 xa = _mm512_loadu_ps(a0 + step * tile_rows);                            \
    [[maybe_unused]] const __m512 xb = Two ? _mm512_loadu_ps(a1 + step * tile_rows) : xa; \
    VZ_TILE_SIX(VZ_TILE_COLUMN)                                                          \
  }
#define VZ_TILE_STEPS_OF(w) steps[w]
  VZ_TILE_WALK(VZ_TILE_STEPS_OF, VZ_TILE_STEP)
#undef VZ_TILE_STEPS_OF
#undef VZ_TILE_STEP
#undef VZ_TILE_COLUMN
  constexpr i32 height = Two ? 2 * tile_rows : tile_rows;
  if (rows == height && cols == tile_cols) {
    const __m512 zero = _mm512_setzero_ps();
    // x - s where the sum s is not zero (a NaN sum is not zero), x where it is.
#define VZ_TILE_STORE(p, s)                                                                       \
  {                                                                                               \
    const __m512 x = _mm512_loadu_ps(p);                                                          \
    _mm512_storeu_ps(p, _mm512_mask_sub_ps(x, _mm512_cmp_ps_mask(s, zero, _CMP_NEQ_UQ), x, s));   \
  }
#define VZ_TILE_STORE_COLUMN(j)                              \
  {                                                          \
    float* cj = c + static_cast<i64>(j) * ld;                \
    VZ_TILE_STORE(cj, s##j##a)                               \
    if constexpr (Two) VZ_TILE_STORE(cj + tile_rows, s##j##b) \
  }
    VZ_TILE_SIX(VZ_TILE_STORE_COLUMN)
#undef VZ_TILE_STORE_COLUMN
#undef VZ_TILE_STORE
    return;
  }
  alignas(64) float sum[tile_cols][2 * tile_rows];
  const __m512 all[2 * tile_cols] = {s0a, s0b, s1a, s1b, s2a, s2b, s3a, s3b, s4a, s4b, s5a, s5b};
  for (i32 j = 0; j < tile_cols; ++j) {
    _mm512_store_ps(sum[j], all[2 * j]);
    _mm512_store_ps(sum[j] + tile_rows, all[2 * j + 1]);
  }
  take_sums(sum, c, ld, rows, cols);
}
#undef VZ_TILE_WALK
#undef VZ_TILE_SIX

// The steps' bits of PLACES rows of L (or columns of U), STRIDE apart, each step STEP on: set
// where one of them holds a value other than zero (-0 is a zero).
void mark_steps(const float* first, i32 places, i64 stride, i64 step, i32 k, std::uint64_t* mask) {
  std::fill(mask, mask + (k + 63) / 64, std::uint64_t{0});
  for (i32 t = 0; t < k; ++t) {
    const float* p = first + t * step;
    std::uint32_t any = 0;
    for (i32 q = 0; q < places; ++q) {
      std::uint32_t x;
      std::memcpy(&x, p + q * stride, sizeof x);
      any |= x << 1;
    }
    mask[t / 64] |= static_cast<std::uint64_t>(any != 0u) << (t % 64);
  }
}

// Whether every value of COUNT columns of LENGTH values (column j at first + j * ld) is finite.
bool all_finite(const float* first, i32 length, i32 count, i32 ld) {
  std::uint32_t special = 0;  // bit 31 set by a value whose exponent bits are all set
  for (i32 j = 0; j < count; ++j) {
    const float* p = first + static_cast<i64>(j) * ld;
    for (i32 i = 0; i < length; ++i) {
      std::uint32_t x;
      std::memcpy(&x, p + i, sizeof x);
      special |= (x & 0x7f800000u) + 0x00800000u;
    }
  }
  return (special >> 31) == 0u;
}

#if defined(__x86_64__)
// The same three in vectors, with the same results: the steps' bits of a whole row tile (16 rows
// of L), copied to its packed form (K by 16) as they are read; those of up to 6 columns of U,
// eight steps a turn; and whether values are finite, eight a turn.
__attribute__((target("avx2"))) void mark_and_pack_tile_rows(const float* first, i64 ld, i32 k, std::uint64_t* mask,
                                                             float* packed, bool fetch_ahead) {
  std::fill(mask, mask + (k + 63) / 64, std::uint64_t{0});
  for (i32 t = 0; t < k; ++t) {
    const float* p = first + t * ld;
    // The row tile two on, whose steps lie ld apart as these do: a pattern the processor does
    // not follow.
    if (fetch_ahead) __builtin_prefetch(p + 2 * tile_rows);
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 8));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(packed + static_cast<i64>(t) * tile_rows), a);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(packed + static_cast<i64>(t) * tile_rows + 8), b);
    const __m256i any = _mm256_slli_epi32(_mm256_or_si256(a, b), 1);  // -0 is a zero
    mask[t / 64] |= static_cast<std::uint64_t>(_mm256_testz_si256(any, any) == 0) << (t % 64);
  }
}

__attribute__((target("avx2"))) void mark_tile_columns(const float* first, i32 places, i64 ld, i32 k,
                                                       std::uint64_t* mask) {
  std::fill(mask, mask + (k + 63) / 64, std::uint64_t{0});
  const __m256i zero = _mm256_setzero_si256();
  i32 t = 0;
  for (; t + 8 <= k; t += 8) {
    __m256i any = zero;
    for (i32 q = 0; q < places; ++q)
      any = _mm256_or_si256(any, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first + q * ld + t)));
    any = _mm256_slli_epi32(any, 1);  // -0 is a zero
    const unsigned set = ~static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(any, zero)))) & 0xffu;
    mask[t / 64] |= static_cast<std::uint64_t>(set) << (t % 64);  // t % 64 is a multiple of 8
  }
  for (; t < k; ++t) {
    std::uint32_t any = 0;
    for (i32 q = 0; q < places; ++q) {
      std::uint32_t x;
      std::memcpy(&x, first + q * ld + t, sizeof x);
      any |= x << 1;
    }
    mask[t / 64] |= static_cast<std::uint64_t>(any != 0u) << (t % 64);
  }
}

__attribute__((target("avx2"))) bool all_finite_wide(const float* first, i32 length, i32 count, i32 ld) {
  const __m256i exponent = _mm256_set1_epi32(0x7f800000), carry = _mm256_set1_epi32(0x00800000);
  __m256i wide = _mm256_setzero_si256();
  std::uint32_t special = 0;  // bit 31 set by a value whose exponent bits are all set
  for (i32 j = 0; j < count; ++j) {
    const float* p = first + static_cast<i64>(j) * ld;
    i32 i = 0;
    for (; i + 8 <= length; i += 8) {
      const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
      wide = _mm256_or_si256(wide, _mm256_add_epi32(_mm256_and_si256(x, exponent), carry));
    }
    for (; i < length; ++i) {
      std::uint32_t x;
      std::memcpy(&x, p + i, sizeof x);
      special |= (x & 0x7f800000u) + 0x00800000u;
    }
  }
  return (special >> 31) == 0u && _mm256_movemask_ps(_mm256_castsi256_ps(wide)) == 0;
}
#endif

// Whether the marks and the check of finite values go in vectors (with the tiles).
bool marks_in_vectors() {
#if defined(__x86_64__)
  return tiles_in_vectors && vz::has_wide_vectors();
#else
  return false;
#endif
}

bool finite_values(const float* first, i32 length, i32 count, i32 ld) {
#if defined(__x86_64__)
  if (marks_in_vectors()) return all_finite_wide(first, length, count, ld);
#endif
  return all_finite(first, length, count, ld);
}

// The packed row tiles of L of one block (16 tiles of K by 16), kept from call to call: the
// factorisation that calls the update runs on one thread.
alignas(64) float packed_rows[static_cast<std::size_t>(block_tiles) * tile_rows * max_steps];
// Fetches the lines of rows 0 .. rows-1 (at most 32) of `cols` columns from `first`, ld apart,
// for writing.
void fetch_rows(const float* first, i32 rows, i32 cols, i64 ld) {
  for (i32 j = 0; j < cols; ++j) {
    const float* col = first + static_cast<i64>(j) * ld;
    __builtin_prefetch(col, 1, 3);
    if (rows > tile_rows) __builtin_prefetch(col + tile_rows, 1, 3);
  }
}

// Zeros read in place of the columns of U past N (a tile of fewer than 6 columns).
alignas(64) const float no_column[max_steps] = {};

}  // namespace

void subtract(i32 m, i32 n, i32 k, const float* l, const float* u, float* c, i32 ld) {
  if (m < 1 || n < 1 || k < 1) return;
  if (k > max_steps) {
    cblas_sgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, m, n, k, -1.0f, l, ld, u, ld, 1.0f, c, ld);
    return;
  }
  const i32 words = (k + 63) / 64;
  // Where L or U holds a value that is not finite, every step of every tile is worked (the
  // product of a zero with such a value is not zero).
  const bool every_step = !skip_zero_tiles || !finite_values(l, m, k, ld) || !finite_values(u, k, n, ld);
  const bool wide_marks = marks_in_vectors();
  std::uint64_t all_steps[max_words];
  for (i32 w = 0; w < words; ++w)
    all_steps[w] = (w == words - 1 && k % 64 != 0) ? (std::uint64_t{1} << (k % 64)) - 1u : ~std::uint64_t{0};
  const auto tile = vz::has_fused_multiply_add() && tiles_in_vectors ? tile_fused : tile_plain;
  const bool wide_tiles = tiles_in_vectors && tiles_in_512_vectors && vz::has_512_vectors();
  const i32 row_count = (m + tile_rows - 1) / tile_rows, col_count = (n + tile_cols - 1) / tile_cols;
  const i64 a_size = static_cast<i64>(k) * tile_rows;
  // The columns go in chunks of tiles whose steps' bits are found once; each chunk meets every
  // block of row tiles, packed afresh for it.
  std::uint64_t col_marks[chunk_tiles][max_words], row_marks[block_tiles][max_words];
  for (i32 q0 = 0; q0 < col_count; q0 += chunk_tiles) {
    const i32 chunk = std::min(chunk_tiles, col_count - q0);
    bool any_col = false;
    for (i32 q = 0; q < chunk; ++q) {
      const i32 c0 = (q0 + q) * tile_cols;
      if (every_step)
        std::copy(all_steps, all_steps + words, col_marks[q]);
#if defined(__x86_64__)
      else if (wide_marks)
        mark_tile_columns(u + static_cast<i64>(c0) * ld, std::min(tile_cols, n - c0), ld, k, col_marks[q]);
#endif
      else
        mark_steps(u + static_cast<i64>(c0) * ld, std::min(tile_cols, n - c0), ld, 1, k, col_marks[q]);
      for (i32 w = 0; w < words; ++w) any_col |= col_marks[q][w] != 0u;
    }
    if (!any_col) continue;
    for (i32 first = 0; first < row_count; first += block_tiles) {
      const i32 count = std::min(block_tiles, row_count - first);
      bool any_row = false;
      for (i32 p = 0; p < count; ++p) {
        const i32 r0 = (first + p) * tile_rows, height = std::min(tile_rows, m - r0);
        float* ap = packed_rows + a_size * p;
        // A whole row tile's rows of L are packed as their steps' bits are found, in vectors.
        const bool packed = wide_marks && !every_step && height == tile_rows;
        if (every_step)
          std::copy(all_steps, all_steps + words, row_marks[p]);
#if defined(__x86_64__)
        else if (packed)
          mark_and_pack_tile_rows(l + r0, ld, k, row_marks[p], ap, r0 + 2 * tile_rows < m);
#endif
        else
          mark_steps(l + r0, height, 1, ld, k, row_marks[p]);
        bool any = false;
        for (i32 w = 0; w < words; ++w) any |= row_marks[p][w] != 0u;
        any_row |= any;
        if (!any || packed) continue;
        // The tile's rows of L, packed: K by 16, zeros past row M.
        for (i32 t = 0; t < k; ++t) {
          float* at = ap + static_cast<i64>(t) * tile_rows;
          const float* lt = l + r0 + static_cast<i64>(t) * ld;
          std::copy(lt, lt + height, at);
          std::fill(at + height, at + tile_rows, 0.0f);
        }
      }
      if (!any_row) continue;
      auto meets = [&](i32 p, i32 q) {
        bool meet = false;
        for (i32 w = 0; w < words; ++w) meet |= (row_marks[p][w] & col_marks[q][w]) != 0u;
        return meet;
      };
      for (i32 q = 0; q < chunk; ++q) {
        const i32 c0 = (q0 + q) * tile_cols, width = std::min(tile_cols, n - c0);
        const float* b[tile_cols];
        for (i32 j = 0; j < tile_cols; ++j) b[j] = j < width ? u + static_cast<i64>(c0 + j) * ld : no_column;
        for (i32 p = 0; p < count; ++p) {
          if (!meets(p, q)) continue;
          const i32 r0 = (first + p) * tile_rows;
          float* cp = c + r0 + static_cast<i64>(c0) * ld;
          // The entries of C that the row tiles two on take are fetched while these are worked:
          // the columns lie ld apart, which the processor does not follow.
          if (p + 2 < count) fetch_rows(cp + 2 * tile_rows, std::min(2 * tile_rows, m - r0 - 2 * tile_rows), width, ld);
          if (!wide_tiles) {
            tile(k, row_marks[p], col_marks[q], packed_rows + a_size * p, b, cp, ld, std::min(tile_rows, m - r0),
                 width);
            continue;
          }
          // Two row tiles that both meet the columns go together.
          std::uint64_t steps[max_words];
          if (p + 1 < count && meets(p + 1, q)) {
            for (i32 w = 0; w < words; ++w) steps[w] = (row_marks[p][w] | row_marks[p + 1][w]) & col_marks[q][w];
            tile_512<true>(k, steps, packed_rows + a_size * p, packed_rows + a_size * (p + 1), b, cp, ld,
                           std::min(2 * tile_rows, m - r0), width);
            ++p;
          } else {
            for (i32 w = 0; w < words; ++w) steps[w] = row_marks[p][w] & col_marks[q][w];
            tile_512<false>(k, steps, packed_rows + a_size * p, nullptr, b, cp, ld, std::min(tile_rows, m - r0),
                            width);
          }
        }
      }
    }
  }
}

}  // namespace vz::dense_product
