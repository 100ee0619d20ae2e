// Stops for internal errors of the core modules, and the free-format lines some of them print
// before stopping. Every such stop is a failure, so the process ends with the internal-error
// exit code, never 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vz {

inline constexpr int internal_error_exit_code = 4;

// "STOP " and the text as one line on the error stream, then the end of the process.
// Nothing is deleted or closed first.
[[noreturn]] void internal_stop(std::string_view text);
// A stop without any text.
[[noreturn]] void internal_stop();

// Free-format output of a line on standard output: one leading blank, then the pieces.
// free_format_int gives an integer as such a line shows it (right-justified, 12 characters
// for a 4-byte value, 21 for an 8-byte one).
std::string free_format_int(std::int32_t v);
std::string free_format_int(std::int64_t v);
void write_free_format_line(std::string_view text);

}  // namespace vz
