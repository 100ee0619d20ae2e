// STAND-IN until memory planning (its coefficient-memory hooks and store growth) is built: the
// memory hooks of an instruction group in the normal memory mode, and the growth of the subset-map
// store, with their final names and signatures. Memory planning replaces this file.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"

// Before a READ or formula instruction group: the coefficient that the group writes is allocated
// when it is not yet (in the normal memory mode nothing else happens).
void kvchmembefig(std::int32_t igno, vz::errmes_t& errmes);

// Makes the subset-map store hold at least `need` entries: nothing when `capacity` is at least
// `need`; otherwise (name "DSSMP" and capacity dxinc6::dssmp, else an internal error) the store is
// reallocated to the larger of need and 3 * capacity / 2 entries, its entries kept and the new
// ones 0. dxinc6::nssmp is not changed.
void kvincpi8(std::int64_t need, std::int64_t capacity, std::string_view name, vz::errmes_t& errmes);
