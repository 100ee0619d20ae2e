#include "closure/closure_editor.hpp"

#include <array>
#include <string>

#include "closure/closure_summary.hpp"
#include "closure/compact_print.hpp"
#include "closure/component_lists.hpp"
#include "closure/environment_file.hpp"
#include "closure/save_files.hpp"
#include "closure/set_selection.hpp"
#include "core/ftext.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/names.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "headerarray/ha_4b.hpp"
#include "headerarray/ha_calls.hpp"
#include "run/answers.hpp"
#include "run/line_scan.hpp"

namespace {

using vz_output::say;
std::string num(std::int64_t v) { return std::to_string(v); }

struct word {
  bool found = false;
  std::int32_t start = 0, end = 0;
  std::string text;
};

word next_word(std::string_view line, std::int32_t from, vz::errmes_t& errmes) {
  word w;
  vzgnwl(line, from, w.found, w.start, w.end, errmes);
  if (w.found) w.text = line.substr(static_cast<std::size_t>(w.start - 1), static_cast<std::size_t>(w.end - w.start + 1));
  return w;
}

bool find_variable(const std::string& name, std::int32_t nvar, const vz::text_array& vname, std::int32_t& v,
                   vz::errmes_t& errmes) {
  bool found = false;
  if (nvar > 0) gicfd(name, nvar, vname, 1, nvar, found, v, errmes);
  return found;
}

}  // namespace

void enchv(char comp, bool report, std::string_view vname, std::int32_t ncomp, std::int32_t colbf, std::int32_t,
           std::span<char> env, std::int32_t& exog, std::int32_t& endog, vz::errmes_t& errmes) {
  VZ_ROUTINE("ENCHV");
  if (comp != 'x' && comp != 'n') {
    errmes = "E-invalid value for variable COMP.";
    termination::error_stop("ENCHV", errmes.view(), termination::prog_err_id);
    return;
  }
  const std::string kind = comp == 'x' ? "exogenous." : "endogenous.";
  const std::string name(vz::trim_right(vname));
  bool differs = false;
  for (std::int32_t j = 1; j <= ncomp && !differs; ++j) differs = env[static_cast<std::size_t>(colbf + j - 1)] != comp;
  if (!differs) {
    say("\\\\n All " + num(ncomp) + " component(s) of variable '" + name + "' were already " + kind + ".");
    return;
  }
  for (std::int32_t j = 1; j <= ncomp; ++j) env[static_cast<std::size_t>(colbf + j - 1)] = comp;
  exog = comp == 'x' ? ncomp : 0;
  endog = comp == 'x' ? 0 : ncomp;
  if (report) say("\\\\n All " + num(ncomp) + " component(s) of variable '" + name + "' set " + kind + ".");
}

