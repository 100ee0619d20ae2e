#include "closure/terminal_components.hpp"

#include <algorithm>
#include <string>

#include "closure/compact_print.hpp"
#include "closure/named_components.hpp"
#include "command/component_numbers.hpp"
#include "core/consistency_checks.hpp"
#include "core/ftext.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "run/answers.hpp"
#include "run/typed_answers.hpp"

namespace {

using vz_output::say;
std::string num(std::int64_t v) { return std::to_string(v); }
std::int32_t iat(std::span<const std::int32_t> s, std::int64_t p) { return s[static_cast<std::size_t>(p - 1)]; }

}  // namespace

void clcmp(char action, std::string_view line, std::int32_t dcomp, std::string_view dname,
           std::span<std::int32_t> comp, std::int32_t skip, std::int32_t ntot, std::int32_t& nsofar, bool& ok,
           bool& isinc, bool& fndend, std::int32_t& endpos, bool endni, bool endsco, bool dupok,
           vz::errmes_t& errmes) {
  clcmp2(action, line, false, " ", 0, dcomp, dname, comp, skip, ntot, nsofar, ok, isinc, fndend, endpos, endni, endsco,
         dupok, errmes);
}

void rdcmp(std::int32_t dcomp, std::string_view dname, std::span<std::int32_t> comp, std::int32_t ntot,
           std::int32_t skip, std::int32_t llinew, vz::text_field reply, vz::errmes_t& errmes) {
  VZ_ROUTINE("RDCMP");
  tstlei(1, llinew, "E 1 105", errmes);
  if (vz::is_error(errmes)) {
    termination::error_stop("RDCMP", errmes.view(), termination::user_err_id);
    return;
  }
  std::int32_t width = llinew;
  if (llinew > 200) {
    say("\\\\n %%WARNING from routine 'RDCMP'.\\\\n Only the first 200 characters per line will be read.\\\\n");
    termination::vzwrn("in", 1);
    errmes = "W-INPUT LINE SHORTENED IN RDCMP";
    width = 200;
  }
  std::int32_t nsofar = 0;
  bool first = true;
  do {
    std::string line(static_cast<std::size_t>(width), ' ');
    vzincs(line, errmes);
    const auto len = std::max<std::size_t>(vz::trim_right(line).size(), 1);
    bool ok = false, isinc = true, fndend = false;
    std::int32_t endpos = 0;
    clcmp(first ? 's' : 'c', std::string_view(line).substr(0, len), dcomp, dname, comp, skip, ntot, nsofar, ok, isinc,
          fndend, endpos, false, false, false, errmes);
    first = false;
    if (!ok) {
      reply.assign("no");
      return;
    }
  } while (nsofar < ntot);
  reply.assign("ok");
}

void chgcn(std::string_view vname, std::int32_t ncomp0, std::string_view desc, std::int32_t mmcomp,
           std::string_view dname, std::int32_t skcomp, std::span<std::int32_t> comps, std::int32_t llinew,
           std::int32_t& ncmp, bool& doneok, vz::errmes_t& errmes) {
  const std::string name(vz::trim_right(vname)), d(vz::trim_right(desc));
  say("\\\\n Type in the NUMBER of components of '" + name + "' you wish to set " + d + ".");
  vzbet(1, ncomp0, ncmp, errmes);
  say("\\\\n Type in the " + num(ncmp) + " ACTUAL COMPONENT(S) of '" + name + "' you wish to set " + d + ".");
  vz::ftext<2> reply;
  rdcmp(mmcomp, dname, comps, ncmp, skcomp, llinew, reply, errmes);
  doneok = reply != "no";
}

