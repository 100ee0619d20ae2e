// Checks on the names of the run's files: an entry of the table of actual data-file names before
// it is used, the Display file's name against every data file's, and an existing SLC file (the
// BCV file) against the model's numbers of sets and subsets; the length of the file open on a unit.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/ftext.hpp"

// Returns only when logical file arg1 (1..mmnfl) and slot arg2 (1..9) are in the table and
// afn(arg1, arg2) is not blank; otherwise stops the run.
void kvcfn(std::int32_t mmnfl, const vz::farray<vz::ftext<512>>& afn, std::int32_t arg1, std::int32_t arg2,
           vz::errmes_t& errmes);
// Stops the run when the open Display file (dspfil, trimmed length ldspf) has the name of a data
// file of any logical file and slot.
void kvntds(std::int32_t mmnfl, std::int32_t numfl, const vz::farray<vz::ftext<512>>& afn,
            const vz::farray<vz::ftext<20>>& fllnam, const vz::farray<vz::ftext<3>>& fltyp, bool dspop,
            std::string_view dspfil, std::int32_t ldspf, vz::errmes_t& errmes);
// The numbers of sets, subsets and subset-map entries of the BCV file on bcvun; stops the run when
// it has fewer sets or subsets than the model.
void kvntb1(std::int32_t bcvun, std::int32_t numst, std::int32_t numss, std::int32_t& numstf, std::int32_t& numssf,
            std::int32_t& nssmpf, vz::errmes_t& errmes);
// The length in bytes of the file connected to unit, or -1 when it is not known (a memory file).
// Every entry that a header of the file holds takes at least one byte, so a count larger than
// this is not borne out by the file.
std::int64_t unit_file_bytes(std::int32_t unit);
// A count read from the file on unit that sizes a table: not negative, and no more than the file
// could hold (every counted entry takes at least one byte of it; a file of unknown length bounds
// nothing).
bool count_fits_file(std::int64_t n, std::int32_t unit);
