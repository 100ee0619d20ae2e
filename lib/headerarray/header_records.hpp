// Records of the older "4b" layout on either kind of unit: written and read by the file layer on
// a sequential unit, framed here (a 4-byte length before and after) on a stream unit; the record
// that carries a header's name; and whether a unit is open for stream access (the Header Array
// layout).
#pragma once

#include <array>
#include <cstdint>
#include <span>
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
// A Header Array header written between "4b" records (the Header Array writer lays it out as a
// record holding its name, a description record and data records). After its name record has
// been passed: its description (type such as "1C" or "2I", and dimensions: strings and their
// length for "1C", rows and columns for "2I"). 0, the status of a failed read, or
// ios_corrupt_record for a record that is not such a description.
struct ha_description {
  std::string type;
  std::int32_t ndim = 0;
  std::array<std::int32_t, 7> dims{};
};
std::int32_t get_description(std::int32_t unit, ha_description& d);
// After the description of a "2I" header of rows x cols integers: its data records, into values
// (column after column). 0, the status of a failed read, or ios_corrupt_record.
std::int32_t get_int_matrix(std::int32_t unit, std::int32_t rows, std::int32_t cols, std::span<std::int32_t> values);

// The 4-byte blank prefix of the "4b" records.
inline constexpr std::string_view blank_prefix = "    ";
// A write or read type ("ha", "4b") as its first two characters, blank-padded.
std::string two_char_type(std::string_view s);
// Sets errmes to text and stops the run with code, in the name of routine.
void stop_with(const char* routine, vz::errmes_t& errmes, const std::string& text, std::int32_t code);

}  // namespace vz::header_records
