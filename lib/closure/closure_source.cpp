#include "closure/closure_source.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "closure/closure_compat.hpp"
#include "closure/closure_echo.hpp"
#include "closure/closure_shortfall.hpp"
#include "closure/closure_editor.hpp"
#include "closure/closure_statements.hpp"
#include "closure/closure_summary.hpp"
#include "closure/environment_file.hpp"
#include "closure/terminal_choice.hpp"
#include "closure/variable_list_headers.hpp"
#include "command/cmf_reader.hpp"
#include "command/stmt_access.hpp"
#include "command/stmt_values.hpp"
#include "command/vzcm.hpp"
#include "core/argument_text.hpp"
#include "core/consistency_checks.hpp"
#include "core/ftext.hpp"
#include "core/names.hpp"
#include "core/run_cause.hpp"
#include "core/seq_files.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "headerarray/ha_4b.hpp"
#include "run/answers.hpp"
#include "run/open_files.hpp"

namespace {

constexpr std::int32_t user = termination::user_err_id;
using vz_output::say;
std::string num(std::int64_t v) { return std::to_string(v); }

// Everything the choice of the closure works on.
struct chooser {
  std::int32_t nvar;
  const vz::text_array& vname;
  std::span<const std::int32_t> ncomp;
  std::int32_t nequat;
  std::string_view modid, model;
  std::int32_t versn, unit1;
  std::string_view ensuf, lusuf, slnsuf;
  bool olupos;
  std::int32_t mmlist;
  std::string_view mmnam1;
  std::int32_t mmvar;
  std::string_view mmnam2;
  std::int32_t mmcomp;
  std::string_view mmnam3;
  std::int32_t llinew;
  bool& luopen;
  std::int32_t &tndlst, &texlst;
  std::span<std::int32_t> exog, endog, exlst, endlst, oncomp;
  vz::text_field omodel;
  vz::text_array_ref ovar;
  vz::text_field ofile;
  std::int32_t mmncol;
  std::span<char> env;
  std::span<std::int32_t> cmplst, cmlst2, colbf;
  std::span<char> bigset, subset;
  const vz::closure_tables& t;
  vz::errmes_t& errmes;
  bool iscmdf = false, isrec = false;
  std::int32_t ncol = 0;

