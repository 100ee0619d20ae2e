// The closing step of a bracketed construct of the expression rewrite: the closing token is
// matched with the opening operator on top of the operator stack, the operand on top of the value
// stack is checked, and the opening operator's records, the operand's and the closing token's
// become one value (opening records, operand records, closing records). A condition closed by
// ECOND moves instead into the operator below its BCOND (the sum, product, extremum, quantifier or
// conditional expression that owns it), which then reads: its own records, BCOND, the condition,
// ECOND.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_array.hpp"

// topop: the operator on top of the operator stack; tkop: the closing token, which occupies
// records stpos .. nxtpos-1 of the statement (on the direct-access file on oeunit, or elements of
// oearr when oeunit is 0). anxst, the first record of the rewritten expression, moves past the
// opening records when an equation, update or ALL quantifier closes. The operands are checked as
// the model programs rewrite (real values, no integer types, no conversions of sums).
void kxrwoe(std::string_view topop, std::string_view tkop, std::int32_t oeunit, const vz::text_array& oearr,
            std::int32_t stpos, std::int32_t nxtpos, std::int32_t& anxst, vz::errmes_t& errmes);
