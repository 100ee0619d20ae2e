// The reported variables of a run: the condensed variables (status "c") and the backsolved ones
// (status "b"), in model order. Their argument information goes into the backsolve list of dxinc1
// (kvbvc1), and, on request, with their closure into the Closure Information file or the
// Set/Variable Information (SVI) file (kvwcli).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"

// The number of arguments and the argument sets of every reported variable into dxinc1::bvcnin and
// dxinc1::bvcstn (capacity dbvcsn: "E-DBVCSN error").
void kvbvc1(vz::errmes_t& errmes);

// action "cli" (with the closure: the exogenous counts of the condensed variables and the
// exogenous list) or "svi": opens filnam new on a new unit (returned in unit, left open for the
// section of the other variables) and writes the sets, the reported variables, their statuses and
// change types and the subsets. Fills the backsolve list of dxinc1 (numbvc, names, numbers of
// components and of arguments, argument sets); the model's own tables are not changed.
void kvwcli(std::string_view action, std::int32_t axtun, std::string_view filnam, std::int32_t& unit,
            vz::errmes_t& errmes);
