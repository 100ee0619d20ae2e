// What the equation system of a pass hands a step solve driver (the default
// kvsim_vz::kvsim_opt or the classic kvsim): the same arguments, in the same
// order, for both.
#pragma once

#include <cstdint>

#include "core/ftext.hpp"

struct step_solve_args {
  vz::ftext<2> caller;
  bool lhsorganised = false;  // lhrhdn: the nonzero arrays hold the pass's LHS
                              // alone (dxinc1::fmrhsc)
  bool use48 = true;          // out: the default driver always uses the MA48 family
  bool scaleq = false;        // in/out: scale the LHS rows and columns
  bool rustp1 = false;        // the subinterval is being redone
  bool ssl = false;
  vz::ftext<77> subtotaldesc;
  bool ludecomposetranspose = false;
  vz::ftext<1> newtan;  // Newton case of the pass: "u", "c" or "n"
  std::int32_t kstepa = 1, npassa = 1;
  std::int32_t newtcn = 0;  // in/out: consecutive passes of Newton case "n"
  std::int32_t ksinta = 1;
  bool autacc = false;
  double sidone = 0.0, silen = 1.0;
  bool rhonew = false;  // only the right-hand side is new
  std::int32_t strhnz = 0, lhsnz1 = 0;
  float prevas = 0.0F;                  // in/out: sum of absolute values of the previous pass's
                                        // cumulative solution
  vz::ftext<3> keepaddingrupivcmffile;  // "yes", "no" or blank: keep adding to the entries of the analysis
  vz::ftext<5> modifypivotinfocmffile;  // "no", "above" or "yes": the stored pivots may be modified
  bool likeserv1 = false, likeserv2 = false;
};
