// STAND-INS for the step solve drivers (kvsim_vz::kvsim_opt and the classic kvsim), which the
// step solve drivers of the LU layer replace: the solve of one step that the equation system of
// a pass hands its left-hand side to. Until the drivers are part of the library a run that reaches
// the solve stops; a test may install a hook in its place that receives the call.
#pragma once

#include <cstdint>
#include <functional>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/state.hpp"

// What the equation system hands the driver for one step (the driver's arguments).
struct step_solve_args {
  vz::ftext<2> caller;
  bool lhsorganised = false;  // dxinc1::fmrhsc: only the left-hand side was collected
  bool use48 = true;
  bool scaleq = false;
  bool rustp1 = false;
  bool ssl = false;
  vz::ftext<77> subtotaldesc;
  bool ludecomposetranspose = false;
  vz::ftext<1> newtan;
  std::int32_t kstepa = 1, npassa = 1, newtcn = 0, ksinta = 1;
  bool autacc = false;
  double sidone = 0.0, silen = 1.0;
  bool rhonew = false;
  std::int32_t strhnz = 0, lhsnz1 = 0;
  bool prevas = false, keepaddingrupivcmffile = false, modifypivotinfocmffile = false;
  bool likeserv1 = false, likeserv2 = false;
};

namespace solve_driver_standins {
// When set, the stand-ins call it (with true for the default driver) instead of stopping.
inline std::function<void(bool defaultdriver, step_solve_args& args)> hook;
void reset();
inline const bool reset_registered = vz::state::register_reset(&reset);
}  // namespace solve_driver_standins

namespace kvsim_vz {
void kvsim_opt(step_solve_args& args, vz::errmes_t& errmes);
}  // namespace kvsim_vz
void kvsim(step_solve_args& args, vz::errmes_t& errmes);
