#include "closure/shock_setup.hpp"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "closure/closure_tables.hpp"
#include "closure/component_lists.hpp"
#include "closure/shock_statements.hpp"
#include "closure/shock_work_file.hpp"
#include "closure/terminal_choice.hpp"
#include "closure/terminal_shocks.hpp"
#include "command/run_areas.hpp"
#include "core/ftext.hpp"
#include "core/int_helpers.hpp"
#include "core/kvdebg.hpp"
#include "core/names.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/text_array.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "core/zeroed_allocator.hpp"
#include "headerarray/ha_close.hpp"
#include "manref/vzmanref.hpp"
#include "memory/dxinc5.hpp"
#include "model/dxinc1.hpp"
#include "model/dxinc6.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"

namespace {

constexpr std::int32_t prog = termination::prog_err_id;
constexpr std::int32_t user = termination::user_err_id;
const char* const me = "KVSHK";

using vz_output::say;

template <class T>
std::span<T> first(vz::farray<T>& a, std::int64_t n) {
  return std::span<T>(a.data(), static_cast<std::size_t>(std::clamp<std::int64_t>(n, 0, a.size())));
}
template <std::size_t N>
vz::text_array names(const vz::farray<vz::ftext<N>>& a, std::int64_t n) {
  return vz::text_array(a.size() == 0 ? nullptr : a.data()->data(), N, std::clamp<std::int64_t>(n, 0, a.size()));
}

}  // namespace

