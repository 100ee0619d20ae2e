// The one reader of the numbers that Command-file statements take. Every statement that takes a
// number (an option's value, a shock's values, the steps, the debug switches, a tolerance) reads
// its words through these routines, so that a number is read the same way in every statement.
//
// A number is read as a free-format read reads it, which ends a number at a comma or a "/" and
// drops what follows. A word in which digits follow that comma or "/" ("10,5", "1,5", "2/3") is a
// number the user wrote with a decimal comma or as a fraction: it is refused, with the statement's
// line, the value and the hint that the decimal mark is a point, instead of being read as 10, 1 or
// 2. A bare trailing comma ("5,", "5,,,") stays as the free-format read takes it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/errmes.hpp"

namespace cmf_numbers {

// Whether the word is a number whose free-format read would end at a comma or "/" that digits
// follow (the number before it, then a digit somewhere after it).
bool cut_short(std::string_view word);

// What a statement takes where it reads a number: the refusal's hint follows it.
enum class taking { real, whole, real_list, whole_list };

// The refusal's message (its lines, as the LOG gives them) and its error code.
std::vector<std::string> cut_short_message(std::string_view word, taking what);
inline constexpr std::string_view cut_short_error = "E-Digits after the comma or slash that ends a number";

// Stops the run when `word`, a word of statement `cmdnum` at statement-store position `pos`, is a
// number cut short: the statement is shown with the marker under the word (with its Command-file
// line), then the message. True after the stop (the error buffer holds the error).
bool refuse_cut_short(std::int32_t cmdnum, std::int32_t pos, std::string_view word, taking what, vz::errmes_t& errmes);

// A real number (4-byte, finite): false when the word is not one. A number cut short is refused.
bool read_real(std::int32_t cmdnum, std::int32_t pos, std::string_view word, float& value, vz::errmes_t& errmes);

// The same for the value of the statement that begins with the words of keywd, read with cmpsc
// as a word (a statement that takes a word or a number).
bool read_real(std::string_view keywd, std::string_view word, float& value, vz::errmes_t& errmes);

// A whole number written in digits only, at most the largest 4-byte integer. digits: the word is
// all digits; too_large: it is, but its value is too large (mess says so). A number cut short is
// refused. True when the word gives the value. in_list: the word is one of a list of them.
bool read_whole(std::int32_t cmdnum, std::int32_t pos, std::string_view word, bool& digits, bool& too_large,
                std::string& mess, std::int32_t& value, vz::errmes_t& errmes, bool in_list = false);

// One item of a list of values, "value" or "N*value" (a single-precision real repeated N times).
// false when it is not one (mess and errpos say why and where, as vzctmr gives them). The value
// of an item cut short is refused.
bool read_list_item(std::int32_t cmdnum, std::int32_t pos, std::string_view word, std::int64_t& count, float& value,
                    std::string& mess, std::int32_t& errpos, vz::errmes_t& errmes);

}  // namespace cmf_numbers
