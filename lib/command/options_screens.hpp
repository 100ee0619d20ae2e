// The interactive options screens: the main options screen, which either opens the Command file
// or lets the user choose the run's options one code at a time, and the display, terminal and
// text-file options screen behind its code DTO.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "command/option_settings.hpp"
#include "core/errmes.hpp"
#include "core/ftext.hpp"

// The main options screen. Gives the settings of o (and of kvrun1, /kvchel/) their values for
// the run; prognv is the program's version text; debg(1..mmdebg) are the debug switches.
void kvcop(std::string_view caller, run_options& o, std::string_view prognv, std::int32_t mmdebg,
           std::span<std::int32_t> debg, vz::errmes_t& errmes);

// The state of the main screen that its drawing shows.
struct main_screen_marks {
  bool bat = false;   // BAT selection
  bool bpr = false;   // BPR selection
  char tsti = 'n';    // Stored-input: 'n' none, 'u' in use, 'a' adding
  bool tsif = false;  // SIF
  bool tlog = false;  // LOG
  bool tnwe = false;  // NWE, SSI, M28 and CR in effect
  bool tssi = false;
  bool tm28 = false;
  bool tcr = false;
};
// Draws the main options screen.
void kvdop(std::string_view caller, const run_options& o, const main_screen_marks& s, vz::errmes_t& errmes);

// The flags and values of the display, terminal and text-file options screen.
struct display_choices {
  bool tdws = false, ttwc = false, tdpl = false, tdpw = false, tddc = false;
  bool tdpn = true, td1c = false, tdoi = false, tnel = false;
  std::int32_t dsppl = 58, xdsppl = 58;
  std::int32_t dsppw = 132, xdsppw = 132;
  std::int32_t dspdec = 6, ddec = 6;
};
// Runs the display, terminal and text-file screen until an empty line. bat and tsti decide
// whether an invalid code is fatal.
void kvcxo1(bool bat, char tsti, display_choices& d, vz::errmes_t& errmes);
// Draws it.
void kvdxo1(const display_choices& d, vz::errmes_t& errmes);

namespace options_screens {
// One selection line, folded to lower case: empty (finish), "/" (redraw), "?..." (help on the
// rest of the line) or a three-letter code, chosen or, after a leading "-", deselected.
struct selection {
  enum kind_t { finish, redraw, help, code } kind = finish;
  bool on = true;
  std::string code_text;  // the three characters of the code
  std::string rest;       // the line after its "?"
};
selection classify(std::string_view line);
// Writes prompt, reads one line and folds it to lower case.
void read_selection(std::string_view prompt, vz::ftext<70>& line, vz::errmes_t& errmes);
}  // namespace options_screens
