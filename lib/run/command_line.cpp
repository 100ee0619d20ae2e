#include "run/command_line.hpp"

#include <string>
#include <vector>

#include "core/argument_text.hpp"
#include "core/m_str.hpp"
#include "core/names.hpp"
#include "run/run_helpers.hpp"
#include "run/line_scan.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/vzrun.hpp"

namespace vz {
namespace {
std::vector<std::string>& arguments() {
  static std::vector<std::string> a;
  return a;
}
void reset_arguments() { arguments().clear(); }
const bool registered = vz::state::register_reset(&reset_arguments);
}  // namespace

void set_process_arguments(std::vector<std::string> args) {
  arguments() = args;
  vz_callinfo::set_command_line(std::move(args));
}

const std::vector<std::string>& process_arguments() { return arguments(); }
}  // namespace vz

namespace {

namespace v = vzbas1_variables;

using vz_output::say;

void user_stop(std::string_view message, vz::errmes_t& errmes) {
  errmes = message;
  termination::error_stop("VZPCML", errmes.view(), termination::user_err_id);
}

std::string lower(std::string s) {
  vz::errmes_t e;
  kxtrcs(s, "lower", e);
  return s;
}

// The LOG file of a silent run, as the command line names it before it is read: the name after
// its one LOG word when that word is "-los" or "-lon" ("" when there is no such word, more than
// one LOG word, or a name that the reading of the line would still change: "%cmf", "#sti" ...).
std::string silent_log_named() {
  const std::vector<std::string>& args = vz::process_arguments();
  std::string name;
  int log_words = 0;
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string w = lower(std::string(vz::trim_right(args[k])));
    if (w != "-log" && w != "-lon" && w != "-los") continue;
    ++log_words;
    if (w != "-log" && k + 1 < args.size()) name = std::string(vz::trim_right(args[k + 1]));
  }
  if (log_words != 1 || name.empty() || name[0] == '-' || name[0] == '%' || name[0] == '#') return {};
  return name;
}

// A refusal of the command line in a run that asks for its output in the LOG alone: silent on
// the terminal from its first line, as the run would have been, and with the LOG's name known,
// so that the end of the run puts what it printed there (as it does for a silent run that stops
// before its LOG is open) and its one line on the standard error stream names it.
void silent_refusal(vz::errmes_t& errmes) {
  const std::string name = silent_log_named();
  if (name.empty()) return;
  char logch = 'n';
  std::int32_t logun = 0;
  vzlog(logch, logun, errmes);
  if (logch != 'b') return;
  if (!v::logcml && !v::loncml) {
    v::loncml = true;
    v::logfil = name;
  }
  vzslog(true, logun, 'l', errmes);
  vzssil(true, errmes);
}

// Up to the next blank.
std::string_view first_part(std::string_view w) {
  const auto b = w.find(' ');
  return b == std::string_view::npos ? w : w.substr(0, b);
}

}  // namespace

void vzcml(vz::text_field cmdlin, vz::errmes_t&) {
  VZ_ROUTINE("VZCML");
  std::string line = " ";
  for (const std::string& a : vz::process_arguments()) {
    std::string arg(vz::trim_right(std::string_view(a).substr(0, 512)));
    if (arg.empty()) arg = " ";
    if (arg.compare(0, 7, "--trace") == 0) continue;
    if (arg.find(' ') != std::string::npos) {
      line += " \"" + arg + "\"";
    } else {
      line += " " + arg;
    }
  }
  cmdlin.assign(line);
}