void enswp(std::string_view line, std::int32_t startp, std::int32_t nvar, std::span<const std::int32_t> ncomp,
           std::span<const std::int32_t> colbf, const vz::text_array& vname, std::int32_t mmncol, std::span<char> env,
           std::span<std::int32_t> exog, std::span<std::int32_t> endog, vz::errmes_t& errmes) {
  VZ_ROUTINE("ENSWP");
  const word w1 = next_word(line, startp, errmes);
  if (!w1.found) {
    say("\\\\nNo variables specified.");
    say("(No change made.)");
    return;
  }
  std::int32_t v1 = 0, v2 = 0;
  const bool ok1 = find_variable(w1.text, nvar, vname, v1, errmes);
  if (!ok1) say("\\\\nThere is no variable called '" + w1.text + "'.");
  const word w2 = next_word(line, w1.end + 1, errmes);
  if (!w2.found) {
    say("\\\\nOnly one variable specified.");
    say("(No change made.)");
    return;
  }
  if (!find_variable(w2.text, nvar, vname, v2, errmes)) {
    say("\\\\nThere is no variable called '" + w2.text + "'.");
    say("(No change made.)");
    return;
  }
  if (!ok1) {
    say("(No change made.)");
    return;
  }
  auto at = [](auto s, std::int32_t v) -> auto& { return s[static_cast<std::size_t>(v - 1)]; };
  if (at(ncomp, v1) != at(ncomp, v2)) {
    say("\\\\n'" + w1.text + "' does not have the same number of components as '" + w2.text + "'.");
    say("(No change made.)");
    return;
  }
  // All endogenous 'n', all exogenous 'x', or mixed 'm'; no components counts as all endogenous.
  auto judge = [&](std::int32_t v) { return at(exog, v) == 0 ? 'n' : at(endog, v) == 0 ? 'x' : 'm'; };
  const char j1 = judge(v1), j2 = judge(v2);
  if (j1 == 'm') {
    say("\\\\nComponents of '" + w1.text + "' are a mixture of exogenous/endogenous.");
  } else if (j1 == 'n' && j2 == 'n') {
    say("\\\\nBoth variables are all endogenous.");
  } else if (j1 == 'x' && j2 == 'x') {
    say("\\\\nBoth variables are all exogenous.");
  } else if (j2 == 'm') {
    say("\\\\nComponents of '" + w2.text + "' are a mixture of exogenous/endogenous.");
  } else {
    const char c1 = env[static_cast<std::size_t>(at(colbf, v1))];
    const char c2 = env[static_cast<std::size_t>(at(colbf, v2))];
    enchv(c2, true, w1.text, at(ncomp, v1), at(colbf, v1), mmncol, env, at(exog, v1), at(endog, v1), errmes);
    enchv(c1, true, w2.text, at(ncomp, v2), at(colbf, v2), mmncol, env, at(exog, v2), at(endog, v2), errmes);
    return;
  }
  say("(No change made.)");
}

void endec(char comp, std::string_view type, std::string_view vname, std::int32_t mmncol, std::span<const char> env,
           std::int32_t exog, std::int32_t endog, std::int32_t ncomp, std::int32_t colbf,
           std::span<std::int32_t> cmplst, vz::errmes_t& errmes) {
  VZ_ROUTINE("ENDEC");
  (void)mmncol;
  const std::int32_t k = comp == 'x' ? exog : endog;
  const std::int32_t m = comp == 'x' ? endog : exog;
  const std::string name(vz::trim_right(vname)), kind(vz::trim_right(type));
  if (k == 0) {
    say(" None of the " + num(ncomp) + " component(s) of '" + name + "' are " + kind + ".");
  } else if (m == 0) {
    say(" All of the " + num(ncomp) + " component(s) of '" + name + "' are " + kind + ".");
  } else {
    std::int32_t n = 0;
    for (std::int32_t j = 1; j <= ncomp; ++j)
      if (env[static_cast<std::size_t>(colbf + j - 1)] == comp && n < static_cast<std::int32_t>(cmplst.size()))
        cmplst[static_cast<std::size_t>(n++)] = j;
    say("The following component(s) of '" + name + "' are " + kind + ".");
    prcmp(0, static_cast<std::int32_t>(cmplst.size()), cmplst, n, 0, 78, errmes);
  }
}

void enwxn(char comp, std::string_view line, std::int32_t startp, std::int32_t nvar, const vz::text_array& vname,
           std::int32_t mmncol, std::span<const char> env, std::span<const std::int32_t> exog,
           std::span<const std::int32_t> endog, std::span<const std::int32_t> ncomp,
           std::span<const std::int32_t> colbf, std::span<std::int32_t> cmplst, std::int32_t mmcomp,
           vz::errmes_t& errmes) {
  VZ_ROUTINE("ENWXN");
  (void)mmcomp;
  if (comp != 'x' && comp != 'n') {
    errmes = "E-illegal value in the variable COMParer.";
    termination::error_stop("ENWXN", errmes.view(), termination::prog_err_id);
    return;
  }
  const std::string type = comp == 'x' ? "exogenous" : "endogenous";
  auto show = [&](std::int32_t v, std::string_view name) {
    const auto i = static_cast<std::size_t>(v - 1);
    endec(comp, type, name, mmncol, env, exog[i], endog[i], ncomp[i], colbf[i], cmplst, errmes);
  };
  word w = next_word(line, startp, errmes);
  if (!w.found) {
    for (std::int32_t v = 1; v <= nvar; ++v) show(v, vname(v));
    return;
  }
  while (w.found) {
    std::int32_t v = 0;
    if (find_variable(w.text, nvar, vname, v, errmes)) {
      show(v, w.text);
    } else {
      say("\\\\nThere is no variable called '" + w.text + "'.");
      bool isrec = false;
      vzrec(isrec, errmes);
      if (!isrec) {
        termination::error_stop("ENWXN", errmes.view(), termination::inp_non_recov_err_id);
        return;
      }
    }
    w = next_word(line, w.end + 1, errmes);
  }
}

