// The Equations work file (COMMON e2wk): the nonzeros of a pass that do not fit in the nonzero
// arrays, one unformatted record (value real32, row int32, column int32) each, in the order of
// collection. The run's file opening opens it; the main program rewinds it before each pass.
// The shock-entry work file holds records of the same layout.
#pragma once

#include <cstdint>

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

}  // namespace vz::mem
