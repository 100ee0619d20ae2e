#include "sets/subset_checks.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "command/file_checks.hpp"
#include "command/run_areas.hpp"
#include "core/kvdebg.hpp"
#include "core/m_str.hpp"
#include "core/names.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/text_array.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzdup1.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_meta.hpp"
#include "headerarray/har_files.hpp"
#include "manref/vzmanref.hpp"
#include "model/dxinc3.hpp"
#include "model/dxinc6.hpp"
#include "model/kxkvcom1.hpp"
#include "model/subset_search.hpp"
#include "run/cmf_root.hpp"
#include "sets/subset_statements.hpp"

namespace mapping_methods {
void reset() {
  if (mapping_checked.created) vz_dict_str_int::dict_str_int_destroy(mapping_checked);
}
namespace {
const bool registered = vz::state::register_reset(&reset);
}
}  // namespace mapping_methods

namespace {

using namespace kxkvcom1;

std::string num(std::int64_t v) { return std::to_string(v); }
using vz_output::say;

vz::text_array set_names(std::int32_t s) {
  const std::int32_t n = std::max(ssz(s), 0);
  return vz::text_array(n > 0 ? dxinc3::stel(stadd(s)).data() : nullptr, 12, n);
}

}  // namespace

void kvssel(std::int32_t setno1, std::int32_t setno2, std::int64_t ssmpskippos, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVSSEL");
  const std::int32_t size1 = std::max(ssz(setno1), 0), size2 = std::max(ssz(setno2), 0);
  if (dxinc6::dssmp < ssmpskippos + size1)
    return termination::stop("KVSSEL", "E-DSSMP problem", termination::prog_err_id, errmes);
  if ((size1 > 0 && (stadd(setno1) < 1 || stadd(setno1) + size1 - 1 > dxinc3::mmel)) ||
      (size2 > 0 && (stadd(setno2) < 1 || stadd(setno2) + size2 - 1 > dxinc3::mmel)))
    return termination::stop("KVSSEL", "E-Set elements not in the element-name store", termination::prog_err_id,
                             errmes);
  const vz::text_array small = set_names(setno1), big = set_names(setno2);
  const bool check = kvdebg::debg(249) != 0;
  bool linear_subset = true;
  std::int32_t bad = 0;
  if (check) {
    for (std::int32_t k = 1; k <= size1; ++k) {
      bool found = false;
      std::int32_t pos = 0;
      if (size2 > 0) gicfd(small(k), size2, big, 1, size2, found, pos, errmes);
      if (!found) {
        linear_subset = false;
        bad = k;
        break;
      }
      dxinc6::ssmp(ssmpskippos + k) = pos;
    }
  }
  bool isdup = false;
  std::int32_t p1 = 0, p2 = 0;
  vzcda("allfirst", size2, big, 12, true, isdup, p1, p2, errmes);
  if (isdup) {
    vzdup1::dallhst(errmes);
    return termination::stop("KVSSEL", "E-Found duplicate elements in set " + std::string(stnam(setno2).view()),
                             termination::prog_err_id, errmes);
  }
  for (std::int32_t k = 1; k <= size1; ++k) {
    std::int32_t pos = 0, stat = 0, skips = 0;
    if (size2 > 0) {
      vzdup1::vzhashpr(small(k), big, size2, 12, 12, true, vzdup1::hashtable, vzdup1::lenhashtable, pos, stat, skips,
                       errmes);
    }
    if (stat == 1) {
      if (!check) {
        dxinc6::ssmp(ssmpskippos + k) = pos;
      } else if (dxinc6::ssmp(ssmpskippos + k) != pos) {
        vzdup1::dallhst(errmes);
        return termination::stop("KVSSEL", "E-Simple/Hash SSMP problem", termination::prog_err_id, errmes);
      }
      continue;
    }
    if (stat != 0) {
      vzdup1::dallhst(errmes);
      return termination::stop("KVSSEL", "E-Unexpected STAT value", termination::prog_err_id, errmes);
    }
    vzdup1::dallhst(errmes);
    if (check && linear_subset)
      return termination::stop("KVSSEL", "E-Simple thinks is subset, hash does not", termination::prog_err_id, errmes);
    if (check && bad != k)
      return termination::stop("KVSSEL", "E-BadElno1/ELNO1 problem", termination::prog_err_id, errmes);
    const std::string n1(stnam(setno1).trimmed()), n2(stnam(setno2).trimmed());
    const std::string el(vz::trim_right(small(k)));
    say("\\\\n Must stop because set '" + n1 + "' is not");
    say("  a subset of the set '" + n2 + "'. This is because");
    say("   element '" + el + "' of set '" + n1 + "' is not");
    say("    an element of set '" + n2 + "'.");
    if (size1 == 1 && n1.size() > 2 && (n1[0] == 'S' || n1[0] == 's') && n1[1] == '@') {
      say(" Please note that the set '" + n1 +
          "' is probably a set\\\\n  introduced by KAVRO to handle the quoted element\\\\n  \"" + el +
          "\" in a statement in your KAVRO Input file.");
      vzmanref::manreftt("vzd2.4.2.4", "[See section 4.2.4 of VZD-2.]", errmes);
    }
    return termination::stop("KVSSEL", "E-Subset declaration not satisfied", termination::user_err_id, errmes);
  }
  vzdup1::dallhst(errmes);
  if (check && !linear_subset) {
    say("\\\\n %% Simple thinks that \"" + std::string(vz::trim_right(small(bad))) + "\" (element number " + num(bad) +
        " of set \"" + std::string(stnam(setno1).trimmed()) + "\")");
    say("   is not in the big set \"" + std::string(stnam(setno2).trimmed()) + "\".");
    return termination::stop("KVSSEL", "E-Hash thinks is subset, simple does not", termination::prog_err_id, errmes);
  }
}

