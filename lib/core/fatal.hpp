// Small shared steps of the core routines' error protocol: fill the error buffer and raise the
// fatal error, and the error-return trace a routine leaves when it hands an error back.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"

namespace vz::core_fatal {

// errmes = message (blank-padded or cut), then termination::error_stop(routine, errmes, code).
// Returns only where an error context hands the error back.
void raise(vz::errmes_t& errmes, std::string_view routine, std::string_view message, std::int32_t code);

// The one-line error-return trace: "  (ERROR RETURN FROM ROUTINE: <routine>)".
void error_return_line(std::string_view routine);
// A line with one blank, the error-return line, then the message in parentheses.
void error_return_lines(std::string_view routine, std::string_view errmes);

// The largest 4-byte integer the library accepts, and its text; the smallest is its negative.
inline constexpr std::int32_t max_int = 2147483647;
inline constexpr std::string_view max_int_text = "2147483647";

}  // namespace vz::core_fatal
