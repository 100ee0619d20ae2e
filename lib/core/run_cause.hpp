// The cause of a failed run, for the one line that a failed run leaves on
// the standard error stream: the error's own message as the LOG shows it (its "%%" line and the
// lines that carry it on, joined into one), and, for an error in the Command file, the file's name
// and the line. Also the line that a run ending with warnings leaves there.
//
// The message is gathered from what the run prints: a line that begins with "%%" (not a warning,
// "%%W...") starts a message; the lines after it carry it on up to a blank line or a note in
// brackets. A routine that knows better gives the message itself (set). A routine that names the
// place of an error in the Command file gives it (at_command_line); the lines that follow are then
// the message. A statement that a reader has just taken from the Command file is the place of an
// error whose message begins soon after (statement_taken), when no routine gave one. The error
// stop freezes the cause before it prints its own lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vz::run_cause {

// Every line that the run prints to the terminal or to its LOG.
void line_printed(std::string_view line);
// The error whose message comes next (message_follows) or has just been printed is in the
// Command file `file` at line `line` (1-based).
void at_command_line(std::string_view file, std::int32_t line, bool message_follows = true);
// A reader has taken the statement that begins at line `line` of the Command file `file`: a
// message that begins within `lines` printed lines of it (blank ones apart), with no place of its
// own, is placed there; so is a stop in that time that has no message. A reader that judges the
// statement itself at length (a shock or closure statement) gives more lines than the two that
// taking a statement to read one value from it leaves.
void statement_taken(std::string_view file, std::int32_t line, int lines = 2);
// The statement at line `line` of the Command file `cmf` names the data file `name` (as it was
// opened): a message about that file has the statement as its place.
void file_named_at(std::string_view name, std::string_view cmf, std::int32_t line);
// A message about the file `name` comes next: its place is the statement that names it, if any.
void about_file(std::string_view name);
// The answer being applied, for an error it meets that has no place in the Command file: "option
// rpt at line 2 of the Stored-input file 's.sti'" while a start-up option is applied, "" once it is.
void in_answer(std::string_view place);
// Hold on to the message gathered so far: it stays the error's, however many lines (references,
// notes) are printed after it, until another message begins.
void hold();
// The message of the error, given by the routine that found it (replaces what was gathered). With
// no place given, the statement a reader has just taken is its place, as for a printed message.
void set(std::string_view message);
// The error stop has begun: nothing printed from now on changes the cause.
void freeze();
// The cause of a failure that the end of the run found itself (its LOG could not be written),
// after the freeze: replaces the cause, its place in the Command file too.
void set_at_end(std::string_view message);

// The LOG's note of the error's place when the LOG has not given it yet ("(Line 12 of Command file
// 'run.cmf'.)"), for the stop to print: a place that came from a statement taken, not from a
// routine that printed it; "" otherwise.
std::string place_note();
// The message gathered ("" when none, or when too many lines came after it to be the error's).
std::string message();
// The paragraph printed last (its lines joined, up to a blank line; notes in brackets and rows of
// '%' apart): what a routine that gave no message of its own told before it stopped.
std::string last_told();
// The Command file and line of the error (line 0: not in the Command file, or not known).
const std::string& command_file();
std::int32_t command_line();

// The line that the failed run leaves on the standard error stream (without its line end):
// "The run failed: [Command file 'run.cmf', line 12: ]<message> (<errmes>) - see the LOG file
// 'run.log'", or with errmes alone where no message is known; the answer being applied (in_answer)
// takes the Command file's place. errmes: the run's error message
// ("E-..."); log: the LOG's name, "" when the run has none.
std::string failure_line(std::string_view errmes, std::string_view log);
// The same line without what it says of the LOG.
std::string failure_text(std::string_view errmes);
// The line that a run ending without error but with warnings leaves there. summary: the warnings
// by kind ("2 accuracy warnings, 1 general warning").
std::string warnings_line(std::string_view summary, std::string_view log);

void reset();

}  // namespace vz::run_cause
