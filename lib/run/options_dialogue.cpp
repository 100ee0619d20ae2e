#include "run/options_dialogue.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "run/answers.hpp"
#include "run/command_line.hpp"
#include "run/creation_info.hpp"
#include "core/file_gate.hpp"
#include "core/io_runtime.hpp"
#include "core/kvdebg.hpp"
#include "core/names.hpp"
#include "core/run_cause.hpp"
#include "run/open_files.hpp"
#include "core/platform_constants.hpp"
#include "core/seq_files.hpp"
#include "core/file_names.hpp"
#include "run/line_scan.hpp"
#include "run/list_writers.hpp"
#include "run/temp_log.hpp"
#include "core/termination.hpp"
#include "run/typed_answers.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "manref/vzmanref.hpp"

namespace vz::options {
namespace {
// Units of the option files, kept for a later deselection.
std::int32_t sti_unit = 0;
std::int32_t sif_unit = 0;
std::int32_t log_unit = 0;
// The options of the command line are being applied (not answers).
bool from_words = false;
// The place of the answer_scope that stands.
std::string answer_in_scope;
const bool registered = vz::state::register_reset(&reset);

// Where the answer just read came from: "line 3 of the Stored-input file 's.sti'", "line 3 of the
// terminal input", or "the command line".
std::string answer_place() {
  if (from_words) return "the command line";
  vz::errmes_t e;
  char issti = 'n';
  std::int32_t stiun = 0;
  vzsti(issti, stiun, e);
  char ch = ' ';
  std::int32_t l = 0, c = 0, line = 0;
  vzstil("L", issti, ch, l, c, line, e);
  if (issti == 'n') return "line " + std::to_string(line) + " of the terminal input";
  vz::io::inquiry q;
  vz::io::inquire_unit(stiun, q);
  return "line " + std::to_string(line) + " of the Stored-input file '" + q.name + "'";
}
}  // namespace
void reset() {
  sti_unit = sif_unit = log_unit = 0;
  from_words = false;
  answer_in_scope.clear();
}

std::string answer_named(char onoff, std::string_view code) {
  return "option " + std::string(onoff == '-' ? "-" : "") + std::string(vz::trim_right(code)) +
         (from_words ? " on " : " at ") + answer_place();
}

answer_scope::answer_scope(std::string place) : outer_(answer_in_scope) {
  answer_in_scope = std::move(place);
  vz::run_cause::in_answer(answer_in_scope);
}

answer_scope::~answer_scope() {
  answer_in_scope = outer_;
  vz::run_cause::in_answer(answer_in_scope);
}
}  // namespace vz::options

namespace {

namespace v = vzbas1_variables;

using vz_output::say;

void bad_input(vz::errmes_t& errmes) {
  termination::error_stop("VZPBOP", errmes.view(), termination::inp_non_recov_err_id);
}

void release(std::int32_t& unit, vz::errmes_t& errmes) {
  vzunit("end", unit, errmes);
}

// Whether a file to delete at the end (if the run ends without error: ok_case) is chosen.
bool dfro_chosen(bool ok_case) {
  bool chosen = false;
  std::int32_t unit = 0;
  vz::ftext<512> name;
  vz::errmes_t e;
  vzdfro(ok_case ? "?o" : "?e", chosen, unit, name, e);
  return chosen;
}

// The name of the file open on a unit ("" when none).
std::string name_on(std::int32_t unit) {
  vz::io::inquiry q;
  if (unit <= 0 || vz::io::inquire_unit(unit, q) != 0 || !q.opened) return {};
  return q.name;
}

// A deselected option's file: its writer takes it back (the earlier file of its name untouched)
// and the gate lets go of its name.
void withdraw(std::int32_t unit) {
  const std::string name = name_on(unit);
  vz::io::withdraw(unit);
  vz::file_gate::let_go(name);
}


// "b" or blank: terminal and LOG; "l": LOG only.
char ask_output_choice(vz::errmes_t& errmes) {
  say(" Do you want output to go both to the terminal and the log file   [B]  or just to the log "
      "file  [L]?  ([B] is the default)");
  vz::ftext<1> c;
  ansck(c, "bl ", errmes);
  return (c == "b" || c.blank()) ? 'b' : 'l';
}

constexpr std::array<std::string_view, 16> option_codes = {
    "bat", "bpr", "asi", "sti", "sif", "log", "rpt", "klg",
    "dro", "dre", "sh2", "rh2", "sh3", "rh3", "whs", "esh"};

}  // namespace

