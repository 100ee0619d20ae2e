// Checks over a whole pattern, fast enough to run on every call: a test of each position against
// the one before, in runs of a fixed length, which the compiler vectorises, each without a branch
// per position.
#pragma once

#include <cstdint>

namespace vz {

// Whether test(k) is not 0 for one k of 1 .. len-1, test(k) being an integer (a 0 or 1, or any
// bits that are all 0 where the test passes), which the vectorised runs or together as it is,
// and reading positions k-1 and k only. Always inlined, so that a caller compiled for wider
// vectors has the runs in those.
template <class Test>
[[gnu::always_inline]] inline bool any_after_first(std::int32_t len, Test test) {
  using bits = decltype(test(std::int32_t{1}));
  constexpr std::int32_t run = 1024;
  std::int32_t k = 1;
  for (; k + run <= len; k += run) {
    bits f = 0;
    for (std::int32_t q = 0; q < run; ++q) f |= test(k + q);
    if (f != 0) return true;
  }
  bits f = 0;
  for (; k < len; ++k) f |= test(k);
  return f != 0;
}

// Whether p[k] < p[k - 1] for one k of 1 .. len-1.
inline bool falls(const std::int32_t* p, std::int32_t len) {
  return any_after_first(len, [p](std::int32_t k) { return p[k] < p[k - 1] ? 1 : 0; });
}

}  // namespace vz
