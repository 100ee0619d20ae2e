// A copy of a sequence of 32-bit integers kept for a later comparison with an array, or for
// writing it back there: three bytes a value when every value lies in 0 .. narrow_limit-1 (the
// rows, columns, positions and entries of a matrix whose order and number of entries are below
// it), four otherwise. A quarter fewer bytes to take, touch and read again than a plain copy;
// the comparison and the writing back run over the bytes in vectors, as fast as a plain copy's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "core/zeroed_allocator.hpp"

namespace vz {

class narrow_copy {
 public:
  // The bound on every value of a copy kept in three bytes.
  static constexpr std::int64_t narrow_limit = std::int64_t{1} << 24;

  // Keeps v[0 .. len-1], and room after it for `extra` values of four bytes each (tail()),
  // which the caller writes.
  void keep(const std::int32_t* v, std::size_t len, std::size_t extra = 0);
  // Storage for a copy of len values, every one in 0 .. narrow_limit-1, in three bytes each,
  // which the caller writes through put() in increasing order of place: the copy of values that
  // a pass reads anyway, made in that pass.
  std::uint8_t* narrow_for(std::size_t len);
  // Value v (in 0 .. narrow_limit-1) at place k of the bytes narrow_for gave, the places before
  // k written already: one store of four bytes, the last of which is the first of place k+1
  // (or the room past the last value), which the next value's store writes over.
  static void put(std::uint8_t* b, std::size_t k, std::int32_t v) { std::memcpy(b + 3 * k, &v, sizeof v); }
#if defined(__x86_64__)
  // Values v[k] .. v[k+7] (each in 0 .. narrow_limit-1) at places k .. k+7 of the bytes
  // narrow_for gave, in the wider vectors: each half's four values to its first twelve bytes, the
  // two twelves side by side, 32 bytes stored for the 24 (the eight past them are the next
  // places' or the room past the last value, which the next store writes over).
  [[gnu::always_inline]] __attribute__((target("avx2"))) static inline void put_eight(std::uint8_t* b, std::size_t k,
                                                                                        const std::int32_t* v) {
    const __m256i to_three = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                                              0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m256i together = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + k));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(b + 3 * k),
                        _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(x, to_three), together));
  }
#endif
  // The values kept from v (len).
  std::size_t size() const { return size_; }
  // Whether they are kept in three bytes each.
  bool narrow() const { return narrow_; }
  // Value k (k < size()).
  std::int32_t operator[](std::size_t k) const { return narrow_ ? value_in(bytes(), k) : words_[k]; }
  // Value k of bytes b in three bytes each (four read: b holds pad bytes past its last value).
  static std::int32_t value_in(const std::uint8_t* b, std::size_t k) {
    std::uint32_t x;
    std::memcpy(&x, b + 3 * k, sizeof x);
    return static_cast<std::int32_t>(x & 0xffffffu);
  }
  // The `extra` values after them.
  std::int32_t* tail() { return words_.data() + tail_at(); }
  const std::int32_t* tail() const { return words_.data() + tail_at(); }
  // Whether v[0 .. n-1] holds the first n values kept (n <= size()).
  bool same(const std::int32_t* v, std::size_t n) const;
  // v[0 .. n-1] = the first n values kept, written only where v holds something else.
  void put_unless_there(std::int32_t* v, std::size_t n) const;
  // The bytes a copy of n values in three bytes each takes (with no extra values).
  static std::size_t narrow_bytes(std::size_t n) { return sizeof(std::int32_t) * narrow_words(n); }
  void clear();

 private:
  // Past the last value's bytes: room for the reads and writes of four bytes that take a
  // value's three, and of 32 in the vectors that take eight values' 24.
  static constexpr std::size_t pad = 8;
  static std::size_t narrow_words(std::size_t n) { return (3 * n + pad + 3) / 4; }
  std::size_t tail_at() const { return narrow_ ? narrow_words(size_) : size_; }
  const std::uint8_t* bytes() const { return reinterpret_cast<const std::uint8_t*>(words_.data()); }
  std::uint8_t* bytes() { return reinterpret_cast<std::uint8_t*>(words_.data()); }
  std::size_t size_ = 0;
  bool narrow_ = true;
  // Value k in bytes 3k .. 3k+2, low byte first (narrow), or in word k; the extra values after.
  std::vector<std::int32_t, filled_allocator<std::int32_t>> words_;
};

}  // namespace vz