void vzbop(std::string_view curopt, bool& isbop, vz::errmes_t&) {
  VZ_ROUTINE("VZBOP");
  const std::string_view c = vz::trim_right(curopt);
  isbop = std::find(option_codes.begin(), option_codes.end(), c) != option_codes.end();
}

void vzdbop(std::string_view prname, std::string_view part, bool optbat, bool optbpr, char tsti,
            bool tsif, bool tlog, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZDBOP");
  auto mark = [](bool on) { return on ? "-->" : "   "; };
  if (part == "top") {
    say("\\\\n\\\\n " + std::string(60, '+'));
    vz_output::vz_to_out('t', 0, "\\\\n\\\\n", std::string(19, ' '), vz::trim_right(prname), " OPTIONS");
    say("              ( --> indicates those in effect )");
    vz_output::vz_to_out('t', 0, "\\\\n  ", mark(optbat), " BAT Run in batch          ", mark(tsti == 'u'),
                         " STI Take inputs from a Stored-input file");
    vz_output::vz_to_out('t', 0, "  ", mark(optbpr), " BPR Brief prompts         ", mark(tsif),
                         " SIF Store inputs on a file");
    vz_output::vz_to_out('t', 0, "  ", mark(tlog), " LOG Output to log file    ", mark(tsti == 'a'),
                         " ASI Add to incomplete Stored-input file");
  } else if (part == "bot") {
    say("\\\\n Select an option   :  <opt>      Deselect an option      : -<opt>");
    say(" Help for an option : ?<opt>      Help on all options     : ??");
    say(" Redisplay options  : /           Finish option selection : Carriage return\\\\n");
  } else {
    errmes = "E-Unexpected PART";
    termination::error_stop("VZDBOP", errmes.view(), termination::prog_err_id);
  }
}

