// The main options screen: the start of input of a run.
#include <string>

#include "command/option_help.hpp"
#include "command/options_screens.hpp"
#include "run/answers.hpp"
#include "run/command_line.hpp"
#include "core/ftext.hpp"
#include "core/m_str.hpp"
#include "core/names.hpp"
#include "run/open_files.hpp"
#include "run/options_dialogue.hpp"
#include "core/platform_constants.hpp"
#include "core/run_cause.hpp"
#include "core/termination.hpp"
#include "run/typed_answers.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "model/kvrun1.hpp"

namespace {

namespace v = vzbas1_variables;

using vz_output::say;

const char* mark(bool on) { return on ? "-->" : "   "; }

// One row of the main screen, formed in 79 columns and written without its trailing blanks.
void row(const std::string& left, const std::string& right) {
  vz::ftext<79> line("  " + left + " " + right);
  say(line.trimmed());
}

std::string left(bool marked, std::string_view code, std::string_view label, std::size_t width = 21) {
  std::string l(label);
  l.resize(width, ' ');
  return std::string(mark(marked)) + std::string(code) + l;
}

const std::string no_left(3 + 26, ' ');

std::string right(bool marked, std::string_view code, std::string_view label) {
  return std::string(mark(marked)) + std::string(code) + std::string(label);
}

// Opens the Command file; true when it is open.
bool open_command_file(run_options& o, main_screen_marks& s, vz::errmes_t& errmes) {
  char outch = '?';
  bool chklog = false;
  char logch = 'n';
  std::int32_t logun = 0;
  if (s.tlog && s.tsti == 'n' && !s.bat && !s.tsif && !v::cmfcml) {
    vzlog(logch, logun, errmes);
    say(" Do you want output to go both to the terminal and the log file   [B]  or just to the log file  [L]?  "
        "([B] is the default)");
    vz::ftext<1> answer;
    ansck(answer, "bl", errmes);
    if (vz::is_error(errmes)) return false;
    outch = answer.at(1) == 'l' ? 'l' : 'b';
    chklog = true;
  }
  if (!v::cmfcml) say("\\\\n Command file to use");
  vzuni2("new", o.cmdfun, "CMDFUN", errmes);
  if (vz::is_error(errmes)) return false;
  vzseci(false, errmes);
  bool openok = false;
  if (v::cmfcml)
    opflpn(o.cmdfun, v::cmdfil.trimmed(), "old", "formatted", openok, errmes);
  else
    opfile(o.cmdfun, "old", "formatted", v::cmdfil, openok, errmes);
  vzseci(true, errmes);
  if (!openok) {
    if (v::cmfcml) {
      errmes = "E-Unable to open Command file";
      termination::error_stop("KVCOP", errmes.view(), termination::user_err_id);
      return false;
    }
    say("Unable to open command file");
    return false;
  }
  o.iscmdf = true;
  say(" (Taking inputs from a command file.)");
  vzscmf(true, errmes);
  s.bat = true;
  vzsrec(false, errmes);
  if (chklog) vzslog(true, logun, outch, errmes);
  return true;
}

}  // namespace

