// One binary operator of the expression rewrite. The two top values of the value stack are its
// operands; they are replaced by one value whose records spell left operand, operator, right
// operand, with bracket tokens where an operand would otherwise be read wrongly, and operations
// whose result a constant zero or one decides are folded.
//
// Value types: r real, v involving variables, z a variable value known to be zero, 0 the constant
// zero, 1 the constant one (z and 0 have no records), l logical. Marks: t needs no brackets, s
// product level (*, /, SM, AND), w sum level (R+, R-, V+, V-, ^, OR, :=).
#pragma once

#include <string_view>

#include "core/errmes.hpp"

// op: the operator on top of the operator stack. A division by a known zero sets isdvbz and
// leaves the stacks as they are (with dzfat it stops the run instead).
void kxrwob(std::string_view op, bool dzfat, bool& isdvbz, vz::errmes_t& errmes);