void vzpbop(char onoff, std::string_view curopt, bool& optbat, bool& optbpr, char& tsti,
            bool& tsif, bool& tlog, vz::ftext<70>& mes, std::string_view prognv, bool& tlogop,
            bool& trpt, bool& kptlog, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZPBOP");
  using vz::options::log_unit;
  using vz::options::sif_unit;
  using vz::options::sti_unit;
  mes.clear();
  if (onoff != '+' && onoff != '-') {
    errmes = "E-Unexpcted ONOFF";
    termination::error_stop("VZPBOP", errmes.view(), termination::prog_err_id);
    return;
  }
  const bool on = onoff == '+';
  const std::string opt(vz::trim_right(curopt));
  // The option as given and where: what names its files, and the place of a refusal.
  const std::string given = (on ? "" : "-") + opt;
  const std::string by = vz::options::answer_named(onoff, opt);
  // (The command line's options are words, not answers: a failure there is the word's, named as such.)
  const vz::options::answer_scope applied(vz::options::from_words ? std::string() : by);
  auto invalid = [&]() {
    if (!optbat && tsti == 'n') {
      mes = "Invalid option";
    } else {
      say("\\\\n Invalid option");
      vz::run_cause::set("Invalid option '" + given + "'");
      bad_input(errmes);
    }
  };
  const bool cmdline_log = v::logcml || v::loncml;

  if (opt == "bat") {
    optbat = on;
    mes = on ? "Running in batch" : "Not running in batch";
  } else if (opt == "bpr") {
    optbpr = on;
    mes = on ? "Brief prompts" : "Full prompts";
  } else if ((opt == "sti" || opt == "asi") && !on) {
    const bool sti = opt == "sti";
    if (tsti == 'n') {
      mes = sti ? "Not taking inputs from a Stored-input file" : "Not adding to an incomplete Stored-input file";
    } else {
      say(sti ? "\\\\n Cannot turn off Stored-input file input." : "\\\\n Cannot turn off adding to Stored-input file.");
      bad_input(errmes);
    }
  } else if (opt == "sti" || opt == "asi") {
    const bool sti = opt == "sti";
    if (tsti != 'n') {
      say(" Input is already being taken from a Stored-input file.");
      bad_input(errmes);
    }
    char outch = 'b';
    if (sti && tlog) outch = v::sticml ? (v::loncml ? 'l' : 'b') : ask_output_choice(errmes);
    std::int32_t unit = 0;
    vzunit("new", unit, errmes);
    const bool named = sti && v::sticml;
    if (!named) say("\\\\n STORED-INPUT FILE TO USE");
    vzseci(false, errmes);
    bool openok = false;
    vz::ftext<512> name;
    if (named) {
      vz_output::vz_to_out('t', 0, "\\\\n (Opening Stored-input file '", v::stifil.trimmed(), "')");
      opflpn(unit, v::stifil.trimmed(), "old", "formatted", openok, errmes);
    } else if (sti) {
      opfile(unit, "old", "formatted", name, openok, errmes);
    } else {
      vzunit("w512", unit, errmes);
      opfile(unit, "wro", "formatted", name, openok, errmes);
    }
    vzseci(true, errmes);
    // The gate knows the file from now on: a Stored-input file as one the run reads, an incomplete
    // one, which the answers typed are added to, as one it writes.
    if (openok) {
      const std::string file = named ? std::string(v::stifil.trimmed()) : std::string(name.trimmed());
      std::string why;
      if (sti) {
        const vz::file_gate::naming naming("Stored-input file", named ? "-sti " + file : by);
        openok = vz::file_gate::reads(file, why);
      } else {
        const vz::file_gate::naming naming("incomplete Stored-input file added to", by);
        openok = vz::file_gate::allows(file, vz::file_gate::kind::file, why);
      }
      if (!openok) clseq(unit, "keep", errmes);
    }
    if (openok) {
      sti_unit = unit;
      if (sti) {
        tsti = 'u';
        if (tlog) vzslog(true, log_unit, outch, errmes);
        mes = "Taking inputs from a Stored-input file";
      } else {
        tsti = 'a';
        if (tsif) {
          withdraw(sif_unit);
          release(sif_unit, errmes);
          vzssif(false, 0, errmes);
          tsif = false;
        }
        mes = "Adding to incomplete Stored-input file";
      }
      vzssti(tsti, unit, errmes);
      optbat = true;
      vzsrec(false, errmes);
    } else {
      mes = "(Not taking inputs from a Stored-input file)";
      if (optbat || tsti != 'n') bad_input(errmes);
      release(unit, errmes);
    }
  } else if (opt == "sif") {
    if (on) {
      std::int32_t unit = 0;
      vzunit("new", unit, errmes);
      vzunit("w512", unit, errmes);
      say("\\\\n FILE TO STORE INPUTS ON");
      bool openok = false;
      vz::ftext<512> name;
      {
        const vz::file_gate::naming naming("file to store inputs on", by);
        opfile(unit, "nwk", "formatted", name, openok, errmes);
      }
      if (openok) {
        tsif = true;
        sif_unit = unit;
        vzssif(true, unit, errmes);
        optbat = true;
        vzsrec(false, errmes);
        vz_output::vz_to_out_1('f', unit, "bat  !  This runs the program in \"batch\" mode");
        mes = "Storing inputs on a file";
      } else {
        mes = "(Not storing inputs on a file)";
        if (optbat || tsti != 'n') bad_input(errmes);
        release(unit, errmes);
      }
    } else {
      if (tsif) {
        withdraw(sif_unit);
        vzssif(false, 0, errmes);
        release(sif_unit, errmes);
      }
      tsif = false;
      mes = "Not storing inputs on a file";
    }
  } else if (opt == "log") {
    if (!on) {
      if (cmdline_log) {
        mes = "Cannot turn off since -LOG or -LON was on command line";
        return;
      }
      if (tlog) {
        clseq(log_unit, "delete", errmes);
        vzslog(false, 0, 'n', errmes);
        release(log_unit, errmes);
      }
      tlog = false;
      mes = "Not sending output to a log file";
      return;
    }
    if (tlog) {
      say(" There is already a log file in use.");
      if (!optbat && tsti == 'n') return;
      bad_input(errmes);
    }
    char outch = 'b';
    if (tsti != 'n' || tsif || optbat) {
      if (v::logcml) {
        outch = 'b';
      } else if (v::loncml) {
        outch = 'l';
      } else {
        bool isrec = false;
        vzrec(isrec, errmes);
        vzsrec(false, errmes);
        outch = ask_output_choice(errmes);
        vzsrec(isrec, errmes);
      }
    } else {
      outch = v::loncml ? 'l' : 'b';
    }
    std::int32_t unit = 0;
    vzunit("new", unit, errmes);
    bool openok = false;
    if (cmdline_log) {
      // The LOG is opened before the Command file is read: it never takes the place of a file
      // that is not a LOG (an input of this run, or any other).
      int err = 0;
      if (const log_name_check why = check_log_name(v::logfil.view(), err); why != log_name_check::may) {
        refuse_log_name("VZPBOP", v::logfil.view(), why, err, errmes);
        release(unit, errmes);
        return;
      }
      vz_output::vz_to_out('t', 0, "\\\\n (Opening log file '", v::logfil.trimmed(), "')");
      opflpn(unit, v::logfil.trimmed(), "nwk", "formatted", openok, errmes);
    } else {
      say("\\\\n FILE TO WRITE OUTPUT TO");
      vz::ftext<512> name;
      opfile(unit, "nwk", "formatted", name, openok, errmes);
      // Opened under a temporary name: the file of that name is untouched until the LOG is put in
      // place, and a file that is not a LOG is never replaced by it.
      int err = 0;
      if (const log_name_check why = openok ? check_log_name(name.view(), err) : log_name_check::may;
          why != log_name_check::may) {
        clseq(unit, "delete", errmes);
        refuse_log_name("VZPBOP", name.view(), why, err, errmes);
        release(unit, errmes);
        return;
      }
    }
    if (openok) {
      if (cmdline_log) v::cmdlinelogfil = v::logfil;
      tlog = true;
      log_unit = unit;
      mes = outch == 'b' ? "Sending output to a log file (and the terminal)" : "Sending output just to a log file";
      if (tlogop) {
        vzplog(unit, errmes);
        tlogop = false;
        vzslog(true, unit, outch, errmes);
      } else {
        vzslog(true, unit, outch, errmes);
        vzloghead(unit, prognv, errmes);
      }
    } else {
      mes = "(Not sending output to a log file)";
      if (optbat || tsti != 'n') {
        bad_input(errmes);
      } else if (cmdline_log) {
        // A LOG named on the command line is not asked for again: the run cannot go on as it was
        // started (with -los or -lon, nothing of it would be recorded anywhere).
        release(unit, errmes);
        termination::stop("VZPBOP", "E-Cannot open the LOG file named on the command line",
                          termination::user_err_id, errmes);
        return;
      }
      release(unit, errmes);
    }
  } else if (opt == "rpt") {
    bool isrpt = false;
    std::int32_t rptun = 0;
    vzrpt(isrpt, rptun, errmes);
    if (!on) {
      if (isrpt) {
        withdraw(rptun);
        vzsrpt(false, 0, errmes);
      }
      trpt = false;
      mes = "Not writing a Report file";
      return;
    }
    if (isrpt) {
      mes = "Is already a report file open";
      return;
    }
    std::int32_t unit = 0;
    vzunit("new", unit, errmes);
    vzunit("w612", unit, errmes);
    say("\\\\n FILE TO WRITE REPORTS TO");
    bool openok = false;
    vz::ftext<512> name;
    {
      const vz::file_gate::naming naming("report file", by);
      opfile(unit, "new", "formatted", name, openok, errmes);
    }
    if (!openok) {
      mes = "(Not writing a report file)";
      release(unit, errmes);
      return;
    }
    mes = "Writing a report file";
    trpt = true;
    vz_output::vz_to_out_1('f', unit, "[Result]");
    vzsrpt(true, unit, errmes);
    vz::ftext<70> rel;
    relinf(rel, errmes);
    if (vzrun::rcni(14) > 0) vz_output::vz_to_out('f', unit, "VZVer Large = ", std::to_string(vzrun::rcni(14)));
    std::int32_t prveri = 0;
    vzpvi(prveri, errmes);
    if (prveri > 0) vz_output::vz_to_out('f', unit, "PRVer Integer = ", std::to_string(prveri));
    vz::ftext<6> code;
    vzccmp(code, errmes);
    vz_output::vz_to_out('f', unit, vz::options::compiler_caption, " = ", code.trimmed());
  } else if (opt == "klg") {
    kptlog = on;
    mes = on ? "Keeping temporary log file" : "Not keeping temporary log file";
  } else if (opt == "whs") {
    v::writesparseha = on;
    mes = on ? "Writing Header Arrays in sparse format" : "Not writing Header Arrays in sparse format";
  } else if (opt == "esh") {
    v::echosparseheaderreadswrites = on;
    mes = on ? "Echoing sparse header reads and writes" : "Not echoing sparse header reads and writes";
  } else if ((opt == "sh2" || opt == "sh3") && on) {
    const char* n = opt == "sh2" ? "2" : "3";
    vz_output::vz_to_out('t', 0, "\\\\n Enter N if never write V", n, " arrays, ");
    vz_output::vz_to_out('t', 0, "\\\\n enter A if always write V", n, " arrays, or ");
    vz_output::vz_to_out('t', 0, "\\\\n enter Y (the default) if write V", n, " arrays if needed.");
    vz::ftext<1> c;
    ansck(c, "nay ", errmes);
    const char letter = c.blank() ? 'y' : c.at(1);
    (opt == "sh2" ? v::writehav2char : v::writehav3char) = letter;
    mes = "Set WriteHAV" + std::string(n) + "Char=" + std::string(1, letter);
  } else if ((opt == "rh2" || opt == "rh3") && on) {
    const char letter = opt == "rh2" ? v::writehav2char : v::writehav3char;
    const std::string n = opt == "rh2" ? "V2" : "V3";
    if (letter == 'n') mes = "Never writing " + n + " header arrays";
    if (letter == 'a') mes = "Always writing " + n + " header arrays";
    if (letter == 'y') mes = "Only writing " + n + " header arrays if needed";
  } else if ((opt == "dro" || opt == "dre") && (on || dfro_chosen(opt == "dro"))) {
    const bool ok_case = opt == "dro";
    bool chosen = false;
    std::int32_t dunit = 0;
    vz::ftext<512> dname;
    vzdfro(ok_case ? "?o" : "?e", chosen, dunit, dname, errmes);
    if (!on) {
      // Deselected once chosen: the file is no longer deleted, and its name is let go of.
      vz::file_gate::let_go(dname.trimmed());
      bool set = false;
      std::int32_t none = -1000;
      vz::ftext<512> blank;
      vzdfro(ok_case ? "so" : "se", set, none, blank, errmes);
      mes = ok_case ? "Not deleting a file if run ok" : "Not deleting a file if run with errors";
      return;
    }
    if (chosen) {
      mes = ok_case ? "DRO already chosen" : "DRE already chosen";
      return;
    }
    std::int32_t unit = 0;
    vzunit("new", unit, errmes);
    say("\\\\n FILE TO DELETE IF RUN OK");
    bool openok = false;
    opfile(unit, "wro", "formatted", dname, openok, errmes);
    // The file is only named: it is not held open (a file of the run's of that name would find it
    // taken), and is deleted at the end by its name, when the end says so. The gate takes the name
    // as one the run deletes: it is refused where it is a file the run reads or writes, or its LOG.
    if (openok) {
      clseq(unit, "keep", errmes);
      const vz::file_gate::naming naming(
          ok_case ? "file to delete if the run ends without error" : "file to delete if the run ends with an error",
          by);
      std::string why;
      openok = vz::file_gate::allows(dname.trimmed(), vz::file_gate::kind::removal, why);
    }
    release(unit, errmes);
    if (!openok) {
      mes = "(Could not open file to delete)";
      return;
    }
    mes = ok_case ? "Deleting specified file if run ok" : "Deleting specified file if run with errors";
    bool set = true;
    std::int32_t none = -1000;
    vzdfro(ok_case ? "so" : "se", set, none, dname, errmes);
  } else {
    invalid();
  }
}

