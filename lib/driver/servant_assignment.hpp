// Which multi-step calculations a master hands to its servants.
#pragma once

#include <array>
#include <cstdint>

namespace kvprog {

// For n calculations (2 or 3) and the number of servants (1, or 2 and more): entry k (1..3) is
// true when calculation k goes to a servant. One servant takes the last calculation; two take
// calculations 2 and 3 (as many of them as there are). Debug switch 145 (debg145) moves the
// servants' share down: one servant takes calculation 1 of two or 2 of three, two servants take
// calculations 1 and 2.
std::array<bool, 4> servant_calculations(std::int32_t n, std::int32_t servants, bool debg145);

}  // namespace kvprog
