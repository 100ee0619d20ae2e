// STAND-INS for what the value writers need of memory planning, with their final names and
// signatures: the rank with which a coefficient or variable is stored, the sets and fixed elements
// that a READ, WRITE or DISPLAY statement names, and the run's echo switch.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "model/dxinc1.hpp"

namespace dxinc1 {
inline bool echo1 = false;  // the report switch passed to the Header Array writer
}  // namespace dxinc1

// kind "cs" or "vc": the number of arguments with which the array is stored (a scalar as one).
void kvptrdim(std::string_view kind, std::int32_t number, std::int32_t& ptrdim, vz::errmes_t& errmes);

namespace dxinc5 {
// stmt "rd", "wr" or "ds"; per argument the set of a set argument, or the set in which a fixed
// element lies with that element's position (0 for a set argument).
void getrwdseteltargno(std::string_view stmt, std::string_view kind, std::int32_t number,
                       std::array<std::int32_t, 7>& argsets, std::array<std::int32_t, 7>& argelts,
                       vz::errmes_t& errmes);
}  // namespace dxinc5