void vzsbop(bool optbat, bool optbpr, vz::errmes_t& errmes) { vzsbop2(optbat, optbpr, true, errmes); }

void vzsbop2(bool optbat, bool optbpr, bool initialisedebg, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZSBOP2");
  if (optbat) vzsrec(false, errmes);
  if (optbpr) vzsfpr(false, errmes);
  if (initialisedebg)
    for (std::int32_t i = 1; i <= kvdebg::mmdebg; ++i) kvdebg::debg(i) = 0;
  bool isrpt = false;
  std::int32_t rptun = 0;
  vzrpt(isrpt, rptun, errmes);
  if (isrpt) {
    vz::ftext<70> rel;
    relinf(rel, errmes);
    vz::ftext<100> line("Release = " + std::string(rel.sub(18, 70)));
    vz_output::vz_to_out_1('f', rptun, line.view());
  }
  char issti = 'n';
  std::int32_t stiun = 0;
  vzsti(issti, stiun, errmes);
  if (issti == 'u') vzfnrp("STI file", stiun, errmes);
  if (issti == 'a') vzfnrp("ASI file", stiun, errmes);
}

void vzcbop(std::string_view prognv, bool docommandline, bool jstcml, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZCBOP");
  bool optbat = false, optbpr = false, tsif = false, tlog = false, trpt = false;
  bool tlogop = true, kptlog = false;
  char tsti = 'n';
  vz::ftext<70> mes;
  auto apply = [&](char onoff, std::string_view code) {
    vzpbop(onoff, code, optbat, optbpr, tsti, tsif, tlog, mes, prognv, tlogop, trpt, kptlog, errmes);
    vz_output::vz_to_out('t', 0, mes.trimmed(), "\\\\n");
  };
  const bool from_command_line = docommandline && (v::sticml || v::cmfcml || v::logcml || v::loncml);
  bool menu = true;
  if (from_command_line) {
    say("\\\\n (Processing command line options.)\\\\n");
    optbat = v::sticml || v::cmfcml;
    vz::options::from_words = true;
    if (v::logcml || v::loncml) apply('+', "log");
    if (v::sticml) apply('+', "sti");
    vz::options::from_words = false;
    menu = !jstcml;
  }
  if (menu) {
    bool show = true;
    for (;;) {
      if (show) {
        vzdbop("ORVANTE", "top", optbat, optbpr, tsti, tsif, tlog, errmes);
        vzdbop("ORVANTE", "bot", optbat, optbpr, tsti, tsif, tlog, errmes);
      }
      show = false;
      say("Your selection >");
      vz::ftext<70> answer;
      vzincs(answer, errmes);
      kxtrcs(answer, "lower", errmes);
      if (answer.blank()) break;
      if (answer.at(1) == '/') {
        show = true;
      } else if (answer.at(1) == '?') {
        vz::ftext<3> option;
        vzhop(answer.sub(2, 70), 3, option, errmes);
      } else if (answer.at(1) == '-') {
        apply('-', answer.sub(2, 4));
      } else {
        apply('+', answer.sub(1, 3));
      }
    }
  }
  vzsbop(optbat, optbpr, errmes);
  if (!jstcml || v::logcml || v::loncml) vztlg(tlogop, kptlog, errmes);
}

