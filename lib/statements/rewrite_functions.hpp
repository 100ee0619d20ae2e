// Function calls in the expression rewrite. A call arrives as a function token, "(", then per
// argument BFARG, the argument's tokens and EFARG, with "," between the arguments and ")" at the
// end. kxrwof takes each of these tokens with the parse state and builds one value whose records
// are the function token, "(", the folded arguments with their separators and ")"; it keeps the
// stack of the functions whose ")" is still to come. (EFARG itself is closed by kxrwoe.)
//
// States: 1 an operand is expected (the function token); 6 "(" is expected; 7 BFARG is expected;
// 8 "," or ")" is expected. A finished call is a real value needing no brackets (state 2 follows).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"

void kxrwof(std::int32_t& state, std::string_view tktp, std::string_view tkop, std::string_view chr, std::int32_t lchar,
            vz::errmes_t& errmes);
