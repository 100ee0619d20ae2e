// Sorting of real and 8-byte integer keys together with a permutation, and ranking of reals.
//
// The sort is a partition sort that hands ranges of at most six keys to an exchange sort. It is
// not stable, and the order it leaves equal keys in is part of what the programs print, so it
// must not be replaced by another sort. A descending sort is the exact reverse of the
// ascending one, ties included.
#pragma once

#include <cstdint>
#include <span>

#include "core/errmes.hpp"

// Sorts list(1..n) in place; order(i) becomes the position before the sort of the key now at
// position i. Nothing happens for n <= 0.
void vzqsort(std::int32_t numbertosort, bool rankdown, std::span<float> list,
             std::span<std::int32_t> order);
void vzqsorti8(std::int32_t numbertosort, bool rankdown, std::span<std::int64_t> list,
               std::span<std::int32_t> order);

// Ranks values(1..n) without changing them: the sorted values and, for each rank, the original
// position.
void vzrank(std::int32_t numbertorank, bool rankdown, std::span<const float> rankingvalues,
            std::span<float> rankedvalues, std::span<std::int32_t> rankedorder2origorder,
            vz::errmes_t& errmes);
