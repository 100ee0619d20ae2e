#include "simulation/automatic_accuracy.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "command/option_settings.hpp"
#include "command/run_areas.hpp"
#include "core/clocks.hpp"
#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "memory/dxinc5.hpp"
#include "run/open_files.hpp"
#include "simulation/multistep_support.hpp"

namespace {

using i32 = std::int32_t;
namespace d5 = dxinc5;
constexpr std::string_view nl = "\\\\n";

std::string real(double v) { return multistep::real_text(v); }
std::string integer(i32 v) { return multistep::int_text(v); }

// Cuts the XAC file back to the report of the subinterval being redone: before the line holding
// "Method." (subinterval 1) or the ksint-th line holding " for SUBINTERVAL number ", or at its end.
// False after a stop.
bool cut_back_xac(i32 unit, i32 ksint, bool rtsiok, vz::errmes_t& errmes) {
  vzrew(unit, errmes);
  std::string line;
  i32 seen = 0;
  for (;;) {
    const i32 ios = vz::io::read_line(unit, line);
    if (ios == vz::io::ios_end_of_file) {
      if (rtsiok) {
        termination::stop("KVACOK", "E-Problem backing up on XAC file", termination::prog_err_id, errmes);
        return false;
      }
      return true;
    }
    if (ios != 0) {
      errmes = "E-Error reading the XAC file";
      termination::error_stop("KVACOK", errmes.view(), termination::read_err_id, ios, unit);
      return false;
    }
    if (line.size() > 128) line.resize(128);
    const bool found = ksint == 1 ? line.find("Method.") != std::string::npos
                                  : line.find(" for SUBINTERVAL number ") != std::string::npos && ++seen == ksint;
    if (found) break;
  }
  vzbsp(unit, 1, errmes);
  vz::io::endfile(unit);
  return !vz::is_error(errmes);
}

// One line appended to the AAL file for an accepted subinterval.
void aal_line(i32 ksint, float percent, vz::errmes_t& errmes) {
  i32 unit = 0;
  vzuni2("new", unit, "AALFIL", errmes);
  bool ok = false;
  opflpn(unit, kvaal1::aalfil.trimmed(), "wro", "formatted", ok, errmes);
  if (!ok) {
    vzunit("end", unit, errmes);
    return termination::stop("KVACOK", "E-Could not open AAL file", termination::user_err_id, errmes);
  }
  bool endok = false;
  endseq(unit, "formatted", endok, errmes);
  if (!endok) {
    clseq(unit, "keep", errmes);
    return termination::stop("KVACOK", "E-Could not go to end of AAL file", termination::user_err_id, errmes);
  }
  vz::ftext<8> now;
  vztime(now, errmes);
  vz_output::vz_to_out('f', unit, " Subinterval ", integer(ksint), ". Completed ", real(percent), " percent. ",
                       now.view());
  clseq(unit, "keep", errmes);
}

}  // namespace

