#include "command/stmt_access.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "run/line_scan.hpp"
#include "command/cmf_reader.hpp"
#include "command/vzcm.hpp"
#include "core/names.hpp"
#include "core/run_cause.hpp"
#include "core/state.hpp"
#include "core/termination.hpp"
#include "core/vz_callinfo.hpp"
#include "core/vz_output.hpp"

namespace {

// The words of text separated by blanks (tabulation characters too when tabs is set).
template <class F>
void for_each_word(std::string_view text, bool tabs, F&& f) {
  std::size_t p = 0;
  auto sep = [&](char c) { return c == ' ' || (tabs && c == '\t'); };
  while (p < text.size()) {
    while (p < text.size() && sep(text[p])) ++p;
    if (p >= text.size()) break;
    const std::size_t s = p;
    while (p < text.size() && !sep(text[p])) ++p;
    if (!f(text.substr(s, p - s), s)) return;
  }
}

}  // namespace

void cmrfpc(std::int32_t cmdnum, std::int32_t cpos, vz::text_field cmd, vz::errmes_t& errmes) {
  cmd.clear();
  const std::string_view st = vzcm::statement(cmdnum);
  if (cpos < 1 || cpos > static_cast<std::int32_t>(st.size())) return;
  cmd.assign(st.substr(static_cast<std::size_t>(cpos - 1)));
}

