// The complementarities of the model examined at a run point of a simulation: each one's
// description decoded, its values before and after gathered from the coefficients (or from the
// levels at the start of the simulation or subinterval) and mapped onto its components, then
// classified by kvcps1. After the last one the run point is finished: "acc" rebuilds the closure
// and shock lists of the accurate run, "end" writes the states to the SLC file and closes it, and
// "end-subint" and "end" decide whether state changes or bound violations stop the run.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/errmes.hpp"

namespace vz::cp {

// What the caller passes for one run point.
struct run_point {
  std::string_view action;  // "end-step", "acc", "end-subint", "end" or "rep-states"
  std::int32_t kstep = 1;   // step number
  std::int32_t nsint = 1;   // number of subintervals
  bool pgdocp = true;       // the two-run procedure is active
  bool autacc = false;      // automatic accuracy
  bool pgdocpsim = true;    // passed on to kvcps1
  bool wrslc = false;       // an SLC file is being written (unit kvslc1::slcun)
  bool cpalsc = true;       // the approximate run is done
  std::int32_t swkun = 0;   // unit of the shock work file ("acc")
  // The levels of the condensed and backsolved levels variables at the start of the simulation
  // ("end-step", "end", "rep-states") or of the subinterval ("acc", "end-subint").
  std::span<const float> prelev;
};

}  // namespace vz::cp

// Examines complementarities 1..dxcomp::numcp at the run point p. cpsiok is set false when an
// automatic-accuracy subinterval must be redone shorter; a warning leaves errmes beginning "W-".
void kvcpsc(const vz::cp::run_point& p, bool& cpsiok, vz::errmes_t& errmes);
