// The run time's random-number generator: uniform numbers in [0, 1) from a seed of seed_size
// 4-byte integers. The seed can be read and installed, so that a run can put the generator back
// to the seed it started from. Until a seed is installed the generator starts from a fixed
// default seed, so sequences repeat from run to run.
#pragma once

#include <cstdint>
#include <span>

namespace vz::runtime_random {

inline constexpr std::int32_t seed_size = 4;

// The seed now in force (the first seed.size() words, at most seed_size).
void get_seed(std::span<std::int32_t> seed);
// Installs a seed (missing words count as 0) and restarts the sequence from it.
void put_seed(std::span<const std::int32_t> seed);
// The next number, uniform in [0, 1).
double next_uniform();
// Back to the default seed.
void reset();

}  // namespace vz::runtime_random