void enhlp(std::string_view line, std::int32_t startp, std::int32_t mmcomm, const vz::text_array& legcom,
           vz::errmes_t& errmes) {
  VZ_ROUTINE("ENHLP");
  word w = next_word(line, startp, errmes);
  if (!w.found) {
    for (const char* s : {"\\\\nThe commands are:\\\\n\\\\nCOMMAND           MEANING",
                          "sx  <list>        Set eXogenous   all components of all variables in the list.",
                          "sn  <list>        Set eNdogenous  all components of all variables in the list.",
                          "sxs <list>        Set eXogenous  Some components of the variables in the list.",
                          "sns <list>        Set eNdogenous Some components of the variables in the list.",
                          "sw <v1> <v2>      SWap v1 and v2 (two variables).",
                          "wx                Which components of all variables are eXogenous?",
                          "wn                Which components of all variables are eNdogenous?",
                          "wx <list>         Which components of the listed variables are eXogenous?",
                          "wn <list>         Which components of the listed variables are eNdogenous?",
                          "save              SAVE the current closure.", "?                 Help.",
                          "?  <list>         Detailed help for the specified commands.",
                          "f                 Finish.",
                          "a                 Abort (Give up this attempt to specify closure)."})
      say(s);
    return;
  }
  while (w.found) {
    bool legal = false;
    std::int32_t pos = 0;
    gicfd(w.text, mmcomm, legcom, 1, mmcomm, legal, pos, errmes);
    const std::string c = legal ? std::string(vz::trim_right(legcom(pos))) : std::string();
    std::vector<std::string> lines;
    if (!legal) {
      lines = {"\\\\n There is no command called '" + w.text + "'."};
    } else if (c == "sx") {
      lines = {"\\\\nTo set ALL components of a variable exogenous.\\\\n---------------------------------------------",
               "\\\\nCommand: sx <list>  (for 'Setting all eXogenous')",
               "\\\\n  <list> Is the variables which are to have all\\\\n         components set exogenous."};
    } else if (c == "sn") {
      lines = {"\\\\nTo set ALL components of a variable endogenous.\\\\n----------------------------------------------",
               "\\\\nCommand: sn <list>  (for 'Setting all eNdogenous')",
               "\\\\n  <list> Is the variables which are to have all\\\\n         components set endogenous."};
    } else if (c == "sxs") {
      lines = {"\\\\nTo set SOME components of a variable exdogenous.\\\\n----------------------------------------------",
               "\\\\nCommand: sxs <list>  (for 'Setting eXogenous Some')",
               "\\\\n  <list> Is the variables which are to have some\\\\n         components set exogenous.",
               "\\\\n  Prompted for: The number of components to be set.", "                The ACTUAL components."};
    } else if (c == "sns") {
      lines = {"\\\\nTo set SOME components of a variable endogenous.\\\\n-----------------------------------------------",
               "\\\\nCommand: sns <list>  (for 'Setting eNdogenous Some')",
               "\\\\n  <list> Is the variables which are to have some\\\\n         components set endogenous.",
               "\\\\n  Prompted for: The number of components to be set.", "                The ACTUAL components."};
    } else if (c == "sw") {
      lines = {"\\\\nTo SWAP two variables.\\\\n---------------------",
               "\\\\nCommand: sw <v1> <v2>  (for 'SWap two variables')",
               "\\\\n<v1> and <v2> are variables.",
               "\\\\nRules for use:",
               "      - Variables v1 and v2 must have the same number of components.",
               "      - Both variables must either have all components being exogenous,",
               "        or all components being endogenous.",
               "      - If v1 has all components being exogenous, then v2 must have",
               "        all components being endogenous (and vice-versa)."};
    } else if (c == "wx") {
      lines = {"\\\\nTo see which components of variables are exogenous.",
               "--------------------------------------------------",
               "\\\\nCommands: wx",
               "          wx <list>  (for 'Which variables are eXogenous')",
               "\\\\n   <list> Is the variables which are to be viewed.",
               "   (Note if NO list is specified all variables are shown.)"};
    } else if (c == "wn") {
      lines = {"\\\\nTo see which components of variables are endogenous.",
               "---------------------------------------------------",
               "\\\\nCommands: wn",
               "          wn <list>  (for 'Which variables are eNdogenous')",
               "\\\\n   <list> Is the variables which are to be viewed.",
               "   (Note if NO list is specified all variables are shown.)"};
    } else if (c == "save") {
      lines = {"\\\\nTo save a closure.\\\\n-----------------", "Command: save  (for 'SAVE a closure')",
               "\\\\nPrompted for:  The name of the file to be saved.", "\\\\nRules for use:",
               "      - Must have the correct numbers of exogenous and\\\\n        endogenous variables."};
    } else if (c == "f") {
      lines = {"\\\\nTo finish modification.\\\\n----------------------", "\\\\nCommand: f    (for 'Finish')",
               "\\\\nRules for use:", "      - Must have the correct numbers of exogenous and",
               "        endogenous variables."};
    } else if (c == "a") {
      lines = {"\\\\nTo abort an attempt at specifying a closure.\\\\n-------------------------------------------",
               "\\\\nCommand: a    (for 'Abort')",
               "\\\\n(Note that if you abort you will lose any changes you have",
               "made, and you will have to start again from Step 1.)"};
    }
    for (const std::string& s : lines) say(s);
    w = next_word(line, w.end + 1, errmes);
  }
}

