#include "simulation/complementarity_runs.hpp"

#include <algorithm>
#include <cmath>

#include "command/run_areas.hpp"
#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"

namespace kvcppr_state {
void reset() {
  nstep = nmstp0 = 0;
  extra0 = dowr0 = dods0 = false;
}
}  // namespace kvcppr_state

namespace {

using vz_output::say;

// Single-precision constants, used in double-precision arithmetic.
constexpr double sp(float x) { return static_cast<double>(x); }

// The part done at the end of the step; a step that would pass the end is cut to it.
void end_of_step(double& cpslen, double cpsdon, double& cpstot) {
  cpstot = cpsdon + cpslen;
  if (cpstot > 1.0) {
    cpslen = 1.0 - cpsdon;
    cpstot = 1.0;
  } else if (cpstot >= sp(0.9999995F)) {
    cpstot = 1.0;
  }
}

}  // namespace

void kvcppr(std::string_view which, const vz::cp::run_switches& in, vz::cp::solution_settings& s,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCPPR");
  const char* me = "KVCPPR";
  namespace k = kvcppr_state;
  if (which == "approx") {
    if (in.ksinta == 1) {
      if (in.usoebc) {
        say("\\\\n %% Cannot use existing Equations and BCV file\\\\n   when model contains complementarities.");
        termination::stop(me, "E-Using old Eq/BCV not allowed with complementarities", termination::user_err_id,
                          errmes);
        return;
      }
      if (!in.dolev) {
        say("\\\\n %% You must calculate levels results \\\\n   when model contains complementarities.\\\\n  Remove "
            "\"levels results = no ;\" statement from CMF file.");
        termination::stop(me, "E-Ignoring levels results not allowed with complementarities",
                          termination::user_err_id, errmes);
        return;
      }
      k::nstep = 0;
      for (std::int32_t i = 1; i <= std::min(s.nmstsl, 3); ++i) k::nstep += s.mstsl[static_cast<std::size_t>(i)];
      k::nmstp0 = s.nmstps;
      k::extra0 = s.extrap;
      k::dowr0 = s.dowr;
      k::dods0 = s.dods;
    }
    s.method = "euler";
    s.nmstsl = 1;
    s.mstsl[1] = in.cpstar > 0 ? in.cpstar : k::nstep;
    s.autacc = false;
    s.extrap = false;
    if (!in.cpskac) {
      s.nmstps = 1;
      if (!in.wtalls) s.dowr = false;
      if (!in.dsalls) s.dods = false;
    }
    say("\\\\n ===> Beginning approximate complementarity run (" + std::to_string(s.mstsl[1]) + "-step Euler).");
    return;
  }
  if (which == "accurate") {
    s.method = std::string(cpch1::meth0.trimmed());
    s.nmstsl = cpin1::nmsts0;
    s.nmstps = k::nmstp0;
    for (std::int32_t i = 1; i <= std::min(cpin1::nmsts0, 3); ++i)
      s.mstsl[static_cast<std::size_t>(i)] = cpin1::mstsl0[static_cast<std::size_t>(i)];
    s.autacc = cplog4::autac0;
    s.extrap = k::extra0;
    s.dowr = k::dowr0;
    s.dods = k::dods0;
    s.svef = false;
    say("\\\\n ===> Beginning accurate complementarity calculation.\\\\n");
    return;
  }
  termination::stop(me, "E-Unexpected WHICH", termination::prog_err_id, errmes);
}

void kvcprs(bool& cprdos, bool& cprds2, bool cpskac, std::int32_t& lfnowr, double& cpslen, double& cpsdon,
            double& cpstot, double cpslor, double& cpslfr, float cpslmf, bool strhs, std::int32_t& strhnz,
            std::int32_t ewkun, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCPRS");
  if (!cprdos) {
    cprds2 = false;
    cpsdon += cpslen;
    if (cpsdon >= 1.0) return;
    cpdbl3::cpslenpreviousstep = cpslen;
    cpslen = cpslor;
    end_of_step(cpslen, cpsdon, cpstot);
    return;
  }
  const double old = cpslen;
  if (cprds2) {
    const double f = old >= sp(0.001F) ? sp(1.01F) : old >= sp(0.0001F) ? sp(1.08F) : old >= sp(0.00001F) ? sp(1.15F)
                                                                                                          : sp(1.3F);
    cpslen = old * f;
  } else if (kvdebg::debg(190) != 0) {
    cpslen = old * cpslfr;
  } else {
    const float fr = static_cast<float>(cpslfr);
    const float least = std::isnan(cpslmf) ? fr : std::max(fr, cpslmf);
    cpslen = old * static_cast<double>(least);
  }
  end_of_step(cpslen, cpsdon, cpstot);
  cpslfr = cprds2 ? cpslen / old * cpslfr : cpslen / old;
  say("\\\\n (Redoing this step to change state more gradually.)");
  say(" Have completed " + std::string(m_str::str_from_re(static_cast<float>(cpsdon)).view()) +
      " of the approximate run so far.\\\\n Will have done " +
      std::string(m_str::str_from_re(static_cast<float>(cpstot)).view()) + " by the end of this (redone) step.\\\\n");
  if (kvdebg::debg(188) != 0)
    say("  [CPSLEN=" + std::string(m_str::str_from_re(static_cast<float>(cpslen)).view()) + ".]");
  if (strhs) {
    strhnz = 0;
    vzrew(ewkun, errmes);
  }
  if (cpskac) lfnowr = 0;
}
