// What the processor running the program offers, for the loops that keep a second form compiled
// for it beside the plain one. Each is asked of the processor once; false where the build's
// target has no such instructions.
#pragma once

#if defined(__x86_64__)
#define VZ_PROCESSOR_HAS(feature) __builtin_cpu_supports(feature)
#else
#define VZ_PROCESSOR_HAS(feature) false
#endif

namespace vz {

// The wider (256-bit integer) vectors.
inline bool has_wide_vectors() {
  static const bool yes = VZ_PROCESSOR_HAS("avx2");
  return yes;
}

// The wider vectors and the fused multiply-add on them.
inline bool has_fused_multiply_add() {
  static const bool yes = VZ_PROCESSOR_HAS("avx2") && VZ_PROCESSOR_HAS("fma");
  return yes;
}

// The 512-bit vectors.
inline bool has_512_vectors() {
  static const bool yes = VZ_PROCESSOR_HAS("avx512f");
  return yes;
}

}  // namespace vz

#undef VZ_PROCESSOR_HAS