void kvacok(i32 ksint, i32 ksinta, const accuracy_settings& acc, double& sidone, double& silen, double& sitot,
            std::span<const i32> dnpfig, std::span<const i32> vnpfig, bool rtsiok, std::string_view method,
            bool& accok, bool& accstp, accuracy_test_settings& tests, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVACOK");
  accstp = false;
  const float osilen = static_cast<float>(silen);
  const bool path = vz::trim_right(method) == "path";
  bool measured = false, untested = false;
  float pcok = 100.0F;
  if (!path) {
    if (!rtsiok) {
      accok = false;
    } else {
      measured = true;
      i32 machf = 6;
      vzbnf1("machf", machf, errmes);
      const bool data = acc.acctst == 'd' || acc.acctst == 'b', solution = acc.acctst == 's' || acc.acctst == 'b';
      i32 total = 0, numok = 0;
      for (i32 k = 0; k <= machf; ++k) {
        const i32 n =
            (data ? dnpfig[static_cast<std::size_t>(k)] : 0) + (solution ? vnpfig[static_cast<std::size_t>(k)] : 0);
        total += n;
        if (k >= acc.accfig) numok += n;
      }
      untested = total < 1 || !(data || solution);
      if (!untested) pcok = static_cast<float>(static_cast<float>(numok) * 100.0F / static_cast<float>(total));
      bool passed = pcok >= acc.accpc;
      const std::string deemed = " [This subinterval deemed not sufficiently accurate (command line).]";
      if (tests.fail_si_set && tests.fail_si == ksint && !tests.fail_si_done) {
        tests.fail_si_done = true;
        if (passed) vz_output::say(deemed);
        passed = false;
      } else if (!tests.fail_si_set && tests.fail_sia_set && passed && tests.fail_sia == ksinta) {
        vz_output::say(deemed);
        passed = false;
      }
      if (passed && tests.fail_last_set && sidone + silen >= 0.999995F && !tests.fail_last_done) {
        tests.fail_last_done = true;
        vz_output::say(" [This subinterval (would have been the last) deemed" + std::string(nl) +
                       "  not sufficiently accurate (command line).]");
        passed = false;
      }
      accok = passed;
    }
  }
  const std::string not_sufficient =
      std::string(nl) + " Accuracy for subinterval " + integer(ksint) + " not sufficient - accuracy was " + real(pcok) +
      " percent.";
  auto completed = [&] {
    vz_output::say(" [Have completed about " + real(static_cast<float>(100.0 * sidone)) +
                   " percent of the simulation.]");
  };

  if (accok) {
    if (!path) {
      if (untested) {
        // Nothing was tested: accepted, but no accuracy is claimed.
        vz_output::say(std::string(nl) + " %%WARNING. Nothing was tested for accuracy in subinterval " +
                       integer(ksint) + "," + std::string(nl) +
                       "  so it is accepted without its accuracy being known.");
        termination::vzwrn("in", 1, "accuracy");
      } else {
        vz_output::say(std::string(nl) + " Accuracy for subinterval " + integer(ksint) +
                       " is sufficient - accuracy was " + real(pcok) + " percent.");
      }
      float f =
          kvdebg::debg(55) != 0 ? 1.0F + 2.0F * (pcok - acc.accpc) / acc.accpc : 1.0F + (pcok - acc.accpc) / 100.0F;
      if (f > 2.0F || std::isnan(f)) f = 2.0F;
      silen *= f;
      if (acc.accpc == 100.0F) silen *= 1.02F;
    } else {
      silen *= 1.2F;
    }
  } else if (osilen <= acc.minsil) {
    if (acc.minsfl == 's') {
      if (measured) vz_output::say(not_sufficient);
      completed();
      vz_output::say(std::string(nl) + " %% Stopping since this subinterval not ok yet it has" + std::string(nl) +
                     "  minimum allowed length." + std::string(nl) +
                     "  (Does this simulation really have a solution?)");
      accstp = true;
      return;
    }
    if (acc.minsfl != 'c') return termination::stop("KVACOK", "E-Unexpected MINSFL", termination::prog_err_id, errmes);
    accok = true;
    if (sitot + silen <= 1.0)
      vz_output::say(" Accepting these results (even though this interval not really successful)" + std::string(nl) +
                     "  since this subinterval had minumum allowed length." + std::string(nl) +
                     " [Keeping subinterval length at " + real(silen) + " (minimum allowed).]");
  } else {
    if (measured) {
      const float ratio = pcok / acc.accpc;
      silen = std::max(silen / 2.5, static_cast<double>(ratio) * silen / 1.5);
    } else {
      silen = 0.6F * silen;
    }
    if (static_cast<float>(silen) <= acc.minsil) silen = acc.minsil;
    if (measured) vz_output::say(not_sufficient);
    if (osilen > static_cast<float>(silen))
      vz_output::say(" Reducing subinterval length from " + real(osilen) + " to " + real(silen) + ".");
    completed();
    sitot = sidone + silen;
    if (!path) {
      for (i32 i = 1; i <= d5::kxcol; ++i) d5::endsol(i) = d5::pndsol(i);
      if (kvlg1::slxop && kvdebg::debg(75) == 0) {
        if (!cut_back_xac(kvun1::slxun, ksint, rtsiok, errmes)) return;
        if (static_cast<float>(silen) < osilen)
          vz_output::vz_to_out('f', kvun1::slxun, " [Next subinterval was redone. Subinterval length reduced to ",
                               real(silen), ".]", nl);
      }
    }
    accok = false;
    return;
  }

  // An accepted subinterval.
  sidone = sitot;
  const float percent = sidone < 1.0 ? static_cast<float>(100.0 * sidone) : 100.0F;
  if (sidone < 1.0) {
    vz_output::say(" (Now have completed an interval of length " + real(sidone) + "," + std::string(nl) +
                   "  which means about " + real(percent) + " percent of the simulation is done.)");
  } else {
    vz_output::say(" (Now have completed the whole simulation.)");
  }
  if (kvaal2::doaal) aal_line(ksint, percent, errmes);
  if (vz::is_error(errmes) || sidone >= 1.0) return;
  sitot = sidone + silen;
  if (sitot > 1.0) {
    sitot = 1.0;
    silen = 1.0 - sidone;
    vz_output::say(" Subinterval length set at " + real(silen) + " (hopefully the last subinterval).");
  } else if (silen > osilen) {
    vz_output::say(" Increasing subinterval length from " + real(osilen) + " to " + real(silen) + ".");
  }
  if (!path) {
    if (kvlg1::pnsop) {
      kvceps(true, true, ksint, errmes);
    } else {
      for (i32 i = 1; i <= d5::kxcol; ++i) d5::pndsol(i) = d5::endsol(i);
    }
  }
}

