#include "closure/named_components.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "command/cmf_reader.hpp"
#include "command/component_numbers.hpp"
#include "command/stmt_access.hpp"
#include "command/vzcm.hpp"
#include "core/consistency_checks.hpp"
#include "core/ftext.hpp"
#include "core/int_helpers.hpp"
#include "core/labels.hpp"
#include "core/names.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"

namespace sh0x {
void reset() { sh0xok = false; }
}  // namespace sh0x

namespace {

constexpr std::int32_t prog = termination::prog_err_id;

std::int32_t iat(std::span<const std::int32_t> s, std::int64_t p) {
  VZ_CHECK(p >= 1 && p <= static_cast<std::int64_t>(s.size()), "index out of bounds");
  return s[static_cast<std::size_t>(p - 1)];
}

std::string num(std::int64_t v) { return std::to_string(v); }

}  // namespace

void cai1v2(const vz::status_choice& sc, std::string_view vname, char which, char newval, char tmpval,
            std::int32_t& vnum, std::int32_t, std::int32_t skcomp, std::int32_t number,
            std::span<const std::int32_t> comps, bool chkbig, char bigval, std::span<const std::int32_t> bgcomp,
            std::span<std::int32_t> sscomp, std::int32_t llinew, std::int32_t& nadd, std::int32_t& notnew, bool levok,
            const vz::text_array& cvclvn, const vz::closure_tables* t, bool knowcmdpos, std::int32_t cmdnum,
            std::int32_t cmdpos, bool& doneok, vz::errmes_t& errmes) {
  const std::int32_t nvar = sc.nvar, skbset = sc.skbset, sksset = sc.sksset;
  const std::span<const std::int32_t> ncomp = sc.ncomp, colbf = sc.colbf;
  const vz::text_array& vnam = sc.vnam;
  const std::string_view bsdesc = sc.bsdesc, ssdesc = sc.ssdesc;
  const std::span<const char> bigset = sc.bigset;
  const std::span<char> subset = sc.subset;
  VZ_ROUTINE("CAI1V2");
  const char* me = "CAI1V2";
  auto fatal = [&](const char* text) {
    errmes = text;
    termination::error_stop(me, errmes.view(), prog);
  };
  if (which != 'a' && which != 's') return fatal("E-Unexpected WHICH");
  doneok = false;
  nadd = notnew = 0;
  bool iscmdf = false;
  vzcmdf(iscmdf, errmes);
  if (llinew > 80) return fatal("E-LINE not long enough");

  const std::string_view sdesc = vz::trim_right(ssdesc);
  const std::string_view bdesc = vz::trim_right(bsdesc);
  const char chb = newval == 'a' ? 'A' : 'T';
  const bool usevl2 = sdesc == "shocked" && tmpval == '?' && (newval == 'a' || newval == 't');
  std::string ssdsc2;
  if (usevl2) {
    ssdsc2 = newval == 'a' ? "\"ashocked\"" : "\"tshocked\"";
  } else {
    if (sdesc.size() > 80) return fatal("E-SSDSC2 not long enough");
    ssdsc2 = sdesc;
  }

  // The statement is shown before each complaint about the components named.
  auto show = [&] {
    if (iscmdf && knowcmdpos) cmsep("sm", cmdnum, std::abs(vzcm::cmst(cmdnum)) + cmdpos, errmes);
  };
  auto say = [](const std::string& s) { vz_output::vz_to_out_1('t', 0, s); };

  const std::string_view wanted = vz::trim_right(vname);
  bool found = false;
  std::int32_t pos = 0;
  if (nvar > 0) gicfd(wanted, nvar, vnam, 1, nvar, found, pos, errmes);
  if (!found && levok && nvar > 0) gicfd(wanted, nvar, cvclvn, 1, nvar, found, pos, errmes);

  enum class outcome { done, no_change, unknown };
  outcome result = outcome::done;
  std::string name;
  if (!found) {
    if (const std::string outside = outside_condensed_system(iscmdf ? cmdnum : 0, wanted); !outside.empty()) {
      vz_output::vz_to_out('t', 0, outside);
    } else {
      say(" '" + std::string(wanted) + "' is not one of the variables.");
      if (const std::string note = missing_semicolon_note(wanted); !note.empty()) say(" " + note);
    }
    result = outcome::unknown;
  } else {
    vnum = pos;
    name = std::string(vz::trim_right(vnam(vnum)));
    const std::int32_t n = iat(ncomp, vnum);
    const std::int64_t before = iat(colbf, vnum);
    auto base_of = [&](std::int64_t c) { return bigset[static_cast<std::size_t>(skbset + before + c - 1)]; };
    auto status = [&](std::int64_t c) -> char& { return subset[static_cast<std::size_t>(sksset + before + c - 1)]; };

    // Components with the base status: a variable that has none.
    if (chkbig && iat(bgcomp, vnum) == 0 && (which == 'a' || number > 0)) {
      const bool exempt = which == 'a' && (n == 0 || sdesc == "summed over" || (sdesc == "shocked" && sh0x::sh0xok));
      if (!exempt) {
        show();
        say("\\\\n No components of '" + name + "' are " + std::string(bdesc) + ".");
        say(" Hence none can be chosen to be " + std::string(sdesc) + ".");
        result = outcome::no_change;
      } else if (n > 0 && sdesc == "shocked") {
        // A whole-variable shock of a variable without exogenous components gives no shocks and
        // says nothing.
        doneok = true;
        return;
      }
    }
    if (result == outcome::done && which == 's') {
      const std::string only = " Variable '" + name + "' only has " + num(n) + " components.";
      if (number > n) {
        show();
        say("\\\\n The number of components nominated (" + num(number) + ") is out of range.");
        say(only);
        result = outcome::no_change;
      }
      for (std::int32_t m = 1; result == outcome::done && m <= number; ++m) {
        const std::int32_t c = iat(comps, skcomp + m);
        if (c < 1 || c > n) {
          show();
          say("\\\\n Component number " + num(c) + " chosen is out of range.");
          say(only);
          result = outcome::no_change;
        } else if (chkbig && base_of(c) != bigval) {
          show();
          if (t != nullptr && t->knowseteltinfo) {
            vz::ftext<128> cname;
            std::int32_t lc = 0;
            vzcta2(vnum, c, nvar, nvar, vnam, t->vcnind, t->dvcstn, t->vcstn, t->mmnst, t->stelst, t->ssz, t->elad,
                   t->mmel, t->stel, ",", true, cname, lc, errmes);
            say("\\\\n " + std::string(cname.view().substr(0, static_cast<std::size_t>(lc))) +
                " [this is component number " + num(c) + "] is not\\\\b " + std::string(bdesc));
          } else {
            say("\\\\n Component number " + num(c) + " of variable '" + name + "' is not\\\\b " + std::string(bdesc));
          }
          say("  and so it cannot be chosen to be " + std::string(sdesc) + ".");
          result = outcome::no_change;
        }
      }
    }

    if (result == outcome::done) {
      // Mark through the marker.
      std::int32_t nhere = 0, nchg = 0;
      auto mark = [&](std::int32_t c) -> bool {
        if (chkbig && base_of(c) != bigval) return true;
        char& s = status(c);
        if (s == newval) ++notnew;
        if (!usevl2) {
          s = tmpval;
        } else if (s == 'n') {
          s = tmpval;
          ++nchg;
        } else if (s == 'a' && newval == 't') {
          ++notnew;
          s = '+';
        } else if (s == 'a' || s == 't' || s == 'y') {
          s = '+';
        } else {
          fatal("E-Unexpected SUBSET case 0");
          return false;
        }
        ++nhere;
        return true;
      };
      if (which == 'a' && !usevl2 && n > 0) {
        // Every component (or every one with the base status) takes the marker: one pass over
        // the variable's statuses, without a call per component.
        VZ_CHECK(sksset + before >= 0 && sksset + before + n <= static_cast<std::int64_t>(subset.size()),
                 "index out of bounds");
        char* const s0 = subset.data() + sksset + before;
        if (!chkbig) {
          notnew = static_cast<std::int32_t>(std::count(s0, s0 + n, newval));
          std::fill(s0, s0 + n, tmpval);
          nhere = n;
        } else {
          VZ_CHECK(skbset + before >= 0 && skbset + before + n <= static_cast<std::int64_t>(bigset.size()),
                   "index out of bounds");
          const char* const b0 = bigset.data() + skbset + before;
          std::int32_t same = 0, marked = 0;
          for (std::int32_t k = 0; k < n; ++k) {
            const bool base = b0[k] == bigval;
            same += static_cast<std::int32_t>(base & (s0[k] == newval));
            marked += static_cast<std::int32_t>(base);
            s0[k] = base ? tmpval : s0[k];
          }
          notnew = same;
          nhere = marked;
        }
      } else if (which == 'a') {
        for (std::int32_t c = 1; c <= n; ++c)
          if (!mark(c)) return;
      } else {
        for (std::int32_t m = 1; m <= number; ++m)
          if (!mark(iat(comps, skcomp + m))) return;
      }
      sscomp[static_cast<std::size_t>(vnum - 1)] += usevl2 ? nchg : nhere - notnew;
      if (which == 'a' && chkbig && nhere != iat(bgcomp, vnum)) return fatal("E-BGCOMP,BIGSET,BIGVAL problem");

      // Report, and the final status.
      auto finish = [&](char& s) -> bool {
        if (!usevl2) {
          s = newval;
        } else if (s == tmpval) {
          s = 'N';
        } else if (s == '+') {
          s = chb;
        } else {
          fatal("E-Unexpected SUBSET case 1");
          return false;
        }
        return true;
      };
      if (nhere == n) {
        say(" (All components of '" + name + "' chosen to be\\\\b " + ssdsc2 + ".)");
        if (!usevl2 && n > 0) {
          char* const s0 = subset.data() + sksset + before;
          std::fill(s0, s0 + n, newval);
        } else {
          for (std::int32_t c = 1; c <= n; ++c)
            if (!finish(status(c))) return;
        }
      } else {
        vz::ftext<80> line;
        bool islast = false;
        std::int32_t last = 0, rngst = 0, curend = 0, listed = 0;
        for (std::int32_t c = 1; c <= n; ++c) {
          char& s = status(c);
          if (!(s == tmpval || (usevl2 && s == '+'))) continue;
          if (listed == 0)
            say(" (The following components of '" + name + "' have been chosen to be\\\\b " + ssdsc2 + " :");
          ++listed;
          vzlstc(0, llinew, line, true, c, islast, last, rngst, curend, errmes);
          if (!finish(s)) return;
        }
        if (listed > 0) {
          tsteqi(listed, nhere, "E 1 320", errmes);
          vzlstc(0, llinew, line, false, 0, islast, last, rngst, curend, errmes);
        } else {
          say(" (Zero components of '" + name + "' have been chosen to be\\\\b " + ssdsc2 + ".)");
        }
      }
      if (notnew > 0) say("\\\\n (" + num(notnew) + " of these components were already " + ssdsc2 + ".)");
      nadd = nhere - notnew;
      doneok = true;
      return;
    }
    say(" (No change made to components of '" + name + "'.)");
  }
  bool isrec = false;
  vzrec(isrec, errmes);
  if (isrec) return;
  termination::error_stop(me, errmes.view(), termination::inp_non_recov_err_id);
}

