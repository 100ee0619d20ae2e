// The accuracy summaries of an extrapolated simulation (one for the variables, one for the
// updated data) kept with the results: written as the character headers ACSV and ACSD of the
// Solution file, cleared, or copied unchanged from one file to another.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"

// action "i": both summaries emptied; "w": ACSV, then ACSD, each written to the file on writeun
// when its summary has lines; "rw": ACSV and ACSD copied from the file on readun to the file on
// writeun where the first has them. The Header Array echo is off during the call and as it was
// afterwards.
void vzwiacs(std::string_view action, std::int32_t writeun, std::int32_t readun, vz::errmes_t& errmes);
