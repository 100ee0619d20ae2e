#include "statements/statement_tokenizer.hpp"

#include <array>
#include <string>
#include <string_view>

#include "command/vzcm.hpp"
#include "core/names.hpp"

using vz::statements::reason;
using vz::statements::xstatement;
using vz::statements::xtoken;

namespace {

constexpr char tab = '\t';
constexpr std::string_view special = ",()+-*/=[]{}^:<>&\\";
constexpr std::int32_t token_length = 255;

bool is_special(char c) { return special.find(c) != std::string_view::npos; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_name_char(char c) {
  return is_digit(c) || c == '_' || c == '@' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The operator words, by length 2, 3 and 4.
bool operator_word(std::string_view w) {
  static constexpr std::array<std::string_view, 14> words{"LT", "LE",  "GT",  "GE",  "EQ",   "NE",   "OR",
                                                          "IF", "AND", "NOT", "SUM", "PROD", "MAXS", "MINS"};
  for (std::string_view o : words)
    if (vz::equal_ignoring_case(o, w)) return true;
  return false;
}

void upper(std::string& s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

void set_text(xtoken& tk, std::string_view text) {
  tk.token = text;
  tk.ltoken = std::max<std::int32_t>(1, static_cast<std::int32_t>(text.size()));
}

// An error at store position pos, reported and returned as kind "e".
void lexical_error(xtoken& tk, std::int32_t pos, const std::string& why, const xstatement& st, vz::errmes_t& errmes) {
  kxsse2(kxsdec::rdlno, pos, st, errmes);
  reason(why);
  tk.type = 'e';
  tk.token.clear();
  tk.ltoken = 1;
}

}  // namespace

void kxsgnc(bool, bool& eof, bool& eol, char& ch, const xstatement& st, vz::errmes_t&) {
  eol = false;
  eof = false;
  if (kxsdec::rdcpos >= st.cmchen) {
    ch = ' ';
    eof = true;
    return;
  }
  ++kxsdec::rdcpos;
  ch = vzcm::cmch(kxsdec::rdcpos);
}

void kxsnt2(bool echo, xtoken& tk, const xstatement& st, vz::errmes_t& errmes) {
  tk.ltoken = 1;
  tk.type = ' ';
  tk.token.clear();
  bool eof = false, eol = false;
  char c = ' ';
  do {
    kxsgnc(echo, eof, eol, c, st, errmes);
    if (eof) {
      tk.type = 'f';
      tk.sttok = kxsdec::rdcpos;
      return;
    }
  } while (c == ' ' || c == tab);
  const std::int32_t start = kxsdec::rdcpos;
  tk.sttok = start;

  if (is_special(c)) {
    tk.type = 'o';
    std::string t(1, c);
    if (c == '<' || c == '>') {
      t = c == '<' ? "LT" : "GT";
      if (kxsdec::rdcpos < st.cmchen) {
        const char next = vzcm::cmch(kxsdec::rdcpos + 1);
        if (next == '=') {
          t = c == '<' ? "LE" : "GE";
          ++kxsdec::rdcpos;
        } else if (c == '<' && next == '>') {
          t = "NE";
          ++kxsdec::rdcpos;
        }
      }
    } else if ((c == '+' || c == '-') && kxsdec::rdcpos < st.cmchen && vzcm::cmch(kxsdec::rdcpos + 1) == '+') {
      t += '+';
      ++kxsdec::rdcpos;
    }
    set_text(tk, t);
    return;
  }
  if (c == ';') {
    tk.type = 'o';
    set_text(tk, ";");
    return;
  }
  if (c == '!') {
    lexical_error(tk, start, " KAVRO-like comments are not allowed in \"extra\" statements.", st, errmes);
    return;
  }
  if (c == '"' || c == '#') {
    std::string text;
    for (std::int32_t p = start + 1; p <= st.cmchen; ++p) {
      const char q = vzcm::cmch(p);
      if (q == c) {
        kxsdec::rdcpos = p;
        tk.type = c == '"' ? 'q' : 'i';
        set_text(tk, text);
        return;
      }
      if (static_cast<std::int32_t>(text.size()) == token_length) {
        kxsdec::rdcpos = p - 1;
        lexical_error(tk, kxsdec::rdcpos, " Expected '" + std::string(1, c) + "'.", st, errmes);
        return;
      }
      text += q;
    }
    kxsdec::rdcpos = st.cmchen;
    lexical_error(tk, kxsdec::rdcpos, " Expected '" + std::string(1, c) + "'.", st, errmes);
    return;
  }

  std::string text(1, c);
  bool fraction = c == '.';
  if (!fraction && !is_name_char(c) && c != '$') {
    lexical_error(tk, start,
                  " Unexpected character '" + vz::statements::lit(std::string(1, c)) + "'.\\\\n   [ICHAR value is " +
                      std::to_string(static_cast<unsigned char>(c)) + ".]",
                  st, errmes);
    return;
  }
  // Too long for a token: reported at the last character that fitted.
  auto too_long = [&] {
    --kxsdec::rdcpos;
    lexical_error(tk, kxsdec::rdcpos, " Names and numbers are limited to 255 characters.", st, errmes);
  };
  if (!fraction) {
    bool digits = is_digit(c);
    for (;;) {
      kxsgnc(echo, eof, eol, c, st, errmes);
      if (eof) break;
      if (is_name_char(c) || (c == '.' && digits)) {
        if (static_cast<std::int32_t>(text.size()) == token_length) return too_long();
        text += c;
        if (c == '.') {
          fraction = true;
          break;
        }
        digits = digits && is_digit(c);
        continue;
      }
      --kxsdec::rdcpos;
      break;
    }
    if (!fraction) {
      tk.type = digits ? 'd' : 'n';
      if (text.size() >= 2 && text.size() <= 4 && operator_word(text)) {
        upper(text);
        tk.type = 'o';
      }
      if (tk.type == 'n' && text[0] == '$') {
        if (vz::equal_ignoring_case(text, "$POS")) {
          tk.type = '$';
          set_text(tk, "$POS");
        } else {
          lexical_error(tk, kxsdec::rdcpos, " Unexpected word.", st, errmes);
        }
        return;
      }
      set_text(tk, text);
      return;
    }
  }
  // The digits after the decimal point.
  for (;;) {
    kxsgnc(echo, eof, eol, c, st, errmes);
    if (eof) break;
    if (is_digit(c)) {
      if (static_cast<std::int32_t>(text.size()) == token_length) return too_long();
      text += c;
      continue;
    }
    if (c == '.') {
      lexical_error(tk, kxsdec::rdcpos, " Two decimal points.", st, errmes);
      return;
    }
    --kxsdec::rdcpos;
    break;
  }
  tk.type = 'r';
  set_text(tk, text);
  if (text == ".") {
    kxsse2(kxsdec::rdlno, kxsdec::rdcpos, st, errmes);
    reason(" Not a real number. (No digit before or after dot.)");
  }
}
