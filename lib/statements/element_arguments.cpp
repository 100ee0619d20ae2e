#include "statements/element_arguments.hpp"

#include <string>

#include "core/int_helpers.hpp"
#include "core/m_str.hpp"
#include "core/names.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "manref/vzmanref.hpp"
#include "model/dxinc1.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "model/storage_hooks.hpp"
#include "statements/element_file.hpp"
#include "statements/statement_parts.hpp"
#include "statements/statement_stops.hpp"

using vz::statements::reason;

namespace {

// The one-element set s holds name (fixed elements, one of them).
bool holds_only(std::int32_t s, std::string_view name, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  return stelst(s) == "f" && stszub(s) == 1 &&
         vz::equal_ignoring_case(vz::statements::element_of_set(s, 1, errmes).trimmed(), vz::trim_right(name));
}

// A set that the current statement may not use: a post-simulation one outside the
// post-simulation part.
bool out_of_reach(std::int32_t s, vz::errmes_t& errmes) {
  vz::ftext<1> flag;
  kxsstp(s, flag, errmes);
  return flag == "y" && kxsdec::currentpostsim == "n";
}

// The name of a new one-element set: "S@" and the element, or the first free "S@xxxxx" with the
// right end replaced by the digits of 1, 2, ... 99999.
void choose_name(std::string_view name, vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  auto taken = [&](std::string_view candidate) {
    bool found = false;
    std::int32_t p = 0;
    gicfd(candidate, mmnst, stnam, 1, numst - 1, found, p, errmes);
    return found;
  };
  const vz::ftext<12> first("S@" + std::string(vz::trim_right(name)));
  if (!taken(first.trimmed())) {
    stnam(numst) = first;
    return;
  }
  for (std::int32_t j = 1; j <= 99999; ++j) {
    std::string candidate = "S@xxxxx";
    const std::string digits = std::to_string(j);
    candidate.replace(candidate.size() - digits.size(), digits.size(), digits);
    if (!taken(candidate)) {
      stnam(numst) = candidate;
      return;
    }
  }
  vz_output::vz_to_out_1('t', 0, " Too many elements of run-time sets used in KAVRO Input file");
  vz::statements::stop_and_abandon("KXSCEN", "E - Element set names exhausted", termination::user_err_id, errmes);
}

}  // namespace

void kxscen(std::string_view eltnam, std::int32_t exsetn, std::int32_t& eltno, std::int32_t& elstno,
            std::int32_t sttok, const vz::statements::xstatement& st, vz::errmes_t& errmes) {
  VZ_ROUTINE("KXSCEN");
  using namespace kxkvcom1;
  eltno = elstno = 0;
  auto semantic = [&](const std::string& why) {
    kxsme2(kxsdec::rdlno, sttok, st, errmes);
    reason(why);
  };
  bool isok = false;
  vz::ftext<256> message;
  vzchname("Set element", eltnam, true, isok, message, errmes);
  if (!isok) {
    kxsse2(kxsdec::rdlno, sttok, st, errmes);
    reason(" " + std::string(message.trimmed()));
    return;
  }
  const std::string setname(stnam(exsetn).trimmed());
  const char status = vz::statements::element_status(exsetn);
  switch (status) {
    case 'f': {
      const std::int32_t j = vz::statements::find_element(exsetn, eltnam, errmes);
      if (j == 0) return semantic(" Expected an element of the set '" + setname + "'.");
      eltno = j;
      elstno = exsetn;
      return;
    }
    case '=':
    case 'E':
    case 'F':
    case 'R':
    case 'p':
    case 'r':
      break;
    case 'i':
      semantic(" Intertemporal elements of intertemporal sets are not\\\\n  allowed as arguments.");
      vzmanref::manreftt("vzd2.4.2.4", "[See Section 4.2.4 of VZD-2.]", errmes);
      return;
    case 'u':
      return semantic(" No elements of the set '" + setname + "' have been declared.");
    default:
      vz_output::vz_to_out('t', 0, "EXSETN=", m_str::str_from_int(exsetn), ", stnam(exsetn)=\"", setname,
                           "\"\\\\n %% STELST(EXSETN)=", stelst(exsetn).view());
      vz::statements::stop_and_abandon("KXSCEN", "E-Unexpected STELST", termination::prog_err_id, errmes);
  }
  // A one-element set that is already a subset of the argument's set.
  for (std::int32_t s = 1; s <= numst; ++s) {
    if (out_of_reach(s, errmes) || !holds_only(s, eltnam, errmes)) continue;
    if (vz::statements::subset_of(s, exsetn, "DSSDEC declared locally in KXSCEN", errmes)) {
      eltno = 1;
      elstno = s;
      return;
    }
  }
  // A one-element set that is not yet a subset, or a new one.
  std::int32_t s = 0;
  for (std::int32_t k = 1; k <= numst && s == 0; ++k)
    if (!out_of_reach(k, errmes) && holds_only(k, eltnam, errmes)) s = k;
  if (s == 0) {
    incpar(numst + 1, mmnst, "MMNST", errmes);
    incpar(numig + 1, mmnig, "MMNIG", errmes);
    if (numst + 1 > kvbas1::dimntermssetexp || numst + 1 > kvbas1::dimnumsetsingleton)
      vz::statements::stop_and_abandon("KXSCEN", "E-DimNTermsSetExp is too small", termination::prog_err_id, errmes);
    const std::int32_t rec = dxinc1::tpstel + 1;
    vz::statements::put_element(rec, eltnam, eltnam, errmes);
    dxinc1::tpstel = rec;
    ++numst;
    ++numig;
    s = numst;
    choose_name(eltnam, errmes);
    stelst(s) = "f";
    stszst(s) = "f";
    stszub(s) = 1;
    stadd(s) = rec;
    sttp(s) = sttp(exsetn);
    stlb(s) = "Set with one element " + std::string(vz::trim_right(eltnam)) + ", a subset of " + setname;
    stelfn(s) = stszcn(s) = stisin(s) = stiein(s) = 0;
    stiscn(s) = stiecn(s) = -1;
    stelhd(s).clear();
    stistm(s).clear();
    stpostsim(s) = kxsdec::currentpostsim;
    kvbas1::ntermssetexp(s) = 0;
    kvbas1::numsetsingleton(s) = 0;
    igtp(numig) = "st";
    igtbn(numig) = s;
  }
  incpar(numss + 1, mmnss, "MMNSS", errmes);
  incpar(numig + 1, mmnig, "MMNIG", errmes);
  ++numss;
  ++numig;
  ssltsn(numss) = s;
  ssbgsn(numss) = exsetn;
  sstp(numss) = "e";
  ssenfn(numss) = 0;
  ssenhd(numss).clear();
  sspostsim(numss) = kxsdec::currentpostsim;
  igtp(numig) = "ss";
  igtbn(numig) = numss;
  eltno = 1;
  elstno = s;
}
