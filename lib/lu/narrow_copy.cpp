#include "lu/narrow_copy.hpp"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "core/wide_vectors.hpp"

namespace vz {

namespace {

using i32 = std::int32_t;

// The bits that a value of 0 .. narrow_limit-1 never has.
constexpr std::uint32_t high_byte = 0xff000000u;

// Bytes 3k .. 3k+2 of b = v[k] for k = from .. n-1, one at a time; the bits of every value
// or-ed together.
std::uint32_t pack_plain(const i32* v, std::uint8_t* b, std::size_t from, std::size_t n) {
  std::uint32_t all = 0;
  for (std::size_t k = from; k < n; ++k) {
    const std::uint32_t u = static_cast<std::uint32_t>(v[k]);
    all |= u;
    b[3 * k] = static_cast<std::uint8_t>(u);
    b[3 * k + 1] = static_cast<std::uint8_t>(u >> 8);
    b[3 * k + 2] = static_cast<std::uint8_t>(u >> 16);
  }
  return all;
}

// The first k of from .. n-1 where v[k] differs from value k of b, or n.
std::size_t differs_plain(const std::uint8_t* b, const i32* v, std::size_t from, std::size_t n) {
  for (std::size_t k = from; k < n; ++k)
    if (v[k] != narrow_copy::value_in(b, k)) return k;
  return n;
}

void unpack_plain(const std::uint8_t* b, i32* v, std::size_t from, std::size_t n) {
  for (std::size_t k = from; k < n; ++k) v[k] = narrow_copy::value_in(b, k);
}

#if defined(__x86_64__)
// Eight values at a time (narrow_copy::put_eight), their bits or-ed together as they go.
__attribute__((target("avx2"))) std::uint32_t pack_wide(const i32* v, std::uint8_t* b, std::size_t n) {
  __m256i all = _mm256_setzero_si256();
  std::size_t k = 0;
  for (; k + 8 <= n; k += 8) {
    all = _mm256_or_si256(all, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + k)));
    narrow_copy::put_eight(b, k, v);
  }
  __m128i h = _mm_or_si128(_mm256_castsi256_si128(all), _mm256_extracti128_si256(all, 1));
  h = _mm_or_si128(h, _mm_shuffle_epi32(h, 0x4e));
  h = _mm_or_si128(h, _mm_shuffle_epi32(h, 0xb1));
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(h)) | pack_plain(v, b, k, n);
}

// The eight values of b's 24 bytes from `at` on (32 read).
__attribute__((target("avx2"))) inline __m256i eight_at(const std::uint8_t* at) {
  const __m256i apart = _mm256_setr_epi32(0, 1, 2, 0, 3, 4, 5, 0);
  const __m256i to_four = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                           0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  return _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(x, apart), to_four);
}

__attribute__((target("avx2"))) std::size_t differs_wide(const std::uint8_t* b, const i32* v, std::size_t n) {
  constexpr std::size_t run = 256;  // values between the tests of what the run found
  std::size_t k = 0;
  for (; k + run <= n; k += run) {
    __m256i d = _mm256_setzero_si256();
    for (std::size_t q = k; q < k + run; q += 8)
      d = _mm256_or_si256(d, _mm256_xor_si256(eight_at(b + 3 * q), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + q))));
    if (_mm256_testz_si256(d, d) == 0) return differs_plain(b, v, k, k + run);
  }
  return differs_plain(b, v, k, n);
}

__attribute__((target("avx2"))) void unpack_wide(const std::uint8_t* b, i32* v, std::size_t n) {
  std::size_t k = 0;
  for (; k + 8 <= n; k += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(v + k), eight_at(b + 3 * k));
  unpack_plain(b, v, k, n);
}
#endif

std::uint32_t pack(const i32* v, std::uint8_t* b, std::size_t n) {
#if defined(__x86_64__)
  if (has_wide_vectors()) return pack_wide(v, b, n);
#endif
  return pack_plain(v, b, 0, n);
}

// The first k < n where v[k] differs from value k of b, or n.
std::size_t differs(const std::uint8_t* b, const i32* v, std::size_t n) {
#if defined(__x86_64__)
  if (has_wide_vectors()) return differs_wide(b, v, n);
#endif
  return differs_plain(b, v, 0, n);
}

void unpack(const std::uint8_t* b, i32* v, std::size_t from, std::size_t n) {
#if defined(__x86_64__)
  if (has_wide_vectors()) {
    unpack_wide(b + 3 * from, v + from, n - from);
    return;
  }
#endif
  unpack_plain(b, v, from, n);
}

}  // namespace

void narrow_copy::clear() {
  size_ = 0;
  narrow_ = true;
  decltype(words_)().swap(words_);
}

void narrow_copy::keep(const i32* v, std::size_t len, std::size_t extra) {
  size_ = len;
  narrow_ = true;
  // The storage as it comes, its pages in at once: the values are written over it whole.
  decltype(words_)(narrow_words(len) + extra).swap(words_);
  if ((pack(v, bytes(), len) & high_byte) == 0) return;
  // A value below 0 or from narrow_limit on: four bytes each.
  narrow_ = false;
  decltype(words_)().swap(words_);
  decltype(words_)(len + extra).swap(words_);
  if (len > 0) std::memcpy(words_.data(), v, sizeof(i32) * len);
}

std::uint8_t* narrow_copy::narrow_for(std::size_t len) {
  size_ = len;
  narrow_ = true;
  // The storage as it comes, its pages in at once: the caller writes every value.
  decltype(words_)(narrow_words(len)).swap(words_);
  return bytes();
}

bool narrow_copy::same(const i32* v, std::size_t n) const {
  if (n == 0) return true;
  if (!narrow_) return std::memcmp(v, words_.data(), sizeof(i32) * n) == 0;
  return differs(bytes(), v, n) == n;
}

void narrow_copy::put_unless_there(i32* v, std::size_t n) const {
  if (n == 0) return;
  if (!narrow_) {
    if (std::memcmp(v, words_.data(), sizeof(i32) * n) != 0) std::memcpy(v, words_.data(), sizeof(i32) * n);
    return;
  }
  // From the first value that differs on.
  const std::size_t k = differs(bytes(), v, n);
  if (k < n) unpack(bytes(), v, k, n);
}

}  // namespace vz
