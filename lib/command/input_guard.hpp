// The files a run reads (the Command and Stored-input files, the auxiliary files, the program's
// own binary, the original data files, the files of shock and closure statements and the existing
// Equations, SLC, Environment and LU files it starts from) may never be replaced by a file the run
// creates: each is recorded among the files of the run (run_file_names), and every new file of the
// run is checked there before it is opened, so that a bad name stops the run with the input still
// whole.
#pragma once

#include <string_view>

#include "core/errmes.hpp"

namespace input_guard {

// Records name as a file the run reads, as `what`, named by `statement` (run_file_names::note_input).
void protect(std::string_view name, std::string_view what = "file", std::string_view statement = {});
// Whether name is one of the files recorded (the same existing file, or the same path; without
// regard to case where file names are not case-sensitive).
bool is_protected(std::string_view name);
// Every file the Command file names to read (read in place: the statements stay unused): the
// actual names of the old logical files ("file <logical name> = <name> ;") and those the model
// fixes for them; the files of shock and closure statements ("... file <name> ..."); the
// Environment, LU, Solution, Equations, SLC and BCV files a run uses or takes its closure from;
// the base file of a closure analysis; and an extra file that is read.
void protect_named_input_files();

}  // namespace input_guard

// Stops the run (15500) when the new file `name` would replace a file the run reads or another file
// that the run writes (run_file_names::note); what says what the new file is for, and statement is
// the Command-file statement that names it ("" when the run makes the name).
void kvchnew(std::string_view name, std::string_view what, vz::errmes_t& errmes, std::string_view statement = {});