void kvdop(std::string_view caller, const run_options& o, const main_screen_marks& s, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVDOP");
  const std::string_view c2 = caller.substr(0, 2);
  if (c2 != "kv" && c2 != "dx") {
    errmes = "E-Unexpected CALLER";
    termination::error_stop("KVDOP", errmes.view(), termination::prog_err_id);
    return;
  }
  vzdbop(c2 == "kv" ? "KAVRO-GENERATED PROGRAM" : "DORVEX", "top", s.bat, s.bpr, s.tsti, s.tsif, s.tlog, errmes);
  row(no_left, right(o.iscmdf, " CMF ", "Take inputs from a Command file"));
  row(left(o.ceaa == 'y', " EAA ", "Echo all activity"), right(o.svslx, "   SVX ", "Select variables on XAC file (later)"));
  row(left(o.rcpu, " CPU ", "Report CPU times"), right(o.reqf != 0, "   RQF ", "Required figures agreement (extrap)"));
  row(left(!o.rupiv, " NRP ", "Don't reuse pivots"), right(!o.itref, " NIR ", "Don't do solution iterative refinement"));
  row(no_left, right(!o.kzc1, " IZ1 ", "Ignore zero coefficients in step 1"));
  row(no_left, right(o.kzc2, " KZ2 ", "Keep zero coefficients in steps 2,3 etc"));
  row(left(o.tneq, " NEQ ", "Do no equations"), right(s.tnwe, " NWE ", "Don't warn how well equations solved"));
  row(left(o.tnds, " NDS ", "Do no displays"), right(s.tssi, " SSI ", "Several subintervals; extrap after each"));
  row(left(o.tnwr, " NWR ", "Do no writes"), right(s.tm28, " M28 ", "Use MA28 routines (rather than MA48)"));
  row(left(o.tnas, " NAS ", "Do no assertions"), right(o.suvfi, " SUI ", "Save updated formula(initial) data"));
  row(left(o.tnud, " NUD ", "Do no final updates"), "           Extra Options Screen");
  row(left(o.tnsm, " NSM ", "Don't do simulation"), "           --------------------");
  row(left(o.usenwt, " NWT ", "Use Newton's method"), "   DTO Display, Terminal/Text write Options");
  row(left(s.tcr, " CR  ", "Check-on-read options", 22), "");
  vzdbop(" ", "bot", s.bat, s.bpr, s.tsti, s.tsif, s.tlog, errmes);
}