void vzdbsl(std::int32_t mmdeb, std::span<std::int32_t> debug, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZDBSL");
  say("\\\\n Setting DEBUG options");
  if (mmdeb > 500) {
    errmes = "E-Must increase DDNO";
    termination::error_stop("VZDBSL", errmes.view(), termination::prog_err_id);
    return;
  }
  for (std::int32_t i = 1; i <= mmdeb && i <= static_cast<std::int32_t>(debug.size()); ++i) debug[i - 1] = 0;
  say("\\\\n Enter the total number of DEBUG options:");
  std::int32_t count = 0;
  vzbet(0, std::min(mmdeb, 500), count, errmes);
  say("\\\\n Enter the list of DEBUG numbers:");
  std::vector<std::int32_t> numbers(static_cast<std::size_t>(std::max(count, 1)), 0);
  if (count > 0) vzinia(count, numbers.data(), 1, count, 1, errmes);
  for (std::int32_t k = 0; k < count; ++k) {
    const std::int32_t n = numbers[static_cast<std::size_t>(k)];
    if (n >= 1 && n <= mmdeb) {
      debug[static_cast<std::size_t>(n - 1)] = 1;
      continue;
    }
    vz_output::vz_to_out('t', 0, " DEBUG option number ", std::to_string(n), " is invalid and has been ignored.");
    bool isrec = false;
    vzrec(isrec, errmes);
    if (!isrec) termination::error_stop("VZDBSL", errmes.view(), termination::inp_non_recov_err_id);
  }
}