namespace {

std::string lower_word(std::string_view w) {
  std::string s(w);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

// Statements by their first word (lower case), in statement order, with a cursor per word that
// moves past the statements already used at the front. Statements are only ever marked used, so
// the first unused statement of a word never lies before its cursor.
struct statement_index {
  std::int64_t generation = -1;
  std::unordered_map<std::string, std::vector<std::int32_t>> by_word;
  std::unordered_map<std::string, std::size_t> cursor;
  std::int32_t first_unused = 1;
};
statement_index g_index;

void reset_index() { g_index = statement_index(); }
const bool index_registered = vz::state::register_reset(&reset_index);

statement_index& current_index() {
  if (g_index.generation != vzcm::generation) {
    g_index = statement_index();
    g_index.generation = vzcm::generation;
    for (std::int32_t i = 1; i <= vzcm::ncm; ++i) {
      for_each_word(vzcm::statement(i), false, [&](std::string_view w, std::size_t) {
        g_index.by_word[lower_word(w)].push_back(i);
        return false;
      });
    }
  }
  return g_index;
}

}  // namespace

void cmgnck(std::string_view keywrd, std::int32_t& number, vz::errmes_t& errmes) {
  VZ_ROUTINE("CMGNCK");
  number = 0;
  std::vector<std::string_view> key;
  for_each_word(keywrd, true, [&](std::string_view w, std::size_t) {
    key.push_back(w);
    return true;
  });
  statement_index& ix = current_index();
  const std::vector<std::int32_t>* candidates = nullptr;
  std::size_t* cursor = nullptr;
  if (!key.empty()) {
    const std::string first = lower_word(key.front());
    const auto it = ix.by_word.find(first);
    if (it == ix.by_word.end()) return;
    candidates = &it->second;
    cursor = &ix.cursor[first];
    while (*cursor < candidates->size() && vzcm::used((*candidates)[*cursor])) ++*cursor;
  } else {
    while (ix.first_unused <= vzcm::ncm && vzcm::used(ix.first_unused)) ++ix.first_unused;
  }
  const std::size_t n = candidates ? candidates->size() : static_cast<std::size_t>(std::max(0, vzcm::ncm));
  for (std::size_t c = candidates ? *cursor : static_cast<std::size_t>(ix.first_unused - 1); c < n; ++c) {
    const std::int32_t i = candidates ? (*candidates)[c] : static_cast<std::int32_t>(c + 1);
    if (vzcm::used(i)) continue;
    std::size_t j = 0;
    bool ok = true;
    for_each_word(vzcm::statement(i), false, [&](std::string_view w, std::size_t) {
      if (j == key.size()) return false;
      bool same = false;
      if (w.size() == key[j].size()) iccheq(w, key[j], same, errmes);
      if (!same) {
        ok = false;
        return false;
      }
      ++j;
      return true;
    });
    if (ok && j == key.size()) {
      vzcm::cmst(i) = -std::abs(vzcm::cmst(i));
      number = i;
      // What goes wrong with the statement from here on is told with its line.
      if (const std::int32_t line = vzcm::line_of(std::abs(vzcm::cmst(i))); line > 0)
        vz::run_cause::statement_taken(command_file_name(), line);
      return;
    }
  }
}

std::int32_t statement_line(std::string_view keywrd) {
  std::vector<std::string_view> key;
  for_each_word(keywrd, true, [&](std::string_view w, std::size_t) {
    key.push_back(w);
    return true;
  });
  if (key.empty()) return 0;
  for (std::int32_t i = 1; i <= vzcm::ncm; ++i) {
    std::size_t j = 0;
    for_each_word(vzcm::statement(i), false, [&](std::string_view w, std::size_t) {
      if (!vz::equal_ignoring_case(w, key[j])) return false;
      return ++j < key.size();
    });
    if (j == key.size()) return vzcm::line_of(std::abs(vzcm::cmst(i)));
  }
  return 0;
}

namespace {
void place_at_line(std::int32_t line) {
  if (line <= 0) return;
  vz_output::vz_to_out_1('t', 0, "  " + command_line_note(line));
  vz::run_cause::at_command_line(command_file_name(), line);
}
}  // namespace

void statement_is_place(std::int32_t cmdnum) {
  if (cmdnum < 1 || cmdnum > vzcm::ncm) return;
  place_at_line(vzcm::line_of(std::abs(vzcm::cmst(cmdnum))));
}

void statement_is_place(std::string_view keywrd) { place_at_line(statement_line(keywrd)); }

void statement_was_place(std::int32_t cmdnum) {
  if (cmdnum < 1 || cmdnum > vzcm::ncm) return;
  const std::int32_t line = vzcm::line_of(std::abs(vzcm::cmst(cmdnum)));
  if (line <= 0) return;
  vz_output::vz_to_out_1('t', 0, "  " + command_line_note(line));
  vz::run_cause::at_command_line(command_file_name(), line, false);
}

void statement_in_hand(std::int32_t cmdnum) {
  if (cmdnum < 1 || cmdnum > vzcm::ncm) return;
  if (const std::int32_t line = vzcm::line_of(std::abs(vzcm::cmst(cmdnum))); line > 0)
    vz::run_cause::statement_taken(command_file_name(), line, std::numeric_limits<int>::max());
}

void statement_in_hand(std::string_view keywrd) {
  if (const std::int32_t line = statement_line(keywrd); line > 0)
    vz::run_cause::statement_taken(command_file_name(), line, std::numeric_limits<int>::max());
}

void statement_out_of_hand() { vz::run_cause::statement_taken({}, 0); }

namespace {
std::int32_t g_last_word_statement = 0;
void reset_last_word() { g_last_word_statement = 0; }
const bool last_word_registered = vz::state::register_reset(&reset_last_word);
}  // namespace

std::int32_t statement_of_last_word() {
  return g_last_word_statement >= 1 && g_last_word_statement <= vzcm::ncm ? g_last_word_statement : 0;
}

void cmgnwc(std::int32_t cmdnum, std::int32_t positn, std::int32_t skip, vz::text_field word, std::int32_t& nextp,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("CMGNWC");
  g_last_word_statement = cmdnum;
  word.clear();
  const std::string_view st = vzcm::statement(cmdnum);
  std::int32_t p = std::max(positn, 1);
  for (std::int32_t k = 0; k <= skip; ++k) {
    bool found = false;
    std::int32_t ts = 0, te = 0;
    vzgnw3(st, p, false, " ", true, found, ts, te, errmes);
    if (!found) {
      // Every statement comes from the user's Command file: one that ends before the word its
      // reader needs (a ";" typed where a name or value belongs) is the user's error.
      if (cmdnum >= 1 && cmdnum <= vzcm::ncm) {
        cmsep("sm", cmdnum, vzcm::cmen(cmdnum), errmes);
        vz_output::vz_to_out_1('t', 0, " %% This statement ends before a word that it needs.");
      }
      errmes = "E-Word not found";
      termination::error_stop("CMGNWC", errmes.view(), termination::user_err_id);
      return;
    }
    p = te + 1;
    if (k == skip) {
      word.assign(st.substr(static_cast<std::size_t>(ts - 1), static_cast<std::size_t>(te - ts + 1)));
      nextp = te + 1;
    }
  }
}

void cmexwd(std::string_view exword, std::int32_t startp, std::int32_t skip, std::int32_t cmdnum, std::int32_t& nextp,
            vz::errmes_t& errmes) {
  VZ_ROUTINE("CMEXWD");
  std::string word(512, ' ');
  cmgnwc(cmdnum, startp, skip, word, nextp, errmes);
  if (vz::is_error(errmes)) return;
  bool same = false;
  icceq2(word, exword, same, errmes);
  if (same) return;
  // The marker goes under the first character of the word found.
  const auto found = static_cast<std::int32_t>(vz::trim_right(word).size());
  const std::int32_t pos = std::abs(vzcm::cmst(cmdnum)) + (nextp - found) - 1;
  cmsep("sm", cmdnum, pos, errmes);
  vz_output::vz_to_out('t', 0, " Expected '", vz::trim_right(exword), "' but found '", vz::trim_right(word), "'.");
  errmes = "E-Error in Command file statement";
  termination::error_stop("CMEXWD", errmes.view(), termination::user_err_id);
}

void cmsep(std::string_view type, std::int32_t cmdnum, std::int32_t cmchps, vz::errmes_t& errmes) {
  VZ_ROUTINE("CMSEP");
  const std::int32_t start = std::abs(vzcm::cmst(cmdnum));
  const std::int32_t end = vzcm::cmen(cmdnum);
  const std::int32_t length = end - start + 1;
  if (cmchps < start || cmchps > end + 3) {
    vz_output::vz_to_out('t', 0, "\\\\n %% START=", m_str::str_from_int(start), ", END=", m_str::str_from_int(end));
    vz_output::vz_to_out('t', 0, " but CMCHPS=", m_str::str_from_int(cmchps));
    errmes = "E-CMCHPS is out of range";
    termination::error_stop("CMSEP", errmes.view(), termination::prog_err_id);
  }
  const std::int32_t p = std::min(cmchps, end);
  std::int32_t from = start, to = end, col = p - start + 1;
  if (length > 76) {
    if (end - p <= 38) {
      from = end - 75;
      col = 76 - (end - p);
    } else if (p - start <= 38) {
      to = start + 75;
    } else {
      from = p - 37;
      to = p + 38;
      col = 38;
    }
  }
  if (col < 1 || col > 76) {
    errmes = "E-Unexpected LNPOS";
    termination::error_stop("CMSEP", errmes.view(), termination::prog_err_id);
    return;
  }
  std::string_view kind;
  if (type == "sy") {
    kind = "Syntax";
  } else if (type == "sm") {
    kind = "Semantic";
  } else {
    errmes = "E-Unexpected TYPE";
    termination::error_stop("CMSEP", errmes.view(), termination::prog_err_id);
    return;
  }
  const std::string_view window(&vzcm::cmch(from), static_cast<std::size_t>(to - from + 1));
  vz_output::vz_to_out('t', 0, "\\\\n ", vz::trim_right(window), "\\\\n ", std::string(static_cast<std::size_t>(col - 1), ' '),
                       "?");
  vz_output::vz_to_out('t', 0, " %% ", kind, " error in Command file statement number ", m_str::str_from_int(cmdnum),
                       " near\\\\n      character number ", m_str::str_from_int(p - start + 1), ".");
  // The line of the Command file, in the LOG and as the place of the error whose message follows.
  if (const std::int32_t line = vzcm::line_of(p); line > 0) {
    vz_output::vz_to_out_1('t', 0, "  " + command_line_note(line));
    vz::run_cause::at_command_line(command_file_name(), line);
  }
}