void chai1v(const vz::status_choice& sc, std::string_view vname, char which, char newval, char tmpval,
            std::int32_t& vnum, std::int32_t mmcomp, std::int32_t skcomp, std::int32_t number,
            std::span<const std::int32_t> comps, bool chkbig, char bigval, std::span<const std::int32_t> bgcomp,
            std::span<std::int32_t> sscomp, std::int32_t llinew, std::int32_t& nadd, std::int32_t& notnew, bool& doneok,
            vz::errmes_t& errmes) {
  cai1v2(sc, vname, which, newval, tmpval, vnum, mmcomp, skcomp, number, comps, chkbig, bigval, bgcomp, sscomp, llinew,
         nadd, notnew, false, sc.vnam, nullptr, false, 0, 0, doneok, errmes);
}

void clcma1(std::int32_t indval, std::int32_t indno, std::int32_t, std::int32_t,
            std::span<const std::int32_t> ssmpst, const vz::text_array& sttp, std::int32_t, std::int32_t numss,
            std::span<const std::int32_t> ssios, std::int32_t, std::int32_t narg,
            std::span<const std::int32_t> arg, std::span<const std::int32_t> xarg, std::int32_t,
            std::int32_t nssmp, std::span<const std::int32_t> ssmp, std::span<const std::int32_t> smapsk,
            std::int32_t dsmap, std::int32_t nsmap, std::span<const std::int32_t> ssmaps, std::int32_t& xelt,
            vz::errmes_t& errmes) {
  auto fatal = [&](const char* text) {
    errmes = text;
    termination::error_stop("CLCMA1", errmes.view(), prog);
  };
  if (indno > narg) {
    xelt = 1;
    return;
  }
  const std::int32_t set = iat(arg, indno);
  if (set < 0) {
    xelt = iat(xarg, indno);
    return;
  }
  const std::int32_t from = iat(smapsk, indno) + 1;
  const std::int32_t to = indno < narg ? iat(smapsk, indno + 1) : nsmap;
  if (to - from + 1 < 0 || to > dsmap) return fatal("E-Bad LEVEL");
  xelt = indval;
  const bool intertemporal = set >= 1 && sttp(set).substr(0, 1) == "i";
  for (std::int32_t k = from; k <= to; ++k) {
    const std::int32_t ss = iat(ssmaps, k);
    if (intertemporal) {
      if (ss < 1 || ss > numss) return fatal("E-Bad SSIOS POS");
      xelt += iat(ssios, ss);
    } else {
      if (ss < 1 || ss > numss) return fatal("E-Bad POS1");
      const std::int64_t q = std::int64_t{iat(ssmpst, ss)} + xelt - 1;
      if (q < 1 || q > nssmp) return fatal("E-Bad SSMP POS");
      xelt = iat(ssmp, q);
    }
  }
}
