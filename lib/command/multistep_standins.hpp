// STAND-IN for the servant's reading of the job file its master wrote (subsystem 24, the servant
// side of servant runs, replaces it): with action "cmffile" the master's Command-file name
// (mslave::mastercmffile) is the one the servant's start-up already holds.
#pragma once

#include <string_view>

#include "core/errmes.hpp"

void kvrjsl(std::string_view action, vz::errmes_t& errmes);
