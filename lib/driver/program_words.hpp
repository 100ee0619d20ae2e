// The words of the command line that the start-up leaves for the main program (at most 15, of the
// form -key or -key=value): overrides of Command-file settings (subintervals, method, steps,
// automatic accuracy), Command-file parameters, the servant identity of a servant process, debug
// switches and a few test aids. They are read right after the start-up, before the Command file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/errmes.hpp"
#include "driver/main_settings.hpp"

namespace program_words {

// One word as the reader splits it.
struct word {
  bool dash = false;        // it begins with "-"
  bool has_equals = false;  // it holds "="
  std::string key;          // after "-" (up to "=", then in lower case)
  std::string value;        // after the first "="
  bool value_is_integer = false;
  std::int32_t integer = -1;
};
// Splits one word (its text as typed).
word split(std::string_view text);

// Reads the words left in vzbas1_variables::pgotherwordscommandline (count
// pgnumotherwordscommandline) into s.words and the run modules they set (Command-file parameters,
// debug switches, accuracy limits, the servant's identity and file names). The first bad word
// stops the run (routine "KVPROG"), the settings of the words before it already made.
void read(kvprog::main_settings& s, vz::errmes_t& errmes);

// Whether the master's word of this key (as split gives it) goes to its servants too
// (main_settings' program_words::servant_words).
bool is_servant_word(std::string_view key);

// The notes about the strategy of pivot reuse that debug switch 47 asks for.
void debug_notes();

// One start-up word as "--help" lists it.
struct help_entry {
  std::string_view word;  // as typed, with "<...>" where a value goes
  std::string_view what;
};
// The start-up words (of the start-up and of the program), in the order "--help" lists them:
// every word a user may give (the servant's own words, "-servant1=" to "-servant3=", which a
// master gives its servants, apart).
std::span<const help_entry> help_entries();
// Whether key (as in "-key" or "-key=value") is one of the program's own words that --help lists.
bool program_word(std::string_view key);
// What "--help" prints for the program named program.
std::string help_text(std::string_view program);
// What "--version" prints: the program and its banner, the library's release, the compiler and the
// commit and date of the build.
std::string version_text(std::string_view program, std::string_view banner);
// The lines of the version text after the program's: the library's release, the compiler, the commit
// and date of the build (the tools print them under their own name).
std::string build_text();

}  // namespace program_words
