// The report of a return code of the sparse LU routines (MA28A, MA48A, MA48B, MA48C): nothing,
// a singular left-hand side, too little memory with the sizes needed, a note or warning that
// lets the run go on, or an unexplained failure; every case but the last three stops the step.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "core/state.hpp"

// The left-hand side was found singular.
namespace kvsin1 {
inline bool lhsing = false;
void reset();
inline const bool reset_registered = vz::state::register_reset(&reset);
}  // namespace kvsin1

// whichr "ma28a" (iflag), "ma48a", "ma48b" or "ma48c" (info(1..12)); calctp "1" or "m"; licn and
// namec, lirn and namer: the present array sizes and the names the user knows them by; minicn
// and minirn: the sizes MA28A asked for.
void pziflg(std::string_view caller, std::string_view whichr, std::int32_t iflag, vz::fview<const std::int32_t> info,
            std::string_view calctp, std::int32_t licn, std::string_view namec, std::int32_t lirn,
            std::string_view namer, std::int32_t minicn, std::int32_t minirn, vz::errmes_t& errmes);
