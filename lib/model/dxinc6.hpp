// The subset-map store: for each subset relation k that needs one, a run of 8-byte entries from
// kxkvcom1::ssmpst(k), one per element of the small set, giving its position in the big set.
// Also the 4-byte copies of the store and of the subset table's map starts and offsets, made for
// the writers that put them into files as 4-byte integers.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/farray.hpp"

namespace dxinc6 {

inline vz::farray<std::int64_t> ssmp;  // 1..dssmp
inline std::int64_t nssmp = 0;         // entries in use
inline std::int64_t dssmp = 0;         // capacity
inline vz::farray<std::int32_t> ssmpi4;  // 4-byte copy, 1..dssmpi4
inline std::int32_t nssmpi4 = 0;
inline std::int32_t dssmpi4 = 0;

// "p": dssmp = n1 entries (none when n1 <= 0), every one 0; "d": releases the store first (its
// contents are not kept). Any other action stops the run.
void allssm(std::string_view action, std::int64_t n1, vz::errmes_t& errmes);
// Makes ssmpi4, kxkvcom1::ssmpsti4 and kxkvcom1::ssiosi4 afresh from the 8-byte tables.
void setupssi4(vz::errmes_t& errmes);
// Releases the three copies, where allocated.
void deallssi4(vz::errmes_t& errmes);

void reset();

}  // namespace dxinc6
