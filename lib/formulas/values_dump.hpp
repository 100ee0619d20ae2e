// The all-values dump: the current values of all coefficients, updated coefficients or variables,
// one header each, added to the run's dump file at one point of one pass (debug switch 248).
#pragma once

#include <string_view>

#include "core/errmes.hpp"

// csvctp "cs" coefficients, "uc" updated coefficients, "vc" variables.
void kvdcuvalls(std::string_view csvctp, vz::errmes_t& errmes);
