#include "command/cmf_reader.hpp"

#include <algorithm>
#include <string>

#include "run/line_scan.hpp"
#include "command/vzcm.hpp"
#include "core/int_helpers.hpp"
#include "core/io_errors.hpp"
#include "core/kvdebg.hpp"
#include "core/names.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"
#include "core/run_cause.hpp"
#include "core/state.hpp"
#include "core/vzrun.hpp"
#include "model/kvbas1.hpp"

namespace {

constexpr const char* k_prototypes[] = {
    "equations file = * ;",
    "solution file = * ;",
    "exogenous ... ;",
    "endogenous ... ;",
    "rest exogenous|endogenous ;",
    "use environment|lu|equations|slc|bcv file * ;",
    "take closure from environment|lu|solution file * ;",
    "modify closure from environment|lu|solution file * ;",
    "swap ... ;",
    "cumulatively-retained endogenous ... ;",
    "shock ... ;",
    "Harwell parameter = * ;",
    "save environment|LU file * ;",
    "verbal description = ... ;",
    "method = johansen|euler|midpoint|GRAGG|newton ;",
    "steps = ... ;",
    "SSL = NONE|all|last ;",
    "SUP = NONE|all|last ;",
    "display file|width|length|decimals = * ;",
    "extrapolation accuracy file = yes|NO ;",
    "file * = * ;",
    "updated file|terminal|formula ... ;",
    "intermediate file|extra * = * ;",
    "model = * ;",
    "version = * ;",
    "identifier = ... ;",
    "XAC-retained ... ;",
    "log file|only = * ;",
    "simulation = YES|no|analyse-closure|policy-closure-analyse ;",
    "CPU = yes|each-action|NO ;",
    "EAA = yes|NO ;",
    "NRP = yes|NO ;",
    "NEQ = yes|NO ;",
    "NDS = yes|NO ;",
    "NWR = yes|NO ;",
    "NUD = yes|NO ;",
    "NIR = yes|NO ;",
    "IZ1 = yes|NO ;",
    "KZ2 = yes|NO ;",
    "DWS = yes|NO ;",
    "RQF = * ;",
    "TWC = yes|NO ;",
    "NWE = yes|NO ;",
    "subintervals = * ;",
    "Auxiliary files = * ;",
    "BCV file = * ;",
    "NSC = yes|NO ;",
    "DPN = yes|NO ;",
    "D1C = yes|NO ;",
    "DOI = yes|NO ;",
    "NEL = yes|NO ;",
    "NSE = yes|NO ;",
    "M28 = yes|NO ;",
    "xwrite ... ;",
    "xdisplay ... ;",
    "xfile ... ;",
    "xset ... ;",
    "xsubset ... ;",
    "NAS = yes|NO ;",
    "NWT = yes|NO ;",
    "SUI = yes|NO ;",
    "automatic accuracy = yes|NO ;",
    "accuracy figures|percent|criterion = * ;",
    "minimum subinterval length|fails = * ;",
    "range test updated|initial values = updated|extrapolated|BOTH|no|YES|warn ;",
    "scale equations = yes|NO ;",
    "statements to shock variable with none exogenous are ok = yes|NO ;",
    "debug options = ... ;",
    "levels results = YES|no ;",
    "closure information file = * ;",
    "SVI file = * ;",
    "start with * = * ;",
    "check-on-read coefficients|sets|elements|all|exact = yes|warn|no ;",
    "ashock ... ;",
    "assertions = YES|no|warn ;",
    "subtotal ... ;",
    "slc file|system_coefficients = YES|no ;",
    "xtransfer ... ;",
    "tshock ... ;",
    "duplicate headers = DELETE|keep|warn|ignore ;",
    "randomize = YES|no ;",
    "set elements read style = KAVRO|flexible ;",
    "complementarity steps_approx_run|do_approx_run|report_state_changes|redo_steps|redo_step_min_fraction|"
    "state/bound_error|do_acc_run|approx_as_subtot|subtotals|tolerance|expression_tolerance|variable_tolerance "
    "= ... ;",
    "auto_shocks = YES|no ;",
    "CVL file|system_coefficients = * ;",
    "UDC file = * ;",
    "AVC file = * ;",
    "final_level|change|percent_change|tfinal_level|achange|tchange|apercent_change|tpercent_change ... ;",
    "structurally singular solve modified equations = yes|NO ;",
    "initialise|initialize coefficients = * ;",
    "share_memory ... ;",
    "OrvanteLU = YES|no ;",
    "VZLUSearchDepth = * ;",
    "VZLUEpsColFilter = * ;",
    "VZLUHarwellReuseU = * ;",
    "VZLUOptimize = * ;",
    "VZLUMaxColDense = * ;",
    " = YES|no ;",
    "Markowitz pivots in MA48 = yes|NO ;",
    "ma48 use_original|compress|increase_mmnz = yes|no|few|slow|medium|fast|veryfast ;",
    "Newton shock|steps-per-euler|extra-steps-at-end = * ;",
    "report Newton errors|min_error = * ;",
    "xpostsim ... ;",
    "arithmetic problems = fatal|warn ;",
    "LU decompose transpose = yes|NO ;",
    "postsim = YES|no ;",
    "WHS = YES|no ;",
    "ESH = yes|NO ;",
    "servants = no|1|2 ;",
    "condensation information file = * ;",
    "submatrix nonzeros information file = * ;",
    "pivots ... ;",
    "base analyse-closure file = * ;",
    "WriteHAV2 = Never|Always|IfNeeded ;",
    "homogeneity check|simulation = real|nominal ;",
    "WriteHAV3 = Never|Always|IfNeeded ;",
    "data job min|low memory = YES|no ;",
    "threads = * ;",
    "tear-case = * ;",
    "mc66-blocks = * ;",
};
constexpr const char* k_method_with_path = "method = johansen|euler|midpoint|GRAGG|newton|path ;";
constexpr char ctrl_z = '\x1a';

// The reader's first complaint, the cause of its stop: the message and the line.
struct first_complaint {
  std::string text;
  std::int32_t line = 0;
};
first_complaint g_first;
void reset_first() { g_first = first_complaint{}; }
const bool first_registered = vz::state::register_reset(&reset_first);

// The first word of a prototype.
std::string_view first_word(std::string_view p) {
  std::size_t b = 0;
  while (b < p.size() && p[b] == ' ') ++b;
  std::size_t e = b;
  while (e < p.size() && p[e] != ' ') ++e;
  return p.substr(b, e - b);
}

}  // namespace

