// Whether the processor running the program has the wider (256-bit integer) vectors, for the
// loops that keep a second form compiled for them beside the plain one.
#pragma once

namespace vz {

// Asked of the processor once; false where the build's target has no such vectors.
inline bool has_wide_vectors() {
#if defined(__x86_64__)
  static const bool yes = __builtin_cpu_supports("avx2");
  return yes;
#else
  return false;
#endif
}

}  // namespace vz
