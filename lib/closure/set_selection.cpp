#include "closure/set_selection.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "closure/named_components.hpp"
#include "closure/terminal_components.hpp"
#include "command/component_numbers.hpp"
#include "core/ftext.hpp"
#include "core/names.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "run/line_scan.hpp"

namespace {

using vz_output::say;

}  // namespace

namespace vz::header_records {
void remember_order(std::int32_t v, std::int32_t dvord, std::span<std::int32_t> vord, std::int32_t& nvch,
                    const char* routine, vz::errmes_t& errmes) {
  bool found = false;
  std::int32_t pos = 0;
  if (nvch > 0) iarfd(v, dvord, vord, 1, nvch, found, pos, errmes);
  if (found) return;
  if (nvch + 1 > dvord || nvch + 1 > static_cast<std::int32_t>(vord.size())) {
    errmes = "E-DVORD is too small";
    termination::error_stop(routine, errmes.view(), termination::prog_err_id);
    return;
  }
  vord[static_cast<std::size_t>(nvch++)] = v;
}
}  // namespace vz::header_records

void chasl(std::string_view line, std::int32_t startp, const vz::status_choice& sc, char which, char newval,
           char tmpval, const vz::component_work& work, bool chkbig, char bigval, std::span<const std::int32_t> bgcomp,
           std::span<std::int32_t> sscomp, std::int32_t llinew, const vz::closure_tables& t, std::int32_t mmarg,
           const vz::choice_order& order, vz::errmes_t& errmes) {
  const std::int32_t nvar = sc.nvar, mmcomp = work.mmcomp, skcomp = work.skcomp, dvord = order.dvord;
  const std::span<const std::int32_t> ncomp = sc.ncomp;
  const vz::text_array& vnam = sc.vnam;
  const std::string_view ssdesc = sc.ssdesc, dname = work.dname;
  const std::span<std::int32_t> comps = work.comps, vord = order.vord;
  const bool remord = order.remord;
  std::int32_t& nvch = order.nvch;
  VZ_ROUTINE("CHASL");
  const char* me = "CHASL";
  auto fatal = [&](const char* text) {
    errmes = text;
    termination::error_stop(me, errmes.view(), termination::prog_err_id);
  };
  if (mmarg > 15) return fatal("E-XMMARG too small");
  bool isrec = false;
  vzrec(isrec, errmes);
  // A user error: outside recovery mode the run stops (error_stop returns in recovery mode).
  auto bad_input = [&] { termination::error_stop(me, errmes.view(), termination::inp_non_recov_err_id); };
  auto chosen = [&](std::int32_t v) {
    if (remord) vz::header_records::remember_order(v, dvord, vord, nvch, me, errmes);
  };
  std::array<std::int32_t, 15> arg{};
  std::array<vz::ftext<12>, 15> arge{};
  std::int32_t p = startp;
  bool first = true;
  for (;; first = false) {
    bool found = false;
    std::int32_t ts = 0, te = 0;
    vzgnwl(line, p, found, ts, te, errmes);
    if (!found) {
      if (!first) return;
      say("\\\\n No variables specified. (No change made.)");
      if (!isrec) bad_input();
      return;
    }
    p = te + 1;
    const std::string word(line.substr(static_cast<std::size_t>(ts - 1), static_cast<std::size_t>(te - ts + 1)));
    std::int32_t vnum = 0, nadd = 0, notnew = 0, number = 0;
    bool doneok = false;
    if (which == 's') {
      bool known = false;
      std::int32_t v = 0;
      if (nvar > 0) gicfd(word, nvar, vnam, 1, nvar, known, v, errmes);
      if (known) {
        bool ok = false;
        chgcn(word, ncomp[static_cast<std::size_t>(v - 1)], ssdesc, mmcomp, dname, skcomp, comps, llinew, number, ok,
              errmes);
        if (!ok) {
          say(" No change made to the variable '" + word + "'.)");
          if (!isrec) bad_input();
          continue;
        }
      }
      chai1v(sc, word, 's', newval, tmpval, vnum, mmcomp, skcomp, number, comps, chkbig, bigval, bgcomp, sscomp, llinew,
             nadd, notnew, doneok, errmes);
      if (doneok) chosen(vnum);
      continue;
    }
    const std::size_t open = word.find('(');
    if (open == 0) {
      // A list of argument sets: every variable with exactly these arguments.
      if (!t.stvaav) {
        say("Cannot process '" + word + "'.\\\\n Set name and/or variable argument info is not available.");
        if (!isrec) bad_input();
        continue;
      }
      const std::string_view rest = line.substr(static_cast<std::size_t>(ts - 1));
      std::int32_t narg = 0, endpos = 0;
      bool syntok = false, argok = false, fndend = false;
      clas('w', rest, t.numst, t.stnam, false, mmarg, false, narg, arg, arge, syntok, argok, fndend, endpos, errmes);
      if (!syntok) {
        if (isrec) {
          say("\\\\n Ignoring the rest of this input line.");
          return;
        }
        bad_input();
        return;
      }
      if (!argok) {
        if (!isrec) bad_input();
        continue;
      }
      if (!fndend) return fatal("E-FNDEND should be TRUE");
      p = ts - 1 + endpos + 1;
      std::int32_t nfound = 0;
      chsvs(sc, bgcomp, sscomp, llinew, t, mmarg, narg, arg, nfound, order, chkbig, newval, errmes);
      if (nfound == 0 && !isrec) bad_input();
      continue;
    }
    if (open != std::string::npos) {
      // A variable with arguments.
      if (!(t.stvaav && t.ssinav)) {
        say("Cannot process '" + word + "'.\\\\n Set,subset and/or variable argument info is not available.");
        if (!isrec) bad_input();
        continue;
      }
      if (open > 80) return fatal("E-VNAME not long enough");
      const std::string name = word.substr(0, open);
      const std::string_view rest = line.substr(static_cast<std::size_t>(ts - 1 + open));
      std::int32_t narg = 0, endpos = 0;
      bool syntok = false, argok = false, fndend = false;
      clas('w', rest, t.numst, t.stnam, true, mmarg, false, narg, arg, arge, syntok, argok, fndend, endpos, errmes);
      if (!syntok) {
        if (isrec) {
          say("\\\\n Ignoring the rest of this input line.");
          return;
        }
        bad_input();
        return;
      }
      if (!argok) {
        if (!isrec) bad_input();
        continue;
      }
      if (!fndend) return fatal("E-FNDEND should be TRUE");
      p = ts - 1 + static_cast<std::int32_t>(open) + endpos + 1;
      bool isinc = true;
      clcmpa(name, mmarg, narg, arg, arge, vz::argument_view(t, vnam), mmcomp, dname, skcomp, false, comps, number,
             argok, isinc, errmes);
      if (!argok) {
        if (isrec) continue;
        return fatal("E-CLCMPA error");
      }
      chai1v(sc, name, 's', newval, tmpval, vnum, mmcomp, skcomp, number, comps, chkbig, bigval, bgcomp, sscomp, llinew,
             nadd, notnew, doneok, errmes);
      if (!doneok) {
        if (isrec) continue;
        return fatal("E-CHAI1V error");
      }
      if (notnew > 0) {
        say("\\\\n Some components of '" + std::string(vz::trim_right(vnam(vnum))) +
            "' have been specified more than once.");
        if (!isrec) bad_input();
      }
      chosen(vnum);
      continue;
    }
    chai1v(sc, word, 'a', newval, tmpval, vnum, mmcomp, skcomp, 0, comps, chkbig, bigval, bgcomp, sscomp, llinew, nadd,
           notnew, doneok, errmes);
    if (doneok) chosen(vnum);
  }
}

