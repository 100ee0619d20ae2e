// A debugging aid (debug switch 1, XAC file open): each pass's step solution of a slot, and for
// the cumulative slot the multi-step solutions built so far, for the XAC-retained components,
// written to the XAC file.
#pragma once

#include <cstdint>
#include <string>

#include "core/errmes.hpp"

// A value in the listing's 15-column form: fixed point with 6 significant digits in 11 columns
// and 4 blanks for magnitudes from 0.1 to below 1,000,000 (and zero), exponent form otherwise.
std::string listing_value(float v);

// slnun: the XAC file's unit; kstep of nstep: the pass of calculation kmstsl; ksubto: the slot.
void kvesl(std::int32_t slnun, std::int32_t kstep, std::int32_t nstep, std::int32_t ksubto, std::int32_t kmstsl,
           vz::errmes_t& errmes);
