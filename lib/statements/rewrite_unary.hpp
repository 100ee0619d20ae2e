// One unary operator of the expression rewrite: the negations RN (of a real value) and VN (of a
// value involving variables), the unary plus signs RP and VP, and NOT. The top value of the value
// stack is replaced in place by the result: the operator's records in front of the operand's,
// with brackets round an operand of sum level. Unary plus, and the negation of a known zero,
// leave the operand unchanged.
#pragma once

#include <string_view>

#include "core/errmes.hpp"

// op: the operator on top of the operator stack (the model programs' rules: no integer types).
void kxrwou(std::string_view op, vz::errmes_t& errmes);
