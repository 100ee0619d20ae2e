// The closure step of a simulation run: the argument sets and levels names of the condensed
// variables, the choice of the closure (from the Command file, an old file or the terminal), the
// saving of the closure that was accepted and the pivot threshold of the sparse LU.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"

// caller "kv" (or "dx"); usoebc: the run takes its equations from an existing Equations file;
// envun: the unit for an old Environment, Solution or LU file; on return luop tells whether an
// old LU file stays open on envun for its factors, savelu whether a new LU file is open on
// saveun, uma28 holds the pivot threshold, and abtsim whether no simulation follows. bigset and
// subset are the selection work arrays of the simulation (one character per component).
void kven(std::string_view caller, bool usoebc, std::string_view prognv, std::int32_t mmi, std::int32_t mmr,
          std::int32_t mmc, std::int32_t envun, bool ludecomposetranspose, float& uma28, bool& luop, bool& savelu,
          std::int32_t& saveun, std::span<char> bigset, std::span<char> subset, bool& abtsim, bool ssinav,
          vz::errmes_t& errmes);
