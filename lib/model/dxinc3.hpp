// The element names of every set in one store: a 12-character name and a 40-character long name
// per element position. Element j of set s is position kxkvcom1::stadd(s) + j - 1; up to
// kxkvcom1::stszub(s) positions are reserved for the set. Also the index-value stack.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/ftext.hpp"

namespace dxinc3 {

inline vz::farray<vz::ftext<12>> stel;      // element names, positions 1..mmel
inline vz::farray<vz::ftext<40>> longstel;  // long element names, parallel to stel
inline std::int32_t mmel = 0;                // capacity of both (at least 1 once allocated)
inline std::int64_t mmeli8 = 0;              // the capacity as 8 bytes, set by its users before use
inline vz::farray<std::int32_t> iins_values_stack;
inline std::int32_t dim_iins_values_stack = 0;

// "p": mmel = max(n1, 1) blank positions in both arrays; "d": releases them first (their
// contents are not kept). Another action is reported and taken as "p".
void allel(std::string_view action, std::int32_t n1, vz::errmes_t& errmes);
// The index-value stack: "p" desval entries; "d" desval entries (minval when desval cannot be
// had) keeping entries 1..old capacity.
void kvaiinsvsk(std::string_view action, std::int32_t desval, std::int32_t minval, vz::errmes_t& errmes);

void reset();

}  // namespace dxinc3

// Fills the store from the temporary element file on unit el2un (record r of 52 characters: the
// name and the long name of position r, for r = 1..dxinc1::tpstel) and deletes the file. The set
// arguments are those of the set family; the reading does not need them.
void kvtem(std::int32_t mmnst, std::int32_t numst, const vz::farray<vz::ftext<1>>& stelst,
           const vz::farray<std::int32_t>& elad, const vz::farray<std::int32_t>& szub, std::int32_t el2un,
           vz::errmes_t& errmes);
