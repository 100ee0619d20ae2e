// Flat views of the arrays that the value-pointer records view, for code that walks all values
// of an array of any rank in storage order (first index fastest).
#pragma once

#include <cstdint>

#include "core/farray.hpp"
#include "model/kvbas1.hpp"

namespace array_utils {

// The one-dimensional views (lower bound 1, stride 1, as many entries as the array has) of
// member ptrdim of the three records; ptrdim outside 1..14 stops the run and leaves the views.
void flatten_ptr_array(const kvbas1::tpcsvcrpointers& rpointers, const kvbas1::tpcsvcdpointers& dpointers,
                       const kvbas1::tpcsvcipointers& ipointers, vz::fview<float>& rflat,
                       vz::fview<double>& dflat, vz::fview<std::int32_t>& iflat, std::int32_t ptrdim);

}  // namespace array_utils
