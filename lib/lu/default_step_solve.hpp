// The default step solve driver: one pass of a simulation with the MA48 family
// of the sparse LU. It decides where the pass's factorisation comes from (a new
// analysis and factorisation that reuses the previous pass's pivots where it
// can, an old LU file at the first pass of the run, or the pivot work file at
// the first pass of a redone subinterval), builds the right-hand sides and the
// left-hand side, solves for the cumulative and subtotal columns into
// dxinc5::cumcol, compares the pass with the one before, and saves the
// factorisation on the pivot work file and on a new LU file when asked.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/farray.hpp"
#include "lu/step_solve_args.hpp"

namespace kvsim_vz {

// One pass. Returns early with an "E-" message in errmes when the pass failed
// (a singular LHS under the main program's singularity context); after the
// convergence warning errmes holds "W-Variation in solutions between passes"
// and the pass is complete.
void kvsim_opt(step_solve_args& args, vz::errmes_t& errmes);

// The progress lines of a pass.
void output_sim_info(std::int32_t kstepa, std::int32_t eqnz, std::int32_t nsint, std::int32_t npassa,
                     std::int32_t ksint);

// Analysis and factorisation of the lhsnz entries of the LHS in the nonzero
// arrays (order dxinc1::totrow); ok is false when the pass must end (errmes
// then says why, unless the analysis only asked for the pass to end).
void factorize_matrix(std::int32_t lhsnz, std::string_view caller, bool autacc, float uma28,
                      vz::fview<std::int32_t> info, vz::fview<std::int32_t> icntl, vz::fview<float> cntl, bool rcpu,
                      bool& ok, bool decomposetr, vz::errmes_t& errmes);

// The LU parameter tuning run on the LHS due for a new factorisation: the
// analysis and factorisation timed under each pivot search depth and each
// column filter threshold, the fastest recommended; the program then ends.
void optimize_factorization(std::int32_t lhsnz, float uma28, vz::fview<std::int32_t> info,
                            vz::fview<std::int32_t> icntl, vz::fview<float> cntl, vz::errmes_t& errmes);

}  // namespace kvsim_vz
