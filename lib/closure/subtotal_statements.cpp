#include "closure/subtotal_statements.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "closure/component_lists.hpp"
#include "closure/named_components.hpp"
#include "closure/set_selection.hpp"
#include "closure/subtotal_setup.hpp"
#include "command/component_numbers.hpp"
#include "command/stmt_access.hpp"
#include "command/vzcm.hpp"
#include "core/ftext.hpp"
#include "core/int_helpers.hpp"
#include "core/kvdebg.hpp"
#include "core/names.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"

namespace {

constexpr std::int32_t user = termination::user_err_id;
constexpr std::int32_t prog = termination::prog_err_id;

using vz_output::say;

// The words of a keyword phrase.
std::int32_t word_count(std::string_view s) {
  std::int32_t n = 0;
  bool in = false;
  for (const char c : s) {
    const bool blank = c == ' ';
    if (!blank && !in) ++n;
    in = !blank;
  }
  return n;
}

struct list_reader {
  std::int32_t nvar;
  const vz::text_array& var;
  std::span<const std::int32_t> vectle;
  std::span<const std::int32_t> oldcom;
  std::span<std::int32_t> newcom;
  std::int32_t llinew, dbset;
  std::span<char> bset;
  std::int32_t dsset;
  std::span<char> sset;
  std::int32_t mmcomp;
  std::string_view dname;
  std::span<std::int32_t> comps;
  const vz::closure_tables& t;
  std::string_view olddes;
  std::string_view desc;
  std::vector<std::int32_t> colbf;
  std::int32_t ncol = 0;
  vz::errmes_t& errmes;
  std::int32_t cmdnum = 0;

  void show(std::int32_t pos) const {
    vz::errmes_t e;
    cmsep("sm", cmdnum, std::abs(vzcm::cmst(cmdnum)) + pos, e);
  }
  std::string word_at(std::int32_t p, std::int32_t& next) const {
    std::string w(512, ' ');
    cmgnwc(cmdnum, p, 0, w, next, errmes);
    return std::string(vz::trim_right(w));
  }
  // The variables whose arguments range over exactly sets(1..narg); false when none matched.
  bool by_sets(std::int32_t narg, std::span<const std::int32_t> sets) {
    std::int32_t nfound = 0, nvch = 0;
    std::array<std::int32_t, 1> vord{};
    chsvs({nvar, vectle, var, colbf, olddes, desc, dbset, 0, bset, dsset, 0, sset}, oldcom, newcom, llinew, t, 15, narg,
          sets, nfound, {false, 1, vord, nvch}, true, 'y', errmes);
    return nfound > 0;
  }
  // The components named of one variable.
  bool named(const std::string& vname, char which, std::int32_t number, std::int32_t pos, bool args) {
    std::int32_t vnum = 0, nadd = 0, notnew = 0;
    bool doneok = false;
    cai1v2({nvar, vectle, var, colbf, olddes, desc, dbset, 0, bset, dsset, 0, sset}, vname, which, 'y', '?', vnum,
           mmcomp, 0, number, comps, true, 'y', oldcom, newcom, llinew, nadd, notnew, t.levok, t.cvclvn, &t, true,
           cmdnum, pos, doneok, errmes);
    if (!doneok) {
      termination::stop("CMCHSS", "E-CHAI1V error", prog, errmes);
      return false;
    }
    if (notnew > 0) {
      show(pos);
      say("");
      say(" Some components of '" + std::string(vz::trim_right(var(vnum))) + "' have been specified more than once.");
      termination::stop("CMCHSS", args ? "E-NOTNEW > 0 after CLCMPA called." : "E-NOTNEW > 0 after CHAI1V called.",
                        user, errmes);
      return false;
    }
    return true;
  }