std::vector<prototype_text> cmf_prototypes() {
  std::vector<prototype_text> v;
  v.reserve(std::size(k_prototypes));
  for (const char* p : k_prototypes) v.emplace_back(p);
  if (kvdebg::debg(130) != 0) v[14] = k_method_with_path;
  return v;
}

bool starts_statement(std::string_view word) {
  word = vz::trim_right(word);
  if (word.empty() || word == "=" || word == ";") return false;
  std::int32_t count = 0;
  vz::errmes_t e;
  for (const prototype_text& p : cmf_prototypes()) {
    const std::string_view first = first_word(p.view());
    if (first == "=") continue;
    bool m = false;
    vz::ftext<512> match;
    std::int32_t endm = 0;
    cmmat(word, first, m, match, endm, e);
    if (m) ++count;
  }
  return count == 1;
}

std::string missing_semicolon_note(std::string_view word) {
  if (!starts_statement(word)) return {};
  return "Is a ';' missing at the end of the statement before '" + std::string(vz::trim_right(word)) + "'?";
}

namespace {

std::vector<std::string_view> words_of(std::string_view s) {
  std::vector<std::string_view> w;
  std::size_t p = 0;
  while (p < s.size()) {
    while (p < s.size() && s[p] == ' ') ++p;
    const std::size_t b = p;
    while (p < s.size() && s[p] != ' ') ++p;
    if (p > b) w.push_back(s.substr(b, p - b));
  }
  return w;
}

std::string lower_text(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return r;
}

// "a, b or c".
std::string listed(const std::vector<std::string>& items) {
  std::string t;
  for (std::size_t k = 0; k < items.size(); ++k)
    t += (k == 0 ? "" : k + 1 == items.size() ? " or " : ", ") + items[k];
  return t;
}

}  // namespace

