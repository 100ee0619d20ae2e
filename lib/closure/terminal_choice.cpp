#include "closure/terminal_choice.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "closure/compact_print.hpp"
#include "closure/component_lists.hpp"
#include "closure/named_components.hpp"
#include "closure/selection_dialogue.hpp"
#include "closure/terminal_components.hpp"
#include "core/consistency_checks.hpp"
#include "core/ftext.hpp"
#include "core/int_helpers.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "run/answers.hpp"
#include "run/typed_answers.hpp"

namespace {

using vz_output::say;
std::string num(std::int64_t v) { return std::to_string(v); }
bool has(std::string_view s, char c) { return s.find(c) != std::string_view::npos; }

}  // namespace

void chss(std::string_view olddes, std::string_view newdes, std::string_view globan, std::int32_t nvar,
          const vz::text_array& var, std::span<const std::int32_t> vectle, std::int32_t mmlist,
          std::string_view name1, std::span<const std::int32_t> oldcom, std::int32_t totold,
          std::span<const std::int32_t> oldlis, std::span<std::int32_t> newcom, std::int32_t& totnew,
          std::span<std::int32_t> newlis, std::int32_t& totalc, std::int32_t llinew, std::int32_t dbset,
          std::span<char> bset, std::int32_t dsset, std::span<char> sset, const vz::closure_tables& t, bool remord,
          std::int32_t dvord, std::span<std::int32_t> vord, std::int32_t& nvch, vz::errmes_t& errmes) {
  VZ_ROUTINE("CHSS");
  const char* me = "CHSS";
  const std::string_view g = vz::trim_right(globan);
  for (const char c : g) {
    if (!has("amn1fsLw", c)) {
      errmes = "E--UNEXPECTED CHOICE IN GLOBANSCHOICE";
      termination::error_stop(me, errmes.view(), termination::user_err_id);
      return;
    }
  }
  const bool userin = g.size() > 1 || g == "1" || g == "f" || g == "s";
  const std::string od(vz::trim_right(olddes)), nd(vz::trim_right(newdes));
  const bool lists = has(g, 'L');
  char choice = ' ';
  for (;;) {
    if (remord) nvch = 0;
    if (userin) say("\\\\n   CHOICE OF WHICH " + od + " VARIABLES YOU WANT\\\\n                TO BE " + nd + ".");
    if (g.size() == 1) {
      choice = g[0];
    } else {
      say(" Make ONE of the following choices:");
      bool fullpr = true;
      vzfprt(fullpr, errmes);
      if (fullpr) {
        if (lists)
          say("  L     LISTS of variables, all or some of whose\\\\n         components are to be " + nd + ".");
        for (const char c : g) {
          switch (c) {
            case 'a': say("  a     ALL components of ALL\\\\b " + od + " \\\\n         variables to be " + nd + "."); break;
            case 'm': say("  m     All " + od + " MACRO\\\\n           variables to be " + nd + "."); break;
            case 'n': say("  n     NO " + od + "\\\\n           variables to be " + nd + "."); break;
            case '1': say("  1     All components of ONE\\\\b " + od + " \\\\n         variable to be " + nd + "."); break;
            case 'f': say("  f     All components of a FEW\\\\b " + od + " \\\\n         variables to be " + nd + "."); break;
            case 's': say("  s     SOME components of SOME\\\\b " + od + " \\\\n         variables to be " + nd + "."); break;
            case 'w': say("  w     WHICH are the " + od + " variables. "); break;
            default: break;
          }
        }
        say(lists ? " Enter your choice now. ('L' is the default.)" : " Enter your choice now.");
      } else {
        std::string line(79, ' ');
        std::size_t col = 3;
        if (lists) {
          line.replace(2, 21, "L(ists - the default)");
          col = 25;
        }
        for (const char c : g) {
          std::string_view s;
          switch (c) {
            case 'a': s = "A(ll)"; break;
            case 'm': s = "M(acros)"; break;
            case 'n': s = "N(one)"; break;
            case '1': s = "1(one)"; break;
            case 'f': s = "F(ew)"; break;
            case 's': s = "S(ome)"; break;
            case 'w': s = "W(hich)"; break;
            default: continue;
          }
          const auto used = static_cast<std::int32_t>(col - 1 + s.size() + 1);
          incpar(used, llinew, "LLINEW in CHSS", errmes);
          incpar(used, 79, "LLTMPL in CHSS", errmes);
          if (vz::is_error(errmes)) return;
          line.replace(col - 1, s.size(), s);
          col += s.size() + 1;
        }
        say(std::string(vz::trim_right(line)));
      }
      std::string allowed(g);
      if (lists) allowed += ' ';
      tstlei(static_cast<std::int32_t>(allowed.size()), 20, "E 1 133", errmes);
      vz::ftext<1> answer;
      ansck(answer, allowed, errmes);
      choice = answer.at(1) == ' ' ? 'L' : answer.at(1);
    }

    bool failed = false;
    if (choice == 'w') {
      whichc(0, nvar, var, vectle, oldcom, mmlist, totold, oldlis, olddes, llinew, errmes);
      say("\\\\n You will now be asked again to choose the\\\\n      " + nd + " variables.");
      continue;
    }
    if (choice == 'a') {
      eqptr(nvar, oldcom, mmlist, totold, oldlis, newcom, totnew, newlis, errmes);
    } else if (choice == 'n') {
      zroptr(nvar, newcom, totnew, errmes);
    } else if (choice == 'm') {
      std::int32_t navmac = 0;
      mcptr(nvar, vectle, oldcom, newcom, totnew, navmac, errmes);
      if (navmac == 0) {
        say("\\\\n  None of the " + od + " variables are macros.");
        failed = true;
      }
    } else {
      // A chooser over status characters.
      std::int64_t total64 = 0;
      for (std::int32_t i = 1; i <= nvar; ++i) total64 += vectle[static_cast<std::size_t>(i - 1)];
      const auto total = static_cast<std::int32_t>(total64);
      ssltc('y', 'n', oldcom, oldlis, vectle, total, nvar, mmlist, dbset, 1, bset, errmes);
      if (total > 0) std::fill_n(sset.begin(), total, 'n');
      for (std::int32_t i = 1; i <= nvar; ++i) newcom[static_cast<std::size_t>(i - 1)] = 0;
      incpar(nvar, mmlist, name1, errmes);
      if (vz::is_error(errmes)) return;
      std::int32_t before = 0;
      for (std::int32_t i = 1; i <= nvar; ++i) {
        newlis[static_cast<std::size_t>(i - 1)] = before;
        before += vectle[static_cast<std::size_t>(i - 1)];
      }
      const std::span<const std::int32_t> colbf(newlis.data(), static_cast<std::size_t>(nvar));
      bool doneok = true;
      if (choice == '1' || choice == 'f') {
        chfew(nvar, var, vectle, colbf, oldcom, newcom, dbset, bset, dsset, sset, olddes, newdes, choice == '1' ? 1 : 0,
              remord, dvord, vord, nvch, llinew, doneok, errmes);
      } else if (choice == 's') {
        chsome(olddes, newdes, nvar, var, vectle, colbf, oldcom, mmlist, totold, oldlis, dbset, bset, dsset, sset,
               llinew, newcom, mmlist, name1, nvar, newlis, doneok, errmes);
      } else {
        bool quit = false;
        std::int32_t nchosn = 0, tslist = 0;
        chssl(nvar, vectle, var, oldcom, mmlist, oldlis, dbset, 1, bset, olddes, newdes, quit, nchosn, newcom, mmlist,
              name1, newlis, tslist, dsset, 1, sset, llinew, t, remord, dvord, vord, nvch, errmes);
        doneok = !quit;
      }
      if (!doneok) {
        failed = true;
      } else {
        ssctl('y', dsset, 1, sset, nvar, vectle, nvar, 0, newcom, mmlist, name1, 0, newlis, totnew, errmes);
      }
    }
    if (failed) {
      say("\\\\n Please make your choice again.");
      bool isrec = false;
      vzrec(isrec, errmes);
      if (isrec) continue;
      termination::error_stop(me, errmes.view(), termination::inp_non_recov_err_id);
      return;
    }
    inttot(nvar, nvar, newcom, totalc, errmes);
    if (userin) say("\\\\n  Total number (of components) chosen to\\\\n   be " + nd + " is " + num(totalc) + ".");
    // With one letter there is no menu and nothing to read: choosing again would give the same
    // empty choice for ever, so the caller receives it and decides.
    if (has(g, 'n') || totalc > 0 || g.size() == 1) break;
    say("This is not a valid choice since there must be at least one.");
    say("   Please choose again. ");
  }
  say(" ");
  if (!remord) return;
  if (choice == 'n') {
    nvch = 0;
  } else if (choice == 'a' || choice == 'm' || choice == 's') {
    nvch = 0;
    for (std::int32_t i = 1; i <= nvar; ++i) {
      if (newcom[static_cast<std::size_t>(i - 1)] <= 0) continue;
      if (nvch + 1 > dvord) {
        errmes = "E-DVORD is too small";
        termination::error_stop(me, errmes.view(), termination::prog_err_id);
        return;
      }
      vord[static_cast<std::size_t>(nvch++)] = i;
    }
  }
}

