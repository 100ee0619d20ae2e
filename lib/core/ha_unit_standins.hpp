// STAND-INS for Header Array services that the sequential files and the pool call:
// the header index of a unit is forgotten when its file is closed, and the pool's per-unit
// Header Array mark is set and read here. The header index (har_files) belongs to the Header
// Array layer: delete remove_har_file_index here when the real one lands.
#pragma once

#include <cstdint>

#include "core/errmes.hpp"

namespace har_files {
// Forgets the header index of the Header Array file on the unit (none kept yet: no effect).
void remove_har_file_index(std::int32_t unit);
}  // namespace har_files

namespace vzbas1_procedures {
// The Header Array mark of a handed-out pool unit; "E-Unit not allocated" (15300) otherwise.
void setvzishafile(std::int32_t unit, bool flag, vz::errmes_t& errmes);
void getvzishafile(std::int32_t unit, bool& flag, vz::errmes_t& errmes);
}  // namespace vzbas1_procedures