void kvceps(bool autacc, bool accok, i32 ksint, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCEPS");
  if (!kvlg1::ensop || !kvlg1::pnsop)
    return termination::stop("KVCEPS", "E - ENSUN,PNSUN not open", termination::user_err_id, errmes);
  const i32 kxcol = d5::kxcol, blocks = d5::nsubto + 1;
  auto number = [&](i32 s) { return s == blocks ? 0 : s; };
  if (ksint == 1 && !accok) {
    for (i32 i = 1; i <= kxcol; ++i) d5::pndsol(i) = 0.0F;
    vzrew(kvun1::pnsun, errmes);
    for (i32 s = 1; s <= blocks; ++s) {
      if (!multistep::put_ints("KVCEPS", kvun1::pnsun, {number(s), 0}, errmes)) return;
      multistep::put_reals(kvun1::pnsun, d5::pndsol.data(), kxcol, errmes);
    }
    return;
  }
  if (autacc && !accok) return;
  vzrew(kvun1::ensun, errmes);
  vzrew(kvun1::pnsun, errmes);
  const i32 label = autacc ? ksint : ksint - 1;
  for (i32 s = 1; s <= blocks; ++s) {
    i32 head = 0;
    if (!multistep::get_ints("KVCEPS", kvun1::ensun, std::span<i32>(&head, 1), errmes)) return;
    if (head != number(s))
      return termination::stop("KVCEPS", "E-Unexepcted SubtNoRead (ENSUN)", termination::prog_err_id, errmes);
    i32 n = 0;
    multistep::get_reals(kvun1::ensun, d5::pndsol.data(), static_cast<i32>(d5::pndsol.size()), "MBNCOL", n, errmes);
    if (vz::is_error(errmes)) return;
    if (n != kxcol)
      return termination::stop("KVCEPS", "E-Expect KXCOL values on ENSUN", termination::prog_err_id, errmes);
    if (!multistep::put_ints("KVCEPS", kvun1::pnsun, {number(s), label}, errmes)) return;
    multistep::put_reals(kvun1::pnsun, d5::pndsol.data(), kxcol, errmes);
  }
}
