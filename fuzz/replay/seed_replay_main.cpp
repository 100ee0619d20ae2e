// Runs the seeds of one fuzz target once each, through the library as the programs are built:
//   fuzz_seed_replay <target> <folder of seeds>
// Every target's entry is here under its own name; the harness aborts on a finding (an internal-
// error stop, an exit code 0 after a stop), as the fuzzing build does. Exit 0 when every seed ran.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#define VZ_SEED_TARGET(name) extern "C" int vzfuzz_entry_##name(const std::uint8_t*, std::size_t);
#include "fuzz_seed_targets.inc"
#undef VZ_SEED_TARGET

namespace {

struct target {
  std::string_view name;
  int (*entry)(const std::uint8_t*, std::size_t);
};

#define VZ_SEED_TARGET(name) {#name, &vzfuzz_entry_##name},
const target targets[] = {
#include "fuzz_seed_targets.inc"
};
#undef VZ_SEED_TARGET

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (argc != 3) {
    std::fprintf(stderr, "usage: fuzz_seed_replay TARGET FOLDER\n");
    return 2;
  }
  const std::string_view wanted = argv[1];
  const auto t = std::find_if(std::begin(targets), std::end(targets), [&](const target& x) { return x.name == wanted; });
  if (t == std::end(targets)) {
    std::fprintf(stderr, "fuzz_seed_replay: no target %s\n", argv[1]);
    return 2;
  }
  std::vector<fs::path> seeds;
  for (const auto& e : fs::directory_iterator(fs::absolute(argv[2])))
    if (e.is_regular_file()) seeds.push_back(e.path());
  std::sort(seeds.begin(), seeds.end());
  if (seeds.empty()) {
    std::fprintf(stderr, "fuzz_seed_replay: no seeds in %s\n", argv[2]);
    return 2;
  }
  for (const fs::path& s : seeds) {
    std::ifstream in(s, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "%s: %s\n", argv[1], s.filename().c_str());
    t->entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  std::printf("%s: %zu seeds ran\n", argv[1], seeds.size());
  return 0;
}
