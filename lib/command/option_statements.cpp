// The option statements of the Command file: the order in which they are read, the LOG
// statements and the run and reporting switches.
#include "command/option_statements.hpp"

#include <cstdint>
#include <string>

#include "run/cmf_keys.hpp"
#include "command/stmt_values.hpp"
#include "run/cmf_root.hpp"
#include "run/command_line.hpp"
#include "run/options_dialogue.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/m_str.hpp"
#include "run/mslave.hpp"
#include "core/names.hpp"
#include "run/open_files.hpp"
#include "run/temp_log.hpp"
#include "core/termination.hpp"
#include "core/unit_pool.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"
#include "manref/vzmanref.hpp"
#include "model/kvbas1.hpp"
#include "model/kvrun1.hpp"

namespace option_statements {

void note(std::string_view text) { vz_output::vz_to_out_1('t', 0, m_str::str(text)); }

bool same_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  bool same = false;
  vz::errmes_t e;
  iccheq(a, b, same, e);
  return same;
}

}  // namespace option_statements

namespace {

using option_statements::note;

using option_statements::ok;
using option_statements::same_nocase;

// A yes/no statement whose value switches the setting off ("yes" means "not").
void inverted(std::string_view keywd, std::string_view ymes, std::string_view nmes, bool& setting,
              vz::errmes_t& errmes) {
  bool negation = !setting;
  cmpyn(keywd, ymes, nmes, negation, errmes);
  setting = !negation;
}

// "log file|only = * ;": chooses, names and opens the LOG file.
bool log_statements(run_options& o, bool cmrtok, std::string_view root, std::string_view prognv,
                    vz::errmes_t& errmes) {
  auto& logfil = vzbas1_variables::logfil;
  bool logfile = false, logonly = false;
  std::int32_t ival = 0;
  float rval = 0.0f;
  vz::ftext<512> onlyname;
  cmpsc("log file", 'c', 4, logfile, logfil, ival, rval, errmes);
  if (!ok(errmes)) return false;
  cmpsc("log only", 'c', 4, logonly, onlyname, ival, rval, errmes);
  if (!ok(errmes)) return false;
  if (logfile && logonly) {
    note("\\\\n \"LOG FILE =\" and \"LOG ONLY =\" cannot both occur.");
    termination::error_stop("KVOPCF", errmes.view(), termination::inp_non_recov_err_id);
    return false;
  }
  char kind = ' ';
  if (mslave::isslave) {
    // A servant writes to its own LOG only: its master shows the LOG when it needs to.
    kind = 'l';
    logfil = mslave::thisslavelogfile;
  } else if (logfile) {
    kind = 'b';
  } else if (logonly) {
    kind = 'l';
    logfil = onlyname;
  } else {
    return true;
  }
  char logch = 'n';
  std::int32_t logun = 0;
  vzlog(logch, logun, errmes);
  if (!o.tlogop && logch != 'n') {
    note("\\\\n %% LOG file command invalid since a log file is already open..");
    termination::stop("KVOPCF", "E-Log command invalid", termination::user_err_id, errmes);
    return false;
  }
  vzuni2("new", logun, "LOGUN", errmes);
  if (!ok(errmes)) return false;
  note(kind == 'b' ? "\\\\n (Writing output to log file, and also to the terminal.)"
                   : "\\\\n (Writing output to log file only.)");
  vzreps("cmf", cmrtok, root, logfil, errmes);
  if (!ok(errmes)) return false;
  if (!mslave::isslave && same_nocase(logfil.trimmed(), "yes")) {
    if (cmrtok) {
      logfil = std::string(root) + ".log";
    } else {
      note(kind == 'b' ? "\\\\n %% \"log file = yes ;\" statement not allowed\\\\n    because Command file name "
                         "does not end with \".CMF\"."
                       : "\\\\n %% \"log only = yes ;\" statement not allowed\\\\n    because Command file name "
                         "does not end with \".CMF\".");
      termination::stop("KVOPCF", "E-\"Log=yes\" problem", termination::user_err_id, errmes);
      return false;
    }
  }
  // A file that is not a LOG is never replaced by the LOG (a servant's LOG is its own).
  if (int err = 0; !mslave::isslave) {
    if (const log_name_check why = check_log_name(logfil.view(), err); why != log_name_check::may) {
      refuse_log_name("KVOPCF", logfil.view(), why, err, errmes);
      return false;
    }
  }
  bool openok = false;
  opflpn(logun, logfil.trimmed(), "nwk", "formatted", openok, errmes);
  if (!openok) {
    termination::stop("KVOPCF", "E-Unable to open log file", termination::user_err_id, errmes);
    return false;
  }
  if (o.tlogop) {
    vzplog(logun, errmes);
    o.tlogop = false;
    vzslog(true, logun, kind, errmes);
  } else {
    vzslog(true, logun, kind, errmes);
    vzloghead(logun, prognv, errmes);
  }
  o.tlogop = false;
  return ok(errmes);
}

// "CPU = yes|each-action|NO ;".
bool cpu_statement(run_options& o, vz::errmes_t& errmes) {
  bool found = false;
  vz::ftext<32> word;
  std::int32_t ival = 0;
  float rval = 0.0f;
  cmpsc("CPU", 'c', 3, found, word, ival, rval, errmes);
  if (!ok(errmes)) return false;
  if (!found) return true;
  kxtrcs(word, "LOWER", errmes);
  const std::string_view w = word.trimmed();
  if (w == "yes" || w == "ye" || w == "y") {
    o.rcpu = true;
    note(" [Reporting CPU times]");
  } else if (w == "no" || w == "n") {
    o.rcpu = false;
    note(" [Not reporting CPU times]");
  } else if (!w.empty() && w.front() == 'e') {
    kvrun1::rcpueachact = true;
    o.rcpu = true;
    note(" [Reporting CPU times]");
    note(" [Reporting CPU times for each action]");
  } else {
    termination::stop("KVOPCF", "E-Unexpected word \"" + std::string(w) + "\" after \"CPU =\" in Command file",
                      termination::user_err_id, errmes);
    return false;
  }
  return true;
}

// The statements "NSC =" and "NSE =" are refused.
bool nsc_nse(vz::errmes_t& errmes) {
  bool nsc = false, nse = false;
  vz::ftext<80> word;
  std::int32_t ival = 0;
  float rval = 0.0f;
  cmpsc("nsc", 'c', 3, nsc, word, ival, rval, errmes);
  if (!ok(errmes)) return false;
  cmpsc("nse", 'c', 3, nse, word, ival, rval, errmes);
  if (!ok(errmes)) return false;
  if (!nsc && !nse) return true;
  note("\\\\n %% The statements \"NSC = yes|no ;\" and \"NSE = yes|no ;\"\\\\n  are no longer available.");
  vzmanref::manreftt("vzd3.14.4", "[See section 14.4 of VZD-3.]", errmes);
  termination::stop("KVOPCF", "E-NSC/NSE statements no longer available", termination::user_err_id, errmes);
  return false;
}

// The yes/no switches of the kinds of work and the run.
bool work_switches(run_options& o, vz::errmes_t& errmes) {
  inverted("NRP", "Not reusing pivots", "Reusing pivots", o.rupiv, errmes);
  if (!ok(errmes)) return false;
  inverted("NWE", "Not warning how well equations are solved", "Warning how well equations are solved", o.wrnens,
           errmes);
  if (!ok(errmes)) return false;
  inverted("IZ1", "Ignoring zero coefficients on step 1", "Not ignoring zero coefficients on step 1", o.kzc1, errmes);
  if (!ok(errmes)) return false;
  cmpyn("KZ2", "Keeping zero coefficients on steps 2,3 etc", "Not keeping zero coefficients on steps 2,3 etc", o.kzc2,
        errmes);
  if (!ok(errmes)) return false;
  cmpyn("DWS", "Doing displays and writes to terminal at all steps",
        "Not doing displays and writes to terminal at all steps", o.wtalls, errmes);
  if (!ok(errmes)) return false;
  o.dsalls = o.wtalls;
  bool column = kvrun1::wtmo == "col";
  cmpyn("TWC", "Writes to the terminal will be in column order", "Writes to the terminal will be in row order", column,
        errmes);
  if (!ok(errmes)) return false;
  kvrun1::wtmo = column ? "col" : "row";
  struct direct {
    const char* keywd;
    bool* setting;
    const char* ymes;
    const char* nmes;
  };
  const direct work[] = {
      {"NEQ", &o.tneq, "Doing no equations", "Doing equations"},
      {"NDS", &o.tnds, "Doing no displays", "Doing displays"},
      {"NWR", &o.tnwr, "Doing no writes", "Doing writes"},
      {"NUD", &o.tnud, "Not doing the final updates", "Doing the final updates"},
      {"NAS", &o.tnas, "Doing no assertions", "Doing assertions"},
  };
  for (const auto& d : work) {
    cmpyn(d.keywd, d.ymes, d.nmes, *d.setting, errmes);
    if (!ok(errmes)) return false;
  }
  return true;
}

// "assertions = YES|no|warn ;".
bool assertions(run_options& o, vz::errmes_t& errmes) {
  bool found = false;
  char letter = ' ';
  cmpsoc("assertions", 3, "ywn", found, letter, errmes);
  if (!ok(errmes)) return false;
  if (!found) {
    kvbas1::doasch = o.tnas ? 'n' : 'y';
    return true;
  }
  kvbas1::doasch = letter;
  if (letter == 'y') {
    o.tnas = false;
    note("(Assertion failures will be treated as fatal.)");
  } else if (letter == 'w') {
    o.tnas = false;
    note("(Will only warn about assertion failures.)");
  } else {
    o.tnas = true;
    note("(Will ignore any assertion failures.)");
  }
  return true;
}

// "RQF =" and the display width, length and decimals.
bool number_statements(run_options& o, vz::errmes_t& errmes) {
  bool found = false;
  vz::ftext<80> word;
  std::int32_t value = 0;
  float rval = 0.0f;
  cmpsc("RQF", 'i', 3, found, word, value, rval, errmes);
  if (!ok(errmes)) return false;
  if (found) {
    o.reqf = value;
    vz_output::vz_to_out('t', 0, "\\\\n (Requiring ", m_str::str_from_int(value), " figures accuracy.)");
  }
  cmpsc("display width", 'i', 4, found, word, value, rval, errmes);
  if (!ok(errmes)) return false;
  if (found) {
    if (value < 70 || value > 200) {
      note("\\\\n %% Display width must be between 70 and 200.");
      termination::error_stop("KVOPCF", errmes.view(), termination::inp_non_recov_err_id);
      return false;
    }
    o.dsppw = value;
    vz_output::vz_to_out('t', 0, "\\\\n (Display file width set to ", m_str::str_from_int(value), ".)");
  }
  cmpsc("display length", 'i', 4, found, word, value, rval, errmes);
  if (!ok(errmes)) return false;
  if (found) {
    if (value < 20) {
      note("\\\\n %% Display length must be at least 20.");
      termination::error_stop("KVOPCF", errmes.view(), termination::inp_non_recov_err_id);
      return false;
    }
    o.dsppl = value;
    vz_output::vz_to_out('t', 0, "\\\\n (Display file length set to ", m_str::str_from_int(value), ".)");
  }
  cmpsc("display decimals", 'i', 4, found, word, value, rval, errmes);
  if (!ok(errmes)) return false;
  if (found) {
    if (value < 0 || value > 10) {
      note("\\\\n %% Display decimals must be between 0 and 10.");
      termination::error_stop("KVOPCF", errmes.view(), termination::inp_non_recov_err_id);
      return false;
    }
    o.dspdec = value;
    vz_output::vz_to_out('t', 0, "\\\\n (", m_str::str_from_int(value), " figures after decimal place in display files.)");
  }
  return true;
}

// DPN, D1C, DOI, NEL, NWT, SUI.
bool display_switches(run_options& o, vz::errmes_t& errmes) {
  inverted("DPN", "New page will be started on display file only when needed",
           "New page will be started on display file for each coefficient", o.dspanp, errmes);
  if (!ok(errmes)) return false;
  inverted("D1C", "Will display 1-dimensional arrays as columns", "Will display 1-dimensional arrays as rows", o.d1drow,
           errmes);
  if (!ok(errmes)) return false;
  cmpyn("DOI", "\"Identical\" row messages will be suppressed in displays",
        "\"Identical\" row messages will be shown in displays", o.dspoim, errmes);
  if (!ok(errmes)) return false;
  cmpyn("NEL", "No element labels will be written on text files", "Element labels will be written on text files",
        kvrun1::neltx, errmes);
  if (!ok(errmes)) return false;
  cmpyn("NWT", "Using Newtons method", "Not using Newtons method", newtl::nwtyes, errmes);
  if (!ok(errmes)) return false;
  if (newtl::nwtyes) {
    o.usenwt = true;
    newtl::nwtask = true;
    newtrptlog::rnwterrinit = true;
  }
  cmpyn("SUI", "Saving updated formula(initial) data", "Not saving updated formula(initial) data", o.suvfi, errmes);
  return ok(errmes);
}

// "report newton min_error|errors = * ;".
bool newton_reports(vz::errmes_t& errmes) {
  bool found = false;
  vz::ftext<80> word;
  std::int32_t ival = 0;
  float value = 0.0f;
  cmpsc("report newton min_error", 'r', 5, found, word, ival, value, errmes);
  if (!ok(errmes)) return false;
  if (found) {
    newtr::nwtres = value;
    newtrptlog::rnwterrinit = true;
    vz_output::vz_to_out('t', 0, "(Will only report equations where Newton residual exceeds ",
                         m_str::str_from_re(value), ".)");
  }
  char letter = ' ';
  cmpsoc("report newton errors", 5, "ifsan", found, letter, errmes);
  if (!ok(errmes)) return false;
  if (!found) return true;
  using namespace newtrptlog;
  switch (letter) {
    case 'i':
      rnwterrinit = true;
      note("(Report Newton errors at the start)");
      break;
    case 'f':
      rnwterrinit = rnwterrend = true;
      note("(Report Newton errors after the simulation)");
      break;
    case 's':
      rnwterrinit = rnwterrsubint = rnwterrend = true;
      note("(Report Newton errors after each subinterval)");
      break;
    case 'a':
      rnwterrinit = rnwterrsubint = rnwterrend = rnwterrall = true;
      note("(Report Newton errors at all stages)");
      break;
    default:
      rnwterrinit = rnwterrsubint = rnwterrend = rnwterrall = false;
      note("(Do not report Newton errors)");
      break;
  }
  return true;
}

}  // namespace