  // Takes the closure from an old file of kind onvan ('e', 's', 'l'), named file1 in Command-file
  // mode and asked for at the terminal. True when the closure was accepted.
  bool from_file(char& onvan, const std::string& file1, bool& uselu) {
    std::string_view ftype = "unformatted", suffix;
    if (onvan == 'e') {
      say("\\\\nENVIRONMENT FILE TO BE USED\\\\n---------------------------");
      suffix = ensuf;
    } else if (onvan == 's') {
      say("\\\\nSOLUTION FILE TO BE USED\\\\n------------------------");
      suffix = slnsuf;
    } else {
      if (!iscmdf) uselu = true;
      say("\\\\nLU FILE TO BE USED\\\\n------------------");
      ftype = "header";
      suffix = lusuf;
    }
    bool openok = false;
    if (iscmdf) {
      opflps(unit1, "old", ftype, file1, suffix, ofile, openok, errmes);
    } else {
      opapps(unit1, "old", ftype, suffix, ofile, openok, errmes);
    }
    if (onvan == 'l' && !iscmdf) {
      say("\\\\n Do you want to use\\\\n    both the closure AND LU decomposition on this file?  [B]\\\\n"
          "               or just take the closure from this file?  [c]");
      vz::ftext<1> answer;
      ansck(answer, " bc", errmes);
      if (answer == "c") {
        onvan = 'e';
        uselu = false;
      }
    }
    if (!openok) return false;

    vz::ftext<2> rt;
    if (!vz::header_records::file_layout(unit1, rt, "ENINI", errmes)) return false;
    bool found = false;
    std::int32_t onvar = 0;
    rhmdv2(unit1, rt, "VARS", true, found, onvar, errmes, user);
    if (!found) return false;
    std::int32_t oversn = 0;
    vz::ftext<60> oldmodid;
    bool compare = true;
    if (onvar > nvar) {
      if (onvan == 's' && rt == "ha") {
        std::int32_t numcvcfile = 0;
        rdensl(unit1, true, numcvcfile, nvar, mmcomp, cmplst, omodel, oversn, oldmodid, ovar, oncomp, exog, endog,
               mmlist, mmnam1, texlst, exlst, tndlst, endlst, true, errmes);
        if (numcvcfile != nvar) {
          say("\\\\n Sorry, the closure specified to use or modify is not\\\\n  suitable since it relates to a model with");
          say("  " + num(numcvcfile) + " variables in the condensed system but the current model\\\\n  has " + num(nvar) +
              " variables in the condensed system.");
          errmes = "E-Inappropriate closure from Solution file";
          termination::error_stop("ENINI", errmes.view(), user);
          return false;
        }
        rdensl(unit1, false, numcvcfile, nvar, mmcomp, cmplst, omodel, oversn, oldmodid, ovar, oncomp, exog, endog,
               mmlist, mmnam1, texlst, exlst, tndlst, endlst, true, errmes);
        if (vz::is_error(errmes)) return false;
        onvar = numcvcfile;
      } else {
        say("\\\\n The closure specified to use or modify is not\\\\n suitable since it relates to a model with");
        say(" " + num(onvar) + " variables but the current model only has " + num(nvar) +
            " variables\\\\n  in the condensed system.");
        if (onvan == 's')
          say(" [Note that a pre-Release 9 Solution file containing solutions for\\\\n  variables which are backsolved "
              "for cannot be used\\\\n   to specify a closure for the associated condensed model.]");
        errmes = "E-Inappropriate closure";
        termination::error_stop("ENINI", errmes.view(), user);
        return false;
      }
    } else {
      std::int32_t maxncomp = 0;
      rden4(unit1, omodel, oversn, oldmodid, mmvar, mmnam2, onvar, ovar, oncomp, maxncomp, exog, endog, mmlist, mmnam1,
            texlst, exlst, tndlst, endlst, true, errmes);
      if (vz::is_error(errmes)) return false;
      if (maxncomp > mmcomp) {
        vz::ftext<2> reply;
        compat(model, versn, nvar, vname, ncomp, omodel.view(), oversn, onvar, ovar, oncomp, "current model",
               ofile.view(), onvan, reply, errmes);
        if (reply != "no") {
          say(" Incompatible environment not handled by call to COMPAT");
          errmes = "E-MMCOMP too small";
          termination::error_stop("ENINI", errmes.view(), termination::prog_err_id);
          return false;
        }
        compare = false;
      }
    }
    bool ok = false;
    if (compare) {
      vz::ftext<2> reply;
      compat(model, versn, nvar, vname, ncomp, omodel.view(), oversn, onvar, ovar, oncomp, "current model",
             ofile.view(), onvan, reply, errmes);
      ok = reply == "ok";
    }
    if (!ok) {
      say("\\\\n (The environment on file '" + std::string(vz::trim_right(ofile.view())) +
          "' is not compatible with your model.)");
      say(" (Giving up attempt to specify a closure.)");
      clseq(unit1, "keep", errmes);
      return false;
    }
    if (onvan == 'l' && !olupos) {
      say("\\\\n (Will calculate LU decomposition of LHS matrix from scratch - not reading");
      say("  it from the old LU file accessed.)");
      uselu = false;
    }
    if (onvan == 'l' && olupos && uselu) {
      luopen = true;
    } else {
      clseq(unit1, "keep", errmes);
      luopen = false;
    }
    return true;
  }

