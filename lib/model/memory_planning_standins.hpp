// STAND-INS for the memory-planning services that the model tables use, with their final names
// and signatures: the number of values of a coefficient or variable, and the memory totals of
// the coefficient values. They live here, below the memory planning, because the model tables
// need them; the memory planning takes them over (and the totals join the rest of kvmemwf).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"

// Number of values of coefficient ("cs") or variable ("vc") csvcno: the product of the sizes of
// its argument sets (1 without arguments), times the text length for a coefficient of strings.
void kvcvsizi8(std::string_view csvctp, std::int32_t csvcno, std::int64_t& size, vz::errmes_t& errmes);

namespace kvmemwf {
// Bytes held by the values of the allocated coefficients, and by the updated values.
inline float coeffmemalloc = 0.0F;
inline float updatedcoeffmemalloc = 0.0F;
}  // namespace kvmemwf
