#include "simulation/complementarity_states.hpp"

#include <algorithm>
#include <cmath>

#include "command/run_areas.hpp"
#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "lu/cplog9.hpp"
#include "model/kxkvcom1.hpp"

namespace kvcps1_state {
void reset() { nstch = 0; }
}  // namespace kvcps1_state

namespace {

using vz_output::say;

constexpr double sp(float x) { return static_cast<double>(x); }

std::string real_text(double x) { return std::string(m_str::str_from_re(static_cast<float>(x)).view()); }

}  // namespace

namespace vz::cp {

std::int32_t classify(char kind, double cv, double lower, double upper) {
  if (kind == 'L') return cv < lower ? 1 : 2;
  if (kind == 'U') return cv <= upper ? 2 : 3;
  if (cv < lower) return 1;
  return cv <= upper ? 2 : 3;
}

accuracy state_accuracy(std::int32_t state, float rc1, float re1, float lower, float upper, float bactol,
                        float eactol) {
  accuracy a;
  if (state == 1) {
    a.difference = std::fabs(rc1 - lower);
    a.accurate = bactol >= a.difference;
  } else if (state == 2) {
    a.difference = std::fabs(re1);
    a.accurate = a.difference <= eactol;
  } else {
    a.difference = std::fabs(rc1 - upper);
    a.accurate = bactol >= a.difference;
  }
  return a;
}

double change_fraction(std::int32_t before, std::int32_t after, double cvpre, double cvpst, double lb, double ub,
                       double la, double ua, vz::errmes_t& errmes) {
  const char* me = "KVCPS1";
  double p = 0.0, q = 0.0;
  if (after == 1) {
    p = cvpre - lb;
    q = p - (cvpst - la);
    if (q == 0.0) return termination::stop(me, "E-Division by zero 1", termination::prog_err_id, errmes), 1.0;
    return p / q;
  }
  if (after == 3) {
    p = -(cvpre - ub);
    q = (cvpst - ua) + p;
    if (q == 0.0) return termination::stop(me, "E-Division by zero 3", termination::prog_err_id, errmes), 1.0;
    return p / q;
  }
  if (before == 1) {
    p = -(cvpre - lb);
    q = (cvpst - la) + p;
  } else {
    p = cvpre - ub;
    q = p - (cvpst - ua);
  }
  if (q == 0.0) return termination::stop(me, "E-Division by zero 2", termination::prog_err_id, errmes), 1.0;
  const double stfra0 = p / q;
  const double stfrac = stfra0 * sp(1.00001F);
  // A plain fraction of 0 or less (the data put the component on the crossing at the start of the
  // step, or past it) leaves no room to land past the crossing.
  if (!(static_cast<float>(stfra0) < static_cast<float>(stfrac))) {
    say(" The change into state 2 comes at a fraction " + real_text(stfra0) + " of the step.");
    termination::stop(me, "E-STFRA0 problem", termination::user_err_id, errmes);
  }
  return stfrac;
}

}  // namespace vz::cp

