// Ranked sets (the elements of a base set ordered by the values of a real coefficient) and the
// check of set sizes against the size upper bounds recorded with them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/ftext.hpp"

// Writes the names (and the long names of dxinc3) of the thissetsize elements of the base set at
// origsetelad to the positions from rankedsetelad, in increasing order of rankingvalues (one per
// base element), or decreasing with rankdown. The two sets' positions must not overlap.
void kvstrnk(std::int32_t thissetsize, bool rankdown, std::int32_t origsetelad, std::int32_t rankedsetelad,
             std::int32_t mmel, vz::farray<vz::ftext<12>>& stel, std::span<const float> rankingvalues,
             vz::errmes_t& errmes);

// Checks the sizes ssz(1..numstf) against the recorded bounds szubf and adopts them as the size
// upper bounds szub: action "e" for every set, "o" only for the sets numst + 1..numstf. Then
// numst = numstf.
void kvszub(std::string_view action, std::int32_t mmnst, std::int32_t& numst, std::int32_t numstf,
            const vz::farray<std::int32_t>& ssz, vz::farray<std::int32_t>& szub,
            const vz::farray<std::int32_t>& szubf, vz::errmes_t& errmes);