std::string accepted_words(std::string_view keywords, std::int32_t word, std::string_view letters) {
  const auto keys = words_of(keywords);
  std::vector<std::string> alternatives;
  for (const prototype_text& p : cmf_prototypes()) {
    const auto w = words_of(p.view());
    if (word < 1 || static_cast<std::size_t>(word) > w.size() || keys.size() > w.size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < keys.size() && same; ++k) {
      bool m = false;
      vz::ftext<512> match;
      std::int32_t endm = 0;
      vz::errmes_t e;
      cmmat(keys[k], w[k], m, match, endm, e);
      same = m;
    }
    if (!same) continue;
    const std::string_view target = w[static_cast<std::size_t>(word - 1)];
    if (target == "*" || target == "...") break;
    std::size_t start = 0;
    while (start <= target.size()) {
      const std::size_t bar = target.find('|', start);
      alternatives.push_back(lower_text(target.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start)));
      if (bar == std::string_view::npos) break;
      start = bar + 1;
    }
    break;
  }
  if (letters.empty()) return listed(alternatives);
  std::vector<std::string> chosen;
  for (const char c : letters) {
    const char l = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    std::size_t before = chosen.size();
    for (const std::string& a : alternatives)
      if (!a.empty() && a[0] == l) chosen.push_back(a);
    if (chosen.size() == before) {
      if (l == 'y') chosen.emplace_back("yes");
      else if (l == 'n') chosen.emplace_back("no");
      // Another letter stands for a word that the prototype does not show (a debug switch's).
    }
  }
  return listed(chosen);
}

std::string command_file_name() { return std::string(kvbas1::origcmfname.trimmed()); }

std::string command_line_note(std::int32_t line) {
  const std::string file = command_file_name();
  return "(Line " + std::to_string(line) + " of " + (file.empty() ? std::string("the Command file") : "Command file '" + file + "'") +
         ".)";
}

void cmmat(std::string_view word, std::string_view target, bool& ismat, vz::ftext<512>& match, std::int32_t& endm,
           vz::errmes_t& errmes) {
  ismat = false;
  match.clear();
  endm = 1;
  const std::string_view t = vz::trim_right(target);
  if (t == "*" || t == "...") {
    ismat = true;
    match = word;
    endm = static_cast<std::int32_t>(word.size());
  } else {
    std::string_view found;
    std::size_t start = 0;
    bool one = false;
    while (start <= t.size()) {
      const std::size_t bar = t.find('|', start);
      const std::string_view alt = t.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
      if (alt.size() >= word.size() && vz::equal_ignoring_case(alt.substr(0, word.size()), word)) {
        if (one) {
          match.clear();
          endm = 1;
          return;
        }
        one = true;
        found = alt;
      }
      if (bar == std::string_view::npos) break;
      start = bar + 1;
    }
    if (!one) return;
    ismat = true;
    match = found;
    endm = static_cast<std::int32_t>(found.size());
  }
  if (endm > static_cast<std::int32_t>(match.size())) {
    errmes = "E-MATCH too short";
    termination::error_stop("CMMAT", errmes.view(), termination::prog_err_id);
  }
}

