// 1-norm estimate of a matrix available only through products B.x and B'.x, by reverse
// communication (Hager's method with Higham's refinements).
#pragma once

#include <cstdint>

#include "core/farray.hpp"

// kase = 0 starts an estimate; on return 1 asks for x := B.x, 2 for x := B'.x, 0 means est is
// final (w then holds the vector whose image attains it); -1 when n < 1. One estimate at a time.
void mc41a(std::int32_t n, std::int32_t& kase, vz::fview<float> x, float& est,
           vz::fview<float> w, vz::fview<std::int32_t> iw);

namespace mc41a_state {
void reset();
}
