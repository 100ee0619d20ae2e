// The two runs of a simulation with complementarities. The approximate run takes Euler steps (one
// calculation, no extrapolation) and redoes a step more gradually when a state changes within it;
// the accurate run then uses the Command file's own method, steps, extrapolation and automatic
// accuracy. kvcppr switches the solution settings between the two; kvcprs, after each step of the
// approximate run, accepts the step and fixes the next one's length, or shortens (or, redone a
// second time, slightly lengthens) the step to redo.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/errmes.hpp"
#include "core/state.hpp"

namespace vz::cp {

// The solution settings of the caller that kvcppr changes.
struct solution_settings {
  std::string method;                         // "euler", "gragg", ...
  std::int32_t nmstsl = 1;                    // multi-step calculations
  std::array<std::int32_t, 4> mstsl{};        // their step counts, 1..3
  std::int32_t nmstps = 1;                    // stages of the multi-step loop
  bool extrap = false, autacc = false, svef = false, dowr = true, dods = true;
};

// What kvcppr only reads.
struct run_switches {
  std::int32_t cpstar = 0;  // Euler steps of the approximate run, 0 for the Command file's total
  bool cpskac = false;      // the accurate run is skipped
  bool dsalls = false, wtalls = false;  // displays, writes at all steps
  bool dolev = true;        // levels results are calculated
  bool usoebc = false;      // an existing Equations and BCV file are used
  std::int32_t ksinta = 1;  // the current subinterval
};

}  // namespace vz::cp

// which "approx": the approximate run's settings (refusing on the first subinterval an existing
// Equations file and runs without levels results); "accurate": the Command file's settings again,
// from those saved in cpch1, cpin1 and cplog4 and those kept on the first subinterval.
void kvcppr(std::string_view which, const vz::cp::run_switches& in, vz::cp::solution_settings& s,
            vz::errmes_t& errmes);

// After a step of the approximate run (cprdos: a state changed within it and it is to be redone).
// The step bookkeeping is in fractions of the subinterval: cpslen the step, cpsdon the part done
// before it, cpstot the part done after it, cpslor the ordinary step, cpslfr the fraction of the
// step before the first state change, cpslmf the least fraction a redo shortens to.
void kvcprs(bool& cprdos, bool& cprds2, bool cpskac, std::int32_t& lfnowr, double& cpslen, double& cpsdon,
            double& cpstot, double cpslor, double& cpslfr, float cpslmf, bool strhs, std::int32_t& strhnz,
            std::int32_t ewkun, vz::errmes_t& errmes);

namespace kvcppr_state {
// Kept on the first subinterval for the later ones.
inline std::int32_t nstep = 0, nmstp0 = 0;
inline bool extra0 = false, dowr0 = false, dods0 = false;
void reset();
inline const bool reset_registered = vz::state::register_reset(&reset);
}  // namespace kvcppr_state
