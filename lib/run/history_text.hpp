// The history of a file a simulation creates: what kind of file it is, when and by which program
// it was made, how the simulation was solved and which Command file drove the run; as comment
// lines of a text file or as the history header of a Header Array file.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"

// ftype "header" or "text" (updated data), "eq4" (Equations), "slc" (SLC), "sl4" (Solution);
// nmstsl multi-step calculations by method "euler", "midpt" or "gragg", calculation k of mstsl[k]
// steps (k = 1..nmstsl, as dxinc5::mstsl holds them; mstsl[0] is not read).
void kvwhs(std::int32_t lunit, std::string_view ftype, std::string_view prognv, std::int32_t dmstsl,
           std::int32_t nmstsl, std::span<const std::int32_t> mstsl, std::string_view method, vz::errmes_t& errmes);
