// The name of the variable component behind one column of the left-hand side.
#pragma once

#include <cstdint>

#include "core/errmes.hpp"
#include "core/text_field.hpp"

// The variable's name with its elements in brackets (such as x("r1","c2")) for left-hand-side
// column lhscolnumber, and its length. The columns are the endogenous components of the condensed
// variables, variable after variable (kxkvcom1::vcstat "c"; dxinc1::endcmp, cvcncp and the
// endogenous list dxinc5::endlst).
void kvlhscoldesc(std::int32_t lhscolnumber, vz::text_field coldesc, std::int32_t& lencoldesc, vz::errmes_t& errmes);
