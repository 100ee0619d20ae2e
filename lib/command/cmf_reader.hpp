// Reading the Command file's lines into the statement store: the statement prototypes, the
// reader and the word matcher.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/errmes.hpp"
#include "core/ftext.hpp"

inline constexpr std::int32_t mscmd = 130;  // most prototypes the reader takes
using prototype_text = vz::ftext<256>;

// The statement prototypes in table order (entry 15 follows debug switch 130).
std::vector<prototype_text> cmf_prototypes();

// Reads the Command file held in the line store into the statement store: a counting pass
// (prelim) that sizes the store, then the reading pass that fills it.
void kvrcmf(bool prelim, vz::errmes_t& errmes);

// Checks the lines of the line store against the prototypes and stores the statements.
void cmrdf(std::int32_t nscmd, const std::vector<prototype_text>& scmd, bool prelim, bool& doneok,
           vz::errmes_t& errmes);

// Matches one Command-file word against one prototype word ("*", "..." or alternatives a|b|c,
// any leading part of exactly one alternative, ignoring case).
void cmmat(std::string_view word, std::string_view target, bool& ismat, vz::ftext<512>& match,
           std::int32_t& endm, vz::errmes_t& errmes);

// Whether the word would begin a statement: the reader takes it as the first word of exactly one
// prototype.
bool starts_statement(std::string_view word);
// The question that follows a complaint about a word that would begin a statement ("Is a ';'
// missing at the end of the statement before 'steps'?"); "" for a word that would not.
std::string missing_semicolon_note(std::string_view word);
// What a statement takes at word `word` (1-based) of its prototype, for the messages that refuse
// a word there: the prototype's alternatives ("johansen, euler, midpoint, gragg or newton"),
// those of them that begin with one of the letters `letters` when letters are given (the option
// letters a reader takes, "yn" read as yes or no where the prototype has "*"), or "" when the
// prototype does not say. `keywords`: the statement's first words, as the readers name it
// ("method =", "udc file").
std::string accepted_words(std::string_view keywords, std::int32_t word, std::string_view letters = {});
// The Command file's name as the user gave it, for the messages that give a line of it.
std::string command_file_name();
// The LOG's note of the Command file's line ("(Line 25 of Command file 'run.cmf'.)").
std::string command_line_note(std::int32_t line);
