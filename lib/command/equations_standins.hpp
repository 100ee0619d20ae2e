// Stand-ins for the routines of the equation system and Equations file that the run files call,
// in their smallest form until that subsystem is built: the model identity of an existing
// Equations file, the program and release integers of a new file, and a text file copied into a
// header.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_field.hpp"

// Reads "MODL" (3 strings of 60 characters: name, version, identifier) of the Header Array file
// on unit. Only the Header Array form is read here.
void rmodel(std::int32_t unit, bool knowreadtype, std::string_view readtype, vz::text_field model,
            std::int32_t& versio, vz::text_field modeli, vz::errmes_t& errmes);
// Writes "XXPR": the program version integer and the suite's release integer.
void vzwpri(std::int32_t thisunit, vz::errmes_t& errmes);
// action "ttoha": copies the lines of the text file on drtun into character header `header` of
// the Header Array file on unfun (strings as long as the longest line, at most lldaf).
void vzdt4b(std::string_view action, std::int32_t drtun, std::int32_t unfun, std::int32_t lldaf,
            std::string_view header, std::string_view headfd, std::int32_t& totlin, vz::errmes_t& errmes);
