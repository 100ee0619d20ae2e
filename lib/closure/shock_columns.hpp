// What the right-hand sides of a pass need before its equations are built: the status of every
// column for the cumulative solution and for each subtotal ("x" exogenous, "n" not, "s" shocked),
// this pass's shock of every column (with the Newton-correction shock where the pass asks for it),
// the first-pass shocks of the second and third multi-step calculations, the numbering of the
// columns that stay on the left-hand side, and the step's accumulators cleared.
#pragma once

#include <cstdint>
#include <span>

#include "core/errmes.hpp"

// totrow, totcol: rows and columns of the step's system; swkun: the closure and shock work file;
// the pass (kstep, kstepa, nstep, ksint, nsint, nmstsl, mstsl[1..3] as dxinc5::mstsl, kmstsl, autacc, sidone,
// silen) as the shock partition takes it; newtan the Newton case ('u' shocks only, 'c' shocks and
// the Newton correction, 'n' the Newton correction only); nsubto subtotals on the subtotal work
// file sbtun. With neither fmrhsc nor strhs only the column status is set. The closure, the
// shocks and the results go through dxinc1, dxinc5 and kxkvcom1.
void kvprs(std::int32_t totrow, std::int32_t totcol, std::int32_t swkun, std::int32_t kstep, std::int32_t kstepa,
           std::int32_t nstep, std::int32_t ksint, std::int32_t nsint, std::int32_t nmstsl,
           std::span<const std::int32_t> mstsl, std::int32_t kmstsl, char newtan, bool autacc, double sidone,
           double silen, std::int32_t nsubto, std::int32_t sbtun, bool fmrhsc, bool strhs, vz::errmes_t& errmes);

// The variables whose submatrices the passes need (kxkvcom1::smnd "y"): the condensed variables
// with an endogenous or a shocked component in the closure of dxinc1; every other variable "n".
// kvprs sets them on the first pass of the simulation.
void needed_submatrices();