  void close_lu() {
    if (!luopen) return;
    luopen = false;
    clseq(unit1, "keep", errmes);
  }
};

// The line of the Command file's first closure statement (an "exogenous" list first), 0 when none.
std::int32_t closure_statement_line() {
  for (const char* key : {"exogenous", "endogenous", "rest", "swap", "modify closure", "take closure"})
    if (const std::int32_t line = statement_line(key); line > 0) return line;
  return 0;
}

// The variables that a closure short of exogenous components cannot place, counted by the blocks
// of the condensed system that they occur in ("" when the tables do not tell, or nothing is found).
std::string shortfall_text(std::int32_t nvar, const vz::text_array& vname, std::span<const std::int32_t> ncomp,
                           std::int32_t nequat, std::span<const std::int32_t> exog, const vz::closure_tables& t) {
  if (t.eqoccinfo.empty() || t.eqnsubmat.empty() || t.allvcnam.size() == 0) return {};
  std::vector<vz::closure::block_of_rows> blocks;
  std::vector<std::string> block_names;
  std::int64_t argument = 0, record = 0, rows = 0;
  for (std::int32_t b = 1; b <= t.numeq; ++b) {
    const auto bi = static_cast<std::size_t>(b - 1);
    if (bi >= t.eqnind.size() || bi >= t.eqnsubmat.size() || static_cast<std::int64_t>(bi) >= t.eqstat.size() ||
        static_cast<std::int64_t>(bi) >= t.eqnam.size())
      return {};
    const std::int32_t nind = t.eqnind[bi], nsub = t.eqnsubmat[bi];
    vz::closure::block_of_rows r;
    r.rows = 1;
    for (std::int32_t a = 0; a < nind; ++a, ++argument) {
      if (argument >= static_cast<std::int64_t>(t.eqstn.size())) return {};
      const std::int32_t set = t.eqstn[static_cast<std::size_t>(argument)];
      if (set < 1 || static_cast<std::size_t>(set) > t.ssz.size()) return {};
      r.rows *= std::max(t.ssz[static_cast<std::size_t>(set - 1)], 0);
    }
    for (std::int32_t m = 0; m < nsub; ++m, record += 3) {
      if (record >= static_cast<std::int64_t>(t.eqoccinfo.size())) return {};
      const std::int32_t full = t.eqoccinfo[static_cast<std::size_t>(record)];
      if (full < 1 || full > t.allvcnam.size()) continue;
      for (std::int32_t v = 1; v <= nvar; ++v)
        if (vz::text_equal(vz::trim_right(vname(v)), vz::trim_right(t.allvcnam(full)))) r.variables.push_back(v - 1);
    }
    if (vz::trim_right(t.eqstat(b)) != "c") continue;
    rows += r.rows;
    blocks.push_back(std::move(r));
    block_names.emplace_back(vz::trim_right(t.eqnam(b)));
  }
  // The tables must count the system's rows as the closure does.
  if (rows != nequat) return {};
  std::vector<std::int64_t> endogenous(static_cast<std::size_t>(std::max(nvar, 0)));
  for (std::int32_t v = 0; v < nvar; ++v)
    endogenous[static_cast<std::size_t>(v)] =
        std::int64_t{ncomp[static_cast<std::size_t>(v)]} - exog[static_cast<std::size_t>(v)];
  const vz::closure::shortfall f = vz::closure::short_of_exogenous(blocks, endogenous);
  if (f.variables.empty()) return {};
  // Names, as many as a screenful holds.
  auto listed = [](const std::vector<std::string>& names) {
    constexpr std::size_t screenful = 1500;
    std::string s;
    std::size_t k = 0;
    for (; k < names.size() && s.size() + names[k].size() < screenful; ++k)
      s += (k == 0 ? "" : k + 1 == names.size() ? " and " : ", ") + names[k];
    if (k < names.size()) s += " and " + std::to_string(names.size() - k) + " more";
    return s;
  };
  std::vector<std::string> vars, blks;
  for (const std::int32_t v : f.variables) vars.emplace_back(vz::trim_right(vname(v + 1)));
  for (const std::int32_t b : f.blocks) blks.push_back(block_names[static_cast<std::size_t>(b)]);
  const bool one = vars.size() == 1;
  const std::string text = std::to_string(f.excess()) + " of the endogenous components of " + listed(vars) +
                  " must be exogenous: " + (one ? "it has " : "these variables have ") + std::to_string(f.endogenous) +
                  " endogenous components, but the " + (blks.size() == 1 ? "block " : "blocks ") +
                  (one ? "it occurs in " : "they occur in ") + (blks.size() == 1 ? "has " : "have ") +
                  std::to_string(f.rows) + " rows";
  return text + (blks.empty() ? std::string(".") : " (" + listed(blks) + ").");
}

// The word after skip words of statement n, blank-padded to 512.
std::string word_of(std::int32_t n, std::int32_t skip, vz::errmes_t& errmes) {
  std::string w(512, ' ');
  std::int32_t next = 0;
  cmgnwc(n, 1, skip, w, next, errmes);
  return std::string(vz::trim_right(w));
}

}  // namespace