void vzpcml(std::string_view prname, vz::errmes_t& errmes) {
  VZ_ROUTINE("VZPCML");
  v::logcml = v::sticml = v::loncml = v::cmfcml = false;
  v::logfil.clear();
  v::stifil.clear();
  v::cmdfil.clear();
  bool silent = false;
  // The silent flag is off until the whole line has been read, so that a stop on a bad word
  // finds every switch set.
  vzssil(false, errmes);

  vz::ftext<1024> line;
  vzcml(line, errmes);
  v::vzcommandline = line.view();
  if (line.blank()) {
    vzssil(false, errmes);
    return;
  }
  const std::string_view l = line.view();
  std::int32_t startp = 1;
  // The key words as given ("-los" is read as "-lon"), with the file names they took.
  std::string given_log, given_sti, given_cmf;
  for (;;) {
    bool found = false;
    std::int32_t ts = 0, te = 0;
    vzgnw3(l, startp, false, " ", true, found, ts, te, errmes);
    if (!found) break;
    startp = te + 1;
    std::string origword(l.substr(static_cast<std::size_t>(ts - 1), static_cast<std::size_t>(te - ts + 1)));
    std::string word = lower(origword);

    // A key whose value is in double quotes: key="value" (the value may hold blanks).
    const auto eq = word.find("=\"");
    if (!word.empty() && word[0] == '-' && eq != std::string::npos) {
      const std::size_t open = static_cast<std::size_t>(ts - 1) + eq + 1;  // 0-based in l
      const std::size_t close_in_word = word.find('"', eq + 2);
      std::size_t close = 0;
      bool later = false;
      if (close_in_word != std::string::npos) {
        close = static_cast<std::size_t>(ts - 1) + close_in_word;
      } else {
        close = l.find('"', open + 1);
        later = true;
        if (close == std::string_view::npos || close >= vz::trim_right(l).size()) {
          silent_refusal(errmes);
          vz_output::vz_to_out('t', 0, "\\\\n");
          vz_output::vz_to_out('t', 0, " %% Processing command line. Did not find matching ", "\"",
                               " after ", first_part(origword), ".");
          user_stop("E-Did not find matching \" after " + std::string(first_part(origword)), errmes);
          return;
        }
      }
      startp = static_cast<std::int32_t>(close) + 2;
      const std::size_t b = static_cast<std::size_t>(ts - 1);
      origword = std::string(l.substr(b, open - b)) + std::string(l.substr(open + 1, close - open - 1));
      word = lower(origword);
      if (later)
        vz_output::vz_to_out('t', 0, "LenThisWord for word '", word, "' is ",
                             m_str::str_from_int(static_cast<std::int32_t>(word.size())), " [2]");
    }

    std::string padded = word + "     ";
    const std::string_view k4 = std::string_view(padded).substr(1, 4);
    const std::string_view k3 = std::string_view(padded).substr(1, 3);
    const bool dash = word[0] == '-';
    std::string key;  // "log", "lon", "sti", "cmf", "in", "out" or empty for an extra word
    if (dash && (k4 == "log " || k4 == "lon " || k4 == "sti " || k4 == "cmf ")) {
      key = std::string(k4.substr(0, 3));
      // "-lon" (LOG only) keeps the terminal silent as "-los" does: nothing of the run goes there.
      if (key == "lon") silent = true;
    } else if (dash && k4 == "los ") {
      key = "lon";
      word = "-lon";
      silent = true;
    } else if (dash && k3 == "in=") {
      key = "in";
    } else if (dash && k4 == "out=") {
      key = "out";
    }

    if (key.empty()) {
      std::string w = origword;
      if (w.size() >= 2 && w.front() == '"' && w.back() == '"') w = w.substr(1, w.size() - 2);
      ++v::pgnumotherwordscommandline;
      if (v::pgnumotherwordscommandline > v::pgmaxotherwordscommandline) {
        silent_refusal(errmes);
        if (v::pgmaxotherwordscommandline == 0) {
          vz_output::vz_to_out('t', 0, " %% Found unexpected word ", origword, " on the Command line.");
          user_stop("E-No extra words allowed on the Command line", errmes);
        } else {
          vz_output::vz_to_out('t', 0, " %% Found ", origword, " on the Command line");
          user_stop("E-Too many extra words on the Command line", errmes);
        }
        return;
      }
      const auto n = static_cast<std::size_t>(v::pgnumotherwordscommandline);
      v::pgotherwordscommandline[n] = w;
      v::lenpgotherwordscmdline[n] = static_cast<std::int32_t>(std::min<std::size_t>(w.size(), 512));
      continue;
    }

    if (key == "in" || key == "out") {
      const bool in = key == "in";
      std::string name = word.substr(in ? 4 : 5);
      if (name.size() > 512) name.resize(512);
      if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
      std::int32_t& count = in ? v::pgnuminfiles : v::pgnumoutfiles;
      const std::int32_t max = in ? v::pgmaxallowedinfiles : v::pgmaxallowedoutfiles;
      ++count;
      if (count > max) {
        silent_refusal(errmes);
        vz_output::vz_to_out('t', 0, " %% Found ", origword, " on the Command line");
        const std::string what = in ? "-in=<filename>" : "-out=<filename>";
        user_stop(max == 0 ? "E-No " + what + " allowed on the Command line here"
                           : "E-Too many " + what + " on the Command line",
                  errmes);
        return;
      }
      if (in) {
        v::pginfiles[static_cast<std::size_t>(count)] = name;
      } else {
        v::pgoutfiles[static_cast<std::size_t>(count)] = name;
      }
      continue;
    }

    // A key followed by its file name, named in messages as typed ("-los" is read as "-lon").
    const std::string keyword = "-" + std::string(k4.substr(0, 3));
    vzgnw3(l, startp, false, " ", true, found, ts, te, errmes);
    if (!found) {
      silent_refusal(errmes);
      vz_output::vz_to_out('t', 0, "\\\\n");
      vz_output::vz_to_out('t', 0, " %% Expected a file name to follow '", keyword, "' on the command line.");
      user_stop("E-File name missing on command line", errmes);
      return;
    }
    startp = te + 1;
    std::string fname(l.substr(static_cast<std::size_t>(ts - 1), static_cast<std::size_t>(te - ts + 1)));
    vzomq(fname, errmes);

    // The word as given, and the one given before it for the same key.
    const std::string typed(k4.substr(0, 3));
    std::string& before = key == "sti" ? given_sti : key == "cmf" ? given_cmf : given_log;
    auto repeated = [&]() {
      silent_refusal(errmes);
      vz_output::vz_to_out('t', 0, "\\\\n");
      const std::string_view first = key == "sti" ? v::stifil.trimmed() : key == "cmf" ? v::cmdfil.trimmed() : v::logfil.trimmed();
      if (before == typed) {
        vz_output::vz_to_out('t', 0, " %% \"-", typed, "\" appears twice on the command line.");
      } else {
        vz_output::vz_to_out('t', 0, " %% \"-", before, "\" and \"-", typed,
                             "\" both appear on the command line: each names the LOG file, written alone.");
      }
      vz_output::vz_to_out('t', 0, "    First with '", first, "', then with '", fname, "'.");
      user_stop("E-Repeated key on command line", errmes);
    };
    auto both = [&](std::string_view a, std::string_view b, std::string_view message) {
      silent_refusal(errmes);
      vz_output::vz_to_out('t', 0, "\\\\n");
      vz_output::vz_to_out('t', 0, " %% Both \"-", a, "\" and \"-", b, "\" appear on the command line.");
      user_stop(message, errmes);
    };
    const bool seen = key == "sti" ? v::sticml : key == "cmf" ? v::cmfcml : key == "lon" ? v::loncml : v::logcml;
    if (!seen && before.empty()) before = typed;
    if (key == "sti") {
      if (v::sticml) return repeated();
      if (v::cmfcml) return both("sti", "cmf", "E-sti and cmf both on command line");
      v::sticml = true;
      vzsrec(false, errmes);
      v::stifil = fname;
    } else if (key == "cmf") {
      if (v::cmfcml) return repeated();
      if (v::sticml) return both("sti", "cmf", "E-sti and cmf both on command line");
      const vz::ftext<8> p(prname);
      if (!(p == "DORVEX" || p == "PELTA" || p == "KVPROG")) {
        silent_refusal(errmes);
        vz_output::vz_to_out('t', 0, "\\\\n");
        say(" %% \"-cmf\" cannot appear on the command line with this program.");
        user_stop("E-\"-cmf\" not allowed here on command line", errmes);
        return;
      }
      v::cmfcml = true;
      vzsrec(false, errmes);
      v::cmdfil = fname;
    } else {
      const bool lon = key == "lon";
      if (lon ? v::loncml : v::logcml) return repeated();
      if (lon ? v::logcml : v::loncml) return both("log", "lon", "E-log and lon both on command line");
      (lon ? v::loncml : v::logcml) = true;
      v::logfil = fname;
      // "%sti", "#sti", "%cmf", "#cmf": the name of the Stored-input or Command file with its
      // suffix replaced by ".log" or by the rest of the name.
      const std::string head = lower(std::string(v::logfil.sub(1, 4)));
      if (head == "%sti" || head == "#sti" || head == "%cmf" || head == "#cmf") {
        const bool sti = head.substr(1) == "sti";
        if (!(sti ? v::sticml : v::cmfcml)) {
          silent_refusal(errmes);
          vz_output::vz_to_out('t', 0, "\\\\n");
          vz_output::vz_to_out('t', 0, " %% \"-log ", v::logfil.trimmed(), "\" can only appear after \"-",
                               sti ? "sti" : "cmf", "\" part of the command line.");
          user_stop(sti ? "E-Need \"-sti\" first" : "E-Need \"-cmf\" first", errmes);
          return;
        }
        const std::string suffix = head[0] == '%' ? std::string(".log") : std::string(v::logfil.trimmed().substr(4));
        const vz::ftext<512> base = sti ? v::stifil : v::cmdfil;
        vzcfe(base.trimmed(), suffix, v::logfil, errmes);
      }
    }
  }

  if (silent) {
    char logch = 'n';
    std::int32_t logun = 0;
    vzlog(logch, logun, errmes);
    if (logch != 'b') {
      errmes = "E-Unexpected TLOGCH";
      termination::error_stop("VZPCML", errmes.view(), termination::prog_err_id);
      return;
    }
    vzslog(true, logun, 'l', errmes);
  }
  vzssil(silent, errmes);
}
