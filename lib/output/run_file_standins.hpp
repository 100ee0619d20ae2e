// STAND-IN for the check of an actual file name of a logical file, with its final name and
// signature (run files).
#pragma once

#include <cstdint>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/ftext.hpp"

// The entry of logical file lfn in name slot nslot of the actual-name table afn (mmnfl files x 9
// slots) must be in range and not blank.
void kvcfn(std::int32_t mmnfl, const vz::farray<vz::ftext<512>>& afn, std::int32_t lfn, std::int32_t nslot,
           vz::errmes_t& errmes);
