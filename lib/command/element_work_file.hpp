// The set-element work file: the element names that the model lists for its sets, copied from the
// Auxiliary Table file into a direct-access work file (one 52-character record per element at the
// element's position: its 12-character name and its 40-character long name), where the set
// builder reads them back once the element-name store has its size.
#pragma once

#include <cstdint>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/ftext.hpp"

// Reads "ELAD" into elad, "STEL" and "LSTL" (the names of the sets whose stelst is "f", set after
// set), writes them to a new work file opened on the new unit el2un, and sets dxinc1::tpstel to
// their number. Element positions that do not lie within the listed names stop the run.
void kvrfe(std::int32_t axtun, std::int32_t mmnst, std::int32_t numst, const vz::farray<vz::ftext<1>>& stelst,
           vz::farray<std::int32_t>& elad, const vz::farray<std::int32_t>& szub, std::int32_t& el2un,
           vz::errmes_t& errmes);
