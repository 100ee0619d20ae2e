// Help texts of the options screens: a framed heading with the option code and its title, a few
// short paragraphs and references to the manual, laid out as one page and written to the
// terminal; "??" shows every text of the screen with a pause after each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/errmes.hpp"
#include "core/text_field.hpp"

// Help on the main options screen; lineop is the selection after its "?", lop the code length
// (3); option receives the code asked for (blank for all).
void kvhop(std::string_view caller, vz::text_field lineop, std::int32_t lop, vz::text_field option,
           vz::errmes_t& errmes);
// Help on the display, terminal and text-file options screen.
void kvhxo1(vz::text_field lineop, std::int32_t lop, vz::text_field option, vz::errmes_t& errmes);

namespace option_help {
// One text: heading code, title and its lines (a line "@" followed by an identifier, "|" and the
// old text stands for the two lines of a manual reference).
struct help_text {
  std::string_view codes;  // the lower-case codes that ask for it, separated by blanks
  std::string_view heading;
  std::string_view title;
  const std::string_view* lines;
  std::size_t nlines;
};
// The texts of the main screen and of the display screen, in the order of "??".
std::span<const help_text> main_texts();
std::span<const help_text> display_texts();
// Builds the page of one text and writes it.
void show(const help_text& t, vz::errmes_t& errmes);
// Shows every text of table, pausing after each; false when the user stopped.
bool show_all(std::span<const help_text> table, vz::errmes_t& errmes);
// The text of table asked for by option (trailing blanks ignored), or none.
const help_text* find(std::span<const help_text> table, std::string_view option);
}  // namespace option_help
