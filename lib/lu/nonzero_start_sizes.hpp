// The start sizes of the left-hand side's nonzero arrays that the Command file asks for, evened
// out for the LU family in use; and the guard that the value array is at least as long as the
// row-index array.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"

// caller "kv" (the model programs), "dx" or "pz"; use48: the MA48 family is in use. Reads the
// statements "start with MMNZ =", "start with MMNZ1 =" and (for "kv" and "dx") "start with MMNZ2 ="
// of the Command file (-1 for a size not given); any other "start with" statement stops the run.
// The start sizes of a run live in kvstmnz (memory/kvmnz.hpp).
void kvsnz(std::string_view caller, bool use48, std::int32_t& stmnz, std::int32_t& stmnz1, std::int32_t& stmnz2,
           vz::errmes_t& errmes);

// Stops the run when MMNZ1 is smaller than MMNZ.
void kvtzz1(std::string_view caller, std::int32_t mmnz1, std::int32_t mmnz, bool ecshm, vz::errmes_t& errmes);
