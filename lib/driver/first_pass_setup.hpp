// The set-up points of the first pass of a simulation: where among the data actions the sizes of
// the equation system and the closure (point 1) and the shocks (point 2) are set up, and the work
// of point 1 with its information files (Condensation Information, SVI and Closure Information).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/ftext.hpp"

namespace kvprog {

// A position in the stream of data actions: an action type and its number; "1" and 0 stand before
// the first extra action.
struct action_position {
  vz::ftext<2> type{"1"};
  std::int32_t number = 0;
};

struct setup_points {
  bool active = false;  // the first pass of the simulation sets the closure or the shocks up
  action_position closure, shocks;
  // No extra action has to come before the point: it is set up before the reads and formulas
  // (the shocks, when they depend on final levels, right after the reads and formulas).
  bool closure_at_once = false, shocks_at_once = false;
  bool isfnlv = false;  // the shocks depend on values the formulas compute

  // The points of this run (the last WRITE to a new file decides them), for the first pass.
  void find(bool final_levels, std::int32_t numigo, vz::errmes_t& errmes);
  // Whether the last action carried out (type, number) meets point 1, point 2.
  bool meets_closure(std::string_view type, std::int32_t number) const;
  bool meets_shocks(std::string_view type, std::int32_t number) const;
};

// Point 1: the rows and columns of the equation system, the Condensation Information file, the
// condensed and backsolved variables and the SVI file; then, on the first attempt of a run that
// simulates or has a closure, the closure itself (kven) and the Closure Information file.
// The closure step leaves in kvlg1::luop whether an old LU file stays open for its factors and in
// kvlg1::savelu whether a new LU file awaits them: the step solve drivers and the closing of the
// run's files read both there.
void sizes_and_closure(vz::errmes_t& errmes);

// After the sizing of the preliminary pass: the formula-evaluation stacks fitted to the sets when
// the Auxiliary Table file asks for them ("SVFM").
void formula_stacks_after_sizing(vz::errmes_t& errmes);

// After the first pass of the simulation solved a structurally singular system with modified
// equations: the run becomes one calculation of one pass over one subinterval (with its closing
// stage), without extrapolation, automatic accuracy, complementarities or Newton's method.
void cut_to_one_calculation();

}  // namespace kvprog
