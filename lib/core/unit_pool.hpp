// Unit-number pool: every file the library opens is connected to a unit number handed out here.
// Slot i (1..1024) always stands for unit 50 + i; the pool hands out the lowest free slot and
// keeps a six-character description, a line width, a temporary-copy mark and a Header Array mark
// per slot.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/vzbas1_variables.hpp"

// The pool. undesc is the description given on 'new' (its first six characters).
void vzuni2(std::string_view action, std::int32_t& lunit, std::string_view undesc,
            vz::errmes_t& errmes);
// The same, with undesc a field that 'desc' and 'tempc?' write into (len may be 0).
void vzuni2_field(std::string_view action, std::int32_t& lunit, char* undesc, std::size_t len,
                  vz::errmes_t& errmes);
template <std::size_t N>
void vzuni2(std::string_view action, std::int32_t& lunit, vz::ftext<N>& undesc,
            vz::errmes_t& errmes) {
  vzuni2_field(action, lunit, undesc.data(), N, errmes);
}

// Front end for actions that need no description.
void vzunit(std::string_view action, std::int32_t& lunit, vz::errmes_t& errmes);

// Writes to the terminal what is known of a unit: its description and its file.
void vztun(std::int32_t lunit);

namespace vzbas1_procedures {
// The Header Array mark of a handed-out pool unit; "E-Unit not allocated" (15300) when no
// handed-out slot holds the unit.
void setvzishafile(std::int32_t unit, bool flag, vz::errmes_t& errmes);
void getvzishafile(std::int32_t unit, bool& flag, vz::errmes_t& errmes);
}  // namespace vzbas1_procedures