void enmod(const vz::closure_variables& vars, std::int32_t nequat, std::string_view modid, std::string_view model,
           std::int32_t versn, std::int32_t unit1, vz::text_field enfil, std::string_view ensuf, bool& enok,
           std::int32_t mmncol, std::span<char> env, const vz::closure_lists& lists, const vz::component_work& work,
           const vz::closure_tables& t, std::int32_t llinew, vz::errmes_t& errmes) {
  const std::int32_t nvar = vars.nvar, ncol = vars.ncol, mmlist = lists.mmlist, mmcomp = work.mmcomp;
  const std::span<const std::int32_t> ncomp = vars.ncomp, colbf = vars.colbf;
  const vz::text_array& vname = vars.vcnam;
  const std::string_view mmnam1 = lists.mmnam1, mmnam2 = work.dname;
  std::int32_t &texlst = lists.texlst, &tndlst = lists.tndlst;
  const std::span<std::int32_t> exog = lists.exog, endog = lists.endog, exlst = lists.exlst, endlst = lists.endlst;
  const std::span<std::int32_t> cmplst = work.comps;
  VZ_ROUTINE("ENMOD");
  const char* me = "ENMOD";
  say("(Starting modifying your current closure.)");
  bool isrec = false;
  vzrec(isrec, errmes);
  ssltc('x', 'n', exog, exlst, ncomp, ncol, nvar, mmlist, mmncol, 1, env, errmes);
  const std::array<vz::ftext<4>, 11> legcom{"sx", "sn", "a", "f", "sw", "sxs", "sns", "wx", "wn", "save", "?"};
  const vz::text_array legal(legcom.front().data(), 4, 11);
  auto bad_input = [&] {
    if (!isrec) termination::error_stop(me, errmes.view(), termination::inp_non_recov_err_id);
  };
  auto rebuild = [&] {
    ssctl('x', mmncol, 1, env, nvar, ncomp, nvar, 0, exog, mmlist, mmnam1, 0, exlst, texlst, errmes);
    ssctl('n', mmncol, 1, env, nvar, ncomp, nvar, 0, endog, mmlist, mmnam1, 0, endlst, tndlst, errmes);
  };
  // The selection tables: set names and argument sets go with the subset information here.
  vz::closure_tables sel = t;
  sel.stvaav = t.ssinav;
  std::array<std::int32_t, 1> vord{};
  for (;;) {
    ensum(ncol, nequat, nvar, exog, enok, errmes);
    say("\\\\n > Next command (or ? for help)\\\\n");
    std::string line(80, ' ');
    vzincs(line, errmes);
    const word w = next_word(line, 1, errmes);
    if (!w.found) continue;
    const std::int32_t startp = w.end + 1;
    std::string command = w.text.substr(0, std::min<std::size_t>(4, w.text.size()));
    bool found = false;
    std::int32_t pos = 0;
    if (w.text[0] == '?') {
      found = true;
      command = "?";
    } else {
      gicfd(command, 11, legal, 1, 11, found, pos, errmes);
      if (found) command = std::string(vz::trim_right(legcom[static_cast<std::size_t>(pos - 1)].view()));
    }
    if (!found) {
      say("\\\\nThis is not one of the expected commands.");
      bad_input();
      say("(Enter '?' for a list of legal commands)");
      continue;
    }
    if (command == "sx" || command == "sxs" || command == "sn" || command == "sns") {
      const bool exo = command[1] == 'x';
      std::int32_t nvch = 0;
      chasl(line, startp,
            {nvar, ncomp, vname, colbf, " ", exo ? "exogenous" : "endogenous", mmncol, 0, env, mmncol, 0, env},
            command.size() == 3 ? 's' : 'a', exo ? 'x' : 'n', 't', {mmcomp, mmnam2, 0, cmplst, {}}, false, ' ', ncomp,
            exo ? exog : endog, llinew, sel, 7, {false, 1, vord, nvch}, errmes);
      for (std::int32_t i = 1; i <= nvar; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        (exo ? endog : exog)[k] = ncomp[k] - (exo ? exog : endog)[k];
      }
    } else if (command == "sw") {
      enswp(line, startp, nvar, ncomp, colbf, vname, mmncol, env, exog, endog, errmes);
    } else if (command == "wx" || command == "wn") {
      enwxn(command[1], line, startp, nvar, vname, mmncol, env, exog, endog, ncomp, colbf, cmplst, mmcomp, errmes);
    } else if (command == "save") {
      if (!enok) {
        say("(Your current closure cannot be used,");
        say(" and will NOT be saved to an Environment file.)");
        bad_input();
        continue;
      }
      say("\\\\nENVIRONMENT FILE TO BE SAVED\\\\n----------------------------");
      const vz::ftext<2> wt = vzbas1_variables::programenvfilewritetype;
      bool openok = false, refused = false;
      vz::header_records::open_new_for_saving(unit1, wt == "4b" ? "unformatted" : "header", ensuf, "", enfil, openok,
                                              refused, errmes);
      if (!openok) {
        say("(Current closure NOT saved to an Environment file.)");
        if (refused) bad_input();
        continue;
      }
      vz::ftext<2> type = wt;
      vzflwt("wr", unit1, type, errmes);
      if (wt == "ha") {
        const std::int32_t one = 1;
        putiv(unit1, "XXVN", &one, 1, 1, 1, 1, "Environment file Version number", errmes);
      }
      rebuild();
      wren4(unit1, model, versn, modid, nvar, vname, ncomp, exog, endog, mmlist, texlst, exlst, tndlst, endlst,
            errmes);
      clseq(unit1, "keep", errmes);
      say("(Environment saved.)");
    } else if (command == "f") {
      if (enok) {
        rebuild();
        say("(Finished specifying closure.)");
        return;
      }
      say("(Because your current closure is invalid,");
      say("you must use the 'a' command to finish closure selection.)");
      bad_input();
    } else if (command == "a") {
      say("\\\\nWARNING - If you abort you will have lost all the changes you made");
      say("and will have to specify the closure from the start.");
      if (isrec) {
        say("\\\\nDo you still wish to abort?  [Y/n]");
        vz::ftext<1> answer;
        ansck(answer, " yn", errmes);
        if (answer.at(1) == 'n') {
          say("\\\\n(Continuing to modify your current closure.)");
          continue;
        }
      } else {
        say("(Aborting in non-recovery mode)");
      }
      enok = false;
      say("(Giving up attempt to specify closure.)");
      return;
    } else {
      enhlp(line, w.start + 1, 11, legal, errmes);
    }
  }
}
