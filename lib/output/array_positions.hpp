// Positions of elements in arrays stored column-major with 1-based indices (the first index
// varies fastest): one position from an index tuple, and the strides and partial positions that
// let nested loops over a block of up to 15 dimensions recompute only what changed.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/errmes.hpp"

// 1 + sum over k of (argarray(k) - 1) x dimarray(1) x ... x dimarray(k - 1); 1 when acdim <= 0.
// sizearrays (the declared length of the two arrays) is not used; indices are not checked.
std::int64_t vzarrposi8(std::int32_t acdim, std::int32_t sizearrays, std::span<const std::int64_t> argarray,
                        std::span<const std::int64_t> dimarray, vz::errmes_t& errmes);
std::int32_t vzarrposi4(std::int32_t acdim, std::int32_t sizearrays, std::span<const std::int32_t> argarray,
                        std::span<const std::int32_t> dimarray, vz::errmes_t& errmes);

// multarray(1) = 1, multarray(k) = multarray(k - 1) x dimarray(k - 1) for k <= acdim; the other
// entries 1.
void vzcmultarr(std::int32_t acdim, const std::array<std::int64_t, 15>& dimarray, std::array<std::int64_t, 15>& multarray,
                vz::errmes_t& errmes);

// bigposbase(thisdim) = (aposarray(thisdim) - 1) x multarray(thisdim) + bigposbase(thisdim + 1)
// when thisdim <= acdim; nothing otherwise. Arrays indexed from 1 in the comments ([k - 1]).
void vzcbpbase(std::int32_t thisdim, std::int32_t acdim, const std::array<std::int64_t, 15>& aposarray,
               const std::array<std::int64_t, 15>& multarray, std::array<std::int64_t, 16>& bigposbase,
               vz::errmes_t& errmes);