void kvssen(std::int32_t rdfno, std::int32_t& lfnord, std::int32_t rdfsno, std::int32_t mmnfl,
            const vz::farray<vz::ftext<512>>& afn, vz::farray<vz::ftext<1>>& afs, std::int32_t unit,
            std::string_view header, std::int32_t litsz, std::int32_t bigsz, std::int64_t ssmpskippos,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("KVSSEN");
  if (lfnord != rdfno) {
    kvcfn(mmnfl, afn, rdfno, rdfsno, errmes);
    kvcofl(afn(rdfno, rdfsno).trimmed(), unit, lfnord, ' ', 'r', 'h', rdfno, rdfsno, mmnfl, afs, 0, errmes);
    if (vz::is_error(errmes)) return termination::stop("KVSSEN", errmes.view(), termination::user_err_id, errmes);
  }
  const std::string H(vz::trim_right(header));
  if (!har_files::file_has_header(unit, header)) {
    har_files::say_header_missing(unit, H, '\'');
    return termination::stop("KVSSEN", "E-HEADER NOT FOUND", termination::user_err_id, errmes);
  }
  if (dxinc6::dssmp < ssmpskippos + litsz)
    return termination::stop("KVSSEN", "E-DSSMP problem", termination::prog_err_id, errmes);
  char type = ' ';
  std::int32_t numdim = 0, total = 0;
  std::array<std::int32_t, 15> dims{};
  hahmd7(unit, header, true, true, false, '?', type, numdim, dims, total, errmes);
  std::int32_t r = numdim >= 1 ? dims[0] : 1, c = numdim >= 2 ? dims[1] : 1;
  for (std::int32_t k = 2; k < numdim; ++k) c *= std::max(dims[static_cast<std::size_t>(k)], 1);
  const bool accepted = (r == 1 && c == litsz) || (c == 1 && r == litsz);
  if (!accepted) {
    if (r != 1 && c != 1) {
      say("\\\\n  At header '" + H + "' expected vector of " + num(litsz) + " integers but");
      say("   found a matrix of size " + num(r) + " by " + num(c) + ".");
      return termination::stop("KVSSEN", "E-Matrix found when vector expected", termination::user_err_id, errmes);
    }
    say("\\\\n  At header '" + H + "' expected " + num(litsz) + " integers but found " + num(std::max(r, c)) + ".");
    return termination::stop("KVSSEN", "E-Size mismatch", termination::user_err_id, errmes);
  }
  // A row or a column of litsz numbers, read in the header's own shape.
  std::vector<std::int32_t> v(static_cast<std::size_t>(std::max(litsz, 1)), 0);
  vz::ftext<70> lname;
  if (litsz > 0) getimc(unit, header, v.data(), std::max(r, 1), std::max(c, 1), r, c, lname, errmes);
  for (std::int32_t k = 0; k < litsz; ++k) {
    const std::int32_t x = v[static_cast<std::size_t>(k)];
    if (x < 1 || x > bigsz) {
      say("\\\\n  At header '" + H + "' expected numbers between one and " + num(bigsz) + "\\\\n    but one is equal to " +
          num(x) + ".");
      return termination::stop("KVSSEN", "E-Value out of range", termination::user_err_id, errmes);
    }
  }
  bool increasing = true;
  for (std::int32_t k = 1; k < litsz && increasing; ++k)
    increasing = v[static_cast<std::size_t>(k)] > v[static_cast<std::size_t>(k - 1)];
  if (!increasing) {
    // The first equal pair, in the order of the first entry, then the second: the first entry
    // whose number occurs more than once (the numbers lie in 1..bigsz).
    std::vector<std::int32_t> times(static_cast<std::size_t>(bigsz) + 1, 0);
    for (std::int32_t k = 0; k < litsz; ++k) ++times[static_cast<std::size_t>(v[static_cast<std::size_t>(k)])];
    for (std::int32_t i = 0; i < litsz; ++i) {
      if (times[static_cast<std::size_t>(v[static_cast<std::size_t>(i)])] < 2) continue;
      say("\\\\n  At header '" + H + "' expected numbers to be distinct,but\\\\n   found two equal to " +
          num(v[static_cast<std::size_t>(i)]) + ".");
      return termination::stop("KVSSEN", "E-Values not distinct", termination::user_err_id, errmes);
    }
  }
  for (std::int32_t k = 1; k <= litsz; ++k) dxinc6::ssmp(ssmpskippos + k) = v[static_cast<std::size_t>(k - 1)];
}

