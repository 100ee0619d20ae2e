#include "simulation/convergence_checks.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "closure/component_names.hpp"
#include "core/ftext.hpp"
#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "memory/dxinc5.hpp"
#include "model/dxinc1.hpp"
#include "simulation/domain_checks.hpp"
#include "simulation/multistep_support.hpp"

namespace {

using i32 = std::int32_t;
namespace d5 = dxinc5;
constexpr float probvl = 20.0F;

std::string real(double v) { return multistep::real_text(v); }

// The name of solution component i for messages, from the variable that owns it; empty after the
// stop "E-I,BVC problem".
std::string owner_name(const char* routine, i32 i, vz::errmes_t& errmes) {
  i32 first = 0;
  for (i32 b = 1; b <= dxinc1::numbvc; ++b) {
    if (i <= first + dxinc1::bvcncp(b)) {
      vz::ftext<128> name;
      i32 len = 0;
      kvcvac("vb", b, true, i - first, {}, ",", false, name, len, errmes);
      return std::string(name.view().substr(0, static_cast<std::size_t>(std::clamp(len, 0, 128))));
    }
    first += dxinc1::bvcncp(b);
  }
  termination::stop(routine, "E-I,BVC problem", termination::prog_err_id, errmes);
  return {};
}

}  // namespace

void kvsmv(double silen, i32 nstep, i32 kstep, i32 kmstsl, i32 /*ksinta*/, i32 ksint, vz::errmes_t& /*errmes*/) {
  const float cstepl = static_cast<float>(silen / nstep);
  const bool first_of_run = ksint == 1 && kstep == 1 && kmstsl == 1;
  const bool first_of_subinterval = kstep == 1 && kmstsl == 1;
  const float prlen = (static_cast<float>(kstep - 1) / static_cast<float>(nstep) + static_cast<float>(kmstsl - 1)) *
                      static_cast<float>(silen);
  for (i32 i = 1; i <= d5::kxcol; ++i) {
    if (first_of_run) d5::mvsint(i) = 0;
    const float r = std::fabs(d5::fulsol(i) / cstepl);
    if (first_of_subinterval) {
      d5::mvmaxc(i) = r;
      d5::mvmeac(i) = r;
      d5::mvxtpc(i) = ' ';
    } else {
      d5::mvmaxc(i) = std::max(d5::mvmaxc(i), r);
      d5::mvmeac(i) = (r * cstepl + d5::mvmeac(i) * prlen) / (prlen + cstepl);
    }
  }
}

void kvcrmv(bool autacc, bool accok, bool accstp, i32 ksint, double done_before, double this_length,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCRMV");
  const i32 kxcol = d5::kxcol;
  if (ksint == 1) {
    for (i32 i = 1; i <= kxcol; ++i) {
      d5::mvmaxp(i) = d5::mvmaxc(i);
      d5::mvmeap(i) = d5::mvmeac(i);
    }
  } else if (!autacc || accok || accstp) {
    for (i32 i = 1; i <= kxcol; ++i) {
      const float pastmv = d5::mvmeap(i), thismv = d5::mvmaxc(i);
      if (d5::mvxtpc(i) == 'b' && thismv > probvl * pastmv) {
        const std::string name = owner_name("KVCRMV", i, errmes);
        if (vz::is_error(errmes)) return;
        vz_output::vz_to_out('t', 0, " %%Convergence problem with ", name, ".");
        vz_output::vz_to_out('t', 0, "  [This subinterval moved by ", real(thismv), ". Previous average is ",
                             real(pastmv), ".]");
        d5::mvsint(i) = ksint;
      }
      if (thismv > pastmv) d5::mvmaxp(i) = d5::mvmaxc(i);
      d5::mvmeap(i) = static_cast<float>((static_cast<double>(d5::mvmeap(i)) * done_before +
                                          static_cast<double>(d5::mvmeac(i)) * this_length) /
                                         (this_length + done_before));
    }
  }
  if (autacc && accstp) termination::stop("KVCRMV", "E-Insufficient accuracy", termination::user_err_id, errmes);
}

void kvwmve(vz::errmes_t& errmes) {
  VZ_ROUTINE("KVWMVE");
  bool any = false;
  for (i32 i = 1; i <= d5::kxcol; ++i) {
    if (d5::mvsint(i) <= 0) continue;
    if (!any) {
      vz_output::vz_to_out('t', 0, "%%WARNING. One or more convergence problems have been reported;\\\\n",
                           " search for '%%Convergence problem' in your log file to see them.");
      termination::vzwrn("in", 1, "convergence");
      any = true;
    }
    const std::string name = owner_name("KVWMVE", i, errmes);
    if (vz::is_error(errmes)) return;
    vz_output::vz_to_out('t', 0, " %% ", name, " in subinterval number ", std::to_string(d5::mvsint(i)), ".");
    domain_checks::note_movement(i);
  }
  if (any) errmes = "W-Convergence problems";
}