void enini(std::string_view caller, std::int32_t nvar, const vz::text_array& vname, std::span<const std::int32_t> ncomp,
           std::int32_t nequat, std::string_view modid, std::string_view model, std::int32_t versn, std::int32_t unit1,
           std::string_view ensuf, std::string_view lusuf, std::string_view slnsuf, bool olupos,
           const vz::closure_lists& lists, std::int32_t mmvar, std::string_view mmnam2, const vz::component_work& work,
           std::int32_t llinew, bool initcm, bool& giveup, bool& luopen, std::span<std::int32_t> oncomp,
           vz::text_field omodel, vz::text_array_ref ovar, vz::text_field ofile, bool& modenv, std::int32_t mmncol,
           std::span<char> env, std::span<std::int32_t> colbf, std::span<char> bigset, std::span<char> subset,
           const vz::closure_tables& t, vz::errmes_t& errmes) {
  const std::int32_t mmlist = lists.mmlist, mmcomp = work.mmcomp;
  const std::string_view mmnam1 = lists.mmnam1, mmnam3 = work.dname;
  std::int32_t &tndlst = lists.tndlst, &texlst = lists.texlst;
  const std::span<std::int32_t> exog = lists.exog, endog = lists.endog, exlst = lists.exlst, endlst = lists.endlst;
  const std::span<std::int32_t> cmplst = work.comps, cmlst2 = work.comp2;
  VZ_ROUTINE("ENINI");
  const char* me = "ENINI";
  giveup = luopen = modenv = false;
  const std::string_view ct = vz::trim_right(caller);
  if (ct != "pz" && ct != "dx" && ct != "kv") {
    errmes = "E-Unexpected CALLER: " + std::string(caller);
    termination::error_stop(me, errmes.view(), termination::prog_err_id);
    return;
  }
  chooser c{nvar, vname, ncomp, nequat, modid, model, versn, unit1, ensuf, lusuf, slnsuf, olupos, mmlist, mmnam1,
            mmvar, mmnam2, mmcomp, mmnam3, llinew, luopen, tndlst, texlst, exog, endog, exlst, endlst, oncomp, omodel,
            ovar, ofile, mmncol, env, cmplst, cmlst2, colbf, bigset, subset, t, errmes};
  vzcmdf(c.iscmdf, errmes);
  vzrec(c.isrec, errmes);
  std::int64_t ncol64 = 0;
  for (std::int32_t i = 1; i <= nvar; ++i) ncol64 += ncomp[static_cast<std::size_t>(i - 1)];
  c.ncol = static_cast<std::int32_t>(ncol64);
  tstlei(c.ncol, mmncol, "E 1 110", errmes);
  if (c.ncol > mmncol) return;
  std::int32_t before = 0;
  for (std::int32_t i = 1; i <= nvar; ++i) {
    colbf[static_cast<std::size_t>(i - 1)] = before;
    before += ncomp[static_cast<std::size_t>(i - 1)];
  }
  bool fullpr = true;
  vzfprt(fullpr, errmes);
  bool uselu = false, modify = false, enok = false;
  auto stop = [&](const char* text, std::int32_t code = user) {
    errmes = text;
    termination::error_stop(me, errmes.view(), code);
  };
  auto echo_and_stop = [&] {
    say("\\\\n  Current Closure on Command file:\\\\n   [Variables are grouped according to their set arguments.]");
    say("   [Only variables and equations in the condensed system\\\\n     are mentioned in this report.]");
    enecl(nvar, vname, ncomp, t, exog, endog, mmlist, exlst, endlst, errmes);
    say("\\\\n End of Closure on Command file.");
    say("\\\\n %% E-Environment not ok for using.");
    ensum(c.ncol, nequat, nvar, exog, enok, errmes);
    // Short of exogenous components: where, as far as the blocks tell.
    std::string where;
    {
      std::int64_t total = 0;
      for (std::int32_t v = 0; v < nvar; ++v) total += exog[static_cast<std::size_t>(v)];
      if (nequat < c.ncol && total < std::int64_t{c.ncol} - nequat) where = shortfall_text(nvar, vname, ncomp, nequat, exog, t);
    }
    // (In lines of the LOG's width, broken at blanks.)
    for (std::string rest = where; !rest.empty();) {
      std::size_t cut = rest.size() <= 74 ? rest.size() : rest.rfind(' ', 74);
      if (cut == std::string::npos || cut == 0) cut = std::min<std::size_t>(rest.size(), 74);
      say("   " + rest.substr(0, cut));
      rest = cut < rest.size() ? rest.substr(cut + (rest[cut] == ' ' ? 1 : 0)) : std::string();
    }
    if (nequat >= c.ncol)
      say("\\\\n %% Serious problem. You do not have more equations\\\\n   than variables so do not have a valid "
          "model.\\\\n [That is why required number of exog is shown as " + num(std::int64_t{c.ncol} - nequat) + ".]");
    // The cause: the counts, and the Command file's closure statement where there is one.
    if (c.iscmdf) {
      if (const std::int32_t line = closure_statement_line(); line > 0) {
        say(" (The closure begins at line " + std::to_string(line) + " of " +
            (command_file_name().empty() ? std::string("the Command file") : "Command file '" + command_file_name() + "'") +
            ".)");
        vz::run_cause::at_command_line(command_file_name(), line, false);
      }
    }
    if (nequat < c.ncol) vz::run_cause::set(ensum_line(c.ncol, nequat, nvar, exog) + (where.empty() ? "" : " " + where));
    stop("E-Environment not ok for using", termination::inp_non_recov_err_id);
  };

  if (c.iscmdf) {
    char onvan = 'e';
    bool hvclos = true;
    std::string file1;
    bool fromfile = true;
    bool found = false;
    vz::ftext<512> value;
    std::int32_t i0 = 0;
    float r0 = 0.0F;
    auto refuse_statements = [&](std::string_view key) {
      bool with = false;
      cmusck(with, key, errmes);
      if (with) stop("E-Error in command file input");
      return !with;
    };
    // The kind word of a "take"/"modify" statement.
    auto kind_of = [&](std::int32_t n) {
      const std::string k = word_of(n, 3, errmes);
      if (vz::equal_ignoring_case(k, "environment")) return 'e';
      if (vz::equal_ignoring_case(k, "solution")) return 's';
      if (vz::equal_ignoring_case(k, "lu")) return 'l';
      stop("E-Unexpected CLFLTP", termination::prog_err_id);
      return ' ';
    };
    auto single = [&](std::string_view key) {
      std::int32_t again = 0;
      cmgnck(key, again, errmes);
      if (again == 0) return true;
      cmsep("sm", again, std::abs(vzcm::cmst(again)), errmes);
      vz_output::vz_to_out('t', 0, "%% Found more than one command beginning with \\\\n '", key,
                           "'\\\\n This should not happen.");
      stop("E-Repeated command not allowed here");
      return false;
    };
    std::int32_t n = 0;
    cmpsc("use lu file", 'c', 4, found, value, i0, r0, errmes);
    if (found) {
      uselu = olupos;
      if (!olupos) {
        say("\\\\n %% Cannot use LU file '" + std::string(value.trimmed()) +
            "' here: a run uses the LU decomposition of an LU file only when it takes its equations from an earlier "
            "run's Equations file (\"use equations file <file> ;\") and is not started with \"-tr\". Here it can "
            "only take the closure from it: \"take closure from LU file " + std::string(value.trimmed()) + " ;\".");
        return stop("E-Cannot use LU file");
      }
      onvan = 'l';
      if (!refuse_statements("use lu file")) return;
      file1 = value.trimmed();
    } else if (cmpsc("use environment file", 'c', 4, found, value, i0, r0, errmes), found) {
      onvan = 'e';
      if (!refuse_statements("use environment file")) return;
      file1 = value.trimmed();
    } else if (cmgnck("take closure from", n, errmes), n > 0) {
      onvan = kind_of(n);
      if (onvan == ' ') return;
      if (!refuse_statements("take closure from...")) return;
      if (!single("take closure from")) return;
      file1 = word_of(n, 5, errmes);
    } else if (cmgnck("modify closure from", n, errmes), n > 0) {
      onvan = kind_of(n);
      if (onvan == ' ') return;
      modenv = onvan == 'e';
      if (!single("modify closure from")) return;
      file1 = word_of(n, 5, errmes);
      modify = true;
    } else {
      fromfile = false;
      hvclos = false;
      modify = true;
      if (!initcm) {
        std::fill_n(subset.begin(), c.ncol, 'u');
        std::fill_n(exog.begin(), nvar, 0);
        std::fill_n(endog.begin(), nvar, 0);
      }
    }
    if (fromfile) {
      std::string_view suffix = onvan == 'e' ? ensuf : onvan == 's' ? slnsuf : lusuf;
      vzomsf(file1, suffix, errmes);
      if (!c.from_file(onvan, file1, uselu)) {
        if (!vz::is_error(errmes)) errmes = "E-Closure not taken from the old file";
        termination::error_stop(me, errmes.view(), termination::inp_non_recov_err_id);
        return;
      }
    }
    if (modify) {
      c.close_lu();
      enincf({nvar, c.ncol, ncomp, vname, colbf}, {mmncol, 0, subset}, work, lists, llinew, hvclos, t, errmes);
      if (vz::is_error(errmes)) return;
    }
    ensum(c.ncol, nequat, nvar, exog, enok, errmes);
    if (!enok) return echo_and_stop();
    say("\\\\n(Completed specifying a closure.)");
    return;
  }

  // At the terminal.
  std::array<std::int32_t, 1> vord{};
  enum class state { menu, summary, edit, give_up, done };
  state s = state::menu;
  for (;;) {
    if (s == state::menu) {
      say("\\\\nHow do you want to start specifying your closure ?");
      if (fullpr) {
        say("    From an EXISTING closure (which you may modify if you wish)?   [e]");
        say("    By responding to PROMPTS about the variables one at a time?    [p]");
        say("    By setting all components of all variables EXOGENOUS?          [x]");
        say("    By setting all components of all variables ENDOGENOUS?         [n]");
        say("    GIVE UP trying to specify a closure                            [g]");
        say("\\\\nPlease enter your choice now.   ");
      } else {
        say(" E(xisting) P(rompts) X(exogenous) N(endogenous) G(ive up)");
      }
      vz::ftext<1> choice;
      ansck(choice, "epxng", errmes);
      switch (choice.at(1)) {
        case 'e': {
          say("Is the closure on an ENVIRONMENT file [e],\\\\na SOLUTION file [s], or on a LU file [l]?");
          vz::ftext<1> kind;
          ansck(kind, "esl", errmes);
          char onvan = kind.at(1);
          uselu = false;
          if (c.from_file(onvan, "", uselu)) {
            s = state::summary;
          } else if (!c.isrec) {
            if (!vz::is_error(errmes)) errmes = "E-Closure not taken from the old file";
            return termination::error_stop(me, errmes.view(), termination::inp_non_recov_err_id);
          }
          break;
        }
        case 'p': {
          std::int32_t torex = 0, nvch = 0;
          vz::closure_tables plain = t;
          plain.stvaav = plain.ssinav = false;
          chss(" ", "exogenous", "s", nvar, vname, ncomp, mmlist, mmnam1, ncomp, 0, endlst, exog, texlst, exlst, torex,
               llinew, mmncol, bigset, mmncol, subset, plain, false, 1, vord, nvch, errmes);
          opptr(nvar, ncomp, exog, texlst, exlst, mmlist, mmcomp, endog, tndlst, endlst, cmplst, errmes);
          s = state::summary;
          break;
        }
        case 'x':
        case 'n': {
          const bool x = choice.at(1) == 'x';
          for (std::int32_t i = 1; i <= nvar; ++i) {
            exog[static_cast<std::size_t>(i - 1)] = x ? ncomp[static_cast<std::size_t>(i - 1)] : 0;
            endog[static_cast<std::size_t>(i - 1)] = x ? 0 : ncomp[static_cast<std::size_t>(i - 1)];
          }
          texlst = tndlst = 0;
          s = state::summary;
          break;
        }
        default:
          s = state::give_up;
      }
    } else if (s == state::summary) {
      ensum(c.ncol, nequat, nvar, exog, enok, errmes);
      vz::ftext<1> ans;
      if (enok) {
        if (fullpr) {
          say("\\\\nDo you wish to USE this closure?      [U]   (the default)\\\\n                   or MODIFY it?      "
              "[m]");
          say("(Alternativly, type [s] to start again");
          say("                 or [g] to give up trying to specify a closure.)");
        } else {
          say("\\\\n U(se) M(odify) S(tart again) G(ive up) ?");
        }
        ansck(ans, " musg", errmes);
        if (ans == " ") ans = "u";
      } else {
        say("\\\\nType a CARRIAGE RETURN (or [m]) if you wish");
        say(" to modify the current exogenous/endogenous split.");
        say("(Alternativly, type [s] to start again");
        say("                 or [g] to give up trying to specify a closure.)");
        ansck(ans, " msg", errmes);
      }
      if (ans != "u") c.close_lu();
      const char a = ans.at(1);
      s = a == 'u' ? state::done : a == 's' ? state::menu : a == 'g' ? state::give_up : state::edit;
    } else if (s == state::edit) {
      enmod({nvar, c.ncol, ncomp, vname, colbf}, nequat, modid, model, versn, unit1, ofile, ensuf, enok, mmncol, env,
            lists, work, t, llinew, errmes);
      s = enok ? state::summary : state::menu;
    } else if (s == state::give_up) {
      if (c.isrec) {
        say("\\\\nAre you sure?   [Y/n]");
        vz::ftext<1> sure;
        ansck(sure, " yn", errmes);
        if (sure == "n") {
          s = state::menu;
          continue;
        }
      }
      giveup = true;
      return;
    } else {
      say("\\\\n(Completed specifying a closure.)");
      return;
    }
  }
}