void kvcop(std::string_view caller, run_options& o, std::string_view prognv, std::int32_t mmdebg,
           std::span<std::int32_t> debg, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVCOP");
  const std::string_view c2 = caller.substr(0, 2);
  if (c2 != "kv" && c2 != "dx") {
    errmes = "E-Unexpected CALLER";
    termination::error_stop("KVCOP", errmes.view(), termination::prog_err_id);
    return;
  }
  // Values on entry.
  o.ascpv = true;
  o.scpvoc = false;
  o.reqf = 0;
  o.kzc1 = o.kzc2 = false;
  o.iscmdf = false;
  o.cmdfun = 0;
  o.rcpu = true;
  o.svslx = false;
  o.rupiv = o.itref = true;
  o.tneq = o.tnds = o.tnwr = o.tnud = o.tnsm = false;
  o.ceaa = ' ';
  o.tlogop = true;
  o.kptlog = false;
  o.tnas = o.usenwt = o.suvfi = false;
  display_choices d;
  vzbnf1("page width", d.xdsppw, errmes);
  vzbnf1("page length", d.xdsppl, errmes);
  d.dsppw = d.xdsppw;
  d.dsppl = d.xdsppl;
  d.dspdec = d.ddec;
  kvrun1::nsint = 1;
  kvchel::chstel = "wynn";
  main_screen_marks s;
  bool trpt = false;
  if (v::sticml) s.tsti = 'u';
  if (v::logcml || v::loncml) {
    s.tlog = true;
    o.tlogop = false;
  }

  bool draw = true;
  bool finished = false;
  while (!finished) {
    if (draw) {
      o.dsppw = d.dsppw;
      o.dsppl = d.dsppl;
      o.dspdec = d.dspdec;
      kvdop(caller, o, s, errmes);
      if (vz::is_error(errmes)) return;
    }
    draw = false;
    vz::ftext<70> select;
    if (v::cmfcml) {
      select = "cmf";
      s.bat = true;
      vzsrec(false, errmes);
    } else {
      options_screens::read_selection("Your selection >", select, errmes);
      if (vz::is_error(errmes)) return;
    }
    if (select.view().substr(0, 3) == "?cr") select = "cr";
    const options_screens::selection sel = options_screens::classify(select.view());
    if (sel.kind == options_screens::selection::finish) break;
    if (sel.kind == options_screens::selection::redraw) {
      draw = true;
      continue;
    }
    if (sel.kind == options_screens::selection::help) {
      vz::ftext<69> lineop(sel.rest);
      vz::ftext<3> curopt;
      kvhop(caller, lineop, 3, curopt, errmes);
      if (vz::is_error(errmes)) return;
      continue;
    }
    const bool on = sel.on;
    const std::string& code = sel.code_text;
    // An error that applying the option meets names it and its line.
    const vz::options::answer_scope applied(vz::options::answer_named(on ? '+' : '-', code));
    vz::ftext<70> mes;
    bool isbop = false;
    vzbop(code, isbop, errmes);
    if (isbop) {
      vzpbop(on ? '+' : '-', code, s.bat, s.bpr, s.tsti, s.tsif, s.tlog, mes, prognv, o.tlogop, trpt, o.kptlog,
             errmes);
      if (vz::is_error(errmes)) return;
      say(mes.trimmed());
      continue;
    }
    // A choice or deselection of the table: its message, or false for an invalid code.
    auto choose = [&]() -> bool {
      auto pick = [&](bool& flag, bool value_on, const char* mon, const char* moff) {
        flag = on ? value_on : !value_on;
        mes = on ? mon : moff;
      };
      if (code == "eaa") {
        o.ceaa = on ? 'y' : 'n';
        mes = on ? "Echoing all activity" : "Not echoing all activity";
      } else if (code == "cpu") {
        pick(o.rcpu, true, "Reporting CPU times", "Not reporting CPU times");
      } else if (code == "nrp") {
        pick(o.rupiv, false, "Not reusing pivots", "Reusing pivots");
      } else if (code == "nir") {
        pick(o.itref, false, "Not doing iterative refinement", "Doing iterative refinement");
      } else if (code == "iz1") {
        pick(o.kzc1, false, "Ignoring zero coefficients in step 1", "Not ignoring zero coefficients in step 1");
      } else if (code == "kz2") {
        pick(o.kzc2, true, "Keeping zero coefficients in steps 2,3 etc", "Not keeping zero coefficients in steps 2,3 etc");
      } else if (code == "neq") {
        pick(o.tneq, true, "Not doing equations", "Doing equations");
      } else if (code == "nds") {
        pick(o.tnds, true, "Not doing displays", "Doing displays");
      } else if (code == "nwr") {
        pick(o.tnwr, true, "Not doing writes", "Doing writes");
      } else if (code == "nas") {
        pick(o.tnas, true, "Not checking assertions", "Will check assertions");
      } else if (code == "nud") {
        pick(o.tnud, true, "Not doing updates", "Doing updates");
      } else if (code == "nsm") {
        pick(o.tnsm, true, "Not doing simulation", "Doing simulation");
      } else if (code == "nwt") {
        pick(o.usenwt, true, "Will use Newton's method to solve equations",
             "Will not use Newton's method to solve equations");
      } else if (code == "svx") {
        pick(o.svslx, true, "Selecting variables on SLX file (later)", "Not selecting variables on SLX file");
      } else if (code == "nwe") {
        pick(s.tnwe, true, "Warnings will not be given re how well equations are solved",
             "Warnings will be given re how well equations are solved");
      } else if (code == "m28") {
        pick(s.tm28, true, "Will use MA28 routines to solve equations", "Will use MA48 routines to solve equations");
      } else if (code == "sui") {
        pick(o.suvfi, true, "Saving updated values of data initialised via formula(initial)s",
             "Not saving updated values of data initialised via formula(initial)s");
      } else if (code == "rqf") {
        if (on) {
          mes = "Default figures of accuracy changed";
          say("\\\\n Input number of figures required");
          std::int32_t answer = 0;
          vzinnt(answer, errmes);
          if (vz::is_error(errmes)) return true;
          o.reqf = answer < 0 ? 0 : answer;
        } else {
          mes = "Not changing default figures of accuracy";
          o.reqf = 0;
        }
      } else if (code == "ssi") {
        if (on) {
          say("\\\\n How many subintervals?");
          vzinim(kvrun1::nsint, 2, errmes);
          if (vz::is_error(errmes)) return true;
          mes = "More than one subinterval";
          s.tssi = true;
        } else {
          mes = "Only one subinterval";
          s.tssi = false;
          kvrun1::nsint = 1;
        }
      } else if (code == "crn" || code == "crw" || code == "crf") {
        if (on) {
          s.tcr = true;
          if (code == "crn") {
            kvchel::chstel = "nnnn";
            mes = "Check-on-read turned off";
          } else if (code == "crw") {
            kvchel::chstel = "wwwn";
            mes = "Check-on-read discrepancies generate warnings";
          } else {
            kvchel::chstel = "yyyn";
            mes = "Check-on-read discrepancies are fatal";
          }
        } else {
          s.tcr = false;
          kvchel::chstel = "wynn";
          mes = "Check-on-read reverts to the default checks";
        }
      } else if (code == "deb" && on) {
        vzdbsl(mmdebg, debg, errmes);
        mes = "Debug options selected";
      } else if (code == "cmf" && !on) {
        mes = "Not taking inputs from a Command file";
      } else {
        return false;
      }
      return true;
    };
    if (code == "cmf" && on) {
      if (open_command_file(o, s, errmes)) break;
      if (vz::is_error(errmes)) return;
      continue;
    }
    if (code == "cr " && on) {
      say("\\\\n There are several options related to how check-on-read\\\\n  discrepancies are treated.");
      say("\\\\n You can select these options directly from the main\\\\n  options menu (even though they are not "
          "shown on it).");
      say("\\\\n   Option      Meaning\\\\n    CRN       No check-on-read (ie, turned off)");
      say("    CRW       Check-on-read discrepancies generate warnings\\\\n    CRF       Check-on-read "
          "discrepancies are fatal\\\\n");
      continue;
    }
    if (code == "dto") {
      kvcxo1(s.bat, s.tsti, d, errmes);
      if (vz::is_error(errmes)) return;
      draw = true;
      continue;
    }
    if (code == "nax") {
      errmes = "E-Option NAX no longer supported";
      termination::error_stop("KVCOP", errmes.view(), termination::user_err_id);
      return;
    }
    if (code == "nsc" || code == "nse") {
      say("\\\\n %% The options NSC and NSE are no longer available.\\\\n See section 14.4 of the Release 8 version of "
          "VZD-3.");
      errmes = "E-Options NSC/NSE no longer available";
      termination::error_stop("KVCOP", errmes.view(), termination::user_err_id);
      return;
    }
    if (choose()) {
      if (vz::is_error(errmes)) return;
      say(mes.trimmed());
      continue;
    }
    say("\\\\n Invalid option code");
    if (!s.bat && s.tsti == 'n') continue;
    vz::run_cause::set("Invalid option code '" + std::string(on ? "" : "-") + code + "'");
    errmes = "E-Invalid option code";
    termination::error_stop("KVCOP", errmes.view(), termination::inp_non_recov_err_id);
    break;
  }
  // Finish.
  vzsbop2(s.bat, s.bpr, false, errmes);
  o.dsppw = d.dsppw;
  o.dsppl = d.dsppl;
  o.dspdec = d.dspdec;
  o.dsalls = o.wtalls = d.tdws;
  kvrun1::wtmo = d.ttwc ? "col" : "row";
  o.wrnens = !s.tnwe;
  o.svef = false;
  o.dspanp = !d.tdpn;
  o.dspoim = d.tdoi;
  o.d1drow = !d.td1c;
  kvrun1::neltx = d.tnel;
  o.use48 = !s.tm28;
}
