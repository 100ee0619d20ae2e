// The tokenizer of the extra statements: the text of one statement of the Command file's
// statement store cut into names, integers, reals, operators (one special character, ";", or one
// of the operator words LT LE GT GE EQ NE OR IF AND NOT SUM PROD MAXS MINS in any case, returned in
// upper case), quoted texts, information texts between "#" marks and the word $POS. Blanks and
// tabulation characters separate tokens. A lexical error is reported at once (statement shown,
// error counted, reason printed) and returned as kind "e"; the end of the statement as kind "f".
#pragma once

#include <cstdint>

#include "core/errmes.hpp"
#include "statements/statement_state.hpp"

// The next character of the statement after kxsdec::rdcpos, which moves onto it; at the end of
// the statement eof and a blank, rdcpos unchanged. eol is always false here.
void kxsgnc(bool echo, bool& eof, bool& eol, char& ch, const vz::statements::xstatement& st, vz::errmes_t& errmes);

// Reads the next token; kxsdec::rdcpos is left on its last character. A run of name characters or
// a quoted text longer than the 255 characters of a token is a syntax error.
void kxsnt2(bool echo, vz::statements::xtoken& tk, const vz::statements::xstatement& st, vz::errmes_t& errmes);
