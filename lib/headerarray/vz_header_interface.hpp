// Facts of one header of the index in plain form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_field.hpp"

namespace vz_header_interface {

// What get_header_info fills (only the members asked for are used by callers).
struct header_facts {
  std::string lname;  // the long name (empty when none)
  std::vector<std::int32_t> dims;
  std::int32_t c_len = 0;
  char data_type = ' ';
  std::string dtype;
  std::int32_t version = 0;
};

// Facts of a subheader (default "DATA") of an indexed header; missing unit, header or subheader
// stop in the index lookups.
bool get_header_info(std::int32_t unitnr, std::string_view header, std::optional<std::string_view> subheader,
                     header_facts& out);

}  // namespace vz_header_interface
