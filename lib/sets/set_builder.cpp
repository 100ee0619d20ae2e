#include "sets/set_builder.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "command/run_areas.hpp"
#include "core/m_str.hpp"
#include "core/termination.hpp"
#include "core/vz_output.hpp"
#include "memory/store_growth.hpp"
#include "model/dxinc3.hpp"
#include "model/dxinc6.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "model/storage_hooks.hpp"
#include "sets/set_builder_parts.hpp"
#include "sets/set_expressions.hpp"

namespace {

using namespace kxkvcom1;

std::string num(std::int64_t v) { return std::to_string(v); }

using vz_output::say;

// The first value of integer coefficient c.
bool coefficient_value(std::int32_t c, std::int32_t& value, vz::errmes_t& errmes) {
  if (c < 1 || c > numcs) {
    termination::stop("KVST", "E-Unexpected size coefficient " + num(c), termination::prog_err_id, errmes);
    return false;
  }
  kvbas1::tpcsvcrpointers rp;
  kvbas1::tpcsvcdpointers dp;
  kvbas1::tpcsvcipointers ip;
  kvbas1::tpcscpointers cp;
  kvctp(c, rp, dp, ip, cp, errmes);
  if (vz::is_error(errmes)) return false;
  const std::array<const std::int32_t*, 8> dummies{nullptr,         kvbas1::tempia1.data(), kvbas1::tempia2.data(),
                                                   kvbas1::tempia3.data(), kvbas1::tempia4.data(), kvbas1::tempia5.data(),
                                                   kvbas1::tempia6.data(), kvbas1::tempia7.data()};
  for (int d = 1; d <= 7; ++d) {
    const auto& v = ip.member(d);
    if (v.data() != nullptr && v.data() != dummies[static_cast<std::size_t>(d)]) {
      value = v.data()[0];
      return true;
    }
  }
  termination::stop("KVST", "E-Coefficient " + std::string(csnam(c).trimmed()) + " is not an integer coefficient",
                    termination::prog_err_id, errmes);
  return false;
}

void type_report(std::int32_t setno, vz::errmes_t& errmes) {
  vz_output::vz_to_out('t', 0, "TYPE=\"", sttp(setno).view(), "\", SZST=\"", stszst(setno).view(), "\"");
  vz_output::vz_to_out('t', 0, "ELST=\"", stelstorig(setno).view(), "\"");
  termination::stop("KVST", "E-Unexpected TYPE, SZST and/or ELST", termination::prog_err_id, errmes);
}

// The store holds at least n positions.
void store_room(std::int64_t n, vz::errmes_t& errmes) {
  if (n > dxinc3::mmel) kvincp(static_cast<std::int32_t>(std::min<std::int64_t>(n, 2147483647)), dxinc3::mmel, "MMEL", errmes);
}

bool valid_set(std::int32_t s) { return s >= 1 && s <= numst; }

}  // namespace

