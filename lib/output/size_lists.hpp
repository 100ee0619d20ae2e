// Size lists: a section of an array written as a parenthesised list of one item per dimension,
// separated by a comma and a blank: a position, a range first-last, 0 for an empty dimension,
// or "%" and a running count for a dimension marked by a negative start, as in (2, 1-4) or
// (%1, %2, 3).
#pragma once

#include <cstdint>
#include <span>

#include "core/errmes.hpp"
#include "core/text_field.hpp"

// At most 7 dimensions, given one by one (s(1..7), n(1..7)).
void vzcpsz(std::int32_t acdim, std::span<const std::int32_t> s, std::span<const std::int32_t> n, vz::text_field chr,
            std::int32_t& lchar, vz::errmes_t& errmes);
// From arrays of starts and sizes (dimarrays, their declared length, is not used).
void vzcpsz2(std::int32_t acdim, std::int32_t dimarrays, std::span<const std::int32_t> startposarray,
             std::span<const std::int32_t> sizearray, vz::text_field chr, std::int32_t& lchar, vz::errmes_t& errmes);
void vzcpsz3(std::int32_t acdim, std::int32_t dimarrays, std::span<const std::int64_t> startposarray,
             std::span<const std::int64_t> sizearray, vz::text_field chr, std::int32_t& lchar, vz::errmes_t& errmes);
