// The memory work files of the simulation arrays: when a run shares memory for the left-hand-side
// nonzeros, the large arrays that a phase does not need are written to their work file, freed (or
// shrunk to size 1) and read back later. Each routine does nothing while its work file is not in
// use (kvmemwf); every spill starts with a rewind, so a file holds the last spill only.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"

namespace dxinc5 {

// The multi-step solutions: ntowrite values of every (calculation, subtotal dimension) column,
// subtotal dimension outermost; mstsol is then allocated again with first extent 1. debg123
// non-zero dumps all values to the terminal first.
void kvwdmstsol(std::int32_t ntowrite, std::int32_t debg123, vz::errmes_t& errmes);
// mstsol allocated again at mbncol (zeros) and, with doread, read back (ntoread values each).
void kvarmstsol(bool doread, std::int32_t ntoread, std::int32_t debg123, vz::errmes_t& errmes);
// The solution of subtotal dimension thissubto (1 the whole shock) of calculation thismstsl into
// workarray(1..kxcol), from the work file when it is in use, else from mstsol.
void readpartmstsol(std::int32_t thissubto, std::int32_t thismstsl, std::int32_t dimworkarray,
                    std::span<float> workarray, vz::errmes_t& errmes);

// The full, cumulative (and under "gragg" or "midpt" the last-step) solutions.
void kvwdsol1(std::int32_t ntowrite, std::string_view method, vz::errmes_t& errmes);
void kvarsol1(bool doread, std::int32_t ntoread, std::string_view method, vz::errmes_t& errmes);

// The maximum and mean changes.
void kvwmvk(vz::errmes_t& errmes);
void kvrmvk(vz::errmes_t& errmes);
void kvwdmv(vz::errmes_t& errmes);  // kvwmvk, then the arrays freed
void kvarmv(bool doread, vz::errmes_t& errmes);  // the arrays allocated again (max(tnummv, 1)), read back

// The accuracy codes of the extrapolation.
void kvwfga(vz::errmes_t& errmes);
void kvrfga(vz::errmes_t& errmes);
void kvarfga(bool doread, vz::errmes_t& errmes);

// The levels arrays and the column-sized arrays around the factorisation of the classic driver
// (dowrite false drops them for good); restored by kvarsimwk.
void kvwdsimwk(std::int32_t totcol, bool dowrite, vz::errmes_t& errmes);
void kvarsimwk(std::int32_t totcol, vz::errmes_t& errmes);

}  // namespace dxinc5
