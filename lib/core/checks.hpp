// Bounds checks that are compiled in only when VZ_CHECKS is on (test builds).
#pragma once

namespace vz {
[[noreturn]] void check_failed(const char* what, const char* file, int line);
}

#if defined(VZ_CHECKS) && VZ_CHECKS
#define VZ_CHECK(cond, what) \
  do { if (!(cond)) ::vz::check_failed((what), __FILE__, __LINE__); } while (0)
#else
#define VZ_CHECK(cond, what) do { } while (0)
#endif
