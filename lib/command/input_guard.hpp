// The files a run reads (the Command file, the auxiliary files, the original data files and the
// existing Equations and SLC files it starts from) may never be replaced by a file the run
// creates: every new file of the run files is checked here before it is opened, so that a bad name
// stops the run with the input still whole.
#pragma once

#include <string_view>

#include "core/errmes.hpp"

namespace input_guard {

// Records name as a file the run reads.
void protect(std::string_view name);
// Whether name is one of the files recorded (the same path, or the same existing file; without
// regard to case where file names are not case-sensitive).
bool is_protected(std::string_view name);
// Every file the Command file names to read (read in place: the statements stay unused): the
// actual names of the old logical files ("file <logical name> = <name> ;") and those the model
// fixes for them; the files of shock and closure statements ("... file <name> ..."); the
// Environment, LU, Solution, Equations, SLC and BCV files a run uses or takes its closure from;
// the base file of a closure analysis; and an extra file that is read.
void protect_named_input_files();

void reset();

}  // namespace input_guard

// Stops the run (15500) when the new file `name` would replace a file the run reads, or when it is
// another file that the run writes (run_file_names::note); what says what the new file is for, and
// statement is the Command-file statement that names it ("" when the run makes the name).
void kvchnew(std::string_view name, std::string_view what, vz::errmes_t& errmes, std::string_view statement = {});
