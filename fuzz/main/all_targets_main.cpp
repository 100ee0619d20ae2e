// Every fuzz target in one libFuzzer program, each target's entry renamed. The build gives each
// target a link of its own name to the program (build/test/fuzz/<target>), and the name the
// program is started under picks the target, so that a target runs as a program of its own would
// (libFuzzer's own restarts of argv[0] included):
//   build/test/fuzz/<target> [libFuzzer's options and folders]
//   build/test/fuzz/vz_fuzz <target> [libFuzzer's options and folders]
// One program instead of one per target: the sanitized library is linked once, not once a target.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#define VZ_FUZZ_TARGET(name) extern "C" int vzfuzz_entry_##name(const std::uint8_t*, std::size_t);
#include "fuzz_targets.inc"
#undef VZ_FUZZ_TARGET

extern "C" int LLVMFuzzerRunDriver(int* argc, char*** argv,
                                   int (*user_callback)(const std::uint8_t* data, std::size_t size));

namespace {

struct target {
  const char* name;
  int (*entry)(const std::uint8_t*, std::size_t);
};

#define VZ_FUZZ_TARGET(name) {#name, &vzfuzz_entry_##name},
const target targets[] = {
#include "fuzz_targets.inc"
};
#undef VZ_FUZZ_TARGET

const target* find(const char* name) {
  for (const target& t : targets)
    if (std::strcmp(t.name, name) == 0) return &t;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  const char* slash = std::strrchr(argv[0], '/');
  const target* chosen = find(slash != nullptr ? slash + 1 : argv[0]);
  std::vector<char*> args(argv, argv + argc);
  if (chosen == nullptr && argc >= 2 && (chosen = find(argv[1])) != nullptr)
    args.erase(args.begin() + 1);  // libFuzzer sees what comes after the target's name
  if (chosen == nullptr) {
    std::fprintf(stderr, "usage: vz_fuzz TARGET [libFuzzer's options] [corpus folders]\ntargets:");
    for (const target& t : targets) std::fprintf(stderr, " %s", t.name);
    std::fprintf(stderr, "\n");
    return 2;
  }
  int n = static_cast<int>(args.size());
  args.push_back(nullptr);
  char** a = args.data();
  return LLVMFuzzerRunDriver(&n, &a, chosen->entry);
}
