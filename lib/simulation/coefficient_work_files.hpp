// Coefficient values moved between memory and the run's work files, one Header Array header per
// coefficient named by its number in four digits:
//   'u' the Update Work file (values kept while memory is shared), written then read back once;
//   'b' the Interval Work file (values at the start of a subinterval), or in subinterval 1 an SLC
//       file with the pre-simulation values (the current SLC file, or an old one given back);
//   'U' the UC5/6/7 file of the current multi-step calculation (updated values).
// And one coefficient's values to and from a scratch file of its own, and the step results of the
// condensed (and backsolved) variables into the variables' storage.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/ftext.hpp"

// act 'w' or 'r'; cfhun, cfhfil: unit and name of the file ('U' files get their own); uwkop: the
// Update Work file is open (set and cleared here).
void kvrwcv(char act, char cfhtp, std::int32_t cfhun, std::string_view cfhfil, std::int32_t ksint, std::int32_t kmstsl,
            bool& uwkop, vz::errmes_t& errmes);

// action 'w' or 'r': coefficient csno to or from its scratch file in the run's scratch directory.
void kvrwcsscr(char action, std::int32_t csno, vz::errmes_t& errmes);

// action 'c' (variables of status "c") or 'b' (status "b" or "c"): each selected variable's values
// from the next run of orig, in variable order.
void kvspdv(char action, std::int32_t numvc, const vz::farray<vz::ftext<1>>& vcstat, std::span<const float> orig,
            vz::errmes_t& errmes);
