// Writing a registered header at the end of its unit's Header Array file, as a version-1 header
// (type record, set and element record with element lists, data records) or a version-3 header
// (a marking type record, every subheader, the closing record).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "headerarray/har_files.hpp"

namespace har_data_write {

// Everything that can refuse the header (its version, the type on file against the array's type,
// dimensions a version-1 header cannot hold, string lengths, set links, a walk outside the array)
// is checked before its first record: a refused header leaves the file as it was and no entry in
// the unit's index.
void write_header_to_file(std::int32_t unitnr, std::string_view header,
                          std::optional<std::int32_t> forced_hversion = std::nullopt);
void set_hinfo_data_onfile(std::int32_t unitnr, header_info_types::header_info* hdata);

}  // namespace har_data_write
