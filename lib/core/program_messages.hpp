// Fixed messages for situations that are not the user's fault: the internal-error banner, a
// failed internal write, the disk-full hint, a routine called where it has no business, and the
// program-kind letter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/vzrun.hpp"

// The program-kind letter into the first character of letter, the rest blank.
template <std::size_t N>
void vzapn(vz::ftext<N>& letter) {
  letter.clear();
  if constexpr (N > 0) letter.at(1) = vzrun::vzrcon.at(2);
}
inline void vzapn(std::string& letter) {
  if (letter.empty()) return;
  letter.assign(letter.size(), ' ');
  letter[0] = vzrun::vzrcon.at(2);
}

// The internal-error banner, to unit (mode "u": the terminal when unit is 0). Marks that an
// internal error occurred, which makes the run's exit code 4.
void vzpger(std::int32_t unit, vz::errmes_t& errmes);
// A failed internal write with its status; errmes becomes "E-Internal write error".
void vziwer(std::int32_t iostatus, vz::errmes_t& errmes);
// The disk-full hint.
void vzrpwe(vz::errmes_t& errmes);
// Routine rname must not be called here; errmes becomes "E-Routine should not be called".
void vzncal(std::string_view rname, vz::errmes_t& errmes);
