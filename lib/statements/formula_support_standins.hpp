// STAND-IN for the data of the arithmetic-error report that the expression text reads, with its
// final names: the kind of the statement being carried out ("as" an assertion, "st" a
// data-dependent set ...). The formula support takes it over; delete this file then.
#pragma once

#include "core/ftext.hpp"

namespace aritherror {
inline vz::ftext<2> currentigtp;
void reset();
}  // namespace aritherror
