#include "sets/subset_statements.hpp"

#include <algorithm>
#include <string>

#include "command/run_areas.hpp"
#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/names.hpp"
#include "core/termination.hpp"
#include "core/text_array.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "manref/vzmanref.hpp"
#include "model/dxinc3.hpp"
#include "model/dxinc6.hpp"
#include "model/kxkvcom1.hpp"
#include "model/subset_search.hpp"
#include "sets/subset_checks.hpp"

namespace {

using namespace kxkvcom1;

using vz_output::say;
std::string name_of(std::int32_t set) { return std::string(vz::trim_right(stnam(set).view())); }

// Whether the statement of group igno is carried out in this pass: a non-post statement in the
// preliminary pass when the run has one, else on the first pass; a post statement in
// post-simulation pass 2.
bool due(std::int32_t igno) {
  const std::string_view post = igpostsim(igno).view();
  if (post == "n") return kvrun1::fstpas ? (!dxinc1::dopre || dxinc1::prelim) : (dxinc1::dopre && dxinc1::prelim);
  if (post == "y") return psimmod1::postsimpass2;
  return true;
}

// Steps common to both kinds: once per run, a SUBSET group, due now. Returns the statement number
// or 0 when there is nothing to do.
std::int32_t begin(std::string_view routine, std::int32_t igno, vz::errmes_t& errmes) {
  using namespace mapping_methods;
  if (igno < 1 || igno > numig || vz::trim_right(igtp(igno).view()) != "ss") {
    termination::stop(routine, "E-Expect subset", termination::prog_err_id, errmes);
    return 0;
  }
  if (!due(igno)) return 0;
  vz_dict_str_int::dict_str_int_set(mapping_checked, m_str::str(std::to_string(igno)), 1);
  const std::int32_t ssno = igtbn(igno);
  if (ssno < 1 || ssno > numss) {
    termination::stop(routine, "E-Expect subset", termination::prog_err_id, errmes);
    return 0;
  }
  say("'" + name_of(ssltsn(ssno)) + "' as a subset of '" + name_of(ssbgsn(ssno)) + "'");
  return ssno;
}

bool seen(std::int32_t igno) {
  using namespace mapping_methods;
  if (!mapping_checked.created) mapping_checked = vz_dict_str_int::create_dict(40, "Map Checks");
  return vz_dict_str_int::dict_str_int_haskey(mapping_checked, m_str::str(std::to_string(igno)));
}

// The block of statement ssno in the subset-map store, when it has none yet: after the blocks
// reserved so far; the store grows (at least by one entry) keeping its entries.
void reserve(std::int32_t ssno, vz::errmes_t& errmes) {
  if (ssmpst(ssno) >= 1) return;
  ssmpst(ssno) = dxinc6::nssmp + 1;
  const std::int64_t old = dxinc6::nssmp;
  dxinc6::nssmp += std::max(ssz(ssltsn(ssno)), 0);
  const std::int64_t need = std::max<std::int64_t>(dxinc6::nssmp, old + 1);
  if (need <= dxinc6::dssmp) return;
  vz::farray<std::int64_t> kept;
  if (dxinc6::ssmp.allocated()) kept = dxinc6::ssmp;
  dxinc6::allssm(dxinc6::ssmp.allocated() ? "d" : "p", need, errmes);
  for (std::int64_t k = 1; k <= std::min<std::int64_t>(kept.size(), dxinc6::dssmp); ++k) dxinc6::ssmp(k) = kept(k);
}

}  // namespace

void kvniss2(std::int32_t ssno, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVNISS2");
  const bool pass = (sspostsim(ssno).view() == "n" && dxinc1::prelim) ||
                    (sspostsim(ssno).view() == "y" && psimmod1::postsimpass2);
  if (pass) reserve(ssno, errmes);
}

void kvnssbf(std::int32_t igno, std::int32_t& numssbefore, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVNSSBF");
  (void)errmes;
  numssbefore = 0;
  for (std::int32_t g = 1; g < igno && g <= numig; ++g)
    if (vz::trim_right(igtp(g).view()) == "ss") ++numssbefore;
}

