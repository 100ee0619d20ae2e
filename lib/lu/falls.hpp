// Whether a sequence of integers ever falls, checked fast enough to run over a whole pattern on
// every call: in runs of a fixed length, which the compiler vectorises, each without a branch per
// value.
#pragma once

#include <cstdint>

namespace vz {

namespace detail {
// Whether p[q] < p[q - 1] for one q of 0 .. len-1.
template <std::int32_t len>
inline bool falls_in_run(const std::int32_t* p) {
  int f = 0;
  for (std::int32_t q = 0; q < len; ++q) f |= p[q] < p[q - 1] ? 1 : 0;
  return f != 0;
}
}  // namespace detail

// Whether p[k] < p[k - 1] for one k of 1 .. len-1.
inline bool falls(const std::int32_t* p, std::int32_t len) {
  constexpr std::int32_t run = 1024;
  std::int32_t k = 1;
  for (; k + run <= len; k += run)
    if (detail::falls_in_run<run>(p + k)) return true;
  bool f = false;
  for (; k < len; ++k) f |= p[k] < p[k - 1];
  return f;
}

}  // namespace vz
