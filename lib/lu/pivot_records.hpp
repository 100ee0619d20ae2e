// Single records of the pivot work file (sequential unformatted): a 4-character name, or a
// 4-character prefix followed by integers. A failed read or write stops the run in the name of the
// calling routine (end of file 23500, read error 23700, write error 23600).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "core/errmes.hpp"
#include "core/ftext.hpp"

namespace pivot_records {

// Reads the next record: its first 4 characters, then one 4-byte integer per target.
bool read(std::int32_t unit, std::string_view routine, vz::ftext<4>& name, std::initializer_list<std::int32_t*> ints,
          vz::errmes_t& errmes);
// Writes a record holding the 4-character name.
bool write_name(std::int32_t unit, std::string_view routine, std::string_view name, vz::errmes_t& errmes);

}  // namespace pivot_records