void kvopcf(std::string_view caller, run_options& o, std::string_view prognv, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVOPCF");
  using namespace option_statements;
  const std::string_view c2 = caller.substr(0, 2);
  if (c2 != "kv" && c2 != "dx")
    return termination::stop("KVOPCF", "E-Unexpected CALLER", termination::prog_err_id, errmes);
  bool cmrtok = false;
  vz::ftext<512> root;
  std::int32_t lroot = 0;
  kvcmrt(cmrtok, root, lroot, errmes);
  if (!ok(errmes)) return;
  const std::string rootname(root.view().substr(0, static_cast<std::size_t>(lroot > 0 ? lroot : 0)));

  if (!log_statements(o, cmrtok, rootname, prognv, errmes)) return;

  bool found = false;
  char letter = ' ';
  cmpsoc("simulation", 3, "ynap", found, letter, errmes);
  if (!ok(errmes)) return;
  if (found) {
    if (letter == 'y') {
      o.tnsm = false;
      note("\\\\n (Doing a simulation.)");
    } else if (letter == 'n') {
      o.tnsm = true;
      note("\\\\n (Not doing a simulation.)");
    } else if (letter == 'a') {
      kvclospluszeros::solnisclosurepluszeros = true;
      note("\\\\n (Creating SLC and SL4 files for closure analysis.)");
    } else {
      kvanalpolclosure::analysepolclosure = true;
      note("\\\\n (Creating SLC and SL4 files for analysis of Policy closure.)");
    }
  }
  inverted("NIR", "Not doing iterative refinement of solutions", "Doing iterative refinement of solutions", o.itref,
           errmes);
  if (!ok(errmes)) return;
  if (!cpu_statement(o, errmes)) return;
  if (!nsc_nse(errmes)) return;
  cmpsoc("EAA", 3, "yn", found, letter, errmes);
  if (!ok(errmes)) return;
  if (found) {
    o.ceaa = letter;
    note(letter == 'y' ? "\\\\n (Echoing all activity.)" : "\\\\n (Not echoing all activity.)");
  }
  if (!work_switches(o, errmes)) return;
  if (!assertions(o, errmes)) return;
  if (!number_statements(o, errmes)) return;
  if (!display_switches(o, errmes)) return;
  if (!newton_reports(errmes)) return;
  cmpsoc("SSL", 3, "aln", found, letter, errmes);
  if (!ok(errmes)) return;
  if (found) o.tssl = letter;
  cmpsoc("SUP", 3, "aln", found, letter, errmes);
  if (!ok(errmes)) return;
  if (found) o.tsup = letter;
  cmpyn("Statements to shock variable with none exogenous are ok",
        "\"Shock <x> = select from ..\" ok even if <x> has none exogenous",
        "\"Shock <x> = select from ..\" not ok if <x> has none exogenous", o.sh0xok, errmes);
  if (!ok(errmes)) return;
  cmpyn("levels results", "Will put levels results on Solution file", "Will not put levels results on Solution file",
        o.dolev, errmes);
  if (!ok(errmes)) return;
  if (!information_files(cmrtok, rootname, errmes)) return;
  if (!check_on_read(errmes)) return;
  if (!duplicate_headers(errmes)) return;
  cmpyn("randomize", "Randomizing at the start", "Not randomizing at the start", o.randst, errmes);
  if (!ok(errmes)) return;
  cmpsoc("set elements read style", 6, "tf", found, letter, errmes);
  if (!ok(errmes)) return;
  if (found) {
    o.sertab = letter == 't';
    note(o.sertab ? "(Will check set elements read using KAVRO style syntax.)"
                  : "(Will check set elements read using flexible style syntax.)");
  }
  if (!complementarity_statements(o, errmes)) return;
  cmpyn("auto_shocks", "Will apply any automatic shocks", "Will not apply any automatic shocks", o.autshk, errmes);
  if (!ok(errmes)) return;
  cmpyn("structurally singular solve modified equations", "Will solve modified equations if structurally singular",
        "Will not solve modified equations if structurally singular", o.stsgse, errmes);
  if (!ok(errmes)) return;
  if (!initialise_coefficients(errmes)) return;
  if (!lu_statements(caller, o, errmes)) return;
  cmpsoc("arithmetic problems", 4, "fw", found, letter, errmes);
  if (!ok(errmes)) return;
  if (found) {
    vzbas1_variables::arithmeticproblemfatal = letter == 'f';
    note(letter == 'f' ? "\\\\n (Arithmetic problems will be fatal.)" : "\\\\n (Arithmetic problems will not be fatal.)");
  }
  inverted("postsim", "Will do postsim processing", "Will NOT do postsim processing", o.nopostsimprocessing, errmes);
  if (!ok(errmes)) return;
  cmpyn("WHS", "Writing Header arrays Sparsely", "Not Writing Header arrays Sparsely", vzbas1_variables::writesparseha,
        errmes);
  if (!ok(errmes)) return;
  cmpyn("ESH", "Echoing Sparse Header Reads and Writes", "Not Echoing Sparse Header Reads and Writes",
        vzbas1_variables::echosparseheaderreadswrites, errmes);
  if (!ok(errmes)) return;
  if (!servants(o, errmes)) return;
  if (!pivot_file_statements(o, errmes)) return;
  if (!header_versions(errmes)) return;
  if (!homogeneity(errmes)) return;
  threads(errmes);
}
