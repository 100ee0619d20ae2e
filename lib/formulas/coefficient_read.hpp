// The READ of a coefficient's values (or of the part of them over subsets and single elements that
// the READ names) from an open Header Array file or text file straight into its storage; after a
// Header Array read the header's set and element information is checked against the READ.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_field.hpp"

// readunit: the open file (0: the terminal); filetype 'h' Header Array or 't' text; actp "cs"
// current values or "uc" update changes; rdargsetno, rdargeltno: the READ's argument sets and
// fixed elements (0: a set argument). chstel: the check-on-read setting; report: echo the read.
// txoo (out): the data order found on a text file, blank after a Header Array read.
void kvrdpcu(std::int32_t readunit, char filetype, std::string_view header, std::string_view actp, std::int32_t csno,
             const std::array<std::int32_t, 7>& rdargsetno, const std::array<std::int32_t, 7>& rdargeltno,
             bool doingpostsim, std::string_view chstel, bool report, vz::text_field txoo, vz::errmes_t& errmes);
