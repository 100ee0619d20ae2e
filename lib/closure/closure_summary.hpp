// Whether a closure is valid by count: as many exogenous components as components minus
// equations. The summary lines tell the user the counts.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/errmes.hpp"

// ncol components, nequat equations, exog(1 .. nvar) exogenous components per variable; enok
// tells whether the closure is valid by count.
void ensum(std::int32_t ncol, std::int32_t nequat, std::int32_t nvar, std::span<const std::int32_t> exog, bool& enok,
           vz::errmes_t& errmes);
// The summary of a closure that is not valid by count, in one line (the cause of a run that stops
// on it); "" for a valid one.
std::string ensum_line(std::int32_t ncol, std::int32_t nequat, std::int32_t nvar, std::span<const std::int32_t> exog);
