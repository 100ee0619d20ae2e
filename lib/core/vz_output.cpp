#include "core/vz_output.hpp"

#include <cstring>

#include "core/errmes.hpp"
#include "core/internal_stop.hpp"
#include "core/io_runtime.hpp"
#include "core/os_seam.hpp"
#include "core/run_cause.hpp"
#include "core/termination.hpp"
#include "core/vzrun.hpp"

namespace vz_output {
namespace {

// Distance, in characters, after which an optional break is taken.
constexpr std::size_t optional_break_distance = 110;
constexpr std::string_view line_break = "\\\\n";
// Shown in place of a NUL character (the currency sign, code 164).
constexpr std::string_view nul_replacement = "\xC2\xA4";

bool begins_comment(std::string_view s) {
  return (!s.empty() && s[0] == '!') || (s.size() >= 2 && s[0] == ' ' && s[1] == '!');
}

void trim_in_place(std::string& s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  s.resize(n);
}

// True when the text after position i (0-based) holds something other than blanks and does
// not begin a comment.
bool rest_takes_prefix(const std::string& w, std::size_t after) {
  const std::string_view rest = vz::trim_right(std::string_view(w).substr(after));
  return !rest.empty() && !begins_comment(rest);
}

// Escape processing on the trimmed working text.
void process_escapes(std::string& w, std::string_view prefix) {
  std::size_t last_break = 0;
  std::size_t i = 0;
  while (i + 2 < w.size()) {
    if (w[i] != '\\' || w[i + 1] != '\\') {
      ++i;
      continue;
    }
    const std::size_t n = i + 1;  // position counted from 1
    bool removed = false;
    switch (w[i + 2]) {
      case '%': w.replace(i, 3, "%"); break;
      case '\\': w.replace(i, 3, "\\"); break;
      case 'f': w.replace(i, 3, "\f"); break;
      case 't': w.replace(i, 3, "\t"); break;
      case 'n':
        if (!prefix.empty() && rest_takes_prefix(w, i + 3)) w.insert(i + 3, prefix);
        break;
      case 'b':
        if (n - last_break <= optional_break_distance) {
          w.erase(i, 3);
          removed = true;
        } else {
          if (!prefix.empty() && rest_takes_prefix(w, i + 3)) w.insert(i + 3, prefix);
          w[i + 2] = 'n';
          last_break = n;
        }
        break;
      default: break;
    }
    trim_in_place(w);
    // After a removal the next character has moved into this position: look at it again.
    if (!removed) ++i;
  }
}

void write_unit(std::int32_t unit, std::string_view line) {
  const std::int32_t iostat = vz::io::write_line(unit, line);
  if (iostat == 0) return;
  // A LOG that cannot be written takes no more lines: what follows, the report of this failure
  // among it, goes to the terminal.
  const bool log = vz::io::is_log(unit);
  if (log) termination::log_not_written(unit);
  bool stopping = false;
  vzistp(stopping);
  // A failure while the run stops after an error is not reported again; nor is the LOG's while the
  // run ends (the end goes on, on the terminal, and fails the run).
  if (stopping || (log && termination::run_is_ending())) return;
  termination::error_stop("VZ_TO_OUT_1", "E-WRITE ERROR", termination::write_err_id, iostat, unit);
}

void write_piece(char mode, char logch, std::int32_t logun, std::int32_t unit,
                 std::string_view piece) {
  if (mode != 'f') {
    vz::run_cause::line_printed(piece);
    if (logch != 'l') {
      thread_local std::string line;
      line.assign(1, ' ');
      line.append(piece);
      line.push_back('\n');
      vz::os::write_terminal(line);
    }
    if (logch != 'n') {
      thread_local std::string line;
      line.assign(1, ' ');
      line.append(piece);
      write_unit(logun, line);
    }
  }
  if (mode != 't') write_unit(unit, piece);
}

}  // namespace

namespace {
void write_lines(char mode, char logch, std::int32_t logun, std::int32_t unit, std::string_view text);
}  // namespace

void rec_write(char mode, char logch, std::int32_t logun, std::int32_t unit,
               std::string_view text) {
  write_lines(mode, logch, logun, unit, text);
  // What is in the LOG stays there whatever ends the process.
  if (mode != 'f' && logch != 'n' && logun > 0) vz::io::flush(logun);
}

namespace {

void write_lines(char mode, char logch, std::int32_t logun, std::int32_t unit, std::string_view text) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t k = text.find(line_break, start);
    std::string_view piece =
        k == std::string_view::npos ? text.substr(start) : text.substr(start, k - start);
    if (piece.find('\0') != std::string_view::npos) {
      std::string warning = "Found control character NULL in the following line. Replaced them with ";
      warning += nul_replacement;
      write_piece(mode, logch, logun, unit, warning);
      std::string shown;
      for (char c : piece) {
        if (c == '\0') {
          shown += nul_replacement;
        } else {
          shown += c;
        }
      }
      write_piece(mode, logch, logun, unit, shown);
    } else {
      write_piece(mode, logch, logun, unit, piece);
    }
    if (k == std::string_view::npos) return;
    if (k + line_break.size() == text.size()) {
      write_piece(mode, logch, logun, unit, " ");
      return;
    }
    start = k + line_break.size();
  }
}

}  // namespace

void vz_to_out_1(char mode, std::int32_t unit, const m_str::str& text) {
  switch (mode) {
    case 't': break;
    case 'u': mode = unit != 0 ? 'f' : 't'; break;
    case 'f':
      if (unit == 0) vz::internal_stop("unit 0 and output type f causes fatal error");
      break;
    case 'b':
      if (unit == 0) vz::internal_stop("unit 0 and output type b causes fatal error");
      break;
    default: vz::internal_stop("ERROR: unknown output mode in vz_output");
  }

  char logch = 'n';
  std::int32_t logun = 0;
  vz::errmes_t errmes;
  vzlog(logch, logun, errmes);

  const std::string_view raw = text.view();
  const std::string_view trimmed = vz::trim_right(raw);
  if (std::memchr(trimmed.data(), '\\', trimmed.size()) == nullptr) {
    // No escapes: the text is one line (or several only through NUL warnings).
    rec_write(mode, logch, logun, unit, trimmed);
    return;
  }
  thread_local std::string work;
  work.assign(trimmed);
  process_escapes(work, begins_comment(raw) ? " !" : "");
  rec_write(mode, logch, logun, unit, work);
}

void vz_to_debug1(const m_str::str& text) {
  vz_to_out_1('t', 0, m_str::str(">>>DEBUG: " + text.chars()));
}

}  // namespace vz_output
