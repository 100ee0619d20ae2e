// TRANSFER statements: headers copied unchanged from an old Header Array file to a new one or to
// the updated version of the old file: one header (optionally only when it exists), all headers
// that no READ statement reads ("UNREAD"), or all that no WRITE statement writes to the new file
// ("UNWRITTEN").
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"

// The TRANSFER statement of instruction group igno; doud: the run writes updated data. caller is
// not used.
void kvtrhd(std::string_view caller, std::int32_t igno, bool doud, vz::errmes_t& errmes);
