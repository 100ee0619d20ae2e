// A single-precision real as left-aligned decimal text, written with an edit descriptor built from
// a type letter, a field width, a number of decimals and a number of exponent digits.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_field.hpp"

// formattype "F", "E", "D", "G", "EN" or "ES"; the exponent part (E and the digits) only for the
// exponent types with nexponent above 0. charstring receives the text from its first character,
// the rest blank; lencharstring its length (at least 1). A value too wide for the field gives
// asterisks.
void kvr2dnc(float inreal, std::string_view formattype, std::int32_t nfieldwidth, std::int32_t ndecimal,
             std::int32_t nexponent, vz::text_field charstring, std::int32_t& lencharstring, vz::errmes_t& errmes);
