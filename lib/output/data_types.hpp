// The two-character data-type codes of arrays held on Header Array files ("1C", "2I", "2R",
// "RL", "RE", "DL", "DE" and the version-3 codes "rl", "re", "dl", "de", "il", "ie", "cl", "ce"),
// the questions asked of them, and the words that name a value type in messages and display
// headings. Codes are compared exactly (case matters).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/text_field.hpp"

bool datatpischar(std::string_view dtype);
bool datatpisint(std::string_view dtype);
bool datatpisdouble(std::string_view dtype);
bool datatpisrealsingle(std::string_view dtype);
bool datatpisreal(std::string_view dtype);
bool datatphasseteltinfo(std::string_view dtype);
bool datatpis7dim(std::string_view dtype);
bool datatpis2dim(std::string_view dtype);
bool datatpisv3(std::string_view dtype);

// "real (single)", "real (double)", "integer" or "string-valued" (blank-padded or cut to the
// caller's field) with its length; both left as they were for a code of no known value type.
void descdatatype(std::string_view dtype, vz::text_field descstring, std::int32_t& lendescstring);