namespace {

// The words a statement may begin with, in lines of the LOG's width: what the reader takes in
// place of an unknown keyword (about a screenful).
void say_first_words(const std::vector<prototype_text>& scmd) {
  std::vector<std::string> words;
  for (const prototype_text& p : scmd) {
    const std::string_view first = first_word(p.view());
    if (first == "=") continue;
    for (std::size_t start = 0; start <= first.size();) {
      const std::size_t bar = first.find('|', start);
      words.emplace_back(first.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
      if (bar == std::string_view::npos) break;
      start = bar + 1;
    }
  }
  std::sort(words.begin(), words.end(), [](const std::string& a, const std::string& b) {
    return lower_text(a) < lower_text(b) || (lower_text(a) == lower_text(b) && a < b);
  });
  words.erase(std::unique(words.begin(), words.end(),
                          [](const std::string& a, const std::string& b) { return lower_text(a) == lower_text(b); }),
              words.end());
  std::string line = "  A statement begins with one of:";
  for (const std::string& w : words) {
    if (line.size() + w.size() + 1 > 78) {
      vz_output::vz_to_out_1('t', 0, line);
      line = "   ";
    }
    line += " " + w;
  }
  vz_output::vz_to_out_1('t', 0, line + ".");
}

// The control-character stops of the reader (either pass).
void control_character_stop(bool ctrl_z_found, std::int32_t pos, std::int32_t line, int code, vz::errmes_t& errmes) {
  if (ctrl_z_found) {
    vz_output::vz_to_out('t', 0, "\\\\n %% Found a Control-Z character in the Command file\\\\n   at character position ",
                         m_str::str_from_int(pos), " of line number ", m_str::str_from_int(line),
                         ".\\\\n   Please remove this character and try again.\\\\n");
    vz_output::vz_to_out_1('t', 0,
                           "[Having such a character before the end of the file will  confuse some compilers and "
                           "editors.]\\\\n");
  } else {
    vz_output::vz_to_out('t', 0, "\\\\n %% Found a Control Character in the Command file\\\\n   at character position ",
                         m_str::str_from_int(pos), " of line number ", m_str::str_from_int(line),
                         ".\\\\n   Please remove this character and try again.\\\\n");
    vz_output::vz_to_out('t', 0, "   [The offending character has ICHAR value ", m_str::str_from_int(code), ".]\\\\n");
  }
  errmes = "E-Control character in Command file";
  termination::error_stop("CMRDF", errmes.view(), termination::user_err_id);
}

}  // namespace

void cmrdf(std::int32_t nscmd, const std::vector<prototype_text>& scmd, bool prelim, bool& doneok,
           vz::errmes_t& errmes) {
  VZ_ROUTINE("CMRDF");
  const char* me = "CMRDF";
  if (!prelim) vz_output::vz_to_out_1('t', 0, "\\\\n --> Reading the Command file.\\\\n");
  vzcm::ncm = 0;
  doneok = true;
  std::int32_t cmpos = 1;
  std::int32_t nwrd = 0;
  bool start = true, resync = false, lintyp = false, ctzfnd = false;
  std::int32_t ctz_pos = 0, ctz_line = 0;
  std::int32_t proto = 0;  // the chosen prototype (1-based)
  std::string last_word;
  std::int32_t last_line = 0;

  if (!prelim) {
    vzcm::line_starts.clear();
    reset_first();
  }
  // A complaint about a word of line ln: the line and, where the word would begin a statement,
  // the question whether a ';' is missing before it.
  // takes: what the statement takes in place of the word ("" when anything would do).
  auto report = [&](std::string_view message, std::string_view word, std::int32_t ln, bool unexpected,
                    std::string_view takes = {}) {
    doneok = false;
    if (prelim) return;
    const std::string_view w = vz::trim_right(word);
    vz_output::vz_to_out('t', 0, " %% ", message, " '", w, "'");
    const std::string note = unexpected ? missing_semicolon_note(w) : std::string();
    // (Where a ';' is missing, the question says what the statement takes.)
    const std::string expected = takes.empty() || (!note.empty() && takes == "';'")
                                     ? std::string()
                                     : "The statement takes " + std::string(takes) + " there.";
    if (!note.empty()) vz_output::vz_to_out_1('t', 0, "   " + note);
    if (!expected.empty()) vz_output::vz_to_out_1('t', 0, "   " + expected);
    vz_output::vz_to_out_1('t', 0, "   " + command_line_note(ln));
    if (g_first.line == 0) {
      g_first.text = std::string(message) + " '" + std::string(w) + "'" + (note.empty() ? "" : ". " + note) +
                     (expected.empty() ? "" : (note.empty() ? ". " : " ") + expected);
      g_first.line = ln;
    }
  };
  // Stores text at cmpos (reading pass), after a blank when sep is set; advances cmpos.
  auto store = [&](std::string_view text, bool sep) -> bool {
    if (sep) {
      if (!prelim) {
        incpar(cmpos, vzcm::mmcmch, "MMCMCH", errmes);
        if (vz::is_error(errmes)) return false;
        vzcm::cmch(cmpos) = ' ';
      }
      ++cmpos;
    }
    if (!prelim) {
      vzcsca(text, vzcm::mmcmch, "MMCMCH", vzcm::cmch, cmpos - 1, errmes);
      if (vz::is_error(errmes)) return false;
    }
    cmpos += static_cast<std::int32_t>(text.size());
    return true;
  };
  auto store_char = [&](char c) -> bool {
    if (!prelim) {
      incpar(cmpos, vzcm::mmcmch, "MMCMCH", errmes);
      if (vz::is_error(errmes)) return false;
      vzcm::cmch(cmpos) = c;
    }
    ++cmpos;
    return true;
  };
  auto complete = [&] {
    if (!prelim) vzcm::cmen(vzcm::ncm) = cmpos - 1;
    start = true;
    lintyp = false;
  };
  auto proto_word = [&](std::int32_t n, std::string_view& w) -> bool {
    bool found = false;
    std::int32_t s = 0, e = 0;
    const std::string_view p = scmd[static_cast<std::size_t>(proto - 1)].view();
    cmsubw(p, n, found, s, e, errmes);
    if (!found) {
      errmes = n == 1 ? "E-first word of a prototype command not found" : "E-Word not found in prototype command";
      termination::error_stop(me, errmes.view(), termination::prog_err_id);
      return false;
    }
    w = p.substr(static_cast<std::size_t>(s - 1), static_cast<std::size_t>(e - s + 1));
    return true;
  };

  vz::ftext<512> match;
  for (std::int32_t ln = 1; ln <= vzcm::numcmflines; ++ln) {
    const std::string_view raw = vzcm::cmflines(ln).view();
    const auto length = std::max<std::int32_t>(1, static_cast<std::int32_t>(vz::trim_right(raw).size()));
    if (ctzfnd && !vz::trim_right(raw).empty()) {
      control_character_stop(true, ctz_pos, ctz_line, 26, errmes);
      return;
    }
    if (!prelim) {
      // The statement store's characters from here on come from this line.
      if (!vzcm::line_starts.empty() && vzcm::line_starts.back().first == cmpos) {
        vzcm::line_starts.back().second = ln;
      } else {
        vzcm::line_starts.emplace_back(cmpos, ln);
      }
    }
    std::string clean(static_cast<std::size_t>(length), ' ');
    bool anycc = false;
    std::int32_t fst = 0;
    vzrmcc(raw.substr(0, static_cast<std::size_t>(length)), "\t", " ", clean, anycc, fst, errmes);
    if (vz::is_error(errmes)) return;
    if (anycc) {
      const char ch = raw[static_cast<std::size_t>(fst - 1)];
      if (fst != length || ch != ctrl_z) {
        control_character_stop(ch == ctrl_z, fst, ln, static_cast<unsigned char>(ch), errmes);
        return;
      }
      ctzfnd = true;
      ctz_pos = fst;
      ctz_line = ln;
    }
    if (!prelim) vz_output::vz_to_out_1('t', 0, vz::trim_right(clean));
    std::int32_t newlen = 0;
    vzisex(clean, newlen, errmes);
    if (newlen == 0) continue;
    if (!prelim && newlen > 500) {
      const std::string_view before = vz::trim_right(std::string_view(clean).substr(0, static_cast<std::size_t>(newlen)));
      const std::string_view tail = before.size() > 41 ? before.substr(before.size() - 41) : before;
      vz_output::vz_to_out('t', 0, "\\\\n %% This line of the Command file is too long.\\\\n  At most ", "500",
                           " characters are allowed in each line.\\\\n The line in question ends with \\\\n  '",
                           vz::trim_right(tail), "'.");
      errmes = "E-Line too long";
      termination::error_stop(me, errmes.view(), termination::user_err_id);
      return;
    }
    const std::string_view text = std::string_view(clean).substr(0, static_cast<std::size_t>(newlen));

    if (lintyp && nwrd > 3) {
      // A verbal description keeps its lines as typed, long ones broken at blanks.
      std::string piece(text.substr(0, std::max<std::size_t>(1, vz::trim_right(text).size())));
      if (piece.size() > 512) piece.resize(512);
      std::size_t p = 0;
      while (piece.size() - p > 79) {
        std::size_t at = 0;
        for (std::size_t k = p + 79; k >= p + 50; --k) {
          if (piece[k - 1] == ' ') {
            at = k;
            break;
          }
        }
        if (at != 0) {
          piece[at - 1] = vzcm::line_break_marker;
          p = at;
        } else {
          // No blank to break at: the marker goes between two characters, losing none.
          piece.insert(p + 49, 1, vzcm::line_break_marker);
          p += 50;
        }
      }
      if (!store(piece, false)) return;
      if (piece.back() == ';') {
        complete();
      } else if (!store_char(vzcm::line_break_marker)) {
        return;
      }
      continue;
    }

    std::int32_t startp = 1;
    while (true) {
      bool found = false;
      std::int32_t ts = 0, te = 0;
      vzgnw3(text, startp, true, "=;", true, found, ts, te, errmes);
      if (!found) break;
      startp = te + 1;
      const std::string_view word = text.substr(static_cast<std::size_t>(ts - 1), static_cast<std::size_t>(te - ts + 1));
      last_word = word;
      last_line = ln;
      if (resync) {
        if (word == ";") {
          resync = false;
          start = true;
        }
        continue;
      }
      bool ismat = false;
      std::int32_t endm = 0;
      std::string_view pword;
      if (start) {
        std::int32_t chosen = 0, count = 0;
        for (std::int32_t i = 1; i <= nscmd; ++i) {
          proto = i;
          std::string_view first;
          if (!proto_word(1, first)) return;
          bool m = false;
          vz::ftext<512> mm;
          std::int32_t em = 0;
          cmmat(word, first, m, mm, em, errmes);
          if (m && ++count == 1) {
            chosen = i;
            match = mm;
            endm = em;
          }
        }
        if (count != 1) {
          report(count == 0 ? "Unknown keyword" : "Ambiguous keyword", word, ln, false);
          if (count == 0 && !prelim) {
            vz_output::vz_to_out_1('t', 0, "  (The statements a Command file may hold: docs/statements.md.)");
            say_first_words(scmd);
          }
          resync = true;
          continue;
        }
        proto = chosen;
        if (!proto_word(1, pword)) return;
        if (pword == "verbal") lintyp = true;
        ++vzcm::ncm;
        if (!prelim) {
          incpar(vzcm::ncm, vzcm::mmcm, "MMCM", errmes);
          if (vz::is_error(errmes)) return;
          vzcm::cmst(vzcm::ncm) = cmpos;
        }
        if (!store(match.view().substr(0, static_cast<std::size_t>(endm)), false)) return;
        nwrd = 1;
        start = false;
      } else {
        if (!proto_word(nwrd, pword)) return;
        cmmat(word, pword, ismat, match, endm, errmes);
        if (!ismat) {
          // The prototype's word: its alternatives, or the one word it must be.
          std::vector<std::string> alternatives;
          for (std::size_t start = 0; start <= pword.size();) {
            const std::size_t bar = pword.find('|', start);
            alternatives.push_back(
                "'" + lower_text(pword.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start)) +
                "'");
            if (bar == std::string_view::npos) break;
            start = bar + 1;
          }
          report("Unexpected input", word, ln, true, (alternatives.size() > 1 ? "one of " : "") + listed(alternatives));
          resync = true;
          continue;
        }
        if (!store(match.view().substr(0, static_cast<std::size_t>(endm)), true)) return;
        if (word == ";") {
          complete();
          continue;
        }
      }
      if (pword != "...") ++nwrd;
    }
  }
  if (!start) report("Last command not complete", last_word, last_line, false);
  ++vzcm::generation;
  if (prelim) {
    vzcm::cmst(1) = cmpos - 1;
  } else {
    vz_output::vz_to_out_1('t', 0, "\\\\n (Finished reading the command file.)");
  }
}

