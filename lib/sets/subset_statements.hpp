// SUBSET statements at run time: each is carried out once per run, in the pass that forms it,
// checking the relation and filling its block of the subset-map store (by element names, by
// element numbers from a file, or by composing the maps of earlier statements); intertemporal
// subsets are an offset. A position in a small set maps to its big set through the chain of
// statements.
#pragma once

#include <cstdint>

#include "core/errmes.hpp"

// The SUBSET statement of instruction group igno.
void kvniss(std::int32_t igno, vz::errmes_t& errmes);
// Reserves the map of subset ssno in dxinc6::ssmp (in the pass that forms it, once).
void kvniss2(std::int32_t ssno, vz::errmes_t& errmes);
// The intertemporal SUBSET statement of instruction group igno.
void kviss(std::int32_t igno, vz::errmes_t& errmes);
// The number of instruction groups 1 .. igno-1 of type "ss".
void kvnssbf(std::int32_t igno, std::int32_t& numssbefore, vz::errmes_t& errmes);
// Position smallsetposno of set smallsetno as a position of bigsetno, through the first numsstouse
// subset statements.
void kvss2bs(std::int32_t smallsetposno, std::int32_t smallsetno, std::int32_t bigsetno, std::int32_t numsstouse,
             std::int32_t& bigsetposno, vz::errmes_t& errmes);
