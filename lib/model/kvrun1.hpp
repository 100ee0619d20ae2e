// Run settings of the model program that the option statements and the options screens set and
// the rest of the run reads.
#pragma once

#include <cstdint>

#include "core/ftext.hpp"
#include "core/state.hpp"

namespace kvrun1 {

// Report the CPU time of each action ("CPU = each-action ;").
inline bool rcpueachact = false;
// Order of terminal writes: "col" or "row".
inline vz::ftext<3> wtmo{"row"};
// Number of subintervals.
inline std::int32_t nsint = 1;
// No element labels on ROW_ORDER and COL_ORDER text files.
inline bool neltx = false;
// Closure-information, SVI, condensation-information and submatrix-nonzeros files: whether
// to write each, and its name.
inline bool wrcli = false;
inline bool wrsvi = false;
inline bool wrcdi = false;
inline bool wrsmz = false;
inline vz::ftext<512> clifil;
inline vz::ftext<512> svifil;
inline vz::ftext<512> cdifil;
inline vz::ftext<512> smzfil;
// Thread counts for formulas, submatrices, updates and backsolves.
inline std::int32_t numthreadsforfm = 1;
inline std::int32_t numthreadsforsm = 1;
inline std::int32_t numthreadsforud = 1;
inline std::int32_t numthreadsforbs = 1;

// Coefficient values are collected for the CVL file.
inline bool wrcvl = false;

void reset();
inline const bool reset_registered = vz::state::register_reset(&reset);

}  // namespace kvrun1