void chfew(std::int32_t nvar, const vz::text_array& var, std::span<const std::int32_t> vectle,
           std::span<const std::int32_t> colbf, std::span<const std::int32_t> oldcom, std::span<std::int32_t> newcom,
           std::int32_t dbset, std::span<const char> bset, std::int32_t dsset, std::span<char> sset,
           std::string_view olddes, std::string_view newdes, std::int32_t numcho, bool remord, std::int32_t dvord,
           std::span<std::int32_t> vord, std::int32_t& nvch, std::int32_t llinew, bool& doneok,
           vz::errmes_t& errmes) {
  VZ_ROUTINE("CHFEW");
  const char* me = "CHFEW";
  doneok = false;
  const auto namelen = static_cast<std::int32_t>(var.entry_length());
  tstlei(namelen, 80, "E 1 110", errmes);
  if (namelen > 80) return;
  if (remord) nvch = 0;
  const std::string od(vz::trim_right(olddes)), nd(vz::trim_right(newdes));
  auto reject = [&] {
    bool isrec = false;
    vzrec(isrec, errmes);
    if (!isrec) termination::error_stop(me, errmes.view(), termination::inp_non_recov_err_id);
  };
  std::int32_t nchos1 = numcho;
  if (numcho < 0) {
    errmes = "E-Unexpected NUMCHO";
    termination::error_stop(me, errmes.view(), termination::prog_err_id);
    return;
  }
  if (numcho == 0) {
    std::int32_t available = 0;
    for (std::int32_t i = 1; i <= nvar; ++i)
      if (oldcom[static_cast<std::size_t>(i - 1)] > 0) ++available;
    if (available == 0) {
      // No count could be right: there is nothing to choose from.
      say("\\\\n  None of the " + od + " variables has a component that can be chosen.");
      return reject();
    }
    say("\\\\n  Type in the NUMBER of " + od + " vector variables you\\\\n   wish to be " + nd + ".");
    vzbet(1, available, nchos1, errmes);
  }
  if (nchos1 > 1)
    say("\\\\n  Type in the " + num(nchos1) + " NAMES of the vectors you want\\\\n   to be " + nd + "    (one per line).");
  for (std::int32_t i = 1; i <= nchos1; ++i) {
    const std::string word = nchos1 == 1 ? "" : i == 1 ? " first" : i == nchos1 ? " last" : " next";
    say(" Enter the NAME of the" + word + "vector to be " + nd + ".");
    std::string name(static_cast<std::size_t>(namelen), ' ');
    vzincs(name, errmes);
    std::int32_t vnum = 0, nadd = 0, notnew = 0;
    bool ok = false;
    std::array<std::int32_t, 1> slot{};
    chai1v({nvar, vectle, var, colbf, olddes, newdes, dbset, 0, bset, dsset, 0, sset}, name, 'a', 'y', 't', vnum, 1, 0,
           0, slot, true, 'y', oldcom, newcom, llinew, nadd, notnew, ok, errmes);
    if (!ok) return reject();
    const std::string vname(vz::trim_right(name));
    if (newcom[static_cast<std::size_t>(vnum - 1)] == 0) {
      say("\\\\n   No components of '" + vname + "' are " + nd + ".");
      return reject();
    }
    if (notnew > 0) {
      say("\\\\n   This is a repetition since vector '" + vname + "' has\\\\n    already been chosen to be " + nd + ".");
      return reject();
    }
    if (remord) {
      if (nvch + 1 > dvord) {
        errmes = "E-DVORD is too small";
        termination::error_stop(me, errmes.view(), termination::prog_err_id);
        return;
      }
      vord[static_cast<std::size_t>(nvch++)] = vnum;
    }
  }
  doneok = true;
}
