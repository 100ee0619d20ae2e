// The classic step solve driver: one pass of a simulation with the MA48 family (the classic
// analysis with its strategies of pivot reuse from pass to pass, or the original routines) or the
// MA28 family, chosen when the Command file asks for the classic driver. It builds the right-hand
// sides and the left-hand side, factorises (reusing pivots kept on the pivot work file where it
// can, or taking the factorisation from an old LU file or from the pivot work file of a redone
// subinterval), solves, compares the pass with the one before, recovers from arrays that are too
// small by enlarging them and redoing the pass, and reports a structurally singular left-hand side
// in the model's terms (or, when asked, solves modified equations once).
#pragma once

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/state.hpp"
#include "lu/step_solve_args.hpp"

// What the classic driver keeps from one pass to the next: the names of the pivot and LHS groups
// of the pivot work file from which pivots are reused ("PIV1"/"LH1 ", "PIV2"/"LH2 ", "????" for
// none), the entries of the LHS whose pivots are reused, and whether an old LU file supplied the
// very first factorisation.
namespace kvsim_state {
inline vz::ftext<4> pivath{"????"}, lhsath{"????"};
inline std::int32_t lhsnzpivot = 0;
inline bool usedlu = false;
void reset();
inline const bool reset_registered = vz::state::register_reset(&reset);
}  // namespace kvsim_state

// One pass (the same arguments as the default driver). Returns early with an "E-" message in
// errmes when the pass failed under the main program's singularity context.
void kvsim(step_solve_args& args, vz::errmes_t& errmes);