// ---- Help texts ---------------------------------------------------------------------------

namespace {

struct help_text {
  std::string_view code;
  std::string_view title;
  std::string_view manref_key;
  std::string_view manref_fallback;
  bool pause_after;
  std::vector<std::string_view> lines;
};

const std::vector<help_text>& help_texts() {
  static const std::vector<help_text> t = {
      {"BAT", "Run in batch", "vzd1.5.3", "[See Section 5.3 of VZD-1]", true,
       {" Choose this option when you run the program in a mode where invalid",
        " input cannot be corrected. After invalid input the program gives an",
        " error message and stops.",
        " If you select option STI, SIF or ASI then BAT is selected as well."}},
      {"BPR", "Brief Prompts", "vzd1.5.4", "[See Section 5.4 in VZD-1]", true,
       {" This option reduces the output to the screen in some places, for",
        " example the prompts where sets of variables are chosen. It is meant",
        " for users who know the program well."}},
      {"LOG", "Output to a log file", "vzd1.5.3.3", "[See section 5.3.3 of VZD-1.]", true,
       {" You will be asked for the name of the LOG file. The program records",
        " in it all output to the screen. When you run interactively, output",
        " goes to both the log file and the screen. When you run from a",
        " Stored-input file, you can choose whether there is screen output too."}},
      {"STI", "Take inputs from a Stored-input file", "vzd1.5.3", "[See section 5.3 of VZD-1.]", true,
       {" All inputs come from a Stored-input file, a text file holding the",
        " responses in the order and format in which you would type them.",
        " The program runs to completion (if the file's data are correct) and",
        " returns control to the terminal only when it has finished."}},
      {"SIF", "Store inputs on a file", "vzd1.5.3", " [See section 5.3 of VZD-1.]", true,
       {" All inputs you type at the terminal are stored on a new text file (a",
        " Stored-input file) whose name you will be asked for. Option STI then",
        " reruns the program with the same inputs; you can edit the file first.",
        " Comments (starting with !) after the responses make it easier to read."}},
      {"ASI", "Add to a Stored-Input file", "vzd1.5.3", "[See section 5.3 of VZD-1.]", false,
       {" The program takes its inputs from an incomplete Stored-input file.",
        " At its end control passes to you, and the responses you type are",
        " added to the end of the file to make it complete."}},
      {"WHS", "Write Header arrays in Sparse format", "", "", true,
       {" The program may write Header arrays in sparse format, which only suite",
        " programs written after about September 2005 can read. Users of older",
        " programs (such as PeekDat) should enter -WHS to keep Header arrays out",
        " of sparse format."}},
      {"SH2", "Set when to write Version 2 header arrays", "", "", true,
       {" You say when this program is to write version-2 header arrays. They are",
        " supported by some of the suite's programs (such as DORVEX) from release",
        " 11 (2011) on, but not by its windows programs (such as PeekDat) of",
        " release 11, so write them with care."}},
      {"RH2", "Report when this program writes Version 2 header arrays", "", "", true,
       {" You are told when this program will write version-2 header arrays."}},
  };
  return t;
}

}  // namespace

