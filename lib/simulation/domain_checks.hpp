// Whether a simulation's results stay within the model's domain. A levels value above zero before
// the simulation (of a price, a quantity, a value) that ends below zero, or an extrapolation that
// did not converge (a result it judges accurate to no figure, or one its movement check finds a
// problem with), makes the results meaningless as levels of the model, however well the linear
// systems were solved: the run says so in the LOG and on the standard error stream, counts "domain"
// warnings, and marks its updated data.
#pragma once

#include <cstdint>

#include "core/errmes.hpp"
#include "core/farray.hpp"

namespace domain_checks {

// After the final levels values are worked out: finds the sign changes, writes a warning line for
// each (the first 200 in full) and counts one "domain" warning for each.
void check_levels(vz::fview<const float> prelev, vz::fview<const float> pstlev, vz::errmes_t& errmes);

// A component with which the movement check found a convergence problem (its position over the
// reported variables' components, from 1).
void note_movement(std::int32_t component);

// True when the run found results outside the domain.
bool outside();

// At the end of a run that found any: the LOG's lines on it (first those on the results and
// updated data values that the extrapolation judged accurate to no figure, each a "domain"
// warning, as is each component of the movement check), the mark in each updated Header Array
// data file and the line on the standard error stream.
void finish(vz::errmes_t& errmes);

void reset();

}  // namespace domain_checks
