// The character store of the coefficients of strings of the post-simulation part (as dxinc4 for
// the simulation part), the access to one element of a coefficient of strings in either store,
// and the memory totals of the coefficient values.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/farray.hpp"

namespace psimmod2 {

inline vz::farray<char> chcsmemps;
inline std::int64_t dimchcsmemps = 0;
inline std::int64_t tpchcsmemps = 0;
inline std::int32_t tprcmps = 0, tpicmps = 0;
inline double tprcmpsdouble = 0.0, tpicmpsdouble = 0.0;

// As dxinc4::allchcsmem for the post-simulation store.
void allchcsmemps(std::string_view action, std::int64_t n, vz::errmes_t& errmes);

// Offset in characters, from the block start of coefficient n, of the element at indices(1..k)
// (k its number of arguments; indices from 1).
void getoffset1vchcs(std::int32_t n, std::span<const std::int32_t> indices, std::int64_t& offset,
                     vz::errmes_t& errmes);
// Stores input(inputstart .. inputstart + textlength - 1) as the element (blank-padded, or cut to
// the element length). input holds inputlength characters.
void put1vchcs(std::int32_t n, std::span<const std::int32_t> indices, std::int32_t inputlength,
               std::span<const char> input, std::int32_t inputstart, std::int32_t textlength, vz::errmes_t& errmes);
// Copies the element to output(outputstart ..) and returns the position of its last character.
void get1vchcs(std::int32_t n, std::span<const std::int32_t> indices, std::int32_t outputlength,
               std::int32_t outputstart, std::span<char> output, std::int32_t& outputend, vz::errmes_t& errmes);
// (csucmemalloc, which totals the memory of the coefficient values, is with the memory planning:
// memory/storage_accounting.hpp.)

void reset();

}  // namespace psimmod2
