// Digit strings and lists of component ranges.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_field.hpp"

// True when the text up to its last non-blank character is all digits (a blank text: false).
void vzalldg(std::string_view thisstring, bool& arealldigits, vz::errmes_t& errmes);
// A signed integer: digits only, optionally after one leading "-"; value unchanged on failure.
void vzctai(std::string_view chstr, bool& isint, std::int32_t& value, vz::errmes_t& errmes);
// Adds the range rngst..rngend ("n" or "n-m") to line, writing full lines to unit lunit
// (mode "u"); with mustpr the line is written at once and curend becomes 0.
void vzlspr(std::int32_t lunit, vz::text_field line, std::int32_t actwid, std::int32_t& curend,
            std::int32_t rngst, std::int32_t rngend, bool mustpr, vz::errmes_t& errmes);
