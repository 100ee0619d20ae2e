// How well the equations of the model hold: the Newton error terms of a pass (how far each row's
// levels equation misses being satisfied, carried by the one-component variable "$del_Newton"),
// and at the very end of a simulation the summary of the warnings about equations not satisfied
// very accurately, which ends the run with an error when there were too many.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_array.hpp"

// Lists the terms newterr(1..totrow) whose size exceeds newtr::nwtres, with their sums and the
// largest. Of the arguments only kstep, ksint, newtan, the condensed-variable list, newterr and
// totrow are used.
void kvrele(std::int32_t kstep, std::int32_t newtcn, std::int32_t ksint, std::string_view newtan, std::int32_t mmnz1,
            std::span<const float> eqcoef, std::int32_t mmncol, std::span<const std::int32_t> colptr,
            std::int32_t totcol, std::int32_t numcvc, const vz::text_array& cvcnam,
            std::span<const std::int32_t> cvcncp, std::span<const std::int32_t> eqrow, std::int32_t mmnz,
            std::int32_t newterr_dim, std::span<float> newterr, std::int32_t totrow, vz::errmes_t& errmes);

// The summary of the nwens warnings of the run (with automatic accuracy nwensalloksubint of them
// came from accepted subintervals, and only those count). More than 100 counted warnings leave
// "E-Too many equations not well satisfied" in errmes; the main program then ends the run with it.
void pzrens(std::int32_t nwens, bool autacc, std::int32_t nwensalloksubint, vz::errmes_t& errmes);
