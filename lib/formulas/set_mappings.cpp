#include "formulas/set_mappings.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "command/run_areas.hpp"
#include "core/dicts.hpp"
#include "core/ftext.hpp"
#include "core/io_runtime.hpp"
#include "core/m_str.hpp"
#include "core/names.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/text_array.hpp"
#include "core/vz_output.hpp"
#include "headerarray/ha_calls.hpp"
#include "headerarray/ha_meta.hpp"
#include "model/array_utils.hpp"
#include "model/dxinc3.hpp"
#include "model/dxinc6.hpp"
#include "model/kvbas1.hpp"
#include "model/kxkvcom1.hpp"
#include "model/storage_hooks.hpp"
#include "model/subset_search.hpp"
#include "output/hmd_line.hpp"
#include "run/answers.hpp"
#include "sets/subset_checks.hpp"

namespace {

using namespace kxkvcom1;

std::string num(std::int64_t v) { return std::to_string(v); }
using vz_output::say;
std::string trim(std::string_view s) { return std::string(vz::trim_right(s)); }

// The integer values of coefficient csno (allocated first when need be), as one vector.
vz::fview<std::int32_t> mapping_values(std::int32_t csno, vz::errmes_t& errmes) {
  if (!csisallocated(csno)) kval1c(csno, errmes);
  kvbas1::tpcsvcrpointers rp;
  kvbas1::tpcsvcdpointers dp;
  kvbas1::tpcsvcipointers ip;
  kvbas1::tpcscpointers cp;
  kvctp(csno, rp, dp, ip, cp, errmes);
  vz::fview<float> rv;
  vz::fview<double> dv;
  vz::fview<std::int32_t> iv;
  array_utils::flatten_ptr_array(rp, dp, ip, rv, dv, iv, 1);
  return iv;
}

// The key under which a mapping's check is recorded: the subset statements record theirs under
// the decimal text of their instruction-group number, so a mapping's key carries a letter and
// cannot meet one of them.
m_str::str mapping_key(std::int32_t csno) { return m_str::str("m" + std::to_string(csno)); }

}  // namespace

