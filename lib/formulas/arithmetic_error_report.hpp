// The arithmetic-error report of the statement being carried out: what failed and with which
// values, the active indices, the failing sub-expression and the whole statement (rebuilt from its
// tokens on the Auxiliary Table file), and the current values of every coefficient and variable
// the statement reads, written to the run's values file of assertion failures and arithmetic
// errors. It ends the run (15500).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/ftext.hpp"

// ier: the error code (2-4 divisions, 11-14 and 21-24 powers, 31-35 functions, -100 a
// floating-point problem after a statement, -120 one while completing an update). axtun: the unit
// of the Auxiliary Table file; for -120 the number of the coefficient whose update was completed.
void kvier(std::int32_t ier, std::int32_t axtun, vz::errmes_t& errmes);

// The name of the Auxiliary Table header holding the tokens of a statement: actp "fm" (FM and the
// formula), "sm" (SME, the equation, V, the variable), "bs" (BSE ...), "ud" (UD and the update).
void kvierheader(std::string_view actp, std::int32_t actno1, std::int32_t actno2, vz::ftext<40>& thisheader,
                 std::int32_t& lenthisheader, vz::errmes_t& errmes);
