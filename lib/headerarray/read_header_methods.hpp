// Indexing a Header Array file when it is opened, and reading one subheader's values into the
// array registered on it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "headerarray/har_files.hpp"

namespace read_header_methods {

// Indexes the file open on the unit; returns the names of its headers in the order of the file, a
// name as often as the file holds it (the index keeps the last header of a name).
std::vector<std::string> create_har_file_index(std::int32_t unitnr);
// Whether the sizes of a subheader read from the file are sound: no dimension or string length
// is negative, and the number of its values (the product of its dimensions) fits in 8 bytes with
// room to spare. Stops (false) when not. (Whoever makes an array for the values checks that the
// file holds them.)
bool check_size_on_file(std::int32_t unitnr, const header_info_types::header_info* h, std::string_view caller);
// Reads the header at the current position into hindex; false when a record check failed.
bool parse_next_header(std::int32_t unitnr, header_index_types::header_index* hindex, bool& at_end);
bool parse_header_v3(std::int32_t unitnr, header_index_types::header_index* hindex);
void read_header_data(std::int32_t unitnr, std::string_view header,
                      std::optional<std::string_view> subheader = std::nullopt);
// Copies a header unchanged from one open Header Array file to the end of another and indexes it.
void transfer_header(std::string_view header, std::int32_t inunit, std::int32_t outunit);

}  // namespace read_header_methods

namespace har_data_read {

// header: the header's name, for the message of data of a type the caller cannot take.
void read_data_v1(std::int32_t unitnr, header_info_types::header_info* hinfo, std::int64_t max_rec_len,
                  std::string_view header = {});
void read_data_v3(std::int32_t unitnr, header_info_types::header_info* hinfo, std::string_view header = {});
// Skips one version-3 data block at the current position.
bool skip_data_block_v3(std::int32_t unitnr);

}  // namespace har_data_read
