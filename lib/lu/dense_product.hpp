// The update of the trailing columns after each block of the blocked dense LU: C -= L U.
//
// Each entry's products are summed from +0 in the order of the block's columns, each by one fused
// multiply-add, and a sum other than zero is then taken from the entry (an entry whose sum is zero
// keeps its value). That is the result on every processor, with the vector form or without it.
//
// The entries are worked in tiles. A step at which a tile's rows of L or its columns of U hold
// only zeros adds only zeros to the tile's sums, which can change a sum at most in the sign of a
// zero, so such steps, and the tiles that have no other, are left out: the result is the same bit
// for bit. Where L or U holds a value that is not finite (whose product with a zero is not zero),
// every step of every tile is worked.
#pragma once

#include <cstdint>

namespace vz::dense_product {

// Whether the zero steps and tiles are left out (the result is the same; off, every one is worked).
inline bool skip_zero_tiles = true;
// The vector form where the processor has it (AVX2 with fused multiply-add), else the plain form.
inline bool tiles_in_vectors = true;
// With the vector form, the 512-bit vectors where the processor has them (two row tiles at a time).
inline bool tiles_in_512_vectors = true;

// The largest block whose steps the tiles keep bits for; a larger block (a block size set above
// it) is multiplied whole by the BLAS library.
inline constexpr std::int32_t max_steps = 256;

// C (M by N) -= L (M by K) U (K by N), all column-major with leading dimension LD (LD >= M, K).
// It takes no storage of its own but a fixed 256 KB for packed rows of L, and is called on one
// thread at a time.
void subtract(std::int32_t m, std::int32_t n, std::int32_t k, const float* l, const float* u, float* c,
              std::int32_t ld);

}  // namespace vz::dense_product
