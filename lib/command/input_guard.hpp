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
// Every "file <logical name> = <name> ;" statement of the Command file that names an old logical
// file of the model (read in place: the statements stay unused), and every actual name the model
// fixes for an old logical file.
void protect_named_data_files();

void reset();

}  // namespace input_guard

// Stops the run (15500) when the new file `name` would replace a file the run reads; what says
// what the new file is for.
void kvchnew(std::string_view name, std::string_view what, vz::errmes_t& errmes);
