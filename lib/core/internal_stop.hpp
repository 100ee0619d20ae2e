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
// Nothing is closed first; only the clean-ups of process_exit run.
[[noreturn]] void internal_stop(std::string_view text);
// A stop without any text.
[[noreturn]] void internal_stop();

// Free-format (list-directed) output on standard output. free_format_int gives an integer item
// as such a record shows it: a blank and the number right-justified in 11 columns (4-byte) or
// 20 (8-byte). write_free_format_line writes a record whose first item is text: a blank, then
// the text.
std::string free_format_int(std::int32_t v);
std::string free_format_int(std::int64_t v);
void write_free_format_line(std::string_view text);

}  // namespace vz
