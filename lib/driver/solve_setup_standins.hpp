// STAND-IN for the accuracy-summary headers of the equation system (subsystem 17, the equation
// system and Equations file), until they exist: vzwiacs with action "in" (the set-up clears the
// accuracy summaries) has nothing to clear in this build.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"

namespace kvprog {

void vzwiacs(std::string_view action, std::int32_t writeun, std::int32_t readun, vz::errmes_t& errmes);

}  // namespace kvprog
