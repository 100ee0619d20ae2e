// STAND-INS for the record access of the expression processor that the element-name stores use,
// with their final names and signatures. The expression processor takes them over.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_field.hpp"

// Reads the first record.size() characters of record recno of the direct-access file on unit; a
// failed read stops the run (code 23700 with the status and the unit).
void kxgtrc(std::int32_t unit, std::int64_t recno, vz::text_field record, vz::errmes_t& errmes);
// Writes record as record recno of the direct-access file on unit; a failed write stops the run
// (code 23600 with the status and the unit).
void kxptrc(std::int32_t unit, std::int64_t recno, std::string_view record, vz::errmes_t& errmes);
