// Stand-ins for the value writers' routines that the run files call, in their smallest form until
// the value writers are built: the history record of a new file and the preamble of a text file
// meant for GAMS.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"

// Adds the history of a newly created Header Array file ("eq4", "sl4" or "slc"): when and by
// which program it was made, the method and step counts, and the Command file.
void kvwhs(std::int32_t lunit, std::string_view ftype, std::string_view prognv, std::int32_t dmstsl,
           std::int32_t nmstsl, std::span<const std::int32_t> mstsl, std::string_view method, vz::errmes_t& errmes);
// action "top": the comment lines and directives that begin a text file meant for GAMS.
void txtbgf(std::string_view action, std::int32_t unit, vz::errmes_t& errmes);