void chsvs(const vz::status_choice& sc, std::span<const std::int32_t> oldcom, std::span<std::int32_t> newcom,
           std::int32_t llinew, const vz::closure_tables& t, std::int32_t mmarg, std::int32_t narg,
           std::span<const std::int32_t> arg, std::int32_t& nfound, const vz::choice_order& order, bool chkbig,
           char newval, vz::errmes_t& errmes) {
  const std::int32_t nvar = sc.nvar, dvord = order.dvord;
  const vz::text_array &var = sc.vnam, &stnam = t.stnam;
  const std::span<const std::int32_t> vcnind = t.vcnind, vcstn = t.vcstn;
  const std::span<std::int32_t> vord = order.vord;
  const bool remord = order.remord;
  std::int32_t& nvch = order.nvch;
  VZ_ROUTINE("CHSVS");
  nfound = 0;
  std::int64_t pos = 0;
  for (std::int32_t i = 1; i <= nvar; ++i) {
    const std::int32_t n = vcnind[static_cast<std::size_t>(i - 1)];
    bool match = oldcom[static_cast<std::size_t>(i - 1)] > 0 && n == narg;
    for (std::int32_t k = 1; match && k <= n; ++k)
      match = vcstn[static_cast<std::size_t>(pos + k - 1)] == arg[static_cast<std::size_t>(k - 1)];
    pos += n;
    if (!match) continue;
    ++nfound;
    std::int32_t vnum = 0, nadd = 0, notnew = 0;
    bool doneok = false;
    std::array<std::int32_t, 1> slot{};
    chai1v(sc, var(i), 'a', newval, 't', vnum, 1, 0, 0, slot, chkbig, 'y', oldcom, newcom, llinew, nadd, notnew, doneok,
           errmes);
    if (!doneok) {
      errmes = "E-var by set arg choice not done correctly";
      termination::error_stop("CHSVS", errmes.view(), termination::user_err_id);
      return;
    }
    if (remord) vz::header_records::remember_order(i, dvord, vord, nvch, "CHSVS", errmes);
  }
  (void)mmarg;
  if (nfound > 0) return;
  if (narg == 0) {
    say("\\\\n There are no macro variables available for selection.");
    return;
  }
  std::string pattern = " '(";
  for (std::int32_t k = 1; k <= narg; ++k) {
    if (k > 1) pattern += ',';
    pattern += vz::trim_right(stnam(arg[static_cast<std::size_t>(k - 1)]));
  }
  pattern += ")'";
  if (pattern.size() > 80) {
    errmes = "E-LINE not long enough";
    termination::error_stop("CHSVS", errmes.view(), termination::prog_err_id);
    return;
  }
  say("\\\\n There are no variables of the form");
  say(pattern + "\\\\n available for selection.");
}