void kvcps1(std::string_view action, const vz::cp::complementarity& c, std::int32_t ncomp,
            const vz::cp::component_values& v, std::int32_t kstep, vz::cp::state_table& states,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCPS1");
  const char* me = "KVCPS1";
  const bool end_step = action == "end-step", report = action == "rep-states";
  if (!end_step && !report) {
    termination::stop(me, "E-Unexpected ACTION", termination::prog_err_id, errmes);
    return;
  }
  if (c.cpno == 1) {
    kvcps1_state::nstch = 0;
    if (end_step) {
      if (cplog2::cprdos)
        cplog3::cprds2 = false;
      else
        cpdbl1::cpslfr = 1.0;
    }
  }
  const bool exact = kvdebg::debg(186) != 0;
  const float bactol = exact ? 0.0F : c.bactol, eactol = exact ? 0.0F : c.eactol;
  for (auto& row : states) row.fill(0);
  const std::string name(vz::trim_right(c.name));
  auto at = [](std::span<const double> a, std::int32_t i) { return a[static_cast<std::size_t>(i - 1)]; };
  for (std::int32_t cmpno = 1; cmpno <= ncomp; ++cmpno) {
    const std::string args =
        c.argument_text.size() >= static_cast<std::size_t>(cmpno) ? c.argument_text[static_cast<std::size_t>(cmpno - 1)]
                                                                   : std::string();
    const float rc1pre = static_cast<float>(at(v.c1pre, cmpno)), re1pre = static_cast<float>(at(v.e1pre, cmpno));
    const double cvpre = static_cast<double>(rc1pre - re1pre);
    const float lb0 = c.lbtype == 'a' ? static_cast<float>(at(v.lbpre, cmpno)) : c.stlv;
    const float ub0 = c.ubtype == 'a' ? static_cast<float>(at(v.ubpre, cmpno)) : c.stuv;
    const std::int32_t stpre = vz::cp::classify(c.kind, cvpre, lb0, ub0);
    if (report) {
      say(" Complementarity " + name + args + ": Pre-step state is " + std::to_string(stpre) + ".");
      continue;
    }
    const float rc1pst = static_cast<float>(at(v.c1pst, cmpno)), re1pst = static_cast<float>(at(v.e1pst, cmpno));
    const double cvpst = static_cast<double>(rc1pst - re1pst);
    const float lb1 = c.lbtype == 'a' ? static_cast<float>(at(v.lbpst, cmpno)) : c.stlv;
    const float ub1 = c.ubtype == 'a' ? static_cast<float>(at(v.ubpst, cmpno)) : c.stuv;
    const std::int32_t stpst = vz::cp::classify(c.kind, cvpst, lb1, ub1);
    const vz::cp::accuracy before = vz::cp::state_accuracy(stpre, rc1pre, re1pre, lb0, ub0, bactol, eactol);
    if (kstep == 1 && !before.accurate) {
      say(" %%WARNING for Complementarity " + name + args + ":\\\\n   Pre-sim state " + std::to_string(stpre) +
          " is not very accurate.\\\\n   [Difference from expected value is " + real_text(before.difference) + ".]");
      termination::vzwrn("in", 1, "accuracy");
      errmes = "W-At least one pre-sim state not very accurate";
    }
    double fraction = 1.0;
    if (stpre != stpst) {
      fraction = vz::cp::change_fraction(stpre, stpst, cvpre, cvpst, lb0, ub0, lb1, ub1, errmes);
      if (!cplog2::cprdos)
        cpdbl1::cpslfr = std::isnan(cpdbl1::cpslfr) ? fraction : std::min(cpdbl1::cpslfr, fraction);
    }
    ++states[static_cast<std::size_t>(stpre - 1)][static_cast<std::size_t>(stpst - 1)];
    if (stpre != stpst) {
      ++kvcps1_state::nstch;
      say(" [Complementarity " + name + args + ":\\\\n   State change from " + std::to_string(stpre) + " to " +
          std::to_string(stpst) + " during this step.\\\\n    Occurs after " + real_text(fraction) +
          " part of the step.]");
      if (cplog1::cpdoap) cplog9::cpstatechthisstep = true;
    }
  }
  if (report) return;

  if (kstep == 1 && !cplog2::cprdos) {
    std::array<std::int32_t, 3> tot{};
    for (std::size_t i = 0; i < 3; ++i)
      for (std::size_t j = 0; j < 3; ++j) tot[i] += states[i][j];
    const std::string head = " [Complementarity " + name + ". Numbers initially in states\\\\n  ";
    if (c.kind == 'L')
      say(head + "1 and 2 are " + std::to_string(tot[0]) + " and " + std::to_string(tot[1]) + " respectively.]");
    else if (c.kind == 'U')
      say(head + "2 and 3 are " + std::to_string(tot[1]) + " and " + std::to_string(tot[2]) + " respectively.]");
    else
      say(head + "1, 2 and 3 are " + std::to_string(tot[0]) + ", " + std::to_string(tot[1]) + " and " +
          std::to_string(tot[2]) + " respectively.]");
  }
  if (c.cpno != c.numcp) return;
  if (cplog2::cprdos) {
    if (kvcps1_state::nstch > 0 || kvdebg::debg(187) != 0) {
      cplog2::cprdos = cplog3::cprds2 = false;
    } else {
      cplog3::cprds2 = true;
      say("\\\\n No state change when redoing this step.\\\\n Will increase step length slightly and redo the step "
          "again.");
    }
    return;
  }
  const double len = cpdbl2::cpslen;
  if (len <= sp(1.0E-5F) || (kvdebg::debg(189) != 0 && len <= sp(1.0E-4F))) return;
  if (cplog5::cprsar && cpdbl1::cpslfr < sp(0.999F)) {
    cplog2::cprdos = true;
    cplog3::cprds2 = false;
    if (kvdebg::debg(183) == 0) cpdbl1::cpslfr += sp(1.0E-4F);
    if (kvdebg::debg(192) != 0) cpdbl1::cpslfr += sp(2.0E-4F);
  }
}

void kvcplv(std::int32_t csno, bool cmpres, std::int32_t ncomp, std::span<const float> levar,
            std::span<double> rcmemx, std::int32_t rcmxsk, std::span<const std::int32_t> cmpwk1,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCPLV");
  const char* me = "KVCPLV";
  namespace k = kxkvcom1;
  if (k::csdif(csno) < 1) return termination::stop(me, "E-Unexpected CSDIF", termination::prog_err_id, errmes);
  if (static_cast<std::int64_t>(rcmemx.size()) < static_cast<std::int64_t>(rcmxsk) + ncomp)
    return termination::stop(me, "E-DRCMX too small", termination::prog_err_id, errmes);
  std::int64_t offset = 0;
  bool found = false;
  for (std::int32_t v = 1; v <= k::numvc && !found; ++v) {
    const std::string_view st = k::vcstat(v).view();
    if ((st != "c" && st != "b") || k::vclev(v) == 0) continue;
    if (k::vclev(v) == csno)
      found = true;
    else
      offset += k::ncp(v);
  }
  if (!found) return termination::stop(me, "E-VCSN not found in VCLEV", termination::prog_err_id, errmes);
  for (std::int32_t i = 1; i <= ncomp; ++i) {
    const std::int64_t from = offset + (cmpres ? cmpwk1[static_cast<std::size_t>(i - 1)] : i);
    if (from < 1 || from > static_cast<std::int64_t>(levar.size()))
      return termination::stop(me, "E-Levels value out of range", termination::prog_err_id, errmes);
    rcmemx[static_cast<std::size_t>(rcmxsk + i - 1)] = static_cast<double>(levar[static_cast<std::size_t>(from - 1)]);
  }
}