void kvrmpe(std::int32_t igno, std::int32_t actun, const std::array<std::int32_t, 15>& fullargsetno,
            const std::array<std::int32_t, 15>& argsetno, const std::array<std::int32_t, 15>& argeltno,
            std::int32_t numsstouse, bool ignorepostsimss, vz::text_field dftopt, vz::errmes_t& errmes) {
  dftopt.clear();
  const std::int32_t rdno = igtbn(igno);
  const std::int32_t c = rdcsn(rdno);
  if (c < 1 || c > numcs || csmpdm(c) < 1 || cstp(c).view().substr(0, 1) != "i")
    return termination::stop("KVRMPE", "E-Expect set mapping here", termination::prog_err_id, errmes);
  const std::int32_t flno = rdfln(rdno);
  std::string header(rdhd(rdno).view());
  const std::int32_t eltno = argeltno[0], full = fullargsetno[0], arg = argsetno[0];
  const std::int32_t ntord = eltno != 0 ? 1 : std::max(ssz(arg), 0);
  const std::int32_t cod = csmpcd(c), codsiz = std::max(ssz(cod), 0);
  const std::int32_t dom = csmpdm(c);
  const std::string cname = trim(csnam(c).view()), domname = trim(stnam(dom).view()),
                    codname = trim(stnam(cod).view());
  const bool subset = eltno == 0 && arg != full;
  std::string eltname;
  if (eltno != 0) eltname = trim(dxinc3::stel(stadd(full) + eltno - 1).view());

  std::string display = cname;
  if (subset) display += "(" + trim(stnam(arg).view()) + ")";
  if (eltno != 0) display += "(\"" + eltname + "\")";
  say("\\\\n Reading the values of set mapping '" + display + "'");

  enum class source { header_array, terminal, text } from = source::text;
  std::int32_t unit = actun;
  // The names typed in a preliminary pass are read back in the first pass; a run without one
  // asks for them in its first pass.
  if (flno == -1 && kvrun1::fstpas && dxinc1::didpre) {
    unit = dxinc1::rdtun;
    char four[8];
    std::snprintf(four, sizeof four, "%04d", rdno);
    header = four;
    vzrew(unit, errmes);
    from = source::header_array;
  } else if (flno == -1) {
    from = source::terminal;
  } else if (!vz::trim_right(header).empty()) {
    from = source::header_array;
  }
  const std::string H = trim(header);

  std::vector<vz::ftext<12>> cwa;
  auto count_error = [&](std::int64_t found) {
    say("\\\\n %% Error reading elements for set mapping '" + cname + "'.");
    say("\\\\n  Expected " + num(ntord) + " strings at header '" + H + "' but found " + num(found));
    termination::stop("KVRMPE", "E-Unexpected number of strings", termination::user_err_id, errmes);
  };
  std::span<std::int32_t> none;
  if (from == source::header_array) {
    cwa.resize(static_cast<std::size_t>(ntord));
    char found = ' ';
    std::int32_t numdim = 0, total = 0;
    std::array<std::int32_t, 15> dims{};
    hahmd7(unit, header, true, true, false, '?', found, numdim, dims, total, errmes);
    if (found == 'r' || found == 'i') {
      const std::string kind = found == 'r' ? "real" : "integer";
      say("\\\\n Expected character data, found " + kind + " data");
      say("  at header '" + H + "'.");
      return termination::stop("KVRMPE", "E-Expected character data, found " + kind + " data", termination::user_err_id,
                               errmes);
    }
    if (found != 'c') {
      say("\\\\n Unexpected data type at header '" + H + "'.");
      return termination::stop("KVRMPE", std::string("E-Unexpected data type: ") + found, termination::prog_err_id,
                               errmes);
    }
    const std::int32_t nstrings = numdim >= 1 ? dims[0] : 0;
    if (nstrings != ntord) return count_error(nstrings);
    if (ntord > 0) {
      std::int32_t nsread = 0, chl = 0;
      vz::ftext<70> lname;
      getcvn(unit, header, vz::text_array_ref(cwa), ntord, 1, nsread, chl, lname, errmes);
      if (nsread != ntord) return count_error(nsread);
    }
  } else if (from == source::terminal) {
    if (dxinc1::prelim) cwa.resize(static_cast<std::size_t>(ntord));
    say("\\\\n Reading the set mapping '" + cname + "' which maps");
    say("  the set '" + domname + "' into the set '" + codname + "'.");
    if (subset) say("Just reading where the mapping maps the elements of \\\\n the subset " + trim(stnam(arg).view()) + ".");
    if (eltno != 0) say("Just reading where the mapping maps the element \"" + eltname + "\".");
    say("\\\\n Expecting " + num(ntord) + " character strings, all elements of\\\\n  the set '" + codname +
        "'. Please input them one per line.");
  } else {
    std::array<std::int32_t, 15> dimsz{};
    std::int32_t numdim = 0, lengthstrings = 0;
    char dattp = 'c';
    bool imeof = false, isok = false, hdfnd = false, lnfnd = false, cffnd = false;
    vz::ftext<4> fheader;
    vz::ftext<70> lname;
    vz::ftext<12> csname;
    std::array<vz::ftext<12>, 1> stnm{};
    std::array<std::int32_t, 15> targ{};
    std::array<vz::ftext<12>, 15> arge{};
    txhmdf(unit, dimsz, numdim, true, dattp, dftopt, imeof, isok, lengthstrings, hdfnd, fheader, lnfnd, lname, false,
           cffnd, 1, 0, stnm, csname, targ, arge, errmes);
    if (imeof) {
      errmes = "E-End of file reading unit " + num(unit);
      termination::error_stop("KVRMPE", errmes.view(), termination::end_in_read_err_id, 0, unit);
      return termination::stop("KVRMPE", "E-End of file", termination::user_err_id, errmes);
    }
    if (!isok) return termination::stop("KVRMPE", "E-Error reading how much data", termination::user_err_id, errmes);
    if (dimsz[0] != ntord) return count_error(dimsz[0]);
    if (lengthstrings > 12) {
      say("\\\\n %% Error reading elements for set mapping '" + cname + "'.");
      say("\\\\n Found strings of length " + num(lengthstrings) + " but expect strings of length 12 or less.");
      return termination::stop("KVRMPE", "E-Unexpected length of strings", termination::user_err_id, errmes);
    }
  }

  // Where value i goes: one element, the whole domain, or through the chain of subset maps.
  constexpr std::int32_t dssdc = 60;
  vz::farray<std::int32_t> ssdecn{vz::fdim(dssdc)};
  std::int32_t levuse = 0;
  if (subset) {
    bool answer = false;
    kxsmis(arg, full, ignorepostsimss, mmnss, numsstouse, ssltsn, ssbgsn, answer, levuse, dssdc,
           "DSSDECN local to KVRMPE", 0, ssdecn, errmes);
    if (!answer) {
      say("ArgSetNo(1)=" + num(arg) + ", FullArgSetNo(1)=" + num(full));
      return termination::stop("KVRMPE", "E-Not a subset", termination::prog_err_id, errmes);
    }
  }
  vz::fview<std::int32_t> values = mapping_values(c, errmes);
  const vz::text_array codnames = codsiz > 0 ? vz::text_array(dxinc3::stel(stadd(cod)).data(), 12, codsiz)
                                             : vz::text_array(nullptr, 12, 0);
  std::string line;
  for (std::int32_t i = 1; i <= ntord; ++i) {
    vz::ftext<12> name;
    if (from == source::header_array) {
      name = cwa[static_cast<std::size_t>(i - 1)];
    } else if (from == source::terminal) {
      vzincs(name, errmes);
      if (dxinc1::prelim) cwa[static_cast<std::size_t>(i - 1)] = name;
    } else {
      const std::int32_t ios = vz::io::read_line(unit, line);
      if (ios != 0) {
        const bool eof = ios == vz::io::ios_end_of_file;
        errmes = (eof ? "E-End of file reading unit " : "E-Error reading unit ") + num(unit) +
                 (eof ? std::string() : ", status " + num(ios));
        termination::error_stop("KVRMPE", errmes.view(),
                                eof ? termination::end_in_read_err_id : termination::read_err_id, ios, unit);
        return termination::stop("KVRMPE", errmes.view(), termination::user_err_id, errmes);
      }
      name = line;
    }
    bool found = false;
    std::int32_t pos = 0;
    if (codsiz > 0) gicfd(name.view(), codsiz, codnames, 1, codsiz, found, pos, errmes);
    if (!found) {
      say("\\\\n %% The element '" + trim(name.view()) + "' is not in the codomain of\\\\n     the set mapping '" + cname +
          "'.");
      return termination::stop("KVRMPE", "E-Element not in codomain", termination::user_err_id, errmes);
    }
    std::int64_t at = eltno != 0 ? eltno : i;
    if (subset) {
      const std::string tp(sttp(arg).view().substr(0, 1));
      for (std::int32_t k = 1; k <= levuse; ++k) {
        if (tp == "n") {
          at = dxinc6::ssmp(ssmpst(ssdecn(k)) + at - 1);
        } else if (tp == "i") {
          at += ssios(ssdecn(k));
        } else {
          return termination::stop("KVRMPE", "E-Unexpected SSTP: " + tp, termination::prog_err_id, errmes);
        }
      }
    }
    values(at) = pos;
  }
  if (from == source::terminal && dxinc1::prelim) {
    char four[8];
    std::snprintf(four, sizeof four, "%04d", rdno);
    putcv(dxinc1::rdtun, four, vz::text_array_ref(cwa), ntord, 1, ntord, 12,
          std::string("Strings for KVRMPE: Read number ") + four + " from terminal", errmes);
  }
}

