// The updated values of the coefficients made current: after an update phase every updated
// coefficient's new values lie in its update array while the coefficient still holds the values
// the step was solved with. kvutca copies them into one coefficient (wholly, or over the sets and
// fixed elements of a READ), kvutcall into every updated coefficient, and kvutp4 gives the value
// writer and the coefficient reader the update array of a coefficient. Copying leaves the update
// arrays as they are.
#pragma once

#include <array>
#include <cstdint>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "model/kvbas1.hpp"

// The real record views the coefficient's update array (4-byte reals, through the program's kvutp);
// the integer and character records view their dummies.
void kvutp4(std::int32_t csno, kvbas1::tpcsvcrpointers& rpointers, kvbas1::tpcsvcdpointers& dpointers,
            kvbas1::tpcsvcipointers& ipointers, kvbas1::tpcscpointers& cpointers, vz::errmes_t& errmes);

// The updated values of coefficient csno into its current values; with usearginfo only over the
// sets (argsetno) and fixed elements (argeltno) of its arguments, the other values unchanged. A
// coefficient that is not updated, not real or of the post-simulation part: a line naming it and
// "E-Invalid CSNO" (15300).
void kvutca(std::int32_t csno, bool usearginfo, const std::array<std::int32_t, 15>& argsetno,
            const std::array<std::int32_t, 15>& argeltno, bool ignorepostsimss, std::int32_t numsstouse,
            vz::errmes_t& errmes);

// The values of coefficient csno (4-byte reals) as one list in storage order, on its own storage,
// and the rank of the view it is addressed through (ptrdim); a view of no values after a stop.
vz::fview<float> coefficient_values(std::int32_t csno, std::int32_t& ptrdim, vz::errmes_t& errmes);

// kvutca for every updated coefficient, whole.
void kvutcall(vz::errmes_t& errmes);
