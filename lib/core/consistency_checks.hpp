// Internal consistency tests: two texts equal, two integers equal, one integer not above
// another. A failure shows the values and stops as an internal error named by the check code
// errval ("E", blank, type digit, blank, position).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"

// The error message of check code errval: "E 1 110" gives "E--TYPE: 1  POSITION: 110", "E1"
// gives "E- TYPE:1", a one-character code itself; an empty code leaves errmes unchanged.
void dcdev(std::string_view errval, vz::errmes_t& errmes);

void tsteqc(std::string_view ch1, std::string_view ch2, std::string_view errval,
            vz::errmes_t& errmes);
void tsteqi(std::int32_t n1, std::int32_t n2, std::string_view errval, vz::errmes_t& errmes);
void tstlei(std::int32_t n1, std::int32_t n2, std::string_view errval, vz::errmes_t& errmes);