void vzbhm(std::string_view option, std::string_view messge, std::int32_t lmes,
           vz::text_array_ref m, vz::errmes_t&) {
  m(1).clear();
  m(3).clear();
  vz::text_field l2 = m(2);
  l2.assign(" " + std::string(static_cast<std::size_t>(std::max(lmes - 1, 0)), '='));
  const std::string piece = " " + std::string(option) + "  " + std::string(messge) + " ";
  const auto lo = static_cast<std::int32_t>(option.size());
  const auto lm = static_cast<std::int32_t>(messge.size());
  if (lo + lm + 19 < lmes) {
    for (std::size_t k = 0; k < piece.size() && 15 + k < l2.size(); ++k) l2.data()[15 + k] = piece[k];
  } else {
    std::string rest = piece;
    rest.resize(l2.size() > 5 ? l2.size() - 5 : 0, ' ');
    for (std::size_t k = 0; k < rest.size(); ++k) l2.data()[5 + k] = rest[k];
  }
}

void vzbbm(bool& done, vz::errmes_t& errmes) {
  say(" ");
  say(" " + std::string(77, '='));
  say(" ");
  say(" Enter <Carriage Return> to continue HELP information, or");
  say(" any other key to stop HELP information.");
  vz::ftext<1> answer;
  vzincs(answer, errmes);
  done = !answer.blank();
}

