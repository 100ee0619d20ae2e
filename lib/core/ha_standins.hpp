// STAND-INS for the Header Array services that opening files and creation information call
// (header index, character-vector headers, the write-type marker, closing a new Header Array
// file). They keep the final names and signatures; the Header Array layer replaces them (delete
// this file and its .cpp once the real routines are on main).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_array.hpp"
#include "core/text_field.hpp"

namespace read_header_methods {
// Builds the header index of the Header Array file open on the unit (none kept here).
void create_har_file_index(std::int32_t unit);
}  // namespace read_header_methods

namespace har_files {
// Whether the unit's header index holds the header (never, here).
bool file_has_header(std::int32_t unit, std::string_view header,
                     std::optional<std::string_view> subheader = std::nullopt,
                     std::optional<std::int32_t> pos = std::nullopt);
}  // namespace har_files

// Reads a character-vector header (none can be found here: "E-HEADER NOT FOUND").
void getcvc(std::int32_t unit, std::string_view header, vz::text_array_ref array,
            std::int32_t dimarr, std::int32_t arrst, std::int32_t specns, std::int32_t spchl,
            vz::text_field lname, vz::errmes_t& errmes);
// Writes a character-vector header (nothing is written here).
void putcv(std::int32_t unitnr, std::string_view header, const vz::text_array& arr,
           std::int32_t dimarr, std::int32_t arrst, std::int32_t nput, std::int32_t chl,
           std::string_view lname, vz::errmes_t& errmes);
// The write-type marker of a data file: "rd" gives "ha" or "4b" (here always "4b").
void vzflwt(std::string_view action, std::int32_t unit, vz::text_field wtype,
            vz::errmes_t& errmes);
// Closes a newly written Header Array file.
void clnwhf(std::int32_t unit, std::string_view status, vz::errmes_t& errmes);
