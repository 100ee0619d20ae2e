// Values of "keyword phrase = value ;" statements: a word, integer or real, an option letter,
// yes/no, and the debug options.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_field.hpp"

// The value (word wrdno) of the one statement that begins with keywd: 'c' word, 'i' integer,
// 'r' real. found is false (and the values -1 and blank) when there is no such statement.
void cmpsc(std::string_view keywd, char exval, std::int32_t wrdno, bool& found, vz::text_field cval,
           std::int32_t& ival, float& rval, vz::errmes_t& errmes);
// The option letter of opts that the value's first character names (ignoring case).
void cmpsoc(std::string_view keywd, std::int32_t wrdno, std::string_view opts, bool& found, char& value,
            vz::errmes_t& errmes);
// A yes/no statement: sets log and reports the setting with ymes or nmes.
void cmpyn(std::string_view keywd, std::string_view ymes, std::string_view nmes, bool& log, vz::errmes_t& errmes);
// "debug options = n1 n2 ... ;": sets the listed debug switches.
void cmdbop(vz::errmes_t& errmes);
