// The closure and shock work file of a simulation: an unformatted sequential file of named blocks
// (a 4-character name record, then arrays written as blocks of records) that keeps the shock
// values as specified ("SHOC"), the exogenous, endogenous and shocked component lists ("OREX",
// "ORND", "SHCK") and the shocks of the current complementarity run ("SHCI", last, so that it
// can be written again without disturbing the others), and in a servant's copy the pivot
// threshold ("UVAL"). Blocks are found by name.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"

namespace vz {

// Writes the run's file on swkun, at its current position: "SHOC", "OREX", "ORND", "SHCK" and
// "SHCI" from the condensed variables (dxinc1) and the closure and shock lists and shock values
// (dxinc5), with the echo of Header Array writes off.
void write_shock_work_file(std::int32_t swkun, vz::errmes_t& errmes);

// Rewinds swkun, finds the block named header ("SHOC" or "SHCI") and reads its values into
// shock(1 ..) (capacity mmshk, named "MMSHK"); returns their number.
std::int32_t read_shock_values(std::int32_t swkun, std::string_view header, std::int32_t mmshk, std::span<float> shock,
                               vz::errmes_t& errmes);

}  // namespace vz

// A servant's start: the closure, the shock list and the shocks from its copy of the file on
// swkun, and the pivot threshold U in uma28.
void kvresl(std::int32_t swkun, float& uma28, vz::errmes_t& errmes);
