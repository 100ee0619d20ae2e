// What the unit pool, the sequential files, the conversion of foreign binary files and the I/O
// error reports need from neighbouring parts of the library (run-control switches, registered
// files, status texts, environment, platform constants, random names, Header Array index).
// Each is one small function here so that the callers stay unchanged when the neighbour's own
// routine takes its place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/errmes.hpp"
#include "core/ftext.hpp"

namespace vz::seqfile_deps {

// Run-control switches: the run is stopping; the write-error flag; positions of the switch text.
bool run_is_stopping();
void set_stopping(bool on);
void set_write_error();
char rcon(int pos);
void set_rcon(int pos, char c);

// The clean-up list of registered files.
void register_file(std::int32_t unit, std::string_view description, std::string_view fate,
                   std::string_view fname);
void deregister_file(std::int32_t unit);

// The run time's text for an I/O status, written to the terminal.
void status_meaning(std::int32_t ios);

// Environment variable value, blank/empty when unset.
std::string getenv_value(std::string_view name);
// 19 random decimal digits with leading zeros.
vz::ftext<19> random_digits19();
// Platform constants: the largest formatted record length; the compiler code of the build.
std::int32_t max_record_length();
std::string compiler_code();
// The platform's hook for every file name about to be opened (does nothing in this build).
void file_name_hook(std::string_view fname);
// Whether a file is connected to the unit; with erroriffail, reports and stops when none is.
void file_attached(std::int32_t unit, bool erroriffail, std::string_view type, bool& attached,
                   vz::errmes_t& errmes);
// Reads a whole number from text.
void read_integer(std::string_view text, std::int32_t& value, vz::errmes_t& errmes);

}  // namespace vz::seqfile_deps
