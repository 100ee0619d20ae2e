// The pool's per-unit Header Array mark, set and read here.
#pragma once

#include <cstdint>

#include "core/errmes.hpp"

namespace vzbas1_procedures {
// The Header Array mark of a handed-out pool unit; "E-Unit not allocated" (15300) otherwise.
void setvzishafile(std::int32_t unit, bool flag, vz::errmes_t& errmes);
void getvzishafile(std::int32_t unit, bool& flag, vz::errmes_t& errmes);
}  // namespace vzbas1_procedures
