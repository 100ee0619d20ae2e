// Terminal and Stored-input lines, and one-letter answers: every answer of the user passes
// through vzinc2, which reads the keyboard or the Stored-input file (or a text file by unit),
// removes the comment, rejects control characters, checks the length, echoes the line and copies
// it to the SIF file. ansck checks a one-letter answer against a list of allowed letters.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_field.hpp"

// One answer line into chstr. readun 0 is the terminal (the Stored-input file while one is in
// use); any other unit is a text file. doneok is true when a line was delivered.
void vzinc2(std::int32_t readun, vz::text_field chstr, bool& doneok, vz::errmes_t& errmes);
// One answer from the terminal; stops when no line could be delivered.
void vzincs(vz::text_field chstr, vz::errmes_t& errmes);
// Records of the lines read from the keyboard (issti 'n') and from the Stored-input file (any
// other letter): action "b" clears both, "s" saves a control character and where it was, "i"
// counts a line, "?" gives the saved record, "L" the current line number.
void vzstil(std::string_view action, char issti, char& errch, std::int32_t& errlno,
            std::int32_t& errcno, std::int32_t& curlno, vz::errmes_t& errmes);
// The empty line before each terminal read on Windows.
void vzcpmt(vz::errmes_t& errmes);

// A one-letter answer from the letters of chlist (exactly, or after its case is swapped).
void ansck(vz::text_field choice, std::string_view chlist, vz::errmes_t& errmes);
// Swaps the case of every letter of orig into final (at least as long as orig).
void chcs(std::string_view orig, vz::text_field final_text, vz::errmes_t& errmes);
void chcs1(char orig, char& final_char, vz::errmes_t& errmes);

namespace vz::answer_lines {
void reset();
}  // namespace vz::answer_lines