void chsome(std::string_view olddes, std::string_view newdes, std::int32_t nvar, const vz::text_array& var,
            std::span<const std::int32_t> vectle, std::span<const std::int32_t> colbf,
            std::span<const std::int32_t> orignu, std::int32_t mmlist, std::int32_t totino,
            std::span<const std::int32_t> origli, std::int32_t dbset, std::span<const char> bset, std::int32_t dsset,
            std::span<char> sset, std::int32_t llinew, std::span<std::int32_t> finaln, std::int32_t mmcomp,
            std::string_view dname, std::int32_t skcomp, std::span<std::int32_t> comps, bool& doneok,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("CHSOME");
  bool fullpr = true;
  vzfprt(fullpr, errmes);
  const std::string od(vz::trim_right(olddes)), nd(vz::trim_right(newdes));
  say("\\\\n What follows is a list of all the " + od + " variables.");
  if (fullpr) {
    say("\\\\n In each case type:     a, s or n     and RETURN\\\\n depending on whether you wish  ALL, SOME or NONE  "
        "of the");
    say(" " + od + " components of this variable to\\\\n  be " + nd + ".");
    say(" (Alternatively, type:   w   and RETURN  to find out  which are the ");
    say("  " + od + " components of this variable.");
  } else {
    say("   In each case enter A(ll)/S(ome)/N(one)/W(hich) to say which \\\\n     are to be " + nd + ".");
  }
  say("");
  std::int32_t nlistu = 0;  // entries of origli of the variables before m
  for (std::int32_t m = 1; m <= nvar; ++m) {
    const std::int32_t old = iat(orignu, m);
    if (old == 0) {
      finaln[static_cast<std::size_t>(m - 1)] = 0;
      continue;
    }
    const std::string name(vz::trim_right(var(m)));
    say(name);
    for (;;) {
      vz::ftext<1> answer;
      ansck(answer, "asnw", errmes);
      const char a = answer.at(1);
      if (a == 'n') {
        finaln[static_cast<std::size_t>(m - 1)] = 0;
        break;
      }
      if (a == 'w') {
        avlc(olddes, nvar, m, var, vectle, orignu, mmlist, totino, origli, nlistu, llinew, errmes);
        say(" Now enter a response  (a/s/n)  for variable '" + name + "'.");
        continue;
      }
      bool ok = true;
      std::int32_t number = 0;
      if (a == 's') chgcn(name, old, newdes, mmcomp, dname, skcomp, comps, llinew, number, ok, errmes);
      if (ok) {
        std::int32_t vnum = 0, nadd = 0, notnew = 0;
        chai1v({nvar, vectle, var, colbf, olddes, newdes, dbset, 0, bset, dsset, 0, sset}, name, a, 'y', 't', vnum,
               mmcomp, skcomp, number, comps, true, 'y', orignu, finaln, llinew, nadd, notnew, ok, errmes);
        if (ok) tsteqi(vnum, m, "E 1 200", errmes);
      }
      if (ok) {
        doneok = true;
        break;
      }
      bool isrec = false;
      vzrec(isrec, errmes);
      if (vz::is_error(errmes)) {
        termination::error_stop("CHSOME", errmes.view(), termination::user_err_id);
        return;
      }
      if (!isrec) {
        termination::error_stop("CHSOME", errmes.view(), termination::inp_non_recov_err_id);
        return;
      }
      say(" Please enter the information for variable '" + name + "' again.");
      say(" Begin by entering again the response (a/s/n/w) for this variable.");
    }
    if (old < iat(vectle, m)) nlistu += old;
  }
}

void avlc(std::string_view desc, std::int32_t, std::int32_t wanted, const vz::text_array& var,
          std::span<const std::int32_t> vectle, std::span<const std::int32_t> comp, std::int32_t mmlist,
          std::int32_t, std::span<const std::int32_t> list, std::int32_t nlistu, std::int32_t llinew,
          vz::errmes_t& errmes) {
  const std::int32_t n = iat(comp, wanted), t = iat(vectle, wanted);
  tstlei(1, n, "E 1 110", errmes);
  tstlei(n, t, "E 1 120", errmes);
  if (vz::is_error(errmes)) {
    termination::error_stop("AVLC", errmes.view(), termination::user_err_id);
    return;
  }
  const std::string name(vz::trim_right(var(wanted)));
  const std::string d(vz::trim_right(desc));
  say("");
  if (n == t) {
    if (!d.empty() && d != "original") {
      say(" All " + num(t) + " components of variable '" + name + "' are\\\\n     " + d + ".");
    } else {
      say(" Variable '" + name + "' has " + num(t) + " components.");
    }
  } else {
    say(" Just " + num(n) + " of the " + num(t) + " components of variable '" + name + "' are\\\\n   " + d +
        ". These are components numbered:");
    prcmp(0, mmlist, list, n, nlistu, llinew, errmes);
  }
  say("");
}
