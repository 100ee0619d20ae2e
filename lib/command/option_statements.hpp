// The option statements of the Command file: every statement that switches a run option on or
// off or sets an option value. Each is looked for in a fixed order, its effect stored where the
// run reads it and echoed as a one-line note, so that the start of every LOG records the options
// in force. The LOG file asked for is opened here.
#pragma once

#include <string_view>

#include "command/option_settings.hpp"
#include "core/errmes.hpp"

// caller "kv" (model program) or "dx" (the simulator); prognv the program identity text.
void kvopcf(std::string_view caller, run_options& o, std::string_view prognv, vz::errmes_t& errmes);

namespace option_statements {
// The groups of statements read by kvopcf, in their places of its order. Each returns false
// when the run was stopped (and the stop returned to it).
bool lu_statements(std::string_view caller, run_options& o, vz::errmes_t& errmes);
bool complementarity_statements(run_options& o, vz::errmes_t& errmes);
bool pivot_file_statements(run_options& o, vz::errmes_t& errmes);
bool information_files(bool cmrtok, std::string_view root, vz::errmes_t& errmes);
bool check_on_read(vz::errmes_t& errmes);
bool duplicate_headers(vz::errmes_t& errmes);
bool initialise_coefficients(vz::errmes_t& errmes);
bool servants(run_options& o, vz::errmes_t& errmes);
bool header_versions(vz::errmes_t& errmes);
bool homogeneity(vz::errmes_t& errmes);
bool threads(vz::errmes_t& errmes);

// Equal without regard to case (and of the same length).
bool same_nocase(std::string_view a, std::string_view b);
// The error buffer holds no error.
inline bool ok(const vz::errmes_t& errmes) { return !vz::is_error(errmes); }
// Notes of the option layer: one line to the terminal (and LOG).
void note(std::string_view text);
}  // namespace option_statements
