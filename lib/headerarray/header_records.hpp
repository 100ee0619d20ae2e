// The record that carries a header's name in the older "4b" layout, written on a sequential
// unit by the file layer or framed here on a stream unit; and whether a unit is open for
// stream access (the Header Array layout).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/errmes.hpp"

namespace vz::header_records {

bool stream_unit(std::int32_t unit);
// 0, or the input/output status of the failed write.
std::int32_t put_name_record(std::int32_t unit, std::string_view name);
// The 4-byte blank prefix of the "4b" records.
inline constexpr std::string_view blank_prefix = "    ";
// A write or read type ("ha", "4b") as its first two characters, blank-padded.
std::string two_char_type(std::string_view s);

}  // namespace vz::header_records
