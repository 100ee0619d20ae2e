// The record that carries a header's name in the older "4b" layout, written on a sequential
// unit by the file layer or framed here on a stream unit; and whether a unit is open for
// stream access (the Header Array layout).
#pragma once

#include <cstdint>
#include <string_view>

namespace vz::closure_files {

bool stream_unit(std::int32_t unit);
// 0, or the input/output status of the failed write.
std::int32_t put_name_record(std::int32_t unit, std::string_view name);
// The 4-byte blank prefix of the "4b" records.
inline constexpr std::string_view blank_prefix = "    ";

}  // namespace vz::closure_files
