// The left-hand-side nonzero arrays (values, rows, columns) and their enlargement.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/ftext.hpp"
#include "core/vzbas1_variables.hpp"

namespace kvmnz {

inline vz::farray<float> eqcoef;
inline vz::farray<std::int32_t> eqrow;
inline vz::farray<std::int32_t> eqcol;
inline std::int32_t mmnz48 = 0;
inline std::int32_t numtry1fails = 0;
inline std::int32_t numtry2fails = 0;
inline std::int32_t numnwalnz = 0;
inline std::int32_t minmmnz = 0;  // usable capacity of eqcoef, eqrow, eqcol
inline std::int32_t eqnz = 0;     // entries taken so far (stored or not)
// The growth rate lives with the run settings; this name reaches the same variable.
inline vz::ftext<8>& increasemmnzratema48 = vzbas1_variables::increasemmnzratema48;

// Current lengths of the three arrays (0 when not allocated).
std::int32_t len_eqcoef();
std::int32_t len_eqrow();
std::int32_t len_eqcol();

// Enlarges eqcoef and eqrow (dowhich "fr") or all three ("3") to at least newminvalue entries,
// keeping every entry in its position, at the growth rate of
// vzbas1_variables::increasemmnzratema48. A failed allocation ends the run (code 24200). For
// the caller "ma48ag" it may instead turn on compression in the analysis and leave the arrays
// as they are (reallocnotdone true).
void kvsvramnz(std::string_view caller, std::string_view dowhich, bool trymore,
               std::int32_t newminvalue, bool& reallocnotdone, vz::errmes_t& errmes);

void reset();

}  // namespace kvmnz