  // The words of statement cmdnum from position p up to the end word.
  bool words(std::int32_t& p, std::string_view endword) {
    for (;;) {
      std::int32_t next = 0;
      const std::string w = word_at(p, next);
      if (vz::is_error(errmes)) return false;
      if (vz::equal_ignoring_case(w, endword)) {
        p = next;
        return true;
      }
      if (w == ";") {
        show(p);
        termination::stop("CMCHSS", "E-Error in Command file statement", user, errmes);
        return false;
      }
      if (w.front() == '%' && w.size() >= 2 && w.size() <= 7) {
        const std::string rest = w.substr(1);
        if (vz::equal_ignoring_case(rest, "all")) {
          std::copy_n(bset.begin(), ncol, sset.begin());
          std::copy(oldcom.begin(), oldcom.begin() + nvar, newcom.begin());
        } else if (vz::equal_ignoring_case(rest, "none")) {
          std::fill_n(sset.begin(), ncol, 'n');
          std::fill_n(newcom.begin(), nvar, 0);
        } else if (vz::equal_ignoring_case(rest, "macro") || vz::equal_ignoring_case(rest, "scalar")) {
          if (!by_sets(0, {})) {
            termination::stop("CMCHSS", "E-No macros chosen", user, errmes);
            return false;
          }
        } else {
          show(p);
          say("");
          say(" Unknown % command '" + w + "',.");
          termination::stop("CMCHSS", "E-Unknown % command", user, errmes);
          return false;
        }
      } else if (w.front() == '(') {
        if (!t.stvaav) {
          show(p);
          say("Cannot process '" + w + "'.");
          say(" Set name and/or variable argument info is not available.");
          termination::stop("CMCHSS", "E-Set or variable info not available", user, errmes);
          return false;
        }
        std::int32_t narg = 0;
        std::array<std::int32_t, 15> arg{};
        std::array<vz::ftext<12>, 15> arge{};
        cmgas(cmdnum, p, t.numst, t.stnam, false, 15, next, narg, arg, arge, errmes);
        if (vz::is_error(errmes)) return false;
        if (!by_sets(narg, arg)) {
          termination::stop("CMCHSS", "E-None chosen from set specification", user, errmes);
          return false;
        }
      } else if (const std::size_t open = w.find('('); open != std::string::npos) {
        if (!t.stvaav || !t.ssinav) {
          show(p);
          say("Cannot process '" + w + "'.");
          say(" Set,subset and/or variable argument info is not available.");
          termination::stop("CMCHSS", "E-Set or variable info not available", user, errmes);
          return false;
        }
        const std::string vname = w.substr(0, open);
        std::int32_t narg = 0, number = 0;
        std::array<std::int32_t, 15> arg{};
        std::array<vz::ftext<12>, 15> arge{};
        cmgas(cmdnum, p, t.numst, t.stnam, true, 15, next, narg, arg, arge, errmes);
        if (vz::is_error(errmes)) return false;
        bool argok = false, isinc = true;
        clcmpa(vname, 15, narg, arg, arge, vz::argument_view(t, var), mmcomp, dname, 0, t.levok, comps, number, argok,
               isinc, errmes);
        if (!argok) {
          termination::stop("CMCHSS", "E-CLCMPA error", prog, errmes);
          return false;
        }
        if (!named(vname, 's', number, p, true)) return false;
      } else {
        vz::ftext<25> vnam;
        char which = 'a';
        std::int32_t number = 0;
        bool isinc = true;
        cmgvcl(cmdnum, p, var, vectle, t.levok, t.cvclvn, mmcomp, dname, next, vnam, which, comps, number, isinc,
               errmes);
        if (vz::is_error(errmes)) return false;
        if (!named(std::string(vnam.trimmed()), which, number, p, false)) return false;
      }
      p = next;
    }
  }
};

}  // namespace

void kvcsbt(bool iscmdf, bool pgdsim, std::int32_t& nsubto, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCSBT");
  nsubto = 0;
  if (iscmdf && pgdsim) {
    for (std::int32_t i = 1; i <= vzcm::ncm; ++i) {
      if (vzcm::used(i)) continue;
      std::string w(128, ' ');
      std::int32_t next = 0;
      cmgnwc(i, 1, 0, w, next, errmes);
      // Keywords are matched ignoring case, as the subtotal set-up finds the statements.
      if (vz::equal_ignoring_case(vz::trim_right(w), "subtotal")) ++nsubto;
    }
  }
  if (kvdebg::debg(81) != 0) say(" NSUBTO=" + std::to_string(nsubto));
}