void kvssc(std::int32_t igno, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVSSC");
  using namespace mapping_methods;
  if (!mapping_checked.created) mapping_checked = vz_dict_str_int::create_dict(40, "Map Checks");
  const m_str::str key(std::to_string(igno));
  if (vz_dict_str_int::dict_str_int_haskey(mapping_checked, key)) return;
  vz_dict_str_int::dict_str_int_set(mapping_checked, key, 1);
  if (igno < 1 || igno > numig || igtp(igno) != "ss")
    return termination::stop("KVSSC",
                             "E-Unexpected IGTP: " + std::string(igno >= 1 && igno <= numig ? igtp(igno).view() : "??"),
                             termination::prog_err_id, errmes);
  const std::int32_t s = igtbn(igno);
  if (s < 1 || s > numss) return termination::stop("KVSSC", "E-Unexpected IGTP: ss", termination::prog_err_id, errmes);
  const std::int32_t S = ssltsn(s), B = ssbgsn(s);
  const std::int32_t R = S >= 1 && S <= numst ? stiein(S) : 0;
  if (S < 1 || S > numst || B < 1 || B > numst || stisin(S) != B || stiscn(S) != -100 || stiecn(S) != -100 || R < 1 ||
      R > numst)
    return termination::stop("KVSSC", "E-STISIN/CN/EN problem", termination::prog_err_id, errmes);
  say("'" + std::string(stnam(S).trimmed()) + "' as a subset of '" + std::string(stnam(B).trimmed()) + "'");
  std::int32_t before = 0;
  kvnssbf(igno, before, errmes);
  bool answer = false;
  std::int32_t level = 0;
  constexpr std::int32_t dssdc = 60;
  vz::farray<std::int32_t> chain{vz::fdim(dssdc)};
  kxsmis(R, B, igpostsim(igno) == "n", mmnss, before, ssltsn, ssbgsn, answer, level, dssdc,
         "DSSDEC declared locally in KVSSC", 0, chain, errmes);
  if (!answer) return termination::stop("KVSSC", "E-Not subset", termination::prog_err_id, errmes);
  kvniss2(s, errmes);
  const std::int64_t start = ssmpst(s);
  std::int32_t found = 0;
  const std::int32_t nb = std::max(ssz(B), 0), nr = std::max(ssz(R), 0);
  for (std::int32_t i = 1; i <= nb; ++i) {
    bool removed = false;
    for (std::int32_t j = 1; j <= nr && !removed; ++j) {
      std::int64_t L = j;
      for (std::int32_t k = 1; k <= level; ++k) {
        const std::int64_t at = ssmpst(chain(k)) + L - 1;
        if (at < 1 || at > dxinc6::dssmp)
          return termination::stop("KVSSC", "E-Bad SSMP POS", termination::prog_err_id, errmes);
        L = dxinc6::ssmp(at);
      }
      removed = L == i;
    }
    if (removed) continue;
    if (start + found < 1 || start + found > dxinc6::dssmp)
      return termination::stop("KVSSC", "E-Bad SSMP POS", termination::prog_err_id, errmes);
    dxinc6::ssmp(start + found) = i;
    ++found;
  }
  if (found != ssz(S)) return termination::stop("KVSSC", "ssz(litstn) /= nfound", termination::user_err_id, errmes);
}
