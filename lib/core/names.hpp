// Name services: case-insensitive search and comparison, case translation, the validity rules
// of user-chosen names and duplicate detection in a list of names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/errmes.hpp"
#include <span>
#include "core/ftext.hpp"
#include "core/text_array.hpp"
#include "core/text_field.hpp"

// Finds name (ignoring case) among array(stpos .. stpos+number-1); pos is untouched when absent.
void gicfd(std::string_view name, std::int32_t arrdim, const vz::text_array& array, std::int32_t stpos,
           std::int32_t number, bool& found, std::int32_t& pos, vz::errmes_t& errmes);
// The same with 8-byte positions; a blank name never matches and pos is 0 when absent.
void gicfdi8(std::string_view name, std::int64_t arrdim, const vz::text_array& array, std::int64_t stpos,
             std::int64_t number, bool& found, std::int64_t& pos, vz::errmes_t& errmes);
// Finds value in iarray(stpos .. stpos+number-1) (1-based); pos 0 when absent.
void iarfd(std::int32_t value, std::int32_t dim, std::span<const std::int32_t> iarray, std::int32_t stpos,
           std::int32_t number, bool& found, std::int32_t& pos, vz::errmes_t& errmes);

namespace vz {
// True when the texts have the same length and are equal ignoring the case of the letters A-Z.
bool equal_ignoring_case(std::string_view a, std::string_view b);
}  // namespace vz

// Equal ignoring case, over the whole declared lengths (which must be equal).
void iccheq(std::string_view name1, std::string_view name2, bool& answer, vz::errmes_t& errmes);
// Equal ignoring case and trailing blanks.
void icceq2(std::string_view name1, std::string_view name2, bool& answer, vz::errmes_t& errmes);

// Translates a text in place to "UPPER"/"upper" or "LOWER"/"lower" case (ASCII letters only).
void kxtrcs(vz::text_field string, std::string_view type, vz::errmes_t& errmes);
void kxtrcs(std::string& string, std::string_view type, vz::errmes_t& errmes);

// Trimmed length, at least 1.
std::int32_t nlfnam(std::string_view name, std::int32_t maxlen);

// Validity of a user-chosen name of the kind typestring ("coefficient", "variable", "set",
// "Set element", "set element", ...); isok false with the reason in message.
void vzchname(std::string_view typestring, std::string_view nametocheck, bool checkallcharasexpected, bool& isok,
              vz::text_field message, vz::errmes_t& errmes);
void vzchname2(std::string_view typestring, std::string_view nametocheck, bool checkallcharasexpected,
               std::int32_t allowedmaxlength, bool& isok, vz::text_field message, vz::errmes_t& errmes);

// Finds a duplicate among chararray(1..numstrings). Actions "first" (one search), "allfirst"
// and "allcontinue" (every duplicate in turn, continuing after the last one reported).
void vzcda(std::string_view action, std::int32_t numstrings, const vz::text_array& chararray,
           std::int32_t lenstringstocheck, bool ignorecase, bool& isdup, std::int32_t& duppos1,
           std::int32_t& duppos2, vz::errmes_t& errmes);

namespace vzcda_state {
inline vz::ftext<20> previous_action;
inline std::int32_t previous_end = 0;
inline std::int32_t previous_skips = 0;
void reset();
}  // namespace vzcda_state