void cmchss(std::string_view olddes, std::string_view newdes, char deflt, std::int32_t nvar, const vz::text_array& var,
            std::span<const std::int32_t> vectle, std::int32_t mmlist, std::string_view name1,
            std::span<const std::int32_t> oldcom, std::int32_t noldls, std::span<const std::int32_t> oldlis,
            std::span<const std::int32_t> defcom, std::int32_t ndefls, std::span<const std::int32_t> deflis,
            std::span<std::int32_t> newcom, std::int32_t& nnewls, std::span<std::int32_t> newlis, std::int32_t& totalc,
            std::int32_t llinew, std::int32_t dbset, std::span<char> bset, std::int32_t dsset, std::span<char> sset,
            std::int32_t mmcomp, std::string_view dname, std::span<std::int32_t> comps, const vz::closure_tables& t,
            vz::text_field sbtdes, vz::errmes_t& errmes) {
  VZ_ROUTINE("CMCHSS");
  const std::string keyword(vz::trim_right(newdes));
  const bool subtotal = keyword == "subtotal";
  const std::string desc = subtotal ? "summed over" : keyword;
  list_reader r{nvar, var,   vectle, oldcom, newcom, llinew, dbset, bset, dsset, sset, mmcomp,
                dname, comps, t,  vz::trim_right(olddes), desc, {}, 0, errmes};
  r.colbf.assign(static_cast<std::size_t>(std::max(nvar, 0)), 0);
  for (std::int32_t v = 1; v <= nvar; ++v) {
    if (v > 1) r.colbf[static_cast<std::size_t>(v - 1)] = r.colbf[static_cast<std::size_t>(v - 2)] + vectle[static_cast<std::size_t>(v - 2)];
    r.ncol += vectle[static_cast<std::size_t>(v - 1)];
  }
  std::int32_t cmdnum = 0;
  cmgnck(keyword, cmdnum, errmes);
  statement_in_hand(cmdnum);
  if (cmdnum != 0) {
    if (dbset < r.ncol || dsset < r.ncol || static_cast<std::int32_t>(bset.size()) < r.ncol ||
        static_cast<std::int32_t>(sset.size()) < r.ncol) {
      errmes = "E-DBSET or DSSET too small";
      termination::error_stop("CMCHSS", errmes.view(), prog);
      return;
    }
    ssltc('y', 'n', oldcom, oldlis, vectle, r.ncol, nvar, std::max(noldls, 1), dbset, 1, bset, errmes);
    std::fill_n(sset.begin(), r.ncol, 'n');
    std::fill_n(newcom.begin(), nvar, 0);
    const std::int32_t skip = word_count(keyword);
    while (cmdnum != 0) {
      r.cmdnum = cmdnum;
      std::int32_t p = 1;
      std::string w(512, ' ');
      cmgnwc(cmdnum, 1, skip - 1, w, p, errmes);
      if (!r.words(p, subtotal ? "=" : ";")) return;
      if (!subtotal) {
        cmgnck(keyword, cmdnum, errmes);
        statement_in_hand(cmdnum);
        continue;
      }
      // The description: the text between "=" and the final ";".
      std::string text(vzcm::statement(cmdnum).substr(static_cast<std::size_t>(p - 1)));
      const std::size_t semi = text.find_last_of(';');
      if (semi != std::string::npos) text.resize(semi);
      const std::size_t a = text.find_first_not_of(' ');
      text = a == std::string::npos ? std::string() : text.substr(a);
      text.resize(vz::trim_right(text).size());
      // The limit is the system's, whatever buffer the caller gives: one too short for it would
      // refuse descriptions that the Solution file holds.
      if (sbtdes.size() < vz::subtotal_description_length) {
        termination::stop("CMCHSS", "E-Subtotal description buffer shorter than the descriptions", prog, errmes);
        return;
      }
      if (text.size() > vz::subtotal_description_length) {
        r.show(p);
        say("");
        say(" Subtotal description is too long.\\\\n  (Subtotal descriptions cannot exceed " +
            std::to_string(vz::subtotal_description_length) + " characters.)");
        termination::stop("CMCHSS", "E-Subtotal too long", user, errmes);
        return;
      }
      sbtdes.assign(text);
      say(" (Subtotal description is\\\\b '" + text + "'.)");
      break;
    }
    statement_out_of_hand();
    ssctl('y', dsset, 1, sset, nvar, vectle, nvar, 0, newcom, mmlist, name1, 0, newlis, nnewls, errmes);
    if (vz::is_error(errmes)) return;
  } else if (deflt == 'a') {
    eqptr(nvar, oldcom, mmlist, noldls, oldlis, newcom, nnewls, newlis, errmes);
  } else if (deflt == 'd') {
    eqptr(nvar, defcom, mmlist, ndefls, deflis, newcom, nnewls, newlis, errmes);
  } else if (deflt == 'n') {
    zroptr(nvar, newcom, nnewls, errmes);
  } else if (deflt == '?') {
    say("");
    say(" The " + keyword + " variables have not been specified.");
    errmes = "E-set not specified";
    termination::error_stop("CMCHSS", errmes.view(), user);
    return;
  } else {
    errmes = "E-Unexpected DEFLT";
    termination::error_stop("CMCHSS", errmes.view(), prog);
    return;
  }
  totalc = 0;
  for (std::int32_t v = 0; v < nvar; ++v) totalc += newcom[static_cast<std::size_t>(v)];
  say("");
  say("  Total number (of components) chosen to\\\\n   be " + desc + " is " + std::to_string(totalc) + ".");
  say("");
}
