// One record of a direct-access file moved between the file and memory: the token records of
// stored statements (4 characters each), the set-element work file and the element-name file.
// Both are plain transfers: the record number and length are not checked here; the unit must be
// open for direct access with records at least as long as the buffer. A failed transfer stops the
// run with the caller's error buffer, unchanged, as the message, and the I/O status and the unit.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_field.hpp"

// Reads the first record.size() characters of record recno of the direct-access file on unit
// (code 23700 on failure).
void kxgtrc(std::int32_t unit, std::int64_t recno, vz::text_field record, vz::errmes_t& errmes);
// Writes record (all of it) as record recno of the direct-access file on unit (code 23600 on
// failure).
void kxptrc(std::int32_t unit, std::int64_t recno, std::string_view record, vz::errmes_t& errmes);
