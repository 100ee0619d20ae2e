// The library's pseudo-random generator (xorshift with two 64-bit words of state).
#pragma once

#include <array>
#include <cstdint>

#include "core/ftext.hpp"

namespace nd_random_number {

// The state; both words 0 until seeded (the generator then gives 0 for ever).
inline std::array<std::int64_t, 2> s{};

// Seeds from the system clock and the address of a fresh memory block.
void seed_random();
// The seeding itself, from a clock count t and an address p.
void seed_from(std::int64_t t, std::int64_t p);
// The next number, 0 or more (except when the sum overflows to the most negative value).
std::int64_t next_random_i8();
// The next number as 19 decimal digits with leading zeros (19 asterisks when it is negative).
vz::ftext<19> random_str_ch19();

void reset();

}  // namespace nd_random_number
