#include "simulation/newton_report.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "command/option_settings.hpp"
#include "core/ftext.hpp"
#include "core/io_errors.hpp"
#include "core/m_str.hpp"
#include "core/names.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "manref/vzmanref.hpp"
#include "model/psimmod1.hpp"
#include "model/storage_hooks.hpp"
#include "simulation/multistep_support.hpp"

namespace {

using i32 = std::int32_t;
const std::string nl = "\\\\n";

std::string real(double v) { return multistep::real_text(v); }

std::string row_name(i32 row, vz::errmes_t& errmes) {
  vz::ftext<256> name;
  i32 len = 0;
  vzeqn1(row, name, len, errmes);
  return std::string(vz::trim_right(name.view().substr(0, static_cast<std::size_t>(std::clamp(len, 0, 256)))));
}

void reference(vz::errmes_t& errmes) { vzmanref::manreftt("vzd3.12.6.1", "[See Section 12.6.1 of VZD-3.]", errmes); }

}  // namespace

void kvrele(i32 kstep, i32 /*newtcn*/, i32 ksint, std::string_view newtan, i32 /*mmnz1*/,
            std::span<const float> /*eqcoef*/, i32 /*mmncol*/, std::span<const i32> /*colptr*/, i32 /*totcol*/,
            i32 numcvc, const vz::text_array& cvcnam, std::span<const i32> cvcncp, std::span<const i32> /*eqrow*/,
            i32 /*mmnz*/, i32 /*newterr_dim*/, std::span<float> newterr, i32 totrow, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVRELE");
  bool found = false;
  i32 pos = 0;
  gicfd("$del_Newton", numcvc, cvcnam, 1, numcvc, found, pos, errmes);
  if (!found) {
    vz_output::say(" Variable $del_newton not found.");
    return;
  }
  if (cvcncp[static_cast<std::size_t>(pos - 1)] != 1) return;
  const std::string heading = psimmod1::postsimjob ? "Final Newton error terms (based on updated data)."
                              : vz::trim_right(newtan) == "n"
                                  ? "Newton error terms (as at the start of this Newton correction step)."
                              : kstep != 1 ? "Newton error terms (as at the start of this simulation step)."
                              : ksint == 1 ? "Newton error terms (based on initial data)."
                                           : "Newton error terms (at the start of this subinterval).";
  vz_output::say(nl + " " + heading);
  float sumabs = 0.0F, sumsq = 0.0F, largest = 0.0F;
  i32 largest_row = 0;
  for (i32 i = 1; i <= totrow; ++i) {
    const float t = newterr[static_cast<std::size_t>(i - 1)];
    if (std::fabs(t) > newtr::nwtres)
      vz_output::say(" Newton error = " + real(t) + " in equation\\\\b " + row_name(i, errmes) + ".");
    sumabs += std::fabs(t);
    sumsq += t * t;
    if (std::fabs(t) > largest) {
      largest = std::fabs(t);
      largest_row = i;
    }
  }
  vz_output::say(" Sum of absolute values of the del_Newton terms is " + real(sumabs) + "." + nl +
                 "  The norm of this del_Newton terms vector is " + real(std::sqrt(sumsq)) + ".");
  if (largest_row > 0)
    vz_output::say(" Largest $del_Newton term is in equation\\\\b " + row_name(largest_row, errmes) + "." + nl +
                   " The $del_newton term in this is " + real(newterr[static_cast<std::size_t>(largest_row - 1)]) +
                   ".");
}

void pzrens(i32 nwens, bool autacc, i32 nwensalloksubint, vz::errmes_t& errmes) {
  VZ_ROUTINE("PZRENS");
  const std::string d = nl + " The more of these not satisfied warnings there are," + nl +
                        "   the more likely it is that the solution is not valid," + nl +
                        "  indeed that one or more of the LHS matrices is not really invertible.";
  auto a = [&](i32 n) {
    vz_output::say(nl + " %%WARNING. There have been " + std::to_string(n) + " warnings about" + nl +
                   "  equations not being satisfied very accurately.");
  };
  if (!autacc) {
    if (nwensalloksubint != 0) {
      errmes = "E-Expect NWENSAllOKSubint=0";
      peretm("PZRENS", errmes.view());
      return;
    }
    if (nwens <= 0) return;
    a(nwens);
    vz_output::say(d);
    reference(errmes);
  } else {
    if (nwens <= 0) return;
    if (nwensalloksubint == nwens) {
      a(nwens);
      vz_output::say(d);
    } else if (nwensalloksubint > 0) {
      vz_output::say(nl + " %%WARNING. There have been " + std::to_string(nwensalloksubint) + " warnings about" + nl +
                     "   equations not being satisfied very accurately in" + nl +
                     "   subintervals which were not redone.");
      vz_output::say(nl + " There were also " + std::to_string(nwens - nwensalloksubint) +
                     " such warnings in subintervals which" + nl + "  were redone. You can ignore warnings in these" +
                     nl + "  redone subintervals since redone subintervals do not affect the solution.");
      vz_output::say(d);
    } else {
      vz_output::say(nl + " %%" + "INFORMATION. Although there have been " + std::to_string(nwens) + " warnings about" +
                     nl + "  equations not being satisfied very accurately, all" + nl +
                     "  such warnings were in subintervals which were redone.");
      vz_output::say(" So you can ignore all of these warnings since redone" + nl +
                     "  subintervals do not affect the solution.");
    }
    reference(errmes);
  }
  const i32 counted = autacc ? nwensalloksubint : nwens;
  if (counted > 100) {
    vz_output::say(nl + " %% Because of the large number of not satisfied" + nl +
                   "   warnings, this program is ending with a fatal error." + nl +
                   "  However ALL output files have been generated, so" + nl +
                   "   otherwise it is as if no error occurred.");
    vz_output::say(" %% We suggest you check your results VERY CAREFULLY" + nl +
                   "   since it is possible (even likely) they are not meaningful.");
    errmes = "E-Too many equations not well satisfied";
    peretm("PZRENS", errmes.view());
  }
}