void kvniss(std::int32_t igno, vz::errmes_t& errmes) {
  if (seen(igno)) return;
  VZ_ROUTINE("KVNISS");
  const std::int32_t ssno = begin("KVNISS", igno, errmes);
  if (ssno == 0) return;
  kvniss2(ssno, errmes);
  const std::int32_t small = ssltsn(ssno), big = ssbgsn(ssno);
  char type = sstp(ssno).view()[0];
  if (type == 's' && stelst(small).view() == "k" && stelst(big).view() == "k" && kvdebg::debg(243) != 0) type = 'e';
  if (type == 's') {
    constexpr std::int32_t links = 200;
    vz::farray<std::int32_t> chain{vz::fdim(links)};
    bool answer = false;
    std::int32_t level = 0;
    kxsmis(small, big, sspostsim(ssno).view() == "n", mmnss, ssno - 1, ssltsn, ssbgsn, answer, level, links,
           "MSSDEC declared in VZBAS1", 0, chain, errmes);
    if (!answer)
      return termination::stop("KVNISS", "E-Expect subset in ThisSSTP=\"s\" case", termination::prog_err_id, errmes);
    if (level == 1)
      return termination::stop("KVNISS", "E-Expect LEVEL>1 ThisSSTP=\"s\" case", termination::prog_err_id, errmes);
    for (std::int32_t i = 1; i <= ssz(small); ++i) {
      std::int64_t p = i;
      for (std::int32_t j = 1; j <= level; ++j) {
        const std::int64_t start = ssmpst(chain(j));
        if (start <= 0)
          return termination::stop("KVNISS", "E-Unexpected SSMPST when SSTP=\"s\"", termination::prog_err_id, errmes);
        p = dxinc6::ssmp(start + p - 1);
      }
      dxinc6::ssmp(ssmpst(ssno) + i - 1) = p;
    }
  } else if (type == 'e' || type == 'n') {
    // Reserved now whatever the statement's part.
    if (dxinc1::prelim || psimmod1::postsimpass2) reserve(ssno, errmes);
    if (type == 'e') {
      kvssel(small, big, ssmpst(ssno) - 1, errmes);
    } else {
      kvssen(ssenfn(ssno), kvrun1::lfnord, kvrun1::rdfsno, mmnfl, afn, afs, kvrun1::rdun, vz::trim_right(ssenhd(ssno).view()),
             ssz(small), ssz(big), ssmpst(ssno) - 1, errmes);
    }
  } else if (type != 'f') {
    termination::stop("KVNISS", "E-Unexpected ThisSSTP: " + std::string(1, type), termination::prog_err_id, errmes);
  }
}

void kviss(std::int32_t igno, vz::errmes_t& errmes) {
  if (seen(igno)) return;
  VZ_ROUTINE("KVISS");
  const std::int32_t ssno = begin("KVISS", igno, errmes);
  if (ssno == 0) return;
  const std::int32_t small = ssltsn(ssno), big = ssbgsn(ssno);
  const std::string S = name_of(small), B = name_of(big);
  const char how = stelstorig(small).view()[0];
  if (how == '=' || how == 'f') {
    const vz::text_array names(dxinc3::stel);
    std::int32_t previous = 0;
    for (std::int32_t i = 1; i <= ssz(small); ++i) {
      bool found = false;
      std::int32_t pos = 0;
      gicfd(dxinc3::stel(stadd(small) + i - 1).view(), dxinc3::mmel, names, stadd(big), ssz(big), found, pos, errmes);
      if (!found) {
        return termination::stop("KVISS", i == 1 ? "E-Element not found" : "E-Expected element not found",
                                 termination::prog_err_id, errmes);
      }
      pos -= stadd(big) - 1;  // its position in the big set
      if (i == 1) {
        ssios(ssno) = pos - 1;
      } else if (pos != previous + 1) {
        say("\\\\n Intertemporal set " + S + " is not a subset of intertemporal set " + B + ".");
        say(" The elements of " + S + " have gaps or do not respect the order of " + B + ".");
        vz::errmes_t mr;
        vzmanref::manreftt("vzd2.7.2.1", "[See section 7.2.1 of VZD-2.]", mr);
        return termination::stop("KVISS", "E-Not an intertemporal subset", termination::user_err_id, errmes);
      }
      previous = pos;
    }
  } else if (how == 'i') {
    ssios(ssno) = stist(small) - stist(big);
    if (ssios(ssno) < 0) {
      say("\\\\n The first element of '" + S + "' is not in '" + B + "'.");
      return termination::stop("KVISS", "E-Not a subset", termination::user_err_id, errmes);
    }
    if (ssz(big) < ssios(ssno) + ssz(small)) {
      say("\\\\n The last element of '" + S + "' is not in '" + B + "'.");
      return termination::stop("KVISS", "E-Not a subset", termination::user_err_id, errmes);
    }
  } else {
    termination::stop("KVISS", "E-Unexpected ELST:" + std::string(1, how), termination::prog_err_id, errmes);
  }
}

void kvss2bs(std::int32_t smallsetposno, std::int32_t smallsetno, std::int32_t bigsetno, std::int32_t numsstouse,
             std::int32_t& bigsetposno, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVSS2BS");
  bigsetposno = smallsetposno;
  if (smallsetno == bigsetno) return;
  // Post-simulation subset statements are followed unless both sets belong to the ordinary part
  // (the sets' own post-simulation flags).
  const bool ignorepost = stpostsim(smallsetno).view() == "n" && stpostsim(bigsetno).view() == "n";
  constexpr std::int32_t links = 60;
  vz::farray<std::int32_t> chain{vz::fdim(links)};
  bool answer = false;
  std::int32_t level = 0;
  kxsmis(smallsetno, bigsetno, ignorepost, mmnss, numsstouse, ssltsn, ssbgsn, answer, level, links,
         "DSSDECN local to KVSS2BS", 0, chain, errmes);
  if (!answer) {
    say("Set \"" + name_of(smallsetno) + "\" is not a subset of set \"" + name_of(bigsetno) + "\".");
    return termination::stop("KVSS2BS", "E-Not a subset", termination::prog_err_id, errmes);
  }
  std::int64_t p = smallsetposno;
  for (std::int32_t j = 1; j <= level; ++j) {
    const std::int32_t rel = chain(j);
    if (sttp(smallsetno).view() == "n") {
      p = dxinc6::ssmp(ssmpst(rel) + p - 1);
    } else {
      p += ssios(rel);
    }
  }
  bigsetposno = static_cast<std::int32_t>(p);
}
