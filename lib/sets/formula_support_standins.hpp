// STAND-INS for the routines of formula support and data actions that the sets at run time call,
// with their final names and signatures: the reservation of a subset's map, and the count of the SUBSET statements before a statement.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"

// Reserves the map of subset ssno in dxinc6::ssmp (in the pass that forms it, once).
void kvniss2(std::int32_t ssno, vz::errmes_t& errmes);
// The number of instruction groups 1 .. igno-1 of type "ss".
void kvnssbf(std::int32_t igno, std::int32_t& numssbefore, vz::errmes_t& errmes);
