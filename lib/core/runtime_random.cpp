#include "core/runtime_random.hpp"

#include <algorithm>
#include <array>

#include "core/state.hpp"

namespace vz::runtime_random {
namespace {

constexpr std::array<std::uint32_t, seed_size> default_seed{0x2545F491u, 0x9E3779B9u,
                                                            0x6A09E667u, 0xBB67AE85u};

struct generator {
  std::array<std::uint32_t, seed_size> seed = default_seed;  // as installed
  std::array<std::uint32_t, seed_size> s = default_seed;     // running state
};

generator& gen() {
  static generator g;
  return g;
}

std::uint32_t rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// xoshiro128** step.
std::uint32_t next32() {
  auto& s = gen().s;
  const std::uint32_t result = rotl(s[1] * 5u, 7) * 9u;
  const std::uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = rotl(s[3], 11);
  return result;
}

const bool registered = vz::state::register_reset(&reset);

}  // namespace

void get_seed(std::span<std::int32_t> seed) {
  const std::size_t n = std::min<std::size_t>(seed.size(), seed_size);
  for (std::size_t i = 0; i < n; ++i) seed[i] = static_cast<std::int32_t>(gen().seed[i]);
}

void put_seed(std::span<const std::int32_t> seed) {
  generator& g = gen();
  for (std::size_t i = 0; i < seed_size; ++i) {
    g.seed[i] = i < seed.size() ? static_cast<std::uint32_t>(seed[i]) : 0u;
  }
  g.s = g.seed;
  // The all-zero state would give zeros for ever: start such a seed from the default state.
  if (std::all_of(g.s.begin(), g.s.end(), [](std::uint32_t w) { return w == 0; })) {
    g.s = default_seed;
  }
}

double next_uniform() {
  const std::uint64_t hi = next32() >> 5;  // 27 bits
  const std::uint64_t lo = next32() >> 6;  // 26 bits
  return static_cast<double>((hi << 26) | lo) * 0x1p-53;
}

void reset() { gen() = generator{}; }

}  // namespace vz::runtime_random
