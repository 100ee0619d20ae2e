// STAND-IN for subsystem 24 (multi-step solution and servant runs).
// Stand-in for the servant's reading of the job file its master wrote, until the multi-step
// solution and servant runs are built: with action "cmffile" the master's Command-file name
// (mslave::mastercmffile) is the one the servant's start-up already holds.
#pragma once

#include <string_view>

#include "core/errmes.hpp"

void kvrjsl(std::string_view action, vz::errmes_t& errmes);