void kvrcmf(bool prelim, vz::errmes_t& errmes) {
  VZ_ROUTINE("KVRCMF");
  const std::vector<prototype_text> protos = cmf_prototypes();
  const auto n = static_cast<std::int32_t>(protos.size());
  if (n > mscmd) {
    errmes = "E-MSCMD too small";
    termination::error_stop("KVRCMF", errmes.view(), termination::prog_err_id);
    return;
  }
  bool doneok = false;
  cmrdf(n, protos, prelim, doneok, errmes);
  if (vz::is_error(errmes)) return;
  if (prelim) return;
  if (!doneok) {
    vz_output::vz_to_out_1('t', 0, "\\\\n There is at least one error in your Command file.");
    char logch = 'n';
    std::int32_t logun = 0;
    vzlog(logch, logun, errmes);
    if (logch != 'n') {
      vziefn(0, logun, "To see the error(s), look at the LOG file", errmes);
      vz_output::vz_to_out_1('t', 0, "(Search for %% in this LOG file.)");
    }
    // The first complaint is the cause: the others may follow from it.
    if (g_first.line > 0) {
      vz::run_cause::at_command_line(command_file_name(), g_first.line);
      vz::run_cause::set(g_first.text);
    }
    errmes = "E-Error in command file input";
    termination::error_stop("KVRCMF", errmes.view(), termination::user_err_id);
  }
  vz::errmes_t free_err;
  vzcm::free_lines(free_err);
}
