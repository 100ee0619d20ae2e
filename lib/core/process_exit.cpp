#include "core/process_exit.hpp"

#include <cstdio>
#include <cstdlib>

#include "core/os_seam.hpp"

namespace vz {
namespace {
bool g_throw = false;
}

void throw_on_exit(bool on) { g_throw = on; }
bool exits_throw() { return g_throw; }

void process_exit(int code) {
  os::current().flush();
  if (g_throw) throw ProcessExit{code};
  std::fflush(nullptr);
  std::exit(code);
}

[[noreturn]] void check_failed(const char* what, const char* file, int line) {
  std::fprintf(stderr, "Bounds check failed: %s (%s:%d)\n", what, file, line);
  std::fflush(stderr);
  std::abort();
}

}  // namespace vz