void kvshk(std::string_view caller, std::int32_t swkun, bool szendn, std::int32_t numucs, std::int32_t npassa,
           std::int32_t shun, bool pgdocp, std::int32_t nsint, bool autac0, bool ssinav, std::int32_t& lfnowr,
           char& lffowr, std::int32_t wrun, std::int32_t wrfsno, bool wrshk, bool autshk, bool usenwt,
           vz::errmes_t& errmes) {
  VZ_ROUTINE("KVSHK");
  namespace d1 = dxinc1;
  namespace d5 = dxinc5;
  const std::int32_t dimcpap = d5::mmncol;
  if (!szendn) return termination::stop(me, "E-Expect SZENDN true", prog, errmes);
  bool isrec = false, iscmdf = false;
  vzrec(isrec, errmes);
  vzcmdf(iscmdf, errmes);
  // The file the data actions last opened for writing is closed and kept.
  if (lfnowr != 0) {
    if (lffowr == 'h') {
      clnwhf(wrun, "keep", errmes);
    } else {
      clseq(wrun, "keep", errmes);
    }
    if (kxkvcom1::afs.allocated() && lfnowr >= 1 && lfnowr <= kxkvcom1::afs.ubound(1) && wrfsno >= 1 && wrfsno <= kxkvcom1::afs.ubound(2))
      kxkvcom1::afs(lfnowr, wrfsno) = wrfsno >= 3 && wrfsno <= 7 ? "d" : "k";
    lfnowr = 0;
    lffowr = ' ';
  }
  const std::int32_t numcvc = d1::numcvc;
  std::int32_t tcol = 0;
  if (numcvc > 0) inttot(numcvc, numcvc, first(d1::cvcncp, numcvc), tcol, errmes);
  const std::int32_t dset = std::max(tcol, 1);
  std::vector<char> bigset(static_cast<std::size_t>(dset), ' '), subset(bigset);
  // The components' work list is sized by the longest variable: zero pages, touched only as far
  // as a statement's components reach.
  std::vector<std::int32_t, vz::zeroed_allocator<std::int32_t>> cmpwk1(static_cast<std::size_t>(std::max(d5::mmcomp, 1)));
  const vz::text_array cvcnam = names(d1::cvcnam, numcvc);
  const std::span<const std::int32_t> cvcncp = first(d1::cvcncp, numcvc);
  const std::span<std::int32_t> shcomp = first(d1::shcomp, numcvc);
  const std::span<float> shock = first(d5::shock, d5::mmshk);
  const std::int32_t mmshk = static_cast<std::int32_t>(shock.size());
  vz::ftext<512> shfile;

  // The shocked components and their values.
  for (;;) {
    dxinc6::setupssi4(errmes);
    vz::closure_tables t = vz::condensed_tables();
    t.ssinav = ssinav;
    if (iscmdf) {
      say("");
      say(" SHOCKS");
      say(" ------");
      say("");
      cmchsh(caller, numcvc, cvcnam, cvcncp, names(d1::cvctp, numcvc), names(d1::cvcvpqtype, numcvc),
             kvbas1::autohomosimtodo, numucs, d5::mmlist, "MMLIST",
             {first(d1::excmp, numcvc), d5::texlst, first(d5::exlst, d5::mmlist)},
             {shcomp, d5::tshlst, first(d5::shlst, d5::mmlist)}, d5::tshock, mmshk, "MMSHK", shock, shun, shfile, dset,
             bigset, dset, subset, {static_cast<std::int32_t>(cmpwk1.size()), "MMCOMP", 0, cmpwk1, {}}, t, autshk,
             errmes);
    } else {
      std::int32_t totalc = 0, nvch = 0;
      std::vector<std::int32_t> vord(1, 0);
      chss("exogenous", "shocked", "am1fsLw", numcvc, cvcnam, cvcncp, d5::mmlist, "MMLIST", first(d1::excmp, numcvc),
           d5::texlst, first(d5::exlst, d5::mmlist), shcomp, d5::tshlst, first(d5::shlst, d5::mmlist), totalc, 80,
           dset, bigset, dset, subset, t, false, 1, vord, nvch, errmes);
      d5::tshock = 0;
      for (const std::int32_t n : shcomp) d5::tshock += n;
      if (d5::tshock > mmshk) {
        say("");
        say(" **STOP because must increase parameter MMSHK (declared in subroutine SSEQB) to at least " +
            std::to_string(d5::tshock) + ".");
        say(" (Total number of variables shocked is " + std::to_string(d5::tshock) + ".)");
        say("");
        return termination::stop(me, "E-MMSHK too small", user, errmes);
      }
      pzshk(numcvc, cvcnam, cvcncp, shcomp, mmshk, d5::tshock, shock, shun, shfile, errmes);
    }
    dxinc6::deallssi4(errmes);
    if (vz::is_error(errmes)) return;
    // Variables of no change type cannot be shocked over several steps.
    if (!(d5::nmstsl > 1 || npassa > 1)) break;
    bool refused = false;
    for (std::int32_t v = 1; v <= numcvc && !refused; ++v) {
      const char tp = d1::cvctp(v).view()[0];
      if (tp == 'n' || tp == 'p' || tp == 'c' || shcomp[static_cast<std::size_t>(v - 1)] == 0) continue;
      say(" Variable '" + std::string(vz::trim_right(cvcnam(v))) + "' is of unspecified type, and so");
      say("  cannot be shocked in a multi-step simulation.");
      refused = true;
    }
    if (!refused) break;
    if (!isrec)
      return termination::stop(me, "E-Unspecified type shocked in multi-step simulation",
                               termination::inp_non_recov_err_id, errmes);
    say("");
    say(" Please re-specify the shocks.");
  }

  // Zero shocks dropped.
  if (kvdebg::debg(97) == 0) {
    ssltc('y', 'n', shcomp, first(d5::shlst, d5::mmlist), cvcncp, tcol, numcvc, std::max(d5::mmlist, 1), dset, 1,
          subset, errmes);
    std::int32_t oshpos = 0, ntsh = 0, csofar = 0;
    bool nonzero = false;
    for (std::int32_t c = 0; c < tcol; ++c, ++csofar) {
      char& m = subset[static_cast<std::size_t>(c)];
      if (m != 'y') continue;
      ++oshpos;
      if (oshpos > d5::tshock) break;
      const float s = shock[static_cast<std::size_t>(oshpos - 1)];
      if (s != 0.0F) {
        shock[static_cast<std::size_t>(ntsh++)] = s;
        nonzero = true;
      } else {
        m = 'n';
      }
    }
    if (oshpos != d5::tshock || csofar != tcol)
      return termination::stop(me, "E-OSHPOS or CSOFAR problem", prog, errmes);
    if (nonzero) {
      std::int32_t col = 0;
      for (std::int32_t v = 1; v <= numcvc; ++v) {
        std::int32_t n = 0;
        for (std::int32_t j = 0; j < cvcncp[static_cast<std::size_t>(v - 1)]; ++j)
          if (subset[static_cast<std::size_t>(col + j)] == 'y') ++n;
        shcomp[static_cast<std::size_t>(v - 1)] = n;
        col += cvcncp[static_cast<std::size_t>(v - 1)];
      }
      d5::tshock = ntsh;
      ssctl('y', dset, 1, subset, numcvc, cvcncp, numcvc, 0, shcomp, d5::mmlist, "MMLIST", 0,
            first(d5::shlst, d5::mmlist), d5::tshlst, errmes);
      std::int32_t total = 0;
      for (const std::int32_t n : shcomp) total += n;
      if (total != d5::tshock) return termination::stop(me, "E-SHCOMP,TSHOCK problem", prog, errmes);
      say("(Total number of nonzero shocks is " + std::to_string(d5::tshock) + ".)");
    }
  }

  // The Newton shock.
  if (usenwt) {
    bool found = false;
    std::int32_t pos = 0;
    if (numcvc > 0) gicfd("$del_Newton", numcvc, cvcnam, 1, numcvc, found, pos, errmes);
    if (!found) {
      say("");
      say(" %% The Newton variable \"$del_Newton\" is not in the model.");
      say("   Did you use option NWT when you ran KAVRO?");
      vzmanref::manreftt("vzd3.7.6", "[See section 7.6 of VZD-3.]", errmes);
      return termination::stop(me, "E-Newton variable not found", user, errmes);
    }
    if (shcomp[static_cast<std::size_t>(pos - 1)] > 0)
      return termination::stop(me, "E-Newton variable should not be shocked", prog, errmes);
    std::int32_t nbef = 0;
    for (std::int32_t v = 1; v < pos; ++v) nbef += shcomp[static_cast<std::size_t>(v - 1)];
    incpar(d5::tshock + 1, mmshk, "MMSHK", errmes);
    if (vz::is_error(errmes)) return;
    shcomp[static_cast<std::size_t>(pos - 1)] = 1;
    for (std::int32_t i = d5::tshock; i > nbef; --i) shock[static_cast<std::size_t>(i)] = shock[static_cast<std::size_t>(i - 1)];
    shock[static_cast<std::size_t>(nbef)] = 0.0F;
    ++d5::tshock;
  }

  if (wrshk) vz::write_shock_work_file(swkun, errmes);

  // The closure and shock flags kept for a simulation with complementarities.
  if (pgdocp && (nsint > 1 || autac0)) {
    if (dimcpap < tcol) {
      say("DimCPAP=" + std::to_string(dimcpap) + " is too small. Needs to be at least TCOL=" + std::to_string(tcol));
      return termination::stop(me, "E-DimCPAP too small", prog, errmes);
    }
    ssltc('x', 'n', first(d1::excmp, numcvc), first(d5::exlst, d5::mmlist), cvcncp, tcol, numcvc,
          std::max(d5::mmlist, 1), dimcpap, 1, first(d5::cpxnap, dimcpap), errmes);
    ssltc('y', 'n', shcomp, first(d5::shlst, d5::mmlist), cvcncp, tcol, numcvc, std::max(d5::mmlist, 1), dimcpap, 1,
          first(d5::cpshap, dimcpap), errmes);
  }
}
