// Every file of a run, kept from the moment each name is settled: the files it reads (the Command
// and Stored-input files, the auxiliary files, the program's own binary, every data, shock,
// closure, Environment, Equations or LU file it reads) and the files it writes (its results, its
// work files and its LOG), so that a file the run writes that is one it reads, or two files it
// writes that are one file, are refused before the simulation instead of one overwriting the
// other while it runs. Two names are one file when, where both exist, they are the same file
// (device and inode), when they resolve to the same path (the folders' links and "..", and a link
// at the name, followed as the system follows them), or when their folders are one folder (device
// and inode: one seen through a bind mount) and their names in it the same (core/file_identity.hpp).
// A result or LOG whose folder cannot be written is refused at the same time, rather than after
// the simulation. Every file the run creates and every folder it makes pass the gate here first.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/errmes.hpp"
#include "core/file_gate.hpp"

namespace run_file_names {

// Records that the run writes the file `name` as `what` ("Solution file", "SWK work file" ...).
// `statement` is the Command-file statement that names it ("" when the run makes the name itself
// from the Command file's or the Solution file's name). A file recorded again under the same
// description and statement is the same file opened again: nothing more is recorded. Stops the
// run (user error, false) when the name is another recorded file's, or, for a result, when its
// folder refuses new files.
bool note(std::string_view name, std::string_view what, std::string_view statement, vz::errmes_t& errmes);
// Records that the run reads the file `name` as `what` ("Command file", "data file" ...).
// `statement` is the Command-file statement that names it, the words of the command line that
// name it ("-cmf johansen.cmf"), or "" (a file the program finds itself: its binary, the
// auxiliary files beside it). A file may be read more than once, as more than one thing. Stops
// the run (user error, false) when a file the run writes, its LOG included, is that file; a LOG
// that waits to replace it (vz::io::set_log) is then put in place under another name.
bool note_input(std::string_view name, std::string_view what, std::string_view statement, vz::errmes_t& errmes);
// The gate of the files and folders the process makes (vz::file_gate, installed here): the I/O
// run time asks it before it creates or replaces a file, the folder maker before it makes a
// folder. A name that is a file the run reads is refused as note_input refuses it (the run stops;
// false, with the reason in why, only where an error context catches the stop), and so is a folder
// that is a file the run writes, or the reverse. Any other name passes; in a run (vz::io::begin_run)
// a name that no writer recorded before is recorded as a file (or folder) the run writes, which a
// writer's later note of it names.
bool gate(std::string_view name, vz::file_gate::kind what, std::string& why);
// The run's LOG, once it is open (not the start-up's temporary log), is one of the files it
// writes: recorded by note and note_input the first time they are called after it was opened, and
// compared with the files recorded before it (a LOG that waits to replace a file the run reads is
// then put in place under another name). Stops the run (user error, false) when it is one of them,
// and, as for a result, when its folder refuses new files.
bool note_log(vz::errmes_t& errmes);
// Whether name is a file the run reads.
bool is_input(std::string_view name);
// The words of the command line that name a file: the first of the keys given there ("-cmf")
// followed by name, or "" when none is.
std::string command_line_words(std::initializer_list<std::string_view> keys, std::string_view name);
// Whether a file of this description is a work file (removed at the end of the run) rather than
// a result: descriptions of work files end in "work file", and the RDT file and the intermediate
// versions of the data files are work files too. So, here, is the assertion-failure file, which
// is kept only when an assertion fails: where it is named after the Command file in a folder that
// refuses it, a run that writes its results elsewhere still goes ahead.
bool is_work_file(std::string_view what);
// The step work files the simulation makes later, one for each subinterval and each of its
// `calculations` multi-step calculations: "<base>-<subinterval>-<calculation>.uc5" (.uc6, .uc7 for
// the second and third calculation) and "<base>-<subinterval>.uc8". Stops the run (user error,
// false) when a recorded file has such a name.
bool check_step_files(std::string_view base, int calculations, vz::errmes_t& errmes);
// The first statement of the Command file whose leading words are `lead` (blanks between words
// and case do not count), or "".
std::string statement_beginning(std::string_view lead);

// The first statement whose leading words are `lead` and whose later words include `word` (case
// does not count): the extra FILE statement of a logical file, "xfile (new) out1 "out1.har" ;".
std::string statement_with(std::string_view lead, std::string_view word);

void reset();

}  // namespace run_file_names