void chhlp(std::string_view line, std::int32_t startp, std::string_view bname, std::string_view sname,
           std::int32_t mmcomm, const vz::text_array& legcom, vz::errmes_t& errmes) {
  VZ_ROUTINE("CHHLP");
  const std::string b(vz::trim_right(bname)), s(vz::trim_right(sname));
  bool found = false;
  std::int32_t ts = 0, te = 0;
  vzgnwl(line, startp, found, ts, te, errmes);
  if (!found) {
    say("\\\\nThe commands are:\\\\nCOMMAND          MEANING");
    say("a <list>         All  " + b + " components of                 the variables in the list.");
    say("s <list>         Some " + b + " components of                 the variables in the list.");
    say("m                Choose all " + b + " MACRO variables.");
    say("w                Which are the " + b + " variables?");
    say("c                Which are the " + s + " variables (so far)?");
    say("f                Finish.");
    say("q                Quit. (Give up this attempt\\\\n                 to choose a set of variables.)");
    say("?                Help.\\\\n? <list>         Detailed help for the specified commands.");
    return;
  }
  std::int32_t p = startp;
  while (found) {
    const std::string word(line.substr(static_cast<std::size_t>(ts - 1), static_cast<std::size_t>(te - ts + 1)));
    p = te + 1;
    bool legal = false;
    std::int32_t pos = 0;
    gicfd(word, mmcomm, legcom, 1, mmcomm, legal, pos, errmes);
    if (!legal) {
      say("\\\\n There is no command called '" + word + "'.");
    } else {
      const char c = vz::trim_right(legcom(pos)).empty() ? ' ' : legcom(pos)[0];
      switch (c) {
        case 'a':
          say("\\\\n TO CHOOSE ALL " + b + " COMPONENTS OF A VARIABLE\\\\n\\\\n Command:  a <list>     (for 'choosing ALL "
              "components')");
          say("\\\\n  <list>  is the variables which are to have all components selected.");
          break;
        case 's':
          say("\\\\n TO CHOOSE SOME " + b + " COMPONENTS OF A VARIABLE\\\\n\\\\n Command:  s <list>     (for 'choosing "
              "SOME components')");
          say("\\\\n  <list>  is the variables which are to have some components selected.");
          break;
        case 'm':
          say("\\\\n TO CHOOSE ALL " + b + " MACRO VARIABLES\\\\n\\\\n Command:  m   (for 'MACRO')");
          say("\\\\n [Here, MACRO just means variables with exactly 1 component.]");
          break;
        case 'w':
          say("\\\\n TO BE REMINDED OF WHICH COMPONENTS OF");
          say(" THE VARIABLES ARE " + b + "\\\\n\\\\n Command:  w     (for 'WHICH')");
          break;
        case 'c':
          say("\\\\n TO BE REMINDED OF WHICH COMPONENTS OF THE VARIABLES");
          say(" HAVE ALREADY BEEN CHOSEN AS " + s + "\\\\n\\\\n Command:  c     (for 'CHOSEN?')");
          break;
        case 'f':
          say("\\\\n TO FINISH SELECTING A SET OF VARIABLES\\\\n\\\\n Command:  f     (for 'FINISH')");
          break;
        case 'q':
          say("\\\\n TO QUIT THIS ATTEMPT AT CHOOSING A SET OF VARIABLES\\\\n\\\\n Command  q     (for 'QUIT')");
          say("\\\\n (Note that if you quit you will lose any changes you have made,\\\\n and will be able to start "
              "choosing a set of variables again.)");
          break;
        default:
          break;
      }
    }
    vzgnwl(line, p, found, ts, te, errmes);
  }
}
