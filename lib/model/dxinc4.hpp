// The character store of the coefficients of strings of the simulation part: every such
// coefficient owns one block of it from kxkvcom1::cschwkst (its elements in argument order, first
// argument fastest, each kxkvcom1::cschlen characters). The memory planning fills the positions
// and the totals.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/farray.hpp"

namespace dxinc4 {

inline vz::farray<char> chcsmem;   // the store, 1..dimchcsmem
inline std::int64_t dimchcsmem = 0;
inline std::int64_t tpchcsmem = 0;    // characters needed by all blocks
inline double tprcmdouble = 0.0;      // values of the real coefficients of the part
inline double tpicmdouble = 0.0;      // values of the integer coefficients of the part

// "p": a store of n characters (it must not be allocated); "d": released and allocated again at n
// (contents lost); "?": at least n characters (nothing changes when it already has them). After
// "d" and "?" the coefficients of strings of the simulation part count as allocated.
void allchcsmem(std::string_view action, std::int64_t n, vz::errmes_t& errmes);

void reset();

}  // namespace dxinc4