void kvst(std::string_view caller, std::int32_t igno, bool sertab, vz::errmes_t& errmes) {
  if (igno < 1 || igno > numig || igtp(igno) != "st")
    return termination::stop("KVST", "E-Expect set here", termination::prog_err_id, errmes);
  const std::int32_t setno = igtbn(igno);
  if (!valid_set(setno)) return termination::stop("KVST", "E-Expect set here", termination::prog_err_id, errmes);
  const std::int32_t iscn = stiscn(setno), iecn = stiecn(setno);
  const std::int32_t construction = set_construction(setno);
  const bool type_n = sttp(setno) == "n", type_i = sttp(setno) == "i";
  if (construction == -100 && !(stelst(setno) == "u" && type_n))
    return termination::stop("KVST", "E-Expected simple KU set complement", termination::prog_err_id, errmes);
  if (construction != 0 && construction != -130 && !type_n)
    return termination::stop("KVST", "E-Unexpected ISCOMP/SETCND,TYPE", termination::prog_err_id, errmes);
  // A construction's sets must be sets of the model.
  if (construction_from_a_set(construction) && !valid_set(stisin(setno)))
    return termination::stop("KVST", "E-Unexpected construction set number", termination::prog_err_id, errmes);
  if (construction == -140 && !valid_set(stiein(setno)))
    return termination::stop("KVST", "E-Unexpected construction set number", termination::prog_err_id, errmes);

  // Whether the set is formed in this pass.
  const bool f = kvrun1::fstpas, d = dxinc1::didpre, p = dxinc1::prelim;
  if (igpostsim(igno) == "y") {
    if (!psimmod1::postsimpass2) return;
    if (f && d) return;
  } else {
    if (f ? d : !p) return;
  }

  const std::int32_t entry_size = ssz(setno);
  const std::int32_t M = stszub(setno);
  const std::string name(stnam(setno).trimmed());
  say("Set '" + name + "'");
  const char elst = stelstorig(setno).at(1);
  std::int32_t S = 0;
  std::int32_t start = 0;  // first number of the range of an intertemporal set with stem names
  std::int32_t exp_size = 0, exp_start = 0;
  bool stem = false;

  if (construction == -130) {
    const std::int32_t other = stisin(setno);
    S = ssz(other);
    if (sttp(setno) != sttp(other)) {
      if (type_i && sttp(other) == "n") {
        say("  [Converting non-intertemporal set to intertemporal]");
      } else if (type_n && sttp(other) == "i") {
        say("  [Converting intertemporal set to non-intertemporal]");
      } else {
        return termination::stop("KVST", "E-Unexpected STTP combination in Set Equality case", termination::prog_err_id,
                                 errmes);
      }
    }
  } else if (construction == -210) {
    S = ssz(stisin(setno));
  } else if (construction == -140) {
    const std::int64_t prod = static_cast<std::int64_t>(ssz(stisin(setno))) * ssz(stiein(setno));
    if (prod > 2147483647)
      return termination::stop("KVST", "E-Product set too large", termination::user_err_id, errmes);
    S = static_cast<std::int32_t>(prod);
  } else if (construction == -200) {
    // The flags written by the set formula become the list of the selected positions.
    const std::int32_t big = stisin(setno);
    const std::int32_t rel = stiein(setno);
    if (rel < 1 || rel > numss)
      return termination::stop("KVST", "E-Unexpected subset of a conditional set", termination::prog_err_id, errmes);
    const std::int64_t P = ssmpst(rel);
    const std::int32_t nb = std::max(ssz(big), 0);
    if (P < 1 || P + nb - 1 > dxinc6::dssmp)
      return termination::stop("KVST", "E-ELPOS problem", termination::prog_err_id, errmes);
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < nb; ++i)
      if (dxinc6::ssmp(P + i) == 1) ++count;
    S = count;
    std::int32_t written = 0;
    for (std::int32_t i = 1; i <= nb; ++i)
      if (dxinc6::ssmp(P + i - 1) == 1) dxinc6::ssmp(P + written++) = i;
    if (written != S) return termination::stop("KVST", "E-ELPOS problem", termination::prog_err_id, errmes);
    for (std::int64_t k = P + S; k <= P + nb - 1; ++k) dxinc6::ssmp(k) = 0;
    const bool sized_now = dxinc1::runtss && (dxinc1::prelim || psimmod1::postsimpass2);
    dxinc6::nssmp += sized_now ? S : M;
  } else if (type_n) {
    const char szst = stszst(setno).at(1);
    if (szst == 'f') {
      S = M;
    } else if (szst == 'c') {
      if (stszcn(setno) < 1) return termination::stop("KVST", "E-Unexpected SZCN", termination::prog_err_id, errmes);
      if (!coefficient_value(stszcn(setno), S, errmes)) return;
    } else if (szst == 'e') {
      S = std::max(entry_size, 0);
    } else {
      return type_report(setno, errmes);
    }
  } else if (type_i) {
    if (elst == 'f') {
      S = M;
    } else if (elst == 'i') {
      std::int32_t v = 0;
      std::int64_t first = stisin(setno), last = stiein(setno);
      if (iscn > 0) {
        if (!coefficient_value(iscn, v, errmes)) return;
        first += v;
      }
      if (iecn > 0) {
        if (!coefficient_value(iecn, v, errmes)) return;
        last += v;
      }
      const std::int64_t n = std::max<std::int64_t>(last - first + 1, 0);
      if (n > 2147483647 || first < -2147483647 || first > 2147483647)
        return termination::stop("KVST", "E-Intertemporal range too large", termination::user_err_id, errmes);
      S = static_cast<std::int32_t>(n);
      start = static_cast<std::int32_t>(first);
      stem = true;
      if (stszst(setno) == "f" && S != M)
        return termination::stop("KVST", "E-Size and Max size expected equal", termination::prog_err_id, errmes);
    } else {
      return type_report(setno, errmes);
    }
  } else {
    return type_report(setno, errmes);
  }

  std::int32_t nread = 0;
  if (type_n && elst == 'r') {
    if (!kvst_parts::count_names(setno, M, S, nread, errmes)) return;
  }
  if (construction == -150 || construction == -100) {
    // The set's expression: A - B with B of unknown elements in short, else evaluated.
    std::int64_t s0 = 1;
    for (std::int32_t k = 1; k < setno; ++k) s0 += kvbas1::ntermssetexp(k);
    const bool room = setno <= kvbas1::dimntermssetexp && s0 + 2 <= kvbas1::dimsetexparray;
    const bool shortform = room && kvbas1::ntermssetexp(setno) == 3 && kvbas1::setexparray(static_cast<std::int32_t>(s0)) >= 1 &&
                           kvbas1::setexparray(static_cast<std::int32_t>(s0 + 1)) == -6 &&
                           kvbas1::setexparray(static_cast<std::int32_t>(s0 + 2)) >= 1 &&
                           valid_set(kvbas1::setexparray(static_cast<std::int32_t>(s0))) &&
                           valid_set(kvbas1::setexparray(static_cast<std::int32_t>(s0 + 2))) &&
                           stelst(kvbas1::setexparray(static_cast<std::int32_t>(s0 + 2))) == "u" &&
                           stelst(kvbas1::setexparray(static_cast<std::int32_t>(s0))) != "u";
    if (shortform) {
      const std::int32_t B = kvbas1::setexparray(static_cast<std::int32_t>(s0));
      const std::int32_t L = kvbas1::setexparray(static_cast<std::int32_t>(s0 + 2));
      if (stelst(setno) != "u") {
        vz_output::vz_to_out('t', 0, "BIGSETNO=", num(B), ", LITSETNO=", num(L), ",\\\\n STELST(BIGSETNO)=",
                             stelst(B).view(), ", STELST(LITSETNO)=", stelst(L).view());
        vz_output::vz_to_out('t', 0, "STELST(SETNO)=", stelst(setno).view(), ", SETNO=", num(setno));
        return termination::stop("KVST", "E-Expect stelstUnknown", termination::prog_err_id, errmes);
      }
      if (sttp(B) != "n" || sttp(L) != "n")
        return termination::stop("KVST", "E-Expect Non-Intertemporal sets", termination::prog_err_id, errmes);
      S = ssz(B) - ssz(L);
    } else {
      bool doneok = false;
      vz::ftext<20> errortype;
      kvstexp("kv", setno, 0, true, false, 0, false, 0, 0, 0, doneok, errortype, exp_size, exp_start, errmes);
      if (vz::is_error(errmes)) return;
      if (!doneok) return termination::stop("KVST", "E-Expect DoneOK true [1]", termination::prog_err_id, errmes);
      S = exp_size;
    }
  }
  ssz(setno) = S;

  // Element positions assigned at run time.
  const bool runtime_status = elst == '=' || elst == 'E' || elst == 'F' || elst == 'R' || elst == 'i' || elst == 'p' ||
                              elst == 'r';
  if (dxinc1::runtel && (dxinc1::prelim || (psimmod1::postsimpass2 && entry_size == -1)) && runtime_status) {
    if (S < 0) return termination::stop("KVST", "E-SSZ(SETNO) problem", termination::prog_err_id, errmes);
    const std::int64_t newtop = static_cast<std::int64_t>(dxinc1::tpstel) + S;
    if (newtop > 2147483647)
      return termination::stop("KVST", "E-Element-name store too large", termination::user_err_id, errmes);
    stadd(setno) = dxinc1::tpstel + 1;
    dxinc1::tpstel = static_cast<std::int32_t>(newtop);
    store_room(dxinc1::tpstel, errmes);
    std::int32_t t = 0;
    for (std::int32_t k = setno + 1; k <= numst && t == 0; ++k)
      if (stadd(k) > 0) t = k;
    if (t != 0) {
      stadd(setno) = stadd(t);
      for (std::int32_t u = numst; u >= t; --u) {
        if (stadd(u) <= 0) continue;
        for (std::int64_t q = static_cast<std::int64_t>(stadd(u)) + stszub(u) - 1; q >= stadd(u); --q) {
          dxinc3::stel(q + S) = dxinc3::stel(q);
          dxinc3::longstel(q + S) = dxinc3::longstel(q);
        }
        stadd(u) += S;
      }
    } else {
      stadd(setno) = dxinc1::tpstel - S + 1;
    }
  }

  // The elements.
  stist(setno) = 0;
  bool ok = true;
  if (type_i && stem) {
    ok = kvst_parts::stem_names(setno, S, M, start, errmes);
  } else if (elst == 'r') {
    ok = type_n ? kvst_parts::read_names(setno, nread, M, S, sertab, errmes) : true;
  } else if (elst == 'E') {
    if (construction == -150 || construction == -100) kvst_parts::expression_result(setno, exp_size, exp_start);
  } else if (elst == '=') {
    ok = kvst_parts::copy_equal(setno, S, errmes);
  } else if (elst == 'p') {
    ok = kvst_parts::product(setno, S, errmes);
  } else if (elst == 'F') {
    if (construction != -200) return termination::stop("KVST", "E-Expect SETCND", termination::prog_err_id, errmes);
    ok = kvst_parts::selected(setno, errmes);
  } else if (elst == 'R') {
    ok = kvst_parts::ranked(setno, caller, errmes);
  }
  if (!ok) return;

  if (!dxinc1::runtsz && S > M) {
    say("\\\\n Error in specifying size of set '" + name + "'.");
    say(" Specified size " + num(S) + " exceeds maximum size " + num(M) + ".");
    return termination::stop("KVST", "E-Unexpected set size", termination::user_err_id, errmes);
  }
  if (stadd(setno) > 0) store_room(stadd(setno), errmes);
  say("  [Set has size " + num(S) + ".]");

  if (stelst(setno) != "u" && stadd(setno) > 0) {
    for (std::int32_t k = 0; k < S; ++k) {
      const std::int64_t q = static_cast<std::int64_t>(stadd(setno)) + k;
      if (q > dxinc3::mmel) break;
      if (dxinc3::longstel(q).blank()) dxinc3::longstel(q) = std::string(dxinc3::stel(q).view()) + std::string(28, ' ');
    }
  }

  // The layout of the element-name store.
  std::int64_t T = 0;
  for (std::int32_t k = 1; k <= numst; ++k) {
    if (stelst(k) != "k") continue;
    if (ssz(k) >= 0 || stadd(k) > 0) {
      if (stadd(k) != T + 1) {
        say("\\\\n %% For set number " + num(k) + ", ELAD is " + num(stadd(k)) + " but it should be " + num(T + 1) + ".");
        return termination::stop("KVST", "E-ELAD,SSZ,STELST not consistent", termination::prog_err_id, errmes);
      }
      T += ssz(k) >= 0 ? ssz(k) : stszub(k);
    }
  }
  if (dxinc1::tpstel != T) {
    say("KVST, end. TPSTEL=" + num(dxinc1::tpstel) + ", SKIP=" + num(T));
    return termination::stop("KVST", "E-Expect TPSTEL=SKIP", termination::prog_err_id, errmes);
  }
  stszub(setno) = S;
}