void kvchmr(bool dothis, std::int32_t csno, vz::errmes_t& errmes) {
  if (!dothis) return;
  using namespace mapping_methods;
  if (!mapping_checked.created) mapping_checked = vz_dict_str_int::create_dict(40, "Map Checks");
  const m_str::str key = mapping_key(csno);
  if (vz_dict_str_int::dict_str_int_haskey(mapping_checked, key)) return;
  vz_dict_str_int::dict_str_int_set(mapping_checked, key, 1);
  const std::int32_t dom = csmpdm(csno), cod = csmpcd(csno);
  const char onto = csmptp(csno).view().empty() ? ' ' : csmptp(csno).view()[0];
  const std::string name = trim(csnam(csno).view()), domname = trim(stnam(dom).view()),
                    codname = trim(stnam(cod).view());
  const std::int32_t ndom = std::max(ssz(dom), 0), ncod = std::max(ssz(cod), 0);
  vz::fview<std::int32_t> values = mapping_values(csno, errmes);
  bool bad = false;
  for (std::int32_t k = 1; k <= ndom; ++k) {
    const std::int32_t v = values(k);
    if (v >= 1 && v <= ncod) continue;
    bad = true;
    say("\\\\n %% The value " + num(v) + " in position " + num(k) + " of set mapping '" + name + "'\\\\n     is out of range.");
    say(" (This value should be between 1 and " + num(ncod) + ".)");
  }
  if (bad) return termination::stop("KVCHMR", "E-Set mapping goes out of range", termination::user_err_id, errmes);
  if (onto == '?') return;
  if (onto != 'o')
    return termination::stop("KVCHMR", std::string("E-Unexpected ONTOCH: ") + onto, termination::prog_err_id, errmes);
  std::vector<bool> hit(static_cast<std::size_t>(ncod) + 1, false);
  for (std::int32_t k = 1; k <= ndom; ++k) hit[static_cast<std::size_t>(values(k))] = true;
  bool missed = false;
  const auto q = [](const std::string& s) { return "\"" + s + "\""; };
  for (std::int32_t k = 1; k <= ncod; ++k) {
    if (hit[static_cast<std::size_t>(k)]) continue;
    if (!missed) say(" ");
    missed = true;
    if (stelst(cod).view().substr(0, 1) == "k") {
      say(" %% Set mapping " + q(name) + " is not onto since nothing from");
      say("  set " + q(domname) + " maps onto element " + q(trim(dxinc3::stel(stadd(cod) + k - 1).view())) + " of set " +
          q(codname) + ".");
    } else {
      vz_output::vz_to_out_2('t', 0, " %% Set mapping " + q(name) + " is not onto since nothing from\\\\n  set " +
                                         q(domname) + " maps onto element number " + num(k),
                             " of set " + q(codname) + ".");
    }
  }
  if (missed)
    return termination::stop("KVCHMR", "E-Mapping " + std::string(csnam(csno).view()) + " is not onto",
                             termination::user_err_id, errmes);
}
