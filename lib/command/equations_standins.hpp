// STAND-IN for subsystem 17 (equation system and Equations file): the copy of a text file into a
// header of a Header Array file that the run files make of the Command file, in its "ttoha" form
// only.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"

// action "ttoha": copies the lines of the text file on drtun into character header `header` of
// the Header Array file on unfun (strings as long as the longest line, at most lldaf).
void vzdt4b(std::string_view action, std::int32_t drtun, std::int32_t unfun, std::int32_t lldaf,
            std::string_view header, std::string_view headfd, std::int32_t& totlin, vz::errmes_t& errmes);
