// The Equations work file (COMMON e2wk): the nonzeros of a pass that do not fit in the nonzero
// arrays, one unformatted record (value real32, row int32, column int32) each, in the order of
// collection. The run's file opening opens it; the main program rewinds it before each pass.
// The shock-entry work file holds records of the same layout.
#pragma once

#include <cstdint>

#include "core/errmes.hpp"

namespace e2wk {
inline std::int32_t e2kun = 0;   // its unit
inline bool use2un = false;      // nonzeros that do not fit go to the file
inline bool e2kop = false;       // the file is open
void reset();
}  // namespace e2wk

namespace vz::mem {

// One nonzero record; the I/O status of the write or read (0 success).
std::int32_t put_nonzero(std::int32_t unit, float value, std::int32_t row, std::int32_t col);
std::int32_t get_nonzero(std::int32_t unit, float& value, std::int32_t& row, std::int32_t& col);

// Before the equation sequencers of a pass: no nonzero collected yet (kvmnz::eqnz 0), and the
// Equations work file, when open, rewound, so that the records of the pass are the file's first
// (an earlier pass left it after the records it read back).
void begin_collection(vz::errmes_t& errmes);

}  // namespace vz::mem
