// Records of the older "4b" layout on either kind of unit: written and read by the file layer on
// a sequential unit, framed here (a 4-byte length before and after) on a stream unit; the record
// that carries a header's name; and whether a unit is open for stream access (the Header Array
// layout).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/errmes.hpp"

namespace vz::header_records {

bool stream_unit(std::int32_t unit);
// Writes one record holding payload: 0, or the input/output status of the failed write.
std::int32_t put_rec(std::int32_t unit, std::string_view payload);
// Reads the next record whole into payload: 0, the status of the failed read (< 0 at the end of
// the file); `framing_ok` false when a stream record's two lengths differ. A stream record that
// would run past the end of the file is the end of the file.
std::int32_t get_rec(std::int32_t unit, std::string& payload, bool& framing_ok);
// 0, or the input/output status of the failed write.
std::int32_t put_name_record(std::int32_t unit, std::string_view name);
// The 4-byte blank prefix of the "4b" records.
inline constexpr std::string_view blank_prefix = "    ";
// A write or read type ("ha", "4b") as its first two characters, blank-padded.
std::string two_char_type(std::string_view s);
// Sets errmes to text and stops the run with code, in the name of routine.
void stop_with(const char* routine, vz::errmes_t& errmes, const std::string& text, std::int32_t code);

}  // namespace vz::header_records
