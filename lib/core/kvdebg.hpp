// The run's debug switches DEBG(1..400): 0 off, anything else on.
#pragma once

#include <cstdint>

#include "core/farray.hpp"

namespace kvdebg {
inline constexpr std::int32_t mmdebg = 400;
inline vz::farray<std::int32_t> debg{vz::fdim(mmdebg)};
void reset();
}  // namespace kvdebg
