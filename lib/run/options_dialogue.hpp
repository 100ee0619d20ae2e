// Start-up options: batch mode, brief prompts, a Stored-input file to take the answers from (or
// to add to), a file that stores the answers typed, a LOG file, a report file, files to delete at
// the end and switches for writing Header Array files. They come from the command line or from
// a menu; "?" and an option code show its help text.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/errmes.hpp"
#include "core/ftext.hpp"
#include "core/vzbas1_variables.hpp"
#include "core/state.hpp"
#include "core/text_array.hpp"
#include "core/text_field.hpp"

namespace vz::options {
// The caption of the compiler line of the start-up report and of the report file.
inline constexpr std::string_view compiler_caption = "Compiler";
void reset();
// An option as given and where its answer came from: "option -sh2 at line 3 of the Stored-input
// file 's.sti'", "option rpt at line 2 of the terminal input", "option sti on the command line".
std::string answer_named(char onoff, std::string_view code);
// While it stands, an error that stops the run is placed at the option (run_cause::in_answer):
// the line the failed run leaves on the standard error stream names it. Scopes nest.
class answer_scope {
 public:
  explicit answer_scope(std::string place);
  ~answer_scope();
  answer_scope(const answer_scope&) = delete;
  answer_scope& operator=(const answer_scope&) = delete;

 private:
  std::string outer_;
};
}  // namespace vz::options

// Runs the options stage. docommandline: apply the command line's options; jstcml: end after
// them without showing the menu.
void vzcbop(std::string_view prognv, bool docommandline, bool jstcml, vz::errmes_t& errmes);
// The "top" or "bot" part of the menu.
void vzdbop(std::string_view prname, std::string_view part, bool optbat, bool optbpr, char tsti,
            bool tsif, bool tlog, vz::errmes_t& errmes);
// Applies option curopt, selected ('+') or deselected ('-'); mes receives the message.
void vzpbop(char onoff, std::string_view curopt, bool& optbat, bool& optbpr, char& tsti,
            bool& tsif, bool& tlog, vz::ftext<70>& mes, std::string_view prognv, bool& tlogop,
            bool& trpt, bool& kptlog, vz::errmes_t& errmes);
// Whether curopt is one of the 16 option codes.
void vzbop(std::string_view curopt, bool& isbop, vz::errmes_t& errmes);
void vzsbop(bool optbat, bool optbpr, vz::errmes_t& errmes);
void vzsbop2(bool optbat, bool optbpr, bool initialisedebg, vz::errmes_t& errmes);
// Sets debug(1..mmdeb) from the numbers the user types.
void vzdbsl(std::int32_t mmdeb, std::span<std::int32_t> debug, vz::errmes_t& errmes);

// Help texts.
void vzhop(std::string_view lineop, std::int32_t lop, vz::text_field option, vz::errmes_t& errmes);
void vzibop(vz::text_field lineop, std::int32_t lop, vz::text_field option, bool& isbop, bool& all,
            vz::errmes_t& errmes);
void vzbhop(std::string_view option, bool all, vz::errmes_t& errmes);
// The three heading lines m(1..3) of a help text, each lmes characters wide.
void vzbhm(std::string_view option, std::string_view messge, std::int32_t lmes,
           vz::text_array_ref m, vz::errmes_t& errmes);
void vzbbm(bool& done, vz::errmes_t& errmes);
