// A run that starts from the Equations file and the BCV (SLC) file of an earlier run: the set
// tables come back from the BCV file, the nonzero arrays are sized from the Equations file, and the
// first pass takes its coefficient values from the BCV file and its left-hand side from the
// Equations file instead of working them out.
#pragma once

#include <cstdint>

#include "core/errmes.hpp"

namespace kvprog {

// The set and subset tables and the element names of the BCV file into the model tables, with the
// stores they need enlarged.
void sets_from_bcv_file(vz::errmes_t& errmes);

// After the preliminary pass: the Equations file must describe the system the auxiliary files give
// (xmnrow rows and xmncol columns, and the same condensed variables), else the run stops; the
// nonzero arrays are then allocated to hold twice its nonzeros (once without a simulation).
void size_from_equations_file(std::int32_t xmnrow, std::int32_t xmncol, vz::errmes_t& errmes);

// The first pass of the run: the coefficient values at the start come from the BCV file, which is
// then closed.
void coefficients_from_bcv_file(vz::errmes_t& errmes);

// The first pass of a redone first subinterval: the same values, from the SLC file this run wrote
// from them.
void coefficients_from_current_slc_file(vz::errmes_t& errmes);

}  // namespace kvprog
