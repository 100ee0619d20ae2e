// Moving numbers between fixed-length texts and integers or reals: free-format readers, all-digit
// readers with a size check, "N*value" list items, integer writers and field placement.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_field.hpp"

// Free-format integer readers. A text without an integer, or whose value does not fit in the
// result, is a fatal conversion error. A negative result leaves "E-Character is not a digit" in
// errmes (with the error-return lines) and returns.
void vzchti(std::string_view char1, std::int32_t& int1, vz::errmes_t& errmes);
void vzchti8(std::string_view char1, std::int64_t& int8, vz::errmes_t& errmes);
// Free-format real readers; isok false when the text gives no number. errmes is not touched.
void vzchtr(std::string_view ch, bool& isok, float& value, vz::errmes_t& errmes);
void vzchtdbl(std::string_view ch, bool& isok, double& value, vz::errmes_t& errmes);

// A non-negative integer written with digits only, at most "max int".
void vzctip2(std::string_view chstr, bool& alldigits, bool& okbuttoolarge, vz::text_field mess,
             std::int32_t& value, vz::errmes_t& errmes);
void vzctip(std::string_view chstr, bool& isint, std::int32_t& value, vz::errmes_t& errmes);
void vzcti8p(std::string_view chstr, bool& isinti8, std::int64_t& inti8, vz::errmes_t& errmes);

// One item "value" or "N*value" of a number list.
void vzctmrdi(std::string_view charst, bool needsingle, bool needinteger, bool& isok,
              std::int64_t& number, float& singlevalue, double& doublevalue, std::int32_t& intvalue,
              vz::text_field mes, std::int32_t& errpos, vz::errmes_t& errmes);
void vzctmr(std::string_view charst, bool& isok, std::int64_t& number, float& value, vz::text_field mes,
            std::int32_t& errpos, vz::errmes_t& errmes);

// Integer writers: digits left-aligned in the field, length = number of characters of the value.
void vzpitc(std::int32_t posint, vz::text_field chr, std::int32_t& length, vz::errmes_t& errmes);
void vzpi8tc(std::int64_t posint, bool usecomma, vz::text_field chr, std::int32_t& length,
             vz::errmes_t& errmes);
void vzaitc(std::int32_t value, vz::text_field chr, std::int32_t& length, vz::errmes_t& errmes);

// Narrows an 8-byte integer to 4 bytes; fatal outside -max int .. max int.
void vzi8toi4(std::int64_t inti8, std::int32_t& inti4, vz::errmes_t& errmes);

// Places a text in a field ("l", "c", "r"), shortening it with ".." ("l", "c", "d", "r") when it
// does not fit.
void vzptcs2(std::string_view posch, std::string_view incs, std::string_view posellipsis,
             vz::text_field outcs, vz::errmes_t& errmes);
void vzptcs(std::string_view posch, std::string_view incs, vz::text_field outcs, vz::errmes_t& errmes);
