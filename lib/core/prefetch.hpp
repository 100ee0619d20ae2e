// A hint that the cache line holding an address is read soon, for walks that know the places
// they go to a few steps before they get there.
#pragma once

namespace vz {

// GCC drops some __builtin_prefetch calls (one whose address comes from a value loaded in a
// statement of its own, or one made inside a lambda); the instruction written out stays.
inline void prefetch(const void* p) {
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
  __builtin_prefetch(p);
#endif
}

}  // namespace vz
