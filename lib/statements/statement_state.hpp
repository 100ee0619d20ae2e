// The state that the parsers of the extra statements of the Command file share: where they are in
// the statement, a saved copy of that place for one token of look-ahead, whether the statement
// and all extra statements so far are free of errors, the error counts and the post-simulation
// modes; the expected-word check and the two error reports that every parser uses.
//
// An extra statement is read straight from the Command file's statement store (module vzcm):
// statement cmdnum occupies cmch(|cmst(cmdnum)|) .. cmch(cmchen). Every error report shows the
// statement with a "?" under the position and counts the error; the parser then prints its own
// one-line reason to the terminal, the LOG and the INF file (reason()).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/errmes.hpp"
#include "core/ftext.hpp"

// The parser's reading position and error state (shared with the model compiler, whose line
// reader fills rdlno, rdlin and rdlen; in a model program they are only passed along).
namespace kxsdec {
inline std::int32_t rdcpos = 0;  // store position of the last character consumed
inline std::int32_t rdlno = 0;
inline vz::ftext<255> rdlin;
inline std::int32_t rdlen = 0;
// The saved copy (kxssrp .. kxsrrp); stok while one exists.
inline std::int32_t stlno = 0, stcpos = 0, stlen = 0;
inline vz::ftext<255> stlin;
inline bool stok = false;
inline bool vzok = true;                 // the current statement has no error
inline std::int32_t nsyer = 0, nsmer = 0;  // syntax and semantic errors reported
inline vz::ftext<1> dfpostsim{"n"};      // "y" inside a POSTSIM BEGIN ... END stretch
inline vz::ftext<1> currentpostsim{"n"};  // the post-simulation flag of the statement parsed
inline bool rqszub = false;
inline constexpr std::int32_t lline = 255;  // length of a line and of a token
inline constexpr char endmk = ';', commk = '!', quomk = '"', infmk = '#';
void reset();
}  // namespace kxsdec

// Switches of the parser: semantic checks wanted (always, here), and no error in any extra
// statement so far.
namespace kxpflags {
inline bool semchk = true;
inline bool semok = true;
// The first error found in the extra statements (its Command file, line and message), kept once a
// second one is reported: the stop names the first, which the later ones may only follow from.
inline bool first_kept = false;
inline std::string first_file;
inline std::int32_t first_line = 0;
inline std::string first_message;
}  // namespace kxpflags

// Read by the expression rewriter: set for the extra statements (dorvex true, kvprog false).
namespace dxl1 {
inline bool dorvex = false;
inline bool kvprog = false;
}  // namespace dxl1

// The number of subset relations that existed before the current extra statement.
namespace nssbfi {
inline std::int32_t nssbefig = 0;
}  // namespace nssbfi

// For each argument of a WRITE or DISPLAY that names an element, the set holding that element
// (entries 1..7; 0 for the other arguments).
namespace kxsrwd1 {
inline std::array<std::int32_t, 8> seteltisin{};
}  // namespace kxsrwd1

namespace vz::statements {

// The extra statement being parsed: its number in the statement store and the store position of
// its last character; extras is true for every statement of the Command file.
struct xstatement {
  std::int32_t cmdnum = 0;
  std::int32_t cmchen = 0;
  bool extras = true;
};

// One token: kind ("n" name, "d" integer, "r" real, "o" operator, "q" quoted text, "i" text
// between "#" marks, "$" the word $POS, "e" an error already reported, "f" the end of the
// statement), its text in a 255-character field, its length (at least 1) and the store position of
// its first character.
struct xtoken {
  char type = ' ';
  vz::ftext<255> token;
  std::int32_t ltoken = 1;
  std::int32_t sttok = 0;

  std::string_view text() const { return token.view().substr(0, static_cast<std::size_t>(ltoken)); }
  bool op(std::string_view s) const { return type == 'o' && text() == s; }
  // A name equal to w ignoring case, of the same length.
  bool word(std::string_view w) const;
};

// One line of the reason that follows an error report: to the terminal, the LOG and the INF file.
void reason(std::string_view text);
// Text of the user's statement inserted into a message, written as typed.
std::string lit(std::string_view text);

}  // namespace vz::statements

// Saves the reading position; kxsrrp restores it (one save, one restore; "E-values not stored"
// when there is nothing saved).
void kxssrp(vz::errmes_t& errmes);
void kxsrrp(vz::errmes_t& errmes);

// Syntax and semantic error at store position secpos of the statement: the statement shown with a
// "?" under the position (both reported as "Semantic", as users know them), the error counted, the
// statement and the extra statements marked as having an error.
void kxsse2(std::int32_t selno, std::int32_t secpos, const vz::statements::xstatement& st, vz::errmes_t& errmes);
void kxsme2(std::int32_t selno, std::int32_t secpos, const vz::statements::xstatement& st, vz::errmes_t& errmes);

// Demands the word exword (a name of the same length, case ignored); otherwise a syntax error at
// the token with " Expecting '<exword>'." and syer true.
void kxsxw(const vz::statements::xtoken& tk, std::string_view exword, bool& syer,
           const vz::statements::xstatement& st, vz::errmes_t& errmes);
