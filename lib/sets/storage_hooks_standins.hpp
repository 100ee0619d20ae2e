// STAND-IN for the model storage's callback that points the value views at a coefficient's
// values, with its final name and signature, until the programs' storage registers its own. Here
// the views point at the value vectors the model tables keep for a coefficient
// (kxkvcom1::dx...vectargetarr), which the tests fill.
#pragma once

#include <cstdint>

#include "core/errmes.hpp"
#include "model/kvbas1.hpp"

// Resets the four records; a coefficient that is not allocated (kxkvcom1::csisallocated) is
// named and stops the run ("E-Coeff not allocated"); otherwise member 1 of the record of the
// coefficient's type views its values.
void kvctp(std::int32_t csno, kvbas1::tpcsvcrpointers& rp, kvbas1::tpcsvcdpointers& dp, kvbas1::tpcsvcipointers& ip,
           kvbas1::tpcscpointers& cp, vz::errmes_t& errmes);