void vzbhop(std::string_view option, bool all, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZBHOP");
  const std::string_view wanted = vz::trim_right(option);
  for (const help_text& h : help_texts()) {
    std::string lower_code(h.code);
    kxtrcs(lower_code, "lower", errmes);
    if (!all && wanted != lower_code) continue;
    std::vector<vz::ftext<79>> lines(3);
    vzbhm(h.code, h.title, 79, lines, errmes);
    for (std::string_view l : h.lines) lines.emplace_back(std::string(10, ' ') + std::string(l));
    if (!h.manref_key.empty()) {
      vz::ftext<79> m1, m2;
      std::int32_t l1 = 0, l2 = 0;
      vzmanref::manrefr2l(h.manref_key, h.manref_fallback, 67, 11, std::span<char>(m1.data(), 79), l1, 12,
                          std::span<char>(m2.data(), 79), l2, errmes);
      if (l1 > 0) lines.push_back(m1);
      if (l2 > 0) lines.push_back(m2);
    }
    vztoac('t', 0, static_cast<std::int32_t>(lines.size()), lines, 1, static_cast<std::int32_t>(lines.size()),
           errmes);
    if (!all) break;
    if (h.pause_after) {
      bool done = false;
      vzbbm(done, errmes);
      if (done) break;
    }
  }
  say("\\\\n End of help - Returned to main menu\\\\n");
}

void vzibop(vz::text_field lineop, std::int32_t lop, vz::text_field option, bool& isbop, bool& all,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("VZIBOP");
  all = false;
  bool found = false;
  std::int32_t ts = 0, te = 0;
  for (;;) {
    vzgnwl(lineop.view(), 1, found, ts, te, errmes);
    if (found) break;
    say("Please enter help option");
    vzincs(lineop, errmes);
  }
  const std::string_view word = lineop.view().substr(static_cast<std::size_t>(ts - 1), static_cast<std::size_t>(te - ts + 1));
  if (word == "?") {
    all = true;
    option.clear();
  } else {
    option.assign(word.substr(0, static_cast<std::size_t>(lop)));
  }
  vzbop(option.view(), isbop, errmes);
}

void vzhop(std::string_view lineop, std::int32_t lop, vz::text_field option, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZHOP");
  vz::ftext<69> line(lineop);
  bool isbop = false, all = false;
  vzibop(line, lop, option, isbop, all, errmes);
  if (all || isbop) {
    vzbhop(option.view(), all, errmes);
  } else {
    vz_output::vz_to_out('t', 0, " Either '", option.trimmed(), "' is not an option or no help is available yet.");
  }
}
