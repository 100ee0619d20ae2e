#include "statements/subset_statement.hpp"

#include <string>
#include <unordered_map>

#include "core/names.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "manref/vzmanref.hpp"
#include "model/kxkvcom1.hpp"
#include "statements/element_file.hpp"
#include "statements/extra_processors.hpp"
#include "statements/statement_parts.hpp"
#include "statements/statement_stops.hpp"
#include "statements/statement_tokenizer.hpp"

using vz::statements::lit;
using vz::statements::reason;
using vz::statements::xstatement;
using vz::statements::xtoken;

namespace {

std::string upper(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

std::string name_of(std::int32_t s) { return lit(kxkvcom1::stnam(s).trimmed()); }

constexpr const char* explanation =
    " When using intertemporal sets in a subset statement both sets must be declared as intertemporal sets and "
    "both sets must have fixed elements, or, both sets must have intertemporal elements.";

// Every element of the small set must be in the big set (case ignored), found through a hash
// index of the big set's names.
void membership(std::int32_t small, std::int32_t big, std::int32_t sttok, const xstatement& st,
                vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  std::unordered_map<std::string, std::int32_t> index;
  index.reserve(static_cast<std::size_t>(std::max(stszub(big), 0)) * 3);
  for (std::int32_t j = 1; j <= stszub(big); ++j) {
    const auto [at, fresh] = index.emplace(upper(vz::statements::element_of_set(big, j, errmes).trimmed()), j);
    if (!fresh)
      vz::statements::stop_and_abandon("KXSSS", "E-Big set has duplicate elements", termination::prog_err_id, errmes);
  }
  std::int32_t previous = 0;
  for (std::int32_t j = 1; j <= stszub(small); ++j) {
    const vz::ftext<12> e = vz::statements::element_of_set(small, j, errmes);
    const auto at = index.find(upper(e.trimmed()));
    if (at == index.end()) {
      kxsme2(kxsdec::rdlno, sttok, st, errmes);
      reason(" Element \"" + lit(e.trimmed()) + "\" of the first set \"" + name_of(small) +
             "\" is not in this set \"" + name_of(big) + "\".");
      continue;
    }
    if (sttp(small) == "i") {
      if (j > 1 && at->second != previous + 1) {
        kxsme2(kxsdec::rdlno, sttok, st, errmes);
        reason(" This intertemporal set \"" + name_of(small) + "\" has a gap in its elements.");
      }
      previous = at->second;
    }
  }
}

void pair_checks(std::int32_t small, std::int32_t big, char stp, std::int32_t sttok, const xstatement& st,
                 vz::errmes_t& errmes) {
  using namespace kxkvcom1;
  const auto semantic = [&](const std::string& why) {
    kxsme2(kxsdec::rdlno, sttok, st, errmes);
    reason(why);
  };
  if ((sttp(small) == "i" && sttp(big) == "n") || (sttp(small) == "n" && sttp(big) == "i"))
    semantic(" Sets '" + name_of(small) + "' and '" + name_of(big) +
             "' are of different types; one is\\\\n  intertemporal, the other is not.");
  const std::string es(1, vz::statements::element_status(small)), eb(1, vz::statements::element_status(big));
  if (stp == 'n' && es != "u" && eb != "u") semantic(" Cannot be 'BY_NUMBERS' as both sets have elements specified.");
  if (es == "f" && eb == "f") {
    membership(small, big, sttok, st, errmes);
  } else if ((es == "f" || es == "u") && eb == "i") {
    semantic(" Set " + name_of(small) + " does not have intertemporal elements and set " + name_of(big) +
             " has intertemporal elements. This is not allowed in a subset statement.");
    vz_output::vz_to_out('t', 0, explanation);
    vzmanref::manreftt("vzd2.7.2.1", "[See section 7.2.1 of VZD-2.]", errmes);
  } else if (es == "i" && eb != "i") {
    semantic(" Set " + name_of(small) + " has intertemporal elements and set " + name_of(big) +
             " does not have intertemporal elements. This is not allowed in a subset statement.");
    vz_output::vz_to_out('t', 0, explanation);
    vzmanref::manreftt("vzd2.7.2.1", "[See section 7.2.1 of VZD-2.]", errmes);
  } else if (es == "i" && eb == "i") {
    bool same = false;
    iccheq(stistm(small).view(), stistm(big).view(), same, errmes);
    if (!same) semantic(" The sets have different intertemporal elements stems.");
    if (stiscn(small) == stiscn(big) && stiscn(small) >= 0 && stisin(small) < stisin(big)) {
      kxsme2(kxsdec::rdlno, sttok, st, errmes);
      vz_output::vz_to_out('t', 0, " The first element of '", name_of(small), "' is not in '", name_of(big), "'.");
    }
    if (stiecn(small) >= 0 && stiecn(small) == stiecn(big) && stiein(small) > stiein(big)) {
      kxsme2(kxsdec::rdlno, sttok, st, errmes);
      vz_output::vz_to_out('t', 0, " The last element of '", name_of(small), "' is not in '", name_of(big), "'.");
    }
  }
}

}  // namespace

void kxsss(bool& eof, std::int32_t& kxn, char& stp, std::int32_t& enfn, vz::ftext<4>& enhd, const xstatement& st,
           vz::errmes_t& errmes) {
  VZ_ROUTINE("KXSSS");
  using namespace kxkvcom1;
  eof = false;
  stp = 'e';
  enfn = 0;
  enhd.clear();
  kxn = 0;
  const std::int32_t k = numss + 1;
  ssltsn(k) = 0;
  ssbgsn(k) = 0;
  bool qualifier = false;
  int state = 1;
  std::int32_t locstate = 1;
  bool tkproc = true;
  xtoken tk;
  const auto message = [&]() -> const char* {
    switch (state) {
      case 1:
        return " Expecting name of the small set.";
      case 5:
        return " Expecting name of the big set.";
      case 6:
        return " Expecting ';'.";
      case 21:
        return " Expecting a SUBSET qualifier (BY_ELEMENTS or BY_NUMBERS).";
      case 22:
        return " Expecting ')'.";
      default:
        return "";
    }
  };
  const auto set_check = [&](bool big) {
    std::int32_t s = 0;
    kxsmst(tk.text(), tk.sttok, nullptr, s, st, errmes);
    if (s <= 0) return;
    (big ? ssbgsn(k) : ssltsn(k)) = s;
    if (stp == 'e' && stelst(s) == "u") {
      kxsme2(kxsdec::rdlno, tk.sttok, st, errmes);
      reason(" Cannot be a subset (BY_ELEMENTS) as no elements of it have been specified.");
    } else if (stp == 'n' && sttp(s) == "i") {
      kxsme2(kxsdec::rdlno, tk.sttok, st, errmes);
      reason(" Intertemporal sets are not allowed in SUBSET (BY_NUMBERS).");
    }
  };
  for (;;) {
    if (tkproc) kxsnt2(true, tk, st, errmes);
    tkproc = true;
    if (tk.type == 'e') {
      if (*message()) reason(message());
      return;
    }
    if (tk.type == 'f') eof = true;
    bool ok = false;
    switch (state) {
      case 1:
        if (tk.op("(") && !qualifier) {
          ok = true;
          state = 21;
        } else if (tk.type == 'n') {
          ok = true;
          set_check(false);
          state = 2;
        }
        break;
      case 21:
        if (tk.word("BY_ELEMENTS") || tk.word("BY_NUMBERS")) {
          ok = true;
          stp = tk.word("BY_ELEMENTS") ? 'e' : 'n';
          state = 22;
        }
        break;
      case 22:
        if (tk.op(")")) {
          ok = true;
          qualifier = true;
          state = 1;
        }
        break;
      case 2:
      case 3:
      case 4:
      case 11:
      case 12:
      case 13: {
        static constexpr const char* words[] = {"", "", "IS", "SUBSET", "OF", "", "", "", "", "", "",
                                                "READ", "ELEMENT", "NUMBERS"};
        bool syer = false;
        kxsxw(tk, words[state], syer, st, errmes);
        if (syer) return;
        state = state == 4 ? 5 : state + 1;
        continue;
      }
      case 5:
        if (tk.type == 'n') {
          ok = true;
          set_check(true);
          if (kxsdec::vzok) pair_checks(ssltsn(k), ssbgsn(k), stp, tk.sttok, st, errmes);
          state = stp == 'e' ? 6 : 11;
        }
        break;
      case 14: {
        bool done = false, syer = false, used = true;
        vz::ftext<70> lname;
        kxsloc('r', locstate, tk, true, enfn, enhd, lname, done, syer, used, st, errmes);
        if (syer) return;
        if (done) state = 6;
        if (!used) tkproc = false;
        continue;
      }
      case 6:
        if (tk.op(";")) {
          if (!kxsdec::vzok) return;
          if (vz::statements::subset_of(ssltsn(k), ssbgsn(k), "MSSDEC declared locally in KXSSS", errmes))
            reason("Declaration of '" + name_of(ssltsn(k)) + "' as a SUBSET of '" + name_of(ssbgsn(k)) +
                   "'.\\\\n%% Information only. \\\\n    This subset relation is a consequence of earlier subset "
                   "declarations.");
          if (kxsdec::vzok) {
            numss = k;
            kxn = k;
          }
          return;
        }
        break;
      default:
        vz::statements::stop_and_abandon("KXSSS", "E-Unexpected state", termination::prog_err_id, errmes);
    }
    if (ok) continue;
    kxsse2(kxsdec::rdlno, tk.sttok, st, errmes);
    if (*message()) reason(message());
    return;
  }
}

void kvpess(const xstatement& st, std::int32_t exsun, bool& exsuse, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVPESS");
  using namespace kxkvcom1;
  bool eof = false;
  std::int32_t kxn = 0, enfn = 0;
  char stp = 'e';
  vz::ftext<4> enhd;
  kxsss(eof, kxn, stp, enfn, enhd, st, errmes);
  if (eof) vz::statements::stop_and_abandon("KVPESS", "E-EOF error", termination::prog_err_id, errmes);
  if (!kxsdec::vzok) return;
  ssenfn(numss) = enfn;
  ssenhd(numss) = enhd;
  sstp(numss) = std::string(1, stp);
  put_exs_record(exsun, "ss", numig, exsuse, errmes);
  igtbn(numig) = numss;
  igtp(numig) = "ss";
}
