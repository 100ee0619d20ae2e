// The current-action record: what the statement routine now running is doing (which statement,
// of which type, where it stands in the model description) and, once one of its operations has
// failed, the first failure (active loop indices, the values involved, which occurrence of that
// kind of operation failed). The statement routines write it; the arithmetic-error report reads
// it, and the expression text reads the statement type.
//
// Nothing resets the failure fields between statements: they mean something only while a nonzero
// error code is being reported, and the routine that sets the code has written all of them.
#pragma once

#include <cstdint>

#include "core/farray.hpp"
#include "core/ftext.hpp"

namespace aritherror {

inline constexpr std::int32_t max_active_indices = 10;

// What is being done ("formula for coefficient "C1"" ...) and where or in what context ("at line
// 12 in the KAV file" ...).
inline vz::ftext<120> currentaction;
inline vz::ftext<120> currentaction2;
// Number of the statement in the instruction-group list (for a submatrix or backsolve: that of its
// equation); its type "fm", "st", "sm", "bs", "ud" ("as", "cy", "br" are accepted too); the number
// of the formula, update or equation, and of the variable (submatrix, backsolve; else 0).
inline std::int32_t currentigno = 0;
inline vz::ftext<2> currentigtp;
inline std::int32_t currentactno1 = 0;
inline std::int32_t currentactno2 = 0;

// The first failure: the active loop indices (names, sets, element positions from 1), the values
// involved (numerator, base or argument; denominator or power) and the occurrence, counted from 1
// in the statement's expression, of the failing kind of operation.
inline std::int32_t numactiveind = 0;
inline vz::farray<vz::ftext<12>> errorindname{vz::fdim(max_active_indices)};
inline vz::farray<std::int32_t> errorindsetno{vz::fdim(max_active_indices)};
inline vz::farray<std::int32_t> errorindval{vz::fdim(0, max_active_indices)};
inline float errorrval1 = 0.0F;
inline float errorrval2 = 0.0F;
inline std::int32_t errordivno = 0;
inline std::int32_t errorpowerno = 0;
inline std::int32_t errorsqrtno = 0;
inline std::int32_t errorlogeno = 0;
inline std::int32_t errorlog10no = 0;
inline std::int32_t errorlognormalno = 0;
inline std::int32_t errorcumlognormalno = 0;

void reset();

}  // namespace aritherror
