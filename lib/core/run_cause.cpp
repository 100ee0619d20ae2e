#include "core/run_cause.hpp"

#include <cctype>
#include <map>

#include "core/state.hpp"

namespace vz::run_cause {
namespace {

// A message that has this many lines printed after it (blank ones apart) before the run stops is
// not the stop's: the stop then has no message of its own, and the line names its error alone.
constexpr int stale_after = 12;
// Longer messages are cut.
constexpr std::size_t longest = 400;

struct cause_state {
  std::string text;
  bool collecting = false;
  bool waiting_body = false;  // a place was given and its message has not begun yet
  bool frozen = false;
  int lines_since = 0;
  std::string file;
  std::int32_t line = 0;
  // The statement a reader took last, and the lines printed since.
  std::string taken_file;
  std::int32_t taken_line = 0;
  int since_taken = 0;
  int taken_fresh = 0;  // the lines after which it is no longer the place of a new message
  bool held = false;    // the message is held: the lines after it do not make it stale
  bool noted = true;  // the LOG gives the place: the routine that gave it printed it
  // The last paragraph printed (its lines up to a blank line, notes in brackets apart), and
  // whether it is still being printed.
  std::string told;
  bool telling = false;
  bool warning = false;  // a warning's or a note's paragraph is being printed: not kept
  std::string answer;  // the answer being applied (in_answer)
};
cause_state g;
// The Command file's statement (file and line) that names each data file, by the file's name.
std::map<std::string, std::pair<std::string, std::int32_t>, std::less<>> file_statements;

const bool registered = vz::state::register_reset(&reset);

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

void append(std::string_view t) {
  if (g.text.size() >= longest) return;
  if (!g.text.empty()) g.text += ' ';
  g.text += t;
  if (g.text.size() > longest) {
    g.text.resize(longest - 3);
    g.text += "...";
  }
}

// The text of a message without its "E-" code mark, its final full stop and its case.
std::string plain(std::string_view s) {
  s = trimmed(s);
  if (s.size() >= 2 && (s[0] == 'E' || s[0] == 'e') && s[1] == '-') s.remove_prefix(2);
  while (!s.empty() && (s.back() == '.' || s.back() == ' ')) s.remove_suffix(1);
  std::string r;
  for (const char c : s) r += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

bool stale() { return g.lines_since > stale_after; }

}  // namespace

namespace {
// Keeps the paragraph that the run printed last: what a routine that stops without a message of
// its own ("%%") told just before it stopped.
void keep_told(std::string_view t) {
  if (t.empty()) {
    g.telling = false;
    g.warning = false;
    return;
  }
  if (t.substr(0, 2) == "%%" && t.size() > 2 &&
      (t[2] == 'W' || t[2] == 'w' || trimmed(t.substr(2)).substr(0, 11) == "INFORMATION")) {
    g.warning = true;
    g.telling = false;
    return;
  }
  if (g.warning) return;
  if (t.front() == '(' || t.front() == '[') return;
  if (t.size() > 2 && t.find_first_not_of('%') == std::string_view::npos) {
    g.told.clear();
    g.telling = false;
    return;
  }
  if (t.substr(0, 2) == "%%") {
    // A new message: a paragraph of its own.
    t = trimmed(t.substr(2));
    g.telling = false;
  }
  if (!g.telling) g.told.clear();
  g.telling = true;
  if (g.told.size() >= longest) return;
  if (!g.told.empty()) g.told += ' ';
  g.told += t;
  if (g.told.size() > longest) {
    g.told.resize(longest - 3);
    g.told += "...";
  }
}
}  // namespace

void line_printed(std::string_view line) {
  if (g.frozen) return;
  const std::string_view t = trimmed(line);
  keep_told(t);
  if (!t.empty() && g.taken_line > 0 && ++g.since_taken > g.taken_fresh) g.taken_line = 0;
  // A row of '%' signs (the frame of the internal error's notice) begins no message and carries
  // none on.
  if (t.size() > 2 && t.find_first_not_of('%') == std::string_view::npos) {
    if (g.held) return;
    g.collecting = false;
    ++g.lines_since;
    return;
  }
  // A warning ("%%WARNING", "%%W-...") or a note for information ("%% INFORMATION. ...") is no
  // error's message.
  const bool marked = t.substr(0, 2) == "%%";
  const bool note = marked && ((t.size() > 2 && (t[2] == 'W' || t[2] == 'w')) ||
                               trimmed(t.substr(2)).substr(0, 11) == "INFORMATION");
  const bool starts = marked && !note;
  if (g.held && !starts) return;
  g.held = false;
  if (marked) {
    if (note) {
      // A warning or a note: no error's message, and the end of one that went before.
      g.collecting = false;
      ++g.lines_since;
      return;
    }
    // A new message. Its place is the one just given when that one's message has not begun,
    // else the statement just taken, if any.
    if (!g.waiting_body) {
      g.file = g.taken_line > 0 ? g.taken_file : std::string();
      g.line = g.taken_line;
      g.noted = false;
    }
    g.text.clear();
    append(trimmed(t.substr(2)));
    g.collecting = true;
    g.waiting_body = false;
    g.lines_since = 0;
    return;
  }
  if (t.empty()) {
    if (!g.waiting_body) g.collecting = false;
    return;
  }
  if (!g.collecting) {
    ++g.lines_since;
    return;
  }
  if (t.front() == '(' || t.front() == '[') {
    // A note on the message, not the message; before the message of a place, a note on the place.
    if (!g.waiting_body) {
      g.collecting = false;
      ++g.lines_since;
    }
    return;
  }
  append(t);
  g.waiting_body = false;
  g.lines_since = 0;
}

void at_command_line(std::string_view file, std::int32_t line, bool message_follows) {
  if (g.frozen) return;
  g.file = std::string(trimmed(file));
  g.line = line;
  g.noted = true;
  if (!message_follows) return;
  g.text.clear();
  g.collecting = true;
  g.waiting_body = true;
  g.lines_since = 0;
}

void statement_taken(std::string_view file, std::int32_t line, int lines) {
  if (g.frozen) return;
  g.taken_file = std::string(trimmed(file));
  g.taken_line = line;
  g.since_taken = 0;
  g.taken_fresh = lines;
}


void file_named_at(std::string_view name, std::string_view cmf, std::int32_t line) {
  if (trimmed(name).empty() || line <= 0) return;
  file_statements[std::string(trimmed(name))] = {std::string(trimmed(cmf)), line};
}

void about_file(std::string_view name) {
  const auto it = file_statements.find(trimmed(name));
  if (it == file_statements.end()) return;
  statement_taken(it->second.first, it->second.second);
}

void in_answer(std::string_view place) {
  if (g.frozen) return;
  g.answer = std::string(trimmed(place));
}

void hold() {
  if (g.frozen) return;
  g.held = true;
  g.collecting = false;
  g.waiting_body = false;
  g.lines_since = 0;
}

void set(std::string_view message) {
  if (g.frozen) return;
  // A message with no place of its own, given while a reader has a statement in hand, is about it
  // (as a printed one is).
  if (!g.waiting_body && g.line == 0 && g.taken_line > 0) {
    g.file = g.taken_file;
    g.line = g.taken_line;
    g.noted = false;
  }
  g.text.clear();
  append(trimmed(message));
  g.collecting = false;
  g.waiting_body = false;
  g.lines_since = 0;
}

void freeze() {
  if (g.frozen) return;
  // A stop with no message of its own, soon after a reader took a statement, is about it.
  if (g.line == 0 && message().empty() && g.taken_line > 0) {
    g.file = g.taken_file;
    g.line = g.taken_line;
    g.noted = false;
    g.lines_since = 0;
  }
  g.frozen = true;
}

void set_at_end(std::string_view message) {
  g.text.clear();
  append(trimmed(message));
  g.file.clear();
  g.line = 0;
  g.collecting = false;
  g.waiting_body = false;
  g.lines_since = 0;
}

std::string message() { return stale() ? std::string() : g.text; }

std::string last_told() { return g.told; }

std::string place_note() {
  if (g.noted || command_line() <= 0) return {};
  return "(Line " + std::to_string(g.line) + " of " +
         (g.file.empty() ? std::string("the Command file") : "Command file '" + g.file + "'") + ".)";
}

const std::string& command_file() {
  static const std::string none;
  return stale() ? none : g.file;
}

std::int32_t command_line() { return stale() ? 0 : g.line; }

std::string failure_line(std::string_view errmes, std::string_view log) {
  std::string s = failure_text(errmes);
  s += log.empty() ? std::string(" (no LOG file was written)") : " - see the LOG file '" + std::string(log) + "'";
  return s;
}

std::string failure_text(std::string_view errmes) {
  const std::string code(trimmed(errmes));
  std::string cause = message();
  if (plain(cause) == plain(code)) cause.clear();
  std::string place;
  if (command_line() > 0) {
    place = command_file().empty() ? std::string("Command file")
                                   : "Command file '" + command_file() + "'";
    place += ", line " + std::to_string(command_line());
  } else if (!g.answer.empty()) {
    place = g.answer;
  }
  std::string s = "The run failed: ";
  if (!place.empty()) s += place + ": ";
  s += cause.empty() ? code : cause + " (" + code + ")";
  return s;
}

std::string warnings_line(std::string_view summary, std::string_view log) {
  std::string s = "The run completed with warnings: " + std::string(trimmed(summary));
  if (!log.empty()) s += " - search for '%%W' in the LOG file '" + std::string(log) + "'";
  return s;
}

void reset() {
  g = cause_state{};
  file_statements.clear();
}

}  // namespace vz::run_cause
