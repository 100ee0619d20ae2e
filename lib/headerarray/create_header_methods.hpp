// Registering a header to write: its DATA subheader over the caller's array, the header name, long
// name and coefficient name, and the set and element subheaders, in the header index of its unit;
// the header's version is decided as they are added. Also the reading side's registration of a
// target array and of subheaders read from a file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "headerarray/data_container_types.hpp"
#include "headerarray/har_files.hpp"

namespace create_header_methods {

using header_index_types::header_index;

// The arrays of set_header_data_obj / register_header_data_obj (the first one given is used), the
// indexer over it, or dimensions where there is no indexer.
using data_args = data_container_types::data_args;

void set_header_data_obj(std::int32_t unitnr, std::string_view header, char data_type,
                         std::optional<std::string_view> role, const data_args& data);
void set_header_lname_via_hname(std::int32_t unitnr, std::string_view header, std::string_view lname,
                                std::string& subhead);
void set_header_lname_via_hindex(header_index* hindex, std::string_view lname, std::string& subhead);
void set_header_sname_via_hname(std::int32_t unitnr, std::string_view header, std::string_view sname,
                                std::string& subhead);
void set_header_sname_via_hindex(header_index* hindex, std::string_view sname, std::string& subhead);
void add_header_friend(std::int32_t unitnr, std::string_view header, std::string_view parent,
                       std::string_view friend_name);
void register_header_data_obj(std::int32_t unitnr, std::string_view header,
                              std::optional<std::string_view> subheader, const data_args& data);
// Enters a version-3 subheader whose name record was just read (at ipos) from the unit's current
// position: reads its information and friends records. Returns false when a record check failed.
bool replicate_header_from_file(std::int32_t unitnr, header_index* hindex, std::string_view subhead,
                                std::int64_t ipos);
void store_data_from_file(std::int32_t unitnr, header_index* hindex, std::string_view subhead);

// Set and element information. setnames and argstatus: one per argument; elements: all element
// names back to back, each lenelements characters long.
void set_header_setel_info_via_hname(std::int32_t unitnr, std::string_view header,
                                     const std::vector<std::string>& setnames,
                                     const std::vector<std::string>& argstatus, std::string_view elements,
                                     std::int32_t lenelements, std::span<const std::int32_t> elemaddr,
                                     std::span<const std::int32_t> arraydims,
                                     std::span<const std::int32_t> elementnums, std::string& subhead);
void set_header_setel_info_via_hindex(header_index* hindex, const std::vector<std::string>& setnames,
                                      const std::vector<std::string>& argstatus, std::string_view elements,
                                      std::int32_t lenelements, std::span<const std::int32_t> elemaddr,
                                      std::span<const std::int32_t> arraydims,
                                      std::span<const std::int32_t> elementnums, std::string& subhead);
void generate_set_match(header_index* hindex, std::string_view set_name,
                        const std::vector<std::string>& selements, std::string_view my_role,
                        std::string& subhead, bool& found_old);

// Gives a subheader owned string data (dimensions: the number of strings).
void set_owned_strings(header_info_types::header_info* hinfo, const std::vector<std::string>& strings,
                       std::vector<std::int32_t> dims);

}  // namespace create_header_methods
