// STAND-INS for the routines of formula support and data actions that the sets at run time call,
// with their final names and signatures: the current values of a coefficient or variable, the
// reservation of a subset's map, and the count of the SUBSET statements before a statement.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"

// The current values of coefficient (csvctp "cs") or variable ("vc") csvcno, from
// outrealarraystartpos of outrealarray. Coefficients only here: their values through the view the
// model's storage gives (integer values converted); a variable stops the run.
void kvcuvtv(std::string_view caller, std::string_view csvctp, std::int32_t csvcno, bool copyupdatedvalues,
             std::int64_t dimoutrealarray, float* outrealarray, std::int64_t outrealarraystartpos,
             std::int64_t dimoutintarray, std::int32_t* outintarray, std::int64_t outintarraystartpos,
             vz::errmes_t& errmes);
// Reserves the map of subset ssno in dxinc6::ssmp (in the pass that forms it, once).
void kvniss2(std::int32_t ssno, vz::errmes_t& errmes);
// The number of instruction groups 1 .. igno-1 of type "ss".
void kvnssbf(std::int32_t igno, std::int32_t& numssbefore, vz::errmes_t& errmes);
